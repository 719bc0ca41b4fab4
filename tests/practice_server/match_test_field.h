// A practice field for unit tests: a Field_Match started in a given mode with registered players,
// no sockets, and helpers to send commands and read what the referee said.
#pragma once

#include <string>
#include <vector>

#include "practice_server/field_match.h"

struct Test_Field {
    Field_Match match;
    std::vector<std::string> heard;  // referee words of the last steps, in order

    // Registers `left` players of "A" and `right` players of "B" (number 1 of each a goalie) and
    // starts the match in `mode` at time 0 with the ball at rest at `ball`.
    explicit Test_Field(int left, int right, const std::string& mode = "play_on", Field_Vector ball = {0.0, 0.0},
                        bool noise = false, int cycles = 6000, int half_time = 3000, std::uint64_t seed = 1)
        : match(config(mode, ball, noise, cycles, half_time, seed))
    {
        for (int i = 1; i <= left; ++i) {
            match.register_player(i == 1 ? "(init A (version 7.08) (goalie))" : "(init A (version 7.08))");
        }
        for (int i = 1; i <= right; ++i) {
            match.register_player(i == 1 ? "(init B (version 7.08) (goalie))" : "(init B (version 7.08))");
        }
        match.step();  // the kick-off wait of 0 ends here
        heard.clear();
    }

    static Field_Match_Config config(const std::string& mode, Field_Vector ball, bool noise, int cycles, int half_time,
                                     std::uint64_t seed)
    {
        Field_Match_Config c;
        c.kick_off_wait = 0;
        c.noise = noise;
        c.cycles = cycles;
        c.half_time = half_time;
        c.seed = seed;
        c.scene.given = true;
        read_mode_word(mode, c.scene.mode);
        c.scene.ball_pos = ball;
        return c;
    }

    Field_State& state() { return match.state(); }
    Field_Player& left(int n) { return state().players[player_slot(Field_Side::Left, n)]; }
    Field_Player& right(int n) { return state().players[player_slot(Field_Side::Right, n)]; }

    // Commands of one player, carried out at once (a body command waits for the step's first
    // phase, run here); returns the texts sent back to him.
    std::vector<std::string> command(Field_Side side, int n, const std::string& text)
    {
        std::vector<std::string> replies;
        const int slot = player_slot(side, n);
        std::vector<Field_Message> out = match.receive(slot, text);
        for (Field_Message& m : match.carry_out_pending()) {
            out.push_back(std::move(m));
        }
        for (const Field_Message& m : out) {
            if (m.slot == slot) {
                replies.push_back(m.text);
            }
            note(m);
        }
        return replies;
    }

    // Commands of one player received but not yet carried out: they wait for the next step.
    void receive(Field_Side side, int n, const std::string& text)
    {
        for (const Field_Message& m : match.receive(player_slot(side, n), text)) {
            note(m);
        }
    }

    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            for (const Field_Message& m : match.step()) {
                note(m);
            }
        }
    }

    // Records a referee word once (the match sends it to every player).
    void note(const Field_Message& m)
    {
        const std::string prefix = "(hear ";
        const auto at = m.text.find(" referee ");
        if (m.text.rfind(prefix, 0) == 0 && at != std::string::npos && m.slot == first_present()) {
            heard.push_back(m.text.substr(at + 9, m.text.size() - at - 10));
        }
    }

    int first_present() const
    {
        for (int i = 0; i < FIELD_PLAYERS; ++i) {
            if (match.state().players[i].present) {
                return i;
            }
        }
        return -1;
    }
};
