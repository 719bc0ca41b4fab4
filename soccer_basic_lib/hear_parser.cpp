// The aural message: "(hear CYCLE SENDER BODY)" where SENDER is "referee", "self", an online
// coach, a direction in degrees, or a parenthesised group naming a player.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/read_number.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {

struct Aural_Head {
    int cycle = 0;
    std::string_view sender;
    bool grouped = false;     // the sender was a "(word word number)" group
    std::size_t body_start = 0;
};

// "(hear CYCLE WORD " -- the sender is a single word, and the blanks after it are not body.
bool read_plain_head(const std::string& text, Aural_Head& head)
{
    Text_Scanner s(text);
    if (!s.expect("(hear ") || !s.read_int(head.cycle) || !s.read_word(MAX_AURAL_WORD, head.sender)) {
        return false;
    }
    if (head.sender.front() == '(') {
        return false;
    }
    s.skip_blanks();
    head.body_start = s.position();
    return true;
}

// "(hear CYCLE ( WORD WORD NUMBER)" -- the group names the speaker; only its first word is kept.
// The body starts right after the group's parenthesis.
bool read_grouped_head(const std::string& text, Aural_Head& head)
{
    Text_Scanner s(text);
    std::string_view second;
    int number = 0;
    if (!s.expect("(hear ") || !s.read_int(head.cycle) || !s.expect(" ( ")
        || !s.read_word(MAX_AURAL_WORD, head.sender) || !s.read_word(MAX_AURAL_WORD, second)
        || !s.read_int(number) || !s.expect(")")) {
        return false;
    }
    head.grouped = true;
    head.body_start = s.position();
    return true;
}

// "PREFIX" + side letter + "_" + uniform number, as in "yellow_card_l_7": the side and a number
// of 1 to MAX_PLAYER. False when the body does not start with the prefix; `ok` is false when it
// does but the rest does not read.
bool read_sided_number(std::string_view body, std::string_view prefix, int side, Referee_Info& r, bool& ok)
{
    if (body.size() < prefix.size() || body.substr(0, prefix.size()) != prefix) {
        return false;
    }
    ok = false;
    const std::string_view rest = body.substr(prefix.size());
    if (rest.size() < 3 || (rest[0] != 'l' && rest[0] != 'r') || rest[1] != '_') {
        return true;
    }
    const auto [read, number] = read_integer(std::string(rest.substr(2)));
    if (!read || number < 1 || number > MAX_PLAYER) {
        return true;
    }
    r.side = relative_side(rest[0], side);
    r.number = number;
    ok = true;
    return true;
}

// "PREFIX" + side letter exactly, as in "penalty_winner_r": sets the side.
bool read_sided_word(std::string_view body, std::string_view prefix, int side, Referee_Info& r)
{
    if (body.size() != prefix.size() + 1 || body.substr(0, prefix.size()) != prefix ||
        (body.back() != 'l' && body.back() != 'r')) {
        return false;
    }
    r.side = relative_side(body.back(), side);
    return true;
}

// The announcement in a referee message; false when it is none of the known ones.
bool read_referee(const std::string& body, int side, Referee_Info& r)
{
    const Play_Mode mode = play_mode_from_referee(body, side);
    if (mode != Unknown_Mode) {
        r.kind = Referee_Info::One_of_Play_Modes;
        r.play_mode = mode;
        return true;
    }
    if (body == "half_time") {
        r.kind = Referee_Info::Half_Time;
        return true;
    }
    if (body == "time_up") {
        r.kind = Referee_Info::Time_Up;
        return true;
    }
    if (body == "time_up_without_a_team") {
        r.kind = Referee_Info::Time_Up_Without_A_Team;
        return true;
    }
    if (body == "time_extended") {
        r.kind = Referee_Info::Time_Extended;
        return true;
    }
    // "goalie_catch_ball_l": recognised by its length and side letter alone.
    if (body.size() == 19 && (body.back() == 'l' || body.back() == 'r')) {
        r.kind = Referee_Info::Goalie_Catch_Ball;
        r.side = relative_side(body.back(), side);
        return true;
    }
    // "goal_l_3": the goal count after the side.
    if (body.size() >= 8 && body.compare(0, 5, "goal_") == 0 && (body[5] == 'l' || body[5] == 'r')
        && body[6] == '_') {
        const auto [ok, count] = read_integer(body.substr(7));
        if (!ok) {
            return false;
        }
        r.kind = Referee_Info::Goal;
        r.side = relative_side(body[5], side);
        r.value = count;
        return true;
    }
    // "foul_r" or "foul_r_7".
    if (body.size() >= 6 && body.compare(0, 5, "foul_") == 0 && (body[5] == 'l' || body[5] == 'r')) {
        r.side = relative_side(body[5], side);
        if (body.size() > 6) {
            // An empty number ("foul_r_") names nobody and is refused.
            if (body[6] != '_' || body.size() == 7) {
                return false;
            }
            const auto [ok, number] = read_integer(body.substr(7));
            if (!ok) {
                return false;
            }
            r.number = number;
        }
        r.kind = Referee_Info::Foul;
        return true;
    }
    // Cards: "yellow_card_l_7", "red_card_r_10".
    bool card_ok = false;
    if (read_sided_number(body, "yellow_card_", side, r, card_ok)) {
        r.kind = Referee_Info::Yellow_Card;
        return card_ok;
    }
    if (read_sided_number(body, "red_card_", side, r, card_ok)) {
        r.kind = Referee_Info::Red_Card;
        return card_ok;
    }
    // The penalty shoot-out's announcements that are not play modes.
    struct Sided_Word {
        std::string_view prefix;
        int kind;
    };
    static constexpr Sided_Word penalty_words[] = {
        {"penalty_onfield_", Referee_Info::Penalty_Onfield},
        {"penalty_foul_", Referee_Info::Penalty_Foul},
        {"penalty_winner_", Referee_Info::Penalty_Winner},
    };
    for (const Sided_Word& w : penalty_words) {
        if (read_sided_word(body, w.prefix, side, r)) {
            r.kind = w.kind;
            return true;
        }
    }
    if (body == "penalty_draw") {
        r.kind = Referee_Info::Penalty_Draw;
        return true;
    }
    if (body == "drop_ball") {
        r.kind = Referee_Info::Drop_Ball;
        return true;
    }
    if (body.size() >= 9 && body.compare(0, 8, "offside_") == 0 && (body[8] == 'l' || body[8] == 'r')) {
        r.kind = Referee_Info::Offside;
        r.side = relative_side(body[8], side);
        return true;
    }
    return false;
}

}  // namespace

bool parse_hear(const std::string& text, int side, Sensor_Message& m)
{
    Aural_Head head;
    if (!read_plain_head(text, head)) {
        head = Aural_Head{};
        if (!read_grouped_head(text, head)) {
            return false;
        }
    }
    m.time = head.cycle;

    // The body runs to the message's closing parenthesis; one line end after it is allowed.
    std::string_view body = std::string_view(text).substr(head.body_start);
    if (body.empty()) {
        return false;
    }
    if (body.back() == '\n') {
        body.remove_suffix(1);
    }
    if (body.empty() || body.back() != ')') {
        return false;
    }
    body.remove_suffix(1);

    if (head.sender == "referee") {
        auto r = std::make_unique<Referee_Info>();
        if (!read_referee(std::string(body), side, *r)) {
            return false;
        }
        m.set_referee(r.release());
        return true;
    }

    auto h = std::make_unique<Hear_Info>();
    h->message = std::string(body);
    if (head.sender == "online_coach_left" || head.sender == "online_coach_right") {
        const char coach_side = head.sender == "online_coach_left" ? 'l' : 'r';
        switch (relative_side(coach_side, side)) {
        case Our_Side: h->sender = Hear_Info::Our_Coach_Sender; break;
        case Opponent_Side: h->sender = Hear_Info::Their_Coach_Sender; break;
        default: h->sender = Hear_Info::Self_Sender; break;
        }
    } else if (head.sender == "self") {
        h->sender = Hear_Info::Self_Sender;
    } else if (head.grouped) {
        h->sender = Hear_Info::Player_Sender;
    } else {
        const auto [ok, degrees] = read_real(std::string(head.sender));
        if (!ok || !std::isfinite(degrees)) {
            return false;
        }
        h->sender = Hear_Info::Player_Sender;
        h->direction = Degree(degrees);
    }
    m.set_hear(h.release());
    return true;
}
