// Full-state messages: mirroring for a team on the right, the agent's own entry, skipped groups,
// malformed texts, and the recorded sessions, where both teams must agree on the true state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "support/recorded_server_texts.h"

namespace {

constexpr double DEG = Math_Extention::PI / 180.0;

const std::string SAMPLE =
    "(fullstate 89 (pmode play_on) (vmode low normal) (score 0 0) (ball 13.334 0.371 -0.961 -0.065) "
    "(l_1 -31.115 -18.311 -0.119 -0.089 -149.346 -62 7550 1 1) (l_3 10 5 1 0 90 30 7269 0.8377 1) "
    "(r_1 29.229 0.444 -0 -0 167.846 -59 8000 1 1) (r_11 24.746 0.911 0 0 -24.073 -41 8000 0.8377 1))";

TEST(Parse_Fullstate, LeftSideKeepsTheServerFrame)
{
    Sensor_Message m;
    ASSERT_TRUE(parse_fullstate(SAMPLE, 1, 3, m));
    EXPECT_EQ(m.kind, Sensor_Message::Full_State_Message);
    EXPECT_EQ(m.time, 89);
    ASSERT_TRUE(m.fullstate);
    const Full_State_Info& f = *m.fullstate;
    EXPECT_DOUBLE_EQ(f.ball_position.x(), 13.334);
    EXPECT_DOUBLE_EQ(f.ball_position.y(), 0.371);
    EXPECT_DOUBLE_EQ(f.ball_velocity.x(), -0.961);
    EXPECT_DOUBLE_EQ(f.ball_velocity.y(), -0.065);

    const Full_State_Player& t3 = f.teammates[2];
    EXPECT_TRUE(t3.known);
    EXPECT_DOUBLE_EQ(t3.position.x(), 10);
    EXPECT_DOUBLE_EQ(t3.position.y(), 5);
    EXPECT_DOUBLE_EQ(t3.velocity.x(), 1);
    EXPECT_NEAR(t3.body_direction.radian(), 90 * DEG, 1e-12);
    EXPECT_NEAR(t3.neck_direction.radian(), 30 * DEG, 1e-12);
    EXPECT_DOUBLE_EQ(t3.seventh_value, 7269);
    EXPECT_DOUBLE_EQ(t3.eighth_value, 0.8377);

    // Our number 3 is also the agent itself.
    EXPECT_TRUE(f.self.known);
    EXPECT_DOUBLE_EQ(f.self.position.x(), 10);
    EXPECT_NEAR(f.self.body_direction.radian(), 90 * DEG, 1e-12);

    EXPECT_TRUE(f.teammates[0].known);
    EXPECT_FALSE(f.teammates[1].known);
    EXPECT_TRUE(f.opponents[0].known);
    EXPECT_TRUE(f.opponents[10].known);
    EXPECT_DOUBLE_EQ(f.opponents[10].position.x(), 24.746);
    // Body directions come out normalised.
    EXPECT_NEAR(f.teammates[0].body_direction.radian(), -149.346 * DEG, 1e-12);
}

// The play mode is read relative to the listener, today's words included; a word that names no
// mode (an offside) leaves it at 0 without failing the message.
TEST(Parse_Fullstate, PlayModeWordsAreRelativeToTheListener)
{
    struct Case {
        const char* word;
        int left;
        int right;
    };
    const std::vector<Case> cases{
        {"play_on", Play_On_Mode, Play_On_Mode},
        {"before_kick_off", Before_Kick_Off_Mode, Before_Kick_Off_Mode},
        {"kick_in_r", Their_Kick_In_Mode, Our_Kick_In_Mode},
        {"foul_charge_l", Our_Foul_Charge_Mode, Their_Foul_Charge_Mode},
        {"free_kick_fault_r", Their_Free_Kick_Fault_Mode, Our_Free_Kick_Fault_Mode},
        {"indirect_free_kick_l", Our_Indirect_Free_Kick_Mode, Their_Indirect_Free_Kick_Mode},
        {"offside_l", Unknown_Mode, Unknown_Mode},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("(fullstate 7 (pmode ") + c.word +
                                 ") (vmode high normal) (score 0 0) (ball 1 2 0 0) (l_1 -3 -37 0 0 0 0 8000 1 1))";
        for (const int side : {1, 2}) {
            Sensor_Message m;
            ASSERT_TRUE(parse_fullstate(text, side, 1, m)) << text;
            EXPECT_EQ(m.fullstate->play_mode, side == 1 ? c.left : c.right) << c.word << " side " << side;
            EXPECT_TRUE(m.fullstate->teammates[0].known || side == 2) << c.word;
        }
    }
}

TEST(Parse_Fullstate, RightSideIsMirrored)
{
    Sensor_Message m;
    ASSERT_TRUE(parse_fullstate("(fullstate 7 (ball 1 2 0.5 -0.25) (l_3 10 5 1 0 90 30 7 8 9))", 2, 5, m));
    const Full_State_Info& f = *m.fullstate;
    EXPECT_DOUBLE_EQ(f.ball_position.x(), -1);
    EXPECT_DOUBLE_EQ(f.ball_position.y(), -2);
    EXPECT_DOUBLE_EQ(f.ball_velocity.x(), -0.5);
    EXPECT_DOUBLE_EQ(f.ball_velocity.y(), 0.25);

    const Full_State_Player& o3 = f.opponents[2];
    ASSERT_TRUE(o3.known);
    EXPECT_FALSE(f.teammates[2].known);
    EXPECT_DOUBLE_EQ(o3.position.x(), -10);
    EXPECT_DOUBLE_EQ(o3.position.y(), -5);
    EXPECT_DOUBLE_EQ(o3.velocity.x(), -1);
    EXPECT_DOUBLE_EQ(o3.velocity.y(), 0);
    EXPECT_NEAR(o3.body_direction.radian(), -90 * DEG, 1e-12);
    // The neck is measured from the body and stays as it is.
    EXPECT_NEAR(o3.neck_direction.radian(), 30 * DEG, 1e-12);
    EXPECT_DOUBLE_EQ(o3.seventh_value, 7);
    EXPECT_DOUBLE_EQ(o3.eighth_value, 8);
    EXPECT_FALSE(f.self.known);  // l_3 is not ours on the right
}

TEST(Parse_Fullstate, BodyDirectionsAreTurnedIntoHalfOpenRange)
{
    struct Case {
        double degrees;
        int side;
        double expected;
    };
    const std::vector<Case> cases{
        {0, 2, -180}, {180, 1, -180}, {180, 2, 0}, {-180, 2, 0}, {-90, 2, 90}, {179.5, 2, -0.5}, {540, 1, -180},
    };
    for (const Case& c : cases) {
        Sensor_Message m;
        const std::string text = "(fullstate 1 (r_2 0 0 0 0 " + std::to_string(c.degrees) + " 0 0 0 0))";
        ASSERT_TRUE(parse_fullstate(text, c.side, 1, m)) << text;
        const Full_State_Player& p = (c.side == 2 ? m.fullstate->teammates : m.fullstate->opponents)[1];
        EXPECT_NEAR(p.body_direction.radian(), c.expected * DEG, 1e-12) << text << " side " << c.side;
        EXPECT_GE(p.body_direction.radian(), -Math_Extention::PI);
        EXPECT_LT(p.body_direction.radian(), Math_Extention::PI);
    }
}

TEST(Parse_Fullstate, AcceptedShapes)
{
    struct Case {
        std::string text;
        int time;
        int known_teammates;
    };
    const std::vector<Case> cases{
        {"(fullstate 12)", 12, 0},
        {"(fullstate 12 )", 12, 0},
        {"(fullstate 12 (pmode goal_kick_l) (vmode high normal) (score 1 2))", 12, 0},
        {"(fullstate 12 (count 1 2 3) (l_2 1 2 3 4 5 6 7 8 9) (arm (movable 0) (expires 0)) (l_4 1 2 3 4 5 6 7 8 9))",
         12, 2},
        // A group with the right shape but the wrong count of numbers is skipped as unknown.
        {"(fullstate 12 (l_2 1 2 3 4 5 6 7 8) (l_3 1 2 3 4 5 6 7 8 9 10))", 12, 0},
        {"(fullstate 12 (l_2 1 2 3 4 5 6 7 8 9)) trailing bytes", 12, 1},
        // Unknown groups are skipped whole, nested ones included.
        {"(fullstate 12 (a (b) c) (l_2 1 2 3 4 5 6 7 8 9))", 12, 1},
    };
    for (const Case& c : cases) {
        Sensor_Message m;
        ASSERT_TRUE(parse_fullstate(c.text, 1, 1, m)) << c.text;
        EXPECT_EQ(m.time, c.time);
        int known = 0;
        for (const Full_State_Player& p : m.fullstate->teammates) {
            known += p.known;
        }
        EXPECT_EQ(known, c.known_teammates) << c.text;
        EXPECT_FALSE(m.fullstate->self.known);
        EXPECT_EQ(m.fullstate->ball_position.x(), 0.0);
    }
}

TEST(Parse_Fullstate, MalformedTextsFail)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"(fullstate 12 (l_12 1 2 3 4 5 6 7 8 9))", 1},  // number out of range
        {"(fullstate 12 (l_0 1 2 3 4 5 6 7 8 9))", 1},
        {"(fullstate 12 (l_-1 1 2 3 4 5 6 7 8 9))", 1},
        {"(fullstate 12 (x_2 1 2 3 4 5 6 7 8 9))", 1},   // neither our side nor theirs
        {"(fullstate 12 (l_2 1 2 3 4 5 6 7 8 9))", 0},   // side not known yet
        {"(fullstate 12 (l_2 1 2 3 4 5 6 7 8 9)", 1},    // not closed
        {"(fullstate 12 (pmode play_on)", 1},
        {"(fullstate 12 (pmode play_on", 1},             // a group that cannot be skipped
        {"(fullstate 12 (score 0 0) )", 1},              // only the number groups swallow blanks
        {"(fullstate 12 (l_2 nan 2 3 4 5 6 7 8 9) (r_", 1},
        {"(fullstate x)", 1},
        {"(fullstate 2147483647)", 1},
        {"(fullstate )", 1},
        {"(fullstate ", 1},
        {"(fullstate 12 (arm (movable 0) (l_2 1 2 3 4 5 6 7 8 9))", 1},  // unclosed nested group
        {"", 1},
    };
    for (const auto& [text, side] : cases) {
        Sensor_Message m;
        EXPECT_FALSE(parse_fullstate(text, side, 1, m)) << text;
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << text;
        EXPECT_FALSE(m.fullstate) << text;
    }
}

TEST(Parse_Fullstate, EveryRecordedFullStateParsesWithItsOwnEntry)
{
    const auto texts = recorded_server_texts(MIRL_TEST_DATA_DIR, "(fullstate ");
    ASSERT_GT(texts.size(), 1000U);
    for (const Recorded_Server_Text& r : texts) {
        Sensor_Message m;
        ASSERT_TRUE(parse_fullstate(r.text, recorded_side(r.tag), recorded_number(r.tag), m))
            << r.session << " " << r.tag << ": " << r.text;
        const Full_State_Info& f = *m.fullstate;
        ASSERT_TRUE(f.self.known) << r.tag << ": " << r.text;
        const Full_State_Player& own = f.teammates[static_cast<std::size_t>(recorded_number(r.tag) - 1)];
        EXPECT_EQ(f.self.position.x(), own.position.x());
        EXPECT_EQ(f.self.position.y(), own.position.y());
        EXPECT_EQ(f.self.body_direction.radian(), own.body_direction.radian());
    }
}

TEST(Parse_Fullstate, BothTeamsAgreeOnTheTrueStateOnceMirrored)
{
    // Per session and cycle, the first full state a left player received and the first a right
    // player received describe the same field; mirrored back they must agree.
    using Key = std::pair<std::string, int>;
    std::map<Key, Full_State_Info> left;
    std::map<Key, Full_State_Info> right;
    for (const Recorded_Server_Text& r : recorded_server_texts(MIRL_TEST_DATA_DIR, "(fullstate ")) {
        Sensor_Message m;
        const int side = recorded_side(r.tag);
        ASSERT_TRUE(parse_fullstate(r.text, side, recorded_number(r.tag), m));
        // While the clock stands at 0 the players are still arriving and moving into place, so
        // the messages of that cycle differ from receiver to receiver.
        if (m.time > 0) {
            (side == 1 ? left : right).emplace(Key{r.session, m.time}, *m.fullstate);
        }
    }
    int compared = 0;
    int players_compared = 0;
    for (const auto& [key, l] : left) {
        const auto it = right.find(key);
        if (it == right.end()) {
            continue;
        }
        const Full_State_Info& r = it->second;
        ++compared;
        EXPECT_DOUBLE_EQ(l.ball_position.x(), -r.ball_position.x()) << key.first << " " << key.second;
        EXPECT_DOUBLE_EQ(l.ball_position.y(), -r.ball_position.y());
        EXPECT_DOUBLE_EQ(l.ball_velocity.x(), -r.ball_velocity.x());
        EXPECT_DOUBLE_EQ(l.ball_velocity.y(), -r.ball_velocity.y());
        for (std::size_t i = 0; i < MAX_PLAYER; ++i) {
            // The left team's teammates are the right team's opponents, and the other way round.
            for (const auto& [a, b] : {std::tie(l.teammates[i], r.opponents[i]), std::tie(l.opponents[i], r.teammates[i])}) {
                ASSERT_EQ(a.known, b.known) << key.first << " " << key.second << " entry " << i;
                if (!a.known) {
                    continue;
                }
                ++players_compared;
                EXPECT_DOUBLE_EQ(a.position.x(), -b.position.x());
                EXPECT_DOUBLE_EQ(a.position.y(), -b.position.y());
                EXPECT_DOUBLE_EQ(a.velocity.x(), -b.velocity.x());
                EXPECT_DOUBLE_EQ(a.velocity.y(), -b.velocity.y());
                // Bodies point opposite ways in the two frames; the neck, measured from the
                // body, is the same.
                const double turned = (a.body_direction + Radian(Math_Extention::PI)).normalize().radian();
                const double diff = std::remainder(turned - b.body_direction.radian(), 2 * Math_Extention::PI);
                EXPECT_NEAR(diff, 0.0, 1e-9) << key.first << " " << key.second << " entry " << i;
                EXPECT_DOUBLE_EQ(a.neck_direction.radian(), b.neck_direction.radian());
                EXPECT_DOUBLE_EQ(a.seventh_value, b.seventh_value);
            }
        }
    }
    // Both recordings run several hundred cycles with full state for both teams.
    EXPECT_GT(compared, 800);
    EXPECT_GT(players_compared, 4 * 800);
}

}  // namespace
