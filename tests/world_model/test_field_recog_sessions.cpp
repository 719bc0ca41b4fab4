// The world model over whole recorded sessions: every recorded player of both sides is replayed
// without its full-state messages and its beliefs are compared with them, cycle by cycle; then
// replayed with full state and true view, where the beliefs must be the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "generic_library/d2_basic_region.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/play_mode.h"
#include "agent/session_replay.h"
#include "support/quantile.h"
#include "support/recorded_server_texts.h"
#include "support/replay_accuracy.h"

namespace {

Replay_Options true_view_options()
{
    Replay_Options o;
    o.deliver_full_state = true;
    o.true_view = true;
    return o;
}


using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

double angle_error_degree(const Angle& a, const Angle& b)
{
    return std::fabs(Radian(Math_Extention::wrap_radian(a.radian() - b.radian())).degree());
}

const std::string& data_dir()
{
    static const std::string dir = MIRL_TEST_DATA_DIR;
    return dir;
}

const Session_Log& session(const std::string& file)
{
    static std::map<std::string, Session_Log> logs;
    auto it = logs.find(file);
    if (it == logs.end()) {
        it = logs.emplace(file, Session_Log::read_file(data_dir() + "/sessions/" + file)).first;
    }
    return it->second;
}

std::vector<std::string> player_tags(const Session_Log& log)
{
    std::vector<std::string> tags;
    for (const std::string& t : log.tags()) {
        if (t.size() >= 2 && (t[0] == 'L' || t[0] == 'R')) {
            tags.push_back(t);
        }
    }
    return tags;
}

// The numbers "(score L R)" of a full-state text, in our team's order.
bool truth_score(const std::string& text, int side, int& ours, int& theirs)
{
    const std::size_t at = text.find("(score ");
    int l = 0;
    int r = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "(score %d %d)", &l, &r) != 2) {
        return false;
    }
    ours = side == 1 ? l : r;
    theirs = side == 1 ? r : l;
    return true;
}

// What a referee text does to the play mode, read from the words alone: the play-mode words name
// the mode; "time_up" ends the game; the other announcements leave the mode.
struct Referee_Expectation {
    int play_mode = -1;  // -1: unchanged
    bool game_over = false;
};

Referee_Expectation expected_from_referee(const std::string& text, int side)
{
    Referee_Expectation e;
    char word[128] = {};
    int cycle = 0;
    if (std::sscanf(text.c_str(), "(hear %d referee %127[a-z_0-9])", &cycle, word) != 2) {
        return e;
    }
    const std::string w = word;
    if (w == "time_up" || w == "time_up_without_a_team") {
        e.game_over = true;
    } else if (w == "time_over") {
        e.play_mode = Time_Over_Mode;
        e.game_over = true;
    } else if (const int m = play_mode_from_referee(w, side); m != 0) {
        e.play_mode = m;
    }
    return e;
}

struct Session_Figures {
    std::vector<double> self_error;       // metres, every update with a known coordinate
    std::vector<double> self_error_seen;  // updates located from this cycle's sight
    std::vector<double> body_error;       // degrees
    int sights = 0;
    int region_checks = 0;
    int region_holds = 0;
    std::vector<double> ball_seen_error;
    std::map<int, std::vector<double>> ball_predicted_error;  // by cycles since the sight
    std::vector<double> player_error;        // numbered slots filled from this cycle's sight
    std::vector<double> player_error_ratio;  // the same, divided by the distance from the agent
    int players_far_off = 0;                 // farther than 2 m + 5 % of the distance from the truth
    int play_mode_checks = 0;
    int play_mode_mismatches = 0;
    int players = 0;
    int players_game_over = 0;
    int score_mismatches = 0;
};

void print_figures(const char* name, const Session_Figures& f)
{
    std::printf("[%s] self coordinate error (all updates, n=%zu): median %.3f m, p95 %.3f m\n", name,
                f.self_error.size(), quantile(f.self_error, 0.5), quantile(f.self_error, 0.95));
    std::printf("[%s] self coordinate error (located from a sight, n=%zu): median %.3f m, p95 %.3f m\n", name,
                f.self_error_seen.size(), quantile(f.self_error_seen, 0.5), quantile(f.self_error_seen, 0.95));
    std::printf("[%s] body direction error (n=%zu): median %.3f deg, p95 %.3f deg\n", name, f.body_error.size(),
                quantile(f.body_error, 0.5), quantile(f.body_error, 0.95));
    std::printf("[%s] located from %d of %d sights; the region holds the truth in %d of them\n", name, f.region_checks,
                f.sights, f.region_holds);
    std::printf("[%s] ball right after a sight (n=%zu): median %.3f m, p95 %.3f m\n", name, f.ball_seen_error.size(),
                quantile(f.ball_seen_error, 0.5), quantile(f.ball_seen_error, 0.95));
    for (const auto& [k, v] : f.ball_predicted_error) {
        std::printf("[%s] ball predicted %d cycle(s) after the sight (n=%zu): median %.3f m, p95 %.3f m\n", name, k,
                    v.size(), quantile(v, 0.5), quantile(v, 0.95));
    }
    std::printf("[%s] numbered players from a sight (n=%zu): median %.3f m, p95 %.3f m, median %.2f %% of the "
                "distance, p95 %.2f %%; beyond 2 m + 5 %%: %d\n",
                name, f.player_error.size(), quantile(f.player_error, 0.5), quantile(f.player_error, 0.95),
                100.0 * quantile(f.player_error_ratio, 0.5), 100.0 * quantile(f.player_error_ratio, 0.95),
                f.players_far_off);
    std::printf("[%s] play mode checks %d, mismatches %d; game over at the end %d of %d players\n", name,
                f.play_mode_checks, f.play_mode_mismatches, f.players_game_over, f.players);
}

Session_Figures run_without_full_state(const std::string& file)
{
    Session_Figures f;
    const Session_Log& log = session(file);
    for (const std::string& tag : player_tags(log)) {
        int expected_mode = -1;
        bool expected_over = false;
        std::string last_referee_seen;
        int side = recorded_side(tag);
        int last_ours = 0;
        int last_theirs = 0;
        bool have_score = false;
        bool world_over = false;
        int world_ours = -1;
        int world_theirs = -1;
        ref_count_ptr<const Snapshot> last;
        const Replay_Summary summary = replay_player(log, tag, Replay_Options{}, [&](const Replay_Step& s) {
            const ref_count_ptr<const Snapshot> current = s.world.snapshot();
            const Snapshot& w = *current;
            const ref_count_ptr<const Snapshot> previous = last;
            last = current;
            f.sights += s.see_new ? 1 : 0;
            const int mode = w.game_state.game_info.play_mode;

            // Play mode and game over follow the referee.
            if (s.last_referee_text != last_referee_seen) {
                last_referee_seen = s.last_referee_text;
                const Referee_Expectation e = expected_from_referee(s.last_referee_text, side);
                if (e.play_mode != -1) {
                    expected_mode = e.play_mode;
                }
                expected_over = expected_over || e.game_over;
            }
            if (expected_mode != -1) {
                ++f.play_mode_checks;
                if (mode != expected_mode) {
                    ++f.play_mode_mismatches;
                }
            }
            EXPECT_EQ(w.game_state.game_over, expected_over) << file << " " << tag << " " << w.game_state.time;
            world_over = w.game_state.game_over;
            world_ours = w.game_state.game_info.our_score;
            world_theirs = w.game_state.game_info.their_score;
            if (!s.truth) {
                return;
            }
            have_score = truth_score(s.truth_text, side, last_ours, last_theirs) || have_score;
            const Full_State_Info& truth = *s.truth;
            if (!truth.self.known) {
                return;
            }

            // The agent itself.
            if (w.self.coordinate.known) {
                const double e = w.self.coordinate.value.distance(truth.self.position);
                f.self_error.push_back(e);
                const bool located = s.see_new && previous && w.self.coordinate.region != previous->self.coordinate.region &&
                                     dynamic_cast<const D2_Point*>(w.self.coordinate.region.get()) == nullptr;
                if (located) {
                    f.self_error_seen.push_back(e);
                    ++f.region_checks;
                    if (w.self.coordinate.region->contains(truth.self.position)) {
                        ++f.region_holds;
                    }
                }
            }
            if (w.self.body_direction.known) {
                f.body_error.push_back(angle_error_degree(w.self.body_direction.value, truth.self.body_direction));
            }

            // The ball, in play only (set plays put it still and on the spot).
            if (mode == Play_On_Mode && w.ball.coordinate.known) {
                const double e = w.ball.coordinate.value.distance(truth.ball_position);
                if (w.ball.coordinate_accuracy == 0 && w.ball.coordinate_time == w.game_state.time) {
                    f.ball_seen_error.push_back(e);
                } else if (w.ball.coordinate_accuracy < 0 && w.ball.coordinate_accuracy >= -10) {
                    f.ball_predicted_error[-w.ball.coordinate_accuracy].push_back(e);
                }
            }

            // Numbered players seen in this cycle.
            const auto check = [&](const Snapshot::Player_List& list, const std::array<Full_State_Player, 11>& t,
                                   bool ours) {
                for (int n = 0; n < MAX_PLAYER; ++n) {
                    const auto& p = list[n];
                    if (ours && n + 1 == recorded_number(tag)) {
                        continue;
                    }
                    if (!t[n].known || !p.coordinate.known || p.seen_time != w.game_state.time) {
                        continue;
                    }
                    const double e = p.coordinate.value.distance(t[n].position);
                    const double d = std::max(1.0, t[n].position.distance(truth.self.position));
                    f.player_error.push_back(e);
                    f.player_error_ratio.push_back(e / d);
                    if (e > 2.0 + 0.05 * d) {
                        ++f.players_far_off;
                    }
                }
            };
            check(w.teammate, truth.teammates, true);
            check(w.opponent, truth.opponents, false);
        });
        ++f.players;
        if (world_over) {
            ++f.players_game_over;
        }
        if (have_score && (world_ours != last_ours || world_theirs != last_theirs)) {
            ++f.score_mismatches;
        }
        // One update per decision cycle, as counted from the recording without the player's code.
        EXPECT_EQ(summary.updates, recorded_decision_count(log, tag, false, false)) << file << " " << tag;
    }
    return f;
}

}  // namespace

class Field_Recog_Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Field_Recog_Session, BeliefsFollowTheTruthWithoutFullState)
{
    const Session_Figures f = run_without_full_state(GetParam());
    print_figures(GetParam().c_str(), f);

    // Each bound sits about 15 % above the larger of the two files' figures (the replay is
    // deterministic, so the margin only absorbs small changes of the world model); the measured
    // figures (two_a_side / three_a_side) stand beside each bound.

    // The agent: precise where a sight placed it; in every cycle the error also holds the cycles
    // in which the recorded player saw with low quality (directions only) and the position stood.
    ASSERT_GT(f.region_checks, 450);                       // 477 / 1328
    EXPECT_LT(quantile(f.self_error_seen, 0.5), 0.07);     // 0.049 / 0.058 m
    EXPECT_LT(quantile(f.self_error_seen, 0.95), 0.32);    // 0.254 / 0.276 m
    EXPECT_GE(f.region_holds, f.region_checks - 2);        // 0 / 1 misses, after a referee's move
    EXPECT_LT(quantile(f.self_error, 0.5), 0.12);          // 0.066 / 0.102 m
    EXPECT_LT(quantile(f.self_error, 0.95), 14.0);         // 2.309 / 12.483 m
    EXPECT_LT(quantile(f.body_error, 0.5), 0.33);          // 0.238 / 0.277 deg
    EXPECT_LT(quantile(f.body_error, 0.95), 1.2);          // 1.011 / 1.011 deg

    // The ball: close right after a sight, drifting away while only predicted.
    ASSERT_GT(f.ball_seen_error.size(), 140u);                          // 150 / 474
    EXPECT_LT(quantile(f.ball_seen_error, 0.5), 0.35);                  // 0.297 / 0.263 m
    EXPECT_LT(quantile(f.ball_seen_error, 0.95), 1.8);                  // 1.306 / 1.583 m
    ASSERT_TRUE(f.ball_predicted_error.count(1) && f.ball_predicted_error.count(3));
    EXPECT_LT(quantile(f.ball_predicted_error.at(1), 0.5), 1.1);        // 0.610 / 0.936 m
    EXPECT_LT(quantile(f.ball_predicted_error.at(3), 0.5), 1.4);        // 1.177 / 0.845 m
    EXPECT_LT(quantile(f.ball_predicted_error.at(3), 0.95), 14.0);      // 12.244 / 7.072 m

    // Numbered players placed from a sight.
    ASSERT_GT(f.player_error.size(), 170u);                             // 179 / 1289
    EXPECT_LT(quantile(f.player_error, 0.5), 0.35);                     // 0.210 / 0.304 m
    EXPECT_LT(quantile(f.player_error, 0.95), 1.9);                     // 1.633 / 1.483 m
    // Far off (beyond 2 m + 5 % of the distance): 5 of 179 / 13 of 1289; at most one in 30.
    EXPECT_LE(f.players_far_off * 30, static_cast<int>(f.player_error.size()));

    // The game state follows the referee.
    EXPECT_GT(f.play_mode_checks, 650);  // 699 / 2224
    EXPECT_EQ(f.play_mode_mismatches, 0);
    EXPECT_EQ(f.players_game_over, f.players);
    EXPECT_EQ(f.score_mismatches, 0);
}

// With the full state delivered and true view on, every belief is the truth of its cycle.
TEST_P(Field_Recog_Session, TrueViewBeliefsAreTheTruth)
{
    const Session_Log& log = session(GetParam());
    int compared = 0;
    for (const std::string& tag : player_tags(log)) {
        replay_player(log, tag, true_view_options(), [&](const Replay_Step& s) {
            if (!s.truth) {
                return;
            }
            const Snapshot& w = *s.world.snapshot();
            const Full_State_Info& t = *s.truth;
            const std::string where = GetParam() + " " + tag + " " + std::to_string(w.game_state.time.cycle);
            ++compared;
            ASSERT_TRUE(w.self.coordinate.known) << where;
            EXPECT_EQ(w.self.coordinate.value.x(), t.self.position.x()) << where;
            EXPECT_EQ(w.self.coordinate.value.y(), t.self.position.y()) << where;
            EXPECT_TRUE(w.self.coordinate.region->contains(t.self.position)) << where;
            EXPECT_EQ(w.self.velocity.value.x(), t.self.velocity.x()) << where;
            EXPECT_EQ(w.self.velocity.value.y(), t.self.velocity.y()) << where;
            EXPECT_EQ(w.self.coordinate_time, w.game_state.time) << where;
            EXPECT_EQ(w.self.body_direction.value.radian(), t.self.body_direction.radian()) << where;
            EXPECT_EQ(w.ball.coordinate.value.x(), t.ball_position.x()) << where;
            EXPECT_EQ(w.ball.coordinate.value.y(), t.ball_position.y()) << where;
            EXPECT_EQ(w.ball.velocity.value.x(), t.ball_velocity.x()) << where;
            EXPECT_EQ(w.ball.velocity.value.y(), t.ball_velocity.y()) << where;
            EXPECT_EQ(w.ball.coordinate_accuracy, 0) << where;
            const auto same = [&](const Snapshot::Player_List& list, const std::array<Full_State_Player, 11>& truth) {
                for (int n = 0; n < MAX_PLAYER; ++n) {
                    if (!truth[n].known) {
                        continue;
                    }
                    EXPECT_TRUE(list[n].coordinate.known) << where << " #" << n + 1;
                    EXPECT_EQ(list[n].coordinate.value.x(), truth[n].position.x()) << where << " #" << n + 1;
                    EXPECT_EQ(list[n].coordinate.value.y(), truth[n].position.y()) << where << " #" << n + 1;
                    EXPECT_EQ(list[n].velocity.value.x(), truth[n].velocity.x()) << where << " #" << n + 1;
                    EXPECT_EQ(list[n].body_direction.value.radian(), truth[n].body_direction.radian()) << where;
                    EXPECT_EQ(list[n].coordinate_accuracy, 0) << where;
                }
            };
            same(w.teammate, t.teammates);
            same(w.opponent, t.opponents);
            EXPECT_TRUE(w.unknown_teammate.empty() && w.unknown_opponent.empty() && w.unknown_player.empty()) << where;
        });
    }
    std::printf("[%s] true view: %d updates compared with the truth\n", GetParam().c_str(), compared);
    // Every decision of every player: 978 / 3191 (none while the recorded player's view was
    // narrow and low, when the player waits for another view).
    EXPECT_GT(compared, 900);
}

INSTANTIATE_TEST_SUITE_P(Recorded, Field_Recog_Session, ::testing::ValuesIn(recorded_session_files()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });
