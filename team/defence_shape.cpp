#include "team/defence_shape.h"

#include <algorithm>
#include <array>

#include "team/mirl_formation.h"

namespace defence {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// The depths the lines keep in front of our goal.
constexpr double goal_area_edge_x = -47.0;
constexpr double middle_deepest_x = -41.0;
// How far the back line keeps behind the ball, and behind the deepest opponent.
constexpr double back_line_gap = 10.0;
constexpr double attacker_gap = 1.0;

// The ball's progress towards our goal, 0 at x = -20 and 1 at x = -40 and deeper: the lines close
// up as the ball comes nearer.
double closeness(const D2_Vector& ball) { return std::clamp((-20.0 - ball.x()) / 20.0, 0.0, 1.0); }

}  // namespace

Line line_of_role(int role_index)
{
    switch (mirl_formation::role(role_index).role_type) {
    case 3: return Line::Back;
    case 2: return Line::Middle;
    default: return Line::Front;
    }
}

int launch_role_of_number(int number)
{
    // Role indices of -DH DH +DH -MF MF +MF -OSMF +OSMF -OH +OH, for numbers 2..11.
    static constexpr std::array<int, 10> roles{17, 11, 16, 0, 1, 2, 8, 3, 13, 12};
    return number >= 2 && number <= 11 ? roles[static_cast<std::size_t>(number - 2)] : -1;
}

bool shape_engaged(const D2_Vector& ball) { return ball.x() < 0.0; }

double back_line_x(const D2_Vector& ball, double attacker_x)
{
    return std::max(goal_area_edge_x, std::min(ball.x() - back_line_gap, attacker_x - attacker_gap));
}

double middle_line_x(const D2_Vector& ball, double attacker_x)
{
    return std::max(middle_deepest_x, (ball.x() + back_line_x(ball, attacker_x)) / 2.0);
}

D2_Vector shape_point(int role_index, const D2_Vector& ball, const D2_Vector& formation_point, double attacker_x)
{
    const Line line = line_of_role(role_index);
    if (line == Line::Front) {
        return formation_point;
    }
    const double side = mirl_formation::role_side(role_index);
    const double near = closeness(ball);
    if (line == Line::Back) {
        // Across the goal on the ball's side, closer together as the ball comes nearer.
        const double centre = std::clamp(0.5 * ball.y(), -10.0, 10.0);
        const double spacing = 10.0 - 3.0 * near;
        return xy(back_line_x(ball, attacker_x), std::clamp(centre + side * spacing, -30.0, 30.0));
    }
    const double centre = std::clamp(0.6 * ball.y(), -15.0, 15.0);
    const double spacing = 12.0 - 3.0 * near;
    return xy(middle_line_x(ball, attacker_x), std::clamp(centre + side * spacing, -30.0, 30.0));
}

}  // namespace defence
