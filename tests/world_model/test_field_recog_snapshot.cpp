// The world snapshot: what a fresh snapshot believes, how copies share regions, and the offside
// and defence line rules.
#include <gtest/gtest.h>

#include "generic_library/d2_basic_region.h"
#include "soccer_basic_lib/soccer_command.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_abstract.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;
using Player_Info = Field_Recog_Abstract::Player_Info;

// Builds a known player at the given x with y fixed at 3.0. The universal region contains any
// point, and accuracy 0 is what the session test reads as a coordinate taken from the current
// sight.
Player_Info player_at(double x)
{
    Player_Info p;
    p.coordinate.known = true;
    p.coordinate.region = D2_Region::universal_region();
    p.coordinate.value = D2_Vector(D2_Vector::XY, x, 3.0);
    p.coordinate_accuracy = 0;
    return p;
}

// Pins every default a default-constructed snapshot carries, so a change to any initialiser fails
// here. Unknown players have an empty region, a full-circle body range and the time S_Time(-1, 0).
TEST(Field_Recog_Snapshot, FreshSnapshotKnowsNothing)
{
    const Snapshot s;
    EXPECT_EQ(s.param, &Field_Recog_Abstract::global_param());
    ASSERT_EQ(s.teammate.size(), 11u);
    ASSERT_EQ(s.opponent.size(), 11u);
    EXPECT_TRUE(s.unknown_teammate.empty());
    EXPECT_TRUE(s.unknown_opponent.empty());
    EXPECT_TRUE(s.unknown_player.empty());
    // Walks both numbered lists through pointers, so the same per-slot checks run over all 22
    // slots.
    for (const auto* list : {&s.teammate, &s.opponent}) {
        for (const Player_Info& p : *list) {
            EXPECT_FALSE(p.coordinate.known);
            EXPECT_FALSE(p.velocity.known);
            EXPECT_EQ(p.coordinate.region, D2_Region::empty_region());
            EXPECT_EQ(p.coordinate_accuracy, NEVER_KNOWN_ACCURACY);
            EXPECT_EQ(p.velocity_accuracy, NEVER_KNOWN_ACCURACY);
            EXPECT_DOUBLE_EQ(p.body_direction.min.degree(), -180.0);
            EXPECT_DOUBLE_EQ(p.body_direction.max.degree(), 180.0);
            EXPECT_EQ(p.body_direction.value.radian(), 0.0);
            EXPECT_EQ(p.seen_time, S_Time(-1, 0));
        }
    }
    EXPECT_FALSE(s.ball.coordinate.known);
    EXPECT_EQ(s.ball.coordinate_accuracy, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.ball.velocity_accuracy, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.ball.reserved, 0);

    EXPECT_FALSE(s.self.coordinate.known);
    EXPECT_EQ(s.self.view_width, Normal);
    EXPECT_EQ(s.self.view_quality, High);
    EXPECT_TRUE(s.self.effort.known);
    EXPECT_EQ(s.self.effort.value, 1.0);
    EXPECT_TRUE(s.self.speed.known);
    EXPECT_EQ(s.self.speed.value, 0.0);
    EXPECT_EQ(s.self.bookkeeping_1, 2);
    EXPECT_EQ(s.self.bookkeeping_2, 1);

    EXPECT_FALSE(s.game_state.game_over);
    EXPECT_EQ(s.game_state.time, S_Time(-1, 0));
    EXPECT_EQ(s.game_state.game_info.self_player_number, -1);
    EXPECT_EQ(s.game_state.game_info.play_mode, Unknown_Mode);
    // ASSERT rather than EXPECT, because the next line dereferences player_types and must not run
    // on a null pointer.
    ASSERT_TRUE(s.game_state.player_types);
    EXPECT_TRUE(s.game_state.player_types->types.empty());
    EXPECT_EQ(s.our_goalie_number, -1);
    EXPECT_EQ(s.opponent_goalie_number, -1);
    EXPECT_EQ(s.offside_line_x, 0.0);
    EXPECT_EQ(s.defense_line_x, 0.0);
    EXPECT_TRUE(s.full_state.info.null());
    EXPECT_TRUE(s.heard_message.message.null());
}

TEST(Field_Recog_Snapshot, RegistrationDataAndParameterSet)
{
    // The snapshot keeps the address of the parameter set it was given, so `own` must outlive it.
    // Both scores start at 0 even though the registration data supplies none.
    const SServer_Param own;
    Init_Info info;
    info.play_mode = Before_Kick_Off_Mode;
    info.side = 2;
    info.player_number = 7;
    const Snapshot s(&own, info);
    EXPECT_EQ(s.param, &own);
    EXPECT_EQ(s.game_state.game_info.play_mode, Before_Kick_Off_Mode);
    EXPECT_EQ(s.game_state.game_info.side, 2);
    EXPECT_EQ(s.game_state.game_info.self_player_number, 7);
    EXPECT_EQ(s.game_state.game_info.our_score, 0);
    EXPECT_EQ(s.game_state.game_info.their_score, 0);
}

TEST(Field_Recog_Snapshot, CopiesAreIndependentAndShareRegions)
{
    Snapshot a;
    a.teammate[3] = player_at(5.0);
    a.unknown_opponent.push_back(player_at(-2.0));
    // The copy holds the same region pointer, but its coordinates and unknown lists are separate.
    // Changing b leaves a's x at 5.0 and its one unknown opponent in place.
    Snapshot b(a);
    EXPECT_EQ(b.teammate[3].coordinate.region, a.teammate[3].coordinate.region);
    b.teammate[3].coordinate.value = D2_Vector(D2_Vector::XY, 9.0, 9.0);
    b.unknown_opponent.clear();
    EXPECT_DOUBLE_EQ(a.teammate[3].coordinate.value.x(), 5.0);
    EXPECT_EQ(a.unknown_opponent.size(), 1u);
}

TEST(Field_Recog_Snapshot, OffsideLine)
{
    struct Case {
        const char* name;
        std::vector<double> numbered;
        std::vector<double> unknown;
        bool ball_known;
        double ball_x;
        double expected;
    };
    // The expected values fit the largest of 0, the second-largest known opponent x (numbered and
    // unknown together) and the ball x when known. For "ball beyond", opponents at 30 and 40 give
    // a line of 30, and the ball at 33 lifts it to 33. A lone opponent gives no second-largest, so
    // the line stays 0 unless the ball raises it.
    const std::vector<Case> cases = {
        {"nobody", {}, {}, false, 0.0, 0.0},
        {"one opponent far up the field", {30.0}, {}, false, 0.0, 0.0},
        {"one opponent, ball ahead of the half-way line", {30.0}, {}, true, 10.0, 10.0},
        {"second-largest of three", {30.0, 40.0, 20.0}, {}, false, 0.0, 30.0},
        {"unknown opponents count", {40.0}, {35.0}, false, 0.0, 35.0},
        {"ball beyond the second-last opponent", {30.0, 40.0}, {}, true, 33.0, 33.0},
        {"opponents in their own half never pull it below 0", {-10.0, -20.0}, {}, false, 0.0, 0.0},
        {"ball behind the line", {30.0, 40.0}, {}, true, -5.0, 30.0},
    };
    for (const Case& c : cases) {
        Snapshot s;
        for (std::size_t i = 0; i < c.numbered.size(); ++i) {
            s.opponent[i] = player_at(c.numbered[i]);
        }
        for (double x : c.unknown) {
            s.unknown_opponent.push_back(player_at(x));
        }
        // Slot 10 gets x 50 but stays not known. If unknown slots were counted, 50 would become
        // the largest x and shift every case.
        s.opponent[10].coordinate.value = D2_Vector(D2_Vector::XY, 50.0, 0.0);  // not known: ignored
        if (c.ball_known) {
            s.ball.coordinate.known = true;
            s.ball.coordinate.value = D2_Vector(D2_Vector::XY, c.ball_x, 0.0);
        }
        s.update_lines();
        EXPECT_DOUBLE_EQ(s.offside_line_x, c.expected) << c.name;
    }
}

TEST(Field_Recog_Snapshot, DefenseLineNeverAboveZeroNorBall)
{
    struct Case {
        std::vector<double> xs;
        bool ball_known;
        double ball_x;
        double expected;
    };
    // This mirrors the offside line: the smallest of 0, the second-smallest known teammate x and
    // the ball x. From -30, -40 and -10, the second-smallest is -30. Teammates at 10 and 20 give
    // 20, which is clamped to 0.
    const std::vector<Case> cases = {
        {{}, false, 0.0, 0.0},
        {{-30.0}, false, 0.0, 0.0},
        {{-30.0, -40.0, -10.0}, false, 0.0, -30.0},
        {{10.0, 20.0}, false, 0.0, 0.0},
        {{-30.0, -40.0}, true, -35.0, -35.0},
        {{-30.0, -40.0}, true, 20.0, -30.0},
        {{}, true, -12.0, -12.0},
    };
    for (const Case& c : cases) {
        Snapshot s;
        // Even indices fill numbered slot i, and odd indices append to unknown_teammate. The comma
        // expression yields the new back element, so both kinds of teammate feed the line.
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            (i % 2 == 0 ? s.teammate[i] : (s.unknown_teammate.emplace_back(), s.unknown_teammate.back())) =
                player_at(c.xs[i]);
        }
        if (c.ball_known) {
            s.ball.coordinate.known = true;
            s.ball.coordinate.value = D2_Vector(D2_Vector::XY, c.ball_x, 0.0);
        }
        s.update_lines();
        EXPECT_DOUBLE_EQ(s.defense_line_x, c.expected);
        EXPECT_LE(s.defense_line_x, 0.0);
        if (c.ball_known) {
            EXPECT_LE(s.defense_line_x, c.ball_x);
        }
    }
}

// A plain world model still hands out a non-null snapshot, so callers can dereference it before
// any update.
TEST(Field_Recog_Abstract, DefaultSlots)
{
    Field_Recog_Abstract w;
    const ref_count_ptr<const Snapshot> s = w.snapshot();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->param, &Field_Recog_Abstract::global_param());
    EXPECT_FALSE(s->ball.coordinate.known);
    EXPECT_FALSE(w.game_over());
    EXPECT_EQ(w.last_command().kind(), No_Command);
}

// A world model that publishes its own snapshot: game_over() follows the snapshot's flag.
class Publishing_World_Model : public Field_Recog_Abstract {
public:
    // Returns the held pointer as it is. game_over() then sees whatever snapshot `current` holds
    // at the moment of the call.
    ref_count_ptr<const Snapshot> snapshot() const override { return current; }
    ref_count_ptr<const Snapshot> current{new Snapshot()};
};

TEST(Field_Recog_Abstract, GameOverReadsTheSnapshot)
{
    Publishing_World_Model w;
    EXPECT_FALSE(w.game_over());
    // The published snapshot is const, so the test copies it, sets the flag on the copy and
    // replaces the pointer. The first snapshot is never mutated.
    Snapshot* next = new Snapshot(*w.current);
    next->game_state.game_over = true;
    w.current = ref_count_ptr<const Snapshot>(next);
    EXPECT_TRUE(w.game_over());
}

}  // namespace
