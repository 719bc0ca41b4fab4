#include "actions/skills/reception.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace {

// The computation's result with what it was computed from.
struct Reception_Cache {
    Ball_Approach_Key key;
    bool receivable = false;
    int receive_step = 0;
    D2_Vector receive_point{D2_Vector::XY, 0.0, 0.0};
    Soccer_Command command;
    long refreshes = 0;
};

Reception_Cache& cache()
{
    static Reception_Cache c;
    return c;
}

// The agent needs this many cycles in hand over the first opponent (or over the horizon).
constexpr int SAFETY_MARGIN = 5;
// The searches end where the ball comes this close to a side or goal line.
constexpr double LINE_MARGIN = 2.0;
// The own search ends once a cycle was accepted and the ball is this slow.
constexpr double NEARLY_STOPPED_SPEED = 0.1;
const Degree SELF_MIN_ALLOWED(5.0);
const Degree OPPONENT_MIN_ALLOWED(6.0);
constexpr int OPPONENT_MIN_ACCURACY = -30;

int effective_horizon(int horizon)
{
    return horizon < 0 ? Act_Receive_Ball::default_horizon : std::min(horizon, BALL_SEARCH_STEP_LIMIT);
}

bool inside_play(const D2_Vector& b)
{
    return std::fabs(b.x()) <= SServer_Param::pitch_half_length() - LINE_MARGIN &&
           std::fabs(b.y()) <= SServer_Param::pitch_half_width() - LINE_MARGIN;
}

void write_point(const char* head, int step, const D2_Vector& b)
{
    auto& dout = debug_stream();
    dout << head << std::endl;
    dout << "Receive Step [" << step << "] step" << std::endl;
    dout << "Receive Point [" << b.x() << "," << b.y() << "]" << std::endl;
}

// The first cycle (1..horizon-1) at which an opponent or unknown player with a recent enough
// position can be at the ball; -1 when none can before the ball leaves the area of play.
int opponent_step(const Field_Recog_Interface& fri, double tol, bool exact, int horizon, const D2_Vector& ball,
                  const D2_Vector& ball_velocity)
{
    const SServer_Param& param = fri.param();
    const And_Player_Predicate who(Player_Predicate(new Opponent_Or_Unknown_Player_Predicate()),
                                   Player_Predicate(new Coordinate_Accurate_Player_Predicate(OPPONENT_MIN_ACCURACY)));
    std::vector<Player_Reference> candidates;
    for (const Player_Reference& p : fri.players(who)) {
        const Located_Vector c = p.coordinate();
        // A player never seen reads as the centre spot; one that is not a number cannot be judged.
        if (c.known() && finite_vectors({c})) {
            candidates.push_back(p);
        }
    }
    for (int t = 1; t < horizon; ++t) {
        const D2_Vector b = param.ball_position_after(ball, ball_velocity, t);
        if (!inside_play(b)) {
            return -1;
        }
        for (const Player_Reference& p : candidates) {
            const Located_Vector velocity = p.velocity();
            const bool velocity_seen = velocity.accuracy == FRESH_ACCURACY && finite_vectors({velocity});
            const Player_Body player = p.body();
            const D2_Vector at = velocity_seen ? player.position_after(p.coordinate(), velocity, t)
                                               : static_cast<D2_Vector>(p.coordinate());
            const D2_Vector rel = b - at;
            const Angle_with_Validity body = p.body_direction();
            // Without a known body direction the player counts as facing 0° and loses one cycle.
            const Angle facing = body.valid() ? Angle(body) : Angle(Degree(0.0));
            const double speed = velocity_seen ? skill_readings::length(velocity) : 0.0;
            Approach_Steps s = approach_steps(player, rel, facing, speed, tol, OPPONENT_MIN_ALLOWED, exact ? 0.0 : tol,
                                              velocity_seen);
            const long steps = body.valid() ? s.steps : s.steps + 1;
            if (steps <= t) {
                if (debug_stream().good()) {
                    write_point("Opponent Receivable", t, b);
                }
                return t;
            }
        }
    }
    return -1;
}

void refresh(const Field_Recog_Interface& fri, double tol, bool exact, int horizon)
{
    Reception_Cache& c = cache();
    if (!c.key.take(fri, tol, exact, horizon)) {
        return;
    }
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "Receive_Ball_Fragment(cache)" << std::endl;
    }
    ++c.refreshes;
    // Whatever this computation finds, no command of an earlier cycle is handed out again.
    c.command = Soccer_Command();
    c.receivable = false;

    const SServer_Param& param = fri.param();
    const Player_Reference& self = fri.self();
    const Player_Body self_body = self.body();
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector ball_velocity = fri.ball().velocity();
    const D2_Vector me = self.coordinate();
    const D2_Vector my_velocity = self.velocity();
    const Angle body = self.body_direction();
    const double speed = skill_readings::self_speed(fri);
    if (!finite_vectors({ball, ball_velocity, me, my_velocity}) || !std::isfinite(body.radian()) ||
        !std::isfinite(speed)) {
        return;
    }

    const int opponent = opponent_step(fri, tol, exact, horizon, ball, ball_velocity);
    const int last_accepted = opponent >= 0 ? opponent - SAFETY_MARGIN : horizon - SAFETY_MARGIN;

    bool found = false;
    double best_x = -SServer_Param::pitch_half_length();
    Approach_Steps kept;
    D2_Vector kept_rel;
    const double ball_speed = skill_readings::length(ball_velocity);
    for (int t = 1; t < horizon; ++t) {
        if (found && ball_speed * std::pow(param.ball_decay(), t) <= NEARLY_STOPPED_SPEED) {
            break;
        }
        const D2_Vector b = param.ball_position_after(ball, ball_velocity, t);
        if (!inside_play(b)) {
            break;
        }
        const D2_Vector rel = b - self_body.position_after(me, my_velocity, t);
        const Approach_Steps s =
            approach_steps(self_body, rel, body, speed, tol, SELF_MIN_ALLOWED, exact ? 0.0 : tol, true);
        if (!(s.steps <= t && t < last_accepted)) {
            continue;
        }
        if (dout.good()) {
            dout << "Max_x " << best_x << std::endl;
            dout << "ball_coord_x " << b.x() << std::endl;
        }
        if (b.x() > best_x) {
            found = true;
            best_x = b.x();
            c.receive_point = b;
            c.receivable = true;
            c.receive_step = t;
            kept = s;
            kept_rel = rel;
            if (dout.good()) {
                write_point("Receivable Self", t, b);
            }
        }
    }
    if (!found) {
        return;
    }
    if (dout.good()) {
        dout << "Receiver is myself" << std::endl;
        dout << "Receive Step :: " << c.receive_step << std::endl;
        dout << "Receive Point [" << c.receive_point.x() << "," << c.receive_point.y() << "]" << std::endl;
        dout << "turn step :: " << kept.turns << std::endl;
    }
    c.command = approach_command(fri, kept.turns, kept_rel);
    fri.set_target_point(c.receive_point);
}

}  // namespace

long reception_cache_refresh_count() { return cache().refreshes; }

void reset_reception_cache() { cache() = Reception_Cache(); }

bool receivable(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon)
{
    refresh(fri, tolerance, exact, effective_horizon(horizon));
    return cache().receivable;
}

D2_Vector receive_point(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon)
{
    refresh(fri, tolerance, exact, effective_horizon(horizon));
    return cache().receive_point;
}

int receive_step(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon)
{
    refresh(fri, tolerance, exact, effective_horizon(horizon));
    return cache().receive_step;
}

Act_Receive_Ball::Act_Receive_Ball(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon)
    : Soccer_Behaviour(fri),
      tolerance_(tolerance < 0.0 ? fri.self().body().kickable_distance() - fri.self().body().kickable_margin * 0.5
                                 : tolerance),
      exact_(exact), horizon_(effective_horizon(horizon))
{
}

bool Act_Receive_Ball::finished()
{
    // Only a ball whose position is determined is received: a stale coordinate of a ball out of
    // sight may lie at the feet while the ball is far away.
    const D2_Vector ball = world().ball().coordinate();
    if (world().ball().is_located() && ball.distance(world().self().coordinate()) <= tolerance_) {
        return true;
    }
    return Soccer_Action::finished();
}

Soccer_Command Act_Receive_Ball::get_command()
{
    set_finished();
    if (!world().ball().is_located()) {
        return ball_search_step(world());
    }
    refresh(world(), tolerance_, exact_, horizon_);
    return cache().command;
}
