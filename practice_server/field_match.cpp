/*
 * Runs a practice match between player clients: it registers them from their init or reconnect
 * texts, gives them player types, turns their datagrams into commands and advances the field one
 * step at a time. The commands that are not body commands take effect when they arrive. The first
 * body command of each cycle is stored in pending_body_ and carried out at the start of the next
 * step(), in a shuffled order of slots. Every step then runs the physics and the referee on the
 * shared state_. Whatever the referee called in state_.announcements is sent to every present
 * player and then cleared, so no word is heard twice. The match starts from step() once
 * maybe_start finds the kick-off wait has passed.
 */
#include "practice_server/field_match.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "practice_server/match_commands.h"
#include "practice_server/match_physics.h"
#include "practice_server/match_sensors.h"
#include "practice_server/practice_templates.h"

namespace {

// Another player's say is heard only by listeners within this many metres of the speaker.
constexpr double HEAR_DISTANCE = 50.0;
// The reply when a reconnect finds no player, when both sides already have other names, or when
// the team has no free number or already has a goalkeeper.
constexpr const char* NO_MORE_PLAYERS = "(error no_more_player_or_goalie_or_illegal_client_version)";

// A team name has 1 to 15 characters, each a letter, a digit, '_' or '-'.
bool valid_team_name(std::string_view name)
{
    if (name.empty() || name.size() > 15) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// The word after "(init " or "(reconnect ": up to a blank or a parenthesis.
std::string_view first_word(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    // A NUL ends the word too, like a blank or a parenthesis.
    while (end < text.size() && text[end] != ' ' && text[end] != '(' && text[end] != ')' && text[end] != '\0') {
        ++end;
    }
    return text.substr(from, end - from);
}

}  // namespace

// The three random streams come from one seed by different formulas, so a given seed repeats the
// physics noise, the sensors and the order of the slots. Only the physics stream takes the
// configured noise flag.
Field_Match::Field_Match(Field_Match_Config config)
    : config_(std::move(config)),
      physics_random_(config_.seed, config_.noise),
      sensor_random_(config_.seed * 7919 + 1, true),
      order_random_(config_.seed * 104729 + 3, true)
{
    times_.half_time = config_.half_time;
    times_.cycles = config_.cycles;
    // The player types on offer are drawn from the seed, so the same seed gives the same types.
    state_.player_types = Player_Types::draw(Player_Types::draw_seed(config_.seed));
    // Slots 0..10 hold the left team, numbered 1..11, and slots 11..21 hold the right team.
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        Field_Player& p = state_.players[i];
        p.side = i < FIELD_TEAM_SIZE ? Field_Side::Left : Field_Side::Right;
        p.number = i % FIELD_TEAM_SIZE + 1;
    }
    if (config_.scene.given) {
        const Field_Scene& sc = config_.scene;
        state_.time = sc.time;
        state_.mode = sc.mode;
        state_.score = sc.score;
        state_.ball.pos = sc.ball_pos;
        state_.ball.vel = sc.ball_vel;
        state_.half = sc.time >= config_.half_time ? 2 : 1;
        // Referee changes that come before the scene's time are skipped. Those at or after it are
        // applied by step() as the clock reaches them.
        while (next_scene_change_ < sc.referee.size() && sc.referee[next_scene_change_].time < sc.time) {
            ++next_scene_change_;
        }
    }

}

int Field_Match::present_count() const
{
    return static_cast<int>(std::count_if(state_.players.begin(), state_.players.end(),
                                          [](const Field_Player& p) { return p.present; }));
}

void Field_Match::apply_scene_player(Field_Player& p) const
{
    // A player the scene does not list stands beyond the touch line at y = -37, 3 m apart per
    // number along x, with the sign set by its side.
    p.pos = {attack_sign(p.side) * -3.0 * p.number, -37.0};
    p.body = 0.0;
    // If the scene lists a player more than once, the last entry wins. Stamina and capacity change
    // only for a listed player.
    for (const Scene_Player& sp : config_.scene.players) {
        if (sp.side == p.side && sp.number == p.number) {
            p.pos = sp.pos;
            p.body = normalize_degrees(sp.body);
            p.stamina = sp.stamina;
            p.capacity = sp.capacity;
        }
    }
}

Registration Field_Match::register_player(std::string_view text)
{
    Registration r;
    // Anything after a NUL in the datagram is ignored.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    if (text.rfind("(reconnect ", 0) == 0) {
        const std::string_view team = first_word(text, 11);
        int number = 0;
        std::size_t i = 11 + team.size();
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        // Digits stop adding once the number reaches 100. For example, "12345" gives 1, 12, 123
        // and then stops, and 123 then fails the check for 1..11.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && number < 100) {
            number = number * 10 + (text[i++] - '0');
        }
        for (int side = 0; side < 2; ++side) {
            // A reconnect succeeds only when that team and number still hold a present slot. The
            // reply gives the side letter and the current play mode.
            if (!team.empty() && state_.team_names[side] == team && number >= 1 && number <= FIELD_TEAM_SIZE) {
                const int slot = player_slot(static_cast<Field_Side>(side), number);
                if (state_.players[slot].present) {
                    r.slot = slot;
                    r.reply = std::string("(reconnect ") + side_letter(static_cast<Field_Side>(side)) + ' ' +
                              state_.mode.word() + ")";
                    return r;
                }
            }
        }
        r.reply = NO_MORE_PLAYERS;
        return r;
    }
    // Text that is neither init nor reconnect gets a registration with no reply.
    if (text.rfind("(init ", 0) != 0) {
        return r;
    }
    const std::string_view team = first_word(text, 6);
    if (!valid_team_name(team)) {
        r.reply = "(error illegal_teamname)";
        return r;
    }
    // "(goalie)" anywhere in the text makes the player a goalkeeper.
    const bool goalie = text.find("(goalie)") != std::string_view::npos;
    int side = -1;
    // A name already on a side goes to that side. Otherwise it takes the first side with no name,
    // left before right.
    for (int s = 0; s < 2 && side < 0; ++s) {
        if (state_.team_names[s] == team) {
            side = s;
        }
    }
    for (int s = 0; s < 2 && side < 0; ++s) {
        if (state_.team_names[s].empty()) {
            side = s;
        }
    }
    if (side < 0) {
        r.reply = NO_MORE_PLAYERS;
        return r;
    }
    const Field_Side fs = static_cast<Field_Side>(side);
    int number = -1;
    bool has_goalie = false;
    // The player gets the lowest free number. The init is refused when all 11 numbers are taken,
    // or when it asks for a second goalkeeper.
    for (int n = 1; n <= FIELD_TEAM_SIZE; ++n) {
        const Field_Player& p = state_.players[player_slot(fs, n)];
        has_goalie = has_goalie || (p.present && p.goalie);
        if (!p.present && number < 0) {
            number = n;
        }
    }
    if (number < 0 || (goalie && has_goalie)) {
        r.reply = NO_MORE_PLAYERS;
        return r;
    }
    state_.team_names[side] = std::string(team);
    r.slot = player_slot(fs, number);
    Field_Player& p = state_.players[r.slot];
    // The slot fixes the side, so only the side survives the reset. Any state left by an earlier
    // occupant of the slot is wiped.
    const Field_Side keep_side = p.side;
    p = Field_Player{};
    p.side = keep_side;
    p.number = number;
    p.present = true;
    p.goalie = goalie;
    apply_scene_player(p);
    r.reply = std::string("(init ") + side_letter(fs) + ' ' + std::to_string(number) + ' ' + state_.mode.word() + ")";
    // These two steps drive maybe_start: the first step at which anyone registered, and the first
    // step at which all 22 slots were present.
    if (first_registration_step_ < 0) {
        first_registration_step_ = steps_;
    }
    if (present_count() == FIELD_PLAYERS && full_team_step_ < 0) {
        full_team_step_ = steps_;
    }
    return r;
}

void Field_Match::remove_player(int slot)
{
    if (slot < 0 || slot >= FIELD_PLAYERS) {
        return;
    }
    Field_Player& p = state_.players[slot];
    p.present = false;
    p.dash_pending = false;
    // The removed player's stored body command is dropped. If the player held the ball or touched
    // it last, the ball is freed and the last touch cleared.
    pending_body_[slot].reset();
    if (state_.holder_slot == slot) {
        state_.ball_held = false;
        state_.holder_slot = -1;
    }
    if (state_.last_touch_slot == slot) {
        state_.last_touch_slot = -1;
    }
}

std::vector<std::string> Field_Match::parameter_messages() const
{
    std::vector<std::string> texts;
    // The template's player_type messages are left out and replaced by the types drawn for this
    // match.
    for (const std::string& t : Practice_Templates::parameter_messages()) {
        if (t.rfind("(player_type ", 0) != 0) {
            texts.push_back(t);  // server_param and player_param
        }
    }
    for (const Player_Type& t : state_.player_types) {
        texts.push_back(Player_Types::message(t));
    }
    return texts;
}

void Field_Match::announce_type(int slot, std::vector<Field_Message>& out) const
{
    const Field_Player& p = state_.players[slot];
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        const Field_Player& to = state_.players[i];
        if (to.present) {
            // Each present player is told of the change. The last argument says whether the
            // listener is on the changed player's team.
            out.push_back({i, Player_Types::change_message(p.number, p.type.id, to.side == p.side)});
        }
    }
}

void Field_Match::give_type(int slot, int type, bool restore, std::vector<Field_Message>& out)
{
    Field_Player& p = state_.players[slot];
    p.type = state_.player_types[static_cast<std::size_t>(type)];
    p.substituted = true;
    p.effort = p.type.effort_max;
    // A restoring change gives the player full stamina, recovery and capacity, and clears the
    // yellow cards. A scene's types pass false and keep what the scene set.
    if (restore) {
        p.stamina = Field_Physics::STAMINA_MAX;
        p.recovery = 1.0;
        p.capacity = Field_Player::FULL_CAPACITY;
        p.yellow_cards = 0;
    }
    announce_type(slot, out);
}

std::vector<Field_Message> Field_Match::assign_player_types()
{
    std::vector<Field_Message> out;
    assign_types(true, out);
    return out;
}

void Field_Match::assign_types(bool restore, std::vector<Field_Message>& out)
{
    using Player_Types::COUNT;
    using Player_Types::PT_MAX;
    for (int side = 0; side < 2; ++side) {
        if (state_.team_names[side].empty()) {
            continue;
        }
        // The counts are rebuilt from the players who already have a type. A coach's change made
        // before the first kick-off counts here too.
        auto& count = state_.type_count[side];
        auto& used = state_.type_used[side];
        count = {};
        used = {};

        // The goalkeeper first, then by number.
        std::vector<int> order;
        for (int n = 1; n <= FIELD_TEAM_SIZE; ++n) {
            const int slot = player_slot(static_cast<Field_Side>(side), n);
            const Field_Player& p = state_.players[slot];
            if (!p.present) {
                continue;
            }
            if (p.goalie) {
                // The goalkeeper goes to the front, so it gets the first free type.
                order.insert(order.begin(), slot);
            } else {
                order.push_back(slot);
            }
            if (p.substituted) {
                ++count[p.type.id];
                ++used[p.type.id];
            }
        }
        // With several default types allowed, the counts are rebuilt but no player's type is
        // changed.
        if (config_.allow_mult_default_type) {
            continue;  // every player keeps the type he has
        }
        for (const int slot : order) {
            const Field_Player& p = state_.players[slot];
            const int old = p.substituted ? p.type.id : -1;
            // A coach's choice stands while nobody else of the team has that type.
            if (old >= 0 && used[old] <= PT_MAX) {
                continue;
            }
            // This finds the lowest type still below PT_MAX uses. With nobody substituted, the
            // goalkeeper and the next players take type 0 until used[0] reaches PT_MAX, then type
            // 1, and so on. The counts of the old type are given back.
            for (int t = 0; t < COUNT; ++t) {
                if (used[t] >= PT_MAX) {
                    continue;
                }
                ++count[t];
                ++used[t];
                if (old >= 0) {
                    --count[old];
                    --used[old];
                }
                if (p.type.id != t) {
                    give_type(slot, t, restore, out);
                }
                break;
            }
        }
    }
}

Type_Change Field_Match::change_player_type(Field_Side side, int number, int type)
{
    Type_Change r;
    const int s = side == Field_Side::Left ? 0 : 1;
    // The checks run in this order, and the first one that fails gives the reply. No change is
    // made then, and no substitution is counted.
    if (state_.mode.kind == Mode_Kind::Play_On) {
        r.reply = "(warning cannot_sub_while_playon)";
    } else if (state_.time >= times_.cycles) {
        r.reply = "(warning cannot_sub_while_penalty_shootouts)";
    } else if (state_.type_changes[s] >= Player_Types::SUBS_MAX) {
        r.reply = "(warning no_subs_left)";
    } else if (type < 0 || type >= Player_Types::COUNT) {
        r.reply = "(error out_of_range_player_type)";
    } else if (state_.type_used[s][type] > 0 && state_.type_used[s][type] >= Player_Types::PT_MAX &&
               !(type == 0 && config_.allow_mult_default_type)) {
        r.reply = "(warning no_left_of_that_type)";
    } else if (number < 1 || number > FIELD_TEAM_SIZE || !state_.players[player_slot(side, number)].present) {
        r.reply = "(warning no_such_player)";
    }
    if (!r.reply.empty()) {
        return r;
    }
    const int slot = player_slot(side, number);
    const Field_Player& p = state_.players[slot];
    // A player who already has this type may take it again even when the type is at its limit on
    // the field.
    if (state_.type_count[s][type] >= Player_Types::PT_MAX && !(p.substituted && p.type.id == type) &&
        !(type == 0 && config_.allow_mult_default_type)) {
        r.reply = "(warning max_of_that_type_on_field)";
        return r;
    }
    if (p.substituted) {
        --state_.type_count[s][p.type.id];
    }
    ++state_.type_count[s][type];
    // Changes after the first kick-off are counted against the team.
    if (state_.time > 0) {
        ++state_.type_changes[s];
        ++state_.type_used[s][type];
    }
    give_type(slot, type, true, r.messages);
    r.ok = true;
    r.reply = "(ok change_player_type " + std::to_string(number) + ' ' + std::to_string(type) + ")";
    return r;
}

bool Field_Match::take_body_flag(Field_Player& p)
{
    // A second body command in the same cycle is only counted as dropped. step() clears body_done
    // at the end of each step.
    if (p.body_done) {
        ++p.dropped;
        return false;
    }
    p.body_done = true;
    ++p.body_cycles;
    return true;
}

namespace {
bool is_body_command(Field_Command_Kind k)
{
    using K = Field_Command_Kind;
    return k == K::Dash || k == K::Turn || k == K::Kick || k == K::Move || k == K::Catch || k == K::Tackle;
}
}  // namespace

std::array<int, FIELD_PLAYERS> Field_Match::shuffled_slots()
{
    std::array<int, FIELD_PLAYERS> order{};
    for (int i = 0; i < FIELD_PLAYERS; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), order_random_.engine());
    return order;
}

void Field_Match::carry_out(int slot, const Field_Command& c, std::vector<Field_Message>& out)
{
    Field_Player& p = state_.players[slot];
    using K = Field_Command_Kind;
    // A sent-off player is not heard at all; a tackler's body rests for the steps after his tackle.
    if (p.sent_off && c.kind != K::Bye) {
        return;
    }
    if (is_body_command(c.kind)) {
        // One body command a cycle: the first one counts, and waits for the step.
        if (p.tackle_steps == 0 && take_body_flag(p)) {
            // The command waits here until the next step() carries it out, after the position is
            // fixed for everyone.
            pending_body_[slot] = c;
        }
        return;
    }
    switch (c.kind) {
    case K::Turn_Neck:
        // Only one turn_neck a cycle counts. Later ones are ignored without a reply.
        if (!p.neck_done) {
            p.neck_done = true;
            ++p.counters.turn_neck;
            Field_Physics::turn_neck(p, c.a);
        }
        break;
    case K::Change_View:
        p.width = c.width;
        p.quality = c.quality;
        ++p.counters.change_view;
        break;
    case K::Say:
        ++p.counters.say;
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            const Field_Player& l = state_.players[i];
            if (!l.present) {
                continue;
            }
            // The speaker always hears its own message.
            if (i == slot) {
                out.push_back({i, Field_Sensors::hear_player(state_.time, l, p, c.message)});
                continue;
            }
            // Each listener hears at most one message a cycle from each team: the first one said
            // within HEAR_DISTANCE. step() clears heard_.
            bool& heard = heard_[i][p.side == Field_Side::Left ? 0 : 1];
            if (!heard && (l.pos - p.pos).length() <= HEAR_DISTANCE) {
                heard = true;
                out.push_back({i, Field_Sensors::hear_player(state_.time, l, p, c.message)});
            }
        }
        break;
    case K::Bye:
        // After a bye the slot is free, and a later init may take it.
        remove_player(slot);
        break;
    case K::Done:
        done_[slot] = true;
        break;
    default:
        break;
    }
}

void Field_Match::carry_out_body(int slot, const Field_Command& c, std::vector<Field_Message>& out)
{
    Field_Player& p = state_.players[slot];
    using K = Field_Command_Kind;
    // A foul called at an earlier command of this step may have sent the player off.
    if (!p.present || p.sent_off) {
        return;
    }
    switch (c.kind) {
    case K::Dash:
        ++p.counters.dash;
        // Every dash is counted, but the referee hears of it only when the dash took effect with
        // positive power.
        if (Field_Physics::dash(p, c.a, c.has_b ? c.b : 0.0) && p.dash_power > 0.0) {
            p.last_dash_time = state_.time;
            Field_Referee::on_dash(state_, slot);
        }
        break;
    case K::Turn:
        ++p.counters.turn;
        Field_Physics::turn(p, c.a, physics_random_);
        break;
    case K::Kick:
        // When the referee calls an offside on this attempt, the kick is not made.
        if (!Field_Referee::check_offside_attempt(state_, slot) &&
            Field_Physics::kick(state_, p, c.a, c.b, physics_random_)) {
            ++p.counters.kick;
            Field_Referee::on_kick(state_, slot);
        }
        break;
    case K::Move: {
        const bool holding = state_.ball_held && state_.holder_slot == slot;
        // A goalkeeper holding the ball may move only a limited number of times after the catch.
        // Beyond that the move is refused with an error.
        if (holding && p.moves_after_catch >= Field_Physics::GOALIE_MAX_MOVES) {
            out.push_back({slot, "(error too_many_moves)"});
        } else if (Field_Physics::move(state_, p, c.a, c.b)) {
            ++p.counters.move;
            // Before kick-off, a move to x >= -0.3 is still made, but it draws a warning.
            if (state_.mode.kind == Mode_Kind::Before_Kick_Off && c.a >= -0.3) {
                out.push_back({slot, "(warning moving_to_opponent_field)"});
            }
        }
        break;
    }
    case K::Catch: {
        // The ball's position is kept before the catch, which may move the ball, so the referee
        // judges where it was.
        const Field_Vector at = state_.ball.pos;
        const Field_Physics::Catch_Result result = Field_Physics::catch_ball(state_, p, c.a, physics_random_);
        if (result == Field_Physics::Catch_Result::Caught) {
            ++p.counters.catch_;
            Field_Referee::on_catch(state_, slot, at);
        } else if (result == Field_Physics::Catch_Result::Punched) {
            ++p.counters.catch_;
            Field_Referee::on_punch(state_, slot, at);
        }
        break;
    }
    case K::Tackle: {
        ++p.counters.tackle;
        const bool reached = Field_Physics::tackle(state_, p, c.a, physics_random_);
        // The referee judges every tackle, whether or not it reached the ball.
        Field_Referee::on_tackle(state_, slot, reached, physics_random_);
        break;
    }
    default:
        break;
    }
}

std::vector<Field_Message> Field_Match::carry_out_pending()
{
    std::vector<Field_Message> out;
    // The order is shuffled each step so that no slot always gets its body command in first.
    for (const int slot : shuffled_slots()) {
        // The stored command is taken out, so it runs only once.
        if (std::optional<Field_Command> c = std::exchange(pending_body_[slot], std::nullopt)) {
            carry_out_body(slot, *c, out);
        }
    }
    // What the referee called at a kick or catch is heard in the cycle it happened.
    for (Field_Message& m : hear_announcements()) {
        out.push_back(std::move(m));
    }
    state_.announcements.clear();
    return out;
}

std::vector<Field_Message> Field_Match::receive(int slot, std::string_view datagram)
{
    std::vector<Field_Message> out;
    if (slot < 0 || slot >= FIELD_PLAYERS || !state_.players[slot].present) {
        return out;
    }
    const Parsed_Commands parsed = parse_commands(datagram);
    for (const Field_Command& c : parsed.commands) {
        // A bye earlier in the same datagram stops the commands after it.
        if (!state_.players[slot].present) {
            break;
        }
        carry_out(slot, c, out);
    }
    // A parse error is reported after the commands parsed before it have been carried out.
    if (!parsed.error.empty()) {
        out.push_back({slot, "(error " + parsed.error + ")"});
    }
    // What the referee called at a kick or catch is heard at once.
    for (Field_Message& m : hear_announcements()) {
        out.push_back(std::move(m));
    }
    state_.announcements.clear();
    return out;
}

std::vector<Field_Message> Field_Match::hear_announcements()
{
    std::vector<Field_Message> out;
    for (const std::string& word : state_.announcements) {
        // The referee text is built once per word and sent to every present player.
        const std::string text = Field_Sensors::referee(state_.time, word);
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            if (state_.players[i].present) {
                out.push_back({i, text});
            }
        }
    }
    return out;
}

void Field_Match::start_match(std::vector<Field_Message>& out)
{
    started_ = true;
    if (config_.scene.given) {
        const Field_Scene& sc = config_.scene;
        // The scene's players have had their types since the kick-off: no stamina restored.
        for (const Scene_Type& t : sc.types) {
            const int slot = player_slot(t.side, t.number);
            Field_Player& p = state_.players[slot];
            if (!p.present) {
                continue;
            }
            const int s = t.side == Field_Side::Left ? 0 : 1;
            if (p.substituted) {
                --state_.type_count[s][p.type.id];
            }
            ++state_.type_count[s][t.type];
            give_type(slot, t.type, false, out);
        }
        if (sc.assign_types) {
            assign_types(false, out);
        }
        // The scene's mode is entered again so the referee sets up that mode. For a kick-off, the
        // players are also placed for it.
        Field_Referee::change_mode(state_, state_.mode);
        if (state_.mode.kind == Mode_Kind::Kick_Off) {
            Field_Referee::place_for_kick_off(state_);
        }
        // The scene starts just after a set-play kick by its taker.
        if (sc.taker_number > 0) {
            state_.set_play_taker = player_slot(sc.taker_side, sc.taker_number);
            state_.taker_dashed = sc.taker_dashed;
            state_.last_touch_slot = state_.set_play_taker;
            state_.touches = {{state_.set_play_taker, state_.time}};
        }
    } else {
        // The first kick-off: the players get their types, announced before the kick-off's call.
        assign_types(true, out);
        Field_Referee::start_kick_off(state_, Field_Side::Left, physics_random_);
        Field_Referee::restore_players_for_half(state_);
    }
}

void Field_Match::maybe_start(std::vector<Field_Message>& out)
{
    const int wait = config_.kick_off_wait;
    // For example, with a wait of 100 steps: the match starts 100 steps after all 22 are present,
    // or 300 steps after the first registration even if the teams are not full.
    if ((full_team_step_ >= 0 && steps_ - full_team_step_ >= wait) ||
        (first_registration_step_ >= 0 && steps_ - first_registration_step_ >= 3 * wait)) {
        start_match(out);
    }
}

std::vector<Field_Message> Field_Match::step()
{
    // Words left from earlier calls are dropped, so they are not heard again in this cycle.
    state_.announcements.clear();
    ++steps_;
    std::vector<Field_Message> out = carry_out_pending();
    if (!started_) {
        // Nothing moves while the field waits for the kick-off.
        for (Field_Player& p : state_.players) {
            p.dash_pending = false;
        }
        Field_Physics::apply_stored_commands(state_, physics_random_);
        state_.ball.acc = {};
        if (state_.mode.kind == Mode_Kind::Before_Kick_Off) {
            Field_Referee::keep_in_own_half(state_, physics_random_);
        }
        maybe_start(out);
    } else {
        const bool two_teams = !state_.team_names[0].empty() && !state_.team_names[1].empty();
        // This is taken before the step, so the half-time break must hold both before and after
        // the referee's turn.
        const bool half_time_break = state_.mode.kind == Mode_Kind::Before_Kick_Off && state_.half == 2;
        Field_Physics::step(state_, physics_random_, shuffled_slots());
        Field_Referee::after_step(state_, times_, two_teams, physics_random_);
        // The second half's kick-off, a kick-off wait after half time.
        if (half_time_break && state_.mode.kind == Mode_Kind::Before_Kick_Off &&
            ++second_half_wait_ > config_.kick_off_wait) {
            Field_Referee::start_kick_off(state_, Field_Side::Right, physics_random_);
            Field_Referee::restore_players_for_half(state_);
        }
        const auto& changes = config_.scene.referee;
        // Scene changes whose time has come are applied in order, after the referee's own
        // decisions of this step.
        while (next_scene_change_ < changes.size() && changes[next_scene_change_].time <= state_.time) {
            Field_Referee::change_mode(state_, changes[next_scene_change_].mode);
            ++next_scene_change_;
        }
    }
    // The per-cycle flags are reset only here, so commands that arrive between two steps all
    // belong to the coming cycle.
    for (Field_Player& p : state_.players) {
        p.body_done = false;
        p.neck_done = false;
    }
    heard_ = {};
    for (Field_Message& m : hear_announcements()) {
        out.push_back(std::move(m));
    }
    state_.announcements.clear();
    return out;
}

std::vector<std::string> Field_Match::summary() const
{
    std::vector<std::string> lines;
    for (int side = 0; side < 2; ++side) {
        if (state_.team_names[side].empty()) {
            continue;
        }
        std::string line = std::string("team ") + (side == 0 ? 'l' : 'r') + " \"" + state_.team_names[side] +
                           "\" score " + std::to_string(state_.score[side]);
        for (int n = 1; n <= FIELD_TEAM_SIZE; ++n) {
            const Field_Player& p = state_.players[player_slot(static_cast<Field_Side>(side), n)];
            // A player is listed when it is present or ever sent a body command, even a dropped
            // one.
            if (p.body_cycles > 0 || p.dropped > 0 || p.present) {
                line += " | " + std::to_string(n) + " body " + std::to_string(p.body_cycles) + " dropped " +
                        std::to_string(p.dropped);
            }
        }
        lines.push_back(line);

        const Call_Counts& c = state_.calls[side];
        lines.push_back(std::string("calls ") + (side == 0 ? 'l' : 'r') + " free_kick_fault " +
                        std::to_string(c.free_kick_fault) + " back_pass " + std::to_string(c.back_pass) +
                        " catch_fault " + std::to_string(c.catch_fault) + " foul_charge " +
                        std::to_string(c.foul_charge) + " yellow_card " + std::to_string(c.yellow_card) +
                        " red_card " + std::to_string(c.red_card) + " catch " + std::to_string(c.goalie_catch));

        std::string capacity = std::string("capacity ") + (side == 0 ? 'l' : 'r');
        for (int n = 1; n <= FIELD_TEAM_SIZE; ++n) {
            const Field_Player& p = state_.players[player_slot(static_cast<Field_Side>(side), n)];
            if (!(p.body_cycles > 0 || p.dropped > 0 || p.present)) {
                continue;
            }
            capacity += " | " + std::to_string(n);
            for (int half = 1; half <= 2; ++half) {
                // A half not played to its end holds -1. If the match stops in the half being
                // played, outside a kick-off wait, the current capacity stands for that half.
                double left = p.capacity_at_half_end[half - 1];
                // A match stopped early ends the half being played.
                if (left < 0.0 && half == state_.half && started_ && p.present &&
                    state_.mode.kind != Mode_Kind::Before_Kick_Off) {
                    left = p.capacity;
                }
                // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on " " + to_string(...).
                if (left < 0.0) {
                    capacity += " -";
                } else {
                    capacity += ' ';
                    // The capacity is printed rounded to the nearest whole number.
                    capacity += std::to_string(std::lround(left));
                }
            }
        }
        lines.push_back(capacity);
    }
    return lines;
}
