/*
 * Models a tackle from the tackler's point of view. The ball is first turned into the body's
 * frame; the success probability comes from a superellipse of reach and width in that frame, and
 * the ball's push is scaled by how far the ball lies off the body direction. A separate foul check
 * asks whether a dashing opponent who can kick the ball would be charged from behind or run
 * through on the way to the ball. The pure functions take plain vectors and parameters, while the
 * overloads taking a Field_Recog_Interface gather those inputs from the agent's reference, the
 * ball and the opponent and unknown player references.
 */
#include "world_model/tackle_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world_model/field_recog_interface.h"

namespace {

// The agent's own position counts as determined down to this accuracy (it relocalises below it).
constexpr std::int32_t SELF_LOCATED_ACCURACY = -5;

// The tackle needs a good enough own position, a known body direction and a located ball; any one
// missing makes the probability 0.
bool self_ready(const Field_Recog_Interface& fri)
{
    const Player_Reference& me = fri.self();
    return me.coordinate().accuracy >= SELF_LOCATED_ACCURACY && me.body_direction().valid() &&
           fri.ball().is_located();
}

}  // namespace

D2_Vector tackle_relative_ball(const D2_Vector& player, const Angle& body, const D2_Vector& ball)
{
    const double b = body.radian();
    const double dx = ball.x() - player.x();
    const double dy = ball.y() - player.y();
    const double c = std::cos(b);
    const double s = std::sin(b);
    // Rotates the offset by minus the body angle, so x runs along the body and y to its left.
    // Example: body 90 degrees, player at the origin, ball at (0,1) gives (1,0), straight ahead.
    return D2_Vector(D2_Vector::XY, dx * c + dy * s, -dx * s + dy * c);
}

double tackle_success_probability(const D2_Vector& player, const Angle& body, const D2_Vector& ball, bool foul,
                                  const Tackle_Params& params)
{
    const D2_Vector rel = tackle_relative_ball(player, body, ball);
    const double x = rel.x();
    const double y = rel.y();
    // Non-finite coordinates give 0 instead of propagating into pow.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.0;
    }
    // A ball ahead of the body uses the forward reach; at or behind it, the backward reach.
    const double reach = x > 0.0 ? params.dist : params.back_dist;
    // A zero reach would divide by zero, so the tackle counts as impossible.
    if (std::fabs(reach) <= 1.0e-5) {
        return 0.0;
    }
    const double e = foul ? params.foul_exponent : params.exponent;
    // The sum stays below 1 only inside the superellipse. With reach 2, width 1 and exponent 6, a
    // ball at (1, 0) gives 0.5^6 ≈ 0.016 and a probability of about 0.98.
    const double sum = std::pow(std::fabs(x) / reach, e) + std::pow(std::fabs(y) / params.width, e);
    return sum >= 1.0 ? 0.0 : 1.0 - sum;
}

double tackle_success_probability(const Field_Recog_Interface& fri, bool foul, const Tackle_Params& params)
{
    if (!self_ready(fri)) {
        return 0.0;
    }
    const Player_Reference& me = fri.self();
    return tackle_success_probability(me.coordinate(), me.body_direction(), fri.ball().coordinate(), foul, params);
}

D2_Vector tackle_ball_acceleration(const D2_Vector& player, const Angle& body, const D2_Vector& ball, double power,
                                   const Tackle_Params& params)
{
    const D2_Vector rel = tackle_relative_ball(player, body, ball);
    const double dir = std::fabs(std::atan2(rel.y(), rel.x())) * 180.0 / Math_Extention::PI;
    // Non-finite power becomes 0, then it is clamped to 0..max_power.
    const double p = std::clamp(std::isfinite(power) ? power : 0.0, 0.0, params.max_power);
    // Full rate straight ahead, half rate straight behind: dir 180 gives 1 - 0.5 = 0.5.
    const double amount = p * params.power_rate * (1.0 - 0.5 * dir / 180.0);
    const double b = body.radian();
    return D2_Vector(D2_Vector::XY, amount * std::cos(b), amount * std::sin(b));
}

bool tackle_charges(const D2_Vector& tackler, double tackler_size, const D2_Vector& ball, const Tackle_Opponent& o)
{
    // From behind: the tackler stands more than 90 degrees off the opponent's body direction.
    if (!o.body) {
        // An opponent whose body direction is unknown counts as charged.
        return true;
    }
    const D2_Vector from = tackler - o.position;
    if (from.r() > 1.0e-9) {
        const double off = std::fabs((from.theta() - *o.body).normalize().degree());
        if (off > 90.0) {
            return true;
        }
    }
    // Through him: he stands on the segment from the tackler to the ball, within reach of contact.
    const D2_Vector way = ball - tackler;
    const double length = way.r();
    if (length < 1.0e-9) {
        return false;
    }
    const D2_Vector rel = o.position - tackler;
    // along projects the opponent onto the tackler-to-ball line, aside is his distance from it; he
    // is in the way only between the ends and closer than both sizes summed.
    const double along = rel.inner_product(way) / length;
    const double aside = std::fabs(way.cross_product(rel)) / length;
    return along > 0.0 && along < length && aside < tackler_size + o.size;
}

bool tackle_foul_risk(const D2_Vector& tackler, double tackler_size, const D2_Vector& ball,
                      std::span<const Tackle_Opponent> opponents)
{
    return std::any_of(opponents.begin(), opponents.end(), [&](const Tackle_Opponent& o) {
        return o.dashed && o.position.distance(ball) <= o.kickable_distance &&
               tackle_charges(tackler, tackler_size, ball, o);
    });
}

bool tackle_foul_risk(const Field_Recog_Interface& fri)
{
    const Player_Reference& me = fri.self();
    if (me.coordinate().accuracy < SELF_LOCATED_ACCURACY || !fri.ball().is_located()) {
        // Without a located self or ball, a foul is assumed possible.
        return true;
    }
    std::vector<Tackle_Opponent> opponents;
    const auto take = [&opponents](const Player_Reference& p) {
        if (!p.valid() || !p.coordinate().known()) {
            return;
        }
        Tackle_Opponent o;
        o.position = p.coordinate();
        const Player_Reference::Angle_with_Validity body = p.body_direction();
        if (body.valid()) {
            // Only the angle is kept; an unknown direction leaves body empty, which tackle_charges
            // counts as charged.
            o.body = static_cast<const Angle&>(body);
        }
        const Player_Body b = p.body();
        o.kickable_distance = b.kickable_distance();
        o.size = b.player_size;
        opponents.push_back(o);
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        take(fri.opponent(n));
    }
    for (int i = 0; i < fri.unknown_opponent_size(); ++i) {
        take(fri.unknown_opponent(i));
    }
    for (int i = 0; i < fri.unknown_player_size(); ++i) {
        take(fri.unknown_player(i));
    }
    return tackle_foul_risk(me.coordinate(), me.body().player_size, fri.ball().coordinate(), opponents);
}
