#include "team/act_mirl_df.h"

#include <ostream>

#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/shooting.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sensor_info.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/line_player_rules.h"
#include "team/mirl_formation.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace {

using team_play::push_and_use;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }


std::ostream& dout() { return debug_stream(); }

// The modes in which the defender plays: play on and our kick-off, kick-in and free kick.
bool defender_plays(Play_Mode m)
{
    return m == Play_On_Mode || m == Our_Kick_Off_Mode || m == Our_Kick_In_Mode || m == Our_Free_Kick_Mode;
}

}  // namespace

Act_Mirl_Df::Act_Mirl_Df(const Field_Recog_Interface& fri, int role)
    : Soccer_Behaviour(fri),
      kick_condition_q_(fri, ref_count_ptr<Field_Predicate>(new BallKickable)),
      role_(role),
      my_base_position_(line_play::defender_role(role).base_position),
      side_(line_play::defender_role(role).side)
{
}

D2_Vector Act_Mirl_Df::positioning_point() const
{
    return line_play::defender_positioning_point(my_base_position_, mirl_formation::positioning_input(world()));
}

double Act_Mirl_Df::positioning_dash_power() const
{
    return line_play::defender_dash_power(mirl_formation::positioning_input(world()));
}

Soccer_Command Act_Mirl_Df::action()
{
    dout() << "Act_Mirl_Df::action()" << std::endl;
    return attach_neck(get_command());
}

Soccer_Command Act_Mirl_Df::attach_neck(const Soccer_Command& c)
{
    if (neck_q_.empty()) {
        team_play::push_ball_and_around_neck(world(), neck_q_, c);
    }
    return team_play::merge_neck(neck_q_, c);
}

Soccer_Action* Act_Mirl_Df::clearance(const D2_Vector& to) const { return new Act_Hard_Kick_To(world(), to); }

// Each kick goes behind whatever the kick plan still holds; the plan's command is returned.
bool Act_Mirl_Df::kick(Soccer_Action* a, Soccer_Command* out) { return push_and_use(kick_condition_q_, a, out); }

bool Act_Mirl_Df::pass_in_region(int mode, Soccer_Command* out)
{
    return team_play::pass_in_region(world(), pass_ratio_check_, kick_condition_q_, mode, false, out);
}

Soccer_Command Act_Mirl_Df::get_command()
{
    const Field_Recog_Interface& fri = world();
    const mirl_formation::Positioning_Input in = mirl_formation::positioning_input(fri);
    const D2_Vector p = line_play::defender_positioning_point(my_base_position_, in);
    const Play_Mode mode = fri.play_mode().play_mode();
    Soccer_Command c;

    if (mode == Before_Kick_Off_Mode) {
        return team_play::before_kick_off(fri, my_base_position_);
    }

    // A search under way keeps priority over every plan.
    if (search_q_.not_empty()) {
        move_q_.clear();
        kick_condition_q_.clear();
        return search_q_.get_command();
    }
    if (fri.ball().coordinate().accuracy < -10 && push_and_use(search_q_, new Act_Find_Ball(fri, 0), &c)) {
        return c;
    }
    if (fri.self().coordinate().accuracy < -5 &&
        push_and_use(search_q_, new Act_Guarantee_Self_Position(fri), &c)) {
        return c;
    }

    if ((mode == Our_Free_Kick_Mode && team_play::referee_kind_is(fri, Referee_Info::Goalie_Catch_Ball)) ||
        mode == Our_Goal_Kick_Mode) {
        // Our restart from our own goal: drop back to x = -30 in the lane; once there, play it.
        if (team_play::go_to_point(fri, move_q_, xy(-30.0, p.y()), 40.0, &c)) {
            return c;
        }
    } else if (!defender_plays(mode)) {
        // The other side's restarts, our corner kick and the stoppages: take up the point.
        if (team_play::go_to_point(fri, move_q_, p, 40.0, &c)) {
            return c;
        }
        return team_play::turn_30();
    }

    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    if ((ball - self).r() < world().self().kickable_distance() && with_ball(&c)) {
        return c;
    }
    return team_play::plain_without_ball(fri, move_q_, kick_condition_q_, p, line_play::defender_dash_power(in));
}

bool Act_Mirl_Df::with_ball(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector self = fri.self().coordinate();
    dout() << " ++++++++++++++++++ Kickable ++++++++++++ " << std::endl;
    const double d = (xy(SServer_Param::pitch_half_length(), 0.0) - self).r();

    // Close to their goal: a full-power shot inside the near post, or at the centre.
    if (d < 19.0) {
        dout() << "Shoot ----- " << std::endl;
        const double y = self.y() > 0.0 ? 7.0 : (self.y() < 0.0 ? -7.0 : 0.0);
        return kick(new Act_My_Shoot(fri, y), out);
    }

    const double side = side_;
    auto clear_to = [&](const D2_Vector& to) {
        if (kick(clearance(to), out)) {
            dout() << "Default Kick kick_condition_q.push True!" << std::endl;
            return true;
        }
        return false;
    };
    // Deep in our half: a pass on our side of the field or 5 m ahead, else clear to the wing.
    if (self.x() < -20.0) {
        return pass_in_region(7, out) || pass_in_region(3, out) || clear_to(xy(36.0, 30.0 * side));
    }
    if (self.x() < 0.0) {
        return pass_in_region(3, out) || pass_in_region(7, out) || pass_in_region(2, out) ||
               clear_to(xy(36.0, 20.0 * side));
    }
    // In their half: a pass anywhere, else a long ball beside their goal. Nothing at all leaves
    // the cycle without a command rather than walking away from the ball.
    if (pass_in_region(0, out) || clear_to(xy(48.0, 30.0 * side))) {
        return true;
    }
    *out = Soccer_Command();
    return true;
}
