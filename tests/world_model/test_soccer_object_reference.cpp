// Object references (ball, players, teams, play mode) and player predicates on hand-built snapshots.
#include <gtest/gtest.h>

#include <limits>

#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

using namespace world_scene;

namespace {

// Passed to player_at as the body direction to leave a player's body unknown, so that player's
// body_direction() reports not valid.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Counts its evaluations and answers a fixed value.
class Counting_Predicate : public Player_Predicate_Entity {
public:
    // count is not owned: the int it points to must outlive every evaluation, and several
    // predicates may share one counter.
    Counting_Predicate(bool answer, int* count) : answer_(answer), count_(count) {}
    bool operator()(const Player_Reference&) const override
    {
        // Counting before answering lets a test see whether a composed predicate reached this
        // operand at all.
        ++*count_;
        return answer_;
    }

private:
    bool answer_;
    int* count_;
};

}  // namespace

// A Player_Reference is looked up in the world's current snapshot on each accessor call, so a
// reference taken in cycle 20 answers from every later snapshot without being fetched again.
TEST(PlayerReference, KeptAcrossCyclesItReadsTheCurrentValues)
{
    Snapshot* first = empty_scene(7, S_Time(20, 0));
    first->opponent[3] = player_at(xy(10, 5), 45.0, xy(0.2, 0), 0);
    Swappable_World world(first);
    const Field_Recog_Interface fri(world);
    // Numbers are 1-based while the snapshot arrays are 0-based: opponent 4 reads opponent[3].
    const Player_Reference kept = fri.player(Opponent_Side, 4);
    EXPECT_DOUBLE_EQ(kept.coordinate().x(), 10.0);
    EXPECT_EQ(kept.coordinate().accuracy, 0);
    EXPECT_TRUE(kept.body_direction().valid());
    EXPECT_NEAR(kept.body_direction().degree(), 45.0, 1e-9);
    EXPECT_NEAR(kept.neck_direction().degree(), 75.0, 1e-9);
    // The reported body range has its lower end one degree below the 45-degree estimate.
    EXPECT_NEAR(kept.body_direction_range().min.degree(), 44.0, 1e-9);

    // Next cycle: predicted on, body unknown.
    Snapshot* second = empty_scene(7, S_Time(21, 0));
    second->opponent[3] = player_at(xy(10.2, 5), NaN, xy(0.2, 0), -1);
    // Swapping the shared snapshot is all a new cycle takes; kept itself is not touched.
    world.current = share(second);
    EXPECT_DOUBLE_EQ(kept.coordinate().x(), 10.2);
    EXPECT_EQ(kept.coordinate().accuracy, -1);
    EXPECT_FALSE(kept.body_direction().valid());

    // Standing clock: only the count changes.
    Snapshot* third = empty_scene(7, S_Time(21, 1));
    // Same cycle 21 with a higher stoppage count, but a fresh empty scene: nothing carries over
    // from the previous snapshot, so the coordinate falls back to never known.
    world.current = share(third);
    EXPECT_FALSE(kept.coordinate().known());
    EXPECT_EQ(kept.coordinate().accuracy, NEVER_KNOWN_ACCURACY);
    // Compared with whatever region empty_scene put there, not with a fixed value.
    EXPECT_EQ(kept.coordinate_region(), third->opponent[3].coordinate.region);
}

// The world model keeps only the coordinate in the agent's teammate entry; velocity, body and neck
// live in the self estimate, and the self reference must answer them from there.
TEST(PlayerReference, SelfAnswersFromTheSelfEstimate)
{
    Snapshot* first = empty_scene(7, S_Time(40, 0));
    // Teammate 7 (index 6) is the agent, matching the 7 handed to empty_scene.
    first->teammate[6].coordinate = Vector_Estimate{true, D2_Region::universal_region(), xy(-3, 4)};
    first->teammate[6].coordinate_accuracy = 0;
    first->self.coordinate = first->teammate[6].coordinate;
    first->self.velocity = Vector_Estimate{true, D2_Region::universal_region(), xy(0.3, -0.1)};
    // The asserts read these fields as valid, min, max, value: 102 is the direction and 100..104
    // the range.
    first->self.body_direction = Angle_Estimate{true, Degree(100.0), Degree(104.0), Degree(102.0)};
    first->self.neck_angle = Angle_Estimate{true, Degree(-45.0), Degree(-43.0), Degree(-44.0)};
    first->teammate[2] = player_at(xy(5, 5), NaN);  // another teammate: its own record only
    Swappable_World world(first);
    const Field_Recog_Interface fri(world);
    const Player_Reference& self = fri.self();

    EXPECT_DOUBLE_EQ(self.coordinate().x(), -3.0);
    EXPECT_EQ(self.velocity().accuracy, 0);
    EXPECT_DOUBLE_EQ(self.velocity().x(), 0.3);
    EXPECT_DOUBLE_EQ(self.velocity().y(), -0.1);
    EXPECT_EQ(self.velocity_region(), first->self.velocity.region);
    ASSERT_TRUE(self.body_direction().valid());
    EXPECT_EQ(self.body_direction().radian(), Degree(102.0).radian());
    EXPECT_TRUE(self.body_direction_range().valid);
    EXPECT_NEAR(self.body_direction_range().min.degree(), 100.0, 1e-9);
    EXPECT_NEAR(self.body_direction_range().max.degree(), 104.0, 1e-9);
    // Where the head faces: the body direction plus the neck angle, interval ends added.
    ASSERT_TRUE(self.neck_direction().valid());
    // 102 + (-44) = 58; the range ends are 100 + (-45) = 55 and 104 + (-43) = 61.
    EXPECT_NEAR(self.neck_direction().degree(), 58.0, 1e-9);
    EXPECT_NEAR(self.neck_direction_range().min.degree(), 55.0, 1e-9);
    EXPECT_NEAR(self.neck_direction_range().max.degree(), 61.0, 1e-9);
    // A copy of the agent's reference answers the same; other players are untouched.
    const Player_Reference copy = fri.player(Our_Side, 7);
    EXPECT_EQ(copy.body_direction().radian(), self.body_direction().radian());
    EXPECT_FALSE(fri.teammate(3).body_direction().valid());
    // Teammate 3 answers from its own record, not from the self estimate's velocity of 0.3.
    EXPECT_DOUBLE_EQ(fri.teammate(3).velocity().x(), 0.0);

    // Next cycle the body direction is lost (the neck angle alone says nothing about the head).
    Snapshot* second = empty_scene(7, S_Time(41, 0));
    // Only velocity and neck angle are carried over; body direction and coordinate stay as
    // empty_scene left them, which makes the body, the head direction and the coordinate unknown
    // below.
    second->self.velocity = first->self.velocity;
    second->self.neck_angle = first->self.neck_angle;
    world.current = share(second);
    EXPECT_FALSE(self.body_direction().valid());
    EXPECT_FALSE(self.body_direction_range().valid);
    EXPECT_FALSE(self.neck_direction().valid());
    EXPECT_FALSE(self.coordinate().known());
    EXPECT_TRUE(self.velocity().known());
}

TEST(PlayerReference, UnknownPlayerReferenceIsValidOnlyForItsSnapshot)
{
    Snapshot* first = empty_scene(7, S_Time(30, 0));
    // Unknown players are addressed by their index in the snapshot's list; index 1 is the second
    // entry at (-8, 1).
    first->unknown_opponent.push_back(player_at(xy(3, 3), NaN, xy(0, 0), 0));
    first->unknown_opponent.push_back(player_at(xy(-8, 1), NaN, xy(0, 0), 0));
    Swappable_World world(first);
    const Field_Recog_Interface fri(world);
    const Player_Reference second_unknown = fri.unknown_opponent(1);
    EXPECT_TRUE(second_unknown.valid());
    EXPECT_TRUE(second_unknown.is_unknown());
    // An unknown player carries number -1.
    EXPECT_EQ(second_unknown.player_number(), -1);
    EXPECT_DOUBLE_EQ(second_unknown.coordinate().x(), -8.0);

    // Next cycle the unknown list was rebuilt (one entry only): the old index names nobody now. The
    // reference says so and answers with unknown values instead of someone else's.
    Snapshot* next = empty_scene(7, S_Time(31, 0));
    // With one entry, index 1 is past the end, so the old reference cannot land on this player.
    next->unknown_opponent.push_back(player_at(xy(50, 0), NaN, xy(0, 0), 0));
    world.current = share(next);
    EXPECT_FALSE(second_unknown.valid());
    EXPECT_FALSE(second_unknown.coordinate().known());
    EXPECT_TRUE(fri.players(Unknown_Player_Predicate()).empty());
    // 12 is the 11 numbered opponents plus this cycle's single unknown opponent.
    EXPECT_EQ(fri.players(Opponent_Predicate()).size(), 12u);
}

TEST(PlayerReferenceDeathTest, BadNumbersAreProgramErrors)
{
    // A snapshot that never changes needs no Swappable_World.
    const Field_Recog_Interface fri(share(empty_scene()));
    // Valid numbers run from 1 to MAX_PLAYER; 12 fails the same check for the opponents.
    EXPECT_DEATH(Player_Reference(fri, Our_Side, 0), "1 <= num && num <= MAX_PLAYER");
    EXPECT_DEATH(Player_Reference(fri, Opponent_Side, 12), "1 <= num && num <= MAX_PLAYER");
    // A numbered reference needs a known side.
    EXPECT_DEATH(Player_Reference(fri, Unknown_Side, 3), "side != S_Side::Unknown");
    // The four-argument form names an unknown player by list index, and then the number must be
    // -1.
    EXPECT_DEATH(Player_Reference(fri, Our_Side, 3, 0), "num == -1");
    // empty_scene has no unknown teammates, so even index 0 is out of range.
    EXPECT_DEATH(fri.unknown_teammate(0), "unknown_index < static_cast<int>");
}

TEST(PlayerReference, DefaultReferenceAnswersUnknown)
{
    // Bound to no world: every accessor answers unknown, empty, false or 0 instead of reading a
    // snapshot.
    const Player_Reference none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.side(), Unknown_Side);
    EXPECT_EQ(none.player_number(), -1);
    EXPECT_FALSE(none.coordinate().known());
    EXPECT_EQ(none.velocity().accuracy, NEVER_KNOWN_ACCURACY);
    EXPECT_EQ(none.coordinate_region(), D2_Region::empty_region());
    EXPECT_FALSE(none.body_direction().valid());
    EXPECT_FALSE(none.is_self());
    EXPECT_FALSE(none.is_goalie());
    EXPECT_FALSE(none.ball_kickable());
    EXPECT_EQ(none.field_side(), 0);
}

TEST(PlayerReference, GoalieCatchKickAndOffside)
{
    Snapshot* s = empty_scene(7);
    // The agent plays on field side 2, so our players report 2 and the opponents 1.
    s->game_state.game_info.side = 2;
    set_ball(*s, xy(-40, 3), xy(0, 0));
    s->our_goalie_number = 1;
    // -1 leaves the opponents' goalie unknown.
    s->opponent_goalie_number = -1;
    // At 1.1 m the goalie is outside the kickable distance of 1.035 but inside its control
    // distance of 1.15, so only ball_controllable holds.
    s->teammate[0] = player_at(xy(-41.1, 3), 0.0);   // our goalie, 1.1 m from the ball, in our area
    // 1.0 m is within the 1.035 kickable distance.
    s->teammate[6] = player_at(xy(-39.0, 3), 0.0);   // the agent, 1.0 m from the ball
    s->teammate[9] = player_at(xy(30, 0), 0.0);      // teammate 10, beyond the offside line
    s->opponent[0] = player_at(xy(36.5, 0), 0.0);
    s->opponent[1] = player_at(xy(20, 0), 0.0);
    s->opponent[8] = player_at(xy(-45, 0), 0.0);    // behind our defence line
    s->unknown_teammate.push_back(player_at(xy(0, 0), NaN));
    // Read as valid, min, max, value: stamina() answers 4005 and the estimate's max is 4010.
    s->self.stamina = Value_Estimate{true, 4000, 4010, 4005};
    s->self.view_width_known = true;
    s->self.view_width = Wide;
    // Derives the offside and defence lines from the positions set above; the offside asserts
    // below depend on this call.
    s->update_lines();
    const Field_Recog_Interface fri(share(s));

    EXPECT_EQ(fri.self().field_side(), 2);
    EXPECT_EQ(fri.opponent(1).field_side(), 1);
    EXPECT_TRUE(fri.teammate(1).is_goalie());
    EXPECT_TRUE(fri.teammate(1).can_catch());
    EXPECT_DOUBLE_EQ(fri.teammate(1).control_distance(), 1.15);
    EXPECT_FALSE(fri.teammate(1).ball_kickable());
    EXPECT_TRUE(fri.teammate(1).ball_controllable());
    EXPECT_DOUBLE_EQ(fri.self().kickable_distance(), 1.035);
    EXPECT_TRUE(fri.self().ball_kickable());
    EXPECT_FALSE(fri.self().is_goalie());
    // The opponents' goalie is not known: neither number 1 nor an unknown player is taken for it.
    EXPECT_FALSE(fri.opponent(1).is_goalie());
    EXPECT_FALSE(fri.unknown_teammate(0).is_goalie());
    EXPECT_FALSE(fri.opponent_team().goalie().valid());
    EXPECT_EQ(fri.our_team().goalie().player_number(), 1);

    EXPECT_DOUBLE_EQ(fri.self().stamina(), 4005.0);
    EXPECT_EQ(fri.self().stamina_estimate().max, 4010.0);
    // A player other than the agent has no stamina estimate here and answers the server's maximum.
    EXPECT_DOUBLE_EQ(fri.teammate(10).stamina(), SServer_Param::stamina_max());
    EXPECT_EQ(fri.self().view_width(), Wide);
    EXPECT_EQ(fri.teammate(10).view_width(), 0);

    // Offside line: second-largest opponent x (20), or the ball if further; defence line: second-
    // smallest teammate x (-39) or the ball (-40).
    EXPECT_TRUE(fri.teammate(10).offside_position());
    EXPECT_FALSE(fri.self().offside_position());
    // The defence line is -40, the ball, which lies below the second-smallest teammate x of -39:
    // opponent 9 at -45 is beyond it, opponent 2 at 20 is not.
    EXPECT_TRUE(fri.opponent(9).offside_position());
    EXPECT_FALSE(fri.opponent(2).offside_position());
    // A point exactly on the line already counts as offside.
    EXPECT_TRUE(fri.in_offside_area(xy(20, 0)));
    EXPECT_FALSE(fri.in_offside_area(xy(19.9, 0)));
}

TEST(TeamReference, SidesGoalsAndLines)
{
    Snapshot* s = empty_scene(7);
    s->game_state.game_info.side = 1;
    s->offside_line_x = 12.0;
    s->defense_line_x = -8.0;
    const Field_Recog_Interface fri(share(s));
    const Team_Reference ours = fri.our_team();
    const Team_Reference theirs = fri.team(Opponent_Side);
    // Side 1 puts our goal at negative x: sign -1 and goal at -52.5, the opponents' goal at +52.5.
    EXPECT_EQ(ours.own_goal_sign(), -1);
    EXPECT_EQ(theirs.own_goal_sign(), 1);
    EXPECT_EQ(fri.team(Unknown_Side).own_goal_sign(), 0);
    EXPECT_EQ(ours.other_team().side(), Opponent_Side);
    EXPECT_EQ(theirs.field_side(), 2);
    // Our team's line is the defence line; the opponents' defence and back line are our offside
    // line of 12.
    EXPECT_DOUBLE_EQ(ours.line_x(), -8.0);
    EXPECT_DOUBLE_EQ(theirs.defense_line_x(), 12.0);
    EXPECT_DOUBLE_EQ(theirs.back_line_x(), 12.0);
    EXPECT_DOUBLE_EQ(fri.team(Unknown_Side).line_x(), 0.0);
    EXPECT_DOUBLE_EQ(ours.goal().x(), -52.5);
    EXPECT_DOUBLE_EQ(theirs.goal_post_1().x(), 52.5);
    // The posts sit at y +7.01 and -7.01 around the goal centre.
    EXPECT_DOUBLE_EQ(theirs.goal_post_1().y(), 7.01);
    EXPECT_DOUBLE_EQ(theirs.goal_post_2().y(), -7.01);
    EXPECT_EQ(fri.self().team().side(), Our_Side);
}

TEST(PlayModeReference, RefereeRecordOnlyWhileFresh)
{
    struct Case {
        int referee_time;
        int kind;
        bool expected;
    };
    // The referee record counts in the cycle it came in, and one cycle later only when it is an
    // offside; the current cycle here is 40.
    const Case cases[] = {
        {40, Referee_Info::Foul, true},     // this cycle
        {39, Referee_Info::Foul, false},    // last cycle, not offside
        {39, Referee_Info::Offside, true},  // last cycle, offside
        {38, Referee_Info::Offside, false},
    };
    for (const Case& c : cases) {
        Snapshot* s = empty_scene(7, S_Time(40, 0));
        // The play mode's own time does not depend on whether the referee record is kept.
        s->game_state.play_mode_time = 35;
        s->game_state.referee_time = c.referee_time;
        s->game_state.referee.kind = c.kind;
        const Field_Recog_Interface fri(share(s));
        EXPECT_EQ(fri.play_mode().referee().has_value(), c.expected) << c.referee_time << " " << c.kind;
        EXPECT_EQ(fri.play_mode().time(), 35);
    }
}

TEST(BallReference, FollowsTheSnapshot)
{
    Snapshot* s = empty_scene(7, S_Time(5, 0));
    Swappable_World world(s);
    const Field_Recog_Interface fri(world);
    EXPECT_FALSE(fri.ball().coordinate().known());
    EXPECT_EQ(fri.ball().velocity().accuracy, NEVER_KNOWN_ACCURACY);
    Snapshot* next = empty_scene(7, S_Time(6, 0));
    // Accuracy -2 reaches the ball's coordinate unchanged.
    set_ball(*next, xy(4, 5), xy(1, 0), -2);
    world.current = share(next);
    EXPECT_DOUBLE_EQ(fri.ball().coordinate().y(), 5.0);
    EXPECT_EQ(fri.ball().coordinate().accuracy, -2);
    // set_ball leaves the velocity region universal.
    EXPECT_EQ(fri.ball().velocity_region(), D2_Region::universal_region());
}

TEST(PlayerPredicate, RangesAndDistances)
{
    Snapshot* s = empty_scene(7);
    set_ball(*s, xy(0, 0), xy(0, 0));
    s->opponent[0] = player_at(xy(10.05, 0), 0.0);
    s->opponent[1] = player_at(xy(10.1, 0), 0.0);
    s->opponent[2] = player_at(xy(-0.05, 3.0), 0.0, xy(0, 0), -7);
    const Field_Recog_Interface fri(share(s));
    // By these expectations the range tolerates 0.05 outside either end but not 0.1: x 10.05 and
    // -0.05 pass, while 10.1 fails.
    const X_Range_Player_Predicate x_range(0, 10);
    EXPECT_TRUE(x_range(fri.opponent(1)));
    EXPECT_FALSE(x_range(fri.opponent(2)));
    EXPECT_TRUE(x_range(fri.opponent(3)));
    EXPECT_FALSE(x_range(fri.opponent(4)));  // never seen: no position to be in a range
    // The same tolerance on y: 3.0 passes against 2.95 and fails against 2.9.
    EXPECT_TRUE(Y_Range_Player_Predicate(-3, 2.95)(fri.opponent(3)));
    EXPECT_FALSE(Y_Range_Player_Predicate(-3, 2.9)(fri.opponent(3)));
    // Opponent 3 is sqrt(0.05² + 3²) ≈ 3.0004 m from the ball at the origin.
    EXPECT_TRUE(Ball_Close_Player_Predicate(3.01)(fri.opponent(3)));
    EXPECT_FALSE(Ball_Close_Player_Predicate(2.99)(fri.opponent(3)));
    // Opponent 2 at (10.1, 0) is sqrt(0.01 + 1) ≈ 1.005 from (10, 1).
    EXPECT_TRUE(Near_Player_Predicate(xy(10, 1), 1.01)(fri.opponent(2)));
    // An opponent never seen has no position and is near nothing, whatever the radius.
    EXPECT_FALSE(Near_Player_Predicate(xy(0, 0), 100)(fri.opponent(5)));
    // The predicate passes when the accuracy is at least the threshold: -7 meets -7 but not -6.
    EXPECT_TRUE(Coordinate_Accurate_Player_Predicate(-7)(fri.opponent(3)));
    EXPECT_FALSE(Coordinate_Accurate_Player_Predicate(-6)(fri.opponent(3)));
    EXPECT_FALSE(Velocity_Accurate_Player_Predicate(-6)(fri.opponent(3)));
    // Teammate 3 has no known position; these two predicates go by side and identity only.
    EXPECT_TRUE(Teammate_Except_Self_Predicate()(fri.teammate(3)));
    EXPECT_FALSE(Teammate_Except_Self_Predicate()(fri.self()));
    EXPECT_TRUE(Opponent_Or_Unknown_Player_Predicate()(fri.opponent(3)));
    EXPECT_FALSE(Opponent_Or_Unknown_Player_Predicate()(fri.teammate(3)));
}

TEST(PlayerPredicate, CompositionShortCircuits)
{
    const Field_Recog_Interface fri(share(empty_scene()));
    int counted = 0;
    const Player_Predicate counting_true(new Counting_Predicate(true, &counted));
    const Player_Predicate counting_false(new Counting_Predicate(false, &counted));
    // By these expectations the base entity answers false and All_Player_Predicate answers true.
    const Player_Predicate never(new Player_Predicate_Entity());
    const Player_Predicate always(new All_Player_Predicate());

    // The conjunction stops at the first false operand, so the counter stays 0.
    EXPECT_FALSE((*predicate_and(never, counting_true))(fri.teammate(1)));
    EXPECT_EQ(counted, 0);
    // The disjunction stops at the first true operand.
    EXPECT_TRUE((*predicate_or(always, counting_false))(fri.teammate(1)));
    EXPECT_EQ(counted, 0);
    EXPECT_TRUE((*predicate_and(always, counting_true))(fri.teammate(1)));
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE((*predicate_not(never))(fri.teammate(1)));

    // Opponents not near the centre spot: nobody is known, so nobody is near.
    const Player_Predicate picked = predicate_and(make_player_predicate<Opponent_Predicate>(),
                                                  predicate_not(make_player_predicate<Near_Player_Predicate>(xy(0, 0), 1.0)));
    // No opponent is known, so none is near the centre spot and the negation keeps all 11.
    EXPECT_EQ(fri.players(*picked).size(), 11u);
}
