// The server's player-type announcements at kick-off: a team-mate's new type, or only the news
// that an opponent's player changed.
#include <gtest/gtest.h>

#include <string>

#include "soccer_basic_lib/player_change_parser.h"

namespace {

TEST(PlayerChangeParser, TeamMatesAndOpponents)
{
    const struct {
        std::string text;
        bool ok;
        int number;
        bool type_known;
        int type;
    } cases[] = {
        {"(change_player_type 2 1)", true, 2, true, 1},
        {"(change_player_type 11 17)", true, 11, true, 17},
        {"(change_player_type 1 0)", true, 1, true, 0},
        {"(change_player_type 2)", true, 2, false, -1},
        {"(change_player_type  7  3 )", true, 7, true, 3},
        // Not a uniform number, not a type, not closed, or more than the two numbers.
        {"(change_player_type 0 1)", false, 0, false, 0},
        {"(change_player_type 12)", false, 0, false, 0},
        {"(change_player_type -3 1)", false, 0, false, 0},
        {"(change_player_type 2 -1)", false, 0, false, 0},
        {"(change_player_type 2 1", false, 0, false, 0},
        {"(change_player_type 2 1 3)", false, 0, false, 0},
        {"(change_player_type x)", false, 0, false, 0},
        {"(change_player_type 4294967298 1)", false, 0, false, 0},
        {"(change_player_type 2 4294967296)", false, 0, false, 0},
        {"(change_player_type )", false, 0, false, 0},
        {"(change_player_type", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        Sensor_Message m;
        m.time = 42;
        EXPECT_EQ(parse_player_change(c.text, m), c.ok) << c.text;
        EXPECT_EQ(m.time, 42) << c.text;  // the text carries no cycle
        if (!c.ok) {
            EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << c.text;
            EXPECT_FALSE(m.player_change) << c.text;
            continue;
        }
        EXPECT_EQ(m.kind, Sensor_Message::Player_Change_Message);
        ASSERT_TRUE(m.player_change) << c.text;
        EXPECT_EQ(m.player_change->player_number, c.number) << c.text;
        EXPECT_EQ(m.player_change->type_known, c.type_known) << c.text;
        EXPECT_EQ(m.player_change->player_type, c.type) << c.text;
    }
}

}  // namespace
