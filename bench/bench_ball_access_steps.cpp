// Time of ball_access_steps (limit -1, accuracy -50, all four outputs) as the midfielder asks it each
// cycle, on a full field: a recorded play-on cycle of the three-a-side session, with its six players
// and the ball as they were, and the 16 missing places filled with where the same players stood at
// later cycles. Cold: every call sees a new snapshot time (references, ball memo and caches all
// invalid); cached: the second and later calls of one cycle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fullstate_scenes.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

using namespace fullstate_scenes;

// The first play-on cycle after 100 with a ball rolling at 1 m/cycle or faster.
struct Full_Field {
    ref_count_ptr<const Snapshot> a;  // two copies with different times
    ref_count_ptr<const Snapshot> b;
};

const Full_Field& full_field()
{
    static const Full_Field field = [] {
        const std::vector<Scene> scenes = recorded_scenes(MIRL_TEST_DATA_DIR, "three_a_side.tsv", "L2");
        std::size_t start = 0;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i].cycle > 100 && scenes[i].play_mode == Play_On_Mode && scenes[i].truth.ball_velocity.r() >= 1.0) {
                start = i;
                break;
            }
        }
        Snapshot* s = new Snapshot(*snapshot_of(scenes[start]));
        // Fill the empty places with the recorded players of later cycles.
        std::size_t donor = start;
        for (auto* list : {&s->teammate, &s->opponent}) {
            for (Field_Recog_Abstract::Player_Info& p : *list) {
                while (!p.coordinate.known) {
                    donor = (donor + 37) % scenes.size();
                    const Full_State_Info& f = scenes[donor].truth;
                    for (const Full_State_Player& q : list == &s->teammate ? f.teammates : f.opponents) {
                        if (q.known && q.position.distance(s->ball.coordinate.value) > 2.0) {
                            set_player(p, q, scenes[start].cycle);
                            break;
                        }
                    }
                }
            }
        }
        s->update_lines();
        std::fprintf(stderr, "full field from three_a_side.tsv cycle %d, ball (%.1f, %.1f) speed %.2f\n",
                     scenes[start].cycle, s->ball.coordinate.value.x(), s->ball.coordinate.value.y(),
                     s->ball.velocity.value.r());
        Snapshot* other = new Snapshot(*s);
        other->game_state.time.count += 1;
        return Full_Field{ref_count_ptr<const Snapshot>(s), ref_count_ptr<const Snapshot>(other)};
    }();
    return field;
}

void BM_BallAccessSteps_Cold(benchmark::State& state)
{
    world_scene::Swappable_World world(nullptr);
    world.current = full_field().a;
    const Field_Recog_Interface fri(world);
    bool flip = false;
    long self = 0, mates = 0, opps = 0, unknown = 0;
    for (auto _ : state) {
        world.current = flip ? full_field().a : full_field().b;
        flip = !flip;
        fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
        benchmark::DoNotOptimize(self + mates + opps + unknown);
    }
    state.counters["self"] = static_cast<double>(self);
    state.counters["teammate"] = static_cast<double>(mates);
    state.counters["opponent"] = static_cast<double>(opps);
}
BENCHMARK(BM_BallAccessSteps_Cold);

void BM_BallAccessSteps_Cached(benchmark::State& state)
{
    const Field_Recog_Interface fri(full_field().a);
    long self = 0, mates = 0, opps = 0, unknown = 0;
    fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
    for (auto _ : state) {
        fri.ball_access_steps(&self, &mates, &opps, &unknown, -1, -50);
        benchmark::DoNotOptimize(self + mates + opps + unknown);
    }
}
BENCHMARK(BM_BallAccessSteps_Cached);

// One player's access step, every player of the full field in turn (ball memo warm).
void BM_PlayerBallAccessStep(benchmark::State& state)
{
    const Field_Recog_Interface fri(full_field().a);
    int n = 0;
    for (auto _ : state) {
        const Player_Reference& p = n < MAX_PLAYER ? fri.teammate(n + 1) : fri.opponent(n - MAX_PLAYER + 1);
        benchmark::DoNotOptimize(player_ball_access_step(fri, p, -1));
        n = (n + 1) % (2 * MAX_PLAYER);
    }
}
BENCHMARK(BM_PlayerBallAccessStep);

}  // namespace

BENCHMARK_MAIN();
