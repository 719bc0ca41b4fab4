// Small fixtures for behaviour tests: a world model whose clock and play mode the test sets, a
// scripted action, a switchable predicate, and a readable form of commands.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "soccer_basic_lib/init_info.h"
#include "world_model/field_recog_interface.h"

namespace action_fixtures {

// A world model that publishes the snapshot the test builds.
class Set_World : public Field_Recog_Abstract {
public:
    explicit Set_World(int player_number = 1)
    {
        Init_Info info;
        info.side = 1;
        info.player_number = player_number;
        info.play_mode = 1;
        snapshot_ = Field_Recog_Snapshot(nullptr, info);
    }
    ref_count_ptr<const Field_Recog_Snapshot> snapshot() const override
    {
        return ref_count_ptr<const Field_Recog_Snapshot>(new Field_Recog_Snapshot(snapshot_));
    }
    void set_cycle(int cycle) { snapshot_.game_state.time = S_Time(cycle, 0); }
    Field_Recog_Snapshot& edit() { return snapshot_; }

private:
    Field_Recog_Snapshot snapshot_;
};

// "turn 30", "dash 50", "move -9 0", "none", "idle", plus " +neck N" for an attached neck part.
inline std::string describe(const Soccer_Command& c)
{
    auto n = [](double v) { return std::to_string(std::lround(v)); };
    std::string s;
    switch (c.kind()) {
    case No_Command: s = "none"; break;
    case Idle_Command: s = "idle"; break;
    case Turn_Command: s = "turn " + n(c.turn_moment().degree()); break;
    case Dash_Command: s = "dash " + n(c.dash_power()); break;
    case Move_Command: s = "move " + n(c.move_x()) + " " + n(c.move_y()); break;
    case Turn_Neck_Command: s = "turn_neck " + n(c.turn_neck_direction().degree()); break;
    default: s = "kind " + std::to_string(c.kind()); break;
    }
    if (c.neck_part()) {
        s += " +neck " + n(c.neck_part()->turn_neck_direction().degree());
    }
    return s;
}

inline Soccer_Command turn(double deg) { return Soccer_Command().turn(Degree(deg)); }
inline Soccer_Command dash(double power) { return Soccer_Command().dash(power); }
inline Soccer_Command none() { return Soccer_Command(); }
inline Soccer_Command with_neck(Soccer_Command c, double deg)
{
    c.attach_turn_neck(Degree(deg));
    return c;
}

// Returns its commands one per call; finishes when it has returned the last one (a one-shot skill
// sets its flag as it returns its command). Counts the calls of its hooks.
class Act_Scripted : public Soccer_Behaviour<Act_Scripted> {
public:
    static constexpr const char* action_name = "Act_Scripted";

    Act_Scripted(const Field_Recog_Interface& w, std::vector<Soccer_Command> script)
        : Soccer_Behaviour(w), script_(std::move(script))
    {
        if (script_.empty()) {
            set_finished();
        }
    }

    void prepare() override { ++prepared; }
    Soccer_Command get_command() override
    {
        ++asked;
        const Soccer_Command c = script_.at(next_++);
        if (next_ == script_.size()) {
            set_finished();
        }
        return c;
    }

    int prepared = 0;
    int asked = 0;

private:
    std::vector<Soccer_Command> script_;
    std::size_t next_ = 0;
};

// Holds while the flag it watches is set; counts its evaluations.
class Flag_Predicate : public Field_Predicate {
public:
    explicit Flag_Predicate(const bool& flag) : flag_(&flag) {}
    bool operator()(const Field_Recog_Interface&) const override
    {
        ++evaluations;
        return *flag_;
    }
    mutable int evaluations = 0;

private:
    const bool* flag_;
};

}  // namespace action_fixtures
