#include "team/goalie_loose_ball.h"

#include "actions/skills/interception.h"
#include "team/goalie_positioning.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace goalie {

namespace {

// Players whose position is this stale are still counted (the team's own choice, -50).
constexpr int access_accuracy = -50;

bool sooner(long a, long b) { return b == -1 || a < b; }

Access_Steps access_steps(const Field_Recog_Interface& fri)
{
    Access_Steps s;
    fri.ball_access_steps(&s.self, &s.teammate, &s.opponent, &s.unknown, -1, access_accuracy);
    return s;
}

}  // namespace

bool first_to_ball(const Access_Steps& s)
{
    if (s.self < 0) {
        return false;
    }
    const bool nobody_at_ball = s.opponent != 0 && s.unknown != 0 && s.teammate != 0;
    return nobody_at_ball && sooner(s.self, s.opponent) && sooner(s.self, s.unknown) &&
           (s.teammate == -1 || s.self <= s.teammate);
}

bool goes_for_loose_ball(const Field_Recog_Interface& fri, double tolerance)
{
    if (!first_to_ball(access_steps(fri))) {
        return false;
    }
    return in_our_penalty_area(gettable_point(fri, tolerance, false));
}

bool closes_down(const Access_Steps& s, const D2_Vector& ball, const D2_Vector& self)
{
    const double ball_from_goal = ball.distance(goal_centre());
    if (s.self < 0 || s.self > close_down_steps || !in_our_penalty_area(ball) || ball_from_goal > close_down_distance ||
        self.distance(goal_centre()) >= ball_from_goal) {
        return false;
    }
    // The opponents' first cycle at the ball (0: one of them has it now).
    const long rival = team_play::sooner_step(s.opponent, s.unknown);
    if (rival < 0) {
        return false;
    }
    // A team-mate at the ball, or at it as soon as the opponents, plays it himself.
    return s.teammate < 0 || s.teammate > rival;
}

bool closes_down(const Field_Recog_Interface& fri)
{
    return closes_down(access_steps(fri), fri.ball().coordinate(), fri.self().coordinate());
}

}  // namespace goalie
