/*
 * Turns each text the online coach receives into state on Coach_Message_Handler: handle cuts the
 * text at its first NUL, counts it, and dispatches on its opening words. The long parameter
 * records (player_type, player_param) go to the shared parsers and are range-checked before they
 * change the type table or the counts. Other short texts are split by words() and matched against
 * the few forms the coach uses, with referee texts passed on to handle_hear. A text that fits no
 * form, or fails a check, only raises ignored_, so the handler's state stays consistent for any
 * byte string.
 */
#include "coach/coach_messages.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/sensor_message.h"

namespace {

// Applied only after the parameter, see_global and eye prefixes are tested, so those long records
// are exempt; any other text past this length is counted as ignored without being split.
constexpr std::size_t max_short_text = 512;  // longer short messages are not the server's

// The words of a flat text such as "(ok change_player_type 3 7)": split at blanks and parentheses.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // At most 16 words are kept, which bounds the work for any input; callers that test an exact
    // word count then simply reject a longer text.
    while (i < text.size() && out.size() < 16) {
        const char c = text[i];
        if (c == '(' || c == ')' || std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != '(' && text[i] != ')' &&
               !std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

// True only when the whole word is a decimal int: from_chars fails on empty input or overflow, and
// the end test rejects trailing characters such as "7x".
bool to_int(std::string_view word, int& value)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool Coach_Message_Handler::types_known() const
{
    // Ids past player_types_ - 1 do not matter; with the default 18, ids 0 through 17 must all
    // have been announced.
    for (int id = 0; id < player_types_; ++id) {
        if (!types_.contains(id)) {
            return false;
        }
    }
    return !types_.empty();
}

void Coach_Message_Handler::handle(std::string_view text)
{
    // The text ends at its first NUL byte, as on the wire.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    ++handled_;
    if (starts_with(text, "(player_type ")) {
        Sensor_Message message;
        if (parse_player_type(std::string(text), message) && message.player_type) {
            const auto figures = type_figures(*message.player_type);
            // The id must be below 64, the same bound put on player_types_; a repeated id replaces
            // the earlier figures.
            if (figures && figures->id < 64) {
                types_[figures->id] = *figures;
                return;
            }
        }
        ++ignored_;
        return;
    }
    if (starts_with(text, "(player_param ")) {
        Sensor_Message message;
        if (parse_player_param(std::string(text), message) && message.player_param &&
            message.player_param->values.size() >= 3) {
            const auto& v = message.player_param->values;
            // Bounded: a type table of at most 64 entries, counts that fit in an int.
            if (v[0] >= 1 && v[0] <= 64 && v[1] >= 0 && v[1] <= 1000 && v[2] >= 1 && v[2] <= 1000) {
                player_types_ = static_cast<int>(v[0]);
                subs_max_ = static_cast<int>(v[1]);
                pt_max_ = static_cast<int>(v[2]);
                return;
            }
        }
        ++ignored_;
        return;
    }
    if (starts_with(text, "(server_param ") || starts_with(text, "(see_global ") || starts_with(text, "(ok eye ")) {
        return;  // nothing the coach needs
    }
    if (text.size() > max_short_text) {
        ++ignored_;
        return;
    }
    // A whole short message: "(" ... ")", blanks after it allowed.
    std::string_view whole = text;
    // Only trailing blanks are trimmed, so the ')' test sees the real last character, while a text
    // with leading blanks fails the '(' test.
    while (!whole.empty() && std::isspace(static_cast<unsigned char>(whole.back()))) {
        whole.remove_suffix(1);
    }
    const auto w = words(whole);
    if (w.empty() || whole.front() != '(' || whole.back() != ')') {
        ++ignored_;
        return;
    }
    if (w[0] == "init" && w.size() == 3 && (w[1] == "l" || w[1] == "r") && w[2] == "ok") {
        side_ = w[1][0];
    } else if (w[0] == "error") {
        last_error_ = std::string(text);
    } else if (w[0] == "warning") {
        last_warning_ = std::string(text);
    } else if (w[0] == "ok" && w.size() == 4 && w[1] == "change_player_type") {
        int number = 0;
        int type = 0;
        // A number outside 1..11 or a negative type counts as ignored; a later confirmation for
        // the same number replaces the earlier type.
        if (to_int(w[2], number) && to_int(w[3], type) && number >= 1 && number <= 11 && type >= 0) {
            accepted_[number] = type;
        } else {
            ++ignored_;
        }
    } else if (w[0] == "hear") {
        handle_hear(text);
    } else {
        ++ignored_;  // "(change_player_type N T)", "(ok look ...)" and the rest: not needed
    }
}

void Coach_Message_Handler::handle_hear(std::string_view text)
{
    // "(hear TIME referee MODE)"; other speakers are not the referee.
    const auto w = words(text);
    int time = 0;
    // Needs exactly four words with the referee third; a mode over 64 characters is rejected so
    // play_mode_ stays bounded. "(hear 0 referee before_kick_off)" leaves kicked_off_ false, while
    // "(hear 0 referee kick_off_l)" or any referee text at time 5 sets it.
    if (w.size() != 4 || w[2] != "referee" || !to_int(w[1], time) || w[3].size() > 64) {
        ++ignored_;
        return;
    }
    play_mode_ = std::string(w[3]);
    if (play_mode_ != "before_kick_off" || time > 0) {
        // kicked_off_ is never cleared, so a later before_kick_off keeps it true and
        // time_to_send_changes stays false from then on.
        kicked_off_ = true;
    }
}
