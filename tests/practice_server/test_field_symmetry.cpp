// Both sides alike on the practice field: a scene and its mirror (every position and velocity
// turned half a circle about the centre spot, every body direction turned by 180 degrees, the two
// teams' sides swapped) give corresponding players the same sights, and the same commands give the
// mirrored motion, the mirrored referee calls and the mirrored placements of the ball and players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "practice_server/match_physics.h"
#include "practice_server/match_sensors.h"
#include "match_test_field.h"

namespace {

const Field_Side L = Field_Side::Left;
const Field_Side R = Field_Side::Right;
// Both runs compute the same numbers up to the last bits of the sines and cosines of angles 180
// degrees apart.
constexpr double CLOSE = 1e-9;

Field_Vector turned(const Field_Vector& v)
{
    return {-v.x, -v.y};
}

// Swaps the words "l" and "r" (and, where `top_bottom`, "t" and "b") among the `sep`-separated
// words of a text after its first `keep` words.
std::string swap_words(const std::string& text, char sep, std::size_t keep, bool top_bottom)
{
    std::vector<std::string> words;
    std::string word;
    std::istringstream in(text);
    while (std::getline(in, word, sep)) {
        words.push_back(word);
    }
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        if (i >= keep) {
            w = w == "l" ? "r" : w == "r" ? "l" : w;
            if (top_bottom) {
                w = w == "t" ? "b" : w == "b" ? "t" : w;
            }
        }
        out += (i == 0 ? "" : std::string(1, sep)) + w;
    }
    return out;
}

// A referee word of the other side: "goal_l_2" -> "goal_r_2", "play_on" stays.
std::string mirrored_word(const std::string& word)
{
    return swap_words(word, '_', 1, false);
}

// The name of a seen object at the mirrored place: "f l t 10" -> "f r b 10", "g l" -> "g r",
// "l t" (a line) -> "l b"; the ball and players keep their names.
std::string mirrored_name(const std::string& name)
{
    const bool fixed = name.rfind("f ", 0) == 0 || name.rfind("g ", 0) == 0 || name.rfind("l ", 0) == 0;
    return fixed ? swap_words(name, ' ', 1, true) : name;
}

// One entry of a see: its name ("f c t", "p \"A\" 3 goalie", "B") and its numbers as written.
struct See_Entry {
    std::string name;
    std::vector<std::string> values;
    bool operator<(const See_Entry& o) const { return std::tie(name, values) < std::tie(o.name, o.values); }
};

std::vector<See_Entry> entries_of(const std::string& see, bool mirror_names)
{
    std::vector<See_Entry> out;
    std::size_t i = see.find(" ((");
    while (i != std::string::npos) {
        const std::size_t name_end = see.find(')', i + 3);
        const std::size_t end = see.find(')', name_end + 1);
        if (name_end == std::string::npos || end == std::string::npos) {
            break;
        }
        See_Entry e;
        e.name = see.substr(i + 3, name_end - i - 3);
        if (mirror_names) {
            e.name = mirrored_name(e.name);
        }
        std::istringstream values(see.substr(name_end + 1, end - name_end - 1));
        for (std::string v; values >> v;) {
            e.values.push_back(v);
        }
        out.push_back(e);
        i = see.find(" ((", end);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The same state with the sides swapped and everything turned about the centre spot: team A, on
// the left in `s`, plays on the right in the mirror.
Field_State mirrored(const Field_State& s)
{
    Field_State m = s;
    m.team_names = {s.team_names[1], s.team_names[0]};
    m.ball.pos = turned(s.ball.pos);
    m.ball.vel = turned(s.ball.vel);
    for (const Field_Player& p : s.players) {
        Field_Player q = p;
        q.side = other_side(p.side);
        q.pos = turned(p.pos);
        q.vel = turned(p.vel);
        q.body = normalize_degrees(p.body + 180.0);
        m.players[player_slot(q.side, q.number)] = q;
    }
    return m;
}

// A crowd of players of both sides about a point, each with a velocity, body and neck of its own,
// and the ball rolling among them.
Field_State crowd(Field_Vector centre, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    const auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    Field_State s;
    s.team_names = {"A", "B"};
    s.ball.pos = centre + Field_Vector{uniform(-6.0, 6.0), uniform(-6.0, 6.0)};
    s.ball.vel = {uniform(-1.5, 1.5), uniform(-1.5, 1.5)};
    for (const Field_Side side : {L, R}) {
        for (int n = 1; n <= 6; ++n) {
            Field_Player& p = s.players[player_slot(side, n)];
            p.present = true;
            p.side = side;
            p.number = n;
            p.goalie = n == 1;
            // Within 9 m of the centre: every player sees every other one in full detail.
            p.pos = centre + Field_Vector::polar(uniform(0.0, 9.0), uniform(-180.0, 180.0));
            p.vel = Field_Vector::polar(uniform(0.0, 0.8), uniform(-180.0, 180.0));
            p.body = uniform(-180.0, 180.0);
            p.neck = uniform(-90.0, 90.0);
        }
    }
    return s;
}

// Sights of every player of a crowd and of its mirror, in every view mode: the same entries
// (flags, goals and lines under their mirrored names) with the same distances and directions, the
// same change fields where both carry them (beyond 20 m they are drawn), the same body sensation
// and the same directions of the says heard.
TEST(FieldSymmetry, MirroredSceneGivesTheSameSights)
{
    const Field_Vector centres[] = {{0.0, 0.0}, {40.0, -15.0}, {-47.0, 28.0}, {30.0, 33.0}, {51.0, -3.0}};
    int compared = 0;
    for (std::uint64_t k = 0; k < std::size(centres); ++k) {
        const Field_State s = crowd(centres[k], 17 + k);
        const Field_State m = mirrored(s);
        for (const Field_Player& p : s.players) {
            if (!p.present) {
                continue;
            }
            const Field_Player& q = m.players[player_slot(other_side(p.side), p.number)];
            EXPECT_EQ(Field_Sensors::sense_body(s, p), Field_Sensors::sense_body(m, q));
            for (const Field_Player& o : s.players) {
                if (o.present) {
                    const Field_Player& mo = m.players[player_slot(other_side(o.side), o.number)];
                    EXPECT_EQ(Field_Sensors::hear_player(1, p, o, "x"), Field_Sensors::hear_player(1, q, mo, "x"));
                }
            }
            for (const View_Width_Kind width : {View_Width_Kind::Narrow, View_Width_Kind::Normal, View_Width_Kind::Wide}) {
                for (const View_Quality_Kind quality : {View_Quality_Kind::High, View_Quality_Kind::Low}) {
                    Field_Player viewer = p;
                    Field_Player mirror_viewer = q;
                    viewer.width = mirror_viewer.width = width;
                    viewer.quality = mirror_viewer.quality = quality;
                    Field_Random random(3);
                    Field_Random mirror_random(3);
                    // The players of a crowd are found by their own slots in the state.
                    Field_State ss = s;
                    Field_State mm = m;
                    ss.players[player_slot(p.side, p.number)] = viewer;
                    mm.players[player_slot(q.side, q.number)] = mirror_viewer;
                    const std::string see = Field_Sensors::see(ss, ss.players[player_slot(p.side, p.number)], random);
                    const std::string mirror_see =
                        Field_Sensors::see(mm, mm.players[player_slot(q.side, q.number)], mirror_random);
                    const std::vector<See_Entry> a = entries_of(see, false);
                    const std::vector<See_Entry> b = entries_of(mirror_see, true);
                    ASSERT_EQ(a.size(), b.size()) << see << "\n" << mirror_see;
                    for (std::size_t i = 0; i < a.size(); ++i) {
                        ASSERT_EQ(a[i].name, b[i].name) << see << "\n" << mirror_see;
                        const std::size_t both = std::min(a[i].values.size(), b[i].values.size());
                        // Distance and direction always (the direction alone at low quality).
                        ASSERT_GE(both, std::min<std::size_t>(2, a[i].values.size())) << a[i].name;
                        for (std::size_t v = 0; v < both; ++v) {
                            EXPECT_EQ(a[i].values[v], b[i].values[v]) << a[i].name << " in\n" << see << "\n" << mirror_see;
                        }
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// The quantised distance and the whole-degree direction of an object seen from anywhere on the
// field, and of the same pair turned about the centre spot: equal for thousands of random pairs
// (rounding treats a direction the same whichever way the pair faces on the field).
TEST(FieldSymmetry, RoundingOfMirroredDirectionsAndDistances)
{
    std::mt19937_64 random(5);
    const auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int i = 0; i < 20000; ++i) {
        const Field_Vector from{uniform(-55.0, 55.0), uniform(-37.0, 37.0)};
        const Field_Vector to{uniform(-58.0, 58.0), uniform(-40.0, 40.0)};
        const double face = uniform(-180.0, 180.0);
        const double mirror_face = normalize_degrees(face + 180.0);
        ASSERT_EQ(Field_Sensors::seen_direction(from, face, to),
                  Field_Sensors::seen_direction(turned(from), mirror_face, turned(to)))
            << from.x << ' ' << from.y << ' ' << to.x << ' ' << to.y << ' ' << face;
        const double d = (to - from).length();
        const double md = (turned(to) - turned(from)).length();
        ASSERT_EQ(Field_Sensors::quantize_distance(d, 0.1), Field_Sensors::quantize_distance(md, 0.1));
    }
}

// A drill: players placed on a field in a mode, and the commands of each cycle. Every side's
// players are numbered from 1 without gaps (number 1 is the goalkeeper).
struct Placement {
    Field_Side side = L;
    int number = 1;
    Field_Vector pos;
    double body = 0.0;
    double stamina = 8000.0;
};

struct Command {
    Field_Side side = L;
    int number = 1;
    const char* text = "";
};

struct Drill {
    const char* what;
    const char* mode;
    Field_Vector ball;
    std::vector<Placement> players;
    std::vector<std::vector<Command>> cycles;  // then steps without commands up to `steps`
    int steps;
    const char* expected_words;  // the referee's words of the drill (as the original hears them)
    Field_Vector ball_vel{};
};

// What a field shows after a step, in the original's terms: the mirror's positions turned back,
// its words and sides swapped back.
struct Snapshot {
    std::string mode;
    int time = 0;
    std::array<int, 2> score{};
    Field_Vector ball;
    Field_Vector ball_vel;
    std::vector<std::tuple<int, Field_Vector, Field_Vector, double, double>> players;  // slot, pos, vel, body, stamina
};

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

struct Drill_Run {
    std::vector<Snapshot> steps;
    std::string words;
};

Drill_Run run(const Drill& d, bool mirror)
{
    int count[2] = {0, 0};
    for (const Placement& p : d.players) {
        const Field_Side side = mirror ? other_side(p.side) : p.side;
        count[side == L ? 0 : 1] = std::max(count[side == L ? 0 : 1], p.number);
    }
    const std::string mode = mirror ? mirrored_word(d.mode) : d.mode;
    Test_Field f(count[0], count[1], mode, mirror ? turned(d.ball) : d.ball);
    f.state().ball.vel = mirror ? turned(d.ball_vel) : d.ball_vel;
    for (const Placement& p : d.players) {
        Field_Player& player = mirror ? f.state().players[player_slot(other_side(p.side), p.number)]
                                      : f.state().players[player_slot(p.side, p.number)];
        player.pos = mirror ? turned(p.pos) : p.pos;
        player.body = normalize_degrees(mirror ? p.body + 180.0 : p.body);
        player.stamina = p.stamina;
    }
    Drill_Run out;
    for (int step = 0; step < d.steps; ++step) {
        if (step < static_cast<int>(d.cycles.size())) {
            for (const Command& c : d.cycles[static_cast<std::size_t>(step)]) {
                f.receive(mirror ? other_side(c.side) : c.side, c.number, c.text);
            }
        }
        f.step();
        const Field_State& s = f.state();
        Snapshot snap;
        snap.mode = mirror ? mirrored_word(s.mode.word()) : s.mode.word();
        snap.time = s.time;
        snap.score = mirror ? std::array<int, 2>{s.score[1], s.score[0]} : s.score;
        snap.ball = mirror ? turned(s.ball.pos) : s.ball.pos;
        snap.ball_vel = mirror ? turned(s.ball.vel) : s.ball.vel;
        for (int slot = 0; slot < FIELD_PLAYERS; ++slot) {
            const Field_Player& p = s.players[slot];
            if (!p.present) {
                continue;
            }
            const int original_slot = mirror ? player_slot(other_side(p.side), p.number) : slot;
            snap.players.emplace_back(original_slot, mirror ? turned(p.pos) : p.pos, mirror ? turned(p.vel) : p.vel,
                                      normalize_degrees(mirror ? p.body + 180.0 : p.body), p.stamina);
        }
        std::sort(snap.players.begin(), snap.players.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        out.steps.push_back(snap);
    }
    std::vector<std::string> words;
    for (const std::string& w : f.heard) {
        words.push_back(mirror ? mirrored_word(w) : w);
    }
    out.words = joined(words);
    return out;
}

double angle_gap(double a, double b)
{
    return std::fabs(normalize_degrees(a - b));
}

// Mirrored drills of the physics and the referee: kicks and shots, goals and the kick-off after
// them, the ball over a touch line and a goal line, offside, the kick-off's placement, dashes that
// collide, a dash short of stamina that turns the body, a goalkeeper's catch and his move, a
// tackle. Each is played as it stands and mirrored; every step must show the same field turned
// about the centre spot, and the referee must say the same words for the other side.
TEST(FieldSymmetry, MirroredDrillsGiveMirroredPlay)
{
    const Drill drills[] = {
        {"shot into the goal and the kick-off after it", "play_on", {45.6, 3.0},
         {{L, 1, {-50.0, 0.0}}, {L, 2, {45.0, 3.0}, 0.0}, {R, 1, {50.0, -20.0}, 180.0}, {R, 2, {20.0, 10.0}, 180.0}},
         {{{L, 2, "(kick 100 0)"}}}, 70, "goal_l_1 kick_off_r"},
        {"ball over the touch line", "play_on", {10.6, 30.0},
         {{L, 1, {-50.0, 0.0}}, {L, 2, {10.0, 30.0}, 80.0}, {R, 1, {50.0, 0.0}, 180.0}},
         {{{L, 2, "(kick 60 0)"}}}, 12, "kick_in_r"},
        // Nobody touched the ball since the scene began: the kick-in is the other side's in the mirror.
        {"untouched ball over the touch line", "play_on", {-10.0, 33.0},
         {{L, 1, {-50.0, 0.0}}, {R, 1, {50.0, 0.0}, 180.0}}, {}, 3, "kick_in_l", {0.5, 1.5}},
        {"untouched ball over the touch line at the half-way line", "play_on", {0.0, -33.0},
         {{L, 1, {-50.0, 0.0}}, {R, 1, {50.0, 0.0}, 180.0}}, {}, 3, "kick_in_l", {0.0, -1.5}},
        {"ball over the goal line wide of the goal", "play_on", {40.6, 20.0},
         {{L, 1, {-50.0, 0.0}}, {L, 2, {40.0, 20.0}, 10.0}, {R, 1, {50.0, -5.0}, 180.0}},
         {{{L, 2, "(kick 100 0)"}}}, 14, "goal_kick_r"},
        {"a defender's kick over his own goal line", "play_on", {42.6, -12.0},
         {{L, 1, {-50.0, 0.0}}, {R, 1, {50.0, 5.0}, 180.0}, {R, 2, {42.0, -12.0}, -20.0}},
         {{{R, 2, "(kick 100 0)"}}}, 14, "corner_kick_l"},
        {"offside", "play_on", {10.6, 0.0},
         {{L, 1, {-50.0, 0.0}},
          {L, 2, {10.0, 0.0}, 0.0},
          {L, 3, {27.0, 0.6}, 180.0},
          {R, 1, {50.0, 0.0}, 180.0},
          {R, 2, {25.0, -6.0}, 180.0}},
         {{{L, 2, "(kick 70 0)"}}, {}, {}, {}, {}, {}, {}, {}, {}, {{L, 3, "(kick 50 90)"}}, {{L, 3, "(kick 50 90)"}},
          {{L, 3, "(kick 50 90)"}}, {{L, 3, "(kick 50 90)"}}, {{L, 3, "(kick 50 90)"}}, {{L, 3, "(kick 50 90)"}}},
         50, "offside_l free_kick_r"},
        {"kick-off placement", "kick_off_l", {0.0, 0.0},
         {{L, 1, {-50.0, 0.0}},
          {L, 2, {5.0, 4.0}, 0.0},
          {L, 3, {-0.2, -9.0}, 0.0},
          {R, 1, {50.0, 0.0}, 180.0},
          {R, 2, {3.0, 1.5}, 180.0},
          {R, 3, {-4.0, -2.0}, 180.0}},
         {}, 3, ""},
        {"dashes into each other and into the ball", "play_on", {5.0, 0.4},
         {{L, 1, {-50.0, 0.0}},
          {L, 2, {2.0, 0.2}, 0.0, 8000.0},
          {L, 3, {4.0, -10.0}, 60.0, 30.0},
          {R, 1, {50.0, 0.0}, 180.0},
          {R, 2, {8.0, 0.0}, 180.0}},
         {{{L, 2, "(dash 100)"}, {R, 2, "(dash 100)"}, {L, 3, "(dash 100 30)"}},
          {{L, 2, "(dash 100)"}, {R, 2, "(dash 100)"}, {L, 3, "(dash 100)"}},
          {{L, 2, "(turn 40)"}, {R, 2, "(dash -50)"}, {L, 3, "(dash 100)"}},
          {{L, 2, "(dash 80 -90)"}, {R, 2, "(turn -70)"}, {L, 3, "(dash 100)"}}},
         8, ""},
        {"a goalkeeper's catch, his move and his kick", "play_on", {-40.0, 3.0},
         {{L, 1, {-43.5, 3.0}, 0.0}, {L, 2, {-20.0, 0.0}, 180.0}, {R, 1, {50.0, 0.0}, 180.0}, {R, 2, {-39.4, 3.0}, 180.0}},
         {{{R, 2, "(kick 40 0)"}}, {}, {}, {{L, 1, "(catch 0)"}}, {{L, 1, "(move -45 10)"}}, {{L, 1, "(turn 45)"}},
          {{L, 1, "(kick 100 0)"}}},
         14, "goalie_catch_ball_l free_kick_l play_on"},
        {"a tackle on a dribbler", "play_on", {0.6, 0.0},
         {{L, 1, {-50.0, 0.0}}, {L, 2, {0.0, 0.0}, 0.0}, {R, 1, {50.0, 0.0}, 180.0}, {R, 2, {1.4, 0.1}, 180.0}},
         {{{L, 2, "(dash 40)"}, {R, 2, "(tackle 100)"}}, {{L, 2, "(kick 50 30)"}}}, 6, ""},
    };
    for (const Drill& d : drills) {
        SCOPED_TRACE(d.what);
        const Drill_Run a = run(d, false);
        const Drill_Run b = run(d, true);
        if (std::string(d.expected_words).empty()) {
            EXPECT_EQ(a.words.find("_l"), std::string::npos) << a.words;
            EXPECT_EQ(a.words.find("_r"), std::string::npos) << a.words;
        } else {
            EXPECT_NE(a.words.find(d.expected_words), std::string::npos) << a.words;
        }
        EXPECT_EQ(a.words, b.words);
        ASSERT_EQ(a.steps.size(), b.steps.size());
        for (std::size_t i = 0; i < a.steps.size(); ++i) {
            const Snapshot& x = a.steps[i];
            const Snapshot& y = b.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            ASSERT_EQ(x.mode, y.mode);
            EXPECT_EQ(x.time, y.time);
            EXPECT_EQ(x.score, y.score);
            EXPECT_NEAR(x.ball.x, y.ball.x, CLOSE);
            EXPECT_NEAR(x.ball.y, y.ball.y, CLOSE);
            EXPECT_NEAR(x.ball_vel.x, y.ball_vel.x, CLOSE);
            EXPECT_NEAR(x.ball_vel.y, y.ball_vel.y, CLOSE);
            ASSERT_EQ(x.players.size(), y.players.size());
            for (std::size_t k = 0; k < x.players.size(); ++k) {
                const auto& [slot, pos, vel, body, stamina] = x.players[k];
                const auto& [mslot, mpos, mvel, mbody, mstamina] = y.players[k];
                ASSERT_EQ(slot, mslot);
                SCOPED_TRACE("slot " + std::to_string(slot));
                EXPECT_NEAR(pos.x, mpos.x, CLOSE);
                EXPECT_NEAR(pos.y, mpos.y, CLOSE);
                EXPECT_NEAR(vel.x, mvel.x, CLOSE);
                EXPECT_NEAR(vel.y, mvel.y, CLOSE);
                EXPECT_NEAR(angle_gap(body, mbody), 0.0, CLOSE);
                EXPECT_NEAR(stamina, mstamina, CLOSE);
            }
        }
    }
}

}  // namespace
