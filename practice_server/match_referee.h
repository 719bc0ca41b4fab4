// The practice field's referee: play-mode changes after each step (ball out, goals, set plays,
// offside, drop ball, halves and the end), one function per rule. Every change is appended to the
// state's announcements, which the match loop sends to every player as "(hear T referee WORD)".
#pragma once

#include "practice_server/match_field.h"

namespace Field_Referee {

inline constexpr double PITCH_HALF_LENGTH = 52.5;
inline constexpr double PITCH_HALF_WIDTH = 34.0;
inline constexpr double GOAL_HALF_WIDTH = 7.01;
inline constexpr double OUT_MARGIN = 0.085;  // the ball is out when its whole body crossed the line
inline constexpr double PENALTY_AREA_LENGTH = 16.5;
inline constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;
inline constexpr double SET_PLAY_DISTANCE = 9.15;
inline constexpr int GOAL_PAUSE = 50;
inline constexpr int OFFSIDE_PAUSE = 30;
inline constexpr int SET_PLAY_WAIT = 100;
inline constexpr int STUCK_CYCLES = 100;
inline constexpr double STUCK_RADIUS = 3.0;
inline constexpr double OFFSIDE_REACH = 2.5;

struct Match_Times {
    int half_time = 3000;
    int cycles = 6000;
};

// Sets the mode, announces it, and restarts the mode's step count.
void change_mode(Field_State& s, const Field_Mode& mode);
void announce(Field_State& s, const std::string& word);

// Before a kick-off: players in the other half go to a random point of their own half.
void keep_in_own_half(Field_State& s, Field_Random& random);
// kick_off: the kicking side's players in the other half stand at x = -+0.3; the other side stays
// out of the centre circle and in its half.
void place_for_kick_off(Field_State& s);
// Starts a kick-off for a side: ball to the centre, players into their halves.
void start_kick_off(Field_State& s, Field_Side side, Field_Random& random);
// Set plays: opponents of the kicking side are kept 9.15 m from the ball.
void keep_opponents_away(Field_State& s);

// A kick by the player in `slot` was carried out: set play ends, offside marks, last touch.
void on_kick(Field_State& s, int slot);
// A kick attempt by `slot` (whether or not it reached the ball): a marked player trying to play
// the ball within 2.5 m is offside.
bool check_offside_attempt(Field_State& s, int slot);
// A catch by the goalie in `slot`.
void on_catch(Field_State& s, int slot);

// After-step rules, in the order the match loop applies them.
void end_stoppage(Field_State& s, Field_Random& random);  // goal and offside pauses
void check_ball_out(Field_State& s);                        // goal, kick_in, corner, goal_kick
void check_goal_kick_done(Field_State& s);                  // play_on when the ball left the area
void check_set_play_wait(Field_State& s);                   // drop ball after 100 cycles
void check_stuck_ball(Field_State& s);                      // drop ball after 100 cycles within 3 m
// Halves and the end; `with_two_teams` chooses between "time_up" and "time_up_without_a_team".
void check_time(Field_State& s, const Match_Times& times, bool with_two_teams, Field_Random& random);
// Drop ball at a point: the ball there (out of a penalty area), everybody 9.15 m away, play_on.
void drop_ball(Field_State& s, Field_Vector at);

// Every after-step rule, then time + 1 where time runs.
void after_step(Field_State& s, const Match_Times& times, bool with_two_teams, Field_Random& random);

}  // namespace Field_Referee
