#include "actions/skills/interception.h"

#include <cmath>

#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/skill_readings.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace {

// The computation's result with what it was computed from.
struct Interception_Cache {
    Ball_Approach_Key key;
    int access_step = 0;
    D2_Vector point{D2_Vector::XY, 0.0, 0.0};
    Soccer_Command command;
    long refreshes = 0;
};

Interception_Cache& cache()
{
    static Interception_Cache c;
    return c;
}

// Below this the ball counts as straight ahead however far it is.
const Degree MIN_ALLOWED(5.0);

void refresh(const Field_Recog_Interface& fri, double tolerance, bool exact)
{
    Interception_Cache& c = cache();
    if (!c.key.take(fri, tolerance, exact)) {
        return;
    }
    if (debug_stream().good()) {
        debug_stream() << "Get_Ball_Fragment(cache)" << std::endl;
    }
    ++c.refreshes;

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
        // Nothing sensible to aim at.
        c.access_step = BALL_SEARCH_STEP_LIMIT + 1;
        c.point = ball;
        c.command = Soccer_Command();
        return;
    }
    // Unless running up to the ball itself, the player stops where the ball comes within reach.
    const double stop_short = exact ? 0.0 : self_body.kickable_distance() - self_body.kickable_margin * 0.5;

    Approach_Steps found;
    D2_Vector rel;
    D2_Vector at;
    int t = 0;
    for (;; ++t) {
        at = param.ball_position_after(ball, ball_velocity, t);
        rel = at - self_body.position_after(me, my_velocity, t);
        found = approach_steps(self_body, rel, body, speed, tolerance, MIN_ALLOWED, stop_short, true);
        if (found.steps <= t) {
            break;
        }
        if (t == BALL_SEARCH_STEP_LIMIT) {
            t = BALL_SEARCH_STEP_LIMIT + 1;  // not within the limit: aim at the ball at the limit
            break;
        }
    }
    c.access_step = t;
    c.point = at;
    c.command = approach_command(fri, found.turns, rel);
}

}  // namespace

long interception_cache_refresh_count() { return cache().refreshes; }

void reset_interception_cache() { cache() = Interception_Cache(); }

D2_Vector gettable_point(const Field_Recog_Interface& fri, double tolerance, bool exact)
{
    refresh(fri, tolerance, exact);
    const D2_Vector p = cache().point;
    if (debug_stream().good()) {
        debug_stream() << "gettable_point = [" << p.x() << "," << p.y() << "]" << std::endl;
    }
    return p;
}

int get_ball_step(const Field_Recog_Interface& fri, double tolerance, bool exact)
{
    refresh(fri, tolerance, exact);
    return cache().access_step;
}

Act_Get_Ball_Fragment::Act_Get_Ball_Fragment(const Field_Recog_Interface& fri, double tolerance, bool exact)
    : Soccer_Behaviour(fri),
      tolerance_(tolerance < 0.0 ? fri.self().body().kickable_distance() - 0.1 : tolerance), exact_(exact)
{
}

bool Act_Get_Ball_Fragment::finished()
{
    // Only a ball whose position is determined can be reached: a stale coordinate of a ball out of
    // sight may lie at the feet while the ball is far away.
    const D2_Vector ball = world().ball().coordinate();
    if (world().ball().is_located() && ball.distance(world().self().coordinate()) <= tolerance_) {
        return true;
    }
    return Soccer_Action::finished();
}

Soccer_Command Act_Get_Ball_Fragment::get_command()
{
    set_finished();
    if (!world().ball().is_located()) {
        return ball_search_step(world());
    }
    refresh(world(), tolerance_, exact_);
    return cache().command;
}
