// Reading of the stand-in server's script files (one instruction per line).
#include "practice_server/practice_server.h"

#include "practice_server/practice_templates.h"
#include "soccer_basic_lib/read_number.h"

#include <fstream>
#include <istream>

namespace {

// Splits off the first blank-separated word; `rest` keeps everything after the blanks that follow.
std::string next_word(std::string& rest)
{
    // Example: "  at 3 x" returns "at" and leaves "3 x"; a blank-only string returns an empty word
    // and empties `rest`.
    const auto b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) {
        rest.clear();
        return {};
    }
    const auto e = rest.find_first_of(" \t", b);
    std::string word = rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
    const auto r = e == std::string::npos ? std::string::npos : rest.find_first_not_of(" \t", e);
    rest = r == std::string::npos ? std::string() : rest.substr(r);
    return word;
}

// Script numbers are whole words read with the project's number reader.
bool to_int(const std::string& word, int& value)
{
    const auto [ok, v] = read_integer(word);
    // An empty word is refused whatever the number reader reports for it.
    if (word.empty() || !ok) {
        return false;
    }
    value = v;
    return true;
}

bool to_real(const std::string& word, double& value)
{
    const auto [ok, v] = read_real(word);
    if (word.empty() || !ok) {
        return false;
    }
    value = v;
    return true;
}

// A text argument: the rest of the line, with trailing blanks removed; "\n" and "\t" and "\\" are
// unescaped so that a script can send the same bytes as a recorded session.
std::string text_argument(const std::string& rest)
{
    const auto e = rest.find_last_not_of(" \t");
    // Leading blanks are already gone after next_word; a blank-only rest gives an empty text.
    return Session_Log::unescape(e == std::string::npos ? std::string() : rest.substr(0, e + 1));
}

// Longest cycle range one instruction may cover (a run lasts minutes at most).
constexpr int Max_Range = 100000;

} // namespace

// Stops at the first bad line with "line N: reason", N counting blank and comment lines too;
// instructions above it have already changed the config.
bool Practice_Server_Config::read_script(std::istream& in, std::string& error)
{
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Scripts saved with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string rest = line;
        const std::string word = next_word(rest);
        // Any first word starting with '#' makes a comment line, "#x" included.
        if (word.empty() || word[0] == '#') {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        int a = 0;
        int b = 0;
        double x = 0.0;
        if (word == "every" || word == "sense_body" || word == "see") {
            std::string probe = rest;
            int first = 0;
            int last = 0;
            // A copy is probed so `rest` stays whole for the full check below; the long long
            // difference keeps first -2000000000 and last 2000000000 from overflowing, giving
            // 4000000000, which is refused.
            if (to_int(next_word(probe), first) && to_int(next_word(probe), last) && static_cast<long long>(last) - first > Max_Range) {
                return fail("cycle range too long");
            }
        }
        if (word == "at") {
            // Cycle and milliseconds must not be negative, and a text must follow them.
            if (!to_int(next_word(rest), a) || a < 0 || !to_real(next_word(rest), x) || x < 0.0 || rest.empty()) {
                return fail("expected: at CYCLE MS TEXT");
            }
            add_event(a, x, text_argument(rest));
        } else if (word == "every") {
            // LAST may equal FIRST but not come before it.
            if (!to_int(next_word(rest), a) || !to_int(next_word(rest), b) || a < 0 || b < a
                || !to_real(next_word(rest), x) || x < 0.0 || rest.empty()) {
                return fail("expected: every FIRST LAST MS TEXT");
            }
            add_every(a, b, x, text_argument(rest));
        } else if (word == "sense_body") {
            if (!to_int(next_word(rest), a) || !to_int(next_word(rest), b) || a < 0 || b < a || !rest.empty()) {
                return fail("expected: sense_body FIRST LAST");
            }
            add_sense_body(a, b);
        } else if (word == "see") {
            if (!to_int(next_word(rest), a) || !to_int(next_word(rest), b) || a < 0 || b < a
                || !to_real(next_word(rest), x) || x < 0.0 || !rest.empty()) {
                return fail("expected: see FIRST LAST MS");
            }
            add_see(a, b, x);
        } else if (word == "referee") {
            // The cycle is checked first but the word is still taken off, so the trailing check
            // sees only what follows it.
            const bool ok_cycle = to_int(next_word(rest), a) && a >= 0;
            const std::string referee_word = next_word(rest);
            if (!ok_cycle || referee_word.empty() || !rest.empty()) {
                return fail("expected: referee CYCLE WORD");
            }
            add_referee(a, referee_word);
        } else if (word == "silent") {
            if (!to_int(next_word(rest), a) || a < 0 || !rest.empty()) {
                return fail("expected: silent CYCLE");
            }
            silent_from_cycle = a;
            // One "silent CYCLE" line sets both fields; a later one only moves the cycle.
            silent_after = true;
        } else if (word == "parameters") {
            if (!rest.empty()) {
                return fail("expected: parameters");
            }
            send_parameters = true;
        } else if (word == "init_reply" || word == "reconnect_reply") {
            // Lines that end right after the keyword are refused; the text itself goes through the
            // same unescaping as event texts.
            if (rest.empty()) {
                return fail("expected: " + word + " TEXT");
            }
            (word == "init_reply" ? init_reply : reconnect_reply) = text_argument(rest);
        } else if (word == "unanswered" || word == "cycles") {
            // Zero is accepted for both counts.
            if (!to_int(next_word(rest), a) || a < 0 || !rest.empty()) {
                return fail("expected: " + word + " N");
            }
            (word == "unanswered" ? unanswered_registrations : max_cycles) = a;
        } else if (word == "cycle_ms" || word == "duration" || word == "linger" || word == "speed") {
            // Every value must be above zero, except that "linger 0" is accepted.
            if (!to_real(next_word(rest), x) || !(x > 0.0 || (x == 0.0 && word == "linger")) || !rest.empty()) {
                return fail("expected: " + word + " followed by a positive number");
            }
            if (word == "cycle_ms") {
                cycle_ms = x;
            } else if (word == "duration") {
                max_duration_ms = x;
            } else if (word == "linger") {
                linger_ms = x;
            } else {
                speed = x;
            }
        } else {
            return fail("unknown instruction \"" + word + "\"");
        }
    }
    return true;
}

bool Practice_Server_Config::read_script_file(const std::string& path, std::string& error)
{
    // A file that cannot be opened fails before any instruction is read, leaving the config as it
    // was.
    std::ifstream in(path);
    if (!in) {
        error = "cannot open script " + path;
        return false;
    }
    return read_script(in, error);
}
