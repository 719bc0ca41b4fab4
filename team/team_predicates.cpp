/*
 * Evaluates the predicates the team behaviours ask about the ball and passing: whether the ball is
 * kickable, whether an opponent is about to reach the agent, and where a direct pass, a pass into
 * open space or a through pass can go. Pass_Ratio_Check, PassSpace, ThroughPass and ForwardSpace
 * keep their answer for one world-model time, so repeated calls in a cycle reuse it. For the two
 * that have set_mode, changing the mode clears that cache. PassSpace and ThroughPass score each
 * candidate course by course_free_angle_deg and accept the widest only at 10° or more.
 */
#include "team/team_predicates.h"

#include <array>
#include <cmath>
#include <vector>

#include "actions/skills/kicks.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/pass_geometry.h"
#include "world_model/field_recog_interface.h"

namespace {

// Distance from the agent to the ball; infinite while either is unknown or the ball's coordinate
// is a stale guess (out of sight).
double ball_distance(const Field_Recog_Interface& fri)
{
    const Located_Vector ball = fri.ball().coordinate();
    const Located_Vector self = fri.self().coordinate();
    if (!fri.ball().is_located() || !self.known()) {
        return INFINITY;
    }
    return self.distance(ball);
}

double offside_line(const Field_Recog_Interface& fri) { return fri.opponent_team().line_x(); }

constexpr double degree_to_radian(double d) { return d * Math_Extention::PI / 180.0; }

}  // namespace

// --- Kickable ball ---------------------------------------------------------------------------------

bool Ball_Kickable_Predicate::operator()(const Field_Recog_Interface& fri) const
{
    // This test is strictly inside the body's kickable distance. BallKickable below uses the
    // player's own kickable_distance and also accepts a ball exactly on the boundary.
    return ball_distance(fri) < fri.self().body().kickable_distance();
}

bool BallKickable::operator()(const Field_Recog_Interface& fri) const
{
    return ball_distance(fri) <= fri.self().kickable_distance();
}

// --- NotDanger -------------------------------------------------------------------------------------

bool NotDanger::operator()(const Field_Recog_Interface& fri) const
{
    const D2_Vector self = fri.self().coordinate();
    bool found = false;
    Player_Reference nearest;
    double best = INFINITY;
    auto consider = [&](const Player_Reference& p) {
        const double d = self.distance(p.coordinate());
        if (d < best) {
            best = d;
            nearest = p;
            found = true;
        }
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Reference& p = fri.opponent(n);
        const Located_Vector c = p.coordinate();
        // Numbered opponents compete only with an accuracy of -10 or better.
        if (c.known() && c.accuracy >= -10) {
            consider(p);
        }
    }
    // The unknown lists hold only players seen recently, whatever their counter says.
    pass_geometry::for_each_opponent_or_unknown(fri, NEVER_KNOWN_ACCURACY + 1, [&](const Player_Reference& p) {
        // This walk also yields numbered opponents, which are skipped so that the -10 rule above
        // still holds for them.
        if (p.is_unknown()) {
            consider(p);
        }
    });
    // With no opponent in view the agent is never in danger.
    if (!found) {
        return true;
    }
    const Located_Vector velocity = nearest.velocity();
    // The opponent is judged one cycle ahead: at (10, 0) moving (1, 0), it counts as being at (11,
    // 0). Without a known velocity it counts as standing still.
    const D2_Vector next = velocity.known() ? D2_Vector(nearest.coordinate() + velocity) : D2_Vector(nearest.coordinate());
    const double distance = self.distance(next);
    Debug_Stream::debugstream& d = debug_stream();
    if (d.on()) {
        d << "nearest player: side " << static_cast<int>(nearest.side()) << " number " << nearest.player_number()
          << " at " << D2_Vector(nearest.coordinate()) << " next " << next << " distance " << distance << "\n";
    }
    if (distance < danger_distance) {
        if (d.on()) {
            d << "Danger Danger Danger!!\n";
        }
        return false;
    }
    if (d.on()) {
        d << "Not danger Not danger Not danger!!\n";
    }
    return true;
}

// --- Pass_Ratio_Check ------------------------------------------------------------------------------

void Pass_Ratio_Check::set_mode(int m)
{
    // Only a real change of mode resets the cache. Setting the same mode again keeps this cycle's
    // target, so no second search is run.
    if (m != mode_) {
        mode_ = m;
        cache_time_ = S_Time(-1, 0);
        target_ = -1;
    }
}

int Pass_Ratio_Check::target(const Field_Recog_Interface& fri) const
{
    // The cache fields are updated from a const method, so target() can be asked many times per
    // cycle and the search runs at most once per time.
    if (!(cache_time_ == fri.time())) {
        target_ = search(fri);
        cache_time_ = fri.time();
    }
    return target_;
}

int Pass_Ratio_Check::search(const Field_Recog_Interface& fri) const
{
    Debug_Stream::debugstream& d = debug_stream();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const double line = offside_line(fri);
    if (d.on()) {
        d << "my coordinate (" << self.x() << ", " << self.y() << ")\n";
    }
    // Sweeps from the most open threshold down; the ratio is reduced in double arithmetic, which
    // leaves its seventh value just above 0.2, so that sweep still runs.
    double ratio = 0.8;
    do {
        // For example, a ratio of 0.8 gives atan ≈ 0.675 rad, about 38.7°, while the last sweep
        // near 0.2 gives about 11.3°. Each sweep therefore accepts narrower courses than the one
        // before.
        const double threshold = std::atan(ratio) * 180.0 / 3.1415;
        // Within a sweep the first team-mate by number that passes every test is returned, not the
        // most open one.
        for (int n = 1; n <= MAX_PLAYER; ++n) {
            const Player_Reference& p = fri.teammate(n);
            const Located_Vector c = p.coordinate();
            if (p.is_self() || p.is_goalie() || !c.known() || c.accuracy < -10) {
                continue;
            }
            if (d.on()) {
                d << "   Pass ? (" << n << ")\n"
                  << "Coordinate(" << c.x() << ", " << c.y() << ")\n";
            }
            // A team-mate at or beyond the opponents' line would be offside and is never a
            // receiver.
            if (c.x() >= line) {
                continue;
            }
            const double free = course_free_angle_deg(fri, ball, c);
            if (d.on()) {
                d << "Ratio " << free << " / " << threshold << "\n";
            }
            // A receiver must have a course at least as free as the sweep's threshold and lie in
            // the mode's region. It must also be no more than 5 m behind the agent in x, closer
            // than 25 m to the agent, and pass receiver_point_ok.
            if (free < threshold || !region_filter(fri, mode_, c) || c.x() <= self.x() - 5.0 ||
                c.distance(self) >= 25.0 || !receiver_point_ok(fri, c)) {
                continue;
            }
            if (d.on()) {
                d << "   Pass To (" << n << ")\n";
            }
            return n;
        }
        ratio -= 0.1;
    } while (ratio > 0.2);
    return -1;
}

// --- PassSpace -------------------------------------------------------------------------------------

void PassSpace::set_mode(int m)
{
    if (m != mode_) {
        mode_ = m;
        cache_time_ = S_Time(-1, 0);
    }
}

PassSpace::Scan_Range PassSpace::scan_range(const D2_Vector& s)
{
    // The scan depends on where the agent stands. For example, at (40, 25) it scans -100° to 30°
    // in 7° steps. At x > 36 with |y| exactly 20, neither wing case applies, so the default range
    // is used.
    Scan_Range r{-60.0, 60.0, 8.0};
    if (s.x() < -20.0) {
        r = {-45.0, 45.0, 5.0};
    } else if (s.x() < 0.0) {
        r = {-60.0, 60.0, 7.0};
    } else if (s.x() > 36.0 && std::fabs(s.y()) > 20.0) {
        r = s.y() > 0.0 ? Scan_Range{-100.0, 30.0, 7.0} : Scan_Range{-30.0, 100.0, 7.0};
    } else if (s.x() > 36.0 && std::fabs(s.y()) < 20.0) {
        r = {-85.0, 85.0, 9.0};
    }
    // The range is kept within ±180°.
    r.from = std::max(r.from, -180.0);
    r.to = std::min(r.to, 180.0);
    return r;
}

bool PassSpace::operator()(const Field_Recog_Interface& fri) const
{
    update(fri);
    return result_;
}

D2_Vector PassSpace::kick_point(const Field_Recog_Interface& fri) const
{
    update(fri);
    return kick_point_;
}

void PassSpace::update(const Field_Recog_Interface& fri) const
{
    if (cache_time_ == fri.time()) {
        return;
    }
    cache_time_ = fri.time();
    Debug_Stream::debugstream& d = debug_stream();
    const D2_Vector self = fri.self().coordinate();
    const D2_Vector ball = fri.ball().coordinate();
    const double line = offside_line(fri);
    const double half_length = SServer_Param::pitch_half_length();
    const double half_width = SServer_Param::pitch_half_width();

    // The players that could meet the ball, read once for every direction.
    const std::vector<Player_Reference> onside_teammates = fri.players(
        *predicate_and(make_player_predicate<X_Range_Player_Predicate>(-half_length, line),
                       predicate_and(make_player_predicate<Teammate_Except_Self_Predicate>(),
                                     make_player_predicate<Coordinate_Accurate_Player_Predicate>(-20))));
    // How far a player runs from rest, full power, in the cycles a kicked ball takes, but three.
    constexpr int ball_cycles = 50;
    constexpr int reaction_cycles = 3;
    struct Runner {
        D2_Vector at;
        double bonus;
        bool onside_teammate;
        std::array<double, ball_cycles> run;  // by the ball's cycle
    };
    std::vector<Runner> field;
    for (const Player_Reference& p : fri.players(*predicate_and(
             make_player_predicate<All_Player_Except_Self_Predicate>(),
             make_player_predicate<Coordinate_Accurate_Player_Predicate>(-20)))) {
        const Located_Vector c = p.coordinate();
        if (d.on()) {
            d << "All Player Except Self :: " << p.player_number() << "\n";
        }
        // Players more than 5 m behind the agent in x are left out of the race for the ball.
        if (c.x() < self.x() - 5.0) {
            continue;
        }
        const bool ours = p.side() == Our_Side;
        // A position seen long ago shrinks a teammate's reach and widens an opponent's.
        const double bonus = 0.3 * (ours ? c.accuracy : -c.accuracy);
        Runner r{c, bonus, ours && c.x() < line, {}};
        const Player_Body body = p.body();
        for (int t = 0; t < ball_cycles; ++t) {
            // The reach listed for the ball's cycle t is the run of t - 3 cycles, so every player
            // starts three cycles late.
            r.run[static_cast<std::size_t>(t)] = run_distance(body, t - reaction_cycles, -1.0, 0.0);
        }
        field.push_back(r);
    }

    // Where a full-power kick in direction a is first met, when an onside teammate meets it.
    auto receive = [&](const Angle& a, D2_Vector* point) {
        if (onside_teammates.empty()) {
            return false;
        }
        const D2_Vector u = single_hard_kick_velocity(fri, a);
        // The ball is followed cycle by cycle, and a course that comes within 2 m of the field's
        // edge fails. In the first cycle that anyone reaches the ball, the first runner in field
        // order decides: an onside team-mate receives it, while an opponent or an offside
        // team-mate ends this direction.
        for (int t = 0; t < ball_cycles; ++t) {
            const D2_Vector b = pass_geometry::ball_after(ball, u, t);
            if (std::fabs(b.x()) > half_length - 2.0 || std::fabs(b.y()) > half_width - 2.0) {
                return false;
            }
            for (const Runner& r : field) {
                if (b.distance(r.at) < r.run[static_cast<std::size_t>(t)] + r.bonus) {
                    if (r.onside_teammate) {
                        if (d.on()) {
                            d << "Pass Receive!!!!!!!!\nPass enable\n";
                        }
                        *point = b;
                        return true;
                    }
                    if (d.on()) {
                        d << "Pass desable\n";
                    }
                    return false;
                }
            }
        }
        return false;
    };

    const Scan_Range range = scan_range(self);
    const double diagonal = SServer_Param::pitch_diagonal();
    // Starting from -1000 lets any received direction qualify. Because the comparison is >=, a
    // later direction wins a tie.
    double best = -1000.0;
    int count = 0;
    for (double a = range.from; a < range.to; a += range.step) {
        const Angle direction = Degree(a);
        // The probe runs along the course the kick takes: from the ball out to the field's size.
        const D2_Vector probe = ball + D2_Vector(D2_Vector::XY, diagonal * direction.cos(), diagonal * direction.sin());
        const double free = course_free_angle_deg(fri, ball, probe);
        ++count;
        D2_Vector point;
        if (receive(direction, &point)) {
            if (d.on()) {
                d << " Set Temporaly Pass Target !\n";
            }
            if (free >= best) {
                best = free;
                receive_point_ = point;
            }
        }
    }
    if (d.on()) {
        d << "Number Of Pass Space Check : " << count << "\n";
    }
    // When no direction reaches 10°, kick_point_ keeps its earlier value, while receive_point_ may
    // still hold the best course found below 10°.
    result_ = best >= 10.0;
    if (result_) {
        kick_point_ = receive_point_;
    }
}

// --- ThroughPass -----------------------------------------------------------------------------------

bool ThroughPass::operator()(const Field_Recog_Interface& fri) const
{
    update(fri);
    return result_;
}

D2_Vector ThroughPass::kick_point(const Field_Recog_Interface& fri) const
{
    update(fri);
    return kick_point_;
}

void ThroughPass::update(const Field_Recog_Interface& fri) const
{
    if (cache_time_ == fri.time()) {
        return;
    }
    cache_time_ = fri.time();
    Debug_Stream::debugstream& d = debug_stream();
    const D2_Vector ball = fri.ball().coordinate();
    const double line = offside_line(fri);
    const double half_length = SServer_Param::pitch_half_length();
    const double half_width = SServer_Param::pitch_half_width();
    double best = -1000.0;
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Reference& p = fri.teammate(n);
        const Located_Vector c = p.coordinate();
        if (p.is_self() || p.is_goalie() || !c.known() || c.accuracy < -10) {
            continue;
        }
        // Receivers stand onside, at most line_depth behind the line, and run into the space
        // behind it.
        if (c.x() >= line || c.x() < line - line_depth) {
            continue;
        }
        if (d.on()) {
            d << "Throught pass player number = " << n << "\n"
              << "Throught pass player coordinate = " << D2_Vector(c) << "\n";
        }
        // The base point lies ahead in +x by 6 m plus a tenth of the receiver's distance to the
        // ball. For example, 20 m from the ball gives 8 m ahead.
        const D2_Vector base = c + D2_Vector(D2_Vector::XY, 6.0 + 0.1 * c.distance(ball), 0.0);
        if (d.on()) {
            d << "Pass target base point ? " << base << "\n";
        }
        // dx takes ten values from -3 to 15 and dy six values from -5 to 5, so each receiver is
        // tried at 60 targets around its base.
        for (int dx = -3; dx <= 15; dx += 2) {
            for (int dy = -5; dy <= 5; dy += 2) {
                const D2_Vector target = base + D2_Vector(D2_Vector::XY, dx, dy);
                if (!region_filter(fri, 3, target)) {
                    continue;
                }
                const double free = course_free_angle_deg(fri, ball, target);
                const D2_Vector u = single_hard_kick_velocity(fri, target);
                bool enabled = false;
                // A target counts as reachable when, in some cycle before the ball leaves the
                // field, the ball passes within t × top_speed of the receiver's present position.
                // Unlike PassSpace, there is no reaction delay and no 2 m margin at the edge.
                for (int t = 0; t < 50; ++t) {
                    const D2_Vector b = pass_geometry::ball_after(ball, u, t);
                    if (std::fabs(b.x()) > half_length || std::fabs(b.y()) > half_width) {
                        break;
                    }
                    const double run = t * p.body().top_speed();
                    if (b.distance(c) < run) {
                        if (d.on()) {
                            d << "Pass Receive Enable!\nPass Receive Point (" << b.x() << ", " << b.y() << ")\n"
                              << "Turn = " << t << "\nmovable distance (" << run << ")\n"
                              << "ball <--> receiver distance (" << b.distance(c) << ")\n";
                        }
                        enabled = true;
                        break;
                    }
                }
                if (!enabled) {
                    if (d.on()) {
                        d << "This point is disable [" << target.x() << ", " << target.y() << "]\n";
                    }
                    continue;
                }
                if (d.on()) {
                    d << "angle(" << target.x() << ", " << target.y() << ") = " << free << "\n";
                }
                // The best target is kept across all receivers, and a later target wins a tie.
                if (free >= best) {
                    best = free;
                    kick_point_ = target;
                    if (d.on()) {
                        d << "Update Best angle " << best << "\n";
                    }
                }
            }
        }
    }
    // kick_point_ is overwritten by the widest reachable target even when that target is below 10°
    // and result_ is false.
    result_ = best >= 10.0;
    if (result_ && d.on()) {
        d << "Best Through Pass Point = " << kick_point_ << "\n";
    }
}

// --- ForwardSpace ----------------------------------------------------------------------------------

bool ForwardSpace::operator()(const Field_Recog_Interface& fri) const
{
    if (cache_time_ == fri.time()) {
        return result_;
    }
    cache_time_ = fri.time();
    // The wide test reaches 30 m at 90°, the narrow test 15 m at 50°.
    const double length = wide_ ? 30.0 : 15.0;
    const double half_angle = degree_to_radian(wide_ ? 90.0 : 50.0);
    const D2_Vector s = fri.self().coordinate();
    auto blocks = [&](const Player_Reference& p) {
        // The line runs from the agent towards the opponents' goal (+x): the foot of o on it lies
        // ahead by o.x - s.x; opponents level with or behind the agent leave the space ahead open.
        const D2_Vector o = p.coordinate();
        const double ahead = o.x() - s.x();
        // The lateral gap is reduced by the opponent's kickable distance, and the fabs below then
        // counts a negative gap by its size. For example, an opponent 10 m ahead and 6 m aside
        // with kickable distance 1 gives atan(5/10) ≈ 26.6°, which blocks even the narrow space.
        const double side = std::fabs(o.y() - s.y()) - p.kickable_distance();
        if (ahead <= 0.0 || ahead > length) {
            return false;
        }
        // atan of a non-negative value never exceeds 90°, so in the wide test any opponent ahead
        // within 30 m blocks.
        return std::atan(std::fabs(side) / ahead) <= half_angle;
    };
    result_ = true;
    // Only opponents with accuracy -5 or better count, which is stricter than the other
    // predicates. The scan stops at the first blocker.
    for (int n = 1; n <= MAX_PLAYER && result_; ++n) {
        const Player_Reference& p = fri.opponent(n);
        const Located_Vector c = p.coordinate();
        if (c.known() && c.accuracy >= -5 && blocks(p)) {
            result_ = false;
        }
    }
    // Unknown opponents are tested in the same way, so an opponent without a number still closes
    // the space.
    for (int i = 0; i < fri.unknown_opponent_size() && result_; ++i) {
        const Player_Reference p = fri.unknown_opponent(i);
        const Located_Vector c = p.coordinate();
        if (c.known() && c.accuracy >= -5 && blocks(p)) {
            result_ = false;
        }
    }
    return result_;
}
