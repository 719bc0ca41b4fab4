// Fuzz target: the practice field's command reader and its registration must survive any byte
// string, and a field fed with it keeps stepping: one waiting for its kick-off, and one in play
// with both goalies and two field players at the ball (catches, tackles, fouls, faults).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "practice_server/field_match.h"
#include "practice_server/match_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Parsed_Commands parsed = parse_commands(text);
    // The reader may report no error or one of exactly two error words; any other error text ends
    // the run.
    if (!(parsed.error.empty() || parsed.error == "unknown_command" || parsed.error == "illegal_command_form")) {
        __builtin_trap();
    }
    for (const Field_Command& c : parsed.commands) {
        // Each parsed command must carry finite numeric arguments and a message of at most 10
        // characters.
        if (!std::isfinite(c.a) || !std::isfinite(c.b) || c.message.size() > 10) {
            __builtin_trap();
        }
    }

    Field_Match_Config config;
    config.kick_off_wait = 0;
    Field_Match match(config);
    // The raw text itself is offered as a registration to the empty field; if it is given a slot,
    // exactly one player may be present afterwards.
    const Registration r = match.register_player(text);
    if (r.slot >= 0 && match.present_count() != 1) {
        __builtin_trap();
    }
    // A well-formed goalie registration supplies a slot that is fed the fuzz text for three steps.
    const Registration player = match.register_player("(init Fuzz (version 7.08) (goalie))");
    for (int i = 0; i < 3; ++i) {
        match.receive(player.slot, text);
        match.step();
    }
    const Field_State& s = match.state();
    if (!std::isfinite(s.ball.pos.x) || !std::isfinite(s.ball.pos.y)) {
        __builtin_trap();
    }
    for (const Field_Player& p : s.players) {
        // After those steps, each player must have a finite position and body direction, a neck
        // turned at most 90 degrees either way and non-negative stamina.
        if (!std::isfinite(p.pos.x) || !std::isfinite(p.body) || std::fabs(p.neck) > 90.0 || p.stamina < 0.0) {
            __builtin_trap();
        }
    }

    Field_Match_Config play;
    play.kick_off_wait = 0;
    // A given scene starts the second field already in play-on, with the ball near the left goal
    // and both goalies and two field players placed around it.
    play.scene.given = true;
    play.scene.mode = {Mode_Kind::Play_On, Field_Side::Left};
    play.scene.ball_pos = {-44.0, 0.0};
    play.scene.players = {{Field_Side::Left, 1, {-45.0, 0.0}, 0.0, 8000.0, 100.0},
                          {Field_Side::Left, 2, {-43.5, 0.3}, 180.0, 60.0, 0.0},
                          {Field_Side::Right, 1, {45.0, 0.0}, 180.0, 8000.0, 130600.0},
                          {Field_Side::Right, 2, {-44.6, 0.0}, 0.0, 8000.0, 130600.0}};
    play.scene.taker_number = 2;
    Field_Match field(play);
    int slots[4];
    for (int i = 0; i < 4; ++i) {
        // By the index, slot 0 is A's goalie, 1 is A's field player, 2 is B's goalie and 3 is B's
        // field player.
        slots[i] = field.register_player(i % 2 == 0 ? (i < 2 ? "(init A (version 7.08) (goalie))" : "(init B (version 7.08) (goalie))")
                                                    : (i < 2 ? "(init A (version 7.08))" : "(init B (version 7.08))"))
                       .slot;
    }
    // Over twelve steps, all four slots receive the same text before each step, and the invariants
    // are checked after every step rather than only at the end.
    for (int i = 0; i < 12; ++i) {
        for (const int slot : slots) {
            field.receive(slot, text);
        }
        field.step();
        const Field_State& f = field.state();
        if (!std::isfinite(f.ball.pos.x) || !std::isfinite(f.ball.pos.y)) {
            __builtin_trap();
        }
        for (const Field_Player& p : f.players) {
            // Stamina stays non-negative, capacity stays within 0..FULL_CAPACITY, a sent-off
            // player sits exactly at SENT_OFF_Y and tackle_steps never goes below zero.
            if (p.stamina < 0.0 || p.capacity < 0.0 || p.capacity > Field_Player::FULL_CAPACITY ||
                (p.sent_off && p.pos.y != Field_Referee::SENT_OFF_Y) || p.tackle_steps < 0) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
