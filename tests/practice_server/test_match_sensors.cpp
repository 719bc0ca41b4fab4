// The practice field's sensor texts against the recorded sessions of a real server: the opening
// texts, every recorded see rebuilt from the recorded full state of its cycle, and the truth behind
// every entry of the field's own sees read back with the player's see parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "practice_server/match_sensors.h"
#include "practice_server/practice_templates.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/see_parser.h"
#include "soccer_basic_lib/sserver_param.h"
#include "match_test_field.h"

namespace {

const std::string SESSIONS = std::string(MIRL_TEST_DATA_DIR) + "/sessions/";

// One entry of a see: "(f c t)" and its numbers as written.
struct See_Entry {
    std::string name;
    std::vector<std::string> values;
};

std::vector<See_Entry> entries_of(const std::string& see)
{
    std::vector<See_Entry> out;
    std::size_t i = see.find(" ((");
    while (i != std::string::npos) {
        const std::size_t name_end = see.find(')', i + 2);
        const std::size_t end = see.find(')', name_end + 1);
        if (name_end == std::string::npos || end == std::string::npos) {
            break;
        }
        See_Entry e;
        e.name = see.substr(i + 2, name_end - i - 1);
        std::istringstream values(see.substr(name_end + 1, end - name_end - 1));
        for (std::string v; values >> v;) {
            e.values.push_back(v);
        }
        out.push_back(e);
        i = see.find(" ((", end);
    }
    return out;
}

// A field state from a recorded "(fullstate ...)" text: ball, players (position, velocity, body,
// neck), the play mode; the viewer's view mode from its vmode.
bool state_from_fullstate(const std::string& text, Field_State& s, Field_Player* viewer_mode)
{
    s = Field_State{};
    s.team_names = {"Probe", "Other"};
    std::istringstream in(text);
    std::string word;
    in >> word >> s.time;
    while (in >> word) {
        if (word == "(vmode") {
            std::string q, w;
            in >> q >> w;
            if (viewer_mode != nullptr) {
                viewer_mode->quality = q == "low" ? View_Quality_Kind::Low : View_Quality_Kind::High;
                viewer_mode->width = w.rfind("narrow", 0) == 0 ? View_Width_Kind::Narrow
                                     : w.rfind("wide", 0) == 0 ? View_Width_Kind::Wide
                                                               : View_Width_Kind::Normal;
            }
        } else if (word == "(ball") {
            in >> s.ball.pos.x >> s.ball.pos.y >> s.ball.vel.x >> s.ball.vel.y;
        } else if (word.size() >= 4 && word[0] == '(' && (word[1] == 'l' || word[1] == 'r') && word[2] == '_') {
            const Field_Side side = word[1] == 'l' ? Field_Side::Left : Field_Side::Right;
            const int n = std::stoi(word.substr(3));
            Field_Player& p = s.players[player_slot(side, n)];
            p.present = true;
            p.side = side;
            p.number = n;
            p.goalie = n == 1;
            in >> p.pos.x >> p.pos.y >> p.vel.x >> p.vel.y >> p.body >> p.neck;
        }
    }
    return true;
}

TEST(MatchSensors, OpeningTextsAsRecorded)
{
    const Session_Log log = Session_Log::read_file(SESSIONS + "two_a_side.tsv");
    std::vector<std::string> recorded;
    for (const Session_Entry& e : log.of_player("L2")) {
        if (e.from_server) {
            recorded.push_back(Session_Log::until_nul(e.text));
        }
    }
    ASSERT_GT(recorded.size(), 25u);

    // Registered in the recorded order: L1 (goalie), L2, R1 (goalie).
    Field_Match_Config c;
    Field_Match m(c);
    EXPECT_EQ(m.register_player("(init Probe (version 7.08) (goalie))").reply, "(init l 1 before_kick_off)");
    const Registration r = m.register_player("(init Probe (version 7.08))");
    EXPECT_EQ(r.reply, recorded[0]);
    EXPECT_EQ(m.register_player("(init Other (version 7.08) (goalie))").reply, "(init r 1 before_kick_off)");
    // server_param, player_param and type 0 as recorded; the other 17 types are this match's own,
    // in the recorded form (test_player_types checks their values).
    const std::vector<std::string> params = m.parameter_messages();
    ASSERT_EQ(params.size(), 20u);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i < 3) {
            EXPECT_EQ(params[i], recorded[1 + i]);
        } else {
            const auto values = [](const std::string& text) { return std::count(text.begin(), text.end(), ' '); };
            EXPECT_EQ(params[i].rfind("(player_type " + std::to_string(i - 2) + " ", 0), 0u) << params[i];
            EXPECT_EQ(values(params[i]), values(recorded[1 + i])) << params[i];
        }
    }
    m.step();
    const Field_Player& p = m.state().players[r.slot];
    EXPECT_EQ(Field_Sensors::sense_body(m.state(), p), recorded[21]);
    EXPECT_EQ(Field_Sensors::fullstate(m.state(), p), recorded[22]);
    // R2 had registered by the time of the first see.
    EXPECT_EQ(m.register_player("(init Other (version 7.08))").reply, "(init r 2 before_kick_off)");
    // The first see: the recorded entries with their distances and directions (the change fields
    // beyond 20 m are drawn).
    const std::vector<See_Entry> expected = entries_of(recorded[23]);
    const std::vector<See_Entry> ours = entries_of(Field_Sensors::see(m.state(), p, m.sensor_random()));
    ASSERT_EQ(expected.size(), ours.size()) << recorded[23];
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].name, ours[i].name);
        ASSERT_GE(ours[i].values.size(), 2u);
        EXPECT_EQ(expected[i].values[0], ours[i].values[0]) << expected[i].name;
        EXPECT_EQ(expected[i].values[1], ours[i].values[1]) << expected[i].name;
    }
}

// Every see recorded with a real server, rebuilt from the full state of its cycle: the same
// entries in the same order with the same distances and directions, and the same change fields
// where the server always gives them (up to 20 m). The full state prints positions to 0.001, so a
// few entries very close to the viewer (or with a change field on a rounding edge) differ by one
// unit of their last digit: those are counted apart and bounded.
TEST(MatchSensors, RecordedSeesRebuiltFromTheFullState)
{
    int sees = 0;
    int entries = 0;
    int near_entries = 0;  // one unit of the last printed digit apart
    for (const char* file : {"two_a_side.tsv", "three_a_side.tsv"}) {
        const Session_Log log = Session_Log::read_file(SESSIONS + file);
        std::map<std::string, std::string> last_fullstate;
        std::map<std::string, bool> changed_since;
        for (const Session_Entry& e : log.entries()) {
            const std::string text = Session_Log::until_nul(e.text);
            if (!e.from_server) {
                // A move, a catch or a view change shows at once, before the next full state.
                if (text.rfind("(move", 0) == 0 || text.rfind("(catch", 0) == 0 || text.find("(change_view") != std::string::npos) {
                    changed_since[e.tag] = true;
                }
                continue;
            }
            if (text.rfind("(sense_body ", 0) == 0) {
                changed_since[e.tag] = false;
            }
            if (text.find(" referee ") != std::string::npos) {
                changed_since[e.tag] = true;  // the referee may have placed players and ball
            }
            if (text.rfind("(fullstate ", 0) == 0) {
                last_fullstate[e.tag] = text;
                continue;
            }
            // Before the kick-off and after a goal players move at once, between full states.
            const std::string& full = last_fullstate[e.tag];
            if (text.rfind("(see ", 0) != 0 || full.empty() || changed_since[e.tag] ||
                full.find("(pmode before_kick_off)") != std::string::npos || full.find("(pmode goal_") != std::string::npos) {
                continue;
            }
            Field_State s;
            Field_Player mode;
            state_from_fullstate(full, s, &mode);
            if (std::to_string(s.time) != text.substr(5, text.find(' ', 5) - 5)) {
                continue;  // the see of a cycle whose full state has not come yet
            }
            const Field_Side side = e.tag[0] == 'L' ? Field_Side::Left : Field_Side::Right;
            Field_Player& viewer = s.players[player_slot(side, std::stoi(e.tag.substr(1)))];
            viewer.width = mode.width;
            viewer.quality = mode.quality;
            Field_Random random(1);
            // Entries on the edge of the view cone come and go with the printed rounding of the full
            // state: those within a degree of the edge are left out on both sides.
            const double half = Field_Sensors::half_view_angle(viewer.width);
            const auto off_edge = [half](std::vector<See_Entry> v) {
                std::erase_if(v, [half](const See_Entry& x) {
                    if (x.name.rfind("(l ", 0) == 0 || x.values.empty()) {
                        return false;
                    }
                    const double dir = std::stod(x.values.size() == 1 ? x.values[0] : x.values[1]);
                    return std::fabs(std::fabs(dir) - half) <= 1.0;
                });
                return v;
            };
            const std::vector<See_Entry> expected = off_edge(entries_of(text));
            const std::vector<See_Entry> ours = off_edge(entries_of(Field_Sensors::see(s, viewer, random)));
            ++sees;
            entries += static_cast<int>(expected.size());
            ASSERT_EQ(expected.size(), ours.size()) << e.tag << "\n" << text << "\n" << Field_Sensors::see(s, viewer, random);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const See_Entry& a = expected[i];
                const See_Entry& b = ours[i];
                const bool player = a.name.rfind("(p", 0) == 0 && b.name.rfind("(p", 0) == 0;
                const bool low = a.values.size() == 1;
                const bool near = !low && std::stod(a.values[0]) <= 20.0;
                // For a player beyond 20 m the naming level and the change fields are drawn.
                ASSERT_TRUE(player || a.name == b.name) << e.tag << " " << a.name << " vs " << b.name << "\n" << text;
                ASSERT_TRUE(!near || a.name == b.name) << e.tag << " " << a.name << " vs " << b.name << "\n" << text;
                const std::size_t compared = near ? a.values.size() : (low ? 1 : 2);
                ASSERT_GE(b.values.size(), compared) << a.name;
                bool exact = true;
                for (std::size_t k = 0; k < compared; ++k) {
                    const double x = std::stod(a.values[k]);
                    const double y = std::stod(b.values[k]);
                    if (x == y) {
                        continue;
                    }
                    exact = false;
                    // One unit of the last digit: 1 degree (0.1 degree or 0.02 x distance in a change
                    // field), or the neighbouring cell of the distance quantisation (log step 0.01
                    // for flags and lines, 0.1 for the ball and players).
                    const bool direction = low || k != 0;
                    const bool moving = a.name[1] == 'b' || a.name[1] == 'B' || a.name[1] == 'p' || a.name[1] == 'P';
                    const double cell = 0.1 + x * (moving ? 0.106 : 0.0101);
                    ASSERT_LE(std::fabs(x - y), direction ? 1.0 + 1e-9 : cell)
                        << e.tag << " " << a.name << " " << testing::PrintToString(a.values) << " vs "
                        << testing::PrintToString(b.values) << "\n" << text;
                }
                near_entries += exact ? 0 : 1;
            }
        }
    }
    std::cout << sees << " recorded sees, " << entries << " entries, " << near_entries
              << " one digit apart\n";
    EXPECT_GT(sees, 1000);
    // Measured: 119 of 69586 entries in 5047 sees; the bound leaves a margin of about 25 %.
    EXPECT_LE(near_entries, 150);
}

// The field's own sees, read with the player's parser: every distance covers the true distance
// (the player's interval code for the report), every direction is within half a degree of the
// truth, and a player's number names the player behind it.
TEST(MatchSensors, TrueObjectsBehindEveryEntry)
{
    SServer_Param param;
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Field_Random place(seed);
        Field_State s;
        s.team_names = {"A", "B"};
        s.ball.pos = {place.uniform(-50, 50), place.uniform(-32, 32)};
        s.ball.vel = {place.uniform(-2, 2), place.uniform(-2, 2)};
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            Field_Player& p = s.players[i];
            p.present = true;
            p.side = i < FIELD_TEAM_SIZE ? Field_Side::Left : Field_Side::Right;
            p.number = i % FIELD_TEAM_SIZE + 1;
            p.pos = {place.uniform(-55, 55), place.uniform(-36, 36)};
            p.vel = {place.uniform(-0.5, 0.5), place.uniform(-0.5, 0.5)};
            p.body = place.uniform(-180, 180);
            p.neck = place.uniform(-90, 90);
            p.width = static_cast<View_Width_Kind>(i % 3);
        }
        for (int i = 0; i < FIELD_TEAM_SIZE; ++i) {  // the left team's view: the parser's own frame
            const Field_Player& viewer = s.players[i];
            Field_Random random(seed * 100 + i);
            const std::string text = Field_Sensors::see(s, viewer, random);
            Sensor_Message m;
            ASSERT_TRUE(parse_see(text, 1, "A", m)) << text;
            const auto check = [&](const Seen_Object& o, const Field_Vector& truth, bool moving, const std::string& what) {
                const Field_Vector rel = truth - viewer.pos;
                const Real_Range r = param.seen_distance_range(o.distance, moving);
                EXPECT_TRUE(r.contains(rel.length())) << what << " " << o.distance << " true " << rel.length();
                const double dir = normalize_degrees(rel.direction() - viewer.face());
                EXPECT_LE(std::fabs(normalize_degrees(o.direction.degree() - dir)), 0.5 + 1e-9) << what;
                ++checked;
            };
            for (const Seen_Landmark& l : m.see->landmarks) {
                if (l.observation.in_view && l.identified) {
                    check(l.observation, {l.position.x(), l.position.y()}, false, "landmark");
                }
            }
            for (const Seen_Ball& b : m.see->balls) {
                check(b.observation, s.ball.pos, true, "ball");
            }
            for (const Seen_Player& p : m.see->players) {
                if (p.number_known) {
                    const Field_Side side = p.side == 1 ? Field_Side::Left : Field_Side::Right;
                    check(p.observation, s.players[player_slot(side, p.number)].pos, true, "player");
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(MatchSensors, SenseBodyHearAndQuantisation)
{
    Test_Field f(2, 1, "play_on");
    Field_Player& p = f.left(2);
    p.pos = {0, 0};
    p.vel = {0.3, 0.3};
    p.body = 10.0;
    p.neck = -30.7;
    p.stamina = 7651.713;
    p.effort = 0.837697;
    EXPECT_EQ(Field_Sensors::sense_body(f.state(), p),
              "(sense_body 0 (view_mode high normal) (stamina 7651.71 0.837697) (speed 0.42 65) (head_angle -30) (kick 0) "
              "(dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0))");
    // q(d) = round(exp(round(ln d, step)), 0.1).
    EXPECT_DOUBLE_EQ(Field_Sensors::quantize_distance(6.708, 0.01), 6.7);
    EXPECT_DOUBLE_EQ(Field_Sensors::quantize_distance(3.0, 0.1), 3.0);
    EXPECT_DOUBLE_EQ(Field_Sensors::quantize_distance(43.04, 0.01), 42.9);

    // A say is heard by everyone within 50 m (one per team and cycle), and by the speaker as self.
    f.left(1).pos = {0, 10};
    f.right(1).pos = {60, 0};
    std::vector<Field_Message> heard = f.match.receive(player_slot(Field_Side::Left, 2), "(say hello)");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].text, "(hear 0 -90 \"hello\")");
    EXPECT_EQ(heard[1].text, "(hear 0 self \"hello\")");
    heard = f.match.receive(player_slot(Field_Side::Left, 2), "(say again)");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(f.match.receive(player_slot(Field_Side::Left, 2), "(say much_too_long_text)").back().text,
              "(error illegal_command_form)");
}

}  // namespace
