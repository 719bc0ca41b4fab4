// Visual message parser: one pass over the text in place, no tree. Names are taken as views into
// the text, numbers are converted where they stand, and only the finished entries are stored.
#include "soccer_basic_lib/see_parser.h"

#include <cstring>
#include <cmath>
#include <memory>
#include <string_view>

#include "soccer_basic_lib/landmarks.h"
#include "soccer_basic_lib/read_number.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {

constexpr int max_name_tokens = 4;
constexpr std::size_t max_token_length = 255;
constexpr int max_numbers = 6;

// Reads the name of an object up to its closing ")" (or, after a fourth token, up to the numbers).
// Returns the token count.
int read_name(Text_Scanner& in, std::string_view* tokens)
{
    int n = 0;
    while (n < max_name_tokens) {
        in.skip(' ');
        if (in.skip(')')) {
            return n;
        }
        tokens[n++] = in.read_until(max_token_length, " )");
    }
    if (!in.skip(')')) {
        in.skip(' ');
    }
    return n;
}

// Reads the numbers of an object and its closing ")" (and one space after it). Returns the count,
// or -1 when a number is malformed, infinite, or one too many.
int read_numbers(Text_Scanner& in, double* numbers)
{
    int k = 0;
    for (;;) {
        if (in.skip(')')) {
            in.skip(' ');
            return k;
        }
        if (k == max_numbers) {
            return -1;
        }
        if (!in.read_real(numbers[k])) {
            return -1;
        }
        ++k;
    }
}

// The observation from k numbers: direction; distance and direction; (a third number unused);
// then distance change and direction change, body direction, head direction.
bool make_observation(int k, const double* numbers, Seen_Object& o)
{
    if (k < 1 || k > max_numbers) {
        return false;
    }
    if (k == 1) {
        o.has_direction = true;
        o.direction = Degree(numbers[0]);
        return true;
    }
    o.has_distance = true;
    o.distance = numbers[0];
    o.has_direction = true;
    o.direction = Degree(numbers[1]);
    if (k >= 4) {
        o.has_distance_change = true;
        o.distance_change = numbers[2];
        o.has_direction_change = true;
        o.direction_change = Degree(numbers[3]);
    }
    if (k >= 5) {
        o.has_body_direction = true;
        o.body_direction = Degree(numbers[4]);
    }
    if (k >= 6) {
        o.has_head_direction = true;
        o.head_direction = Degree(numbers[5]);
    }
    return true;
}

bool is_own_team(std::string_view t, const std::string& team_name)
{
    if (t == team_name) {
        return true;
    }
    return t.size() == team_name.size() + 2 && t.front() == '"' && t.back() == '"' &&
           t.substr(1, team_name.size()) == team_name;
}

// A uniform number token read as a whole-token integer, or 0 when it does not read.
int uniform_number(std::string_view t)
{
    const auto [ok, value] = read_integer(t);
    return ok ? value : 0;
}

// Line identifiers in the agent's team frame: 0 the opponents' goal line, 1 the touch line at
// y = 34, 2 the own goal line, 3 the touch line at y = -34.
int line_id(std::string_view t, int side)
{
    static constexpr int left[4] = {0, 1, 2, 3};   // r, b, l, t
    static constexpr int right[4] = {2, 3, 0, 1};
    int i = -1;
    if (t == "r") {
        i = 0;
    } else if (t == "b") {
        i = 1;
    } else if (t == "l") {
        i = 2;
    } else if (t == "t") {
        i = 3;
    }
    if (i < 0) {
        return -1;
    }
    if (side == 1) {
        return left[i];
    }
    if (side == 2) {
        return right[i];
    }
    return -1;
}

// Interprets the name and appends the entry, with its observation, to its list; false refuses the
// message.
bool add_entry(int n, const std::string_view* t, int side, const std::string& team_name,
               const Fixed_SObject_Location_Translator& translator, Seen_Object& o, See_Info& info)
{
    if (n == 0 || t[0].empty()) {
        return false;
    }
    const std::string_view t1 = t[0];
    const char initial = t1.front();
    o.in_view = initial >= 'a' && initial <= 'z';

    switch (initial) {
    case 'f':
    case 'F':
        if (t1.size() == 1 || t1.substr(1) == "lag") {
            // A flag needs a name after "f"; "F" alone is one sensed outside the view cone.
            if (n == 1 && initial != 'F') {
                return false;
            }
            Seen_Landmark flag;
            flag.is_flag = true;
            if (n >= 2) {
                flag.identified = translator.locate(n, t, side, flag.position);
            }
            flag.observation = o;
            info.landmarks.push_back(std::move(flag));
            return true;
        }
        break;
    case 'p':
        if (t1.size() == 1 || t1.substr(1) == "layer") {
            Seen_Player player;
            if (n >= 2) {
                player.side = is_own_team(t[1], team_name) ? Our_Side : Opponent_Side;
            }
            if (n >= 3) {
                const int number = uniform_number(t[2]);
                if (number < 1 || number > MAX_PLAYER) {
                    return false;
                }
                player.number = number;
                player.number_known = true;
            }
            if (n == 4) {
                if (t[3] != "goalie") {
                    return false;
                }
                player.goalie = true;
            }
            player.observation = o;
            info.players.push_back(std::move(player));
            return true;
        }
        break;
    case 'P':
        if (t1.size() == 1 || t1.substr(1) == "layer") {
            if (n != 1) {
                return false;
            }
            Seen_Player player;
            player.observation = o;
            info.players.push_back(std::move(player));
            return true;
        }
        break;
    case 'b':
    case 'B':
        if (t1.size() == 1 || t1.substr(1) == "all") {
            if (n != 1) {
                return false;
            }
            info.balls.push_back(Seen_Ball{o});
            return true;
        }
        break;
    case 'g':
        if (t1.size() == 1 || t1.substr(1) == "oal") {
            if (n != 2 || (t[1] != "l" && t[1] != "r")) {
                return false;
            }
            Seen_Landmark goal;
            goal.is_flag = false;
            goal.identified = translator.locate(n, t, side, goal.position);
            goal.observation = o;
            info.landmarks.push_back(std::move(goal));
            return true;
        }
        break;
    case 'G':
        if (t1.size() == 1 || t1.substr(1) == "oal") {
            if (n != 1) {
                return false;
            }
            Seen_Landmark goal;
            goal.is_flag = false;
            goal.observation = o;
            info.landmarks.push_back(std::move(goal));
            return true;
        }
        break;
    case 'l':
        if (t1.size() == 1 || t1.substr(1) == "ine") {
            if (n != 2) {
                return false;
            }
            const int id = line_id(t[1], side);
            if (id < 0) {
                return false;
            }
            info.lines.push_back(Seen_Line{id, o});
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Reserves each list for the objects the message names, judged by the first letter after each
// "((", so that every list is allocated once.
void reserve_lists(const char* p, const char* end, See_Info& info)
{
    std::size_t balls = 0, players = 0, landmarks = 0, lines = 0;
    while (end - p >= 3) {
        const void* found = std::memchr(p, '(', static_cast<std::size_t>(end - p - 2));
        if (found == nullptr) {
            break;
        }
        p = static_cast<const char*>(found) + 1;
        if (*p != '(') {
            continue;
        }
        ++p;
        switch (*p) {
        case 'b': case 'B': ++balls; break;
        case 'p': case 'P': ++players; break;
        case 'f': case 'F': case 'g': case 'G': ++landmarks; break;
        case 'l': ++lines; break;
        default: break;
        }
    }
    info.balls.reserve(balls);
    info.players.reserve(players);
    info.landmarks.reserve(landmarks);
    info.lines.reserve(lines);
}

// After the message's closing ")": one newline or one space may follow, then the end.
bool at_message_end(Text_Scanner& in)
{
    if (!in.skip('\n')) {
        in.skip(' ');
    }
    return in.at_end();
}

}  // namespace

bool parse_see(const std::string& text, int side, const std::string& team_name, Sensor_Message& message)
{
    static constexpr std::string_view prefix = "(see";
    if (std::string_view(text).substr(0, prefix.size()) != prefix) {
        return false;
    }
    Text_Scanner in(text, prefix.size());

    int cycle = 0;
    if (!in.read_int(cycle)) {
        return false;
    }
    message.time = cycle;

    auto info = std::make_unique<See_Info>();
    if (!in.skip(')')) {
        if (!in.skip(' ')) {
            return false;
        }
        reserve_lists(text.data() + in.position(), text.data() + text.size(), *info);
        const Fixed_SObject_Location_Translator& translator = Fixed_SObject_Location_Translator::instance();
        std::string_view tokens[max_name_tokens];
        double numbers[max_numbers];
        for (;;) {
            if (in.skip(')')) {
                break;
            }
            if (!in.skip('(') || !in.skip('(')) {
                return false;
            }
            const int n = read_name(in, tokens);
            const int k = read_numbers(in, numbers);
            Seen_Object observation;
            if (!make_observation(k, numbers, observation) ||
                !add_entry(n, tokens, side, team_name, translator, observation, *info)) {
                return false;
            }
        }
    }
    if (!at_message_end(in)) {
        return false;
    }
    message.set_see(info.release());
    return true;
}
