// The decision steps the team behaviours (midfielder, forward, defender) share: the queue idiom
// (push a plan, use it when it has a command), the stand before kick-off, the neck turn attached to
// a body command, the pass to a teammate found in a region, and the steps taken without the ball
// (carry on moving, rest, go for the ball, run to a point, gather information).
#pragma once

#include "actions/command_queue.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;
class Pass_Ratio_Check;

namespace team_play {

// When q holds something: *out = q's command and true. A queue is never asked when it is empty.
bool use(Command_Queue& q, Soccer_Command* out);
// Pushes a into q (which then owns or shares it), then use(q, out).
bool push_and_use(Command_Queue& q, Soccer_Action* a, Soccer_Command* out);
bool push_and_use(Command_Queue& q, const ref_count_ptr<Soccer_Action>& a, Soccer_Command* out);

Soccer_Command turn_30();

// Before kick-off: a turn of 30° once within 1 m of the base position (a known position only),
// otherwise a move to it.
Soccer_Command before_kick_off(const Field_Recog_Interface& fri, const D2_Vector& base);

// The last referee record (as the play-mode reference keeps it) is of this kind.
bool referee_kind_is(const Field_Recog_Interface& fri, int kind);
// The name of the last referee record's kind ("Offside", "Goalie_Catch_Ball", ...), "None" without
// one.
const char* referee_kind_name(const Field_Recog_Interface& fri);

// The sooner of two access steps, -1 standing for one that does not reach the ball.
long sooner_step(long a, long b);

// The first cycle each side reaches the ball (access steps, limit -1, accuracy -50; -1: nobody of
// that side known): ours (the agent or a team-mate) and theirs (an opponent or an unknown player).
struct Ball_Race {
    long ours = -1;
    long theirs = -1;
};
Ball_Race ball_race(const Field_Recog_Interface& fri);

// No teammate reaches the ball sooner than the agent (access steps, limit -1, accuracy -50).
bool first_of_team(const Field_Recog_Interface& fri);

// The neck turn between the ball and the look-around directions, pushed into an empty neck queue.
void push_ball_and_around_neck(const Field_Recog_Interface& fri, Command_Queue& neck_q, const Soccer_Command& body);
// The body command with the neck queue's command merged in, when the queue holds one.
Soccer_Command merge_neck(Command_Queue& neck_q, const Soccer_Command& body);

// A pass to the target the check finds in the region of `mode` (with `ahead`: only a teammate
// further up than the ball), pushed into the kick queue; writes "Pass kick_condition_q.push True!"
// and annotates the receiver when the queue has a command.
bool pass_in_region(const Field_Recog_Interface& fri, Pass_Ratio_Check& check, Command_Queue& kick_q, int mode,
                    bool ahead, Soccer_Command* out);

// --- Without the ball ---------------------------------------------------------------------------
// Writes the "Not Kick Command" line; a movement under way goes on ("Queue not empty!!"), and the
// kick plan, of a ball no longer at the feet, is dropped.
bool continue_movement(Command_Queue& move_q, Command_Queue& kick_q, Soccer_Command* out);
// Rest with the stamina recovery up to the threshold.
bool recover_stamina(const Field_Recog_Interface& fri, Command_Queue& move_q, double threshold, Soccer_Command* out);
// Get to the ball (default reach, stop short of it).
bool go_for_ball(const Field_Recog_Interface& fri, Command_Queue& move_q, Soccer_Command* out);
// Run to the point, within 1 m, without back dashes; power -1 is full power.
bool go_to_point(const Field_Recog_Interface& fri, Command_Queue& move_q, const D2_Vector& point, double power,
                 Soccer_Command* out);
// Look for what has not been seen for a while.
bool get_info(const Field_Recog_Interface& fri, Command_Queue& move_q, Soccer_Command* out);

// The plain without-ball procedure of the forward and the defender: carry on moving; rest below
// 1400 stamina up to 1700; go for the ball when no teammate is sooner; run to the point with the
// power; gather information; else no command.
Soccer_Command plain_without_ball(const Field_Recog_Interface& fri, Command_Queue& move_q, Command_Queue& kick_q,
                                  const D2_Vector& point, double power);

}  // namespace team_play
