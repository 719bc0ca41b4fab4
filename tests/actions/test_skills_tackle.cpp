// The tackle skill on hand-built scenes: it tackles only with the body towards the wanted direction,
// a chance of reaching the ball at or above the threshold (never 0), in play_on, out of the rest
// after a tackle and without a charging foul; otherwise it gives no command.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actions/skill_scene.h"
#include "actions/skills/tackling.h"

using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

Tackle_Options towards(double degree, double min_probability = 0.8)
{
    Tackle_Options o;
    o.direction = Degree(degree);
    o.min_probability = min_probability;
    return o;
}

TEST(TackleSkill, DecisionTable)
{
    const struct {
        const char* what;
        D2_Vector ball;  // the agent stands at (10, 5) with its body towards 0 degrees
        Tackle_Options options;
        bool tackle;
        double probability;
    } cases[] = {
        {"ball 1 m ahead", xy(11.0, 5.0), towards(0.0), true, 0.984375},
        {"1.5 ahead, 0.625 aside: 0.806 against 0.8", xy(11.5, 5.625), towards(0.0), true, 0.806396484375},
        {"0.806 against 0.85", xy(11.5, 5.625), towards(0.0, 0.85), false, 0.806396484375},
        {"behind, even with threshold 0", xy(9.5, 5.0), towards(0.0, 0.0), false, 0.0},
        {"out of reach, even with threshold 0", xy(12.5, 5.0), towards(0.0, 0.0), false, 0.0},
        {"wanted direction 20 degrees off the body", xy(11.0, 5.0), towards(20.0), true, 0.984375},
        {"wanted direction 90 degrees off the body", xy(11.0, 5.0), towards(90.0), false, 0.984375},
        {"wanted direction -170, body 0", xy(11.0, 5.0), towards(-170.0), false, 0.984375},
    };
    for (const auto& c : cases) {
        Skill_Scene scene;
        scene.self_at(xy(10.0, 5.0), 0.0);
        scene.ball_at(c.ball);
        const Tackle_Decision d = decide_tackle(scene.fri, c.options);
        EXPECT_EQ(d.tackle, c.tackle) << c.what;
        EXPECT_NEAR(d.probability, c.probability, 1e-12) << c.what;
        if (c.tackle) {
            ASSERT_EQ(d.command.kind(), Tackle_Command) << c.what;
            EXPECT_EQ(d.command.tackle_power(), 100.0);
            EXPECT_EQ(d.command.text(), "(tackle 100.000000000000000)\n");
        } else {
            EXPECT_EQ(d.command.kind(), No_Command) << c.what;
        }
    }
}

// Conditions of the world around an otherwise sure tackle (ball 1 m ahead).
TEST(TackleSkill, NoTackleWhenTheWorldForbidsIt)
{
    const auto sure_scene = [](Skill_Scene& scene) {
        scene.self_at(xy(10.0, 5.0), 0.0);
        scene.ball_at(xy(11.0, 5.0));
    };
    {
        Skill_Scene scene;
        sure_scene(scene);
        scene.play_mode(Their_Free_Kick_Mode);
        EXPECT_FALSE(decide_tackle(scene.fri, towards(0.0)).tackle) << "not in play";
    }
    {
        Skill_Scene scene;
        sure_scene(scene);
        scene.edit().self.tackle_steps_left = 3;
        scene.publish();
        const Tackle_Decision d = decide_tackle(scene.fri, towards(0.0));
        EXPECT_TRUE(d.frozen);
        EXPECT_FALSE(d.tackle) << "resting after a tackle";
    }
    {
        Skill_Scene scene;
        sure_scene(scene);
        scene.ball_lost();
        const Tackle_Decision d = decide_tackle(scene.fri, towards(0.0));
        EXPECT_FALSE(d.tackle) << "ball not located";
        EXPECT_EQ(d.probability, 0.0);
    }
    {
        Skill_Scene scene;
        sure_scene(scene);
        scene.self_unlocalised();
        EXPECT_FALSE(decide_tackle(scene.fri, towards(0.0)).tackle) << "agent not located";
    }
}

// An opponent at the ball with his back to the agent: a charge. The skill keeps off it unless the
// caller accepts the risk; an opponent facing the agent beyond the ball is no charge.
TEST(TackleSkill, ChargingFoul)
{
    const struct {
        const char* what;
        double opponent_body;
        bool avoid_foul;
        bool risk;
        bool tackle;
    } cases[] = {
        {"his back to us", 0.0, true, true, false},
        {"his back to us, risk accepted", 0.0, false, true, true},
        {"he faces us", 180.0, true, false, true},
        {"his body unknown", std::numeric_limits<double>::quiet_NaN(), true, true, false},
    };
    for (const auto& c : cases) {
        Skill_Scene scene;
        scene.self_at(xy(10.0, 5.0), 0.0);
        scene.ball_at(xy(11.0, 5.0));
        scene.opponent_at(4, xy(11.6, 5.0), c.opponent_body);
        Tackle_Options o = towards(0.0);
        o.avoid_foul = c.avoid_foul;
        const Tackle_Decision d = decide_tackle(scene.fri, o);
        EXPECT_EQ(d.foul_risk, c.risk) << c.what;
        EXPECT_EQ(d.tackle, c.tackle) << c.what;
    }
}

// The action: one command, then finished; towards a point, the direction from the ball to it.
TEST(TackleSkill, ActionTowardsAPoint)
{
    const struct {
        D2_Vector target;
        int kind;
    } cases[] = {
        {xy(40.0, 10.0), Tackle_Command},  // about 10 degrees off the body
        {xy(11.0, 40.0), No_Command},      // square to the body
    };
    for (const auto& c : cases) {
        Skill_Scene scene;
        scene.self_at(xy(10.0, 5.0), 0.0);
        scene.ball_at(xy(11.0, 5.0));
        Act_Tackle act(scene.fri, c.target, 0.9);
        ASSERT_FALSE(act.finished());
        EXPECT_EQ(act.command().kind(), c.kind) << c.target.x();
        EXPECT_TRUE(act.finished());
    }
    Skill_Scene scene;
    scene.self_at(xy(10.0, 5.0), 0.0);
    scene.ball_at(xy(11.0, 5.0));
    Act_Tackle act(scene.fri, towards(0.0, 0.99));
    EXPECT_EQ(act.command().kind(), No_Command) << "0.984 against 0.99";
}

}  // namespace
