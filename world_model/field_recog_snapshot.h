// Field_Recog_Abstract::Field_Recog_Snapshot: the agent's complete belief at one moment (itself,
// the ball, every player, the game state and the offside and defence lines), with its records.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/init_info.h"
#include "soccer_basic_lib/param_info.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/s_side.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/view_mode.h"
#include "world_model/estimates.h"
#include "world_model/field_recog_abstract.h"
#include "world_model/s_time.h"

class SServer_Param;

// One player; which player follows from the list that holds the record.
class Field_Recog_Abstract::Player_Info {
public:
    Vector_Estimate coordinate;
    Vector_Estimate velocity;
    Angle_Estimate body_direction;  // global direction of the body
    Angle_Estimate neck_direction;  // global direction the head faces
    S_Time seen_time;               // last sighting
    std::int32_t coordinate_accuracy = NEVER_KNOWN_ACCURACY;
    std::int32_t velocity_accuracy = NEVER_KNOWN_ACCURACY;
};

struct Ball_Info {
    Vector_Estimate coordinate;
    Vector_Estimate velocity;
    S_Time coordinate_time;  // of the last sensor value
    S_Time velocity_time;
    std::int32_t reserved = 0;
    std::int32_t coordinate_accuracy = NEVER_KNOWN_ACCURACY;
    std::int32_t velocity_accuracy = NEVER_KNOWN_ACCURACY;
};

// The stamina capacity of the half, as the agent counts it from what its stamina recovers: the
// server takes every step's recovery from it and lets stamina rise no more once it is spent, but
// a protocol-7 player is never told it.
struct Stamina_Capacity {
    static constexpr double full = 130600.0;     // at each half's kick-off
    static constexpr std::int32_t default_half_cycles = 3000;

    double left = full;
    std::int32_t half_start = 0;  // cycle of the current half's kick-off
    std::int32_t half_cycles = default_half_cycles;
    double last_reading = -1.0;  // the stamina of the last body record, -1 before the first
    std::int32_t last_reading_cycle = -1;

    // Cycles of the current half still to play at cycle `now` (0 once the half is over).
    std::int32_t cycles_left(std::int32_t now) const
    {
        const std::int32_t left_cycles = half_start + half_cycles - now;
        return left_cycles > 0 ? left_cycles : 0;
    }
};

struct Self_Info {
    // Set from the body sensor.
    bool view_width_known = false;
    View_Width view_width = Normal;
    bool view_quality_known = false;
    View_Quality view_quality = High;

    Value_Estimate stamina;
    Stamina_Capacity stamina_capacity;
    Value_Estimate effort{true, 1.0, 1.0, 1.0};
    Value_Estimate speed{true, 0.0, 0.0, 0.0};  // the body sensor's speed amount
    Angle_Estimate neck_angle;                  // head angle relative to the body
    Angle_Estimate body_direction;              // global
    Vector_Estimate coordinate;
    Vector_Estimate velocity;

    // Bookkeeping of the updater.
    std::int32_t bookkeeping_1 = 2;
    std::int32_t bookkeeping_2 = 1;
    double bookkeeping_value = 0.0;
    Angle bookkeeping_angle_1;
    Angle bookkeeping_angle_2;
    S_Time coordinate_time;  // of the last exact coordinate (a full state adopted)

    // A turn was sent while the clock stood and no sight has come since: the body direction still
    // holds what the last sight showed, and a turn only shows in the next sight.
    bool turn_awaits_sight = false;

    // Steps for which the agent still can neither move nor act after its last tackle: the tackle
    // cycles from the step after the tackle was sent, one less at each body record (a protocol-7
    // body sensor does not tell them). Body commands sent while it is above 0 are ignored.
    std::int32_t tackle_steps_left = 0;
};

// The last heard message (carried and copied along; nothing reads it yet).
struct Heard_Message {
    std::int32_t reserved = 0;
    ref_count_ptr<const Hear_Info> message;
    std::int32_t time = -1;
    std::int32_t reserved_2 = 0;
};

// What registration said, and during the game the current play mode and score.
struct Game_Info {
    std::int32_t play_mode = Unknown_Mode;  // relative play mode (Play_Mode)
    std::int32_t our_score = 0;
    std::int32_t their_score = 0;
    std::int32_t side = 0;                 // our field side: 1 left, 2 right, 0 unknown
    std::int32_t self_player_number = -1;  // -1 until registered

    Game_Info() = default;
    explicit Game_Info(const Init_Info& info)
        : play_mode(info.play_mode),
          our_score(info.reserved1),
          their_score(info.reserved2),
          side(info.side),
          self_player_number(info.player_number)
    {
    }
};

// The heterogeneous player types and the player parameters as the server sent them.
struct Player_Type_Table {
    Player_Param_Info player_param;
    std::map<int, Player_Type_Info> types;  // by type id (values[0] of the record)
};

// A stoppage the referee called: the clock stands at `cycle` for STOPPAGE_STEPS steps, then the
// referee starts `following_mode`. After an offside the play mode already shows the free kick that
// follows; after a fault or foul it shows the stoppage's own mode until then.
struct Stoppage {
    static constexpr int STOPPAGE_STEPS = 30;
    bool active = false;
    std::int32_t cycle = -1;                    // the cycle at which the clock stands
    std::int32_t mode = Unknown_Mode;           // the play mode set when it was called
    S_Side at_fault = Unknown_Side;             // the side that committed the offside, fault or foul
    std::int32_t following_mode = Unknown_Mode; // the play mode that follows it
};

// Why the agent itself was sent off (Not_Sent_Off while it plays).
enum Sent_Off_Reason { Not_Sent_Off = 0, Sent_Off_Red_Card = 1, Sent_Off_Second_Yellow_Card = 2 };

struct Game_State {
    bool game_over = false;  // time over, time up, time up without a team
    S_Time time;             // the snapshot's own time
    Game_Info game_info;
    std::int32_t play_mode_time = 0;     // cycle of the last play-mode change
    std::int32_t referee_time = -1;      // cycle of the last referee record
    Referee_Info referee;                // the last referee record
    // Shared and never changed in place: the updater puts in a new table when a record arrives.
    ref_count_ptr<const Player_Type_Table> player_types{new Player_Type_Table()};
    // The player type of each team-mate (uniform number n at n - 1, the agent included): the
    // default type 0 until the server announces another (at kick-off).
    std::array<std::int32_t, MAX_PLAYER> teammate_player_type{};
    // Opponents: 0 until the server announces a change, then -1 (their new type is not told).
    std::array<std::int32_t, MAX_PLAYER> opponent_player_type{};
    // Every player is taken to have the default type's body, whatever the server announced (for
    // comparison with the types in use; see player_body()).
    bool ignore_player_types = false;
    Stoppage stoppage;
    // Cards by uniform number (n at n - 1); a player sent off (a red card or a second yellow one)
    // has left the field and is no longer one of his team.
    std::array<std::int32_t, MAX_PLAYER> teammate_yellow_cards{};
    std::array<std::int32_t, MAX_PLAYER> opponent_yellow_cards{};
    std::array<bool, MAX_PLAYER> teammate_sent_off{};
    std::array<bool, MAX_PLAYER> opponent_sent_off{};
    std::int32_t self_sent_off = Not_Sent_Off;  // Sent_Off_Reason

    // The clock stands: before kick-off, after a goal, in a stoppage, ... (clock_stands_in), or
    // while a called stoppage lasts.
    bool clock_stands() const;
    // The player of that side and uniform number was sent off (false for numbers out of 1..11).
    bool sent_off(S_Side side, int number) const;
    // Players of the side still on the field: 11 less those sent off.
    int players_on_field(S_Side side) const;
};

// The last full-state record adopted.
struct Full_State_Record {
    std::int32_t time = -1;
    ref_count_ptr<const Full_State_Info> info;
};

class Field_Recog_Abstract::Field_Recog_Snapshot {
public:
    using Player_List = std::array<Player_Info, MAX_PLAYER>;
    using Unknown_Player_List = std::vector<Player_Info>;

    // The default snapshot: nothing known, on the given parameter set (never null; the
    // process-wide one when not given) and with the given registration data.
    explicit Field_Recog_Snapshot(const SServer_Param* p = nullptr, const Init_Info& info = Init_Info());
    Field_Recog_Snapshot(const Field_Recog_Snapshot&) = default;
    Field_Recog_Snapshot& operator=(const Field_Recog_Snapshot&) = default;
    virtual ~Field_Recog_Snapshot() = default;

    const SServer_Param* param;
    Ball_Info ball;
    Player_List teammate;  // uniform number n at index n - 1
    Player_List opponent;
    Unknown_Player_List unknown_teammate;  // seen without a readable uniform number
    Unknown_Player_List unknown_opponent;
    Unknown_Player_List unknown_player;  // seen without a readable team
    Self_Info self;
    Heard_Message heard_message;
    Game_State game_state;
    int our_goalie_number = -1;  // -1 unknown
    int opponent_goalie_number = -1;
    double offside_line_x = 0.0;
    double defense_line_x = 0.0;
    Full_State_Record full_state;

    // The line rules over the current players and ball:
    // offside: max(0, second-largest known opponent x, known ball x);
    // defence: min(0, second-smallest known teammate x, known ball x).
    double compute_offside_line_x() const;
    double compute_defense_line_x() const;
    // Sets both line fields from the rules above.
    void update_lines();
};
