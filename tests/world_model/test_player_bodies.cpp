// The bodies of the players as the world model knows them: the lookup from a player to his type's
// body (the agent, team-mates, opponents whose type the server does not tell, players without a
// number), before and after the kick-off's announcements, with type ids the table lacks, and with
// the types ignored; the bound for opponents measured against the types real servers drew; and the
// agent's own body replayed through recorded sessions of a real server, whose full state shows
// that its dashes and turns follow the type the server gave it.
#include "world_model/player_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/session_replay.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/message_classifier.h"
#include "soccer_basic_lib/sserver_param.h"
#include "support/recorded_player_types.h"
#include "support/recorded_server_texts.h"
#include "world_model/field_recog.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace {

using world_scene::Snapshot;

constexpr int SELF = 7;

// What a lookup should give: the default type's body, a type of the table, or the bound.
enum class Want { Standard, Type, Bound };

struct Expected {
    Want want;
    int type = 0;
};

Expected standard() { return {Want::Standard}; }
Expected type(int id) { return {Want::Type, id}; }
Expected bound() { return {Want::Bound}; }

// The body that expectation stands for in a table.
Player_Body expected_body(const Expected& e, const Player_Type_Table& table)
{
    switch (e.want) {
    case Want::Type: return Player_Body::from_type(table.types.at(e.type));
    case Want::Bound: return type_bound(table);
    default: return Player_Body::standard();
    }
}

void expect_same_body(const Player_Body& got, const Player_Body& want, const std::string& where)
{
    EXPECT_EQ(got.type, want.type) << where;
    EXPECT_DOUBLE_EQ(got.player_speed_max, want.player_speed_max) << where;
    EXPECT_DOUBLE_EQ(got.player_decay, want.player_decay) << where;
    EXPECT_DOUBLE_EQ(got.dash_power_rate, want.dash_power_rate) << where;
    EXPECT_DOUBLE_EQ(got.inertia_moment, want.inertia_moment) << where;
    EXPECT_DOUBLE_EQ(got.kickable_distance(), want.kickable_distance()) << where;
    EXPECT_DOUBLE_EQ(got.kick_rand, want.kick_rand) << where;
    EXPECT_DOUBLE_EQ(got.stamina_inc_max, want.stamina_inc_max) << where;
}

// The table of one real server's types, with only the records up to `last_id` when given.
Player_Type_Table session_types(int last_id = 17)
{
    Player_Type_Table table = recorded_player_types("two_a_side.tsv");
    for (auto it = table.types.begin(); it != table.types.end();) {
        it = it->first > last_id ? table.types.erase(it) : std::next(it);
    }
    return table;
}

// A scene of our player 7 with the session's types, before the kick-off.
std::unique_ptr<Snapshot> scene(const Player_Type_Table& table)
{
    std::unique_ptr<Snapshot> s(world_scene::empty_scene(SELF));
    s->game_state.player_types.reset(new Player_Type_Table(table));
    return s;
}

// The kick-off's announcements of a game without coaches: numbers 2..11 get types 1..10 on both
// sides; the opponents only hear that their numbers 2..11 changed.
void announce_kick_off(Snapshot& s)
{
    for (int n = 2; n <= MAX_PLAYER; ++n) {
        s.game_state.teammate_player_type[n - 1] = n - 1;
        s.game_state.opponent_player_type[n - 1] = -1;
    }
}

struct Lookup {
    const char* who;
    S_Side side;
    int number;  // -1: a player without a number
};

const Lookup lookups[] = {
    {"the agent", Our_Side, SELF},          {"team-mate 2", Our_Side, 2},
    {"our goalkeeper", Our_Side, 1},        {"opponent 3", Opponent_Side, 3},
    {"their goalkeeper", Opponent_Side, 1}, {"an unknown team-mate", Our_Side, -1},
    {"an unknown opponent", Opponent_Side, -1}, {"a player of unknown side", Unknown_Side, -1},
};

// Each scene with what each of the lookups above should give.
struct Scene_Case {
    const char* what;
    int last_type_id;  // the table holds the types 0..last_type_id (-1: none)
    bool kick_off_announced;
    bool ignored;
    Expected want[8];
};

TEST(PlayerBodies, LookupBeforeAndAfterTheKickOffAnnouncements)
{
    const Scene_Case cases[] = {
        {"before the announcements everybody has type 0", 17, false, false,
         {type(0), type(0), type(0), type(0), type(0), type(0), type(0), type(0)}},
        {"after them team-mates have theirs, changed opponents and players without a number the bound", 17, true,
         false, {type(6), type(1), type(0), bound(), type(0), bound(), bound(), bound()}},
        {"ids the table lacks give the default type's numbers", 3, true, false,
         {standard(), type(1), type(0), bound(), type(0), bound(), bound(), bound()}},
        {"without any record the default type's numbers, the bound too", -1, true, false,
         {standard(), standard(), standard(), standard(), standard(), standard(), standard(), standard()}},
        {"types ignored: the default type for everybody", 17, true, true,
         {standard(), standard(), standard(), standard(), standard(), standard(), standard(), standard()}},
    };
    for (const Scene_Case& c : cases) {
        const Player_Type_Table table = session_types(c.last_type_id);
        std::unique_ptr<Snapshot> s = scene(table);
        s->game_state.ignore_player_types = c.ignored;
        if (c.kick_off_announced) {
            announce_kick_off(*s);
        }
        for (std::size_t i = 0; i < std::size(lookups); ++i) {
            const Lookup& l = lookups[i];
            const std::string where = std::string(c.what) + ": " + l.who;
            expect_same_body(player_body(*s, l.side, l.number), expected_body(c.want[i], table), where);
        }
    }
}

// The bound is the table's, whatever the table: the fastest top speed and the longest reach of
// the session's types.
TEST(PlayerBodies, TheBoundOfTheSessionsTypes)
{
    const Player_Body bound = type_bound(session_types());
    EXPECT_EQ(bound.type, Player_Body::bound_type);
    EXPECT_NEAR(bound.player_speed_max, 1.0225121, 1e-6);  // type 14's top speed
    EXPECT_NEAR(bound.kickable_distance(), 0.3 + 0.789082 + 0.085, 1e-12);  // type 4's margin
    EXPECT_NEAR(bound.dash_power_rate, 0.00676141, 1e-12);                  // type 6's
    EXPECT_DOUBLE_EQ(bound.effort_max, 1.0);                                // type 0's
}

// The agent's effort scales its dashes: the body sensor's reading within the type's range, the
// type's maximum while the reading is unknown.
TEST(PlayerBodies, TheAgentsEffortIsTheSensedOneWithinItsTypesRange)
{
    const Player_Type_Table table = session_types();
    struct Case {
        bool known;
        double sensed;
        double effort;  // of type 4: 0.411102..0.811102
    };
    const Case cases[] = {{true, 0.7, 0.7}, {true, 0.95, 0.811102}, {true, 0.3, 0.411102}, {false, 0.5, 0.811102},
                          {true, std::nan(""), 0.811102}};
    for (const Case& c : cases) {
        std::unique_ptr<Snapshot> s = scene(table);
        s->game_state.teammate_player_type[SELF - 1] = 4;
        s->self.effort = Value_Estimate{c.known, c.sensed, c.sensed, c.sensed};
        EXPECT_DOUBLE_EQ(player_body(*s, Our_Side, SELF).effort, c.effort) << c.known << " " << c.sensed;
        // Another player with that type keeps its maximum.
        s->game_state.teammate_player_type[1] = 4;
        EXPECT_DOUBLE_EQ(player_body(*s, Our_Side, 2).effort, 0.811102);
    }
}

// The references answer with the lookup's body, read again with each snapshot; a reference that is
// not valid has the default type's.
TEST(PlayerBodies, ReferencesAnswerWithTheirPlayersBody)
{
    const Player_Type_Table table = session_types();
    std::unique_ptr<Snapshot> before = scene(table);
    world_scene::Swappable_World world(new Snapshot(*before));
    Field_Recog_Interface fri(world);
    EXPECT_EQ(fri.self().body().type, 0);
    EXPECT_EQ(fri.opponent(3).body().type, 0);

    std::unique_ptr<Snapshot> after = scene(table);
    announce_kick_off(*after);
    world.current = world_scene::share(new Snapshot(*after));
    fri.refresh();
    EXPECT_EQ(fri.self().body().type, 6);
    EXPECT_NEAR(fri.self().kickable_distance(), Player_Body::from_type(table.types.at(6)).kickable_distance() - 0.05,
                1e-12);
    EXPECT_EQ(fri.teammate(2).body().type, 1);
    EXPECT_EQ(fri.opponent(3).body().type, Player_Body::bound_type);
    EXPECT_EQ(fri.opponent(1).body().type, 0);
    EXPECT_EQ(Player_Reference().body().type, 0);
}

// Full-power dashes from rest until a player has covered `distance`, by the server's steps.
long dashes_to_cover(double distance, double decay, double accel, double cap)
{
    double v = 0.0;
    double covered = 0.0;
    long n = 0;
    while (covered < distance) {
        v = std::min(decay * v + accel, cap);
        covered += v;
        ++n;
    }
    return n;
}

// The cycles a player needs to a still ball 10 m straight ahead: his type's dashes until the ball
// is within his type's kickable distance. Type 0 accelerates by 0.6 and reaches 1.085; type 2 by
// 0.51351 (decay 0.327316), reaching 1.001319; type 4 by 0.40898 (decay 0.470542), reaching
// 1.174082; the bound by 0.676141 (decay 0.49293, capped at 1.0225121), reaching 1.174082.
TEST(PlayerBodies, BallAccessStepsRunWithEachPlayersType)
{
    struct Case {
        const char* who;
        S_Side side;
        int number;
        int type;  // the team-mate's or agent's; -1 an opponent whose change was announced
        bool ignored;
        long expected;
    };
    const long type_0 = dashes_to_cover(10.0 - 1.085, 0.4, 0.6, 1.05);
    const long type_2 = dashes_to_cover(10.0 - 1.001319, 0.327316, 100.0 * 0.00562677 * 0.912624, 1.05);
    const long type_4 = dashes_to_cover(10.0 - 1.174082, 0.470542, 100.0 * 0.00504226 * 0.811102, 1.05);
    const long bound = dashes_to_cover(10.0 - 1.174082, 0.49293, 0.676141, 1.0225121);
    const Case cases[] = {
        {"the agent of type 0", Our_Side, SELF, 0, false, type_0},
        {"the agent of type 4", Our_Side, SELF, 4, false, type_4},
        {"the agent of type 4, types ignored", Our_Side, SELF, 4, true, type_0},
        {"team-mate 2 of type 2", Our_Side, 2, 2, false, type_2},
        {"opponent 3 before the announcement", Opponent_Side, 3, 0, false, type_0},
        {"opponent 3 after it", Opponent_Side, 3, -1, false, bound},
    };
    // The figures differ: the test tells the types apart.
    ASSERT_LT(bound, type_0);
    ASSERT_LT(type_0, type_2);
    ASSERT_LT(type_0, type_4);
    for (const Case& c : cases) {
        std::unique_ptr<Snapshot> s = scene(session_types());
        s->game_state.ignore_player_types = c.ignored;
        world_scene::set_ball(*s, world_scene::xy(0, 0), world_scene::xy(0, 0));
        const D2_Vector start = world_scene::xy(-10, 0);
        world_scene::place_agent(*s, c.side == Our_Side && c.number == SELF ? start : world_scene::xy(-30, 20), 0.0);
        if (c.side == Our_Side) {
            s->game_state.teammate_player_type[c.number - 1] = c.type;
            if (c.number != SELF) {
                s->teammate[c.number - 1] = world_scene::player_at(start, 0.0);
            }
        } else {
            s->game_state.opponent_player_type[c.number - 1] = c.type;
            s->opponent[c.number - 1] = world_scene::player_at(start, 0.0);
        }
        world_scene::Swappable_World world(s.release());
        Field_Recog_Interface fri(world);
        const Player_Reference& p = c.side == Our_Side ? fri.teammate(c.number) : fri.opponent(c.number);
        EXPECT_EQ(player_ball_access_step(fri, p, -1), c.expected) << c.who;
        EXPECT_EQ(player_ball_accessable_step(fri, p, 0), c.expected) << c.who;
    }
}

// The bound for opponents, measured against the types each recorded server drew: over 0.25 m to
// 50 m it never needs more full-power dashes from rest than the fastest type, and at most one less
// (measured: 0 or 1 cycle less at every distance, in both sessions).
TEST(PlayerBodies, TheOpponentsBoundIsAtMostACycleAheadOfTheFastestType)
{
    for (const char* session : {"two_a_side.tsv", "three_a_side.tsv"}) {
        const Player_Type_Table table = recorded_player_types(session);
        ASSERT_EQ(table.types.size(), 18u) << session;
        const Player_Body bound = type_bound(table);
        int ahead_by_one = 0;
        for (int quarters = 1; quarters <= 200; ++quarters) {
            const double d = 0.25 * quarters;
            long fastest = std::numeric_limits<long>::max();
            for (const auto& [id, record] : table.types) {
                fastest = std::min(fastest, Player_Body::from_type(record).n_step_to_reach(d));
            }
            const long steps = bound.n_step_to_reach(d);
            ASSERT_LE(steps, fastest) << session << " " << d;
            ASSERT_GE(steps, fastest - 1) << session << " " << d;
            ahead_by_one += steps < fastest ? 1 : 0;
        }
        // Not a bound in name only: it is ahead at many distances.
        EXPECT_GT(ahead_by_one, 50) << session;
    }
}

// --- The agent's body in recorded sessions of a real server -------------------------------------

// One recorded field player: its team, number, and the type the server gave it at the kick-off.
struct Recorded_Player {
    const char* session;
    const char* tag;
    const char* team;
    int type;
};

const Recorded_Player recorded_players[] = {
    {"two_a_side.tsv", "L2", "Probe", 1},   {"two_a_side.tsv", "R2", "Other", 1},
    {"three_a_side.tsv", "L2", "Probe", 1}, {"three_a_side.tsv", "L3", "Probe", 2},
    {"three_a_side.tsv", "R2", "Other", 1}, {"three_a_side.tsv", "R3", "Other", 2},
};

Session_Log read_session(const char* session)
{
    return Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + session);
}

// Replayed through the player's own intake, the agent has its announced type's body from the
// kick-off on, with the effort its body sensor reports.
TEST(PlayerBodiesRecorded, TheAgentHasItsAnnouncedTypeFromTheKickOffOn)
{
    for (const Recorded_Player& r : recorded_players) {
        const std::string who = std::string(r.session) + " " + r.tag;
        const Player_Body announced = Player_Body::from_type(recorded_player_types(r.session).types.at(r.type));
        std::unique_ptr<Field_Recog_Interface> fri;
        int typed = 0;
        int untyped_after = 0;  // cycles without the type once it was there
        const Replay_Summary summary = replay_player(read_session(r.session), r.tag, Replay_Options{},
                                                     [&](const Replay_Step& step) {
            if (!fri) {
                fri = std::make_unique<Field_Recog_Interface>(step.world);
            } else {
                fri->refresh();
            }
            const Player_Body body = fri->self().body();
            if (body.type != r.type) {
                untyped_after += typed > 0 ? 1 : 0;
                return;
            }
            ++typed;
            expect_same_body(body, announced, who);
            EXPECT_DOUBLE_EQ(body.effort, step.world.self().effort.value) << who;
        });
        ASSERT_TRUE(summary.registered) << who;
        EXPECT_GT(typed, summary.updates / 2) << who;
        EXPECT_EQ(untyped_after, 0) << who;
    }
}

// How the predictions of one body fared against the full state.
struct Fit {
    int dashes = 0;
    int dashes_off = 0;  // outside the movement noise
    int turns = 0;
    int turns_off = 0;  // outside the turn noise
};

double wrapped_degrees(double d) { return Radian(Degree(d).radian()).normalize().degree(); }

// A player or the ball within a collision's reach of the agent, as the full state shows them.
bool collision_possible(const Full_State_Info& truth)
{
    const D2_Vector& me = truth.self.position;
    if (truth.ball_position.distance(me) < 0.5) {
        return true;
    }
    for (const auto* team : {&truth.teammates, &truth.opponents}) {
        for (const Full_State_Player& p : *team) {
            if (p.known && p.position.distance(me) > 1e-9 && p.position.distance(me) < 0.7) {
                return true;
            }
        }
    }
    return false;
}

// The step from `before` to `after` under the body command sent in between, as body `b` predicts
// it. The server adds a dash's acceleration to the velocity, caps the speed, moves with noise of
// up to 10 % of the speed, then decays the velocity; a turn turns by the moment / (1 + inertia ×
// the speed before the step), ± 10 %. The full state gives velocities to 0.001 and directions to
// 0.001°, hence the small slacks beyond the noise.
void tally(const Player_Body& b, const Soccer_Command& c, const Full_State_Player& before,
           const Full_State_Player& after, Fit& fit)
{
    if (c.kind() == Dash_Command) {
        D2_Vector v = before.velocity +
                      D2_Vector(D2_Vector::Pole, b.dash_accel(c.dash_power()), before.body_direction.radian());
        if (v.r() > b.player_speed_max) {
            v = v * (b.player_speed_max / v.r());
        }
        const double noise = 0.1 * v.r() * b.player_decay + 0.0015;
        ++fit.dashes;
        fit.dashes_off += (after.velocity - v * b.player_decay).r() > noise ? 1 : 0;
    } else if (c.kind() == Turn_Command) {
        const double turned = b.turn_angle_for_moment(c.turn_moment(), before.velocity.r()).degree();
        const double actual = wrapped_degrees(after.body_direction.degree() - before.body_direction.degree());
        // The speed read from rounded components may be off by 0.0008, which changes the turn by
        // up to inertia × 0.0008 of itself.
        const double slack = (0.1 + b.inertia_moment * 0.0008) * std::fabs(turned) + 0.002;
        ++fit.turns;
        fit.turns_off += std::fabs(wrapped_degrees(actual - turned)) > slack ? 1 : 0;
    }
}

// Each cycle of a recorded player: the full state after the cycle's step and the first body
// command it sent after the cycle's sense_body (carried out in the next step). A dash sent with a
// negative power ("(dash -30)") takes the cycle's body command and does nothing on today's server:
// it stands as no command.
struct Recorded_Cycle {
    ref_count_ptr<const Full_State_Info> truth;
    bool body_command_sent = false;
    Soccer_Command command;
};

std::map<int, Recorded_Cycle> recorded_cycles(const Recorded_Player& r)
{
    std::map<int, Recorded_Cycle> cycles;
    const int side = recorded_side(r.tag);
    const int number = recorded_number(r.tag);
    int sensed = -1;
    for (const Session_Entry& e : read_session(r.session).of_player(r.tag)) {
        const std::string text = Session_Log::until_nul(e.text);
        if (!e.from_server) {
            const std::optional<Soccer_Command> c = parse_sent_command(text);
            const bool body_command =
                c && (c->kind() == Dash_Command || c->kind() == Turn_Command || c->kind() == Kick_Command);
            if (sensed >= 0 && body_command && !cycles[sensed].body_command_sent) {
                cycles[sensed].body_command_sent = true;
                if (text.rfind("(dash -", 0) != 0) {
                    cycles[sensed].command = *c;
                }
            }
            continue;
        }
        Sensor_Message m;
        classify_message(text, side, r.team, number, m);
        if (m.kind == Sensor_Message::Sense_Body_Message) {
            sensed = m.time;
        } else if (m.kind == Sensor_Message::Full_State_Message && m.fullstate) {
            cycles[m.time].truth = m.fullstate;
        }
    }
    return cycles;
}

// Every dash and turn of the recorded field players, in play and clear of collisions, lands within
// the server's noise of what the body of the type the server gave them predicts (the effort the
// full state shows); the default type's body misses many of them.
TEST(PlayerBodiesRecorded, DashesAndTurnsFollowTheTypeTheServerGave)
{
    for (const Recorded_Player& r : recorded_players) {
        const std::string who = std::string(r.session) + " " + r.tag;
        Player_Body typed_body = Player_Body::from_type(recorded_player_types(r.session).types.at(r.type));
        Fit typed;
        Fit plain;
        const std::map<int, Recorded_Cycle> cycles = recorded_cycles(r);
        for (const auto& [cycle, now] : cycles) {
            const auto next = cycles.find(cycle + 1);
            if (next == cycles.end() || !now.truth || !next->second.truth || now.truth->play_mode != Play_On_Mode ||
                next->second.truth->play_mode != Play_On_Mode || collision_possible(*next->second.truth)) {
                continue;
            }
            typed_body.effort = now.truth->self.eighth_value;
            tally(typed_body, now.command, now.truth->self, next->second.truth->self, typed);
            tally(Player_Body::standard(), now.command, now.truth->self, next->second.truth->self, plain);
        }
        EXPECT_GT(typed.dashes, 50) << who;
        EXPECT_GT(typed.turns, 50) << who;
        EXPECT_EQ(typed.dashes_off, 0) << who << " of " << typed.dashes;
        EXPECT_EQ(typed.turns_off, 0) << who << " of " << typed.turns;
        // Measured: the default type's body misses 16 % to 100 % of these dashes (23 of 142 to 203
        // of 203) and 9 % to 39 % of the turns.
        EXPECT_GT(plain.dashes_off, plain.dashes / 10)
            << who << ": " << plain.dashes_off << " of " << plain.dashes << " dashes";
        EXPECT_GT(plain.turns_off, plain.turns / 20)
            << who << ": " << plain.turns_off << " of " << plain.turns << " turns";
    }
}

// With the types ignored the agent keeps the default type's body all through the same sessions.
TEST(PlayerBodiesRecorded, IgnoredTypesLeaveTheDefaultBody)
{
    const Recorded_Player& r = recorded_players[0];
    Replay_Options options;
    options.ignore_player_types = true;
    std::unique_ptr<Field_Recog_Interface> fri;
    int updates = 0;
    replay_player(read_session(r.session), r.tag, options, [&](const Replay_Step& step) {
        if (!fri) {
            fri = std::make_unique<Field_Recog_Interface>(step.world);
        } else {
            fri->refresh();
        }
        ++updates;
        // The announcements are still kept; only the bodies ignore them.
        expect_same_body(fri->self().body(), Player_Body::standard(), "update " + std::to_string(updates));
        EXPECT_EQ(fri->opponent(2).body().type, 0);
    });
    EXPECT_GT(updates, 150);
}

}  // namespace
