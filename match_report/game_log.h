// Game_Log: a game log in the text format "ULG6" (plain or gzip-compressed), as the real server and
// the practice field write it: the parameter lines, the play modes, the score changes and one show
// per step with the ball and every player. game_log_record() turns it into a match record.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "match_report/match_report.h"

struct Game_Log_Player {
    bool present = false;
    int type = 0;
    unsigned flags = 0;  // 0x1 on the field, 0x8 goalkeeper; further bits for kicks, catches, fouls
    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0;
    double body = 0.0, neck = 0.0;
    double stamina = 0.0, effort = 0.0, recovery = 0.0, capacity = -1.0;
    // kick, dash, turn, catch, move, turn_neck, change_view, say, tackle, pointto, attentionto,
    // change_focus: cumulative counts.
    std::array<int, 12> counters{};
};

// Indexes into Game_Log_Player::counters.
enum Game_Log_Counter { GL_KICK, GL_DASH, GL_TURN, GL_CATCH, GL_MOVE, GL_TURN_NECK, GL_CHANGE_VIEW, GL_SAY, GL_TACKLE };

struct Game_Log_Show {
    int time = 0;
    std::string mode;  // the play mode at this show
    std::array<int, 2> score{0, 0};
    double ball[4] = {0, 0, 0, 0};  // x, y, vx, vy
    std::array<Game_Log_Player, 22> players{};  // left 1..11 at 0..10, right 1..11 at 11..21
};

struct Game_Log {
    int version = 0;
    std::map<std::string, std::string> server_param;  // named values as written
    std::array<std::string, 2> team_names;
    std::vector<std::pair<int, std::string>> playmodes;  // every (playmode T MODE), in order
    std::vector<Game_Log_Show> shows;
    int player_types = 0;  // (player_type ...) lines
};

// True when the text starts like a game log ("ULG" and a version).
bool looks_like_game_log(std::string_view text);

// Reads a whole game log; false with `error` ("line N: ...") on anything it cannot read.
bool read_game_log(std::string_view text, Game_Log& log, std::string& error);

// Reads a file, gzip-compressed or plain (decided by its content, not its name).
bool read_file_maybe_gzip(const std::string& path, std::string& text, std::string& error);

// The match record of a game log: the truth from the shows (the last show of each time), the play
// modes as the referee's words (a goal as goal_l_N with the new score), kicks and catches from
// the players' counters (a counter that rose since the previous show: the command was carried out
// in that show's cycle), body commands from the dash, turn, kick, move, catch and tackle counters,
// each player's tackles from its tackle counter (the ninth number of its "(c ...)"),
// and the cards from the players' state bits as the referee's words (yellow_card_l_5, red_card_r_3)
// in the cycle of the first show that carries them.
Match_Record game_log_record(const Game_Log& log);
