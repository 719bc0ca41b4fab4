// The full-state message: "(fullstate CYCLE ITEM ... )" with the play mode "(pmode WORD)", among
// other groups that are skipped ("(vmode ...)", "(score ...)"), the ball "(ball X Y VX VY)" and one group per
// player "(l_N X Y VX VY BODY NECK A B C)" in the server's frame, where BODY is the absolute body
// direction and NECK the neck angle relative to the body, both in degrees.
#include <array>
#include <memory>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {

// " (c_N v1 ... v9) ": true when the whole group read.
bool read_player(Text_Scanner& s, char& letter, int& number, std::array<double, 9>& v)
{
    if (!s.expect(" (") || !s.read_char(letter) || !s.expect("_") || !s.read_int(number)) {
        return false;
    }
    for (double& x : v) {
        if (!s.read_real(x)) {
            return false;
        }
    }
    return s.expect(") ");
}

// " (ball x y vx vy) ".
bool read_ball(Text_Scanner& s, std::array<double, 4>& v)
{
    if (!s.expect(" (ball ")) {
        return false;
    }
    for (double& x : v) {
        if (!s.read_real(x)) {
            return false;
        }
    }
    return s.expect(") ");
}

// " (pmode WORD) ": the referee's word for the play mode.
bool read_pmode(Text_Scanner& s, std::string_view& word)
{
    if (!s.expect(" (pmode ")) {
        return false;
    }
    word = s.read_until(64, ") \t\n");
    return !word.empty() && s.expect(") ");
}

}  // namespace

bool parse_fullstate(const std::string& text, int side, int player_number, Sensor_Message& m)
{
    Text_Scanner s(text);
    int cycle = 0;
    if (!s.expect("(fullstate ") || !s.read_int(cycle)) {
        return false;
    }
    s.skip_blanks();
    m.time = cycle;

    // For a team on the right the server's frame is ours turned by half a circle.
    const double sign = side == 2 ? -1.0 : 1.0;
    const Angle turn = side == 2 ? Angle(Radian(Math_Extention::PI)) : Angle(Radian(0.0));

    auto info = std::make_unique<Full_State_Info>();
    for (;;) {
        if (!s.at_end() && s.peek() == ')') {
            m.set_fullstate(info.release());
            return true;
        }
        const std::size_t item_start = s.position();

        char letter = 0;
        int number = 0;
        std::array<double, 9> p{};
        if (read_player(s, letter, number, p)) {
            const S_Side team = relative_side(letter, side);
            if (team == Unknown_Side || number < 1 || number > MAX_PLAYER) {
                return false;
            }
            Full_State_Player& e = (team == Our_Side ? info->teammates : info->opponents)[number - 1];
            e.known = true;
            e.position = D2_Vector(D2_Vector::XY, sign * p[0], sign * p[1]);
            e.velocity = D2_Vector(D2_Vector::XY, sign * p[2], sign * p[3]);
            e.body_direction = (Degree(p[4]) + turn).normalize();
            // The neck angle is measured from the body, so turning the frame leaves it unchanged.
            e.neck_direction = Angle(Degree(p[5])).normalize();
            e.seventh_value = p[6];
            e.eighth_value = p[7];
            if (team == Our_Side && number == player_number) {
                info->self = e;
            }
            continue;
        }

        s = Text_Scanner(text, item_start);
        std::array<double, 4> b{};
        if (read_ball(s, b)) {
            info->ball_position = D2_Vector(D2_Vector::XY, sign * b[0], sign * b[1]);
            info->ball_velocity = D2_Vector(D2_Vector::XY, sign * b[2], sign * b[3]);
            continue;
        }

        s = Text_Scanner(text, item_start);
        std::string_view mode_word;
        if (read_pmode(s, mode_word)) {
            info->play_mode = play_mode_from_referee(mode_word, side);
            continue;
        }

        // Anything else is skipped: a group as a whole, however deeply nested, so that a group
        // inside it cannot end the message early; stray text up to the next closing parenthesis.
        s = Text_Scanner(text, item_start);
        s.skip_blanks();
        if (!s.at_end() && s.peek() == '(' ? !s.skip_group() : !s.skip_past(')')) {
            return false;
        }
    }
}
