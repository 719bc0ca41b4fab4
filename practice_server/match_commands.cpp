/*
 * Turns one player datagram into field commands. parse_commands cuts the datagram at its first NUL
 * byte and walks it command by command. Each command must start with '(' and ends at its matching
 * ')'. The leading run of lowercase letters and underscores names the command, and read_command
 * fills a Field_Command from the rest. Reading stops at the first malformed or unknown command and
 * keeps the commands read before it; a datagram with no command at all is also an error.
 */
#include "practice_server/match_commands.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a real from the start of `word` (all of it); false for anything else or a non-finite value.
bool read_real(std::string_view word, double& v)
{
    // The 64-character limit also bounds the copy made for strtod; an empty word is never a
    // number.
    if (word.empty() || word.size() > 64) {
        return false;
    }
    const std::string text(word);
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    // The parse must consume the whole word, so "80x" fails. strtod also accepts forms such as
    // "inf" and "nan", and the isfinite check rejects those.
    return end == text.c_str() + text.size() && std::isfinite(v);
}

// Splits the inside of a command into blank-separated words.
std::vector<std::string_view> words_of(std::string_view inside)
{
    // Runs of blanks give no empty words; for example "  80   20 " yields "80" and "20".
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < inside.size()) {
        while (i < inside.size() && is_blank(inside[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < inside.size() && !is_blank(inside[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(inside.substr(start, i - start));
        }
    }
    return words;
}

bool valid_say(std::string_view m)
{
    // A message has 1 to 10 characters, each a letter, a digit or one of the listed signs (space
    // included).
    if (m.empty() || m.size() > 10) {
        return false;
    }
    for (char c : m) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-().+*/?<>_ ").find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

enum class Read_Result { Ok, Unknown, Illegal };

Read_Result read_command(std::string_view name, std::string_view inside, Field_Command& c)
{
    const std::vector<std::string_view> w = words_of(inside);
    // Checks that the word count lies in [min, max], reads the first word into a and the second,
    // when present, into b with has_b set. "(dash 80)" therefore leaves has_b false and b at 0.
    const auto numbers = [&](std::size_t min, std::size_t max) {
        if (w.size() < min || w.size() > max) {
            return false;
        }
        if (!w.empty() && !read_real(w[0], c.a)) {
            return false;
        }
        if (w.size() > 1) {
            c.has_b = true;
            return read_real(w[1], c.b);
        }
        return true;
    };
    using K = Field_Command_Kind;
    // Each numeric command's allowed word count: kick and move need exactly two words, dash takes
    // one or two, and the rest take one.
    const struct {
        const char* name;
        K kind;
        std::size_t min, max;
    } numeric[] = {
        {"dash", K::Dash, 1, 2}, {"turn", K::Turn, 1, 1}, {"turn_neck", K::Turn_Neck, 1, 1},
        {"kick", K::Kick, 2, 2}, {"move", K::Move, 2, 2}, {"catch", K::Catch, 1, 1},
        {"tackle", K::Tackle, 1, 1},
    };
    for (const auto& n : numeric) {
        if (name == n.name) {
            c.kind = n.kind;
            return numbers(n.min, n.max) ? Read_Result::Ok : Read_Result::Illegal;
        }
    }
    // The width word is required. The quality word is optional, and without it c.quality keeps its
    // default of High.
    if (name == "change_view") {
        c.kind = K::Change_View;
        if (w.empty() || w.size() > 2) {
            return Read_Result::Illegal;
        }
        if (w[0] == "narrow") {
            c.width = View_Width_Kind::Narrow;
        } else if (w[0] == "normal") {
            c.width = View_Width_Kind::Normal;
        } else if (w[0] == "wide") {
            c.width = View_Width_Kind::Wide;
        } else {
            return Read_Result::Illegal;
        }
        if (w.size() == 2) {
            if (w[1] == "high") {
                c.quality = View_Quality_Kind::High;
            } else if (w[1] == "low") {
                c.quality = View_Quality_Kind::Low;
            } else {
                return Read_Result::Illegal;
            }
        }
        return Read_Result::Ok;
    }
    // Reads the raw inside rather than the words, so blanks inside the message survive. Only the
    // outer blanks are trimmed and one pair of surrounding quotes is dropped: ' "hi there" '
    // becomes hi there (8 characters, valid).
    if (name == "say") {
        c.kind = K::Say;
        std::size_t b = 0;
        std::size_t e = inside.size();
        while (b < e && is_blank(inside[b])) {
            ++b;
        }
        while (e > b && is_blank(inside[e - 1])) {
            --e;
        }
        std::string_view m = inside.substr(b, e - b);
        if (m.size() >= 2 && m.front() == '"' && m.back() == '"') {
            m = m.substr(1, m.size() - 2);
        }
        if (!valid_say(m)) {
            return Read_Result::Illegal;
        }
        c.message = std::string(m);
        return Read_Result::Ok;
    }
    if (name == "bye") {
        c.kind = K::Bye;
        return w.empty() ? Read_Result::Ok : Read_Result::Illegal;
    }
    // Any arguments after done are accepted without being read.
    if (name == "done") {
        c.kind = K::Done;
        return Read_Result::Ok;
    }
    // These names are accepted without reading their arguments and become Ignored commands.
    static const char* const ignored[] = {
        "sense_body", "score", "pointto", "attentionto", "ear", "synch_see", "compression",
        "clang", "gaussian_see", "init", "reconnect", "change_player_type",
    };
    for (const char* n : ignored) {
        if (name == n) {
            c.kind = K::Ignored;
            return Read_Result::Ok;
        }
    }
    // Kept apart from Illegal so the caller can report "unknown_command" instead of a form error.
    return Read_Result::Unknown;
}

}  // namespace

Parsed_Commands parse_commands(std::string_view datagram)
{
    Parsed_Commands out;
    const std::size_t nul = datagram.find('\0');
    if (nul != std::string_view::npos) {
        datagram = datagram.substr(0, nul);
    }
    std::size_t i = 0;
    const std::size_t n = datagram.size();
    bool any = false;
    for (;;) {
        while (i < n && is_blank(datagram[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        if (datagram[i] != '(') {
            out.error = "illegal_command_form";
            return out;
        }
        // The command ends at the parenthesis that closes it.
        int depth = 0;
        std::size_t j = i;
        for (; j < n; ++j) {
            if (datagram[j] == '(') {
                ++depth;
            } else if (datagram[j] == ')' && --depth == 0) {
                break;
            }
        }
        if (j >= n) {
            out.error = "illegal_command_form";
            return out;
        }
        const std::string_view body = datagram.substr(i + 1, j - i - 1);
        std::size_t k = 0;
        // A name followed by anything other than a blank or the end of the body is rejected:
        // "(dash80)" stops at '8', and "(Dash 80)" gives k == 0.
        while (k < body.size() && (std::islower(static_cast<unsigned char>(body[k])) || body[k] == '_')) {
            ++k;
        }
        if (k == 0 || (k < body.size() && !is_blank(body[k]))) {
            out.error = "illegal_command_form";
            return out;
        }
        Field_Command c;
        // The argument text passed to read_command starts at the blank that follows the name.
        switch (read_command(body.substr(0, k), body.substr(k), c)) {
        case Read_Result::Ok: out.commands.push_back(std::move(c)); break;
        case Read_Result::Unknown: out.error = "unknown_command"; return out;
        case Read_Result::Illegal: out.error = "illegal_command_form"; return out;
        }
        any = true;
        i = j + 1;
    }
    // An empty datagram, or one holding only blanks, reads no command and is an error.
    if (!any) {
        out.error = "illegal_command_form";
    }
    return out;
}
