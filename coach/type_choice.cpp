/*
 * Chooses a player type for each field role from the figures the server announces. type_figures
 * reads a parsed record into Type_Figures; body_of turns these into a Player_Body at full effort,
 * so real_top_speed and full_dash_acceleration follow the player's own motion rules, and
 * raw_figures gathers six figures where larger is better. choose_types filters the candidates,
 * rescales each figure to 0..1 over them, weighs the figures per role and hands out types greedily
 * in demand_rank order, counting each type's uses against pt_max.
 */
#include "coach/type_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "soccer_basic_lib/player_body.h"
#include "soccer_basic_lib/sserver_param.h"

namespace {

// The figures a role may weigh, each oriented so that more is better.
enum Figure { Top_Speed, Acceleration, Kickable_Area, Kick_Accuracy, Recovery, Extra_Stamina, Figure_Count };

std::array<double, Figure_Count> raw_figures(const Type_Figures& t)
{
    // Kick accuracy is the negated kick_rand, so a lower kick_rand scores higher and every figure
    // keeps "more is better" for the min-max scaling.
    return {real_top_speed(t),
            full_dash_acceleration(t),
            t.player_size + t.kickable_margin,
            -t.kick_rand,
            t.stamina_inc_max,
            t.extra_stamina};
}

std::array<double, Figure_Count> weights(Coach_Role role)
{
    // Weights follow the Figure order, and a zero weight means the role ignores that figure; a
    // value outside the four roles falls through to all zeros, so every type scores 0 for it.
    switch (role) {
    case Coach_Role::Forward:
        return {3.0, 2.0, 1.0, 1.0, 0.0, 0.0};
    case Coach_Role::Wide:
        return {3.0, 1.0, 1.0, 1.0, 0.0, 0.0};
    case Coach_Role::Holding:
        return {2.0, 0.0, 0.0, 0.0, 2.0, 1.0};
    case Coach_Role::Midfielder:
        return {0.0, 0.0, 0.0, 2.0, 2.0, 1.0};
    }
    return {};
}

// Most demanding first.
int demand_rank(Coach_Role role)
{
    // Any value outside the four enumerators ranks after all of them.
    switch (role) {
    case Coach_Role::Forward:
        return 0;
    case Coach_Role::Wide:
        return 1;
    case Coach_Role::Holding:
        return 2;
    case Coach_Role::Midfielder:
        return 3;
    }
    return 4;
}

bool finite_figures(const Type_Figures& t)
{
    // A type with a NaN or infinite figure is dropped before scaling, since one infinity would
    // make a span infinite and a NaN would make every comparison false.
    for (double v : raw_figures(t)) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string role_name(Coach_Role role)
{
    switch (role) {
    case Coach_Role::Holding:
        return "holding";
    case Coach_Role::Midfielder:
        return "midfielder";
    case Coach_Role::Wide:
        return "wide";
    case Coach_Role::Forward:
        return "forward";
    }
    return "?";
}

std::optional<Type_Figures> type_figures(const Player_Type_Info& info)
{
    const auto& v = info.values;
    // The id must be a whole number in 0..1000 so the int cast is exact; the negated range test
    // also rejects NaN. Values past the twelfth are ignored.
    if (v.size() < 12 || !(v[0] >= 0.0 && v[0] <= 1000.0) || v[0] != std::floor(v[0])) {
        return std::nullopt;
    }
    Type_Figures t;
    t.id = static_cast<int>(v[0]);
    t.player_speed_max = v[1];
    t.stamina_inc_max = v[2];
    t.player_decay = v[3];
    t.inertia_moment = v[4];
    t.dash_power_rate = v[5];
    t.player_size = v[6];
    t.kickable_margin = v[7];
    t.kick_rand = v[8];
    t.extra_stamina = v[9];
    t.effort_max = v[10];
    t.effort_min = v[11];
    return t;
}

namespace {
// The body these figures describe, at the highest effort: the player's own rules of motion.
Player_Body body_of(const Type_Figures& type)
{
    Player_Body b;
    b.type = type.id;
    b.player_speed_max = type.player_speed_max;
    b.stamina_inc_max = type.stamina_inc_max;
    b.player_decay = type.player_decay;
    b.inertia_moment = type.inertia_moment;
    b.dash_power_rate = type.dash_power_rate;
    b.player_size = type.player_size;
    b.kickable_margin = type.kickable_margin;
    b.kick_rand = type.kick_rand;
    b.extra_stamina = type.extra_stamina;
    b.effort_max = type.effort_max;
    b.effort_min = type.effort_min;
    // Effort starts at effort_max, so the derived speeds describe the type at full strength rather
    // than a tired player.
    b.effort = type.effort_max;
    return b;
}
}  // namespace

double full_dash_acceleration(const Type_Figures& type)
{
    return body_of(type).dash_accel(SServer_Param::max_power());
}

double real_top_speed(const Type_Figures& type)
{
    // With no decay (or a nonsense one) the speed grows to the cap.
    if (!(type.player_decay < 1.0)) {
        return type.player_speed_max;
    }
    return body_of(type).top_speed();
}

std::vector<Coach_Role> default_formation_roles()
{
    using R = Coach_Role;
    return {R::Holding, R::Holding, R::Holding, R::Midfielder, R::Midfielder,
            R::Midfielder, R::Wide, R::Wide, R::Forward, R::Forward};
}

std::vector<Type_Assignment> choose_types(const std::vector<Type_Figures>& types, int pt_max,
                                          const std::vector<Coach_Role>& roles)
{
    // The candidates: non-default types, first of each id, with finite figures.
    std::vector<Type_Figures> candidates;
    std::set<int> seen;
    for (const Type_Figures& t : types) {
        // Negative and repeated ids are skipped before the type-0 test, so a second record for an
        // id is dropped even when the first was not a candidate; id 0 itself never is one.
        if (t.id < 0 || !seen.insert(t.id).second) {
            continue;
        }
        if (t.id != 0 && finite_figures(t)) {
            candidates.push_back(t);
        }
    }
    std::vector<Type_Assignment> result;
    // With no candidates, or pt_max at most 0, nothing is assigned and every number keeps the type
    // the server gives it.
    if (candidates.empty() || pt_max <= 0) {
        return result;
    }

    // Each figure scaled to 0..1 over the candidates.
    std::array<double, Figure_Count> low{}, high{};
    // Starting at +inf and -inf lets the first candidate set both bounds of every figure.
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    for (const Type_Figures& t : candidates) {
        const auto f = raw_figures(t);
        for (int i = 0; i < Figure_Count; ++i) {
            low[i] = std::min(low[i], f[i]);
            high[i] = std::max(high[i], f[i]);
        }
    }
    auto score = [&](const Type_Figures& t, Coach_Role role) {
        const auto f = raw_figures(t);
        const auto w = weights(role);
        double s = 0.0;
        for (int i = 0; i < Figure_Count; ++i) {
            const double span = high[i] - low[i];
            // A figure equal over all candidates has span 0 and adds nothing, which avoids
            // dividing by zero. For example, top speeds 1.0, 1.1 and 1.2 scale to 0, 0.5 and 1, so
            // a forward gains 0, 1.5 or 3 from that figure.
            if (span > 0.0) {
                s += w[i] * (f[i] - low[i]) / span;
            }
        }
        return s;
    };

    // Numbers in order of demand, then by number.
    std::vector<int> order(roles.size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // stable_sort keeps equal ranks in number order: the default roles give indexes 8 and 9
    // (numbers 10 and 11, the forwards) first, then 6 and 7, then 0 to 2, then 3 to 5.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return demand_rank(roles[a]) < demand_rank(roles[b]); });

    std::map<int, int> used;
    for (int index : order) {
        const Coach_Role role = roles[index];
        const Type_Figures* best = nullptr;
        double best_score = 0.0;
        for (const Type_Figures& t : candidates) {
            // used[] inserts 0 for an id not seen yet, so every candidate starts free and drops
            // out once pt_max numbers hold it.
            if (used[t.id] >= pt_max) {
                continue;
            }
            const double s = score(t, role);
            // Ties go to the lower id.
            if (best == nullptr || s > best_score || (s == best_score && t.id < best->id)) {
                best = &t;
                best_score = s;
            }
        }
        // Every candidate is already used pt_max times, so this number gets no entry.
        if (best == nullptr) {
            continue;
        }
        ++used[best->id];
        // Index i is number i + 2, since roles begin with number 2.
        result.push_back(Type_Assignment{index + 2, best->id, role});
    }
    // Assignments are made in demand order, so they are sorted back into number order for the
    // caller.
    std::sort(result.begin(), result.end(),
              [](const Type_Assignment& a, const Type_Assignment& b) { return a.number < b.number; });
    return result;
}
