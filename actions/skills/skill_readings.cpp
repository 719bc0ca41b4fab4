/*
 * Answers the skills' "is this known" questions by comparing the world model's accuracy counters
 * with the bounds declared in the header. It also reads the head angle and the speed, each falling
 * back to 0 while unknown.
 */
#include "actions/skills/skill_readings.h"

#include <cmath>

#include "world_model/field_recog_interface.h"

namespace skill_readings {

bool self_located(const Field_Recog_Interface& fri)
{
    return fri.self().coordinate().accuracy >= SELF_LOCATED_ACCURACY;
}

bool self_velocity_known(const Field_Recog_Interface& fri)
{
    return fri.self().velocity().accuracy >= SELF_LOCATED_ACCURACY;
}

bool ball_located(const Field_Recog_Interface& fri)
{
    return fri.ball().coordinate().accuracy >= BALL_LOCATED_ACCURACY;
}

bool ball_located_since(const Field_Recog_Interface& fri, int since)
{
    // The cycle plus the accuracy gives the cycle of the last sighting. At cycle 120 with accuracy
    // -3 the ball was last seen at 117, so a since of 117 passes and a since of 118 fails.
    const std::int32_t accuracy = fri.ball().coordinate().accuracy;
    if (accuracy < BALL_LOCATED_ACCURACY) {
        return false;
    }
    // A counter in [-10, 0] counts the cycles since the last sighting.
    return since <= 0 || static_cast<long>(fri.time().cycle) + accuracy >= since;
}

bool player_located(const Player_Reference& p) { return p.coordinate().accuracy >= PLAYER_LOCATED_ACCURACY; }

Angle self_neck_angle(const Field_Recog_Interface& fri)
{
    const Angle_Estimate& neck = fri.snapshot()->self.neck_angle;
    // An unknown neck angle reads as the head pointing straight along the body.
    return neck.known ? neck.value : Degree(0.0);
}

// hypot of the Cartesian parts is never negative, even for a vector whose stored polar length is.
double length(const D2_Vector& v) { return std::hypot(v.x(), v.y()); }

double self_speed(const Field_Recog_Interface& fri)
{
    const Located_Vector v = fri.self().velocity();
    return v.known() ? length(v) : 0.0;
}

}  // namespace skill_readings
