#include "team/act_mirl_fw.h"

#include <cstdlib>
#include <ostream>

#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/shooting.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"
#include "team/line_player_rules.h"
#include "team/mirl_formation.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace {

using team_play::push_and_use;
using team_play::use;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }


std::ostream& dout() { return debug_stream(); }

// The modes in which the forward plays: play on and our kick-off, kick-in, free kick and corner.
bool forward_plays(Play_Mode m)
{
    return m == Play_On_Mode || m == Our_Kick_Off_Mode || m == Our_Kick_In_Mode || m == Our_Free_Kick_Mode ||
           m == Our_Corner_Kick_Mode;
}

}  // namespace

Act_Mirl_Fw::Act_Mirl_Fw(const Field_Recog_Interface& fri, int role)
    : Soccer_Behaviour(fri),
      kick_condition_q_(fri, ref_count_ptr<Field_Predicate>(new BallKickable)),
      role_(role),
      my_base_position_(line_play::forward_role(role).base_position),
      side_(line_play::forward_role(role).side)
{
}

D2_Vector Act_Mirl_Fw::positioning_point() const
{
    return line_play::forward_positioning_point(my_base_position_, mirl_formation::positioning_input(world()));
}

Soccer_Command Act_Mirl_Fw::action()
{
    dout() << "Act_Mirl_Fw::action()" << std::endl;
    return attach_neck(get_command());
}

Soccer_Command Act_Mirl_Fw::attach_neck(const Soccer_Command& c)
{
    if (neck_q_.empty()) {
        team_play::push_ball_and_around_neck(world(), neck_q_, c);
    }
    return team_play::merge_neck(neck_q_, c);
}

bool Act_Mirl_Fw::kick(Soccer_Action* a, Soccer_Command* out) { return push_and_use(kick_condition_q_, a, out); }

Soccer_Command Act_Mirl_Fw::get_command()
{
    const Field_Recog_Interface& fri = world();
    const Play_Mode mode = fri.play_mode().play_mode();
    Soccer_Command c;
    dout() << "PLAY MODE " << play_mode_name(mode) << std::endl
           << " Judgement_Type " << team_play::referee_kind_name(fri) << std::endl;

    if (mode == Before_Kick_Off_Mode) {
        return team_play::before_kick_off(fri, my_base_position_);
    }
    // The other side's restarts and the stoppages: wait 3 m behind their offside line.
    if (!forward_plays(mode)) {
        const D2_Vector wait_at = xy(fri.opponent_team().line_x() - 3.0, my_base_position_.y());
        if (team_play::go_to_point(fri, move_q_, wait_at, 40.0, &c)) {
            return c;
        }
        return team_play::turn_30();
    }

    // A ball search under way goes on; a ball not seen for a while is searched for.
    if (use(search_q_, &c)) {
        return c;
    }
    if (fri.ball().coordinate().accuracy < -10 && push_and_use(search_q_, new Act_Find_Ball(fri, 0), &c)) {
        return c;
    }

    if (kick_condition_q_.not_empty()) {
        dout() << "Kick Queue not empty!!" << std::endl;
        move_q_.clear();
        return kick_condition_q_.get_command();
    }
    dout() << "Kick Queue is empty!!" << std::endl;

    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    if ((ball - self).r() < world().self().kickable_distance() && with_ball(&c)) {
        return c;
    }
    return team_play::plain_without_ball(fri, move_q_, kick_condition_q_, positioning_point(), -1.0);
}

bool Act_Mirl_Fw::with_ball(Soccer_Command* out)
{
    const Field_Recog_Interface& fri = world();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const int ours = fri.our_team().score();
    const int theirs = fri.opponent_team().score();

    dout() << " ================ Kickable =============== " << std::endl
           << "Score " << ours << ":" << theirs << std::endl;
    const double m = ours - theirs > 3 ? 5.0 : 0.0;

    // Close enough to shoot: the aimed shot, else a full-power kick at a point inside the near post.
    if (line_play::forward_shooting_zone(self, m, [&fri]() { return shoot_free_angle(fri, -10).degree(); })) {
        dout() << "Shoot ----- " << std::endl;
        const double y = self.y() > 0.0 ? 6.8 : (self.y() < 0.0 ? -6.8 : 0.0);
        return kick(new Act_Select_Shoot(fri), out) || kick(new Act_My_Shoot(fri, y), out);
    }

    // Near the goal line: a cross to the far side in front of the goal.
    const double ty = self.y() >= 0.0 ? -15.0 : 15.0;
    if (side_ != 0 && self.x() > 37.0) {
        return kick(new Act_Hard_Kick_To(fri, xy(35.5, ty)), out);
    }
    if (side_ == 0 && self.x() > 32.0) {
        return kick(new Act_Hard_Kick_To(fri, xy(37.0, ty)), out);
    }

    // Their line low and the ball in the middle: out to a wing, our own side two times in three.
    const double line = fri.opponent_team().line_x();
    if (line < 15.0 && ball.x() > -10.0 && ball.x() < 10.0) {
        const double sigma = self.y() > 0.0 ? 1.0 : -1.0;
        const long r = random();
        return kick(new Act_Single_Put_To(fri, xy(38.0, (r % 3 != 0 ? 29.0 : -29.0) * sigma)), out);
    }

    // A teammate at least 5 m ahead.
    if (team_play::pass_in_region(fri, pass_ratio_check_, kick_condition_q_, 3, false, out)) {
        return true;
    }

    // Nobody close: dribble towards the goal in the role's lane for as long as nobody comes close.
    const ref_count_ptr<Condition_Queue> dribble(new Condition_Queue(
        fri, ref_count_ptr<Field_Predicate>(new NotDanger), new Act_My_Dribble(fri, xy(42.0, my_base_position_.y()), 1.0, 3)));
    if (dribble->not_empty()) {
        if (push_and_use(kick_condition_q_, ref_count_ptr<Soccer_Action>(dribble), out)) {
            dout() << "Dribble kick_condition_q.push True!" << std::endl;
            return true;
        }
        return false;
    }

    // Pressed: keep the ball for two cycles, or put it up the field beside the goal.
    if (random() % 2 == 0) {
        return kick(new Time_Limit_Queue(fri, 2, new Act_Keep_Ball(fri)), out);
    }
    const double y = (random() % 2 != 0 ? 20.0 : -20.0) * side_;
    if (kick(new Act_Single_Put_To(fri, xy(48.0, y)), out)) {
        dout() << "Def kick_condition_q.push True!" << std::endl;
        return true;
    }
    return false;
}
