// The estimate records of the world model: a vector with the region that holds its true value, a
// direction with its interval, a scalar with its interval, and the accuracy counters' scale.
#pragma once

#include <cstdint>
#include <limits>

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_vector.h"

// Accuracy counters: 0 when the value came from a sensor in this cycle, 1 less for every cycle it
// was only predicted, 100 less when the prediction contradicted what was (not) seen.
inline constexpr std::int32_t FRESH_ACCURACY = 0;
inline constexpr std::int32_t CONTRADICTED_ACCURACY_PENALTY = 100;
// The value was never known.
inline constexpr std::int32_t NEVER_KNOWN_ACCURACY = std::numeric_limits<std::int32_t>::min();

// A position or velocity. Unknown: the shared empty region; unconstrained: the shared universal one.
struct Vector_Estimate {
    bool known = false;
    D2_Region_Ptr region = D2_Region::empty_region();
    D2_Vector value{D2_Vector::XY, 0.0, 0.0};
};

// A known value with no region narrower than the whole plane.
inline Vector_Estimate unconstrained_estimate(const D2_Vector& v)
{
    Vector_Estimate e;
    e.known = true;
    e.region = D2_Region::universal_region();
    e.value = v;
    return e;
}

// A direction with the interval [min, max] holding the true direction (ends not normalised).
struct Angle_Estimate {
    bool known = false;
    Angle min = Degree(-180.0);
    Angle max = Degree(180.0);
    Angle value = Degree(0.0);
};

// A direction known exactly: the interval is the value itself.
inline Angle_Estimate exact_angle(const Angle& a)
{
    Angle_Estimate e;
    e.known = true;
    e.min = a;
    e.max = a;
    e.value = a;
    return e;
}

// A scalar with the interval [min, max] holding the true value.
struct Value_Estimate {
    bool known = false;
    double min = 0.0;
    double max = 0.0;
    double value = 0.0;
};
