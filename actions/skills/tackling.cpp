/*
 * decide_tackle gathers four readings into one Tackle_Decision: the rest after the last tackle,
 * the success probability, whether the body faces the wanted direction, and the foul risk. It
 * fills in the tackle command only when every gate passes, and logs every decision. Act_Tackle
 * wraps this as a one-cycle behaviour. In its point form it recomputes the direction from the ball
 * to the target each time it acts.
 */
#include "actions/skills/tackling.h"

#include <cmath>
#include <iostream>

#include "generic_library/debug_stream.h"
#include "world_model/field_recog_interface.h"

Tackle_Decision decide_tackle(const Field_Recog_Interface& fri, const Tackle_Options& options)
{
    Tackle_Decision d;
    d.frozen = fri.tackle_frozen();
    d.probability = tackle_success_probability(fri);
    const Soccer_Object_Reference::Angle_with_Validity body = fri.self().body_direction();
    // Both sides are taken as absolute values, so a negative tolerance acts like its positive.
    // Body 170° against a direction of -170° normalises 340° to -20°, which is within 30°.
    d.facing = body.valid() &&
               std::fabs((static_cast<const Angle&>(body) - options.direction).normalize().degree()) <=
                   std::fabs(options.tolerance.degree());
    d.foul_risk = tackle_foul_risk(fri);
    // The probability > 0 test blocks a tackle even when min_probability is 0, for example while
    // the ball is not located.
    d.tackle = !d.frozen && fri.play_mode().play_mode() == Play_On_Mode && d.facing && d.probability > 0.0 &&
               d.probability >= options.min_probability && !(options.avoid_foul && d.foul_risk);
    if (d.tackle) {
        d.command.tackle(options.power);
    }
    auto& dout = debug_stream();
    if (dout.good()) {
        dout << "Tackle probability = " << d.probability << " facing = " << d.facing << " foul risk = " << d.foul_risk
             << " frozen = " << d.frozen << (d.tackle ? " -> tackle" : " -> no tackle") << std::endl;
    }
    return d;
}

Act_Tackle::Act_Tackle(const Field_Recog_Interface& fri, const Tackle_Options& options)
    : Soccer_Behaviour(fri), options_(options)
{
}

Act_Tackle::Act_Tackle(const Field_Recog_Interface& fri, const D2_Vector& target, double min_probability)
    : Soccer_Behaviour(fri), to_point_(true), target_(target)
{
    options_.min_probability = min_probability;
}

Soccer_Command Act_Tackle::get_command()
{
    // Marked finished before deciding, so the skill ends after this one cycle whatever it returns.
    set_finished();
    Tackle_Options o = options_;
    if (to_point_) {
        const D2_Vector ball = world().ball().coordinate();
        const D2_Vector way = target_ - ball;
        // With an unlocated ball, or a target on the ball itself, there is no direction to push,
        // so an empty command is returned.
        if (!world().ball().is_located() || way.r() < 1.0e-9) {
            return Soccer_Command();
        }
        o.direction = way.theta();
    }
    return decide_tackle(world(), o).command;
}
