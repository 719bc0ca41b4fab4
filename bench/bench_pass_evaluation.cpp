// One cycle's evaluation with the ball at the agent's feet on a full field (11 + 11 players known):
// the conservative pass course table with its chain search, the pass-target search, the pass-space
// scan, the through-pass search and the forward space, each on fresh objects (nothing cached).
// The support points of the agent's three nearest team-mates on the same scenes.
// Scenes: an open midfield (many open passes: the chain search is busiest) and an attack with five
// teammates just behind the offside line (the through-pass search is busiest).
#include <benchmark/benchmark.h>

#include "team/pass_cource_table.h"
#include "team/pass_safety.h"
#include "team/support_runs.h"
#include "team/team_predicates.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

using world_scene::xy;

struct Placement {
    double x;
    double y;
};

ref_count_ptr<const world_scene::Snapshot> full_field(const Placement (&mates)[11], const Placement (&opponents)[11])
{
    world_scene::Snapshot* s = world_scene::empty_scene(7);
    const D2_Vector self = xy(mates[6].x, mates[6].y);
    s->self.coordinate = Vector_Estimate{true, D2_Region::universal_region(), self};
    s->self.velocity = Vector_Estimate{true, D2_Region::universal_region(), xy(0, 0)};
    s->self.body_direction = exact_angle(Degree(0.0));
    for (int i = 0; i < 11; ++i) {
        s->teammate[i] = world_scene::player_at(xy(mates[i].x, mates[i].y), 0.0, xy(0, 0), i % 3 == 0 ? -2 : 0);
        s->opponent[i] = world_scene::player_at(xy(opponents[i].x, opponents[i].y), 180.0, xy(0, 0), -(i % 4));
    }
    s->teammate[6].coordinate_accuracy = 0;
    s->our_goalie_number = 1;
    s->opponent_goalie_number = 1;
    world_scene::set_ball(*s, self + xy(0.5, 0), xy(0, 0));
    s->update_lines();
    return world_scene::share(s);
}

const Field_Recog_Interface& open_midfield()
{
    static const Placement mates[11] = {{-50, 0},  {-30, -20}, {-32, -6}, {-32, 6}, {-30, 20}, {-10, -25},
                                        {-10, 0},  {-8, 22},  {8, -15},  {10, 10}, {15, 28}};
    static const Placement opponents[11] = {{50, 0},  {30, -20}, {32, -6}, {32, 6},  {30, 20}, {10, -28},
                                            {20, 0},  {12, 28},  {-2, -8}, {0, 12},  {-5, 30}};
    static const Field_Recog_Interface fri(full_field(mates, opponents));
    return fri;
}

const Field_Recog_Interface& attack()
{
    static const Placement mates[11] = {{-50, 0}, {-10, -20}, {-12, -6}, {-12, 6}, {-10, 20}, {14, -18},
                                        {5, 0},   {16, 12},  {18, -4},  {19, 4},  {13, 25}};
    static const Placement opponents[11] = {{50, 0},  {20, -20}, {21, -6}, {21, 6}, {20, 20}, {12, -10},
                                            {13, 2},  {11, 14},  {18, -8}, {18, 8}, {21, 0}};
    static const Field_Recog_Interface fri(full_field(mates, opponents));
    return fri;
}

void evaluate_cycle(benchmark::State& state, const Field_Recog_Interface& fri)
{
    for (auto _ : state) {
        Conservative_Pass_Cource_Table table;
        benchmark::DoNotOptimize(table.choice(fri));
        benchmark::DoNotOptimize(table.chain_end(fri));
        benchmark::DoNotOptimize(Pass_Ratio_Check(3)(fri));
        benchmark::DoNotOptimize(PassSpace()(fri));
        benchmark::DoNotOptimize(ThroughPass()(fri));
        benchmark::DoNotOptimize(ForwardSpace(1)(fri));
        benchmark::DoNotOptimize(NotDanger()(fri));
    }
}

void BM_PassEvaluation_OpenMidfield(benchmark::State& state) { evaluate_cycle(state, open_midfield()); }
BENCHMARK(BM_PassEvaluation_OpenMidfield)->Unit(benchmark::kMicrosecond);

void BM_PassEvaluation_Attack(benchmark::State& state) { evaluate_cycle(state, attack()); }
BENCHMARK(BM_PassEvaluation_Attack)->Unit(benchmark::kMicrosecond);

// The parts alone on the attack scene.
void BM_PassCourceTable_Attack(benchmark::State& state)
{
    const Field_Recog_Interface& fri = attack();
    for (auto _ : state) {
        Conservative_Pass_Cource_Table table;
        benchmark::DoNotOptimize(table.choice(fri));
    }
}
BENCHMARK(BM_PassCourceTable_Attack)->Unit(benchmark::kMicrosecond);

void BM_ThroughPass_Attack(benchmark::State& state)
{
    const Field_Recog_Interface& fri = attack();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ThroughPass()(fri));
    }
}
BENCHMARK(BM_ThroughPass_Attack)->Unit(benchmark::kMicrosecond);

void BM_PassSpace_OpenMidfield(benchmark::State& state)
{
    const Field_Recog_Interface& fri = open_midfield();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PassSpace()(fri));
    }
}
BENCHMARK(BM_PassSpace_OpenMidfield)->Unit(benchmark::kMicrosecond);

// The pass safety's searches of one cycle: the best safe pass over every team-mate, the best shot
// (out of range in these scenes but for the attack's agent), the clearance and the free dribble.
void pass_safety_cycle(benchmark::State& state, const Field_Recog_Interface& fri)
{
    const pass_safety::Settings settings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass_safety::best_pass(fri, settings));
        benchmark::DoNotOptimize(pass_safety::best_shot(fri, settings, 60.0));
        benchmark::DoNotOptimize(pass_safety::clearance_point(fri, settings));
        benchmark::DoNotOptimize(pass_safety::free_dribble_point(fri));
    }
}

void BM_PassSafety_OpenMidfield(benchmark::State& state) { pass_safety_cycle(state, open_midfield()); }
BENCHMARK(BM_PassSafety_OpenMidfield)->Unit(benchmark::kMicrosecond);

void BM_PassSafety_Attack(benchmark::State& state) { pass_safety_cycle(state, attack()); }
BENCHMARK(BM_PassSafety_Attack)->Unit(benchmark::kMicrosecond);

// The support of one cycle at its dearest: the points of all three supporters of the agent with the
// ball (a player computes only those up to his own), the opponents read from the world once.
void support_cycle(benchmark::State& state, const Field_Recog_Interface& fri)
{
    const pass_safety::Settings safety;
    const support_runs::Settings k;
    for (auto _ : state) {
        support_runs::Scene s;
        s.ball = fri.ball().coordinate();
        for (int n = 1; n <= MAX_PLAYER; ++n) {
            const Player_Reference& p = fri.teammate(n);
            s.mates.push_back(support_runs::Mate{n, p.coordinate(), n == 1, p.body()});
        }
        s.holder = support_runs::nearest_to_ball(s.mates, s.ball);
        s.opponents = pass_safety::opponent_chasers(fri, safety);
        s.offside_line_x = fri.opponent_team().line_x();
        benchmark::DoNotOptimize(support_runs::support_points(s, k, safety));
    }
}

void BM_SupportPoints_OpenMidfield(benchmark::State& state) { support_cycle(state, open_midfield()); }
BENCHMARK(BM_SupportPoints_OpenMidfield)->Unit(benchmark::kMicrosecond);

void BM_SupportPoints_Attack(benchmark::State& state) { support_cycle(state, attack()); }
BENCHMARK(BM_SupportPoints_Attack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
