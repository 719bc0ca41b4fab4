/*
 * Scans a (change_player_type N [T]) text, checking N against 1..MAX_PLAYER and T against
 * negatives, and gives the message its Player_Change_Info only after the closing parenthesis.
 */
#include "soccer_basic_lib/player_change_parser.h"

#include <memory>

#include "soccer_basic_lib/s_side.h"
#include "soccer_basic_lib/text_scanner.h"

bool parse_player_change(const std::string& text, Sensor_Message& m)
{
    Text_Scanner s(text);
    int number = 0;
    if (!s.expect("(change_player_type ") || !s.read_int(number) || number < 1 || number > MAX_PLAYER) {
        return false;
    }
    auto change = std::make_unique<Player_Change_Info>();
    change->player_number = number;
    int type = 0;
    if (s.read_int(type)) {
        if (type < 0) {
            return false;
        }
        change->type_known = true;
        change->player_type = type;
    }
    char close = 0;
    if (!s.expect(" ") || !s.read_char(close) || close != ')') {
        return false;
    }
    // Before this release, each early return frees the record through the unique_ptr.
    m.set_player_change(change.release());
    return true;
}
