// Aural messages: referee announcements and play modes, coach, self and player messages, and every
// aural message of the recorded sessions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "support/recorded_server_texts.h"

namespace {

// Expected directions are written in degrees and turned into the radians the parsed direction
// reports, as in the SaidMessages check.
constexpr double PI = Math_Extention::PI;

// The cases expect relative_side to read the letter from the listener's side: with side 1 'l' is
// ours and 'r' the opponent's, with side 2 the other way round; the sides 0, 3 and -1 and the
// letters 'x' and 'L' all give Unknown_Side.
TEST(Relative_Side, LettersAgainstOurSide)
{
    // Each case gives the letter, the listener's side and the relative side expected.
    struct Case {
        char letter;
        int side;
        S_Side expected;
    };
    const std::vector<Case> cases{
        {'l', 1, Our_Side}, {'r', 2, Our_Side},       {'l', 2, Opponent_Side}, {'r', 1, Opponent_Side},
        {'l', 0, Unknown_Side}, {'r', 0, Unknown_Side}, {'x', 1, Unknown_Side},  {'L', 1, Unknown_Side},
        {'l', 3, Unknown_Side}, {'r', -1, Unknown_Side},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relative_side(c.letter, c.side), c.expected) << c.letter << " side " << c.side;
    }
}

// Each word is parsed as heard by side 1 and by side 2. Words ending in a side letter swap between
// an Our_ and a Their_ mode, side-free words give the same mode for both, and words that are no
// play mode give 0 for both, including near misses with a number appended, wrong case or a
// trailing blank.
TEST(Play_Mode_From_Referee, WordsForBothSides)
{
    struct Case {
        const char* word;
        int left;   // play mode for side 1
        int right;  // play mode for side 2
    };
    const std::vector<Case> cases{
        {"before_kick_off", Before_Kick_Off_Mode, Before_Kick_Off_Mode},
        {"play_on", Play_On_Mode, Play_On_Mode},
        {"time_over", Time_Over_Mode, Time_Over_Mode},
        {"kick_off_l", Our_Kick_Off_Mode, Their_Kick_Off_Mode},
        {"kick_off_r", Their_Kick_Off_Mode, Our_Kick_Off_Mode},
        {"kick_in_l", Our_Kick_In_Mode, Their_Kick_In_Mode},
        {"kick_in_r", Their_Kick_In_Mode, Our_Kick_In_Mode},
        {"free_kick_l", Our_Free_Kick_Mode, Their_Free_Kick_Mode},
        {"free_kick_r", Their_Free_Kick_Mode, Our_Free_Kick_Mode},
        {"corner_kick_l", Our_Corner_Kick_Mode, Their_Corner_Kick_Mode},
        {"corner_kick_r", Their_Corner_Kick_Mode, Our_Corner_Kick_Mode},
        {"goal_kick_l", Our_Goal_Kick_Mode, Their_Goal_Kick_Mode},
        {"goal_kick_r", Their_Goal_Kick_Mode, Our_Goal_Kick_Mode},
        {"goal_l", Our_Goal_Mode, Their_Goal_Mode},
        {"goal_r", Their_Goal_Mode, Our_Goal_Mode},
        {"first_half_over", First_Half_Over_Mode, First_Half_Over_Mode},
        {"pause", Pause_Mode, Pause_Mode},
        {"human_judge", Human_Judge_Mode, Human_Judge_Mode},
        // Faults and fouls: "ours" is the side at fault.
        {"free_kick_fault_l", Our_Free_Kick_Fault_Mode, Their_Free_Kick_Fault_Mode},
        {"free_kick_fault_r", Their_Free_Kick_Fault_Mode, Our_Free_Kick_Fault_Mode},
        {"catch_fault_l", Our_Catch_Fault_Mode, Their_Catch_Fault_Mode},
        {"back_pass_r", Their_Back_Pass_Mode, Our_Back_Pass_Mode},
        {"foul_charge_l", Our_Foul_Charge_Mode, Their_Foul_Charge_Mode},
        {"foul_charge_r", Their_Foul_Charge_Mode, Our_Foul_Charge_Mode},
        {"foul_push_l", Our_Foul_Push_Mode, Their_Foul_Push_Mode},
        {"foul_multiple_attack_r", Their_Foul_Multiple_Attack_Mode, Our_Foul_Multiple_Attack_Mode},
        {"foul_ballout_l", Our_Foul_Ballout_Mode, Their_Foul_Ballout_Mode},
        {"indirect_free_kick_l", Our_Indirect_Free_Kick_Mode, Their_Indirect_Free_Kick_Mode},
        {"indirect_free_kick_r", Their_Indirect_Free_Kick_Mode, Our_Indirect_Free_Kick_Mode},
        {"penalty_setup_l", Our_Penalty_Setup_Mode, Their_Penalty_Setup_Mode},
        {"penalty_ready_r", Their_Penalty_Ready_Mode, Our_Penalty_Ready_Mode},
        {"penalty_taken_l", Our_Penalty_Taken_Mode, Their_Penalty_Taken_Mode},
        {"penalty_kick_r", Their_Penalty_Kick_Mode, Our_Penalty_Kick_Mode},
        {"penalty_miss_r", Their_Penalty_Miss_Mode, Our_Penalty_Miss_Mode},
        {"penalty_score_l", Our_Penalty_Score_Mode, Their_Penalty_Score_Mode},
        // Not play modes.
        {"goal_l_2", 0, 0},
        {"goalie_catch_ball_l", 0, 0},
        {"yellow_card_l_3", 0, 0},
        {"penalty_winner_l", 0, 0},
        {"foul_l", 0, 0},
        {"kick_in", 0, 0},
        {"kick_in_x", 0, 0},
        {"_l", 0, 0},
        {"l", 0, 0},
        {"", 0, 0},
        {"Play_on", 0, 0},
        {"play_on ", 0, 0},
        {"kick_in_l ", 0, 0},
    };
    // Side 1 is the left team, so "_l" words land in the left column; side 2 reads the same words
    // mirrored.
    for (const Case& c : cases) {
        EXPECT_EQ(play_mode_from_referee(c.word, 1), c.left) << c.word;
        EXPECT_EQ(play_mode_from_referee(c.word, 2), c.right) << c.word;
    }
    // Until the side is known only the side-free words mean anything.
    EXPECT_EQ(play_mode_from_referee("before_kick_off", 0), Before_Kick_Off_Mode);
    // With side 0 a sided word cannot be related to either team, so it yields Unknown_Mode rather
    // than a guess.
    EXPECT_EQ(play_mode_from_referee("kick_in_l", 0), Unknown_Mode);
    EXPECT_EQ(play_mode_from_referee("kick_in_r", 0), Unknown_Mode);
}

// The play modes form two blocks, each split into our half and the opponent's half above it. In
// the first block the opponent half lies 7 above ours, in the second 14 above. Example:
// Their_Catch_Mode is 17 = Our_Catch_Mode + 7, and Their_Penalty_Score_Mode, 48, is the last mode,
// one below PLAY_MODE_COUNT.
TEST(Play_Mode_From_Referee, TheirModeIsOursPlusTheBlocksOffset)
{
    // The first block keeps its values; the second lies after it, each theirs = ours + 14.
    for (int ours = Our_Kick_Off_Mode; ours <= Our_Catch_Mode; ++ours) {
        EXPECT_EQ(ours + THEIR_PLAY_MODE_OFFSET, ours + 7);
        // Mirroring adds the offset one way and removes it the other, so mirroring twice returns
        // the original mode.
        EXPECT_EQ(mirrored_play_mode(static_cast<Play_Mode>(ours)), ours + 7);
        EXPECT_EQ(mirrored_play_mode(static_cast<Play_Mode>(ours + 7)), ours);
        // play_mode_side reports which half a mode lies in: the lower half is ours, the upper half
        // the opponent's.
        EXPECT_EQ(play_mode_side(static_cast<Play_Mode>(ours)), Our_Side);
        EXPECT_EQ(play_mode_side(static_cast<Play_Mode>(ours + 7)), Opponent_Side);
    }
    for (int ours = Our_Free_Kick_Fault_Mode; ours <= Our_Penalty_Score_Mode; ++ours) {
        EXPECT_EQ(mirrored_play_mode(static_cast<Play_Mode>(ours)), ours + THEIR_STOPPAGE_MODE_OFFSET);
        EXPECT_EQ(mirrored_play_mode(static_cast<Play_Mode>(ours + 14)), ours);
        EXPECT_EQ(play_mode_side(static_cast<Play_Mode>(ours + 14)), Opponent_Side);
    }
    EXPECT_EQ(Their_Catch_Mode, 17);
    EXPECT_EQ(Their_Penalty_Score_Mode, 48);
    EXPECT_EQ(PLAY_MODE_COUNT, 49);
    // Modes without a side mirror onto themselves and belong to neither side.
    for (const Play_Mode both : {Before_Kick_Off_Mode, Play_On_Mode, Time_Over_Mode, Pause_Mode}) {
        EXPECT_EQ(mirrored_play_mode(both), both);
        EXPECT_EQ(play_mode_side(both), Unknown_Side);
    }
    EXPECT_EQ(play_mode_name(Our_Kick_In_Mode), "our_kick_in");
    EXPECT_EQ(play_mode_name(Their_Catch_Mode), "their_catch");
    EXPECT_EQ(play_mode_name(Our_Free_Kick_Fault_Mode), "our_free_kick_fault");
    EXPECT_EQ(play_mode_name(Their_Penalty_Score_Mode), "their_penalty_score");
    // Out-of-range values, above the last mode or negative, get the name "unknown" instead of an
    // entry.
    EXPECT_EQ(play_mode_name(49), "unknown");
    EXPECT_EQ(play_mode_name(-1), "unknown");
    // Every name but "unknown" is given once.
    std::set<std::string> names;
    // Starting at 1 leaves out mode 0; requiring each insert into the set to succeed proves that
    // no two of modes 1 to 48 share a name.
    for (int m = 1; m < PLAY_MODE_COUNT; ++m) {
        EXPECT_TRUE(names.insert(std::string(play_mode_name(m))).second) << m;
    }
}

// A fault stoppage is a mode in which the clock stands and which is followed by a set play for the
// side not at fault: a free kick, or an indirect free kick after a back pass.
TEST(Play_Mode_From_Referee, StoppagesAndWhatFollowsThem)
{
    struct Case {
        Play_Mode stoppage;
        Play_Mode following;
    };
    // Example: Our_Back_Pass_Mode means we passed back, so the mode that follows is
    // Their_Indirect_Free_Kick_Mode.
    const std::vector<Case> cases{
        {Our_Free_Kick_Fault_Mode, Their_Free_Kick_Mode},
        {Their_Free_Kick_Fault_Mode, Our_Free_Kick_Mode},
        {Our_Catch_Fault_Mode, Their_Free_Kick_Mode},
        {Their_Catch_Fault_Mode, Our_Free_Kick_Mode},
        {Our_Back_Pass_Mode, Their_Indirect_Free_Kick_Mode},
        {Their_Back_Pass_Mode, Our_Indirect_Free_Kick_Mode},
        {Our_Foul_Charge_Mode, Their_Free_Kick_Mode},
        {Their_Foul_Push_Mode, Our_Free_Kick_Mode},
        {Our_Foul_Multiple_Attack_Mode, Their_Free_Kick_Mode},
        {Their_Foul_Ballout_Mode, Our_Free_Kick_Mode},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(is_fault_stoppage(c.stoppage)) << play_mode_name(c.stoppage);
        EXPECT_TRUE(clock_stands_in(c.stoppage)) << play_mode_name(c.stoppage);
        EXPECT_EQ(play_mode_after_stoppage(c.stoppage), c.following) << play_mode_name(c.stoppage);
    }
    // Set plays, play on and Unknown_Mode are no stoppages: the clock runs and nothing follows, so
    // play_mode_after_stoppage answers Unknown_Mode.
    for (const Play_Mode m : {Play_On_Mode, Our_Free_Kick_Mode, Their_Kick_Off_Mode, Our_Indirect_Free_Kick_Mode,
                              Their_Penalty_Setup_Mode, Unknown_Mode}) {
        EXPECT_FALSE(is_fault_stoppage(m)) << play_mode_name(m);
        EXPECT_FALSE(clock_stands_in(m)) << play_mode_name(m);
        EXPECT_EQ(play_mode_after_stoppage(m), Unknown_Mode) << play_mode_name(m);
    }
    // clock_stands_in is also true for these modes, none of which is in the stoppage list above,
    // so it covers more than the fault stoppages.
    for (const Play_Mode m : {Before_Kick_Off_Mode, Our_Goal_Mode, Their_Goal_Mode, First_Half_Over_Mode, Pause_Mode,
                              Human_Judge_Mode}) {
        EXPECT_TRUE(clock_stands_in(m)) << play_mode_name(m);
    }
}

// The set plays whose ball lies still for a taker, ours and the opponents': every one of them
// (the indirect free kick too), and none of the stoppages, goals or catches.
TEST(Play_Mode_From_Referee, SetPlaysOfEachSide)
{
    // Six set plays per side; each is ours and not theirs, and its mirror is theirs and not ours,
    // so the two predicates never overlap on these modes.
    const std::vector<Play_Mode> ours{Our_Kick_Off_Mode,     Our_Kick_In_Mode,   Our_Free_Kick_Mode,
                                      Our_Corner_Kick_Mode,  Our_Goal_Kick_Mode, Our_Indirect_Free_Kick_Mode};
    for (const Play_Mode m : ours) {
        EXPECT_TRUE(is_our_set_play(m)) << play_mode_name(m);
        EXPECT_FALSE(is_their_set_play(m)) << play_mode_name(m);
        EXPECT_TRUE(is_their_set_play(mirrored_play_mode(m))) << play_mode_name(m);
        EXPECT_FALSE(is_our_set_play(mirrored_play_mode(m))) << play_mode_name(m);
    }
    // Goals, catches, fault stoppages and the penalty kick are not set plays, and neither are
    // their mirrors for the opponent.
    for (const Play_Mode m : {Unknown_Mode, Before_Kick_Off_Mode, Play_On_Mode, Time_Over_Mode, Our_Goal_Mode,
                              Our_Catch_Mode, Our_Free_Kick_Fault_Mode, Our_Back_Pass_Mode, Our_Penalty_Kick_Mode}) {
        EXPECT_FALSE(is_our_set_play(m)) << play_mode_name(m);
        EXPECT_FALSE(is_their_set_play(mirrored_play_mode(m))) << play_mode_name(m);
    }
}

// One referee announcement: body follows "referee", side is the listener's side, kind and
// play_mode are the expected Referee_Info fields (play_mode 0 when the kind is no play mode),
// about is the side the announcement concerns relative to the listener, number a player number or
// -1, value a goal count or 0.
struct Referee_Case {
    std::string body;
    int side;
    int kind;
    int play_mode;
    S_Side about;
    int number;
    int value;
};

TEST(Parse_Hear, RefereeAnnouncements)
{
    // Example: "goal_r_12" heard by side 2 concerns the right team, which is ours for side 2, so
    // about is Our_Side and value is 12.
    const std::vector<Referee_Case> cases{
        {"play_on", 1, Referee_Info::One_of_Play_Modes, Play_On_Mode, Unknown_Side, -1, 0},
        {"kick_in_r", 2, Referee_Info::One_of_Play_Modes, Our_Kick_In_Mode, Unknown_Side, -1, 0},
        {"kick_in_l", 2, Referee_Info::One_of_Play_Modes, Their_Kick_In_Mode, Unknown_Side, -1, 0},
        {"goal_l", 1, Referee_Info::One_of_Play_Modes, Our_Goal_Mode, Unknown_Side, -1, 0},
        {"half_time", 1, Referee_Info::Half_Time, 0, Unknown_Side, -1, 0},
        {"time_up", 2, Referee_Info::Time_Up, 0, Unknown_Side, -1, 0},
        {"time_up_without_a_team", 1, Referee_Info::Time_Up_Without_A_Team, 0, Unknown_Side, -1, 0},
        {"time_extended", 1, Referee_Info::Time_Extended, 0, Unknown_Side, -1, 0},
        {"goalie_catch_ball_l", 1, Referee_Info::Goalie_Catch_Ball, 0, Our_Side, -1, 0},
        {"goalie_catch_ball_r", 1, Referee_Info::Goalie_Catch_Ball, 0, Opponent_Side, -1, 0},
        // Any 19 characters ending in a side letter count as a goalie catch.
        {"abcdefghijklmnopq_r", 2, Referee_Info::Goalie_Catch_Ball, 0, Our_Side, -1, 0},
        // Before the side is known the catch still parses, concerning nobody in particular.
        {"goalie_catch_ball_l", 0, Referee_Info::Goalie_Catch_Ball, 0, Unknown_Side, -1, 0},
        {"goal_l_3", 1, Referee_Info::Goal, 0, Our_Side, -1, 3},
        {"goal_l_3", 2, Referee_Info::Goal, 0, Opponent_Side, -1, 3},
        {"goal_r_12", 2, Referee_Info::Goal, 0, Our_Side, -1, 12},
        {"foul_r", 1, Referee_Info::Foul, 0, Opponent_Side, -1, 0},
        {"foul_r_7", 1, Referee_Info::Foul, 0, Opponent_Side, 7, 0},
        {"foul_l_7", 1, Referee_Info::Foul, 0, Our_Side, 7, 0},
        {"drop_ball", 2, Referee_Info::Drop_Ball, 0, Unknown_Side, -1, 0},
        {"offside_l", 1, Referee_Info::Offside, 0, Our_Side, -1, 0},
        {"offside_r", 1, Referee_Info::Offside, 0, Opponent_Side, -1, 0},
        // Today's words: faults and fouls are play modes, with the side at fault as "ours".
        {"free_kick_fault_l", 1, Referee_Info::One_of_Play_Modes, Our_Free_Kick_Fault_Mode, Unknown_Side, -1, 0},
        {"foul_charge_r", 1, Referee_Info::One_of_Play_Modes, Their_Foul_Charge_Mode, Unknown_Side, -1, 0},
        {"foul_charge_r", 2, Referee_Info::One_of_Play_Modes, Our_Foul_Charge_Mode, Unknown_Side, -1, 0},
        {"back_pass_l", 2, Referee_Info::One_of_Play_Modes, Their_Back_Pass_Mode, Unknown_Side, -1, 0},
        {"catch_fault_r", 1, Referee_Info::One_of_Play_Modes, Their_Catch_Fault_Mode, Unknown_Side, -1, 0},
        {"indirect_free_kick_r", 2, Referee_Info::One_of_Play_Modes, Our_Indirect_Free_Kick_Mode, Unknown_Side, -1, 0},
        {"first_half_over", 0, Referee_Info::One_of_Play_Modes, First_Half_Over_Mode, Unknown_Side, -1, 0},
        {"human_judge", 1, Referee_Info::One_of_Play_Modes, Human_Judge_Mode, Unknown_Side, -1, 0},
        // Cards name the player.
        {"yellow_card_l_5", 1, Referee_Info::Yellow_Card, 0, Our_Side, 5, 0},
        {"yellow_card_r_11", 1, Referee_Info::Yellow_Card, 0, Opponent_Side, 11, 0},
        {"red_card_r_1", 2, Referee_Info::Red_Card, 0, Our_Side, 1, 0},
        {"red_card_l_10", 2, Referee_Info::Red_Card, 0, Opponent_Side, 10, 0},
        // The shoot-out's announcements that are no play modes.
        {"penalty_onfield_l", 2, Referee_Info::Penalty_Onfield, 0, Opponent_Side, -1, 0},
        {"penalty_foul_r", 2, Referee_Info::Penalty_Foul, 0, Our_Side, -1, 0},
        {"penalty_winner_l", 1, Referee_Info::Penalty_Winner, 0, Our_Side, -1, 0},
        {"penalty_draw", 1, Referee_Info::Penalty_Draw, 0, Unknown_Side, -1, 0},
    };
    // Each body is wrapped as "(hear 42 referee ...)", so every case must report cycle 42 and
    // carry the referee payload.
    for (const Referee_Case& c : cases) {
        Sensor_Message m;
        const std::string text = "(hear 42 referee " + c.body + ")";
        // ASSERT ends the test at the first body that does not parse, so the field checks never
        // run on an empty message.
        ASSERT_TRUE(parse_hear(text, c.side, m)) << text;
        EXPECT_EQ(m.kind, Sensor_Message::Referee_Message) << text;
        EXPECT_EQ(m.time, 42);
        ASSERT_TRUE(m.referee) << text;
        // In each of these cases a referee message leaves the hear payload empty.
        EXPECT_FALSE(m.hear);
        EXPECT_EQ(m.referee->kind, c.kind) << text;
        EXPECT_EQ(m.referee->play_mode, c.play_mode) << text;
        EXPECT_EQ(m.referee->side, c.about) << text;
        EXPECT_EQ(m.referee->number, c.number) << text;
        EXPECT_EQ(m.referee->value, c.value) << text;
    }
}

// Every word a protocol-7 player can hear from today's referee parses for either side, "_l" and
// "_r" alike, and the play-mode words among them name a mode.
TEST(Parse_Hear, EveryRefereeWordOfTodaysServerParses)
{
    // The 12 side-free words, 24 stems each ending in "l" and "r", and 3 numbered words with two
    // endings each make 66 words; parsed for both sides that is 132 parses.
    const std::vector<std::string> both{"before_kick_off", "play_on", "time_over", "drop_ball", "half_time",
                                        "time_up", "time_up_without_a_team", "time_extended", "first_half_over",
                                        "pause", "human_judge", "penalty_draw"};
    const std::vector<std::string> sided{"kick_off_", "kick_in_", "free_kick_", "corner_kick_", "goal_kick_",
                                         "offside_", "foul_charge_", "foul_push_", "foul_multiple_attack_",
                                         "foul_ballout_", "back_pass_", "free_kick_fault_", "catch_fault_",
                                         "indirect_free_kick_", "goalie_catch_ball_", "penalty_setup_",
                                         "penalty_ready_", "penalty_taken_", "penalty_kick_", "penalty_miss_",
                                         "penalty_score_", "penalty_onfield_", "penalty_foul_", "penalty_winner_"};
    std::vector<std::string> words = both;
    for (const std::string& stem : sided) {
        words.push_back(stem + "l");
        words.push_back(stem + "r");
    }
    // The endings use 1 and 11, the ends of the 1..11 range that the card bodies accept
    // ("red_card_r_0" and "red_card_r_12" fail below).
    for (const char* numbered : {"goal_", "yellow_card_", "red_card_"}) {
        words.push_back(std::string(numbered) + "l_1");
        words.push_back(std::string(numbered) + "r_11");
    }
    for (const std::string& word : words) {
        for (const int side : {1, 2}) {
            // A fresh message for each parse, so nothing carries over between words.
            Sensor_Message m;
            const std::string text = "(hear 0 referee " + word + ")";
            ASSERT_TRUE(parse_hear(text, side, m)) << text << " side " << side;
            ASSERT_TRUE(m.referee);
            // Parsing alone is not enough: the kind must be a real one, so no word slips through
            // as Unknown.
            EXPECT_NE(m.referee->kind, Referee_Info::Unknown) << text;
        }
    }
}

TEST(Parse_Hear, RefereeTextsOutsideTheTablesFail)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"kick_in_r", 0},             // side-specific play mode while our side is unknown
        {"kick_in_l", 0},
        {"foul_r_x", 1},              // number does not read
        {"foul_rx", 1},               // no "_" after the side letter
        {"foul_r_", 1},               // no number at all
        {"foul_r_7 ", 1},             // trailing blank in the number
        {"goal_l_x", 1},              // count does not read
        {"goal_l_2147483647", 1},     // count overflows
        {"free_kick_fault_l", 0},     // side-specific while our side is unknown
        {"foul_charge_x", 1},         // a side letter that is none
        {"yellow_card_l", 1},         // a card without a number
        {"yellow_card_l_", 1},
        {"yellow_card_l_x", 1},
        {"yellow_card_l5", 1},
        {"red_card_r_0", 1},          // numbers outside 1..11
        {"red_card_r_12", 1},
        {"red_card_x_3", 1},
        {"penalty_winner_", 1},
        {"penalty_winner_lr", 1},
        {"penalty_draw_l", 1},
        {"offside_", 1},
        {"offside_x", 1},
        {"drop_ball_", 1},
        {"Play_on", 1},
        {"", 1},
    };
    // A rejected body reports false, sets no kind and attaches no referee payload.
    for (const auto& [body, side] : cases) {
        Sensor_Message m;
        const std::string text = "(hear 7 referee " + body + ")";
        EXPECT_FALSE(parse_hear(text, side, m)) << text;
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << text;
        EXPECT_FALSE(m.referee) << text;
    }
}

// One said message: the full text, the listener's side, the expected sender kind, the expected
// direction in degrees (0 for self, coaches and groups) and the expected body.
struct Said_Case {
    std::string text;
    int side;
    int sender;
    double direction_degrees;
    std::string message;
};

// The sender is "self", a coach word resolved against the listener's side, a number read as the
// direction, or a parenthesised group; what follows is the body.
TEST(Parse_Hear, SaidMessages)
{
    // online_coach_left is our coach for side 1 and theirs for side 2; online_coach_right is the
    // reverse.
    const std::vector<Said_Case> cases{
        {"(hear 5 self hello)", 1, Hear_Info::Self_Sender, 0, "hello"},
        {"(hear 5 -30 pass)", 1, Hear_Info::Player_Sender, -30, "pass"},
        {"(hear 96 66 \"hello_2_96\")", 2, Hear_Info::Player_Sender, 66, "\"hello_2_96\""},
        {"(hear 96 12.5 x y z)", 1, Hear_Info::Player_Sender, 12.5, "x y z"},
        // The body keeps inner parentheses; only the message's closing one goes.
        {"(hear 5 online_coach_left (go))", 1, Hear_Info::Our_Coach_Sender, 0, "(go)"},
        {"(hear 5 online_coach_right (go))", 1, Hear_Info::Their_Coach_Sender, 0, "(go)"},
        {"(hear 5 online_coach_left (go))", 2, Hear_Info::Their_Coach_Sender, 0, "(go)"},
        {"(hear 5 online_coach_right (go))", 2, Hear_Info::Our_Coach_Sender, 0, "(go)"},
        {"(hear 5 online_coach_left (go))", 0, Hear_Info::Self_Sender, 0, "(go)"},
        // One line end after the closing parenthesis is accepted.
        {"(hear 5 self hello)\n", 1, Hear_Info::Self_Sender, 0, "hello"},
        // Blanks between sender and body are not part of the body.
        {"(hear 5 self    hello)", 1, Hear_Info::Self_Sender, 0, "hello"},
        // A speaker given as a group: the body starts right after the group.
        {"(hear 5 (p \"Other\" 3) hi)", 1, Hear_Info::Player_Sender, 0, " hi"},
        {"(hear 5 ( p Other 3)hi)", 1, Hear_Info::Player_Sender, 0, "hi"},
        // Only the closing parenthesis: an empty message.
        {"(hear 5 self )", 1, Hear_Info::Self_Sender, 0, ""},
        // Bytes inside the body are kept as they are, NUL included.
        {std::string("(hear 5 self a\0b)", 17), 1, Hear_Info::Self_Sender, 0, std::string("a\0b", 3)},
    };
    for (const Said_Case& c : cases) {
        Sensor_Message m;
        ASSERT_TRUE(parse_hear(c.text, c.side, m)) << c.text;
        EXPECT_EQ(m.kind, Sensor_Message::Hear_Message) << c.text;
        // The expected time comes from the text itself: the two cases written at cycle 96 contain
        // "96", all others are at cycle 5.
        EXPECT_EQ(m.time, c.text.find("96") != std::string::npos ? 96 : 5);
        ASSERT_TRUE(m.hear) << c.text;
        EXPECT_FALSE(m.referee);
        EXPECT_EQ(m.hear->sender, c.sender) << c.text;
        // Directions are compared in radians: -30 degrees becomes -30 × PI / 180, about -0.5236,
        // within 1e-12.
        EXPECT_NEAR(m.hear->direction.radian(), c.direction_degrees * PI / 180.0, 1e-12) << c.text;
        EXPECT_EQ(m.hear->message, c.message) << c.text;
    }
}

// Each text is heard by side 1; the comments name the rule each one breaks.
TEST(Parse_Hear, MalformedTextsFail)
{
    const std::vector<std::string> cases{
        "(hear 5 abc hi)",           // sender neither a known word nor a number
        "(hear 5 inf hi)",           // not a finite direction
        "(hear 5 nan hi)",
        "(hear 5 1e999 hi)",
        "(hear 5 self hello",        // no closing parenthesis
        "(hear 5 self hello)\n\n",   // only one line end is removed
        "(hear 5 self hello) ",
        "(hear 5 self)",             // the parenthesis is part of the sender word; empty body
        "(hear 5)",
        "(hear 5",
        "(hear x self hi)",
        "(hear 2147483647 self hi)", // cycle overflows
        "(hear 5 (p x) hi)",         // group without its number
        "(hear 5 (p x 3 hi)",        // group not closed after its number
        "(hear)",
        "(hear ",
        "(heard 5 self hi)",
        "",
        std::string("(hear 5 self hi)\0", 17),  // a NUL after the closing parenthesis
    };
    // Every failure leaves kind Unknown_Message with neither a hear nor a referee payload.
    for (const std::string& text : cases) {
        Sensor_Message m;
        EXPECT_FALSE(parse_hear(text, 1, m)) << text;
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message) << text;
        EXPECT_FALSE(m.hear) << text;
        EXPECT_FALSE(m.referee) << text;
    }
}

// The sender word is read at most MAX_AURAL_WORD characters long; anything past that limit starts
// the body.
TEST(Parse_Hear, OverlongSenderWordIsCutSafely)
{
    // A sender word longer than the longest datagram is cut there; the rest becomes the body.
    Sensor_Message m;
    const std::string digits(MAX_AURAL_WORD, '1');
    EXPECT_FALSE(parse_hear("(hear 5 " + digits + "1 hi)", 1, m));  // 4096 ones overflow to no number
    const std::string zeros(MAX_AURAL_WORD, '0');
    // MAX_AURAL_WORD zeros plus "7" is one character too long: the zeros read as direction 0 and
    // the "7" falls past the cut, so the message is "7 hi".
    ASSERT_TRUE(parse_hear("(hear 5 " + zeros + "7 hi)", 1, m));
    EXPECT_EQ(m.hear->sender, Hear_Info::Player_Sender);
    EXPECT_EQ(m.hear->direction.radian(), 0.0);
    EXPECT_EQ(m.hear->message, "7 hi");
}

// A second parse into the same message replaces the earlier kind, time and payload: the cycle 1
// hear payload is dropped when the cycle 2 referee text is read.
TEST(Parse_Hear, ParsingAgainReplacesThePayload)
{
    Sensor_Message m;
    ASSERT_TRUE(parse_hear("(hear 1 self hi)", 1, m));
    ASSERT_TRUE(parse_hear("(hear 2 referee play_on)", 1, m));
    EXPECT_EQ(m.kind, Sensor_Message::Referee_Message);
    EXPECT_FALSE(m.hear);
    EXPECT_EQ(m.time, 2);
}

TEST(Parse_Hear, EveryRecordedAuralMessageParses)
{
    // Each recorded text starting with "(hear ", each with a tag from which recorded_side derives
    // the listener's side.
    const auto texts = recorded_server_texts(MIRL_TEST_DATA_DIR, "(hear ");
    // Requiring more than 100 texts keeps the loop from passing with no data.
    ASSERT_GT(texts.size(), 100U);
    int referee = 0;
    int said = 0;
    std::set<int> play_modes;
    for (const Recorded_Server_Text& r : texts) {
        Sensor_Message m;
        const bool ok = parse_hear(r.text, recorded_side(r.tag), m);
        ASSERT_TRUE(ok) << r.session << " " << r.tag << ": " << r.text;
        // Anything that is no referee message must be a said message; counting both kinds makes
        // sure the recordings cover each.
        if (m.kind == Sensor_Message::Referee_Message) {
            ++referee;
            if (m.referee->kind == Referee_Info::One_of_Play_Modes) {
                play_modes.insert(m.referee->play_mode);
            }
        } else {
            ASSERT_EQ(m.kind, Sensor_Message::Hear_Message);
            ++said;
            // Every recorded player message body starts with a double quote, as in the
            // "hello_2_96" case above.
            EXPECT_EQ(m.hear->message.front(), '"') << r.text;
        }
    }
    EXPECT_GT(referee, 0);
    EXPECT_GT(said, 0);
    // The left team's kick-off is ours on the left and theirs on the right.
    EXPECT_TRUE(play_modes.count(Our_Kick_Off_Mode));
    EXPECT_TRUE(play_modes.count(Their_Kick_Off_Mode));
}

TEST(Parse_Hear, RecordedGoalieCatchesAreRelativeToTheListener)
{
    // In the recordings every player hears the same announcement; the left goalkeeper's catch is
    // ours for the left players and theirs for the right ones.
    for (const Recorded_Server_Text& r : recorded_server_texts(MIRL_TEST_DATA_DIR, "(hear ")) {
        // Only the left goalkeeper's catches are checked; other texts are skipped.
        if (r.text.find("goalie_catch_ball_l") == std::string::npos) {
            continue;
        }
        Sensor_Message m;
        ASSERT_TRUE(parse_hear(r.text, recorded_side(r.tag), m));
        ASSERT_EQ(m.referee->kind, Referee_Info::Goalie_Catch_Ball);
        // Listener side 1 is the left team, so "_l" is Our_Side; side 2 hears the same text as
        // Opponent_Side.
        EXPECT_EQ(m.referee->side, recorded_side(r.tag) == 1 ? Our_Side : Opponent_Side) << r.tag;
    }
}

}  // namespace
