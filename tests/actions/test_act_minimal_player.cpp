// The stand-in top-level behaviour: moves to its spot while moving is allowed, then looks around.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "generic_library/debug_stream.h"
#include "team/act_minimal_player.h"
#include "tests/actions/action_fixtures.h"

namespace {

using namespace action_fixtures;

// Each case builds a fresh world, interface and behaviour, so nothing carries over between cases;
// the cycle counter gives each case its own world time, starting at 1.
TEST(ActMinimalPlayer, MovesToItsSpotWhileAllowedAndLooksAroundOtherwise)
{
    struct Position {
        double x, y;
    };
    const struct {
        int number;
        Play_Mode mode;
        std::optional<Position> believed;  // nothing: the agent's position is not known
        std::string command;
    } cases[] = {
        {1, Before_Kick_Off_Mode, std::nullopt, "move -9 0"},
        {11, Before_Kick_Off_Mode, std::nullopt, "move -49 0"},
        {3, Before_Kick_Off_Mode, Position{-10.0, 20.0}, "move -17 0"},
        {3, Before_Kick_Off_Mode, Position{-17.5, 0.5}, "turn 60"},  // close enough
        {3, Before_Kick_Off_Mode, Position{-18.1, 0.0}, "move -17 0"},
        {2, Our_Goal_Mode, Position{30.0, 0.0}, "move -13 0"},
        {2, Their_Goal_Mode, std::nullopt, "move -13 0"},
        {2, Play_On_Mode, std::nullopt, "turn 60"},
        {2, Play_On_Mode, Position{30.0, 0.0}, "turn 60"},
        {2, Our_Kick_Off_Mode, Position{30.0, 0.0}, "turn 60"},
        {2, Their_Free_Kick_Mode, std::nullopt, "turn 60"},
        {2, Unknown_Mode, std::nullopt, "turn 60"},
    };
    int cycle = 0;
    for (const auto& c : cases) {
        Set_World world(c.number);
        world.set_cycle(++cycle);
        world.edit().game_state.game_info.play_mode = c.mode;
        // A believed position goes into the agent's own teammate entry (index number - 1) with
        // accuracy 0; without one that entry stays as Set_World built it.
        if (c.believed) {
            auto& self = world.edit().teammate[c.number - 1];
            self.coordinate.known = true;
            self.coordinate.value = D2_Vector(D2_Vector::XY, c.believed->x, c.believed->y);
            self.coordinate_accuracy = 0;
        }
        Field_Recog_Interface fri(world);
        Act_Minimal_Player player(fri);
        EXPECT_FALSE(player.finished());
        // The streamed number and mode name the failing case.
        EXPECT_EQ(describe(player.command()), c.command) << c.number << " in mode " << c.mode;
    }
}

TEST(ActMinimalPlayer, EverySpotLiesInTheOwnHalfAndTheyAreApart)
{
    // Spots must lie strictly inside the own half (x between -52.5 and 0), and neighbouring
    // numbers must be at least twice spot_tolerance apart; only consecutive pairs are compared.
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const D2_Vector spot = Act_Minimal_Player::kick_off_spot(n);
        EXPECT_LT(spot.x(), 0.0) << n;
        EXPECT_GT(spot.x(), -52.5) << n;
        if (n > 1) {
            EXPECT_GE((spot - Act_Minimal_Player::kick_off_spot(n - 1)).r(), 2.0 * Act_Minimal_Player::spot_tolerance);
        }
    }
    // Numbers the registration did not give are treated as 1.
    EXPECT_EQ(Act_Minimal_Player::kick_off_spot(0).x(), Act_Minimal_Player::kick_off_spot(1).x());
    EXPECT_EQ(Act_Minimal_Player::kick_off_spot(12).x(), Act_Minimal_Player::kick_off_spot(1).x());
}

TEST(ActMinimalPlayer, LogsEachDecisionAndClonesIntoTheSameBehaviour)
{
    Set_World world(4);
    Field_Recog_Interface fri(world);
    Act_Minimal_Player player(fri);
    std::ostringstream log;
    // The log is attached only around the one command() call, so exactly that decision's line is
    // captured and the clone's call below is not logged into it.
    debug_stream().attach(log.rdbuf());
    player.command();
    debug_stream().attach_null();
    EXPECT_EQ(log.str(), "Act_Minimal_Player::action()\n");
    // The clone must be an Act_Minimal_Player, not merely some Soccer_Action; asked in the same
    // world, it gives the move to number 4's spot.
    const ref_count_ptr<Soccer_Action> copy = player.clone();
    ASSERT_NE(dynamic_cast<Act_Minimal_Player*>(copy.get()), nullptr);
    EXPECT_EQ(describe(copy->command()), "move -21 0");
}

}  // namespace
