// The world queries, the ball prediction with its process-wide memo, and the ball-access
// predictions with their per-cycle caches.
#include "world_model/field_recog_interface.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

#include "soccer_basic_lib/sserver_param.h"

// --- Construction and refresh --------------------------------------------------------------------

Field_Recog_Interface::Field_Recog_Interface(const Field_Recog_Abstract& world_model) : world_model_(&world_model)
{
    make_cache();
}

Field_Recog_Interface::Field_Recog_Interface(const Snapshot_Ptr& snapshot) : fixed_snapshot_(snapshot)
{
    assert(fixed_snapshot_);
    make_cache();
}

void Field_Recog_Interface::make_cache()
{
    ball_ = ref_count_ptr<Ball_Reference>(new Ball_Reference(*this));
    teammates_.clear();
    opponents_.clear();
    teammates_.reserve(MAX_PLAYER + 1);
    opponents_.reserve(MAX_PLAYER + 1);
    teammates_.push_back(Player_Reference());
    opponents_.push_back(Player_Reference());
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        teammates_.push_back(Player_Reference(*this, Our_Side, n));
        opponents_.push_back(Player_Reference(*this, Opponent_Side, n));
    }
    assert(this->snapshot()->game_state.game_info.self_player_number >= 0 &&
           this->snapshot()->game_state.game_info.self_player_number <= MAX_PLAYER);
    self_index_ = snapshot()->game_state.game_info.self_player_number;
}

void Field_Recog_Interface::refresh()
{
    annotations_ = Debug_Annotations();
    ball_->refresh();
    for (const Player_Reference& p : teammates_) {
        p.refresh();
    }
    for (const Player_Reference& p : opponents_) {
        p.refresh();
    }
}

// --- Plain queries -------------------------------------------------------------------------------

Field_Recog_Interface::Snapshot_Ptr Field_Recog_Interface::snapshot() const
{
    return world_model_ != nullptr ? world_model_->snapshot() : fixed_snapshot_;
}

Full_State_Record Field_Recog_Interface::full_state() const { return snapshot()->full_state; }
const SServer_Param& Field_Recog_Interface::param() const { return *snapshot()->param; }
bool Field_Recog_Interface::game_over() const { return snapshot()->game_state.game_over; }
S_Time Field_Recog_Interface::time() const { return snapshot()->game_state.time; }
Play_Mode_Reference Field_Recog_Interface::play_mode() const { return Play_Mode_Reference(*this); }
const Ball_Reference& Field_Recog_Interface::ball() const { return *ball_; }
const Player_Reference& Field_Recog_Interface::self() const { return teammates_[self_index_]; }

const Player_Reference& Field_Recog_Interface::teammate(int n) const
{
    assert(0 <= n && n <= MAX_PLAYER);
    return teammates_[n];
}

const Player_Reference& Field_Recog_Interface::opponent(int n) const
{
    assert(0 <= n && n <= MAX_PLAYER);
    return opponents_[n];
}

Player_Reference Field_Recog_Interface::player(const S_Side& side, int n) const { return Player_Reference(*this, side, n); }

int Field_Recog_Interface::unknown_teammate_size() const
{
    return static_cast<int>(snapshot()->unknown_teammate.size());
}

Player_Reference Field_Recog_Interface::unknown_teammate(int i) const { return Player_Reference(*this, Our_Side, -1, i); }

int Field_Recog_Interface::unknown_opponent_size() const
{
    return static_cast<int>(snapshot()->unknown_opponent.size());
}

Player_Reference Field_Recog_Interface::unknown_opponent(int i) const
{
    return Player_Reference(*this, Opponent_Side, -1, i);
}

int Field_Recog_Interface::unknown_player_size() const { return static_cast<int>(snapshot()->unknown_player.size()); }

Player_Reference Field_Recog_Interface::unknown_player(int i) const
{
    return Player_Reference(*this, Unknown_Side, -1, i);
}

Team_Reference Field_Recog_Interface::our_team() const { return Team_Reference(*this, Our_Side); }
Team_Reference Field_Recog_Interface::opponent_team() const { return Team_Reference(*this, Opponent_Side); }
Team_Reference Field_Recog_Interface::team(const S_Side& side) const { return Team_Reference(*this, side); }

bool Field_Recog_Interface::in_offside_area(const D2_Vector& point) const
{
    return opponent_team().line_x() <= point.x();
}

ref_count_ptr<const Player_Type_Table> Field_Recog_Interface::player_types() const
{
    return snapshot()->game_state.player_types;
}

std::vector<Player_Reference> Field_Recog_Interface::players(const Player_Predicate_Entity& predicate) const
{
    std::vector<Player_Reference> out;
    const Snapshot_Ptr s = snapshot();
    auto consider = [&](const Player_Reference& p) {
        // A player sent off is no longer one of his team.
        if (p.valid() && !s->game_state.sent_off(p.side(), p.player_number()) && predicate(p)) {
            out.push_back(p);
        }
    };
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        consider(teammates_[n]);
    }
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        consider(opponents_[n]);
    }
    for (int i = 0; i < static_cast<int>(s->unknown_teammate.size()); ++i) {
        consider(unknown_teammate(i));
    }
    for (int i = 0; i < static_cast<int>(s->unknown_opponent.size()); ++i) {
        consider(unknown_opponent(i));
    }
    for (int i = 0; i < static_cast<int>(s->unknown_player.size()); ++i) {
        consider(unknown_player(i));
    }
    return out;
}

Soccer_Command Field_Recog_Interface::command() const
{
    return world_model_ != nullptr ? world_model_->last_command() : Soccer_Command();
}

int Field_Recog_Interface::tackle_steps_left() const
{
    return snapshot()->self.tackle_steps_left;
}

// --- Annotations ---------------------------------------------------------------------------------

void Field_Recog_Interface::set_target_teammate(int n) const { annotations_.target_teammate = n; }
void Field_Recog_Interface::set_target_point(const D2_Vector& v) const { annotations_.target_point = v; }
void Field_Recog_Interface::set_comment(const std::string& text) const { annotations_.comment = text; }

// --- Ball prediction -----------------------------------------------------------------------------

namespace {

// 1 - 0.94 as the double it evaluates to.
constexpr double ONE_MINUS_BALL_DECAY = 0.06000000000000005;

// base^n for n >= 0 by repeated squaring.
double integral_power(double base, long n)
{
    double result = 1.0;
    while (n > 0) {
        if ((n & 1) != 0) {
            result *= base;
        }
        base *= base;
        n >>= 1;
    }
    return result;
}

// One memoised ball position. It is a function of the ball's coordinate and velocity only, so the
// entry remembers them beside the snapshot time: interfaces over different snapshots of the same
// time (a fixed snapshot beside the live model, say) then never read each other's entries.
struct Ball_Predict_Memo_Entry {
    bool filled = false;
    S_Time time;
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    D2_Vector point{D2_Vector::XY, 0.0, 0.0};
};

std::array<Ball_Predict_Memo_Entry, Field_Recog_Interface::ball_predict_memo_size>& ball_predict_memo()
{
    static std::array<Ball_Predict_Memo_Entry, Field_Recog_Interface::ball_predict_memo_size> memo;
    return memo;
}

bool same_bits(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

D2_Vector Field_Recog_Interface::ball_predict_point(long t) const
{
    assert(t >= 0);
    const Located_Vector c = ball().coordinate();
    const Located_Vector v = ball().velocity();
    const D2_Vector velocity = v;  // keeps its polar form when it has one
    auto predict = [&]() {
        const double factor = (1.0 - integral_power(param().ball_decay(), t)) / ONE_MINUS_BALL_DECAY;
        return static_cast<const D2_Vector&>(c) + velocity * factor;
    };
    if (t >= ball_predict_memo_size) {
        return predict();
    }
    Ball_Predict_Memo_Entry& e = ball_predict_memo()[static_cast<std::size_t>(t)];
    const S_Time now = time();
    if (e.filled && e.time == now && same_bits(e.x, c.x()) && same_bits(e.y, c.y()) && same_bits(e.vx, v.x()) &&
        same_bits(e.vy, v.y())) {
        return e.point;
    }
    e.filled = true;
    e.time = now;
    e.x = c.x();
    e.y = c.y();
    e.vx = v.x();
    e.vy = v.y();
    e.point = predict();
    return e.point;
}

// --- Ball access ---------------------------------------------------------------------------------

namespace {

// player_ball_accessable_step with the player's body looked up once.
long accessable_step(const Field_Recog_Interface& fri, const Player_Reference& player, const Player_Body& body,
                     long step)
{
    assert(step >= 0);
    const D2_Vector ball = fri.ball_predict_point(step);
    const Located_Vector velocity = player.velocity();
    const D2_Vector position = body.position_after(player.coordinate(), velocity, step);
    const D2_Vector rel = ball - position;
    const double distance = rel.r();
    const Angle_with_Validity body_direction = player.body_direction();

    // A ball already within reach needs neither turning nor dashing: a kick goes in any direction.
    const double kickable = body.kickable_distance();
    const double d = distance - kickable;
    if (!(d > 0.0)) {
        return 0;
    }
    long cycles = 0;
    if (body_direction.valid()) {
        const double a = std::fabs((rel.theta() - body_direction).normalize().radian());
        double w = std::fabs(Radian(std::atan2(kickable, distance)).normalize().radian());
        if (w < Degree(2.0).radian()) {
            w = Degree(2.0).radian();
        }
        if (a >= w) {
            cycles += body.turn_cycles_for_angle(Radian(a), std::fabs(velocity.r()));
        }
    }
    return cycles + body.n_step_to_reach(d);
}

}  // namespace

long player_ball_accessable_step(const Field_Recog_Interface& fri, const Player_Reference& player, long step)
{
    return accessable_step(fri, player, player.body(), step);
}

namespace {

// Upper end of any search: far beyond every reachable step on a pitch.
constexpr long SEARCH_CAP = 1000000;

// One search of player_ball_access_step: the player, the limit and the test of a step.
struct Access_Search {
    const Field_Recog_Interface& fri;
    const Player_Reference& player;
    Player_Body body;
    long t_limit;  // -1: unlimited
    bool limited;
    long threshold = Field_Recog_Interface::strict_calculate_step_threshold;

    long accessable(long t) const { return accessable_step(fri, player, body, t); }
    // Limited searches answer at most t_limit + 1 ("not within the limit").
    long within_limit(long result) const { return limited && result > t_limit + 1 ? t_limit + 1 : result; }
};

// Steps around the first one in time: t_min too early, t_max in time (once checked).
struct Access_Bracket {
    long t_min = 0;
    long t_max = 0;
    long known_in_time = -1;  // a step known to be in time, when the estimate found one
};

// A phase either answers or hands a bracket on to the next one.
struct Phase_Outcome {
    std::optional<long> answer;
    Access_Bracket bracket;
};

// Quick reject: nobody closes that gap in time, whatever the ball does.
bool out_of_reach(const Access_Search& s, double distance)
{
    const double closing_per_cycle = s.body.player_speed_max + SServer_Param::ball_speed_max();
    return s.limited && distance > s.body.kickable_distance() + static_cast<double>(s.t_limit) * closing_per_cycle;
}

// Strict phase: the first cycles one by one, up to the threshold. `t` ends at the first step not
// checked.
std::optional<long> strict_phase(const Access_Search& s, long& t)
{
    for (t = 0; t <= s.threshold && (!s.limited || t <= s.t_limit); ++t) {
        if (s.accessable(t) <= t) {
            return t;
        }
    }
    if (s.limited && s.t_limit <= s.threshold) {
        return s.t_limit + 1;  // every step within the limit has been checked
    }
    return std::nullopt;
}

// Estimate phase: where does the ball pass closest to the player, and when? That gives a first
// bracket, or the answer when the ball never gets there (then the steps go on one by one from t)
// or the player is in time one step after the estimate.
Phase_Outcome estimate_phase(const Access_Search& s, const D2_Vector& ball, const D2_Vector& ball_velocity,
                             const D2_Vector& me, double distance, long t)
{
    const SServer_Param& param = s.fri.param();
    const double speed = std::hypot(ball_velocity.x(), ball_velocity.y());
    const double along =
        speed > 0.0 ? ((me.x() - ball.x()) * ball_velocity.x() + (me.y() - ball.y()) * ball_velocity.y()) / speed : -1.0;
    const double T = param.ball_cycles_to_travel(along, speed);

    Phase_Outcome out;
    Access_Bracket& b = out.bracket;
    if (!(T <= 2147483646.0)) {
        // Never there (or not a number): go on one step at a time.
        const long end = s.limited ? s.t_limit : SEARCH_CAP;
        for (; t <= end; ++t) {
            if (s.accessable(t) <= t) {
                out.answer = t;
                return out;
            }
        }
        out.answer = s.within_limit(t);
        return out;
    }
    if (T < 0.0) {
        // The foot lies behind the ball, or the ball stops before it.
        b.t_min = std::max<long>(s.threshold + 1, static_cast<long>(std::floor(distance / s.body.top_speed())) - 1);
        b.t_max = 200;
        if (b.t_min > 200) {
            b.t_max = b.t_min;
        }
        return out;
    }
    const long G = static_cast<long>(std::floor(T));
    const long at_g = s.accessable(G);
    if (at_g > G) {
        if (s.accessable(G + 1) <= G + 1) {
            out.answer = s.within_limit(G + 1);
            return out;
        }
        b.t_min = G >= 4 ? G + 2 : s.threshold + 1;
        if (!s.limited) {
            b.t_max = G + 51;
            while (s.accessable(b.t_max) > b.t_max && b.t_max < SEARCH_CAP) {
                b.t_max += 50;
            }
        } else {
            b.t_max = s.t_limit + 1;
        }
        if (b.t_max < s.threshold + 2) {
            b.t_max = s.threshold + 1;
        }
        if (b.t_max < b.t_min) {
            b.t_max = b.t_min;
        }
    } else {
        b.t_min = s.threshold + 1;
        b.t_max = at_g > s.threshold ? at_g : s.threshold + 1;
        b.known_in_time = G;
    }
    return out;
}

// Bracket check: the estimates are guesses, not bounds. The ball may stop short of the foot on its
// way towards the player (then the distance overstates the lower end), and being in time for the
// foot does not make the player in time for the ball at an earlier step. The bisection needs a
// lower end that is too early and an upper end that is in time, so both are checked.
Phase_Outcome checked_bracket(const Access_Search& s, Access_Bracket b)
{
    Phase_Outcome out;
    if (b.t_min > s.threshold + 1 && s.accessable(b.t_min) <= b.t_min) {
        b.t_min = s.threshold + 1;
    }
    if (s.limited) {
        if (b.t_min > s.t_limit) {
            out.answer = s.t_limit + 1;  // too early at t_min, so at every step within the limit
            return out;
        }
        b.t_max = std::max(std::min(b.t_max, s.t_limit + 1), b.t_min);
        if (b.t_max <= s.t_limit && s.accessable(b.t_max) > b.t_max) {
            // limit + 1 stands for "not within the limit" and needs no check.
            b.t_max = b.known_in_time >= 0 ? std::min(b.known_in_time, s.t_limit + 1) : s.t_limit + 1;
            b.t_max = std::max(b.t_max, b.t_min);
        }
    } else if (s.accessable(b.t_max) > b.t_max) {
        if (b.known_in_time >= 0) {
            b.t_max = b.known_in_time;
        } else {
            while (s.accessable(b.t_max) > b.t_max && b.t_max < SEARCH_CAP) {
                b.t_max += 50;
            }
        }
    }
    out.bracket = b;
    return out;
}

// Bisection between a step that is too early and one that is not.
long bisection_phase(const Access_Search& s, Access_Bracket b)
{
    assert(b.t_min >= Field_Recog_Interface::strict_calculate_step_threshold + 1);
    assert(b.t_max >= b.t_min);
    while ((b.t_min + b.t_max) / 2 != b.t_min) {
        const long d = (b.t_min + b.t_max) / 2;
        if (d < s.accessable(d)) {
            b.t_min = d;
        } else {
            b.t_max = d;
        }
    }
    return s.within_limit(b.t_min < s.accessable(b.t_min) ? b.t_max : b.t_min);
}

}  // namespace

long player_ball_access_step(const Field_Recog_Interface& fri, const Player_Reference& player, long t_limit)
{
    assert(t_limit >= -1);
    const Access_Search search{fri, player, player.body(), t_limit, t_limit >= 0};
    const D2_Vector ball = fri.ball().coordinate();
    const D2_Vector ball_velocity = fri.ball().velocity();
    const D2_Vector me = player.coordinate();
    const double distance = ball.distance(me);

    if (out_of_reach(search, distance)) {
        return t_limit + 1;
    }
    long t = 0;
    if (const std::optional<long> early = strict_phase(search, t)) {
        return *early;
    }
    const Phase_Outcome estimated = estimate_phase(search, ball, ball_velocity, me, distance, t);
    if (estimated.answer) {
        return *estimated.answer;
    }
    const Phase_Outcome checked = checked_bracket(search, estimated.bracket);
    if (checked.answer) {
        return *checked.answer;
    }
    return bisection_phase(search, checked.bracket);
}

long Field_Recog_Interface::best_access_step(const std::vector<const Player_Reference*>& candidates, long limit,
                                             int accuracy) const
{
    long best = -1;
    for (const Player_Reference* p : candidates) {
        if (p->coordinate().accuracy < accuracy) {
            continue;
        }
        const long e = player_ball_access_step(*this, *p, limit);
        if (best < 0 || e < best) {
            best = e;
            if (e == 0) {
                break;
            }
            limit = e - 1;
        }
    }
    return best;
}

void Field_Recog_Interface::ball_access_steps(long* self_out, long* teammate_out, long* opponent_out, long* unknown_out,
                                              long limit, int accuracy) const
{
    Access_Steps_Cache& c = access_steps_cache_;
    const S_Time now = time();
    if (!c.valid || c.time != now || c.limit != limit || c.accuracy != accuracy) {
        c = Access_Steps_Cache();
        c.valid = true;
        c.time = now;
        c.limit = limit;
        c.accuracy = accuracy;
    }
    long* outputs[4] = {self_out, teammate_out, opponent_out, unknown_out};
    for (int k = 0; k < 4; ++k) {
        if (outputs[k] == nullptr) {
            continue;
        }
        if (!c.computed[k]) {
            std::vector<Player_Reference> unknown_refs;
            std::vector<const Player_Reference*> candidates;
            const Snapshot_Ptr s = snapshot();
            switch (k) {
            case 0:
                c.value[k] = player_ball_access_step(*this, self(), limit);
                break;
            case 1:
                for (int n = 1; n <= MAX_PLAYER; ++n) {
                    if (n != self_index_) {
                        candidates.push_back(&teammates_[n]);
                    }
                }
                for (int i = 0; i < static_cast<int>(s->unknown_teammate.size()); ++i) {
                    unknown_refs.push_back(unknown_teammate(i));
                }
                break;
            case 2:
                for (int n = 1; n <= MAX_PLAYER; ++n) {
                    candidates.push_back(&opponents_[n]);
                }
                for (int i = 0; i < static_cast<int>(s->unknown_opponent.size()); ++i) {
                    unknown_refs.push_back(unknown_opponent(i));
                }
                break;
            default:
                for (int i = 0; i < static_cast<int>(s->unknown_player.size()); ++i) {
                    unknown_refs.push_back(unknown_player(i));
                }
                break;
            }
            if (k != 0) {
                for (const Player_Reference& p : unknown_refs) {
                    candidates.push_back(&p);
                }
                c.value[k] = best_access_step(candidates, limit, accuracy);
            }
            c.computed[k] = true;
        }
        *outputs[k] = c.value[k];
    }
}

long Field_Recog_Interface::ball_first_access_step(long limit, int accuracy) const
{
    First_Access_Cache& c = first_access_cache_;
    const S_Time now = time();
    // The limit is deliberately not part of the key (see the declaration).
    if (c.valid && c.time == now && c.accuracy == accuracy) {
        return c.value;
    }
    c.valid = true;
    c.time = now;
    c.accuracy = accuracy;
    c.value = compute_first_access_step(limit, accuracy);
    return c.value;
}

long Field_Recog_Interface::compute_first_access_step(long limit, int accuracy) const
{
    const Located_Vector ball_coordinate = ball().coordinate();
    const Located_Vector ball_velocity = ball().velocity();
    if (ball_coordinate.accuracy < 0 || ball_velocity.accuracy < 0 || !self().body_direction().valid()) {
        return 0;
    }
    // Each player with where he stands, how fast he runs and how far he reaches.
    struct Runner {
        D2_Vector position;
        double speed;
        double kickable;
    };
    const Coordinate_Accurate_Player_Predicate accurate(accuracy);
    std::vector<Runner> runners;
    for (const Player_Reference& p : players(All_Player_Except_Self_Predicate())) {
        if (accurate(p)) {
            const Player_Body body = p.body();
            runners.push_back(Runner{p.coordinate(), body.top_speed(), body.kickable_distance()});
        }
    }
    if (limit < 0) {
        return limit + 1;
    }
    const D2_Vector ball_at_limit = ball_predict_point(limit);
    for (long t = 0; t <= limit; ++t) {
        const D2_Vector b = ball_predict_point(t);
        // The ball rolls along one ray: between now and the limit it gets at most this much closer.
        const double still_to_roll = b.distance(ball_at_limit);
        for (std::size_t i = 0; i < runners.size();) {
            const Runner& r = runners[i];
            const double d = b.distance(r.position);
            if (static_cast<double>(t) * r.speed + 0.1 >= d - r.kickable) {
                return t;
            }
            const double reach_at_limit = static_cast<double>(limit) * r.speed + 0.1 + r.kickable;
            if (d - still_to_roll > reach_at_limit + 1e-9) {
                runners[i] = runners.back();  // out of reach for good
                runners.pop_back();
            } else {
                ++i;
            }
        }
        if (runners.empty()) {
            break;
        }
    }
    return limit + 1;
}
