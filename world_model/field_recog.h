// Field_Recog: the world model. It collects every parsed sensor record of the cycle in a working
// state, notes the commands and neck turns sent, and once per decision builds the next belief
// (time, body, self position, ball, players, game state) from the previous published one, then
// publishes it. An update never throws; inconsistencies go to the debug stream, and an update that
// fails on the way publishes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "generic_library/angle.h"
#include "generic_library/ref_count_ptr.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/see_info.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/sensor_message.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/field_recog_abstract.h"

class SServer_Param;
class Self_Localization;

class Field_Recog : public Field_Recog_Abstract {
public:
    // The published belief plus what the working copy collects during a cycle.
    class Field_Recog_State : public Field_Recog_Snapshot {
    public:
        explicit Field_Recog_State(const SServer_Param* p = nullptr, const Init_Info& info = Init_Info());
        Field_Recog_State(const Field_Recog_State&) = default;
        Field_Recog_State& operator=(const Field_Recog_State&) = default;
        ~Field_Recog_State() override = default;

        // Slots of the record arrival times (server cycles, -1 when none arrived).
        enum Record_Time_Slot {
            Latest_Record = 0,  // any record; kept from one cycle to the next
            See_Record = 1,
            Body_Record = 2,
            Full_State_Record_Slot = 3,
            Reserved_Slot_1 = 4,
            Reserved_Slot_2 = 5,
        };

        ref_count_ptr<const See_Info> see;
        ref_count_ptr<const Body_Info> body;
        ref_count_ptr<const Full_State_Info> full_state_info;
        std::array<std::int32_t, 6> record_time{-1, -1, -1, -1, -1, -1};
        Time_Value see_arrival;
        Time_Value body_arrival;
        Time_Value full_state_arrival;

        // The neck turn sent since the last update, not yet confirmed by the body sensor.
        bool neck_turn_pending = false;
        Angle neck_turn;
        Time_Value neck_turn_time;

        // Everything sent since the last update: body command plus neck, view and say parts.
        Soccer_Command last_command;
        std::int32_t reserved_state = 0;
    };

    // param must outlive the world model. goalie: we are our team's goalkeeper. true_view: full
    // state records replace the estimates. ignore_player_types: every player keeps the default
    // type's body whatever types the server announces (Game_State::ignore_player_types).
    Field_Recog(const SServer_Param& param, const Init_Info& info, bool goalie, bool true_view,
                bool ignore_player_types = false);
    Field_Recog(const Field_Recog&) = delete;
    Field_Recog& operator=(const Field_Recog&) = delete;
    ~Field_Recog() override = default;

    void receive(const Sensor_Message& m, const Time_Value& arrival) override;
    void note_neck_turn(const Angle& moment, const Time_Value& when) override;
    void note_command(const Soccer_Command& c, const Time_Value& when) override;
    void update() override;
    ref_count_ptr<const Field_Recog_Snapshot> snapshot() const override;
    // The commands sent since the last update, with the pending neck turn attached.
    Soccer_Command last_command() const override;
    bool game_over() const override { return published_->game_state.game_over; }
    int sent_off() const override { return published_->game_state.self_sent_off; }

    const SServer_Param& param() const { return *param_; }
    const ref_count_ptr<Field_Recog_State>& state() const { return published_; }
    // The state collecting this cycle's records (read-only; for inspection).
    const Field_Recog_State& working_state() const { return *working_; }

    // Parts of the published state.
    const Ball_Info& ball() const { return published_->ball; }
    const Field_Recog_Snapshot::Player_List& teammates() const { return published_->teammate; }
    const Field_Recog_Snapshot::Player_List& opponents() const { return published_->opponent; }
    const Field_Recog_Snapshot::Unknown_Player_List& unknown_teammates() const { return published_->unknown_teammate; }
    const Field_Recog_Snapshot::Unknown_Player_List& unknown_opponents() const { return published_->unknown_opponent; }
    const Field_Recog_Snapshot::Unknown_Player_List& unknown_players() const { return published_->unknown_player; }
    const Self_Info& self() const { return published_->self; }
    const Heard_Message& heard_message() const { return published_->heard_message; }
    const Game_State& game_state() const { return published_->game_state; }
    const Full_State_Record& full_state() const { return published_->full_state; }

protected:
    // Builds the next belief W from this cycle's records and the published belief P. Whatever it
    // throws leaves P published (update() reports it on the debug stream); virtual so that a test
    // can make it fail.
    virtual void build(Field_Recog_State& W, const Field_Recog_State& P);

private:
    void take_referee(const Referee_Info& r, int time);
    // Sets the play mode and its time; a fault or foul starts its stoppage, any other mode ends one.
    static void set_play_mode(Game_State& g, int mode, int time);
    // A called stoppage from `time`: the mode it shows, the side at fault, the mode that follows.
    static void start_stoppage(Game_State& g, int time, int mode, S_Side at_fault, int following_mode);
    // A yellow or red card: counts it and marks a player sent off.
    void take_card(const Referee_Info& r);
    void take_player_type(const Sensor_Message& m);
    void take_player_change(const Player_Change_Info& c);

    // What the update learns first about the cycle, and every later phase reads.
    struct Cycle_Facts {
        int mode = 0;                 // the play mode
        bool body_new = false;        // a body record of this cycle
        bool see_new = false;         // a visual record of this cycle
        bool full_new = false;        // a full-state record of this cycle
        bool neck_executed = false;   // the pending neck turn took effect
        int command = No_Command;     // the body command that took effect
    };

    // The phases of the update, in the order build() runs them.
    Cycle_Facts take_cycle(Field_Recog_State& W, const Field_Recog_State& P) const;
    void update_neck(Field_Recog_State& W, const Field_Recog_State& P, const Cycle_Facts& f) const;
    void update_goalies(Field_Recog_State& W, const Field_Recog_State& P, const Self_Localization* loc) const;
    void update_stamina(Field_Recog_State& W, const Field_Recog_State& P, const Cycle_Facts& f) const;
    void update_stamina_capacity(Field_Recog_State& W, const Field_Recog_State& P, const Cycle_Facts& f) const;
    void update_speed(Field_Recog_State& W, const Cycle_Facts& f) const;
    // Starts the tackle's rest when a tackle was sent, and counts it down by the steps passed.
    void update_tackle(Field_Recog_State& W, const Field_Recog_State& P) const;
    void update_body_direction(Field_Recog_State& W, const Field_Recog_State& P, const Cycle_Facts& f,
                               const Self_Localization* loc) const;
    void update_self_velocity(Field_Recog_State& W, const Cycle_Facts& f, Self_Localization* loc) const;
    void update_self_coordinate(Field_Recog_State& W, const Field_Recog_State& P, const Cycle_Facts& f,
                                const Self_Localization* loc) const;
    void update_ball(Field_Recog_State& W, const Field_Recog_State& P, const Self_Localization* loc, bool see_new,
                     bool kicked);
    void update_players(Field_Recog_State& W, const Field_Recog_State& P, const Self_Localization* loc,
                        bool see_new);
    void diagnose(const Field_Recog_State& W) const;
    void adopt_full_state(Field_Recog_State& W) const;
    void publish();

    const SServer_Param* param_;
    bool goalie_;
    bool true_view_;
    ref_count_ptr<Field_Recog_State> published_;
    ref_count_ptr<Field_Recog_State> working_;
};
