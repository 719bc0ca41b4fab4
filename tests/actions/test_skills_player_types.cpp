// The kicking skills and the shot's evaluation with the player types of a real server: the agent
// reaches and kicks the ball as far as its type's kickable area goes, with its type's kick rate;
// a shot course allows for the agent's kick noise and for the reach of opponents whose new type
// the server did not tell (the bound over the types); with the types ignored, all is as for the
// default type.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/skill_scene.h"
#include "actions/skills/kicks.h"
#include "actions/skills/shooting.h"
#include "support/recorded_player_types.h"

using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

class Player_Type_Skills : public skill_scene::Kick_Rate_Test {
protected:
    void SetUp() override
    {
        Kick_Rate_Test::SetUp();
        set_rate(0.027);
    }
    const Player_Type_Table types = recorded_player_types("two_a_side.tsv");
};

// Ball lying still straight ahead of the agent at (0, 0) facing +x. Type 0: kickable 1.085, margin
// 0.7; type 2: 1.001319, 0.616319; type 4: 1.174082, 0.789082. A full-power kick along the body
// leaves at 2.7 × (1 − 0.25 × (distance − 0.385) / margin).
TEST_F(Player_Type_Skills, TheAgentKicksWithinItsTypesKickableArea)
{
    struct Case {
        int type;
        bool ignored;
        double distance;
        bool kickable;
        double speed;  // of a full-power kick along the body, when kickable
    };
    const Case cases[] = {
        {0, false, 1.05, true, 2.05875},      {0, false, 1.13, false, 0.0},
        {4, false, 1.13, true, 2.0627088186}, {4, true, 1.13, false, 0.0},
        {2, false, 1.05, false, 0.0},         {2, false, 0.95, true, 2.0812051876},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.ignored ? " ignored" : "") + " at " +
                     std::to_string(c.distance));
        scene.player_types(types, c.type, false, c.ignored);
        scene.self_at(xy(0, 0), 0.0);
        scene.ball_at(xy(c.distance, 0));
        EXPECT_EQ(ball_in_kick_reach(scene.fri), c.kickable);
        EXPECT_EQ(put_to_command(scene.fri, xy(20, 0)).kind(), c.kickable ? Kick_Command : No_Command);
        EXPECT_EQ(single_hard_kick_command(scene.fri, Degree(0.0)).kind(), c.kickable ? Kick_Command : No_Command);
        if (c.kickable) {
            EXPECT_NEAR(kick_velocity(scene.fri, 100.0, Degree(0.0)).r(), c.speed, 1e-9);
            const Hard_Kick_Plan plan =
                plan_hard_kick(scene.fri.self().body(), Kick_Situation::current(scene.fri), Degree(0.0));
            EXPECT_NEAR(plan.velocity.r(), c.speed, 1e-9);
            EXPECT_NEAR(plan.effective_reach, c.speed / (1.0 - 0.94), 1e-6);
        }
    }
}

// A shot from the ball at (30, 0) at the goal centre past opponent 3 at (40, 3), 16.70° off the
// line at 10.44 m: he closes it by the angle of his kickable distance (1.085 for type 0, 1.174082
// for the bound once his new type is untold), and the agent's type allows for its kick noise
// beyond the default type's (atan(kick_rand / 2.7) − atan(0.1 / 2.7): +1.89° for type 4, −1.77°
// for type 2).
TEST_F(Player_Type_Skills, AShotAllowsForTheKickersNoiseAndTheOpponentsReach)
{
    struct Case {
        const char* what;
        int self_type;
        bool opponents_changed;
        bool ignored;
        double free_degree;
    };
    const Case cases[] = {
        {"default types", 0, false, false, 10.734058334},
        {"the opponent's type untold", 0, true, false, 10.242293511},
        {"a noisy kicker", 4, false, false, 8.849250184},
        {"an accurate kicker", 2, false, false, 12.508856890},
        {"types ignored", 4, true, true, 10.734058334},
    };
    for (const Case& c : cases) {
        scene.player_types(types, c.self_type, c.opponents_changed, c.ignored);
        scene.self_at(xy(29.5, 0), 0.0);
        scene.ball_at(xy(30, 0));
        scene.opponent_at(3, xy(40, 3), 180.0);
        EXPECT_NEAR(course_free_angle(scene.fri, xy(52.5, 0), -40).degree(), c.free_degree, 1e-6) << c.what;
    }
}

}  // namespace
