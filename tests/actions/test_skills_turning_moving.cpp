// Turning, facing, localising, the ball search and moving to a point, on hand-built scenes.
#include <gtest/gtest.h>

#include <vector>

#include "actions/skills/moving.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/turning.h"
#include "actions/action_fixtures.h"
#include "actions/skill_scene.h"

using action_fixtures::describe;
using skill_scene::Debug_Capture;
using skill_scene::Skill_Scene;
using skill_scene::xy;

namespace {

// The commands of `cycles` successive calls while the world stands still.
std::vector<std::string> run(Soccer_Action& a, int cycles)
{
    std::vector<std::string> out;
    // Stops as soon as the action reports finished, so the result can hold fewer than `cycles`
    // commands. Nothing moves the scene between calls, so every call reads the same world.
    for (int i = 0; i < cycles && !a.finished(); ++i) {
        out.push_back(describe(a.command()));
    }
    return out;
}

}  // namespace

// --- turn_actual ------------------------------------------------------------------------------------

TEST(TurnActual, MomentGrowsWithSpeedAndIsClamped)
{
    struct Case {
        double actual;
        double speed;
        double moment;
    };
    // Each row fits moment = actual × (1 + 5 × speed), cut to ±180. For example, 30 at 0.2 gives
    // 60 and −40 at 0.5 gives −140, while 30 at 1.2 would give 210 and −40 at 1.0 would give −240,
    // so both are clamped.
    const Case cases[] = {
        {30.0, 0.0, 30.0}, {30.0, 0.2, 60.0}, {30.0, 1.0, 180.0}, {30.0, 1.2, 180.0}, {-40.0, 0.5, -140.0},
        {-40.0, 1.0, -180.0},
    };
    for (const Case& c : cases) {
        Skill_Scene scene;
        // The velocity lies across the body; WritesItsDebugLine gets the same 60 with a speed of
        // 0.2 along the body, so the length of the velocity is what counts here.
        scene.self_at(xy(0, 0), 0.0, xy(0, c.speed));
        EXPECT_NEAR(turn_actual(scene.fri, Degree(c.actual)).degree(), c.moment, 1e-9)
            << c.actual << " at " << c.speed;
        // The command form must carry the same clamped moment as turn_actual itself.
        const Soccer_Command cmd = turn_actual_command(scene.fri, Degree(c.actual));
        EXPECT_EQ(cmd.kind(), Turn_Command);
        EXPECT_NEAR(cmd.turn_moment().degree(), c.moment, 1e-9);
    }
}

TEST(TurnActual, WritesItsDebugLine)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0.2, 0));
    Debug_Capture capture;
    // With speed 0.2 the factor is 2, so the line reads 30 in and 60 out.
    turn_actual(scene.fri, Degree(30.0));
    EXPECT_EQ(capture.count("turn_actual(30) = 60"), 1) << capture.text();
}

TEST(ActTurnActual, SendsOneTurnAndFinishes)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0.5, 0));
    // At speed 0.5 the factor is 3.5, so −40 becomes −140, and one command spends the action.
    Act_Turn_Actual turn(scene.fri, Degree(-40.0));
    EXPECT_FALSE(turn.finished());
    EXPECT_EQ(describe(turn.command()), "turn -140");
    EXPECT_TRUE(turn.finished());
}

// --- Act_Turn_Relative ------------------------------------------------------------------------------

TEST(ActTurnRelative, NoTurnNeededIsFinishedBeforeItStarts)
{
    Skill_Scene scene;
    // A turn of 360 wraps to 0, which like 1.0 lies within the 1.5 tolerance, so both are finished
    // at once; 2.0 lies outside it.
    EXPECT_TRUE(Act_Turn_Relative(scene.fri, Degree(1.0), Degree(1.5)).finished());
    EXPECT_TRUE(Act_Turn_Relative(scene.fri, Degree(360.0), Degree(1.5)).finished());
    EXPECT_FALSE(Act_Turn_Relative(scene.fri, Degree(2.0), Degree(1.5)).finished());
}

TEST(ActTurnRelative, TargetIsFixedOnTheFirstCommand)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 10.0);
    // The agent is at rest, so each moment equals the angle still to turn.
    Act_Turn_Relative turn(scene.fri, Degree(-40.0), Degree(1.5));
    EXPECT_EQ(describe(turn.command()), "turn -40");
    // Half-way round: the rest is measured against the target fixed at 10 - 40 = -30.
    scene.self_at(xy(0, 0), -10.0);
    EXPECT_FALSE(turn.finished());
    EXPECT_EQ(describe(turn.command()), "turn -20");
    // −30.5 is 0.5 from the fixed target, inside the 1.5 tolerance.
    scene.self_at(xy(0, 0), -30.5);
    EXPECT_TRUE(turn.finished());
}

// --- Act_Face_To -------------------------------------------------------------------------------------

TEST(ActFaceTo, AimsFromTheNextPositionAndJudgesFromTheCurrentOne)
{
    Skill_Scene scene;
    // From (0,0) the point lies at 45°; from the next position (0, 0.5) at atan2(9.5, 10) = 43.53°.
    scene.self_at(xy(0, 0), 0.0, xy(0, 0.5));
    Act_Face_To face(scene.fri, xy(10, 10), Degree(1.0));
    const Soccer_Command c = face.command();
    ASSERT_EQ(c.kind(), Turn_Command);
    // The factor 3.5 is turn_actual's 1 + 5 × 0.5 for the agent's speed of 0.5.
    EXPECT_NEAR(c.turn_moment().degree(), Radian(std::atan2(9.5, 10.0)).degree() * 3.5, 1e-9);
    // Facing 43.53° is within 1° of the direction from the next position, not from the current one.
    scene.self_at(xy(0, 0), Radian(std::atan2(9.5, 10.0)).degree(), xy(0, 0.5));
    // From the current position (0, 0) the point lies at 45°, 1.47° away, which is outside the 1°
    // tolerance.
    EXPECT_FALSE(face.finished());
    // 44.5° is 0.5° from 45°, so the judgement from the current position passes.
    scene.self_at(xy(0, 0), 44.5, xy(0, 0.5));
    EXPECT_TRUE(face.finished());
}

TEST(ActFaceTo, DirectionModeTurnsTheShortWay)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 170.0);
    Act_Face_To face(scene.fri, Degree(-170.0), Degree(1.5));
    // From 170° to −170° the short way is +20, not −340.
    EXPECT_EQ(describe(face.command()), "turn 20");
}

TEST(ActFaceTo, LocalisesFirstWhenThePositionIsUnknown)
{
    Skill_Scene scene;
    scene.self_unlocalised();
    Act_Face_To face(scene.fri, Degree(90.0), Degree(1.5));
    EXPECT_FALSE(face.finished());
    // These are the same first three turns as the scan of Act_Guarantee_Self_Position.
    EXPECT_EQ(run(face, 3), (std::vector<std::string>{"turn 180", "turn 90", "turn -180"}));
}

// --- Act_Face_To_Ball --------------------------------------------------------------------------------

TEST(ActFaceToBall, BallAcrossTheSeamIsAShortTurn)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 170.0);
    // The ball lies at -170°: 20° to the left of the body, across the ±180° seam.
    scene.ball_at(D2_Vector(D2_Vector::Pole, 10.0, Degree(-170.0).radian()));
    Act_Face_To_Ball face(scene.fri, Degree(1.5), Degree(0.0));
    EXPECT_FALSE(face.finished());
    const Soccer_Command c = face.command();
    ASSERT_EQ(c.kind(), Turn_Command);
    EXPECT_NEAR(c.turn_moment().degree(), 20.0, 1e-9);
    // −171° is 1° off the ball's −170°, within the 1.5 tolerance.
    scene.self_at(xy(0, 0), -171.0);
    EXPECT_TRUE(face.finished());
}

TEST(ActFaceToBall, BallStraightBehindSendsTheClampedMoment)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0.2, 0));
    // The ball lies just short of straight behind, at about 179.9°. Doubled by the speed of 0.2,
    // the moment passes 180 and is clamped.
    scene.ball_at(xy(-10.0, 0.01));
    Act_Face_To_Ball face(scene.fri, Degree(1.5), Degree(0.0));
    EXPECT_EQ(describe(face.command()), "turn 180");
    Debug_Capture capture;
    // The coordinate lines are written on this second call, so the capture counts each of them
    // once.
    face.command();
    EXPECT_EQ(capture.count("ball coordinate = [-10,0.01]"), 1) << capture.text();
    EXPECT_EQ(capture.count("self coordinate = [0,0,0]"), 1);
}

TEST(ActFaceToBall, OffsetShiftsTheWantedDirection)
{
    Skill_Scene scene;
    scene.ball_at(xy(0, 10));  // at 90°
    // The wanted direction is the ball's direction less the offset: 90 − 90 = 0 is where the body
    // already points, while 90 − 60 = 30 needs a turn of 30.
    EXPECT_TRUE(Act_Face_To_Ball(scene.fri, Degree(1.5), Degree(90.0)).finished());
    Act_Face_To_Ball face(scene.fri, Degree(1.5), Degree(60.0));
    EXPECT_EQ(describe(face.command()), "turn 30");
}

TEST(ActFaceToBall, SearchesALostBallFirst)
{
    Skill_Scene scene;
    scene.ball_at(xy(0, 10), xy(0, 0), -11);  // too old to count as located
    Act_Face_To_Ball face(scene.fri, Degree(1.5), Degree(0.0));
    // Facing where the ball was does not count; the search first faces that place, head in line.
    scene.self_at(xy(0, 0), 90.0);
    // The body now faces the ball's last place, but the ball is still not located, so the action
    // goes on.
    EXPECT_FALSE(face.finished());
    scene.self_at(xy(0, 0), 0.0);
    EXPECT_EQ(describe(face.command()), "turn 90 +neck 0");
}

// --- Act_Guarantee_Self_Position --------------------------------------------------------------------

TEST(ActGuaranteeSelfPosition, LocalisedPlayerIsFinishedBeforeActing)
{
    Skill_Scene scene;
    // A fresh scene has the agent localised, so there is nothing to do.
    EXPECT_TRUE(Act_Guarantee_Self_Position(scene.fri).finished());
}

TEST(ActGuaranteeSelfPosition, UnlocalisedPlayerScansThenTurnsSteadily)
{
    Skill_Scene scene;
    scene.self_unlocalised();
    Act_Guarantee_Self_Position g(scene.fri);
    // The scan runs 180, 90, −180 and −90, then steady 45° turns. The scene never updates, so the
    // agent stays unlocalised and the turns continue.
    EXPECT_EQ(run(g, 7), (std::vector<std::string>{"turn 180", "turn 90", "turn -180", "turn -90", "turn 45",
                                                    "turn 45", "turn 45"}));
    // A position whose counter fell under -5 counts as lost.
    scene.self_at(xy(0, 0), 0.0);
    // The agent's own record sits in the teammate array at its uniform number less one.
    scene.edit().teammate[Skill_Scene::self_number - 1].coordinate_accuracy = -6;
    scene.publish();
    EXPECT_FALSE(g.finished());
}

// --- Act_Find_Ball ------------------------------------------------------------------------------------

TEST(ActFindBall, SweepsThenTurnsThirtyFiveThenTheCount)
{
    Skill_Scene scene;
    // Never seen, the ball reads as the centre, which the agent already faces; the head is 30° off.
    scene.self_at(xy(10, 0), 180.0, xy(0, 0), 30.0);
    Act_Find_Ball find(scene.fri, 0);
    // The four sweeps alternate sides and each is 40° larger than the last. Then come fourteen
    // turns of 35°, then 15, 16 and 17.
    std::vector<std::string> expected = {"turn -40 +neck -30", "turn 80 +neck -30", "turn -120 +neck -30",
                                         "turn 160 +neck -30"};
    for (int i = 0; i < 14; ++i) {
        expected.push_back("turn 35 +neck -30");
    }
    for (const char* s : {"turn 15 +neck -30", "turn 16 +neck -30", "turn 17 +neck -30"}) {
        expected.push_back(s);
    }
    EXPECT_EQ(run(find, static_cast<int>(expected.size())), expected);
}

TEST(ActFindBall, FinishedOnceTheBallIsLocatedAgain)
{
    Skill_Scene scene;
    // At cycle 10, a ball seen 11 cycles ago counts as lost and one seen 10 ago counts as located.
    scene.ball_at(xy(5, 5), xy(0, 0), -11);
    Act_Find_Ball find(scene.fri, 0);
    EXPECT_FALSE(find.finished());
    scene.ball_at(xy(5, 5), xy(0, 0), -10);
    EXPECT_TRUE(find.finished());
    // Seen 3 cycles ago at cycle 10: cycle 7, before a search that asks for cycle 8 on.
    scene.ball_at(xy(5, 5), xy(0, 0), -3);
    // The second argument is the earliest cycle a sighting may come from.
    EXPECT_FALSE(Act_Find_Ball(scene.fri, 8).finished());
    EXPECT_TRUE(Act_Find_Ball(scene.fri, 7).finished());
}

TEST(ActFindBall, FirstFacesWhereTheBallWas)
{
    Skill_Scene scene;
    // From the agent facing 0, the ball at (0, −10) lies at −90°, and the debug line prints that
    // last known place.
    scene.ball_at(xy(0, -10), xy(0, 0), -20);
    Act_Find_Ball find(scene.fri, 0);
    Debug_Capture capture;
    EXPECT_EQ(describe(find.command()), "turn -90 +neck 0");
    EXPECT_EQ(capture.count("ball = [0,-10]"), 1) << capture.text();
}

// --- Act_Move_To_Fragment and Act_Go_To_Point --------------------------------------------------------

TEST(ActMoveToFragment, TargetWithinToleranceIsFinishedBeforeActing)
{
    Skill_Scene scene;
    EXPECT_TRUE(Act_Move_To_Fragment(scene.fri, xy(0.3, 0), 0.5, false, -1, false).finished());
    // A negative tolerance is taken by its size, while an unlocalised agent is never finished
    // before acting.
    EXPECT_TRUE(Act_Move_To_Fragment(scene.fri, xy(0.3, 0), -0.5, false, -1, false).finished());  // |tolerance|
    scene.self_unlocalised();
    EXPECT_FALSE(Act_Move_To_Fragment(scene.fri, xy(0.3, 0), 0.5, false, -1, false).finished());
}

TEST(ActMoveToFragment, TargetAheadIsOneDashAndFinishes)
{
    Skill_Scene scene;
    Act_Move_To_Fragment move(scene.fri, xy(3, 0), 0.5, false, -1, false);
    // 3 m straight ahead needs no turn: one full dash and the fragment is done.
    EXPECT_EQ(describe(move.command()), "dash 100");
    EXPECT_TRUE(move.finished());
    // The power limit and the distance rule: 0.9 m from rest is power 150, limited to 100 and then to 70.
    Act_Move_To_Fragment limited(scene.fri, xy(3, 0), 0.5, false, 70.0, false);
    EXPECT_EQ(describe(limited.command()), "dash 70");
    Act_Move_To_Fragment short_way(scene.fri, xy(0.3, 0), 0.1, false, -1, false);
    // 0.3 m needs 0.3 / 0.006 = 50, which is under the limit of 100.
    EXPECT_EQ(describe(short_way.command()), "dash 50");
}

TEST(ActMoveToFragment, TurnsFirstThenThirtyDegreesAreGoodEnough)
{
    Skill_Scene scene;
    Act_Move_To_Fragment move(scene.fri, xy(0, 5), 1.0, false, -1, false);
    Debug_Capture capture;
    // The target at (0, 5) is 90° to the left, beyond asin(1.0 / 5), so the first command is a
    // turn.
    EXPECT_EQ(describe(move.command()), "turn 90");
    EXPECT_EQ(capture.count("##TURN##"), 1);
    EXPECT_FALSE(move.finished());
    // 20° off: more than asin(0.2) = 11.5°, but after a first turn 30° will do.
    scene.self_at(xy(0, 0), 70.0);
    EXPECT_EQ(move.command().kind(), Dash_Command);
    EXPECT_EQ(capture.count("##DASH##"), 1);
    EXPECT_EQ(move.turn_count(), 1);
}

TEST(ActMoveToFragment, AfterFourTurnsItDashesWhateverTheAngle)
{
    Skill_Scene scene;
    Act_Move_To_Fragment move(scene.fri, xy(0, 5), 1.0, false, -1, false);
    // The scene is not updated, so the body stays at 0 and each call turns 90 again. After the
    // fourth turn the dash comes regardless of the angle, and it finishes the fragment, which is
    // why six calls give five commands.
    EXPECT_EQ(run(move, 6), (std::vector<std::string>{"turn 90", "turn 90", "turn 90", "turn 90", "dash 0"}));
    EXPECT_TRUE(move.finished());
}

TEST(ActMoveToFragment, TargetBehindIsABackDashWhenAllowed)
{
    Skill_Scene scene;
    // Stamina 3000 is well above the 1751 that the back dash needs.
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 0.0, 3000.0);
    Act_Move_To_Fragment back(scene.fri, xy(-3, 0), 1.0, false, -1, true);
    Debug_Capture capture;
    EXPECT_EQ(describe(back.command()), "dash -100");
    EXPECT_EQ(capture.count("##BACK DASH##"), 1);
    // Stamina 1750 is the least that allows it (max(0.5 x 3500, 200 + 0.3 x 3500) + 1 = 1751).
    scene.stamina(1750.0);
    Act_Move_To_Fragment tired(scene.fri, xy(-3, 0), 1.0, false, -1, true);
    // Refused the back dash, the agent turns round to face the target instead.
    EXPECT_EQ(describe(tired.command()), "turn -180");
    // Without a back dash the target behind is a turn, never a run the wrong way.
    scene.stamina(3000.0);
    Act_Move_To_Fragment forward_only(scene.fri, xy(-10, 0), 1.0, false, -1, false);
    EXPECT_EQ(describe(forward_only.command()), "turn -180");
    // Near (within 10 m) with the near rule set: back dash.
    Act_Move_To_Fragment near(scene.fri, xy(-5, 0), 1.0, true, -1, false);
    // The back-dash flag is off here; the near rule alone allows the backward dash.
    EXPECT_EQ(describe(near.command()), "dash -100");
}

TEST(ActMoveToFragment, BackDashIsLimitedByTheBackwardStaminaAllowance)
{
    Skill_Scene scene;
    // After four turns, a target behind is a back dash; 1100 of stamina leaves 1099 - 1050 = 49
    // above the recovery floor (0.3 x 3500), under the backward reserve of 1250.
    scene.self_at(xy(0, 0), 0.0, xy(0, 0), 0.0, 1100.0);
    Act_Move_To_Fragment move(scene.fri, xy(-5, 0.2), 0.1, false, -1, false);
    // No update between calls, so the first four commands are turns and the fifth is the back
    // dash.
    const std::vector<std::string> got = run(move, 5);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got.back(), "dash -49");
}

TEST(ActMoveToFragment, WritesItsDebugLines)
{
    Skill_Scene scene;
    scene.self_at(xy(1, 2), 0.0, xy(0.5, 0));
    Act_Move_To_Fragment move(scene.fri, xy(11.5, 2), 1.0, false, -1, false);
    Debug_Capture capture;
    move.command();
    EXPECT_EQ(capture.count("in Act_Move_To_Fragment"), 1) << capture.text();
    EXPECT_EQ(capture.count("to = [11.5,2]"), 1) << capture.text();
    // The vector starts from the next position (1.5, 2), one velocity step ahead, so it is 10 long
    // and not 10.5.
    EXPECT_EQ(capture.count("vec = [10,0], r = 10"), 1) << capture.text();
    EXPECT_EQ(capture.count("vec.theta() = 0"), 1) << capture.text();
    EXPECT_EQ(capture.count("vec.theta() - self_body_angle = 0"), 1) << capture.text();
}

TEST(ActGoToPoint, FinishesWithItsFragment)
{
    Skill_Scene scene;
    Act_Go_To_Point go(scene.fri, xy(5, 0), 1.0, false, -1);
    EXPECT_FALSE(go.finished());
    // 5 m ahead, the fragment's single dash of 100 also finishes the walk.
    EXPECT_EQ(describe(go.command()), "dash 100");
    EXPECT_TRUE(go.finished());
    // 0.5 m away is within the 1.0 tolerance, so there is nothing to walk.
    EXPECT_TRUE(Act_Go_To_Point(scene.fri, xy(0.5, 0), 1.0, false, -1).finished());
}

TEST(ActGoToPoint, SetPlayRulesEndTheWalk)
{
    struct Case {
        Play_Mode mode;
        D2_Vector self;
        D2_Vector ball;
        bool finished;
    };
    // The target (−40, 0) is far from every start, so only the set-play rule can end the walk. The
    // kick-in rows put 10 m from the ball on the finishing side and 11 m on the other, and play on
    // does not end it.
    const Case cases[] = {
        {Their_Corner_Kick_Mode, xy(40, 20), xy(52, 34), false},
        {Their_Corner_Kick_Mode, xy(45, 27), xy(52, 34), true},  // 9.9 m from the ball
        {Their_Kick_In_Mode, xy(10, 24), xy(10, 34), true},
        {Their_Kick_In_Mode, xy(10, 23), xy(10, 34), false},
        {Their_Goal_Kick_Mode, xy(30, 0), xy(47, 9), true},
        {Their_Kick_Off_Mode, xy(-2, 0), xy(0, 0), true},
        {Their_Kick_Off_Mode, xy(20, 0), xy(0, 0), false},
        {Our_Kick_Off_Mode, xy(-0.5, 3), xy(0, 0), true},
        {Our_Kick_Off_Mode, xy(-0.4, 3), xy(0, 0), false},
        {Play_On_Mode, xy(20, 0), xy(21, 0), false},
    };
    for (const Case& c : cases) {
        Skill_Scene scene;
        scene.self_at(c.self, 0.0);
        scene.ball_at(c.ball);
        scene.play_mode(c.mode);
        EXPECT_EQ(Act_Go_To_Point(scene.fri, xy(-40, 0), 1.0, false, -1).finished(), c.finished)
            << play_mode_name(c.mode) << " at " << c.self;
    }
}

TEST(ActGoToPoint, RefereeRecordsOfTheirFreeKick)
{
    Skill_Scene scene;
    scene.self_at(xy(10, 0), 0.0);
    scene.ball_at(xy(11, 20));
    scene.play_mode(Their_Free_Kick_Mode);
    // Without a referee record, the free kick alone does not end the walk.
    EXPECT_FALSE(Act_Go_To_Point(scene.fri, xy(-40, 0), 1.0, false, -1).finished());
    // An offside: standing at or beyond the ball's x less 2 is enough.
    scene.edit().game_state.referee_time = 10;
    scene.edit().game_state.referee.kind = Referee_Info::Offside;
    scene.publish();
    EXPECT_TRUE(Act_Go_To_Point(scene.fri, xy(-40, 0), 1.0, false, -1).finished());
    // A goalkeeper's catch ends it at once.
    scene.self_at(xy(-30, 0), 0.0);
    scene.edit().game_state.referee.kind = Referee_Info::Goalie_Catch_Ball;
    scene.publish();
    EXPECT_TRUE(Act_Go_To_Point(scene.fri, xy(-40, 0), 1.0, false, -1).finished());
}

// --- Act_Stop ------------------------------------------------------------------------------------------

TEST(ActStop, CancelsTheSpeedAlongTheBody)
{
    Skill_Scene scene;
    scene.self_at(xy(0, 0), 0.0, xy(0.3, 0));
    Act_Stop stop(scene.fri, 0.01);
    EXPECT_FALSE(stop.finished());
    // A backward dash accelerates at 0.7 of a forward one: 0.3 / (0.006 x 0.7) = 71.4.
    EXPECT_EQ(describe(stop.command()), "dash -71");
    // Only the part along the body: 0.3 at 60° off the body is 0.15.
    scene.self_at(xy(0, 0), 60.0, xy(0.3, 0));
    // 0.15 / 0.0042 = 35.7, which is rounded to 36.
    EXPECT_EQ(describe(stop.command()), "dash -36");
    scene.self_at(xy(0, 0), 0.0, xy(0.3, 0), 0.0, 1250.0);
    // At stamina 1250 the stop waits instead of dashing.
    EXPECT_EQ(stop.command().kind(), Wait_Command);
    scene.self_at(xy(0, 0), 0.0, xy(0.005, 0));
    // 0.005 is under the 0.01 threshold, so the agent counts as stopped.
    EXPECT_TRUE(stop.finished());
}
