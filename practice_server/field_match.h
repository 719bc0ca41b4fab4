// Field_Match: the practice field without sockets. It registers players, carries out their
// commands as they arrive, runs one step of physics and referee per cycle, and says which texts go
// to which player; the UDP match loop (Match_Server) only moves these texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice_server/match_field.h"
#include "practice_server/match_commands.h"
#include "practice_server/match_referee.h"
#include "practice_server/match_scene.h"

struct Field_Match_Config {
    int cycles = 6000;
    int half_time = 3000;
    int kick_off_wait = 100;
    std::uint64_t seed = 1;
    bool noise = true;
    // The real server's player::allow_mult_default_type: the first kick-off gives no types (all
    // stay type 0), and a coach may give type 0 to any number of players.
    bool allow_mult_default_type = false;
    Field_Scene scene;  // empty: the match starts with before_kick_off and the kick-off
};

// A text for one player slot.
struct Field_Message {
    int slot = -1;
    std::string text;
};

// What a coach's "(change_player_type N T)" did: the reply to the coach ("(ok change_player_type N
// T)", or the server's warning or error) and the announcements to the players.
struct Type_Change {
    bool ok = false;
    std::string reply;
    std::vector<Field_Message> messages;
};

struct Registration {
    int slot = -1;        // the player's slot, -1 when refused
    std::string reply;    // "(init l 3 before_kick_off)", "(reconnect l play_on)" or an error text
};

class Field_Match {
public:
    explicit Field_Match(Field_Match_Config config);

    // "(init TEAM (version V) [(goalie)])" or "(reconnect TEAM N)"; anything else is refused
    // (reply empty when the text is not a registration at all).
    Registration register_player(std::string_view text);
    // A datagram from the player in `slot`. Its first body command of the cycle (dash, turn, kick,
    // move, catch, tackle) waits for the step; everything else is carried out at once. Returns the
    // texts this causes (error replies, says heard).
    std::vector<Field_Message> receive(int slot, std::string_view datagram);
    // The player in `slot` said bye or vanished for good: it leaves the field.
    void remove_player(int slot);

    // The texts a player gets right after "(init ...)": server_param, player_param and the 18
    // player_type messages of this match's types.
    std::vector<std::string> parameter_messages() const;
    const Player_Types::Table& player_types() const { return state_.player_types; }

    // The first kick-off's assignment of types, as the match does it at its first kick-off (time 0),
    // for each team with players: the goalkeeper first (else number 1), then by number, each player
    // keeps the type a coach gave him while no other player of his team has it, or else gets the
    // lowest type that nobody of his team has (so without a coach: goalkeeper 0, numbers 2..11 types
    // 1..10). Every change is announced as "(change_player_type N T)" to the player's team-mates and
    // "(change_player_type N)" to the opponents; the texts are returned.
    std::vector<Field_Message> assign_player_types();
    // A coach's "(change_player_type N T)" for his side, with the real server's checks (not in
    // play_on, at most 3 changes after the first kick-off, a type not yet used up, a registered
    // player, one player of a type on the field): the player gets the type at once with stamina,
    // recovery, effort and capacity restored, and the change is announced.
    Type_Change change_player_type(Field_Side side, int number, int type);

    // One cycle: the body commands received since the last step, carried out one player after
    // another in a random order drawn anew each step (so that neither side is served first when
    // two players reach for the ball in one cycle), then stored dashes, movement, collisions, the
    // referee, stamina. Returns the texts this causes: the referee's announcements as hear texts for
    // every player, error replies to the body commands.
    std::vector<Field_Message> step();

    // The first phase of a step on its own: the body commands waiting for it, carried out now in a
    // random order of the players. Returns the texts this causes.
    std::vector<Field_Message> carry_out_pending();

    // The player in `slot` said "(done)" since the last clear_done() (synchronous mode).
    bool done(int slot) const { return slot >= 0 && slot < FIELD_PLAYERS && done_[slot]; }
    void clear_done() { done_ = {}; }
    // The slots in a random order, drawn anew at each call from the field's seed: the order in
    // which the server sends each step's sensations.
    std::array<int, FIELD_PLAYERS> shuffled_slots();

    const Field_State& state() const { return state_; }
    Field_State& state() { return state_; }
    Field_Random& sensor_random() { return sensor_random_; }
    Field_Random& physics_random() { return physics_random_; }
    bool started() const { return started_; }
    bool over() const { return state_.mode.kind == Mode_Kind::Time_Over; }
    int present_count() const;
    // Three lines per team with players: "team l \"Probe\" score 1 | 1 body 180 dropped 0 | ...",
    // "calls l free_kick_fault 0 back_pass 0 catch_fault 0 foul_charge 0 yellow_card 0 red_card 0
    // catch 3" (calls against the side, catches by its goalie) and "capacity l | 1 12345 23456 | 2
    // 130600 - | ..." (the stamina capacity left at the end of each half, "-" for a half not ended).
    std::vector<std::string> summary() const;

private:
    void start_match(std::vector<Field_Message>& out);
    void maybe_start(std::vector<Field_Message>& out);
    // Gives the player in `slot` a type (restoring his stamina when `restore`), counts it for his
    // team and announces it.
    void give_type(int slot, int type, bool restore, std::vector<Field_Message>& out);
    void assign_types(bool restore, std::vector<Field_Message>& out);
    void announce_type(int slot, std::vector<Field_Message>& out) const;
    void apply_scene_player(Field_Player& p) const;
    void carry_out(int slot, const Field_Command& c, std::vector<Field_Message>& out);
    void carry_out_body(int slot, const Field_Command& c, std::vector<Field_Message>& out);
    bool take_body_flag(Field_Player& p);
    std::vector<Field_Message> hear_announcements();

    Field_Match_Config config_;
    Field_State state_;
    Field_Random physics_random_;
    Field_Random sensor_random_;
    // Draws the order of the players in each step (commands, collisions, sensations); apart from
    // the physics' noise so that an exact field stays exact.
    Field_Random order_random_;
    std::array<std::optional<Field_Command>, FIELD_PLAYERS> pending_body_{};
    std::array<bool, FIELD_PLAYERS> done_{};
    Field_Referee::Match_Times times_;
    bool started_ = false;
    int first_registration_step_ = -1;
    int full_team_step_ = -1;
    int steps_ = 0;
    int second_half_wait_ = 0;
    std::size_t next_scene_change_ = 0;
    // Says heard this cycle: listener slot x speaking side.
    std::array<std::array<bool, 2>, FIELD_PLAYERS> heard_{};
};
