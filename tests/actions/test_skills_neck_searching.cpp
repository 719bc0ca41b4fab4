// Neck control and the looking skills on hand-built scenes: the predicted body, the neck turn as
// an attached part, the ball-or-around choice and its process-wide sequence, field scans, the
// nine look directions, the teammate search and stamina recovery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/skills/neck.h"
#include "actions/skills/searching.h"
#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"
#include "soccer_basic_lib/sserver_param.h"

using action_fixtures::describe;
using action_fixtures::dash;
using action_fixtures::turn;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

// The neck turn a neck skill's command carries (NaN when it carries none); its own kind sends
// nothing, so that it merges into any body command.
double neck_turn(const Soccer_Command& c)
{
    EXPECT_EQ(c.kind(), No_Command);
    return c.neck_part() ? c.neck_part()->turn_neck_direction().degree() : std::nan("");
}

// The absolute look-around targets written by neck_to_ball_and_around, in order.
std::vector<int> targets(const std::string& text)
{
    std::vector<int> out;
    const std::string key = "absolute target dir = ";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        out.push_back(std::stoi(text.substr(at + key.size())));
    }
    return out;
}

class Neck : public ::testing::Test {
protected:
    void SetUp() override { reset_look_around_counter(); }
    Skill_Scene scene;
};

}  // namespace

// --- Predictions and the plain neck functions ------------------------------------------------------

TEST_F(Neck, PredictsTheBodyAfterTheCommand)
{
    scene.self_at(xy(1, 2), 10.0, xy(0.5, 0));
    // A 70° moment at speed 0.5 turns the body by 70 / 3.5 = 20°.
    const Predicted_Self turned = predict_self_after(scene.fri, turn(70.0));
    EXPECT_NEAR(turned.body_direction.degree(), 30.0, 1e-9);
    EXPECT_NEAR(turned.position.distance(xy(1, 2)), 0.0, 1e-12);
    // A dash of 50 moves 0.3 m along the body; the velocity is not added.
    const Predicted_Self dashed = predict_self_after(scene.fri, dash(50.0));
    EXPECT_NEAR(dashed.body_direction.degree(), 10.0, 1e-9);
    EXPECT_NEAR(dashed.position.distance(xy(1, 2) + D2_Vector(D2_Vector::Pole, 0.3, Degree(10.0).radian())), 0.0, 1e-12);
    const Predicted_Self still = predict_self_after(scene.fri, Soccer_Command().move(3, 3));
    EXPECT_NEAR(still.body_direction.degree(), 10.0, 1e-9);
}

TEST_F(Neck, TurnOfTheBodyIsTakenOutOfTheNeckTurn)
{
    // Target 0°, body 0°, head 0°: a body turn of 30° needs the head at -30°.
    EXPECT_NEAR(neck_turn(neck_to_direction(scene.fri, turn(30.0), Degree(0.0))), -30.0, 1e-9);
    // The head angle counts: with the head at 20° a target of 50° is 30° more.
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 20.0);
    EXPECT_NEAR(neck_turn(neck_to_direction(scene.fri, Soccer_Command(), Degree(50.0))), 30.0, 1e-9);
    // Across the seam the short way: body 170°, head 0°, target -170° is +20°.
    scene.self_at(xy(0, 0), 170.0);
    EXPECT_NEAR(neck_turn(neck_to_direction(scene.fri, Soccer_Command(), Degree(-170.0))), 20.0, 1e-9);
}

TEST_F(Neck, DirectionBeyondTheHeadsRangeIsApproachedOnItsOwnSide)
{
    // Body 0°, head at -90°: 135° lies beyond the head's +90°. The head goes to +90°, not 225°
    // round (normalised to -135°, which would press it into the -90° limit, looking away).
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), -90.0);
    EXPECT_NEAR(neck_turn(neck_to_direction(scene.fri, Soccer_Command(), Degree(135.0))), 180.0, 1e-9);
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 90.0);
    EXPECT_NEAR(neck_turn(neck_to_direction(scene.fri, Soccer_Command(), Degree(-100.0))), -180.0, 1e-9);
    // In a normal view 135° is within reach of the look-around (90° + 45°): the same rule.
    scene.ball_at(xy(10, 0));
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), -90.0);
    scene.view_width(Normal);
    for (int i = 0; i < 6; ++i) {
        neck_to_ball_and_around(scene.fri, Soccer_Command());  // 0, -180, 45, -135, 90, -90
    }
    Debug_Capture capture;
    EXPECT_NEAR(neck_turn(neck_to_ball_and_around(scene.fri, Soccer_Command())), 180.0, 1e-9);
    EXPECT_EQ(capture.count("absolute target dir = 135"), 1) << capture.text();
    EXPECT_EQ(capture.count("face to absolute target dir"), 1);
}

TEST_F(Neck, TinyChangeIsNoCommand)
{
    const Soccer_Command c = neck_to_direction(scene.fri, Soccer_Command(), Degree(0.05));
    EXPECT_EQ(c.kind(), No_Command);
    EXPECT_FALSE(c.neck_part());
    EXPECT_TRUE(neck_to_direction(scene.fri, Soccer_Command(), Degree(0.1)).neck_part());
}

TEST_F(Neck, PointAndBallAreSeenFromThePredictedPosition)
{
    // After a dash of 100 the agent stands at (0.6, 0): the point (0.6, 5) lies at 90°.
    EXPECT_NEAR(neck_turn(neck_to_point(scene.fri, dash(100.0), xy(0.6, 5))), 90.0, 1e-9);
    // The ball is watched half a cycle ahead: at (5, -1) rolling (0, 2) it is watched at (5, 0),
    // straight ahead, so the head stays (the ball itself lies 11.3° to the right).
    scene.ball_at(xy(5, -1), xy(0, 2));
    EXPECT_FALSE(neck_to_ball(scene.fri, Soccer_Command()).neck_part());
    scene.ball_at(xy(5, -1), xy(0, 0));
    EXPECT_NEAR(neck_turn(neck_to_ball(scene.fri, Soccer_Command())), -11.309932474020215, 1e-9);
}

TEST_F(Neck, NeckPartMergesIntoTheBodyCommand)
{
    const Soccer_Command body = turn(30.0);
    Soccer_Command sent(body);
    sent.merge(Act_Option_Turn_Neck_Face_To(scene.fri, body, Degree(0.0)).command());
    EXPECT_EQ(describe(sent), "turn 30 +neck -30");
    Act_Option_Turn_Neck_Face_To_Ball once(scene.fri, body);
    EXPECT_FALSE(once.finished());
    once.command();
    EXPECT_TRUE(once.finished());
}

// --- Ball or around ---------------------------------------------------------------------------------

TEST_F(Neck, LooksAroundInTheFixedSequence)
{
    // Nobody else near the ball: there is time to look around.
    scene.ball_at(xy(10, 0));
    Debug_Capture capture;
    for (int i = 0; i < 10; ++i) {
        neck_to_ball_and_around(scene.fri, Soccer_Command());
    }
    EXPECT_EQ(targets(capture.text()), (std::vector<int>{0, -180, 45, -135, 90, -90, 135, -45, 180, 0}));
    EXPECT_EQ(capture.count("ball_away = 1"), 10) << capture.text();
    EXPECT_EQ(look_around_counter(), 0);
    reset_look_around_counter();
    EXPECT_EQ(look_around_counter(), 4);
}

TEST_F(Neck, LookAroundFacesTheTargetOrHalfOfIt)
{
    scene.ball_at(xy(10, 0));
    // Body 0°, head 10°, narrow view (reach 112.5°): 0° is within reach, the head turns -10°.
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 10.0);
    Debug_Capture capture;
    EXPECT_NEAR(neck_turn(neck_to_ball_and_around(scene.fri, Soccer_Command())), -10.0, 1e-9);
    EXPECT_EQ(capture.count("face to absolute target dir"), 1);
    // -180° is out of reach: the head goes to half of the target relative to the body, -90°.
    EXPECT_NEAR(neck_turn(neck_to_ball_and_around(scene.fri, Soccer_Command())), -90.0 - 10.0, 1e-9);
    EXPECT_EQ(capture.count("turn_neck to relative dir"), 1);
}

TEST_F(Neck, FarBallIsLeftAlone)
{
    // 40 m away, visible within reach, and someone else next to it: still looking around.
    scene.ball_at(xy(40, 0));
    scene.opponent_at(1, xy(40.5, 0), 180.0);
    Debug_Capture capture;
    neck_to_ball_and_around(scene.fri, Soccer_Command());
    EXPECT_EQ(targets(capture.text()).size(), 1u);
    EXPECT_EQ(capture.count("turn_neck_face_to_ball"), 0);
}

TEST_F(Neck, NearBallIsWatchedUnlessItRollsAway)
{
    // 2 m ahead with an opponent beside it (so it is contested within two cycles).
    scene.opponent_at(1, xy(2.5, 0.5), 180.0);
    scene.ball_at(xy(2, 0), xy(0.5, 0));  // rolling away
    {
        Debug_Capture capture;
        neck_to_ball_and_around(scene.fri, Soccer_Command());
        EXPECT_EQ(capture.count("ball_away = 1"), 1);
        EXPECT_EQ(targets(capture.text()).size(), 1u) << capture.text();
    }
    scene.ball_at(xy(2, 0), xy(-0.5, 0));  // rolling towards the agent
    {
        Debug_Capture capture;
        neck_to_ball_and_around(scene.fri, Soccer_Command());
        EXPECT_EQ(capture.count("ball_away = 0"), 1);
        EXPECT_EQ(capture.count("turn_neck_face_to_ball"), 1) << capture.text();
    }
    // 20 m away and contested: watched as well.
    scene.ball_at(xy(0, 20));
    scene.opponent_at(1, xy(0.5, 20), 180.0);
    EXPECT_NEAR(neck_turn(neck_to_ball_and_around(scene.fri, Soccer_Command())), 90.0, 1e-9);
}

TEST_F(Neck, BallOutOfReachOrSelfUnknown)
{
    // Straight behind, beyond 90° + 22.5°: looking around even though near and contested.
    scene.opponent_at(1, xy(-2.5, 0.5), 0.0);
    scene.ball_at(xy(-2, 0));
    Debug_Capture capture;
    neck_to_ball_and_around(scene.fri, Soccer_Command());
    EXPECT_EQ(capture.count("cannot face to ball = 1"), 1);
    EXPECT_EQ(targets(capture.text()).size(), 1u);
    // A wide view reaches 180°: the same ball can be faced.
    scene.view_width(Wide);
    neck_to_ball_and_around(scene.fri, Soccer_Command());
    EXPECT_EQ(capture.count("cannot face to ball = 0"), 1);
    EXPECT_EQ(capture.count("turn_neck_face_to_ball"), 1);
}

// --- Act_Scan_Field ----------------------------------------------------------------------------------

TEST(ScanField, StopsThenTurnsNineTimesWithTheHeadInLine)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0.3, 0), 25.0);
    Act_Scan_Field scan(scene.fri, false, 8);
    EXPECT_EQ(describe(scan.command()), "dash -71");
    EXPECT_EQ(describe(scan.command()), "dash -71");
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 25.0);
    std::vector<std::string> got;
    while (!scan.finished()) {
        got.push_back(describe(scan.command()));
    }
    std::vector<std::string> expected = {"turn 40 +neck -25"};
    expected.insert(expected.end(), 8, "turn 40 +neck 0");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(describe(scan.command()), "idle");
    Act_Scan_Field reverse(scene.fri, true, 0);
    EXPECT_EQ(describe(reverse.command()), "turn -40 +neck -25");
    EXPECT_TRUE(reverse.finished());
}

// --- Act_Get_Info ------------------------------------------------------------------------------------

TEST(GetInfo, LooksInTheNineDirectionsInTurn)
{
    reset_get_info_counter();
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 90.0);
    scene.ball_at(xy(3, 3));
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        Act_Get_Info info(scene.fri);
        got.push_back(describe(info.command()));
        EXPECT_TRUE(info.finished());
    }
    // 0°, -180° and 45° from a body at 90°.
    EXPECT_EQ(got, (std::vector<std::string>{"turn -90", "turn 90", "turn -45"}));
    EXPECT_EQ(get_info_counter(), 1);
    // A direction already faced: nothing to do this cycle (the counter still moves on).
    scene.self_at(xy(0, 0), -135.0);
    EXPECT_EQ(describe(Act_Get_Info(scene.fri).command()), "none");
    EXPECT_EQ(get_info_counter(), 6);
    reset_get_info_counter();
}

TEST(GetInfo, FacesALostBallAndLeavesTheCounter)
{
    reset_get_info_counter();
    Skill_Scene scene;
    scene.ball_at(xy(0, -10), xy(0, 0), -30);
    // The ball search first faces where the ball was, head in line with the body.
    EXPECT_EQ(describe(Act_Get_Info(scene.fri).command()), "turn -90 +neck 0");
    EXPECT_EQ(get_info_counter(), 4);
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 30.0);
    Act_Get_Info info(scene.fri);
    EXPECT_EQ(describe(info.add_neck_reset(turn(10.0))), "turn 10 +neck -30");
}

// --- Act_Find_Teammate -------------------------------------------------------------------------------

TEST(FindTeammate, LocatedTeammateIsFinishedBeforeActing)
{
    Skill_Scene scene;
    scene.teammate_at(9, xy(10, 10), xy(0, 0), -10);
    EXPECT_TRUE(Act_Find_Teammate(scene.fri, 9).finished());
}

TEST(FindTeammate, FacesTheLastKnownPlaceThenSweeps)
{
    Skill_Scene scene;
    // Last seen 20 cycles ago at (0, 9) moving (0, 1): faced at (0, 10).
    scene.teammate_at(9, xy(0, 9), xy(0, 1), -20);
    Act_Find_Teammate find(scene.fri, 9);
    EXPECT_FALSE(find.finished());
    EXPECT_EQ(describe(find.command()), "turn 90");
    // Facing it now: the sweep starts, -40° from where the body points.
    scene.self_at(xy(0, 0), 90.0);
    EXPECT_EQ(describe(find.command()), "turn -40");
    scene.self_at(xy(0, 0), 50.0);
    EXPECT_EQ(describe(find.command()), "turn 80");
    // Seen again: done.
    scene.teammate_at(9, xy(0, 9), xy(0, 0), 0);
    EXPECT_TRUE(find.finished());
}

TEST(FindTeammate, NeverSeenTeammateIsSweptForAtOnce)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 30.0);
    Act_Find_Teammate find(scene.fri, 5);
    // Not a turn to the centre spot where a never-seen player reads, but the sweep's first turn.
    EXPECT_EQ(describe(find.command()), "turn -40");
    EXPECT_FALSE(find.finished());
}

// --- Act_Recover_Stamina -----------------------------------------------------------------------------

TEST(RecoverStamina, ScansUntilTheThreshold)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 0.0, 3000.0);
    Act_Recover_Stamina recover(scene.fri, -1.0);
    EXPECT_DOUBLE_EQ(recover.threshold(), SServer_Param::stamina_max() - 0.001);
    EXPECT_FALSE(recover.finished());
    std::vector<std::string> got;
    for (int i = 0; i < 11; ++i) {
        got.push_back(describe(recover.command()));
    }
    // At rest the stop is done at once: nine turns, then the next scan begins.
    std::vector<std::string> expected = {"turn 40 +neck 0"};
    expected.insert(expected.end(), 8, "turn 40 +neck 0");
    expected.push_back("turn 40 +neck 0");
    expected.push_back("turn 40 +neck 0");
    EXPECT_EQ(got, expected);
    scene.stamina(3499.999);
    EXPECT_TRUE(recover.finished());
    EXPECT_TRUE(Act_Recover_Stamina(scene.fri, 3000.0).finished());
}
