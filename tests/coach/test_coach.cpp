// The online coach: the choice of a type per role, its reading of the server's texts (real ones and
// garbage), and mirl_coach against a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "coach/coach_messages.h"
#include "coach/type_choice.h"
#include "support/child_process.h"
#include "support/udp_peer.h"

namespace {

// A default body with id; the tweaks make it stand out in one figure.
Type_Figures plain(int id)
{
    // Only the id is set, so every other figure keeps the Type_Figures default; the helpers below
    // start from this body so that each of them differs from the default in a single respect.
    Type_Figures t;
    t.id = id;
    return t;
}
Type_Figures fast(int id)  // reaches the speed cap: decay 0.5 gives 0.6 / 0.5 = 1.2 > 1.05
{
    Type_Figures t = plain(id);
    t.player_decay = 0.5;
    return t;
}
Type_Figures tireless(int id)
{
    Type_Figures t = plain(id);
    // Raises both stamina figures together, which is what the "stamina goes to the holding
    // players" case relies on.
    t.stamina_inc_max = 55.0;
    t.extra_stamina = 90.0;
    return t;
}
Type_Figures accurate(int id)
{
    Type_Figures t = plain(id);
    // A kick_rand of 0.02 is what the role cases treat as the accurate type.
    t.kick_rand = 0.02;
    return t;
}

// Each type at most pt_max times, never type 0, each number of 2..11 at most once.
void expect_valid(const std::vector<Type_Assignment>& plan, int pt_max)
{
    // uses counts how many numbers each type received, to check against pt_max; numbers catches a
    // number given twice, because set::insert returns false in .second for a duplicate.
    std::map<int, int> uses;
    std::set<int> numbers;
    for (const Type_Assignment& a : plan) {
        EXPECT_NE(a.type, 0) << "number " << a.number;
        EXPECT_TRUE(numbers.insert(a.number).second) << "number " << a.number << " twice";
        EXPECT_GE(a.number, 2);
        EXPECT_LE(a.number, 11);
        EXPECT_LE(++uses[a.type], pt_max) << "type " << a.type;
    }
}

std::map<int, int> type_by_number(const std::vector<Type_Assignment>& plan)
{
    // If a plan repeats a number, the later entry overwrites the earlier one here; expect_valid
    // reports that case separately.
    std::map<int, int> out;
    for (const Type_Assignment& a : plan) {
        out[a.number] = a.type;
    }
    return out;
}

TEST(CoachTypeChoice, RealTopSpeedIsTheDashGainOverTheDecayUpToTheCap)
{
    EXPECT_NEAR(real_top_speed(plain(0)), 1.0, 1e-12);  // 0.6 / (1 - 0.4)
    EXPECT_NEAR(real_top_speed(fast(1)), 1.05, 1e-12);  // capped
    // The expected 0.8 is the plain body's 1.0 scaled down by the lower effort_max.
    Type_Figures tired = plain(2);
    tired.effort_max = 0.8;
    EXPECT_NEAR(real_top_speed(tired), 0.8, 1e-12);
}

TEST(CoachTypeChoice, RolesGetTheFittingTypesWithinPtMax)
{
    struct Case {
        const char* what;
        std::vector<Type_Figures> types;
        int pt_max;
        std::map<int, int> expected;  // number -> type, for the numbers the case is about
        std::size_t assigned;
    };
    // There are 18 plain types with ids 0..17, so a vector index equals the id, and with() can
    // replace an entry by its id.
    std::vector<Type_Figures> base;
    for (int id = 0; id <= 17; ++id) {
        base.push_back(plain(id));
    }
    // Every case gets its own copy of base, so the changes made for one case never leak into the
    // next.
    auto with = [&](std::vector<std::pair<int, Type_Figures>> changes) {
        std::vector<Type_Figures> t = base;
        for (auto& [id, figures] : changes) {
            t[static_cast<std::size_t>(id)] = figures;
        }
        return t;
    };
    // assigned is the full plan size, while expected lists only the numbers a case is about. For
    // example, with types 0..3 and pt_max 2, type 0 is never used, so three types times two uses
    // gives six numbers. With ids 0, 1, 1, 2 the distinct non-default ids are 1 and 2, which gives
    // two numbers.
    const std::vector<Case> cases = {
        {"the two fast types go to the forwards 10, 11", with({{14, fast(14)}, {3, fast(3)}}), 1, {{10, 3}, {11, 14}}, 10},
        {"a third fast type goes to a wide player", with({{14, fast(14)}, {3, fast(3)}, {9, fast(9)}}), 1,
         {{10, 3}, {11, 9}, {8, 14}}, 10},
        {"stamina goes to the holding players when no one is fast",
         with({{5, tireless(5)}, {6, tireless(6)}, {7, tireless(7)}}), 1, {{2, 5}, {3, 6}, {4, 7}}, 10},
        {"speed before accuracy up front; the accurate types then go to the midfielders",
         with({{1, fast(1)}, {2, fast(2)}, {3, fast(3)}, {4, fast(4)}, {12, accurate(12)}, {13, accurate(13)}}), 1,
         {{10, 1}, {11, 2}, {8, 3}, {9, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 12}, {6, 13}, {7, 8}}, 10},
        {"with pt_max 2 a fast type serves both forwards", with({{4, fast(4)}}), 2, {{10, 4}, {11, 4}}, 10},
        {"three types and pt_max 2: six numbers, forwards first", {plain(0), fast(1), plain(2), plain(3)}, 2,
         {{10, 1}, {11, 1}, {8, 2}, {9, 2}}, 6},
        {"only the default type: no change", {plain(0)}, 1, {}, 0},
        {"a repeated id counts once", {plain(0), fast(1), fast(1), plain(2)}, 1, {{10, 1}, {11, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plan is checked both for validity and for the chosen types, so a plan can't pass by
        // obeying the rules alone.
        const auto plan = choose_types(c.types, c.pt_max, default_formation_roles());
        expect_valid(plan, c.pt_max);
        EXPECT_EQ(plan.size(), c.assigned);
        const auto got = type_by_number(plan);
        for (const auto& [number, type] : c.expected) {
            ASSERT_TRUE(got.contains(number)) << "number " << number;
            EXPECT_EQ(got.at(number), type) << "number " << number;
        }
    }
}

std::vector<std::string> real_player_texts()
{
    // A missing data file gives an empty vector rather than an error; the size assertion in the
    // tests catches that.
    std::ifstream in(std::string(MIRL_TEST_DATA_DIR) + "/coach/player_texts.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(CoachMessages, RealTextsLeadToOneRoundOfChangesBeforeTheKickOff)
{
    const auto texts = real_player_texts();
    ASSERT_EQ(texts.size(), 19u);  // player_param and 18 player types of a real server
    Coach_Message_Handler h;
    // The side letter is taken from the init reply.
    h.handle("(init r ok)");
    EXPECT_EQ(h.side(), 'r');
    EXPECT_FALSE(h.time_to_send_changes());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(h.time_to_send_changes()) << "after " << i << " texts";
        // Each text is followed by a NUL and trailing junk. Since ignored() stays 0, the handler
        // must read each text only up to the NUL.
        h.handle(texts[i] + std::string(1, '\0') + "junk after the NUL");
    }
    EXPECT_EQ(h.ignored(), 0);
    EXPECT_EQ(h.player_types(), 18);
    EXPECT_EQ(h.subs_max(), 3);
    EXPECT_EQ(h.pt_max(), 1);
    ASSERT_EQ(h.types().size(), 18u);
    // types() is keyed by id, and at() throws if id 8 was not parsed.
    EXPECT_NEAR(h.types().at(8).kick_rand, 0.0335256, 1e-9);
    // The flag turns true only after the last of the 19 texts; the loop checks that it stays false
    // before each one.
    EXPECT_TRUE(h.time_to_send_changes());

    // The real types: ten different non-default types, the forwards among the fastest.
    std::vector<Type_Figures> types;
    for (const auto& [id, t] : h.types()) {
        types.push_back(t);
    }
    const auto plan = choose_types(types, h.pt_max(), default_formation_roles());
    expect_valid(plan, 1);
    EXPECT_EQ(plan.size(), 10u);

    // Marking the changes as sent clears the flag, so a single round is made.
    h.changes_sent();
    EXPECT_FALSE(h.time_to_send_changes());
    // Only the ok reply is recorded in accepted(); the warning is kept as text and adds no entry.
    h.handle("(ok change_player_type 10 6)");
    h.handle("(warning no_such_player)");
    EXPECT_EQ(h.accepted(), (std::map<int, int>{{10, 6}}));
    EXPECT_EQ(h.last_warning(), "(warning no_such_player)");
}

TEST(CoachMessages, PlayModesAndRefusals)
{
    struct Case {
        std::vector<std::string> texts;
        bool kicked_off;
        bool time_over;
        bool registered;
    };
    // A half_time followed by before_kick_off leaves kicked_off true. A kick_off heard from a
    // player instead of the referee is ignored. Each malformed init, whether a wrong side, a
    // missing ok, or an extra word, leaves the handler unregistered.
    const std::vector<Case> cases = {
        {{"(init l ok)", "(hear 0 referee before_kick_off)"}, false, false, true},
        {{"(init l ok)", "(hear 0 referee kick_off_l)"}, true, false, true},
        {{"(init l ok)", "(hear 3000 referee half_time)", "(hear 3000 referee before_kick_off)"}, true, false, true},
        {{"(init l ok)", "(hear 6000 referee time_over)"}, true, true, true},
        {{"(init l ok)", "(hear 12 Mirl01 kick_off_l)"}, false, false, true},  // not the referee
        {{"(error no_such_team)"}, false, false, false},
        {{"(init x ok)", "(init l)", "(init l ok extra)"}, false, false, false},
    };
    for (const Case& c : cases) {
        Coach_Message_Handler h;
        for (const auto& t : c.texts) {
            h.handle(t);
        }
        // The trace names the last text of the case.
        SCOPED_TRACE(c.texts.back());
        EXPECT_EQ(h.kicked_off(), c.kicked_off);
        EXPECT_EQ(h.time_over(), c.time_over);
        EXPECT_EQ(h.registered(), c.registered);
    }
    Coach_Message_Handler refused;
    refused.handle("(error no_such_team)");
    EXPECT_EQ(refused.last_error(), "(error no_such_team)");
}

TEST(CoachMessages, GarbageChangesNothing)
{
    // The list covers truncated or unbalanced parentheses, ids below zero or too large, a param
    // with too few fields, a number that overflows, non-numeric fields, raw bytes with an embedded
    // NUL, an init with no closing parenthesis, and a text without its opening parenthesis.
    const std::vector<std::string> garbage = {
        "", "(", ")", "((((((", "(player_type", "(player_type 0 1 2)", "(player_type -1 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)",
        "(player_type 9999 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)", "(player_param 0 3 1 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004)",
        "(player_param 1e9 3 1)", "(ok change_player_type 99 3)", "(ok change_player_type x y)",
        "(ok change_player_type 2 99999999999999999999)", "(hear x referee play_on)", "(hear 99999999999999 referee play_on)",
        std::string(100000, '('), std::string("\xff\xfe\x00\x01", 4), "(init l ok", "see 0 ((b) 1 2)",
    };
    Coach_Message_Handler h;
    for (const auto& g : garbage) {
        h.handle(g);
    }
    EXPECT_FALSE(h.registered());
    EXPECT_FALSE(h.kicked_off());
    EXPECT_TRUE(h.types().empty());
    EXPECT_TRUE(h.accepted().empty());
    // Even after the bad player_param texts, the defaults of 18 player types and pt_max 1 are
    // kept.
    EXPECT_EQ(h.player_types(), 18);
    EXPECT_EQ(h.pt_max(), 1);
    // handled() counts every call, including the rejected ones.
    EXPECT_EQ(h.handled(), static_cast<int>(garbage.size()));
}

// mirl_coach against a scripted server: registration, the types, one change per number before the
// kick-off, "(bye)" on SIGINT.
TEST(MirlCoach, SendsTheChangesAndSaysByeOnInterrupt)
{
    Udp_Peer server;
    Child_Process coach(program_path("mirl_coach"),
                        {"-h", "127.0.0.1", "-p", std::to_string(server.port()), "-t", "Tester"});
    // from holds the coach's address after the first receive; every reply is sent to it.
    sockaddr_in from{};
    const auto init = server.receive(5000, &from);
    ASSERT_TRUE(init.has_value());
    EXPECT_EQ(std::string(init->c_str()), "(init Tester (version 7))");
    // Server texts end with a NUL, as the real texts do in the handler test.
    server.send_to(std::string("(init l ok)") + '\0', from);
    const auto eye = server.receive(5000);  // the whole field every cycle, so that silence means a lost server
    ASSERT_TRUE(eye.has_value());
    EXPECT_EQ(std::string(eye->c_str()), "(eye on)");
    // A server_param text made of 98 fields, each set to 1.
    std::string sv = "(server_param";
    for (int i = 0; i < 98; ++i) {
        sv += " 1";
    }
    server.send_to(sv + ")" + '\0', from);
    for (const auto& text : real_player_texts()) {
        server.send_to(text + '\0', from);
    }
    server.send_to(std::string("(hear 0 referee before_kick_off)") + '\0', from);

    std::map<int, int> changes;
    // There are at most 40 receives; the loop stops at ten changes, or at the first silence of 3
    // s.
    for (int i = 0; i < 40 && changes.size() < 10; ++i) {
        const auto text = server.receive(3000);
        if (!text) {
            break;
        }
        int number = 0;
        int type = 0;
        // Any text other than a change_player_type with two integers fails here, so no other
        // output is allowed during the change phase.
        ASSERT_EQ(std::sscanf(text->c_str(), "(change_player_type %d %d)", &number, &type), 2) << *text;
        EXPECT_FALSE(changes.contains(number)) << "number " << number << " twice";
        changes[number] = type;
        // Each change is confirmed at once, which matters for the silence check that follows.
        server.send_to("(ok change_player_type " + std::to_string(number) + " " + std::to_string(type) + ")" + '\0',
                       from);
    }
    ASSERT_EQ(changes.size(), 10u);
    std::set<int> types;
    for (const auto& [number, type] : changes) {
        EXPECT_GE(number, 2);
        EXPECT_LE(number, 11);
        EXPECT_NE(type, 0);
        types.insert(type);
    }
    // With the real texts pt_max is 1, so the ten numbers must get ten different types.
    EXPECT_EQ(types.size(), 10u);  // pt_max 1

    // Everything confirmed: nothing is sent again.
    EXPECT_FALSE(server.receive(1500).has_value());
    // A synchronous server's think is answered at once (the server stops a match whose clients
    // keep it waiting).
    for (int i = 0; i < 3; ++i) {
        server.send_to(std::string("(think)") + '\0', from);
        const auto done = server.receive(3000);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(std::string(done->c_str()), "(done)");
    }
    // SIGINT must produce "(bye)" on the socket and then an exit with status 0.
    coach.signal(SIGINT);
    const auto bye = server.receive(5000);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(std::string(bye->c_str()), "(bye)");
    ASSERT_TRUE(coach.wait(5000));
    EXPECT_EQ(coach.exit_status(), 0);
    // The coach's stdout is expected to name each change together with the role of its number.
    EXPECT_NE(coach.out().find("for number 10 (forward)"), std::string::npos) << coach.out();
    EXPECT_NE(coach.out().find("for number 2 (holding)"), std::string::npos) << coach.out();
}

TEST(MirlCoach, GivesUpWithStatusTwoWhenNobodyAnswers)
{
    Udp_Peer silent;
    Child_Process coach(program_path("mirl_coach"), {"-h", "127.0.0.1", "-p", std::to_string(silent.port())});
    int inits = 0;
    // Each init attempt is counted. The loop ends when a 2.5 s wait brings nothing, which happens
    // after the coach gives up.
    for (int i = 0; i < 20 && silent.receive(2500).has_value(); ++i) {
        ++inits;
    }
    ASSERT_TRUE(coach.wait(15000));  // four attempts of 1.5 s; the margin is for a loaded machine
    EXPECT_EQ(coach.exit_status(), 2);
    // At least two inits show that the coach retried before giving up.
    EXPECT_GE(inits, 2);
    EXPECT_NE(coach.err().find("no answer"), std::string::npos) << coach.err();
}

}  // namespace
