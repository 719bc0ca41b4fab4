// Short practice matches of the team against itself on the practice field (with noise, shortened
// cycles), checked on the recorded truth: base positions before kick-off, kick-offs taken, no crowd
// round the ball, a body command every cycle, and every player ending cleanly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/sensor_message.h"
#include "support/body_share.h"
#include "support/child_process.h"
#include "support/fullstate_scenes.h"
#include "team/mirl_formation.h"
#include "team/role_index.h"

namespace {

// The field's step: the real server's, so that the players' cycle timing is the one they play by.
constexpr double step_ms = 100.0;

// Eleven distinct roles, the first for the goalkeeper.
const char* const roles[11] = {"DH", "-DH", "+DH", "-MF", "MF", "+MF", "-OH", "OH", "+OH", "-OSMF", "+OSMF"};

struct Cycle_Truth {
    int cycle = 0;
    Play_Mode mode = Unknown_Mode;
    std::string mode_word;
    Full_State_Info truth;  // in the left team's frame
};

struct Match_Run {
    std::string record;
    std::string server_out;
    int server_status = -1;
    struct Player {
        int status = -1;
        bool ended = false;
        std::string out;
        std::string err;
    };
    std::vector<Player> players;
};

Match_Run run_match(int seed, int cycles)
{
    Match_Run run;
    run.record = "/tmp/mirl_team_match_" + std::to_string(::getpid()) + "_" + std::to_string(seed) + ".tsv";
    Child_Process server(program_path("practice_server"),
                         {"--match", "--port", "0", "--cycles", std::to_string(cycles), "--half-time",
                          std::to_string(cycles / 2), "--kick-off-wait", "10", "--step-ms", std::to_string(static_cast<int>(step_ms)), "--seed",
                          std::to_string(seed), "--record", run.record});
    unsigned port = 0;
    for (int i = 0; i < 300 && port == 0; ++i) {
        std::sscanf(server.out().c_str(), "listening on port %u", &port);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port == 0) {
        return run;
    }
    std::vector<std::unique_ptr<Child_Process>> players;
    for (const char* team : {"Mirl", "Other"}) {
        for (int n = 0; n < 11; ++n) {
            std::vector<std::string> args{"-p", std::to_string(port), "-t", team, "-R", roles[n]};
            if (n == 0) {
                args.push_back("-g");
            }
            players.push_back(std::make_unique<Child_Process>(program_path("mirl_player"), args));
        }
    }
    for (auto& p : players) {
        Match_Run::Player r;
        r.ended = p->wait(120000);
        r.status = p->exit_status();
        r.out = p->out();
        r.err = p->err();
        run.players.push_back(r);
    }
    server.wait(30000);
    run.server_status = server.exit_status();
    run.server_out = server.out();
    return run;
}

// The truth of every step as the left goalkeeper's record has it.
std::vector<Cycle_Truth> read_truth(const Session_Log& log)
{
    std::vector<Cycle_Truth> out;
    for (const Session_Entry& e : log.of_player("L1")) {
        if (!e.truth) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        Sensor_Message m;
        if (!parse_fullstate(text, 1, 1, m) || !m.fullstate) {
            continue;
        }
        Cycle_Truth c;
        c.cycle = std::atoi(text.c_str() + std::string("(fullstate ").size());
        c.mode = fullstate_scenes::scene_play_mode(text, 1);
        const std::size_t at = text.find("(pmode ");
        c.mode_word = text.substr(at + 7, text.find(')', at) - at - 7);
        c.truth = *m.fullstate;
        out.push_back(c);
    }
    return out;
}

// Cycles in which some player of the side ('L' or 'R') got a see that names the ball.
std::set<int> ball_seen_by(const Session_Log& log, char side)
{
    std::set<int> cycles;
    for (const Session_Entry& e : log.entries()) {
        if (e.from_server && !e.truth && !e.tag.empty() && e.tag[0] == side && e.text.rfind("(see ", 0) == 0 &&
            (e.text.find("((b)") != std::string::npos || e.text.find("((B)") != std::string::npos)) {
            cycles.insert(std::atoi(e.text.c_str() + 5));
        }
    }
    return cycles;
}

// Whether some player of the team goes for a free ball within a few cycles of step i (the time to
// see it, turn and set off): one is within 2 m of it, or runs (faster than 0.05 m a cycle) within
// 20 degrees of a place the ball passes later, no further than 1.2 times the ball's distance (so
// not away from it, and not for some far point of its path).
bool someone_goes_for_the_ball(const std::vector<Cycle_Truth>& steps, std::size_t i, bool left)
{
    constexpr std::size_t reaction_steps = 3;
    constexpr std::size_t ball_path_steps = 60;
    for (std::size_t k = i; k <= i + reaction_steps && k < steps.size(); ++k) {
        const D2_Vector ball = steps[k].truth.ball_position;
        for (const Full_State_Player& p : left ? steps[k].truth.teammates : steps[k].truth.opponents) {
            if (!p.known) {
                continue;
            }
            const double distance = (ball - p.position).r();
            if (distance < 2.0) {
                return true;
            }
            if (p.velocity.r() < 0.05) {
                continue;
            }
            for (std::size_t j = k; j < k + ball_path_steps && j < steps.size(); ++j) {
                const D2_Vector to = steps[j].truth.ball_position - p.position;
                const double off = std::abs((to.theta() - p.velocity.theta()).normalize().degree());
                if (off < 20.0 && to.r() < 1.2 * distance + 1.0) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A player's cycles with a body command over several matches.
struct Pooled_Body_Commands {
    int cycles = 0;
    int with_body = 0;
    std::string missed;  // "seed:cycle" of each cycle without one
};

// The checks of one short match; every player's cycles with and without a body command are added
// to `pooled` (by tag), for the per-player share over all the matches.
void check_match(int seed, std::map<std::string, Pooled_Body_Commands>& pooled)
{
    const Match_Run run = run_match(seed, 240);
    ASSERT_EQ(run.players.size(), 22u) << run.server_out;

    // Every player ends on the referee's last word, cleanly.
    for (const auto& p : run.players) {
        EXPECT_TRUE(p.ended);
        EXPECT_EQ(p.status, 0) << p.err.substr(0, 2000);
        EXPECT_NE(p.out.find("Game is Over\n"), std::string::npos) << p.out.substr(0, 2000);
        EXPECT_EQ(p.err.find("empty queue popped!!"), std::string::npos);
    }
    EXPECT_EQ(run.server_status, 0);

    const Session_Log log = Session_Log::read_file(run.record, true);
    const std::vector<Cycle_Truth> steps = read_truth(log);
    ASSERT_GT(steps.size(), 240u);

    // Before the first kick-off every player stands on its role's base position (the right-hand
    // team mirrored through the centre spot).
    std::size_t first_kick_off = 0;
    while (first_kick_off < steps.size() && steps[first_kick_off].mode == Before_Kick_Off_Mode) {
        ++first_kick_off;
    }
    ASSERT_GT(first_kick_off, 0u);
    // Uniform numbers follow the order of registration: each base position holds one player.
    const Full_State_Info& lineup = steps[first_kick_off - 1].truth;
    for (const char* role : roles) {
        std::ostringstream ignore;
        const D2_Vector base = mirl_formation::role(role_index(role, ignore)).base_position;
        int ours = 0;
        int theirs = 0;
        for (int n = 0; n < 11; ++n) {
            ours += (lineup.teammates[n].position - base).r() < 1.0 ? 1 : 0;
            theirs += (lineup.opponents[n].position + base).r() < 1.0 ? 1 : 0;
        }
        EXPECT_EQ(ours, 1) << role;
        EXPECT_EQ(theirs, 1) << role;
    }

    // Kick-offs are taken within 20 steps; in play, at most three players of a team within 3 m of
    // the ball in at least 90 % of the steps.
    int play_on = 0;
    int crowded = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Cycle_Truth& c = steps[i];
        if ((c.mode == Our_Kick_Off_Mode || c.mode == Their_Kick_Off_Mode) &&
            (i == 0 || steps[i - 1].mode_word != c.mode_word)) {
            std::size_t j = i;
            while (j < steps.size() && steps[j].mode_word == c.mode_word) {
                ++j;
            }
            const bool match_over = j >= steps.size() || steps[j].mode_word == "time_over";
            if (!match_over) {
                EXPECT_LE(j - i, 20u) << c.mode_word << " from step " << i;
            }
        }
        if (c.mode == Play_On_Mode) {
            ++play_on;
            for (const auto* team : {&c.truth.teammates, &c.truth.opponents}) {
                int near = 0;
                for (const Full_State_Player& p : *team) {
                    near += p.known && (p.position - c.truth.ball_position).r() < 3.0 ? 1 : 0;
                }
                crowded += near > 3 ? 1 : 0;
            }
        }
    }
    ASSERT_GT(play_on, 100);
    EXPECT_LE(crowded, 0.10 * 2 * play_on) << crowded << " crowded of " << 2 * play_on;

    // In play, when the ball is free (nobody within the kickable area) and the team has seen it in
    // the last three cycles, one of the team goes for it. Measured 98.3-100 % of such steps per
    // team over four matches of 400-600 cycles and 97.9-100 % in the short matches here; one
    // episode of six steps in a short match is 4.4 %, so the bound is 95 %. The sanitizer build's
    // slower players once measured 95.6 % (130 of 136): there the bound is 92 %.
#ifdef MIRL_SANITIZED
    constexpr double free_ball_share = 0.92;
#else
    constexpr double free_ball_share = 0.95;
#endif
    for (const bool left : {true, false}) {
        const std::set<int> seen = ball_seen_by(log, left ? 'L' : 'R');
        int free_steps = 0;
        int going = 0;
        std::string missed;
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            const Cycle_Truth& c = steps[i];
            if (c.mode != Play_On_Mode || steps[i + 1].mode != Play_On_Mode) {
                continue;
            }
            bool controlled = false;
            for (const auto* team : {&c.truth.teammates, &c.truth.opponents}) {
                for (const Full_State_Player& p : *team) {
                    controlled = controlled || (p.known && (p.position - c.truth.ball_position).r() < 1.085);
                }
            }
            const bool known = seen.count(c.cycle) + seen.count(c.cycle - 1) + seen.count(c.cycle - 2) > 0;
            if (controlled || !known) {
                continue;
            }
            ++free_steps;
            if (someone_goes_for_the_ball(steps, i, left)) {
                ++going;
            } else {
                missed += " " + std::to_string(c.cycle);
            }
        }
        std::printf("%s: someone went for the free ball in %d of %d steps\n", left ? "left" : "right", going, free_steps);
        ASSERT_GT(free_steps, 20) << (left ? "left" : "right");
        EXPECT_GE(going, free_ball_share * free_steps) << (left ? "left" : "right") << ": " << going << " of " << free_steps
                                            << " free-ball steps; nobody went for it at" << missed;
    }

    // A body command in at least 99 % of the cycles after kick-off over the team.
    double sum = 0.0;
    for (const char side : {'L', 'R'}) {
        for (int n = 1; n <= 11; ++n) {
            std::string tag(1, side);  // appended, not prefixed: GCC 12 -O3 misreads the prefix form
            tag += std::to_string(n);
            const Body_Commands b = body_commands(log, tag, step_ms);
            Pooled_Body_Commands& all = pooled[tag];
            all.cycles += b.cycles;
            all.with_body += b.with_body;
            for (const int c : b.missed) {
                all.missed += " " + std::to_string(seed) + ":" + std::to_string(c);
            }
            sum += b.share();
        }
    }
    EXPECT_GE(sum / 22.0, 0.99);
    std::remove(run.record.c_str());
}

TEST(TeamPracticeMatch, TruthOfTwoShortMatches)
{
    std::map<std::string, Pooled_Body_Commands> pooled;
    for (const int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        check_match(seed, pooled);
    }
    // A body command in at least 99 % of the cycles after kick-off, for every player, over both
    // matches (about 480 cycles: one missed cycle is 0.2 %). Measured 99.2-100 % per player (mean
    // 99.8 %) in a 400-cycle match with three busy loops beside it on two cores, where the field
    // itself stalls now and then, and 99.4-100 % over 6000-cycle matches; in a single 240-cycle
    // match a player missed three cycles once (98.7 %), which is why the share is pooled. The
    // sanitizer build's players run several times slower: alone they measured 99.7 % per player,
    // beside three busy loops 97.9 % (mean 99.2 %), so there each player needs 97 %.
#ifdef MIRL_SANITIZED
    constexpr double per_player = 0.97;
#else
    constexpr double per_player = 0.99;
#endif
    for (const auto& [tag, b] : pooled) {
        ASSERT_GT(b.cycles, 400) << tag;
        EXPECT_GE(static_cast<double>(b.with_body) / b.cycles, per_player) << tag << " missed (seed:cycle)" << b.missed;
    }
}

}  // namespace
