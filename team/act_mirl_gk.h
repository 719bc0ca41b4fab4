// Act_Mirl_Gk: the goalkeeper, the top-level behaviour of the player registered with -g and no
// role. Each cycle, in this order: the spot in goal before kick-off; the ball or its own position
// searched when lost; after a catch, the move, the wait and the kick (goalie_after_catch.h);
// in play: the catch when the ball lies in the catch area and the rules allow it, a clearance of
// a ball at its feet it may not catch, the save of a ball heading for our goal
// (goalie_save.h), a loose ball in our penalty area it is first to (goalie_loose_ball.h); our goal
// kick, and our set plays inside our penalty area, when it is the first of the team to the ball;
// otherwise its place between the ball and our goal (goalie_positioning.h). After any kick of a
// set play it leaves the ball alone until another player has touched it. A neck turn that keeps
// the ball in sight goes with every body command, and every cycle has a body command.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"
#include "soccer_basic_lib/play_mode.h"
#include "team/goalie_after_catch.h"
#include "team/set_play_taker.h"
#include "world_model/ball_last_touch.h"

class Act_Mirl_Gk : public Soccer_Behaviour<Act_Mirl_Gk> {
public:
    static constexpr const char* action_name = "Act_Mirl_Gk";

    explicit Act_Mirl_Gk(const Field_Recog_Interface& fri);
    Act_Mirl_Gk(const Act_Mirl_Gk& other) = default;

    Soccer_Command action() override;
    bool finished() override { return false; }
    Soccer_Command get_command() override;

    // What the goalkeeper knows of the last touches, for tests.
    const Ball_Last_Touch& last_touch() const { return touch_; }
    // The cycle of the last catch attempt (-1000: none yet).
    int last_catch_attempt() const { return last_catch_attempt_; }
    // Its duty as the taker of our set play (no second touch), for tests.
    const Set_Play_Taker& taker() const { return taker_; }

private:
    Soccer_Command decide();
    bool in_play(Soccer_Command* out);
    bool take_set_play(Soccer_Command* out);
    Soccer_Command position();
    // The ball at its feet: a pass to a free team-mate ahead, else a long ball up the wing.
    bool clear(Soccer_Command* out, bool one_kick);

    Ball_Last_Touch touch_;
    Set_Play_Taker taker_;
    Soccer_Command last_body_;
    int last_catch_attempt_ = -1000;
    goalie::After_Catch after_catch_;
    Play_Mode last_mode_ = Unknown_Mode;
    // The cycle of our kick of a set play: no touch until another player's (-1: none pending).
    int set_play_kick_cycle_ = -1;
    // The cycle at which a kick-only save meets the ball (-1: no such save under way).
    int kick_save_cycle_ = -1;
    // The gaze search for a ball lost in play: the cycle it began (-1: none) and the direction
    // (global degrees) where the ball was last known.
    int gaze_start_ = -1;
    double gaze_towards_ = 0.0;
    int gaze_side_ = 1;
    Command_Queue search_q_;
    Command_Queue kick_q_;
};
