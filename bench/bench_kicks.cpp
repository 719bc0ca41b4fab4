// Per-call cost of each kick computation (put-to, the ideal-power kick, the hard kick and the
// velocity predictions, stopping, the two-step kick's first decision, one handle-ball placing
// kick) and of one cycle of the team dribble's decision, with the ball at the feet (a dribble kick)
// and away (a chase, the interception computed afresh). Hand-built scene: the agent at the centre
// with the ball 0.6 m ahead rolling slowly sideways, two opponents and a teammate in sight; kick
// power rate 0.027.
#include <benchmark/benchmark.h>

#include "actions/skill_scene.h"
#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"

using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

Skill_Scene& scene(bool ball_away = false)
{
    static Skill_Scene* s = [] {
        SServer_Param::set_server_param(0.027, 8000.0, 45.0);
        auto* made = new Skill_Scene(100);
        made->self_at(xy(0, 0), 10.0, xy(0.2, 0.05));
        made->opponent_at(2, xy(6, 3), 180.0);
        made->opponent_at(5, xy(12, -4), 170.0);
        made->teammate_at(8, xy(-5, 10), xy(0, 0), 0);
        return made;
    }();
    if (ball_away) {
        s->ball_at(xy(6, -2), xy(0.4, 0.3));
    } else {
        s->ball_at(xy(0.6, 0.1), xy(0.05, 0.12));
    }
    return *s;
}

void BM_PutToCommand(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(put_to_command(s.fri, xy(15, 5)).kick_power());
    }
}
BENCHMARK(BM_PutToCommand);

void BM_SingleKickCommand(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(single_kick_command(s.fri, xy(15, 5), 60.0).kick_power());
    }
}
BENCHMARK(BM_SingleKickCommand);

void BM_SingleHardKickCommand(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(single_hard_kick_command(s.fri, Degree(20.0)).kick_direction().radian());
    }
}
BENCHMARK(BM_SingleHardKickCommand);

void BM_SingleHardKickVelocity(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(single_hard_kick_velocity(s.fri, xy(40, 10)).x());
    }
}
BENCHMARK(BM_SingleHardKickVelocity);

void BM_SingleKickVelocity(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(single_kick_velocity(s.fri, xy(15, 5), 60.0).x());
    }
}
BENCHMARK(BM_SingleKickVelocity);

void BM_StopBall(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        Act_Stop_Ball stop(s.fri, 0.01);
        benchmark::DoNotOptimize(stop.finished());
        benchmark::DoNotOptimize(stop.get_command().kick_power());
    }
}
BENCHMARK(BM_StopBall);

// The first decision of the two-step kick: nearest player, preparation point, the gain test.
void BM_HardKickToFirstCycle(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        Act_Hard_Kick_To hard(s.fri, xy(40, 10));
        benchmark::DoNotOptimize(hard.get_command().kick_power());
    }
}
BENCHMARK(BM_HardKickToFirstCycle);

void BM_HandleBallPlacingKick(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    for (auto _ : state) {
        Act_Deprecated_Handle_Ball handle(s.fri, xy(-0.9, 0), 0.02);
        benchmark::DoNotOptimize(handle.finished());
        benchmark::DoNotOptimize(handle.get_command().kind());
    }
}
BENCHMARK(BM_HandleBallPlacingKick);

// One cycle of an arranged dribble with the ball at the feet: the step and the put-to kick.
void BM_DribbleCycleBallAtFeet(benchmark::State& state)
{
    const Skill_Scene& s = scene();
    Act_My_Dribble dribble(s.fri, xy(42, 0), 1.0, 3);
    dribble.get_command();  // plans the arrangement
    for (auto _ : state) {
        benchmark::DoNotOptimize(dribble.finished());
        benchmark::DoNotOptimize(dribble.get_command().kind());
    }
    reset_dribble_side();
}
BENCHMARK(BM_DribbleCycleBallAtFeet);

// One cycle of an arranged dribble with the ball 6 m away: the chase, its interception computed
// afresh as in every new cycle.
void BM_DribbleCycleBallAway(benchmark::State& state)
{
    const Skill_Scene& s = scene(true);
    Act_My_Dribble dribble(s.fri, xy(42, 0), 1.0, 3);
    dribble.get_command();
    for (auto _ : state) {
        reset_interception_cache();
        benchmark::DoNotOptimize(dribble.finished());
        benchmark::DoNotOptimize(dribble.get_command().kind());
    }
    reset_dribble_side();
    scene();
}
BENCHMARK(BM_DribbleCycleBallAway);

}  // namespace

BENCHMARK_MAIN();
