/*
 * Decides whether a kicked ball reaches a team-mate before any opponent by turning each candidate
 * player into a Chaser (position, velocity, facing, reach, sighting doubt, reaction delay and two
 * run-distance tables) and stepping along a ball path precomputed once in Path_Points. reach_cycle
 * finds a chaser's first arrival cycle; judge and judge_shot compare the receiver's arrival or the
 * goal-line crossing against the opponents, shrinking the search limit each time an earlier
 * opponent is found. The world-facing functions build chasers from Field_Recog_Interface and
 * choose the kick through kick_plan, either one hard kick or a kick laid off over two cycles. They
 * then score candidates: best_pass over team-mates and four aims each, best_shot over seven
 * goal-mouth points, clearance_point over a 3×3 grid, and free_dribble_point over seven
 * directions.
 */
#include "team/pass_safety.h"

#include <algorithm>
#include <cmath>

#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "generic_library/angle.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/pass_geometry.h"
#include "world_model/field_recog_interface.h"

namespace pass_safety {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

D2_Vector polar(double r, const Angle& a) { return D2_Vector(D2_Vector::Pole, r, a.radian()); }

double dot(const D2_Vector& a, const D2_Vector& b) { return a.x() * b.x() + a.y() * b.y(); }

// cos 45° and cos 100°: the limits of a run without turning and with one turn.
constexpr double cos_no_turn = 0.7071;
constexpr double cos_one_turn = -0.1736;

// Metres covered in each of n cycles of full-power dashes, carrying `speed` from the last cycle.
std::array<double, horizon + 1> run_table(const Player_Body& body, double speed)
{
    std::array<double, horizon + 1> run{};
    const double accel = body.dash_accel(SServer_Param::max_power());
    // The cap is player_speed_max unless both top_speed and one dash's acceleration are lower, in
    // which case it is the larger of those two; it clips both the incoming speed and every step.
    const double cap = std::min(body.player_speed_max, std::max(body.top_speed(), accel));
    // The incoming speed is used undecayed in cycle 1, and later cycles carry the previous step
    // times player_decay. For example, with accel 0.6, decay 0.4 and cap 1.0 from rest the steps
    // are 0.6, 0.84, 0.936, giving run 0.6, 1.44, 2.376; run[0] stays 0.
    double carry = std::min(speed, cap);
    double sum = 0.0;
    for (int n = 1; n <= horizon; ++n) {
        const double step = std::min(carry + accel, cap);
        sum += step;
        run[n] = sum;
        carry = step * body.player_decay;
    }
    return run;
}

bool inside_pitch(const D2_Vector& p, double margin)
{
    // The test is strict: a point exactly on the edge of the shrunk pitch counts as outside.
    return std::fabs(p.x()) < SServer_Param::pitch_half_length() - margin &&
           std::fabs(p.y()) < SServer_Param::pitch_half_width() - margin;
}

// Positive x is the opponents' end, so this is the centre of their goal.
D2_Vector goal_centre() { return xy(SServer_Param::pitch_half_length(), 0.0); }

}  // namespace

Chaser make_chaser(const D2_Vector& at, const D2_Vector& velocity, std::optional<double> body_degree,
                   const Player_Body& body, double reach, double sight_error, int reaction)
{
    Chaser c;
    c.at = at;
    c.velocity = velocity;
    // Degrees become a unit facing vector. Without a direction, facing keeps the default (1, 0)
    // with facing_known false, which turn_cycles and reach_cycle treat as one turn.
    if (body_degree) {
        const double a = *body_degree * Math_Extention::PI / 180.0;
        c.facing_known = true;
        c.facing = xy(std::cos(a), std::sin(a));
    }
    c.reach = reach;
    c.sight_error = sight_error;
    c.reaction = reaction;
    // Both tables are filled here once, so reach_cycle only indexes them: run_rest for a start
    // from standstill after turning, run_moving for carrying the present speed.
    c.run_rest = run_table(body, 0.0);
    c.run_moving = run_table(body, velocity.r());
    return c;
}

D2_Vector Ball_Path::at(int n) const
{
    // Until the kick leaves (n ≤ delay) the ball sits at start and then rolls n - delay cycles;
    // for example, delay 1 and n = 3 gives two rolling cycles.
    if (n <= delay) {
        return start;
    }
    return pass_geometry::ball_after(start, velocity, n - delay);
}

int turn_cycles(const Chaser& c, const D2_Vector& to)
{
    // Unknown facing costs one turn, and a zero-length direction costs none.
    if (!c.facing_known) {
        return 1;
    }
    const double r = to.r();
    if (r < 1.0e-6) {
        return 0;
    }
    const double cosine = dot(c.facing, to) / r;
    return cosine >= cos_no_turn ? 0 : (cosine >= cos_one_turn ? 1 : 2);
}

namespace {

// The ball's position after each cycle 0..horizon of a path, worked out once for all chasers.
struct Path_Points {
    std::array<double, horizon + 1> x{};
    std::array<double, horizon + 1> y{};
    explicit Path_Points(const Ball_Path& path)
    {
        const double decay = SServer_Param::ball_decay();
        double bx = path.start.x();
        double by = path.start.y();
        double vx = path.velocity.x();
        double vy = path.velocity.y();
        x[0] = bx;
        y[0] = by;
        for (int n = 1; n <= horizon; ++n) {
            // The ball holds still for the first delay cycles, then moves by the current velocity
            // before that velocity decays. The points thus match Ball_Path::at(n) up to rounding,
            // built by stepping instead of pow.
            if (n > path.delay) {
                bx += vx;
                by += vy;
                vx *= decay;
                vy *= decay;
            }
            x[n] = bx;
            y[n] = by;
        }
    }
};

int reach_cycle(const Path_Points& p, const Chaser& c, int limit)
{
    // The scan never passes the tables' length whatever limit is given; a limit below 1 returns -1
    // at once.
    limit = std::min(limit, horizon);
    const double cx = c.at.x();
    const double cy = c.at.y();
    const double vx = c.velocity.x();
    const double vy = c.velocity.y();
    const double speed = std::sqrt(vx * vx + vy * vy);
    const double fx = c.facing.x();
    const double fy = c.facing.y();
    for (int n = 1; n <= limit; ++n) {
        const double dx = p.x[n] - cx;
        const double dy = p.y[n] - cy;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // need is how far he must still move: the distance less his reach and the sighting doubt,
        // since he may really be that much closer. need ≤ 0 counts as reached even inside his
        // reaction time.
        const double need = dist - c.reach - c.sight_error;
        if (need <= 0.0) {
            return n;
        }
        // k is the number of cycles he can dash after reacting; a chaser with reaction 1 cannot
        // dash in cycle 1.
        const int k = n - c.reaction;
        if (k <= 0) {
            continue;
        }
        double run = 0.0;
        // A chaser moving faster than 0.2 whose velocity points within 45° of the ball's point
        // keeps his momentum and needs no turn.
        if (speed > 0.2 && vx * dx + vy * dy >= cos_no_turn * speed * dist) {
            // Already running that way: no turn, and the speed he has carries on.
            run = c.run_moving[k];
        } else {
            // Otherwise turning costs t cycles of the dash budget: none when turns_free, the
            // turn_cycles rule computed inline when facing is known, else one.
            int t = 1;
            if (c.turns_free) {
                t = 0;
            } else if (c.facing_known) {
                const double cosine = dist > 1.0e-6 ? (fx * dx + fy * dy) / dist : 1.0;
                t = cosine >= cos_no_turn ? 0 : (cosine >= cos_one_turn ? 1 : 2);
            }
            // For example, with reaction 1, n = 5 and t = 1, k = 4 and he runs run_rest[3]; when
            // the turns use up all of k he runs nothing.
            run = k > t ? c.run_rest[k - t] : 0.0;
        }
        // Cycles are tested in order, so the first one whose run covers need is the earliest
        // arrival.
        if (need <= run) {
            return n;
        }
    }
    return -1;
}

}  // namespace

int reach_cycle(const Ball_Path& path, const Chaser& c, int limit)
{
    // This builds the path points for a single chaser, while judge and the searches below build
    // one Path_Points and reuse it across many chasers.
    return reach_cycle(Path_Points(path), c, limit);
}

int Verdict::lead() const
{
    // A receiver who never arrives gives -horizon, the lowest lead; no opponent gives +horizon.
    // For example, receiver 4 and opponent 7 give a lead of 3.
    if (receiver < 0) {
        return -horizon;
    }
    return opponent < 0 ? horizon : opponent - receiver;
}

Verdict judge(const Ball_Path& path, const Chaser& receiver, const std::vector<Chaser>& opponents, const Settings& s)
{
    Verdict v;
    const Path_Points points(path);
    v.receiver = reach_cycle(points, receiver, horizon);
    // When the receiver cannot arrive within the horizon, the verdict keeps safe false and no
    // receive point.
    if (v.receiver < 0) {
        return v;
    }
    v.receive_point = path.at(v.receiver);
    // The path is straight from a point on the pitch: in at the receive point, in all the way.
    v.in_field = inside_pitch(v.receive_point, 0.3);
    // Opponents are looked for a few cycles past the receiver, enough to value the lead.
    int limit = std::min(horizon, v.receiver + std::max(s.margin, 6));
    // For example, with margin 1 and the receiver at cycle 8, opponents are searched up to cycle
    // 14, capped at horizon.
    for (const Chaser& o : opponents) {
        const int n = reach_cycle(points, o, limit);
        if (n >= 0) {
            v.opponent = n;
            // Each hit lowers the limit to one cycle earlier, so a later opponent counts only if
            // he beats the earliest so far, and opponent ends as that earliest cycle; below 1 no
            // earlier cycle is possible.
            limit = n - 1;
            if (limit < 1) {
                break;
            }
        }
    }
    // An opponent arriving beyond the searched window counts as none. For example, with margin 1
    // and receiver 5, an opponent at 6 is safe and one at 5 is not.
    v.safe = v.in_field && (v.opponent < 0 || v.opponent - v.receiver >= s.margin);
    return v;
}

int Shot_Verdict::lead() const
{
    if (goal_cycle < 0) {
        return -horizon;
    }
    // As with Verdict::lead, but measured against the cycle the ball is in.
    return opponent < 0 ? horizon : opponent - goal_cycle;
}

Shot_Verdict judge_shot(const Ball_Path& path, const std::vector<Chaser>& opponents)
{
    Shot_Verdict v;
    const double line = SServer_Param::pitch_half_length();
    const double post = SServer_Param::goal_half_width();
    const Path_Points points(path);
    for (int n = 1; n <= horizon; ++n) {
        const double bx = points.x[n];
        const double by = points.y[n];
        const double ax = points.x[n - 1];
        const double ay = points.y[n - 1];
        // At the first cycle the ball is at or past the line, the crossing y is interpolated
        // between the previous and current points. For example, with the line at 52.5 and the ball
        // moving from x 51 to 53, three quarters of the y change is taken; the scan stops here
        // even when wide.
        if (bx >= line) {
            const double dx = bx - ax;
            const double y = dx > 1.0e-9 ? ay + (by - ay) * (line - ax) / dx : by;
            if (std::fabs(y) < post) {
                v.goal_cycle = n;
            }
            break;
        }
        // After the ball has left (delay + 1 cycles), a move under 0.05 m in one cycle ends the
        // scan; during the delay the ball is still, so the test waits.
        if (n > path.delay + 1 && std::hypot(bx - ax, by - ay) < 0.05) {
            break;  // the ball has stopped short
        }
    }
    if (v.goal_cycle < 0) {
        return v;
    }
    // The ball is in at the end of its goal cycle: an opponent must be at it a cycle before.
    int limit = v.goal_cycle - 1;
    // Only opponents arriving strictly before goal_cycle count, with the limit shrinking as in
    // judge.
    for (const Chaser& o : opponents) {
        if (limit < 1) {
            break;
        }
        const int n = reach_cycle(points, o, limit);
        if (n >= 0) {
            v.opponent = n;
            limit = n - 1;
        }
    }
    // scores means no opponent reached the ball inside that window.
    v.scores = v.opponent < 0;
    return v;
}

// --- On the agent's world ---------------------------------------------------------------------

std::vector<Chaser> opponent_chasers(const Field_Recog_Interface& fri, const Settings& s)
{
    std::vector<Chaser> out;
    const D2_Vector self = fri.self().coordinate();
    // Accuracy here reads as minus the cycles since the sighting, so -oldest_sighting keeps recent
    // players and age is -accuracy, floored at 0.
    pass_geometry::for_each_opponent_or_unknown(fri, -s.oldest_sighting, [&](const Player_Reference& p) {
        const Located_Vector at = p.coordinate();
        const int age = std::max(0, -static_cast<int>(at.accuracy));
        // For example, with the defaults, an opponent 20 m away seen 2 cycles ago has an error of
        // 0.03·20 + 0.5·2 = 1.6 m, never more than error_cap.
        const double error = std::min(s.error_cap, s.error_per_metre * self.distance(at) + s.error_per_cycle * age);
        const Player_Body body = p.body();
        // An opponent reaches at least opponent_reach even when his kickable area is smaller.
        double reach = std::max(body.kickable_distance(), s.opponent_reach);
        int reaction = 0;
        if (p.is_goalie()) {
            // The goalkeeper stops a ball with his catch, which reaches along the body and half its
            // width aside in any direction he turns his arms to. He stands waiting for the ball and
            // moves only once he has seen it kicked, a cycle later; to run aside he must turn (or
            // dash sideways, slower still), as anyone.
            const double l = body.catchable_area_reach();
            // 0.25 is the square of the half width aside, so a catchable length of 1.2 gives a
            // reach of 1.3.
            reach = std::max(body.kickable_distance(), std::sqrt(l * l + 0.25));
            reaction = 1;
        }
        const Located_Vector v = p.velocity();
        // A velocity that is unknown or older than two cycles (accuracy below -2) is taken as
        // zero, so he is treated as standing.
        const D2_Vector velocity = v.known() && v.accuracy >= -2 ? D2_Vector(v) : xy(0.0, 0.0);
        const auto dir = p.body_direction();
        // An invalid body direction leaves facing unknown, which costs one turn in reach_cycle.
        const std::optional<double> body_degree = dir.valid() ? std::optional<double>(dir.degree()) : std::nullopt;
        out.push_back(make_chaser(at, velocity, body_degree, body, reach, error, reaction));
    });
    return out;
}

std::optional<Chaser> teammate_chaser(const Field_Recog_Interface& fri, int n)
{
    const Player_Reference& mate = fri.teammate(n);
    // Invalid numbers and the agent himself are never receivers.
    if (!mate.valid() || mate.is_self()) {
        return std::nullopt;
    }
    const Located_Vector at = mate.coordinate();
    // Positions older than 20 cycles (accuracy below -20) are dropped.
    if (!at.known() || at.accuracy < -20) {
        return std::nullopt;
    }
    const Located_Vector v = mate.velocity();
    const D2_Vector velocity = v.known() && v.accuracy >= -2 ? D2_Vector(v) : xy(0.0, 0.0);
    const auto dir = mate.body_direction();
    const std::optional<double> body_degree = dir.valid() ? std::optional<double>(dir.degree()) : std::nullopt;
    // Team-mates get no sighting doubt, unlike opponents, and reach only their kickable distance.
    const Player_Body body = mate.body();
    // A cycle to see the ball go his way before he moves.
    return make_chaser(at, velocity, body_degree, body, body.kickable_distance(), 0.0, 1);
}

namespace {

Kick_Plan kick_plan(const Field_Recog_Interface& fri, const D2_Vector& aim, bool hurry)
{
    Kick_Plan k;
    k.aim = aim;
    const D2_Vector ball = fri.ball().coordinate();
    const Angle direction = (aim - ball).theta();
    const Hard_Kick_Plan plan = plan_hard_kick(fri.self().body(), Kick_Situation::current(fri), direction);
    const double along = dot(plan.velocity, polar(1.0, direction));
    // The single hard kick is played now when hurried, or when one kick gives at least 2.0 of
    // speed along the aim; otherwise the two-step plan is modelled.
    if (hurry || (plan.single && along >= 2.0)) {
        k.path = Ball_Path{ball, plan.velocity, 0};
        return k;
    }
    // The ball is first laid in front of the agent, then kicked at full power from there: about
    // 2.3 after the cycle the preparation takes.
    const Player_Reference& self = fri.self();
    // The ball is placed at the agent's next position plus the preparation distance along the aim
    // and leaves a cycle later (delay 1). For example, with kick_power_rate 0.027 and max power
    // 100, 2.7 is capped at 2.3.
    const D2_Vector next_self = static_cast<const D2_Vector&>(self.coordinate()) + self.velocity();
    const D2_Vector laid = next_self + polar(Act_Hard_Kick_To::preparation_distance, direction);
    const double speed = std::min(2.3, self.body().kick_power_rate * SServer_Param::max_power());
    k.path = Ball_Path{laid, polar(speed, direction), 1};
    k.two_step = true;
    return k;
}

// The full-power kick goes at once, unprepared, with another player this close to the ball.
bool hurried(const Field_Recog_Interface& fri)
{
    return nearest_other_player_to_ball(fri) < Act_Hard_Kick_To::hurry_distance;
}

}  // namespace

// This form decides hurry itself, whereas best_pass, best_shot and clearance_point compute it once
// and pass it to the inner form for all their aims.
Kick_Plan kick_plan(const Field_Recog_Interface& fri, const D2_Vector& aim) { return kick_plan(fri, aim, hurried(fri)); }

Soccer_Action* kick_action(const Field_Recog_Interface& fri, const Kick_Plan& plan)
{
    if (plan.two_step) {
        // Each call allocates a new action.
        return new Act_Hard_Kick_To(fri, plan.aim);
    }
    return new Act_Single_Hard_Kick_To(fri, plan.aim);
}

double pass_value(const D2_Vector& ball, const D2_Vector& receive_point, int lead)
{
    const double forward = receive_point.x() - ball.x();
    // Forward metres count 1 each and backward ones 1.5, and each cycle of lead adds 1.5 up to 5.
    // For example, 10 m forward with lead 3 gives 14.5, and 4 m back with lead 8 gives -6 + 7.5 =
    // 1.5.
    double v = forward >= 0.0 ? forward : 1.5 * forward;
    v += 1.5 * std::min(lead, 5);
    const double box_front = -SServer_Param::pitch_half_length() + SServer_Param::penalty_area_length();
    if (receive_point.x() < box_front && std::fabs(receive_point.y()) < 20.0) {
        v -= 20.0;  // a ball lost in front of our goal costs most
    }
    // -box_front is the front line of their box; both strips span |y| < 20.
    if (receive_point.x() > -box_front && std::fabs(receive_point.y()) < 20.0) {
        v += 8.0;  // in front of theirs a shot may follow
    }
    return v;
}

std::optional<Pass_Option> best_pass(const Field_Recog_Interface& fri, const Settings& s, const Receiver_Filter& filter)
{
    const D2_Vector ball = fri.ball().coordinate();
    const std::vector<Chaser> opponents = opponent_chasers(fri, s);
    const bool hurry = hurried(fri);
    std::optional<Pass_Option> best;
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        // Never to our goalkeeper (number 1 keeps goal in this team): he may not catch a team-mate's
        // pass, and a ball played back into our box is one the forwards press for.
        if (n == 1 || fri.teammate(n).is_goalie()) {
            continue;
        }
        // Unknown team-mates, the agent, team-mates in the offside area and those the filter
        // rejects are skipped.
        const std::optional<Chaser> mate = teammate_chaser(fri, n);
        if (!mate || fri.in_offside_area(mate->at) || (filter && !filter(n, mate->at))) {
            continue;
        }
        // Aims are taken from his position one cycle on: his feet, 4 m and 8 m further in x, and
        // up to 6 m towards their goal centre. For example, at 30 m from goal the last aim is 6 m
        // along that line, while at 3 m it is the goal centre itself.
        const D2_Vector next = mate->at + mate->velocity;
        const D2_Vector to_goal = goal_centre() - next;
        const D2_Vector aims[] = {next, next + xy(4.0, 0.0), next + xy(8.0, 0.0),
                                  next + to_goal * (6.0 / std::max(to_goal.r(), 6.0))};
        for (const D2_Vector& aim : aims) {
            const double d = aim.distance(ball);
            // Aims closer than 3 m or farther than 40 m from the ball, or within 1 m of a line,
            // are skipped.
            if (d < 3.0 || d > 40.0 || !inside_pitch(aim, 1.0)) {
                continue;
            }
            Pass_Option o;
            o.receiver = n;
            o.kick = kick_plan(fri, aim, hurry);
            o.verdict = judge(o.kick.path, *mate, opponents, s);
            if (!o.verdict.safe || !receiver_point_ok(fri, o.verdict.receive_point)) {
                continue;
            }
            o.value = pass_value(ball, o.verdict.receive_point, o.verdict.lead());
            // Strict > keeps the first option on ties, so lower numbers and earlier aims win equal
            // values.
            if (!best || o.value > best->value) {
                best = o;
            }
        }
    }
    return best;
}

std::optional<Pass_Option> judge_kick_to(const Field_Recog_Interface& fri, const D2_Vector& aim, const Settings& s)
{
    const D2_Vector ball = fri.ball().coordinate();
    Pass_Option o;
    // The public kick_plan is used, so hurry is decided here.
    o.kick = kick_plan(fri, aim);
    std::optional<Chaser> first;
    int first_cycle = horizon + 1;
    const Path_Points points(o.kick.path);
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const std::optional<Chaser> mate = teammate_chaser(fri, n);
        if (!mate || fri.in_offside_area(mate->at)) {
            continue;
        }
        // Each mate's search stops one cycle before the best so far, so only strictly earlier
        // arrivals replace it and ties keep the lower number.
        const int c = reach_cycle(points, *mate, first_cycle - 1);
        if (c >= 0 && c < first_cycle) {
            first_cycle = c;
            first = mate;
            o.receiver = n;
        }
    }
    if (!first) {
        return std::nullopt;
    }
    o.verdict = judge(o.kick.path, *first, opponent_chasers(fri, s), s);
    if (!o.verdict.safe) {
        return std::nullopt;
    }
    o.value = pass_value(ball, o.verdict.receive_point, o.verdict.lead());
    return o;
}

double shot_clearance(const Ball_Path& path, int goal_cycle, const std::vector<Chaser>& opponents)
{
    double least = 1.0e9;
    // Cycles 1..goal_cycle-1 are sampled with Ball_Path::at. The result is negative where an
    // opponent's reach covers a point, and stays 1e9 with no opponents or when goal_cycle ≤ 1.
    for (int n = 1; n < goal_cycle; ++n) {
        const D2_Vector b = path.at(n);
        for (const Chaser& o : opponents) {
            least = std::min(least, b.distance(o.at) - o.reach - o.sight_error);
        }
    }
    return least;
}

std::optional<Shot_Option> best_shot(const Field_Recog_Interface& fri, const Settings& s, double range)
{
    const D2_Vector ball = fri.ball().coordinate();
    if (ball.distance(goal_centre()) > range) {
        return std::nullopt;
    }
    const std::vector<Chaser> opponents = opponent_chasers(fri, s);
    const double inner = SServer_Param::goal_half_width() - 0.7;
    const bool hurry = hurried(fri);
    std::optional<Shot_Option> best;
    constexpr int points = 7;
    for (int i = 0; i < points; ++i) {
        // Seven aims are spread evenly from -inner to +inner; for example, with inner 6.3 they are
        // 2.1 m apart.
        const double y = -inner + 2.0 * inner * i / (points - 1);
        Shot_Option o;
        o.kick = kick_plan(fri, xy(SServer_Param::pitch_half_length(), y), hurry);
        o.verdict = judge_shot(o.kick.path, opponents);
        if (!o.verdict.scores) {
            continue;
        }
        o.clearance = shot_clearance(o.kick.path, o.verdict.goal_cycle, opponents);
        // A shot replaces the best when its clearance is more than 0.1 m larger, or within 0.1 m
        // and it goes in sooner.
        if (!best || o.clearance > best->clearance + 0.1 ||
            (o.clearance > best->clearance - 0.1 && o.verdict.goal_cycle < best->verdict.goal_cycle)) {
            best = o;
        }
    }
    return best;
}

D2_Vector clearance_point(const Field_Recog_Interface& fri, const Settings& s)
{
    const D2_Vector ball = fri.ball().coordinate();
    // A ball at y = 0 clears to the positive side.
    const double side = ball.y() < 0.0 ? -1.0 : 1.0;
    const std::vector<Chaser> opponents = opponent_chasers(fri, s);
    D2_Vector best = xy(std::min(ball.x() + 30.0, 40.0), 30.0 * side);
    int best_cycle = -1;
    const bool hurry = hurried(fri);
    // Nine aims: 20, 28 or 36 m ahead (x at most 45) and 22, 28 or 32 m wide on the ball's side.
    for (const double ahead : {20.0, 28.0, 36.0}) {
        for (const double wide : {22.0, 28.0, 32.0}) {
            const D2_Vector aim = xy(std::min(ball.x() + ahead, 45.0), wide * side);
            const Path_Points points(kick_plan(fri, aim, hurry).path);
            int first = horizon + 1;
            for (const Chaser& o : opponents) {
                // The limit stays below the earliest opponent found, so first ends as the earliest
                // cycle any opponent reaches, or horizon + 1 when none does.
                const int n = reach_cycle(points, o, first - 1);
                if (n >= 0) {
                    first = n;
                }
            }
            // Strict > keeps the earlier grid point on ties.
            if (first > best_cycle) {
                best_cycle = first;
                best = aim;
            }
        }
    }
    return best;
}

std::optional<D2_Vector> free_dribble_point(const Field_Recog_Interface& fri, double least_room)
{
    const D2_Vector self = fri.self().coordinate();
    std::optional<D2_Vector> best;
    double best_score = -1.0e9;
    // Directions run from straight ahead outwards; probes are 6 m out, and those within 2 m of a
    // line are skipped.
    for (const double degree : {0.0, 30.0, -30.0, 60.0, -60.0, 90.0, -90.0}) {
        const D2_Vector probe = self + polar(6.0, Degree(degree));
        if (!inside_pitch(probe, 2.0)) {
            continue;
        }
        double room = 1.0e9;
        pass_geometry::for_each_opponent_or_unknown(fri, -10, [&](const Player_Reference& p) {
            // room is the distance to the nearest counted player, and 1e9 when none counts.
            room = std::min(room, probe.distance(p.coordinate()));
        });
        if (room < least_room) {
            continue;
        }
        // Room counts at most 8 m, and 4·cos of the angle favours forward directions. For example,
        // room 8 straight ahead scores 12, while room 8 at 60° scores 10.
        const double score = std::min(room, 8.0) + 4.0 * std::cos(degree * Math_Extention::PI / 180.0);
        if (score > best_score) {
            best_score = score;
            // The returned point lies 10 m out, beyond the 6 m probe that was tested.
            best = self + polar(10.0, Degree(degree));
        }
    }
    return best;
}

}  // namespace pass_safety
