// Player types on the practice field: the draw (the real server's types for its seed, the ranges and
// trade-offs of the player parameters, repeatable per seed), the texts at registration, the
// assignment at the first kick-off with and without a coach's choice and its announcements, a
// coach's change and its checks, and each type's numbers in the physics without noise: a dash from
// rest, a turn at speed, a kick at the edge of the kickable area, a dash on extra stamina and the
// recovery after it, a goalkeeper's stretched catch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "match_report/game_log.h"
#include "practice_server/field_match.h"
#include "practice_server/match_physics.h"
#include "practice_server/match_sensors.h"
#include "practice_server/player_types.h"
#include "practice_server/practice_templates.h"
#include "match_test_field.h"

namespace {

constexpr double EXACT = 1e-9;

// The named values of every "(player_type (id N)(name value)...)" line of a game log, by id.
std::map<int, std::map<std::string, double>> logged_types(const std::string& path, std::string& seed)
{
    std::string text, error;
    EXPECT_TRUE(read_file_maybe_gzip(path, text, error)) << error;
    std::map<int, std::map<std::string, double>> types;
    std::istringstream in(text.substr(0, text.find("(playmode")));
    std::string line;
    static const std::regex pair(R"(\(([a-z_]+) ([-0-9.e]+)\))");
    static const std::regex seed_pair(R"(\(random_seed ([0-9]+)\))");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, seed_pair)) {
            seed = m[1];
        }
        if (line.rfind("(player_type ", 0) != 0) {
            continue;
        }
        std::map<std::string, double> values;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
            values[(*it)[1]] = std::stod((*it)[2]);
        }
        types[static_cast<int>(values["id"])] = values;
    }
    return types;
}

// Six significant digits, as the logs and the protocol-7 texts write the values.
void expect_six_digits(double ours, double logged, const std::string& what)
{
    EXPECT_NEAR(ours, logged, 5e-6 * std::max(1.0, std::fabs(logged))) << what;
}

// The real server's types for the seed of its game log: the field draws the same 18 types.
TEST(PlayerTypes, DrawGivesTheRealServersTypesForItsSeed)
{
    for (const char* name : {"short-match-team-vs-itself.rcg.gz", "full-match-vs-strong-team.rcg.gz"}) {
        SCOPED_TRACE(name);
        std::string seed;
        const auto logged = logged_types(std::string(MIRL_TEST_DATA_DIR "/game_logs/") + name, seed);
        ASSERT_EQ(logged.size(), 18u);
        ASSERT_FALSE(seed.empty());
        const Player_Types::Table ours = Player_Types::draw(static_cast<std::uint32_t>(std::stoul(seed)));
        for (const Player_Type& t : ours) {
            const std::map<std::string, double>& v = logged.at(t.id);
            const std::string id = "type " + std::to_string(t.id) + " ";
            expect_six_digits(t.player_speed_max, v.at("player_speed_max"), id + "player_speed_max");
            expect_six_digits(t.stamina_inc_max, v.at("stamina_inc_max"), id + "stamina_inc_max");
            expect_six_digits(t.player_decay, v.at("player_decay"), id + "player_decay");
            expect_six_digits(t.inertia_moment, v.at("inertia_moment"), id + "inertia_moment");
            expect_six_digits(t.dash_power_rate, v.at("dash_power_rate"), id + "dash_power_rate");
            expect_six_digits(t.player_size, v.at("player_size"), id + "player_size");
            expect_six_digits(t.kickable_margin, v.at("kickable_margin"), id + "kickable_margin");
            expect_six_digits(t.kick_rand, v.at("kick_rand"), id + "kick_rand");
            expect_six_digits(t.extra_stamina, v.at("extra_stamina"), id + "extra_stamina");
            expect_six_digits(t.effort_max, v.at("effort_max"), id + "effort_max");
            expect_six_digits(t.effort_min, v.at("effort_min"), id + "effort_min");
            expect_six_digits(t.kick_power_rate, v.at("kick_power_rate"), id + "kick_power_rate");
            expect_six_digits(t.foul_detect_probability, v.at("foul_detect_probability"), id + "foul_detect");
            expect_six_digits(t.catchable_area_l_stretch, v.at("catchable_area_l_stretch"), id + "stretch");
        }
    }
}

// Every drawn type lies in the ranges of the player parameters, with each traded-off value
// following its delta, and reaches a top speed within [0.75, 1.05]; type 0 is the default body.
TEST(PlayerTypes, DrawFollowsTheRangesAndTradeOffs)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const Player_Types::Table table = Player_Types::draw(seed);
        const Player_Type standard;
        EXPECT_EQ(table[0].id, 0);
        EXPECT_EQ(table[0].player_decay, standard.player_decay);
        EXPECT_EQ(table[0].kickable_margin, standard.kickable_margin);
        EXPECT_EQ(table[0].catchable_area_l_stretch, 1.0);
        for (int id = 1; id < Player_Types::COUNT; ++id) {
            const Player_Type& t = table[static_cast<std::size_t>(id)];
            SCOPED_TRACE("seed " + std::to_string(seed) + " type " + std::to_string(id));
            EXPECT_EQ(t.id, id);
            EXPECT_EQ(t.player_speed_max, 1.05);
            EXPECT_EQ(t.player_size, 0.3);
            EXPECT_EQ(t.kick_power_rate, 0.027);
            EXPECT_EQ(t.foul_detect_probability, 0.5);
            const double decay_delta = t.player_decay - 0.4;
            EXPECT_GE(decay_delta, -0.1);
            EXPECT_LT(decay_delta, 0.1);
            EXPECT_NEAR(t.inertia_moment, 5.0 + 25.0 * decay_delta, EXACT);
            const double dash_delta = t.dash_power_rate - 0.006;
            EXPECT_GE(dash_delta, -0.0012 - EXACT);
            EXPECT_LT(dash_delta, 0.0008 + EXACT);
            EXPECT_NEAR(t.stamina_inc_max, 45.0 - 6000.0 * dash_delta, EXACT);
            const double margin_delta = t.kickable_margin - 0.7;
            EXPECT_GE(margin_delta, -0.1 - EXACT);
            EXPECT_LT(margin_delta, 0.1 + EXACT);
            EXPECT_NEAR(t.kick_rand, 0.1 + margin_delta, EXACT);
            const double extra_delta = t.extra_stamina - 50.0;
            EXPECT_GE(extra_delta, 0.0);
            EXPECT_LT(extra_delta, 50.0);
            EXPECT_NEAR(t.effort_max, 1.0 - 0.004 * extra_delta, EXACT);
            EXPECT_NEAR(t.effort_min, 0.6 - 0.004 * extra_delta, EXACT);
            EXPECT_GE(t.catchable_area_l_stretch, 1.0);
            EXPECT_LT(t.catchable_area_l_stretch, 1.3);
            EXPECT_GT(t.real_speed_max(), 0.75 - EXACT);
            EXPECT_LT(t.real_speed_max(), 1.05 + EXACT);
        }
    }
}

TEST(PlayerTypes, DrawRepeatsForASeedAndDiffersBetweenSeeds)
{
    const auto decays = [](std::uint32_t seed) {
        std::vector<double> v;
        for (const Player_Type& t : Player_Types::draw(seed)) {
            v.push_back(t.player_decay);
            v.push_back(t.dash_power_rate);
            v.push_back(t.kickable_margin);
            v.push_back(t.extra_stamina);
        }
        return v;
    };
    EXPECT_EQ(decays(7), decays(7));
    EXPECT_NE(decays(7), decays(8));
    // The field's seed is cut to the log's random_seed; a field with that seed has those types.
    EXPECT_EQ(Player_Types::draw_seed(5), 5u);
    EXPECT_EQ(Player_Types::draw_seed(2147483648ULL + 5), 5u);
    Field_Match_Config c;
    c.seed = 9;
    EXPECT_EQ(Field_Match(c).player_types()[3].player_decay, Player_Types::draw(9)[3].player_decay);
}

// The texts after "(init ...)": the recorded server_param and player_param, then the 18 types in the
// protocol-7 form that the recorded session shows, type 0 as the real server writes it.
TEST(PlayerTypes, RegistrationSendsTheMatchsTypes)
{
    Field_Match_Config c;
    c.seed = 1797123211;
    Field_Match m(c);
    const std::vector<std::string> texts = m.parameter_messages();
    const std::vector<std::string>& recorded = Practice_Templates::parameter_messages();
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], recorded[0]);
    EXPECT_EQ(texts[1], recorded[1]);
    EXPECT_EQ(texts[2], "(player_type 0 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)");
    EXPECT_EQ(texts[2], recorded[2]);
    // Type 1 of the real match with this seed, as its game log names the values.
    EXPECT_EQ(texts[3], "(player_type 1 1.05 48.1279 0.488191 7.20478 0.00547868 0.3 0.755778 0.155778 55.1216 "
                        "0.979514 0.579514)");
    for (int id = 0; id < Player_Types::COUNT; ++id) {
        EXPECT_EQ(texts[static_cast<std::size_t>(2 + id)].rfind("(player_type " + std::to_string(id) + " ", 0), 0u);
    }
    EXPECT_EQ(Player_Types::change_message(4, 7, true), "(change_player_type 4 7)");
    EXPECT_EQ(Player_Types::change_message(4, 7, false), "(change_player_type 4)");
}

// A field of `left` players of "A" and `right` of "B" that starts with its own kick-off (no scene):
// `goalie_at` is the registration (1-based) that asks to keep goal, 0 for none.
struct Kick_Off_Field {
    Field_Match match;
    explicit Kick_Off_Field(int left, int right, int goalie_at = 1, bool allow_mult_default_type = false)
        : match(config(allow_mult_default_type))
    {
        for (int i = 1; i <= left; ++i) {
            match.register_player(i == goalie_at ? "(init A (version 7.08) (goalie))" : "(init A (version 7.08))");
        }
        for (int i = 1; i <= right; ++i) {
            match.register_player(i == goalie_at ? "(init B (version 7.08) (goalie))" : "(init B (version 7.08))");
        }
    }
    static Field_Match_Config config(bool allow_mult_default_type)
    {
        Field_Match_Config c;
        c.kick_off_wait = 1;
        c.noise = false;
        c.allow_mult_default_type = allow_mult_default_type;
        return c;
    }
    // Steps until the kick-off; the texts of the step that started it.
    std::vector<Field_Message> kick_off()
    {
        for (int i = 0; i < 5; ++i) {
            std::vector<Field_Message> out = match.step();
            if (match.started()) {
                return out;
            }
        }
        ADD_FAILURE() << "no kick-off";
        return {};
    }
    int type(Field_Side side, int n) const { return match.state().players[player_slot(side, n)].type.id; }
};

// The assignment at the first kick-off: goalkeeper type 0, then the lowest type nobody of the team
// has, by number; a coach's earlier choice is kept.
TEST(PlayerTypes, FirstKickOffAssignsTypes)
{
    const Field_Side L = Field_Side::Left;
    const struct {
        const char* what;
        int goalie_at;                        // registration that keeps goal (number = registration)
        std::vector<std::pair<int, int>> coach;  // (number, type) chosen before the kick-off
        std::vector<int> expected;            // types of numbers 1..11
    } cases[] = {
        {"no coach", 1, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"goalkeeper registered third", 3, {}, {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"no goalkeeper", 0, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"coach chose type 5 for number 3", 1, {{3, 5}}, {0, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10}},
        {"coach chose type 0 for number 4", 1, {{4, 0}}, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10}},
        {"coach chose 17 and 12", 1, {{2, 17}, {11, 12}}, {0, 17, 1, 2, 3, 4, 5, 6, 7, 8, 12}},
        {"coach chose one type twice: the second choice refused", 1, {{5, 9}, {6, 9}},
         {0, 1, 2, 3, 9, 4, 5, 6, 7, 8, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Kick_Off_Field f(11, 11, c.goalie_at);
        for (const auto& [number, type] : c.coach) {
            f.match.change_player_type(L, number, type);
        }
        f.kick_off();
        for (int n = 1; n <= 11; ++n) {
            EXPECT_EQ(f.type(L, n), c.expected[static_cast<std::size_t>(n - 1)]) << "left " << n;
            // The other team had no coach.
            const int goalie = c.goalie_at == 0 ? 1 : c.goalie_at;
            const int right = n == goalie ? 0 : n < goalie ? n : n - 1;
            EXPECT_EQ(f.type(Field_Side::Right, n), right) << "right " << n;
        }
    }
}

// The announcements: before the kick-off's call, per change "(change_player_type N T)" to the team
// and "(change_player_type N)" to the opponents; the player's stamina, effort and capacity are his
// type's full ones, as the sense_body and the full state show.
TEST(PlayerTypes, KickOffAnnouncesTheTypes)
{
    Kick_Off_Field f(3, 2);
    const std::vector<Field_Message> out = f.kick_off();
    std::vector<std::string> to_l1, to_r1;
    for (const Field_Message& m : out) {
        if (m.slot == 0) {
            to_l1.push_back(m.text);
        } else if (m.slot == FIELD_TEAM_SIZE) {
            to_r1.push_back(m.text);
        }
    }
    const std::vector<std::string> l1 = {"(change_player_type 2 1)", "(change_player_type 3 2)",
                                         "(change_player_type 2)", "(hear 0 referee kick_off_l)"};
    const std::vector<std::string> r1 = {"(change_player_type 2)", "(change_player_type 3)",
                                         "(change_player_type 2 1)", "(hear 0 referee kick_off_l)"};
    EXPECT_EQ(to_l1, l1);
    EXPECT_EQ(to_r1, r1);
    const Field_State& s = f.match.state();
    const Field_Player& p = s.players[player_slot(Field_Side::Left, 3)];
    const Player_Type& t = f.match.player_types()[2];
    EXPECT_EQ(p.type.player_decay, t.player_decay);
    EXPECT_EQ(p.effort, t.effort_max);
    EXPECT_EQ(p.stamina, 8000.0);
    EXPECT_EQ(p.capacity, Field_Player::FULL_CAPACITY);
    std::string effort;
    Field_Sensors::append_number(effort, t.effort_max);
    EXPECT_NE(Field_Sensors::sense_body(s, p).find("(stamina 8000 " + effort + ")"), std::string::npos);
    std::string rounded;
    Field_Sensors::append_number(rounded, std::rint(t.effort_max * 10000.0) / 10000.0);
    EXPECT_NE(Field_Sensors::fullstate(s, p).find(" 8000 " + rounded + " 1)"), std::string::npos);
    // The goalkeeper keeps the default body: no announcement, effort 1.
    EXPECT_EQ(s.players[0].type.id, 0);
    EXPECT_FALSE(s.players[0].substituted);
}

// A coach's change and the real server's checks, in order.
TEST(PlayerTypes, CoachChangeAndItsChecks)
{
    const Field_Side L = Field_Side::Left;
    Kick_Off_Field f(11, 11);
    // Before the kick-off: no limit of changes; one player of a type on the field.
    const struct {
        int number, type;
        const char* reply;
    } before[] = {
        {2, 7, "(ok change_player_type 2 7)"},
        {2, 7, "(ok change_player_type 2 7)"},  // the same player again
        {3, 7, "(warning max_of_that_type_on_field)"},
        {3, 18, "(error out_of_range_player_type)"},
        {3, -1, "(error out_of_range_player_type)"},
        {12, 4, "(warning no_such_player)"},
        {3, 4, "(ok change_player_type 3 4)"},
        {3, 6, "(ok change_player_type 3 6)"},  // type 4 is free again
        {4, 4, "(ok change_player_type 4 4)"},
        {5, 1, "(ok change_player_type 5 1)"},
    };
    for (const auto& c : before) {
        EXPECT_EQ(f.match.change_player_type(L, c.number, c.type).reply, c.reply) << c.number << " " << c.type;
    }
    const Type_Change change = f.match.change_player_type(L, 6, 2);
    ASSERT_TRUE(change.ok);
    int team = 0, opponents = 0;
    for (const Field_Message& m : change.messages) {
        team += m.text == "(change_player_type 6 2)" && m.slot < FIELD_TEAM_SIZE;
        opponents += m.text == "(change_player_type 6)" && m.slot >= FIELD_TEAM_SIZE;
    }
    EXPECT_EQ(team, 11);
    EXPECT_EQ(opponents, 11);

    f.kick_off();
    // 1 -> 0, 2 -> 7, 3 -> 6, 4 -> 4, 5 -> 1, 6 -> 2, then 3, 5, 8, 9, 10.
    const int expected[] = {0, 7, 6, 4, 1, 2, 3, 5, 8, 9, 10};
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(f.type(L, n), expected[n - 1]) << n;
    }
    // In play: no change while the ball is in play; in a stoppage three changes, of types nobody
    // had since the kick-off; the player starts afresh.
    Field_State& s = f.match.state();
    s.mode = {Mode_Kind::Play_On, L};
    EXPECT_EQ(f.match.change_player_type(L, 7, 12).reply, "(warning cannot_sub_while_playon)");
    s.time = 100;
    s.mode = {Mode_Kind::Free_Kick, L};
    Field_Player& p7 = s.players[player_slot(L, 7)];
    p7.stamina = 1234.0;
    p7.recovery = 0.7;
    p7.capacity = 500.0;
    EXPECT_EQ(f.match.change_player_type(L, 7, 3).reply, "(warning no_left_of_that_type)");  // number 7 has it
    EXPECT_EQ(f.match.change_player_type(L, 7, 12).reply, "(ok change_player_type 7 12)");
    EXPECT_EQ(p7.type.id, 12);
    EXPECT_EQ(p7.stamina, 8000.0);
    EXPECT_EQ(p7.recovery, 1.0);
    EXPECT_EQ(p7.capacity, Field_Player::FULL_CAPACITY);
    EXPECT_EQ(p7.effort, f.match.player_types()[12].effort_max);
    // Type 3, which number 7 gave up, was used since the kick-off.
    EXPECT_EQ(f.match.change_player_type(L, 8, 3).reply, "(warning no_left_of_that_type)");
    EXPECT_EQ(f.match.change_player_type(L, 8, 13).reply, "(ok change_player_type 8 13)");
    EXPECT_EQ(f.match.change_player_type(L, 9, 14).reply, "(ok change_player_type 9 14)");
    EXPECT_EQ(f.match.change_player_type(L, 10, 15).reply, "(warning no_subs_left)");
    // The other team's changes are its own.
    EXPECT_EQ(f.match.change_player_type(Field_Side::Right, 10, 15).reply, "(ok change_player_type 10 15)");
    s.time = 6000;
    EXPECT_EQ(f.match.change_player_type(Field_Side::Right, 9, 16).reply,
              "(warning cannot_sub_while_penalty_shootouts)");
}

// With the real server's allow_mult_default_type the first kick-off gives no types and announces
// none; a coach may give type 0 to several players, other types once.
TEST(PlayerTypes, AllowMultDefaultTypeKeepsTheDefaultBody)
{
    const Field_Side L = Field_Side::Left;
    Kick_Off_Field f(11, 2, 1, true);
    EXPECT_EQ(f.match.change_player_type(L, 3, 4).reply, "(ok change_player_type 3 4)");
    EXPECT_EQ(f.match.change_player_type(L, 4, 4).reply, "(warning max_of_that_type_on_field)");
    EXPECT_EQ(f.match.change_player_type(L, 5, 0).reply, "(ok change_player_type 5 0)");
    EXPECT_EQ(f.match.change_player_type(L, 6, 0).reply, "(ok change_player_type 6 0)");
    for (const Field_Message& m : f.kick_off()) {
        EXPECT_EQ(m.text.rfind("(change_player_type", 0), std::string::npos) << m.text;
    }
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(f.type(L, n), n == 3 ? 4 : 0) << n;
    }
    EXPECT_EQ(f.type(Field_Side::Right, 2), 0);
}

// A unit-test field starts from a scene: everybody keeps type 0 until a test gives types, as before
// the real server's first kick-off; a scene may give them.
TEST(PlayerTypes, SceneTypes)
{
    Test_Field plain(3, 3);
    for (const Field_Player& p : plain.state().players) {
        EXPECT_EQ(p.type.id, 0);
    }
    Field_Match_Config c = Test_Field::config("free_kick_l", {0, 0}, false, 6000, 3000, 1);
    std::istringstream in("mode free_kick_l\nplayer l 2 -10 0 0 3000\ntype l 3 9\ntypes\n");
    std::string error;
    ASSERT_TRUE(c.scene.read(in, error)) << error;
    c.kick_off_wait = 0;
    Field_Match m(c);
    for (int i = 1; i <= 4; ++i) {
        m.register_player(i == 1 ? "(init A (version 7.08) (goalie))" : "(init A (version 7.08))");
    }
    const std::vector<Field_Message> out = m.step();
    const auto& players = m.state().players;
    EXPECT_EQ(players[0].type.id, 0);
    EXPECT_EQ(players[1].type.id, 1);
    EXPECT_EQ(players[2].type.id, 9);
    EXPECT_EQ(players[3].type.id, 2);
    // A scene's player keeps his stamina; his effort is his type's highest.
    EXPECT_EQ(players[1].stamina, 3000.0);
    EXPECT_EQ(players[1].effort, m.player_types()[1].effort_max);
    int heard = 0;
    for (const Field_Message& msg : out) {
        heard += msg.slot == 0 && msg.text.rfind("(change_player_type ", 0) == 0;
    }
    EXPECT_EQ(heard, 3);
    std::istringstream bad("type l 3 18\n");
    EXPECT_FALSE(c.scene.read(bad, error));
}

// Types of one seed that differ in every number the physics uses.
const Player_Types::Table& table()
{
    static const Player_Types::Table t = Player_Types::draw(1797123211);
    return t;
}

// A dash of 100 from rest: the step moves the player by 100 x dash_power_rate x effort_max and
// leaves that times the decay; several dashes settle at the type's top speed.
TEST(PlayerTypes, DashFromRestPerType)
{
    for (const int id : {0, 1, 2, 3, 4, 5, 6}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        SCOPED_TRACE("type " + std::to_string(id));
        Test_Field f(2, 0, "play_on", {30.0, 30.0});
        Field_Player& p = f.left(2);
        p.type = t;
        p.effort = t.effort_max;
        p.pos = {0.0, 0.0};
        f.command(Field_Side::Left, 2, "(dash 100)");
        f.step();
        const double first = 100.0 * t.dash_power_rate * t.effort_max;
        EXPECT_NEAR(p.pos.x, first, EXACT);
        EXPECT_NEAR(p.vel.x, first * t.player_decay, EXACT);
        EXPECT_NEAR(p.stamina, 8000.0 - 100.0 + t.stamina_inc_max, EXACT);
        double speed = first * t.player_decay;
        for (int i = 0; i < 60; ++i) {
            f.command(Field_Side::Left, 2, "(dash 100)");
            f.step();
            speed = std::min(speed + first, t.player_speed_max) * t.player_decay;
        }
        EXPECT_NEAR(p.vel.x, speed, EXACT);
        // Settled: the speed before decay is the real top speed.
        EXPECT_NEAR(p.vel.x / t.player_decay, t.real_speed_max(), 1e-6);
    }
}

// A turn at speed: the body turns by moment / (1 + inertia_moment x speed).
TEST(PlayerTypes, TurnAtSpeedPerType)
{
    for (const int id : {0, 1, 2, 7, 11}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        SCOPED_TRACE("type " + std::to_string(id));
        Test_Field f(2, 0, "play_on", {30.0, 30.0});
        Field_Player& p = f.left(2);
        p.type = t;
        p.pos = {0.0, 0.0};
        p.vel = {0.3, 0.4};
        f.command(Field_Side::Left, 2, "(turn 120)");
        f.step();
        EXPECT_NEAR(p.body, 120.0 / (1.0 + t.inertia_moment * 0.5), EXACT);
        EXPECT_NEAR(p.vel.x, 0.3 * t.player_decay, EXACT);
    }
}

// A kick with the ball at the edge of the type's kickable area, 90 degrees off the body: the ball
// gets 100 x kick_power_rate x (1 - 0.25 x 90 / 180 - 0.25); just beyond the edge it is not kicked.
TEST(PlayerTypes, KickAtTheEdgeOfTheKickableArea)
{
    for (const int id : {0, 1, 2, 6, 8, 9}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        SCOPED_TRACE("type " + std::to_string(id));
        for (const double beyond : {-1e-6, 1e-6}) {
            Test_Field f(2, 0, "play_on", {0.0, 0.0});
            Field_Player& p = f.left(2);
            p.type = t;
            p.pos = {0.0, -t.kickable_area() - beyond};
            p.body = 0.0;
            f.command(Field_Side::Left, 2, "(kick 100 0)");
            EXPECT_EQ(p.counters.kick, beyond < 0.0 ? 1 : 0);
            f.step();
            const double gap = t.kickable_area() + beyond - t.player_size - Player_Types::BALL_SIZE;
            const double power = 100.0 * t.kick_power_rate * (1.0 - 0.25 * 0.5 - 0.25 * gap / t.kickable_margin);
            EXPECT_NEAR(f.state().ball.pos.x, beyond < 0.0 ? power : 0.0, 1e-6);
        }
    }
    // The reach differs between the types: at 1.14 m only the longer legs reach the ball.
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        Test_Field f(2, 0, "play_on", {0.0, 0.0});
        Field_Player& p = f.left(2);
        p.type = t;
        p.pos = {-1.14, 0.0};
        f.command(Field_Side::Left, 2, "(kick 50 0)");
        EXPECT_EQ(p.counters.kick, t.kickable_margin >= 1.14 - 0.385 ? 1 : 0) << "type " << id;
    }
}

// A dash of 100 with 30 stamina left spends C = 30 + extra_stamina (at most 100) and takes stamina
// to 0. The real server splits a cut spending unevenly between the legs (measured against it: the
// left leg pushes with C, the right one with 2 x 100 x C / (C + 100)): the player accelerates by
// the mean and turns by their difference over his width. The step's recovery then lowers recovery
// and effort (not below effort_min) and gains recovery x stamina_inc_max.
TEST(PlayerTypes, ExtraStaminaAndRecoveryPerType)
{
    for (const int id : {0, 1, 2, 3, 4, 5}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        SCOPED_TRACE("type " + std::to_string(id));
        Test_Field f(2, 0, "play_on", {30.0, 30.0});
        Field_Player& p = f.left(2);
        p.type = t;
        p.pos = {0.0, 0.0};
        p.stamina = 30.0;
        p.effort = t.effort_min + 0.002;
        f.command(Field_Side::Left, 2, "(dash 100)");
        f.step();
        const double spent = std::min(100.0, 30.0 + t.extra_stamina);
        const double right = 2.0 * 100.0 * spent / (spent + 100.0);
        const double rate = t.dash_power_rate * (t.effort_min + 0.002);
        EXPECT_NEAR(p.pos.x, rate * (spent + right) / 2.0, EXACT);
        EXPECT_NEAR(p.pos.y, 0.0, EXACT);
        EXPECT_NEAR(p.body, rate * (spent - right) / (2.0 * t.player_size) * 180.0 / std::numbers::pi, EXACT);
        EXPECT_NEAR(p.recovery, 0.998, EXACT);
        EXPECT_NEAR(p.effort, t.effort_min, EXACT);
        EXPECT_NEAR(p.stamina, 0.998 * t.stamina_inc_max, EXACT);
        EXPECT_NEAR(p.capacity, Field_Player::FULL_CAPACITY - 0.998 * t.stamina_inc_max, EXACT);
        // Rested above 60 %, the effort climbs back to the type's highest and no further.
        p.stamina = 7000.0;
        p.effort = t.effort_max - 0.004;
        f.step();
        EXPECT_NEAR(p.effort, t.effort_max, EXACT);
        f.step();
        EXPECT_NEAR(p.effort, t.effort_max, EXACT);
    }
}

// A goalkeeper's catch along his body: up to 1.2 x (2 - stretch) the ball is caught; at the far end
// of the stretched area (1.2 x stretch, chance falling to 0) the catch fails and punches the ball
// back; beyond it nothing happens.
TEST(PlayerTypes, StretchedCatchArea)
{
    for (const int id : {0, 1, 4, 10}) {
        const Player_Type& t = table()[static_cast<std::size_t>(id)];
        const double sure = 1.2 * (2.0 - t.catchable_area_l_stretch);
        const double longest = 1.2 * t.catchable_area_l_stretch;
        const struct {
            double distance;
            const char* expected;  // "caught", "punched" or "missed"
        } cases[] = {
            {sure - 1e-6, "caught"},
            // A hair inside the far end: a chance of a few in a billion, drawn from the seeded field.
            {longest - 1e-9, id == 0 ? "caught" : "punched"},
            {longest + 1e-6, "missed"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE("type " + std::to_string(id) + " at " + std::to_string(c.distance));
            Test_Field f(1, 1, "play_on", {-45.0, 0.0});
            Field_Player& g = f.left(1);
            g.type = t;
            g.pos = {-45.0 - c.distance, 0.0};
            g.body = 0.0;
            f.state().ball.vel = {-1.0, 0.5};
            f.command(Field_Side::Left, 1, "(catch 0)");
            const std::string what = c.expected;
            EXPECT_EQ(f.state().ball_held, what == "caught");
            EXPECT_EQ(g.counters.catch_, what == "missed" ? 0 : 1);
            f.step();
            if (what == "punched") {
                // The velocity along the catch direction reversed, the rest kept, then the decay.
                EXPECT_NEAR(f.state().ball.pos.x, -45.0 + 1.0, EXACT);
                EXPECT_NEAR(f.state().ball.vel.x, 1.0 * 0.94, EXACT);
                EXPECT_NEAR(f.state().ball.vel.y, 0.5 * 0.94, EXACT);
                EXPECT_EQ(f.state().last_touch_slot, 0);
            } else if (what == "missed") {
                EXPECT_NEAR(f.state().ball.vel.x, -1.0 * 0.94, EXACT);
            }
        }
    }
}

}  // namespace

namespace {

// The real server's game log of one scene, run in its synchronous mode without noise (player_rand
// and ball_rand 0, the kick noise factors 0) with player::random_seed 1797123211, and the practice
// field's --synch --no-noise --seed 1797123211 with the same players: 11 of "A" and 11 of "B", each
// number 1 a goalkeeper; the first kick-off gives numbers 2..11 types 1..10. A2 kicks off from the
// edge of his reach, 30 degrees off his body; the other field players run: left ones dash 100 for
// 10 cycles, turn 60 at speed, dash 100 for 9 more, then alternate (dash 70) and (dash 100 180)
// until they run out of stamina and dash on extra stamina (their bodies then turn, as the real
// server's legs push unevenly); right ones dash backwards for 8 cycles, turn -90, dash sideways
// (dash 60 90) for 7, then alternate as well. The two logs were equal, value for value, for all 22
// players and the ball over 299 cycles; these rows are some of the real server's.
struct Real_Row {
    int time;
    char side;
    int number;
    double x, y, vx, vy, body, stamina, effort, recovery, capacity;
};

struct Real_Ball {
    int time;
    double x, y, vx, vy;
};

std::string scene_command(bool left, int n, int k)
{
    if (left && n == 2) {
        return k == 0 ? "(kick 100 -90)" : "";
    }
    if (n == 1) {
        return "";
    }
    if (left) {
        return k < 10 ? "(dash 100)" : k == 10 ? "(turn 60)" : k < 20 ? "(dash 100)" : k % 2 == 0 ? "(dash 70)" : "(dash 100 180)";
    }
    return k < 8 ? "(dash 100 180)" : k == 8 ? "(turn -90)" : k < 16 ? "(dash 60 90)" : k % 2 == 0 ? "(dash 70)" : "(dash 100 180)";
}

// Six significant digits, as the log writes stamina, effort, recovery and capacity.
double six_digits(double v)
{
    return v == 0.0 ? 1e-9 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 5.0) + 1e-9;
}

}  // namespace

TEST(PlayerTypes, SceneAsTheRealServerPlaysIt)
{
    Field_Match_Config c;
    c.seed = 1797123211;
    c.noise = false;
    c.kick_off_wait = 5;
    Field_Match m(c);
    for (const char* team : {"A", "B"}) {
        for (int n = 1; n <= 11; ++n) {
            m.register_player(std::string("(init ") + team + " (version 7.08)" + (n == 1 ? " (goalie))" : ")"));
        }
    }
    // The kicker's reach as the players read it from the type's text.
    std::istringstream type_1(m.parameter_messages()[3].substr(13));
    std::vector<double> v(12);
    for (double& x : v) {
        type_1 >> x;
    }
    const double reach = v[6] + 0.085 + v[7] - 0.002;
    const double a = 30.0 * (std::numbers::pi / 180.0);
    char kicker[96];
    std::snprintf(kicker, sizeof kicker, "(move %.6f %.6f)", -reach * std::cos(a), -reach * std::sin(a));
    for (int n = 1; n <= 11; ++n) {
        const std::string lane = std::to_string(-30 + 6 * (n - 2));
        m.receive(player_slot(Field_Side::Left, n), n == 1 ? "(move -50 0)" : n == 2 ? kicker : "(move -40 " + lane + ")");
        m.receive(player_slot(Field_Side::Right, n), n == 1 ? "(move -50 0)" : "(move -20 " + lane + ")");
    }
    for (int i = 0; i < 10 && !m.started(); ++i) {
        m.step();
    }
    ASSERT_TRUE(m.started());

    static const Real_Ball balls[] = {
        {1, 0, -1.9143, 0, -1.7994},   {11, 0, -15.7514, 0, -0.9692},   {20, 0, -22.649, 0, -0.5553},
        {150, 0, -31.9018, 0, -0.0002}, {240, 0, -31.9034, 0, 0},       {299, 0, -31.9034, 0, 0},
    };
    static const Real_Row rows[] = {
        {1, 'l', 2, -0.9862, -0.5694, 0, 0, 0, 8000, 0.979514, 1, 130600},
        {1, 'l', 3, -39.4927, -24, 0.2186, 0, 0, 7948.46, 0.935529, 1, 130552},
        {1, 'l', 4, -39.4126, -18, 0.2556, 0, 0, 7945.55, 0.994253, 1, 130554},
        {1, 'l', 9, -39.3848, 12, 0.2127, 0, 0, 7943.58, 0.986387, 1, 130556},
        {1, 'r', 2, 19.6243, 30, -0.1834, 0, 0, 7948.13, 0.979514, 1, 130552},
        {1, 'r', 5, 19.6456, 12, -0.1284, 0, 0, 7944.62, 0.83503, 1, 130555},
        {11, 'l', 3, -31.3752, -24, 0.1656, 0, 18.642, 7533.1, 0.935529, 1, 130067},
        {11, 'l', 4, -29.9495, -18, 0.1968, 0, 16.397, 7501.07, 0.994253, 1, 130099},
        {11, 'l', 9, -30.7688, 12, 0.1124, 0, 27.474, 7479.33, 0.986387, 1, 130121},
        {11, 'r', 2, 14.3458, 30.29, -0.0017, 0.0847, -25.187, 7609.41, 0.979514, 1, 130071},
        {11, 'r', 5, 15.7873, 12.1863, 0.0361, 0.0389, -49.542, 7570.81, 0.83503, 1, 130109},
        {20, 'l', 3, -24.1207, -21.6508, 0.364, 0.1228, 18.642, 7069.27, 0.935529, 1, 129631},
        {20, 'l', 11, -23.558, 26.6397, 0.3552, 0.1301, 20.122, 7058.42, 0.989292, 1, 129642},
        {20, 'r', 7, 16.0643, 0.9215, -0.0716, 0.0811, -47.906, 7299.11, 0.948342, 1, 129741},
        {150, 'l', 3, -23.2997, -21.3739, -0.0995, -0.0336, 18.642, 2318.57, 0.915529, 0.992, 123331},
        {150, 'l', 9, -22.9246, 15.9896, -0.0881, -0.0458, 27.474, 1566.25, 0.881387, 0.958, 124084},
        {150, 'r', 5, 16.6686, 12.7485, -0.0581, 0.0682, -49.542, 2078.88, 0.79003, 0.982, 123911},
        {150, 'r', 7, 16.075, 0.9124, -0.0681, 0.0754, -47.906, 1823.01, 0.873342, 0.97, 124167},
        {240, 'l', 4, -19.6815, -14.8232, -0.0455, -0.042, 44.44, 35.9858, 0.594253, 0.79, 120175},
        {240, 'l', 9, -22.3009, 16.6573, -0.0278, -0.0487, 61.963, 33.902, 0.586387, 0.778, 120684},
        {240, 'r', 2, 15.2848, 31.4221, -0.0633, 0.024, -20.115, 39.8499, 0.579514, 0.828, 119409},
        {240, 'r', 7, 16.1693, 0.8187, -0.0433, 0.0433, -44.574, 33.9348, 0.548342, 0.79, 120769},
        {299, 'l', 2, -0.9862, -0.5694, 0, 0, 0, 8000, 0.979514, 1, 130600},
        {299, 'l', 4, -19.22, -13.2791, -0.0037, 0.0823, 91.915, 30.6107, 0.594253, 0.672, 118213},
        {299, 'l', 9, -22.3561, 18.1349, -0.0264, 0.0654, 111.433, 28.7601, 0.586387, 0.66, 118838},
        {299, 'l', 11, -21.7773, 28.0523, 0.0269, 0.0657, 67.223, 33.0656, 0.589292, 0.69, 117430},
        {299, 'r', 2, 16.177, 31.3664, 0.0783, 0.0047, 2.926, 34.1708, 0.579514, 0.71, 117229},
        {299, 'r', 5, 16.7931, 12.6025, 0.0319, -0.0374, -49.542, 30.5196, 0.43503, 0.684, 118380},
        {299, 'r', 7, 16.7262, 0.4933, 0.0591, -0.0286, -26.151, 28.8661, 0.548342, 0.672, 118919},
    };
    // The log writes positions and velocities to 4 decimals, the body to 3.
    constexpr double FOUR = 0.5e-4 + 1e-9;
    constexpr double THREE = 0.5e-3 + 1e-9;
    for (int k = 0; k < 299; ++k) {
        for (int n = 1; n <= 11; ++n) {
            for (const bool left : {true, false}) {
                const std::string text = scene_command(left, n, k);
                if (!text.empty()) {
                    m.receive(player_slot(left ? Field_Side::Left : Field_Side::Right, n), text);
                }
            }
        }
        m.step();
        const Field_State& s = m.state();
        ASSERT_EQ(s.time, k + 1);
        for (const Real_Ball& b : balls) {
            if (b.time == s.time) {
                EXPECT_NEAR(s.ball.pos.x, b.x, FOUR) << "ball at " << b.time;
                EXPECT_NEAR(s.ball.pos.y, b.y, FOUR) << "ball at " << b.time;
                EXPECT_NEAR(s.ball.vel.x, b.vx, FOUR) << "ball at " << b.time;
                EXPECT_NEAR(s.ball.vel.y, b.vy, FOUR) << "ball at " << b.time;
            }
        }
        for (const Real_Row& r : rows) {
            if (r.time != s.time) {
                continue;
            }
            const Field_Player& p = s.players[player_slot(r.side == 'l' ? Field_Side::Left : Field_Side::Right, r.number)];
            SCOPED_TRACE(std::string(1, r.side) + std::to_string(r.number) + " at " + std::to_string(r.time));
            EXPECT_EQ(p.type.id, r.number - 1);
            EXPECT_NEAR(p.pos.x, r.x, FOUR);
            EXPECT_NEAR(p.pos.y, r.y, FOUR);
            EXPECT_NEAR(p.vel.x, r.vx, FOUR);
            EXPECT_NEAR(p.vel.y, r.vy, FOUR);
            EXPECT_NEAR(normalize_degrees(p.body), r.body, THREE);
            EXPECT_NEAR(p.stamina, r.stamina, six_digits(r.stamina));
            EXPECT_NEAR(p.effort, r.effort, six_digits(r.effort));
            EXPECT_NEAR(p.recovery, r.recovery, six_digits(r.recovery));
            EXPECT_NEAR(p.capacity, r.capacity, six_digits(r.capacity));
        }
    }
}
