// Test and benchmark fixture: landmark observations around a known position and the four
// half-planes per landmark that self-localization derives from them (two direction bounds, a far
// bound and a near chord), so that region code can be exercised on realistic polygons.
#pragma once

#include <random>
#include <vector>

#include "generic_library/angle.h"
#include "generic_library/d2_composite_straight_line_divided_region.h"
#include "generic_library/d2_vector.h"

namespace geometry_fixture {

// One landmark as seen from the agent: its position, the interval of absolute directions from
// the agent towards it and the interval of distances. The true position satisfies both.
struct Landmark_Observation {
    D2_Vector position;
    double direction_min;  // radians
    double direction_max;
    double distance_min;
    double distance_max;
};

// Landmarks at random directions and distances (3 to 60 m) around true_position, with direction
// intervals 1° wide and distance intervals of a few per cent, each containing the truth.
inline std::vector<Landmark_Observation> make_observations(const D2_Vector& true_position, int count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double one_degree = Math_Extention::PI / 180.0;
    std::vector<Landmark_Observation> result;
    for (int i = 0; i < count; ++i) {
        const double direction = (unit(gen) * 2.0 - 1.0) * Math_Extention::PI;
        const double distance = 3.0 + unit(gen) * 57.0;
        const double below = unit(gen) * one_degree;
        Landmark_Observation o{true_position + D2_Vector(D2_Vector::Pole, distance, direction), direction - below,
                               direction - below + one_degree, distance * (1.0 - 0.05 * unit(gen)),
                               distance * (1.0 + 0.05 * unit(gen))};
        result.push_back(o);
    }
    return result;
}

// The four closed half-planes of one landmark.
inline void add_landmark(D2_Composite_Straight_Line_Divided_Region& region, const Landmark_Observation& o)
{
    const Angle t1 = Radian(o.direction_min);
    const Angle t2 = Radian(o.direction_max);
    const Angle mid = Radian((o.direction_min + o.direction_max) / 2.0);
    const D2_Vector& p = o.position;
    const Angle tiny = Degree(1e-6);
    region.add_constructor(p, t2 + tiny, p + D2_Vector(D2_Vector::Pole, 100.0, (mid + Degree(90)).radian()));
    region.add_constructor(p, t1 - tiny, p + D2_Vector(D2_Vector::Pole, 100.0, (mid - Degree(90)).radian()));
    const D2_Vector far = p + D2_Vector(D2_Vector::Pole, o.distance_max + 0.01, (mid + Degree(180)).radian());
    region.add_constructor(far, mid + Degree(90), p);
    const D2_Vector n1 = p + D2_Vector(D2_Vector::Pole, o.distance_min - 0.01, (mid + Degree(180 + 2.01)).radian());
    const D2_Vector n2 = p + D2_Vector(D2_Vector::Pole, o.distance_min - 0.01, (mid + Degree(180 - 2.01)).radian());
    region.add_constructor(n1, n2, far);
}

}  // namespace geometry_fixture
