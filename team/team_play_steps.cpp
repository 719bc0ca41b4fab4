/*
 * Implements the decision steps the team behaviours share as small functions that write a command
 * through an output pointer and return whether they produced one, so a caller can chain them with
 * || and stop at the first that yields. Most steps push a plan into a Command_Queue and read it
 * back through use, which asks the queue for a command only while it is not empty. The
 * without-ball procedure tries its steps in a fixed priority order. Ball access steps are always
 * requested with limit -1 and accuracy -50.
 */
#include "team/team_play_steps.h"

#include <algorithm>
#include <ostream>

#include "actions/skills/interception.h"
#include "actions/skills/moving.h"
#include "actions/skills/neck.h"
#include "actions/skills/passing.h"
#include "actions/skills/searching.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sensor_info.h"
#include "team/team_predicates.h"
#include "world_model/field_recog_interface.h"

namespace team_play {

namespace {

std::ostream& dout() { return debug_stream(); }

}  // namespace

bool use(Command_Queue& q, Soccer_Command* out)
{
    if (q.not_empty()) {
        *out = q.get_command();
        return true;
    }
    return false;
}

bool push_and_use(Command_Queue& q, Soccer_Action* a, Soccer_Command* out)
{
    q.push(a);
    return use(q, out);
}

bool push_and_use(Command_Queue& q, const ref_count_ptr<Soccer_Action>& a, Soccer_Command* out)
{
    q.push(a);
    return use(q, out);
}

// -1 means that side never reaches the ball, so it loses to any real step: sooner_step(-1, 7) is
// 7, sooner_step(4, 7) is 4, and two -1s give -1.
long sooner_step(long a, long b)
{
    if (a == -1) {
        return b;
    }
    if (b == -1) {
        return a;
    }
    return std::min(a, b);
}

Ball_Race ball_race(const Field_Recog_Interface& fri)
{
    long s = -1;
    long t = -1;
    long o = -1;
    long u = -1;
    // s and t are the agent's and the team-mates' steps, as first_of_team reads them; o and u are
    // the opponents' and the unknown players'. Each side keeps the sooner of its pair, so s=6,
    // t=-1 gives ours=6.
    fri.ball_access_steps(&s, &t, &o, &u, -1, -50);
    return Ball_Race{sooner_step(s, t), sooner_step(o, u)};
}

Soccer_Command turn_30() { return Soccer_Command().turn(Degree(30.0)); }

Soccer_Command before_kick_off(const Field_Recog_Interface& fri, const D2_Vector& base)
{
    const Located_Vector self = fri.self().coordinate();
    // A position that is not known fails this test whatever the computed distance, so it always
    // gets the move and never the turn.
    if ((static_cast<const D2_Vector&>(self) - base).r() < 1.0 && self.known()) {
        return turn_30();
    }
    return Soccer_Command().move(base);
}

bool referee_kind_is(const Field_Recog_Interface& fri, int kind)
{
    const auto r = fri.play_mode().referee();
    return r && r->kind == kind;
}

const char* referee_kind_name(const Field_Recog_Interface& fri)
{
    const auto r = fri.play_mode().referee();
    if (!r) {
        return "None";
    }
    switch (r->kind) {
    case Referee_Info::Goal: return "Goal";
    case Referee_Info::Foul: return "Foul";
    case Referee_Info::Offside: return "Offside";
    case Referee_Info::Drop_Ball: return "Drop_Ball";
    case Referee_Info::Goalie_Catch_Ball: return "Goalie_Catch_Ball";
    case Referee_Info::Half_Time: return "Half_Time";
    case Referee_Info::Time_Up: return "Time_Up";
    case Referee_Info::Time_Up_Without_A_Team: return "Time_Up_Without_A_Team";
    case Referee_Info::Time_Extended: return "Time_Extended";
    case Referee_Info::One_of_Play_Modes: return "One_of_Play_Modes";
    default: return "Unknown";
    }
}

bool first_of_team(const Field_Recog_Interface& fri)
{
    long s = -1;
    long t = -1;
    fri.ball_access_steps(&s, &t, nullptr, nullptr, -1, -50);
    // With no team-mate reaching the ball (t == -1) the agent counts as first, even when its own s
    // is -1 too; a tie (s == t) also goes to the agent.
    return t == -1 || s <= t;
}

void push_ball_and_around_neck(const Field_Recog_Interface& fri, Command_Queue& neck_q, const Soccer_Command& body)
{
    neck_q.push(new Act_Option_Turn_Neck_Face_To_Ball_And_Around(fri, body));
}

Soccer_Command merge_neck(Command_Queue& neck_q, const Soccer_Command& body)
{
    // An empty neck queue leaves the body command unchanged, so the caller always gets a usable
    // command.
    if (neck_q.not_empty()) {
        Soccer_Command merged = body;
        merged.merge(neck_q.get_command());
        return merged;
    }
    return body;
}

bool pass_in_region(const Field_Recog_Interface& fri, Pass_Ratio_Check& check, Command_Queue& kick_q, int mode,
                    bool ahead, Soccer_Command* out)
{
    check.set_mode(mode);
    const int n = check.target(fri);
    if (n == -1) {
        return false;
    }
    // The receiver must stand strictly further up the field than the ball; a team-mate exactly
    // level with it is refused.
    if (ahead && !(fri.teammate(n).coordinate().x() > fri.ball().coordinate().x())) {
        return false;
    }
    kick_q.push(new Act_My_Pass(fri, n));
    // The receiver is recorded only when the kick queue actually yields a command; otherwise false
    // comes back and nothing is annotated.
    if (kick_q.not_empty()) {
        dout() << "Pass kick_condition_q.push True!" << std::endl;
        fri.set_target_teammate(n);
        *out = kick_q.get_command();
        return true;
    }
    return false;
}

bool continue_movement(Command_Queue& move_q, Command_Queue& kick_q, Soccer_Command* out)
{
    dout() << "================ Not Kick Command ======================" << std::endl;
    if (move_q.not_empty()) {
        dout() << "Queue not empty!!" << std::endl;
        kick_q.clear();
        *out = move_q.get_command();
        return true;
    }
    return false;
}

bool recover_stamina(const Field_Recog_Interface& fri, Command_Queue& move_q, double threshold, Soccer_Command* out)
{
    return push_and_use(move_q, new Act_Recover_Stamina(fri, threshold), out);
}

bool go_for_ball(const Field_Recog_Interface& fri, Command_Queue& move_q, Soccer_Command* out)
{
    return push_and_use(move_q, new Act_Get_Ball_Fragment(fri, -1.0, false), out);
}

bool go_to_point(const Field_Recog_Interface& fri, Command_Queue& move_q, const D2_Vector& point, double power,
                 Soccer_Command* out)
{
    return push_and_use(move_q, new Act_Go_To_Point(fri, point, 1.0, false, power), out);
}

bool get_info(const Field_Recog_Interface& fri, Command_Queue& move_q, Soccer_Command* out)
{
    return push_and_use(move_q, new Act_Get_Info(fri), out);
}

Soccer_Command plain_without_ball(const Field_Recog_Interface& fri, Command_Queue& move_q, Command_Queue& kick_q,
                                  const D2_Vector& point, double power)
{
    Soccer_Command c;
    if (continue_movement(move_q, kick_q, &c)) {
        return c;
    }
    // The stamina test comes first, so the rest plan is pushed only at 1400 or below. An agent at
    // 1450 runs on, while one at 1400 rests until 1700.
    if (fri.self().stamina() <= 1400.0 && recover_stamina(fri, move_q, 1700.0, &c)) {
        return c;
    }
    // Only the agent that no team-mate beats to the ball chases it, so the rest of the team keeps
    // to their points.
    if (first_of_team(fri) && go_for_ball(fri, move_q, &c)) {
        return c;
    }
    // get_info is tried only when go_to_point yields nothing this cycle; both write into the same
    // c.
    if (go_to_point(fri, move_q, point, power, &c) || get_info(fri, move_q, &c)) {
        return c;
    }
    return Soccer_Command();
}

}  // namespace team_play
