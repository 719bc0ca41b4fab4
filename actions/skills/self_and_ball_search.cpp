/*
 * Turning-based searches. Act_Guarantee_Self_Position spends a fixed queue of four turns and then
 * turns 45° each cycle until the agent's position and body direction are known. Act_Find_Ball
 * builds its queue on the first command, starting with that self-position skill, and once the
 * queue is spent it keeps turning by changing amounts. ball_search_step is the shared single-cycle
 * form: a body turn plus a neck reset.
 */
#include "actions/skills/self_and_ball_search.h"

#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "generic_library/debug_stream.h"
#include "world_model/field_recog_interface.h"

// --- Act_Guarantee_Self_Position -------------------------------------------------------------------

Act_Guarantee_Self_Position::Act_Guarantee_Self_Position(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri)
{
    for (const double moment : {180.0, 90.0, -180.0, -90.0}) {
        scan_queue_.push(Soccer_Command().turn(Degree(moment)));
    }
}

bool Act_Guarantee_Self_Position::finished()
{
    // Both must hold; a located position with an invalid body direction keeps the turns going.
    return skill_readings::self_located(world()) && world().self().body_direction().valid();
}

Soccer_Command Act_Guarantee_Self_Position::get_command()
{
    if (!scan_queue_.empty()) {
        return scan_queue_.get_command();
    }
    return Soccer_Command().turn(Degree(45.0));
}

// --- Act_Find_Ball ---------------------------------------------------------------------------------

Act_Find_Ball::Act_Find_Ball(const Field_Recog_Interface& fri, int since) : Soccer_Behaviour(fri), since_(since) {}

bool Act_Find_Ball::finished() { return skill_readings::ball_located_since(world(), since_); }

Soccer_Command Act_Find_Ball::get_command()
{
    if (!initialised_) {
        // The agent's own position is settled first, so the facing steps after it are judged from
        // a known position.
        queue_.push(new Act_Guarantee_Self_Position(world()));
        // First where the world model last had the ball, then a widening sweep, then the centre.
        const D2_Vector ball = world().ball().coordinate();
        if (debug_stream().good()) {
            debug_stream() << "ball = [" << ball.x() << "," << ball.y() << "]" << std::endl;
        }
        queue_.push(new Act_Face_To(world(), ball, Degree(15.0)));
        for (const double turn : {-40.0, 80.0, -120.0, 160.0}) {
            queue_.push(new Act_Turn_Actual(world(), Degree(turn)));
        }
        queue_.push(new Act_Face_To(world(), D2_Vector(D2_Vector::XY, 0.0, 0.0), Degree(30.0)));
        initialised_ = true;
    }
    // The head comes back in line with the body, so that the body's turns sweep the view.
    if (!queue_.empty()) {
        const Soccer_Command neck_reset =
            Soccer_Command::from(Soccer_Command().turn_neck(-skill_readings::self_neck_angle(world())));
        return queue_.get_command().merge(neck_reset);
    }
    // Counts the cycles after the plan. Cycles 1 to 14 turn 35°; from cycle 15 on the turn equals
    // the count in degrees (15°, 16°, ...), normalized, so the step changes every cycle.
    ++extra_turns_;
    const Angle turn =
        extra_turns_ < steady_turn_cycles ? Angle(Degree(35.0)) : Angle(Degree(extra_turns_).normalize());
    return ball_search_step(world(), turn);
}

Soccer_Command ball_search_step(const Field_Recog_Interface& fri, const Angle& turn)
{
    const Soccer_Command neck_reset =
        Soccer_Command::from(Soccer_Command().turn_neck(-skill_readings::self_neck_angle(fri)));
    return Soccer_Command().turn(turn).merge(neck_reset);
}
