// The practice field's referee: play-mode changes after each step (ball out, goals, set plays,
// offside, drop ball, halves and the end), one function per rule. Every change is appended to the
// state's announcements, which the match loop sends to every player as "(hear T referee WORD)".
#pragma once

#include "practice_server/match_field.h"

namespace Field_Referee {

inline constexpr double PITCH_HALF_LENGTH = FIELD_HALF_LENGTH;
inline constexpr double PITCH_HALF_WIDTH = FIELD_HALF_WIDTH;
inline constexpr double PENALTY_AREA_LENGTH = ::PENALTY_AREA_LENGTH;
inline constexpr double PENALTY_AREA_HALF_WIDTH = ::PENALTY_AREA_HALF_WIDTH;
inline constexpr double GOAL_HALF_WIDTH = 7.01;
inline constexpr double OUT_MARGIN = 0.085;  // the ball is out when its whole body crossed the line
inline constexpr double SET_PLAY_DISTANCE = 9.15;
inline constexpr int GOAL_PAUSE = 50;
inline constexpr int OFFSIDE_PAUSE = 30;
inline constexpr int FOUL_PAUSE = 30;          // free_kick_fault, back_pass, catch_fault, foul_charge
inline constexpr int FOUL_CLEARING_STEPS = 5;  // the last steps of a foul's pause clear the side at fault
inline constexpr int TOUCH_HISTORY = 8;
// The card that comes with a called foul: one draw, red below the first, yellow below the sum.
inline constexpr double RED_CARD_CHANCE = 0.05;
inline constexpr double YELLOW_CARD_CHANCE = 0.25;
// Where a sent-off player stands: outside the touch line at y = +40, at x = -+3 x his number.
inline constexpr double SENT_OFF_Y = 40.0;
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
// Adds a word to the step's announcements and counts the calls of the end summary.
void announce(Field_State& s, const std::string& word);
// Everybody's stamina, effort (his type's highest), recovery and capacity back to the start of a half.
void restore_players_for_half(Field_State& s);
// A point moved out of either penalty area (to the area's corner on its side).
Field_Vector outside_penalty_areas(Field_Vector at);

// Before a kick-off: players in the other half go to a random point of their own half.
void keep_in_own_half(Field_State& s, Field_Random& random);
// kick_off: the kicking side's players in the other half stand at x = -+0.3; the other side stays
// out of the centre circle and in its half.
void place_for_kick_off(Field_State& s);
// Starts a kick-off for a side: ball to the centre, players into their halves (stamina stays:
// a half's kick-off also calls restore_players_for_half).
void start_kick_off(Field_State& s, Field_Side side, Field_Random& random);
// Set plays: opponents of the kicking side are kept 9.15 m from the ball.
void keep_opponents_away(Field_State& s);

// A touch of the ball by `slot`: the last touches, and the set-play taker's and the indirect free
// kick's state end when another player touches.
void touch(Field_State& s, int slot);
// A kick by the player in `slot` was carried out: the set-play taker (his touch after a dash is a
// free_kick_fault), set play ends, offside marks, last touch.
void on_kick(Field_State& s, int slot);
// A dash with a power above 0 by `slot`: the set-play taker may no longer touch the ball first.
void on_dash(Field_State& s, int slot);
// The taker in `slot` touched the ball again after a dash: the ball stays (out of a penalty
// area), free_kick_fault for his side.
void free_kick_fault(Field_State& s, int slot);
// Players who ran into the ball in the last step touched it (a dashed taker so commits a fault).
void check_collision_touches(Field_State& s);
// A tackle by `slot` (`reached`: it took the ball): a charge through a dashing opponent who could
// kick the ball, or from behind him, is called with the chance of the tackler's type's
// foul_detect_probability (0.5), sometimes with a card.
void on_tackle(Field_State& s, int slot, bool reached, Field_Random& random);
// Whether the tackler in `slot` charges `other`: from behind him or through him to the ball.
bool tackle_charges(const Field_State& s, int slot, int other);
// A red card, or a second yellow: off the pitch; his commands are ignored from now on.
void send_off(Field_State& s, int slot);
// A kick attempt by `slot` (whether or not it reached the ball): a marked player trying to play
// the ball within 2.5 m is offside.
bool check_offside_attempt(Field_State& s, int slot);
// A catch by the goalie in `slot` of the ball that lay at `at`: catch_fault outside his penalty
// area, back_pass when a team-mate touched it last (the ball rests at `at` for both), else
// goalie_catch_ball and a free kick for his side.
void on_catch(Field_State& s, int slot, Field_Vector at);
// A failed catch in the stretched part of the area that punched the ball lying at `at`: the same
// catch_fault and back_pass calls as a catch, else a touch of the ball by the goalie.
void on_punch(Field_State& s, int slot, Field_Vector at);
// Whether a catch by the goalie in `slot` now takes a team-mate's pass: the last toucher, not
// counting touches in this step nor the goalie's own after an opponent's, is a team-mate.
bool is_back_pass(const Field_State& s, int slot);

// After-step rules, in the order the match loop applies them.
void end_stoppage(Field_State& s, Field_Random& random);  // goal, offside and foul pauses
void check_held_ball(Field_State& s);                       // catch_fault when held out of the area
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
