/*
 * Chooses support points for team-mates while our side has the ball. scene builds a Scene from the
 * world model: the ball where our first player reaches it, our recently seen players, the
 * opponents as pass_safety chasers and their offside line. supporters picks the field players
 * nearest the ball, and support_points walks them in that order, scoring a grid of points round
 * the ball by pass value less run cost and keeping only safe lanes spaced from earlier supporters'
 * points. own_support runs this for the agent and stops the walk at it.
 */
#include "team/support_runs.h"

#include <algorithm>
#include <cmath>

#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/goalie_positioning.h"
#include "team/team_play_steps.h"
#include "world_model/field_recog_interface.h"

namespace support_runs {

namespace {

constexpr double pi = 3.14159265358979323846;

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// Team-mates seen longer ago than this many cycles are not counted.
constexpr int oldest_mate = -10;

const Mate* find(const Scene& scene, int number)
{
    for (const Mate& m : scene.mates) {
        if (m.number == number) {
            return &m;
        }
    }
    return nullptr;
}

}  // namespace

int nearest_to_ball(const std::vector<Mate>& mates, const D2_Vector& ball)
{
    // An empty list leaves 0. Distances within 1e-9 count as equal and the lower number then wins,
    // so every agent picks the same holder.
    int best = 0;
    double best_d = 1e9;
    for (const Mate& m : mates) {
        const double d = m.at.distance(ball);
        if (d < best_d - 1e-9 || (d < best_d + 1e-9 && m.number < best)) {
            best = m.number;
            best_d = d;
        }
    }
    return best;
}

std::vector<int> supporters(const Scene& scene, const Settings& k)
{
    std::vector<const Mate*> near;
    for (const Mate& m : scene.mates) {
        // The holder and goalies never support; e.g. with the ball at x = 10 and behind 5, only
        // players at x ≥ 5 qualify.
        if (m.number != scene.holder && !m.goalie && m.at.distance(scene.ball) <= k.furthest &&
            m.at.x() >= scene.ball.x() - k.behind) {
            near.push_back(&m);
        }
    }
    // The same tie rule as nearest_to_ball, so every agent gets the same order.
    std::sort(near.begin(), near.end(), [&](const Mate* a, const Mate* b) {
        const double da = a->at.distance(scene.ball);
        const double db = b->at.distance(scene.ball);
        if (std::fabs(da - db) > 1e-9) {
            return da < db;
        }
        return a->number < b->number;
    });
    std::vector<int> out;
    for (std::size_t i = 0; i < near.size() && static_cast<int>(i) < k.count; ++i) {
        out.push_back(near[i]->number);
    }
    return out;
}

std::vector<Support> support_points(const Scene& scene, const Settings& k, const pass_safety::Settings& safety,
                                    int last)
{
    std::vector<Support> out;
    pass_safety::Settings lane_safety = safety;
    // The lane must be won by at least lane_margin cycles even when the general margin is smaller.
    lane_safety.margin = std::max(safety.margin, k.lane_margin);
    const double half_length = SServer_Param::pitch_half_length() - k.pitch_margin;
    const double half_width = SServer_Param::pitch_half_width() - k.pitch_margin;
    const double onside_x = std::max(scene.offside_line_x - k.offside_margin, scene.ball.x());
    const D2_Vector goal = xy(SServer_Param::pitch_half_length(), 0.0);
    // "Ahead" is towards their goal, but never further round than across the field.
    const double ahead = std::clamp((goal - scene.ball).theta().degree(), -60.0, 60.0);
    std::vector<D2_Vector> candidates;
    // Built once and shared by all supporters: 5 rings times 11 directions give 55 points by
    // default.
    for (const double r : k.rings) {
        for (const double a : k.directions) {
            const double rad = (ahead + a) * pi / 180.0;
            candidates.push_back(scene.ball + xy(r * std::cos(rad), r * std::sin(rad)));
        }
    }
    for (const int n : supporters(scene, k)) {
        const Mate* m = find(scene, n);
        if (m == nullptr) {
            continue;
        }
        std::optional<Support> best;
        auto consider = [&](const D2_Vector& p) {
            const double run = p.distance(m->at);
            const double d = p.distance(scene.ball);
            // The ring bounds have 0.5 m slack, so the supporter's own place counts only between
            // 7.5 and 20.5 m from the ball by default.
            if (run > k.longest_run || d < k.rings.front() - 0.5 || d > k.rings.back() + 0.5 ||
                std::fabs(p.x()) > half_length || std::fabs(p.y()) > half_width || p.x() > onside_x ||
                goalie::in_our_penalty_area(p)) {
                return;
            }
            // Spacing is kept only from points already chosen for earlier supporters.
            for (const Support& s : out) {
                if (s.point.distance(p) < k.spacing) {
                    return;
                }
            }
            const D2_Vector to_ball = scene.ball - p;
            // The receiver is modelled at the point, at rest and facing the ball, with the
            // supporter's body and kickable distance.
            const pass_safety::Chaser receiver = pass_safety::make_chaser(
                p, xy(0.0, 0.0), to_ball.theta().degree(), m->body, m->body.kickable_distance(), 0.0, 1);
            // The pass runs from ball to point at pass_speed; the max keeps a point on the ball
            // from dividing by zero.
            const D2_Vector way = (p - scene.ball) * (k.pass_speed / std::max(d, 1e-6));
            const pass_safety::Ball_Path path{scene.ball, way, k.pass_delay};
            const pass_safety::Verdict v = pass_safety::judge(path, receiver, scene.opponents, lane_safety);
            if (!v.safe) {
                return;
            }
            // E.g. a 10 m run at run_cost 0.4 takes 4 off the pass value.
            const double value = pass_safety::pass_value(scene.ball, v.receive_point, v.lead()) - k.run_cost * run;
            // A later point must be better by more than 1e-9, so among equal values the first one
            // considered wins.
            if (!best || value > best->value + 1e-9) {
                best = Support{n, p, v, value};
            }
        };
        // Where he stands first: a point as good as a run's stays his.
        consider(m->at);
        for (const D2_Vector& p : candidates) {
            consider(p);
        }
        if (best) {
            out.push_back(*best);
        }
        // Each point depends only on the supporters before it, so the walk may end at `last`.
        if (n == last) {
            break;
        }
    }
    return out;
}

// --- On the agent's world ---------------------------------------------------------------------

std::optional<Scene> scene(const Field_Recog_Interface& fri, const pass_safety::Settings& safety)
{
    const Play_Mode mode = fri.play_mode().play_mode();
    const bool set_play = is_our_set_play(mode);
    if (mode != Play_On_Mode && !set_play) {
        return std::nullopt;
    }
    const Located_Vector ball_now = fri.ball().coordinate();
    // A ball seen more than ten cycles ago gives no scene.
    if (!ball_now.known() || ball_now.accuracy < -10) {
        return std::nullopt;
    }
    Scene s;
    s.ball = ball_now;
    if (!set_play) {
        const team_play::Ball_Race race = team_play::ball_race(fri);
        // A race where ours is −1, or theirs is not −1 and at or before ours, gives no scene: a
        // tie goes to the opponents.
        if (race.ours == -1 || (race.theirs != -1 && race.theirs <= race.ours)) {
            return std::nullopt;
        }
        // The ball is taken where we reach it, predicted at most 30 cycles ahead.
        s.ball = fri.ball_predict_point(std::min(race.ours, 30L));
    }
    const Player_Reference& self = fri.self();
    // The agent is added first, from its own coordinate, with no age check.
    s.mates.push_back(Mate{self.player_number(), self.coordinate(), self.is_goalie(), self.body()});
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Reference& mate = fri.teammate(n);
        if (!mate.valid() || mate.is_self()) {
            continue;
        }
        const Located_Vector at = mate.coordinate();
        if (at.known() && at.accuracy >= oldest_mate) {
            s.mates.push_back(Mate{n, at, mate.is_goalie(), mate.body()});
        }
    }
    s.holder = nearest_to_ball(s.mates, s.ball);
    s.opponents = pass_safety::opponent_chasers(fri, safety);
    s.offside_line_x = fri.opponent_team().line_x();
    return s;
}

std::optional<Support> own_support(const Field_Recog_Interface& fri, const pass_safety::Settings& safety,
                                   const Settings& k)
{
    const int me = fri.self().player_number();
    if (fri.self().is_goalie()) {
        return std::nullopt;
    }
    const std::optional<Scene> s = scene(fri, safety);
    // The holder does not support itself, and no support is run with the ball short of
    // least_ball_x.
    if (!s || s->holder == me || s->ball.x() < k.least_ball_x) {
        return std::nullopt;
    }
    const std::vector<int> who = supporters(*s, k);
    // Checked first so that a non-supporter skips the point search.
    if (std::find(who.begin(), who.end(), me) == who.end()) {
        return std::nullopt;
    }
    // Passing the agent as `last` stops the walk once its own point is known.
    for (const Support& p : support_points(*s, k, safety, me)) {
        if (p.number == me) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace support_runs
