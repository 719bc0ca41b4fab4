/*
 * Dribbles the ball to a target in repeated steps, and moves or shields the ball near the body.
 * Act_My_Dribble first fills its plan queue with arrangement moves, which stop the ball and then
 * carry it round the body to the side facing the target. After that, each cycle either chases the
 * ball or kicks it to a step point that alternates left and right through the shared
 * g_dribble_side. Act_My_Handle_Ball passes its work to a Ball_Handling object. Act_My_Keep_Ball
 * keeps the ball on the far side from the nearest player, or stops it, turns to a given direction
 * and looks around when nobody is near.
 */
#include "team/act_my_dribble.h"

#include <cmath>
#include <iostream>

#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/searching.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

using skill_readings::length;

namespace {

// One side value for every dribble in the process, not one per instance; get_command flips it each
// time it works out a step, so the step points zig-zag.
int g_dribble_side = 1;

// The vector of length r at angle a, in whatever frame a is measured in.
D2_Vector polar(double r, const Angle& a)
{
    return D2_Vector(D2_Vector::XY, r * std::cos(a.radian()), r * std::sin(a.radian()));
}

// Below these accuracies the dribble stops: it cannot kick by an uncertain position.
constexpr std::int32_t BALL_ACCURACY_FLOOR = -10;
constexpr std::int32_t SELF_ACCURACY_FLOOR = 0;
// An arrangement move, and a hold of the ball, last at most this many cycles.
constexpr int MOVE_CYCLES = 2;
constexpr double ARRANGE_TOLERANCE = 0.2;
// Ball and target directions further apart than this need a move round the body first.
constexpr double OPPOSITE_DEGREE = 160.0;
// Ball closer than this to the agent has no direction to speak of.
constexpr double BALL_AT_SELF = 0.0001;

// Prints the name, then "x,y]"; the name is expected to carry its own opening bracket.
void write_point(const char* name, const D2_Vector& v)
{
    debug_stream() << name << v.x() << "," << v.y() << "]" << std::endl;
}

// Scales v to the given length ("Divided by zero." and the zero vector for a zero vector).
D2_Vector scaled_to(const D2_Vector& v, double r)
{
    const D2_Vector xy(D2_Vector::XY, v.x(), v.y());
    return xy * r / length(xy);
}

}  // namespace

int dribble_side() { return g_dribble_side; }
void reset_dribble_side() { g_dribble_side = 1; }

// --- Act_My_Dribble -------------------------------------------------------------------------------

Act_My_Dribble::Act_My_Dribble(const Field_Recog_Interface& fri, const D2_Vector& target, double reach_tolerance,
                               int mode)
    : Soccer_Behaviour(fri), target_(target), mode_(mode), reach_tolerance_(reach_tolerance), next_target_(target)
{
}

// Uncertain ball or self positions end the dribble before the distance to the target is checked.
bool Act_My_Dribble::finished()
{
    const Located_Vector me = world().self().coordinate();
    // Each accuracy is compared against its own floor, so a ball seen a few cycles ago still
    // counts while the self position has to be at or above 0.
    if (world().ball().coordinate().accuracy < BALL_ACCURACY_FLOOR || me.accuracy < SELF_ACCURACY_FLOOR) {
        return true;
    }
    return me.distance(target_) < reach_tolerance_;
}

Soccer_Command Act_My_Dribble::action()
{
    // Every returned command passes through post_process, so a subclass can change it.
    log_action(action_name);
    return post_process(get_command());
}

void Act_My_Dribble::arrange(const D2_Vector& to_target)
{
    const Field_Recog_Interface& fri = world();
    auto& dout = debug_stream();
    const D2_Vector me = fri.self().coordinate();
    const Angle body = fri.self().body_direction();
    // Ball and target angles are field directions seen from the agent, not relative to the body.
    const D2_Vector to_ball = static_cast<const D2_Vector&>(fri.ball().coordinate()) - me;

    // Stop the ball first.
    plan_.push(new Time_Limit_Queue(fri, MOVE_CYCLES, new Act_Stop_Ball(fri, 0.01)));
    const Angle ball_angle = to_ball.theta().normalize();
    const Angle target_angle = to_target.theta().normalize();
    if (dout.good()) {
        dout << "Ball Relative Angle[" << ball_angle.degree() << "]" << std::endl;
        dout << "Target Relative Angle[" << target_angle.degree() << "]" << std::endl;
    }
    const double d = length(to_ball);
    // A ball at the agent's own position has no angle, so the move out to the circle is skipped.
    if (d > BALL_AT_SELF) {
        // Out to the circle: the point of the circle the ball reaches by moving square to its own
        // direction, on the target's side (straight out, or in, when the ball lies beyond it).
        double ratio = d / arrange_radius;
        // Example: the ball is 0.45 away, so ratio is 0.5 and phi is 60°; with the ball at 0° and
        // the target at 90°, side is +1 and the point is at 60°, whose projection 0.9·cos60° =
        // 0.45 lies on the ball's line. A ball 0.9 or more away clamps ratio to 1, which gives phi
        // 0.
        if (ratio > 1.0) {
            if (dout.good()) {
                dout << "Acos ([" << ratio << "] = " << 1.0 << std::endl;
            }
            ratio = 1.0;
        }
        const double phi = std::acos(ratio);
        // The side follows the sign of the shortest turn from the ball's direction to the
        // target's, so the ball goes out on the target's side.
        const double side = (target_angle - ball_angle).normalize().radian() < 0.0 ? -1.0 : 1.0;
        const Angle first = (ball_angle + Radian(side * phi)).normalize();
        if (dout.good()) {
            dout << "First Point Angle[" << first.degree() << "]" << std::endl;
        }
        // Targets are passed through body_relative with the body direction, because
        // Act_My_Handle_Ball takes a place relative to the body; each move is cut off after
        // MOVE_CYCLES.
        plan_.push(new Time_Limit_Queue(
            fri, MOVE_CYCLES,
            new Act_My_Handle_Ball(fri, body_relative(polar(arrange_radius, first), body), ARRANGE_TOLERANCE)));
    }
    const Angle delta = (ball_angle - target_angle).normalize();
    // Example: the ball is at 175° and the target at -10°, so delta normalizes to -175° and middle
    // is -97.5°. The ball then goes 175° → -97.5° → -10°, all the way round one side.
    if (std::fabs(delta.degree()) > OPPOSITE_DEGREE) {
        // Round the body by a point half way between.
        const Angle middle = (target_angle + delta / 2.0).normalize();
        if (dout.good()) {
            dout << "Middle Point Angle[" << middle.degree() << "]" << std::endl;
        }
        plan_.push(new Time_Limit_Queue(
            fri, MOVE_CYCLES,
            new Act_My_Handle_Ball(fri, body_relative(polar(arrange_radius, middle), body), ARRANGE_TOLERANCE)));
    }
    // The last move always puts the ball on the circle in the target's direction, ready for the
    // first kick.
    plan_.push(new Time_Limit_Queue(
        fri, MOVE_CYCLES,
        new Act_My_Handle_Ball(fri, body_relative(polar(arrange_radius, target_angle), body), ARRANGE_TOLERANCE)));
    // Set after queueing, so the arrangement is planned once per behaviour even when its moves end
    // early.
    arranged_ = true;
}

D2_Vector Act_My_Dribble::step_vector(D2_Vector rel)
{
    const Field_Recog_Interface& fri = world();
    auto& dout = debug_stream();
    double lateral = 0.0;
    switch (mode_) {
    case 0:
    case 2:
        if (dout.good()) {
            dout << "Dribble (Fast or None)" << std::endl;
        }
        // Fast mode caps the step at 20 and keeps shorter vectors as they are. Example: rel (30,0)
        // with side +1 becomes (20,0), and a lateral 3 at 90° gives (20,3).
        if (length(rel) >= 20.0) {
            rel = scaled_to(rel, 20.0);
        }
        lateral = 3.0;
        break;
    case 1: {
        if (dout.good()) {
            dout << "Dribble (Safe)" << std::endl;
        }
        const D2_Vector me = fri.self().coordinate();
        bool found = false;
        double nearest = 0.0;
        D2_Vector next;
        // Safe mode considers numbered opponents seen within seen_accuracy and every known unknown
        // player, but not unknown opponents.
        auto consider = [&](const Player_Reference& p, bool numbered) {
            const Located_Vector at = p.coordinate();
            if (!at.known() || (numbered && at.accuracy < Act_My_Keep_Ball::seen_accuracy)) {
                return;
            }
            const double dist = me.distance(at);
            if (!found || dist < nearest) {
                found = true;
                nearest = dist;
                next = static_cast<const D2_Vector&>(at) + p.velocity();
            }
        };
        for (int n = 1; n <= MAX_PLAYER; ++n) {
            consider(fri.opponent(n), true);
        }
        for (int i = 0; i < fri.unknown_player_size(); ++i) {
            consider(fri.unknown_player(i), false);
        }
        if (found) {
            // Away from the nearest player's next position, in the field frame.
            rel += (next - me) * -2.0;
        }
        // Safe and slow modes scale any vector of length 2 or more to a fixed length (7.5 or 9),
        // so a longer vector is shortened and a shorter one is lengthened. Below 2, the vector is
        // kept as it is.
        if (length(rel) >= 2.0) {
            rel = scaled_to(rel, 7.5);
        }
        lateral = 1.5;
        break;
    }
    case 3:
        if (dout.good()) {
            dout << "Dribble (Slow)" << std::endl;
        }
        if (length(rel) >= 2.0) {
            rel = scaled_to(rel, 9.0);
        }
        lateral = 1.5;
        break;
    default:
        // The default mode scales every vector to 5, whatever its length.
        rel = scaled_to(rel, 5.0);
        lateral = 2.0;
        break;
    }
    // To the left or the right of the way to the target.
    const D2_Vector offset = length(rel) > 0.0 ? polar(lateral * g_dribble_side, rel.theta() + Degree(90.0))
                                               : D2_Vector(D2_Vector::XY, 0.0, lateral * g_dribble_side);
    return D2_Vector(D2_Vector::XY, rel.x(), rel.y()) + offset;
}

Soccer_Command Act_My_Dribble::get_command()
{
    const Field_Recog_Interface& fri = world();
    auto& dout = debug_stream();
    const Player_Reference& self = fri.self();
    const D2_Vector me = self.coordinate();
    // Aims from where the agent will be next cycle, its current position plus its velocity.
    const D2_Vector next = me + self.velocity();
    const D2_Vector rel = target_ - next;
    if (dout.good()) {
        write_point("Self Position[", me);
        write_point("Next Self Position[", next);
        write_point("Relative target_next_point[", rel);
    }
    if (!arranged_) {
        arrange(rel);
    }
    // Queued moves, whether from the arrangement or from an earlier cycle, run to their end before
    // any new step is worked out.
    if (!plan_.empty()) {
        return plan_.get_command();
    }
    // Under keep_stamina the ball is held for up to MOVE_CYCLES instead of kicked; if that hold is
    // already done, the code falls through to a normal step.
    if (self.stamina() < keep_stamina) {
        plan_.push(new Time_Limit_Queue(fri, MOVE_CYCLES, new Act_Keep_Ball(fri)));
        if (!plan_.empty()) {
            return plan_.get_command();
        }
    }
    next_target_ = me + step_vector(rel);
    // The flip happens whether or not a kick follows, so a chasing cycle also changes the side of
    // the next kick.
    g_dribble_side = -g_dribble_side;

    const D2_Vector ball = fri.ball().coordinate();
    // Kick only a ball the server lets the agent kick: one just beyond reach would be kicked in
    // vain, cycle after cycle, while it lies still.
    if (ball.distance(me) <= self.kickable_distance()) {
        if (dout.good()) {
            write_point("   Ball Coordinate [", ball);
            write_point("Self Coordinate  [", me);
            write_point("   Next Target Point [", next_target_);
            write_point("Dribble Target Point [", target_);
        }
        // Any leftover entries are dropped so that the kick is the only plan.
        plan_.clear();
        if (dout.good()) {
            dout << " Dribble Kick (Kick only version)" << std::endl;
        }
        plan_.push(new Act_Single_Put_To(fri, next_target_));
        if (!plan_.empty()) {
            // The behaviour is marked finished while its kick command is still returned this
            // cycle, so each dribble step ends with one kick.
            set_finished();
            return plan_.get_command();
        }
    } else {
        // An out-of-reach ball is chased.
        plan_.push(new Act_Get_Ball_Fragment(fri, -1.0, false));
        if (!plan_.empty()) {
            return plan_.get_command();
        }
    }
    if (dout.good()) {
        dout << " Dribble [Set finished and return No_Command]" << std::endl;
    }
    // Reached only when the queued kick or chase produced nothing.
    set_finished();
    return Soccer_Command();
}

// --- Act_My_Handle_Ball ---------------------------------------------------------------------------

Act_My_Handle_Ball::Act_My_Handle_Ball(const Field_Recog_Interface& fri, const D2_Vector& relative_target,
                                       double tolerance)
    : Soccer_Behaviour(fri), handling_(relative_target, tolerance)
{
}

// Ball_Handling decides whether the move is finished, given the base state as well.
bool Act_My_Handle_Ball::finished() { return handling_.finished(world(), Soccer_Action::finished()); }

Soccer_Command Act_My_Handle_Ball::get_command() { return handling_.command(world()); }

// --- Act_My_Keep_Ball -----------------------------------------------------------------------------

Act_My_Keep_Ball::Act_My_Keep_Ball(const Field_Recog_Interface& fri, const Angle& direction)
    : Soccer_Behaviour(fri), direction_(direction)
{
    // A new keep first stops the ball and then the agent, before any shielding is planned.
    queue_.push(new Act_Stop_Ball(fri, 0.01));
    queue_.push(new Act_Stop(fri, 0.01));
}

bool Act_My_Keep_Ball::finished()
{
    const double distance = world().ball().coordinate().distance(world().self().coordinate());
    // The keep ends as soon as the ball is lost from sight or lies beyond kickable distance.
    return !world().ball().is_located() || distance > world().self().body().kickable_distance();
}

Soccer_Command Act_My_Keep_Ball::get_command()
{
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    const Field_Recog_Interface& fri = world();
    const Player_Reference& self = fri.self();
    const D2_Vector me = self.coordinate();
    bool found = false;
    double nearest = 0.0;
    D2_Vector next;
    // Candidates are numbered opponents seen within seen_accuracy, every known unknown player and
    // every known unknown opponent; the nearest one is taken, using its position one cycle ahead.
    auto consider = [&](const Player_Reference& p, bool numbered) {
        const Located_Vector at = p.coordinate();
        if (!at.known() || (numbered && at.accuracy < seen_accuracy)) {
            return;
        }
        const double d = me.distance(at);
        if (!found || d < nearest) {
            found = true;
            nearest = d;
            next = static_cast<const D2_Vector&>(at) + p.velocity();
        }
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        consider(fri.opponent(n), true);
    }
    for (int i = 0; i < fri.unknown_player_size(); ++i) {
        consider(fri.unknown_player(i), false);
    }
    for (int i = 0; i < fri.unknown_opponent_size(); ++i) {
        consider(fri.unknown_opponent(i), false);
    }
    if (found) {
        const Angle a = body_relative(next - me, self.body_direction()).theta();
        // The ball goes to the point opposite the nearest player, in body terms. Example: that
        // player ahead at 0° gives a target at 180°, 0.9 behind the body.
        const D2_Vector target = polar(keep_distance, (a + Degree(180.0)).normalize());
        queue_.push(new Time_Limit_Queue(fri, 2, new Act_Deprecated_Handle_Ball(fri, target, 0.02)));
        return queue_.empty() ? Soccer_Command() : queue_.get_command();
    }
    // With nobody near, the steps are tried in order: stop the ball, face direction_ within 1.5°,
    // stop, look around. A step is tried only when the one before it left the queue empty, meaning
    // it was already done.
    queue_.push(new Act_Stop_Ball(fri, 0.01));
    if (queue_.empty()) {
        queue_.push(new Time_Limit_Queue(fri, 2, new Act_Face_To(fri, direction_, Degree(1.5))));
    }
    if (queue_.empty()) {
        queue_.push(new Act_Stop(fri, 0.01));
    }
    if (queue_.empty()) {
        queue_.push(new Act_Get_Info(fri));
    }
    return queue_.empty() ? Soccer_Command() : queue_.get_command();
}
