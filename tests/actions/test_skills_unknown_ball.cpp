// A ball the agent does not know is never read as a coordinate. After a sight that should have
// shown the ball and did not, the world model cancels the ball (its accuracy drops by 100) but
// keeps the stale coordinate; on a real server that coordinate lay at the player's feet while the
// ball was 10 m away, and the interception drill "finished" at once. Every kind of place that
// reads the ball is tried with the ball half a metre ahead, seen now or only a stale guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/skill_scene.h"
#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/reception.h"
#include "actions/skills/shooting.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_my_dribble.h"
#include "team/team_predicates.h"

namespace {

using skill_scene::Skill_Scene;
using skill_scene::xy;

struct Ball_Case {
    const char* what;
    int accuracy;
    bool located;
};

// Seen now, predicted for ten cycles (the last accuracy that counts), one cycle more, and a ball
// cancelled by a sight that should have shown it.
const std::vector<Ball_Case>& ball_cases()
{
    static const std::vector<Ball_Case> cases{
        {"seen now", 0, true},
        {"predicted for ten cycles", Ball_Reference::LOCATED_ACCURACY, true},
        {"predicted for eleven cycles", Ball_Reference::LOCATED_ACCURACY - 1, false},
        {"cancelled", -100, false},
    };
    return cases;
}

// The agent at the origin facing +x, at rest, the ball half a metre ahead with the case's accuracy.
void ball_at_the_feet(Skill_Scene& s, const Ball_Case& c)
{
    s.self_at(xy(0.0, 0.0), 0.0);
    s.ball_at(xy(0.5, 0.0), xy(0.0, 0.0), c.accuracy);
}

}  // namespace

// The world model's own reading: the ball counts as kickable only while its position is known.
TEST(Unknown_Ball, WorldModelReadingsNeedALocatedBall)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        ball_at_the_feet(s, c);
        EXPECT_EQ(s.fri.ball().is_located(), c.located);
        EXPECT_EQ(s.fri.self().ball_kickable(), c.located);
        EXPECT_EQ(s.fri.self().ball_controllable(), c.located);
        EXPECT_EQ(ball_in_kick_reach(s.fri), c.located);
    }
}

// Interception made anew every cycle: with the ball known at the feet it is over; with a stale
// ball it is not over, and it looks for the ball (a turn) instead of running for the stale place.
TEST(Unknown_Ball, InterceptionSearchesInsteadOfFinishing)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        reset_interception_cache();
        Skill_Scene s;
        ball_at_the_feet(s, c);
        Act_Get_Ball_Fragment fragment(s.fri, -1.0, false);
        EXPECT_EQ(fragment.finished(), c.located);
        if (!c.located) {
            const Soccer_Command command = fragment.command();
            EXPECT_EQ(command.kind(), Turn_Command) << command.text();
        }
    }
}

// Reception likewise: received only when the ball is known at the feet, else a look for it.
TEST(Unknown_Ball, ReceptionSearchesInsteadOfFinishing)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        reset_reception_cache();
        Skill_Scene s;
        ball_at_the_feet(s, c);
        Act_Receive_Ball receive(s.fri, -1.0, false, -1);
        EXPECT_EQ(receive.finished(), c.located);
        if (!c.located) {
            const Soccer_Command command = receive.command();
            EXPECT_EQ(command.kind(), Turn_Command) << command.text();
        }
    }
}

// Kicks: every kick command needs a known, kickable ball; without one there is no command at all.
TEST(Unknown_Ball, KickCommandsNeedAKnownKickableBall)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        ball_at_the_feet(s, c);
        const int expected = c.located ? Kick_Command : No_Command;
        EXPECT_EQ(put_to_command(s.fri, xy(10.0, 0.0)).kind(), expected);
        EXPECT_EQ(single_kick_command(s.fri, xy(10.0, 0.0), 50.0).kind(), expected);
        EXPECT_EQ(single_hard_kick_command(s.fri, Degree(0.0)).kind(), expected);
        EXPECT_EQ(hard_kick_to_command(s.fri, xy(30.0, 5.0)).kind(), expected);
    }
    // A known ball out of reach is not kicked either.
    Skill_Scene far;
    far.self_at(xy(0.0, 0.0), 0.0);
    far.ball_at(xy(1.2, 0.0));
    EXPECT_EQ(put_to_command(far.fri, xy(10.0, 0.0)).kind(), No_Command);
    EXPECT_EQ(single_hard_kick_command(far.fri, Degree(0.0)).kind(), No_Command);
}

// Skills that keep or stop the ball at the feet are over once the ball is out of sight: they do
// not go on kicking a stale coordinate.
TEST(Unknown_Ball, BallSkillsAtTheFeetEndWhenTheBallIsUnknown)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        ball_at_the_feet(s, c);
        // A rolling ball to stop: the stop is needed only while the ball is known.
        s.ball_at(xy(0.5, 0.0), xy(0.5, 0.0), c.accuracy);
        Act_Stop_Ball stop(s.fri, 0.01);
        EXPECT_EQ(stop.finished(), !c.located);
        Act_Hard_Kick_To hard(s.fri, xy(30.0, 0.0));
        EXPECT_EQ(hard.finished(), !c.located);
        Act_Keep_Ball keep(s.fri);
        EXPECT_EQ(keep.finished(), !c.located);
        Act_My_Keep_Ball my_keep(s.fri, Degree(0.0));
        EXPECT_EQ(my_keep.finished(), !c.located);
        Act_Shoot shoot(s.fri);
        EXPECT_EQ(shoot.finished(), !c.located);
    }
}

// The run to a point in the opponents' free kick ends once the agent comes within the set-play
// distance of the ball (10.15 m), and only of a ball whose position is known.
TEST(Unknown_Ball, SetPlayRunEndsOnlyByAKnownBall)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        s.play_mode(Their_Free_Kick_Mode);
        s.self_at(xy(0.0, 0.0), 0.0);
        s.ball_at(xy(5.0, 0.0), xy(0.0, 0.0), c.accuracy);
        Act_Go_To_Point run(s.fri, xy(-20.0, 0.0), 1.0, false, 100.0);
        EXPECT_EQ(run.finished(), c.located);
    }
}

// Team rules: the kick condition of the team behaviour holds only for a known ball.
TEST(Unknown_Ball, TeamKickConditionNeedsAKnownBall)
{
    for (const Ball_Case& c : ball_cases()) {
        SCOPED_TRACE(c.what);
        Skill_Scene s;
        ball_at_the_feet(s, c);
        EXPECT_EQ(BallKickable()(s.fri), c.located);
    }
}
