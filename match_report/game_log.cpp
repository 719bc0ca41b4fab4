// The game-log reader: a cursor over each line, numbers read with from_chars, every failure a
// clear error naming the line; and the conversion of the shows into a match record.
#include "match_report/game_log.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A cursor over one line of the log.
class Line_Cursor {
public:
    // Holds only a view, so the text must outlive the cursor. Every reader skips spaces, tabs and
    // carriage returns first, so a CRLF line reads like an LF line.
    explicit Line_Cursor(std::string_view text) : text_(text) {}

    void skip_spaces()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    bool at_end()
    {
        skip_spaces();
        return pos_ >= text_.size();
    }
    // '\0' stands for the end of the line, so a comparison with any real character fails there.
    char peek()
    {
        skip_spaces();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    // Consumes c only when it is the next non-space character; otherwise only the skipped spaces
    // are passed.
    bool take(char c)
    {
        if (peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // A word: up to a space or a parenthesis.
    std::string_view word()
    {
        // An empty view when the next character is a parenthesis or the line has ended.
        skip_spaces();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '(' && text_[pos_] != ')' &&
               text_[pos_] != '\t' && text_[pos_] != '\r') {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }
    // A value of a named parameter: a quoted text or a word.
    bool value(std::string_view& v)
    {
        // A quoted value is returned with both its quotes, and a backslash makes the next
        // character part of the text, so a quoted name holding an escaped quote stays one value.
        // False when the closing quote is missing.
        if (peek() != '"') {
            v = word();
            return !v.empty();
        }
        const std::size_t start = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            pos_ += text_[pos_] == '\\' && pos_ + 1 < text_.size() ? 2 : 1;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        ++pos_;
        v = text_.substr(start, pos_ - start);
        return true;
    }
    // from_chars reads "inf" and "nan" as numbers; isfinite refuses them. On any failure the
    // position stays where it was.
    bool number(double& v)
    {
        skip_spaces();
        const char* b = text_.data() + pos_;
        const char* e = text_.data() + text_.size();
        const auto [p, ec] = std::from_chars(b, e, v);
        if (ec != std::errc() || !std::isfinite(v)) {
            return false;
        }
        pos_ += static_cast<std::size_t>(p - b);
        return true;
    }
    // A value too large for int fails with result_out_of_range rather than wrapping.
    bool integer(int& v)
    {
        skip_spaces();
        const char* b = text_.data() + pos_;
        const char* e = text_.data() + text_.size();
        const auto [p, ec] = std::from_chars(b, e, v);
        if (ec != std::errc()) {
            return false;
        }
        pos_ += static_cast<std::size_t>(p - b);
        return true;
    }
    // "0x1f" (or plain decimal digits).
    bool hex(unsigned& v)
    {
        skip_spaces();
        // The prefix is optional, but the digits are read in base 16 either way: "10" gives
        // sixteen.
        if (text_.compare(pos_, 2, "0x") == 0) {
            pos_ += 2;
        }
        const char* b = text_.data() + pos_;
        const char* e = text_.data() + text_.size();
        const auto [p, ec] = std::from_chars(b, e, v, 16);
        if (ec != std::errc()) {
            return false;
        }
        pos_ += static_cast<std::size_t>(p - b);
        return true;
    }
    // Skips one balanced list whose "(" was already taken.
    bool skip_rest_of_list()
    {
        // Counts nesting from 1 for the "(" already taken and ignores parentheses inside quoted
        // text. Example: with "(2 3)) more" left, depth goes 2, 1, 0 and the cursor stops after
        // the second ')'. False when the line ends before the list closes.
        int depth = 1;
        bool quoted = false;
        while (pos_ < text_.size() && depth > 0) {
            const char c = text_[pos_++];
            if (quoted) {
                if (c == '\\') {
                    ++pos_;
                } else if (c == '"') {
                    quoted = false;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            }
        }
        return depth == 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// "(name value)(name value)..." up to the closing parenthesis of the line's list.
bool read_named_values(Line_Cursor& c, std::map<std::string, std::string>* into)
{
    // Each pair must be complete; a later duplicate name overwrites the earlier one, and with a
    // null map the line is only checked.
    while (c.take('(')) {
        const std::string_view name = c.word();
        std::string_view value;
        if (name.empty() || !c.value(value) || !c.take(')')) {
            return false;
        }
        if (into != nullptr) {
            (*into)[std::string(name)] = std::string(value);
        }
    }
    // The list must close and nothing may follow it on the line.
    return c.take(')') && c.at_end();
}

// A show: "(show T ((b) X Y VX VY) ((l 1) TYPE FLAGS X Y VX VY BODY NECK [PX PY] (v ..) (s ..) (c ..)) ...)",
// after its head word.
bool read_show(Line_Cursor& c, Game_Log_Show& show, std::string& error)
{
    if (!c.integer(show.time)) {
        error = "show without a time";
        return false;
    }
    // Each object opens with two parentheses, one for the object and one for its name list; fields
    // of objects the show does not list keep the values they had.
    bool ball = false;
    while (c.take('(')) {
        if (!c.take('(')) {
            error = "bad object in a show";
            return false;
        }
        const std::string_view name = c.word();
        if (name == "b") {
            // The name list "(b)" closes right after the name, then x, y, vx and vy follow.
            if (!c.take(')') || !c.number(show.ball[0]) || !c.number(show.ball[1]) || !c.number(show.ball[2]) ||
                !c.number(show.ball[3]) || !c.take(')')) {
                error = "bad ball in a show";
                return false;
            }
            ball = true;
            continue;
        }
        int number = 0;
        // Only l and r with numbers 1..11 pass, which keeps the slot index below in 0..21: left
        // players fill 0..10 and right players 11..21, so (r 3) is slot 13.
        if ((name != "l" && name != "r") || !c.integer(number) || number < 1 || number > 11 || !c.take(')')) {
            error = "bad player name in a show";
            return false;
        }
        Game_Log_Player& p = show.players[static_cast<std::size_t>((name == "l" ? 0 : 11) + number - 1)];
        // Room for the largest accepted count; reading stops at the first parenthesis or after
        // eight numbers.
        double values[8];
        if (!c.integer(p.type) || !c.hex(p.flags)) {
            error = "bad player type or state";
            return false;
        }
        // Every show lists all 22 players; state 0 is a player not (or no longer) on the field.
        p.present = p.flags != 0;
        int count = 0;
        while (c.peek() != '(' && c.peek() != ')' && count < 8) {
            if (!c.number(values[count++])) {
                error = "bad number of a player";
                return false;
            }
        }
        // Six numbers (x y vx vy body neck) or eight, the last two read but not stored.
        if (count != 6 && count != 8) {
            error = "a player needs position, velocity, body and neck";
            return false;
        }
        p.x = values[0];
        p.y = values[1];
        p.vx = values[2];
        p.vy = values[3];
        p.body = values[4];
        p.neck = values[5];
        while (c.take('(')) {
            const std::string_view part = c.word();
            if (part == "s") {
                // Capacity stays -1 when the list holds only three numbers.
                double s[4] = {0, 0, 0, -1};
                int n = 0;
                while (c.peek() != ')' && n < 4) {
                    if (!c.number(s[n++])) {
                        error = "bad stamina of a player";
                        return false;
                    }
                }
                if (n < 3 || !c.take(')')) {
                    error = "bad stamina of a player";
                    return false;
                }
                p.stamina = s[0];
                p.effort = s[1];
                p.recovery = s[2];
                p.capacity = s[3];
            } else if (part == "c") {
                std::size_t n = 0;
                // At most as many integers as p.counters holds; a longer list then fails at the
                // closing parenthesis.
                while (c.peek() != ')' && n < p.counters.size()) {
                    if (!c.integer(p.counters[n++])) {
                        error = "bad counters of a player";
                        return false;
                    }
                }
                if (!c.take(')')) {
                    error = "bad counters of a player";
                    return false;
                }
            } else if (!c.skip_rest_of_list()) {
                error = "unclosed part of a player";
                return false;
            }
        }
        if (!c.take(')')) {
            error = "unclosed player";
            return false;
        }
    }
    // The show must close with nothing after it, and a ball must have been seen.
    if (!c.take(')') || !c.at_end()) {
        error = "unclosed show";
        return false;
    }
    if (!ball) {
        error = "show without the ball";
        return false;
    }
    return true;
}

}  // namespace

// Looks only at the first four characters: "ULG" and one digit.
bool looks_like_game_log(std::string_view text)
{
    return text.size() >= 4 && text.substr(0, 3) == "ULG" && text[3] >= '0' && text[3] <= '9';
}

bool read_game_log(std::string_view text, Game_Log& log, std::string& error)
{
    // Starts from an empty log each call; on failure it holds what was read before the bad line.
    log = Game_Log{};
    if (!looks_like_game_log(text)) {
        error = "line 1: not a game log (it does not start with ULG)";
        return false;
    }
    std::size_t pos = 0;
    int line_number = 0;
    // mode and score carry forward: each show is stamped with the last playmode and team line read
    // before it, or an empty mode and 0:0 before any.
    std::string mode;
    std::array<int, 2> score{0, 0};
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(pos, end - pos);
        // After the last line pos may pass the end, which ends the loop.
        pos = end + 1;
        // Blank lines are counted too, so messages name the file's own line numbers.
        ++line_number;
        const auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return false;
        };
        if (line_number == 1) {
            int version = 0;
            const std::string_view v = line.substr(3);
            const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), version);
            if (ec != std::errc() || (p != v.data() + v.size() && *p != '\r')) {
                return fail("bad version line");
            }
            if (version != 6) {
                return fail("game-log version " + std::to_string(version) + " is not read (only ULG6)");
            }
            log.version = version;
            continue;
        }
        Line_Cursor c(line);
        // Lines of only spaces are skipped.
        if (c.at_end()) {
            continue;
        }
        if (!c.take('(')) {
            return fail("a line must be a list");
        }
        const std::string_view head = c.word();
        if (head == "show") {
            // The show is added before it is read; on failure the function returns at once.
            Game_Log_Show& show = log.shows.emplace_back();
            show.mode = mode;
            show.score = score;
            std::string why;
            // fail() puts the line number in front of read_show's reason.
            if (!read_show(c, show, why)) {
                return fail(why);
            }
        } else if (head == "playmode") {
            int time = 0;
            if (!c.integer(time)) {
                return fail("bad playmode line");
            }
            const std::string_view m = c.word();
            if (m.empty() || !c.take(')') || !c.at_end()) {
                return fail("bad playmode line");
            }
            mode = std::string(m);
            // Every playmode line is kept with its time in file order; the referee words are built
            // from this list.
            log.playmodes.emplace_back(time, mode);
        } else if (head == "team") {
            int time = 0;
            std::string_view names[2];
            // The scores go straight into the carried score used by the following shows; quoted
            // team names keep their quotes.
            if (!c.integer(time) || !c.value(names[0]) || !c.value(names[1]) || !c.integer(score[0]) ||
                !c.integer(score[1]) || !c.take(')') || !c.at_end()) {
                return fail("bad team line");
            }
            for (std::size_t s = 0; s < 2; ++s) {
                log.team_names[s] = std::string(names[s]);
            }
        } else if (head == "server_param") {
            if (!read_named_values(c, &log.server_param)) {
                return fail("bad server_param line");
            }
        } else if (head == "player_param") {
            // Checked for form only; the values are not kept.
            if (!read_named_values(c, nullptr)) {
                return fail("bad player_param line");
            }
        } else if (head == "player_type") {
            if (!read_named_values(c, nullptr)) {
                return fail("bad player_type line");
            }
            // Only counted.
            ++log.player_types;
        } else if (head == "msg" || head == "draw") {
            // The contents are not read; only their parentheses and quotes must balance.
            if (!c.skip_rest_of_list() || !c.at_end()) {
                return fail("unclosed " + std::string(head) + " line");
            }
        } else {
            // The head is cut to 40 characters in the message.
            return fail("unknown line (" + std::string(head.substr(0, 40)));
        }
    }
    // A log without a single show fails even when every line was well formed.
    if (log.shows.empty()) {
        error = "the game log holds no show";
        return false;
    }
    return true;
}

// Reads the whole file into text, uncompressing it when it is gzip; false, with a message naming
// the path, when it cannot be opened, a read fails, or the compressed data is damaged or ends
// early.
bool read_file_maybe_gzip(const std::string& path, std::string& text, std::string& error)
{
    // zlib reads plain files as they are and gzip files uncompressed.
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
    // The deleter closes the file on every return path.
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const int got = gzread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            int code = 0;
            error = path + ": " + gzerror(file.get(), &code);
            return false;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // A stream cut short can still end with a read of 0; the error code zlib leaves behind tells
    // that apart from a clean end.
    int code = Z_OK;
    const char* message = gzerror(file.get(), &code);
    if (code != Z_OK) {
        error = path + ": damaged or truncated compressed data (" + std::string(message) + ")";
        return false;
    }
    return true;
}

namespace {

// The truth of one show.
Truth_Cycle truth_of(const Game_Log_Show& show)
{
    // Every slot of the show is copied, present or not, with the ball's position and velocity and
    // the show's time, mode and score.
    Truth_Cycle c;
    c.time = show.time;
    c.mode = show.mode;
    c.score = show.score;
    c.ball = {show.ball[0], show.ball[1]};
    c.ball_vel = {show.ball[2], show.ball[3]};
    for (std::size_t i = 0; i < show.players.size(); ++i) {
        const Game_Log_Player& p = show.players[i];
        Truth_Cycle::Player& t = c.players[i];
        t.present = p.present;
        t.pos = {p.x, p.y};
        t.body = p.body;
        t.stamina = p.stamina;
        t.capacity = p.capacity;
    }
    return c;
}

// A strict rise only: an unchanged or smaller counter is no action.
bool rose(const Game_Log_Player& before, const Game_Log_Player& after, Game_Log_Counter k)
{
    return after.counters[k] > before.counters[k];
}

}  // namespace

Match_Record game_log_record(const Game_Log& log)
{
    Match_Record rec;
    rec.team_names = log.team_names;
    const auto half = log.server_param.find("half_time");
    const auto step = log.server_param.find("simulator_step");
    // Example: half_time 300 and simulator_step 100 give 300 × 1000 / 100 = 3000 cycles; without
    // simulator_step 100 ms is used, and a missing or non-positive half_time leaves half_cycles as
    // it was.
    if (half != log.server_param.end()) {
        // half_time is in seconds of simulator_step milliseconds each.
        const double seconds = std::atof(half->second.c_str());
        const double ms = step != log.server_param.end() ? std::atof(step->second.c_str()) : 100.0;
        if (seconds > 0 && ms > 0) {
            rec.half_cycles = static_cast<int>(std::lround(seconds * 1000.0 / ms));
        }
    }

    // The truth: the last show of each time (while the clock stands, the one it moves on from).
    for (const Game_Log_Show& show : log.shows) {
        // A later show of the same time replaces the entry; a show earlier than the last kept time
        // is dropped, so truth times strictly increase.
        if (!rec.truth.empty() && rec.truth.back().time == show.time) {
            rec.truth.back() = truth_of(show);
        } else if (rec.truth.empty() || rec.truth.back().time < show.time) {
            rec.truth.push_back(truth_of(show));
        }
    }

    // Touches and body commands from the counters, show after show.
    std::array<Match_Record::Player, 22> players;
    // Marks slots present in at least one show; only those reach rec.players.
    std::array<bool, 22> seen{};
    for (std::size_t i = 0; i < log.shows.size(); ++i) {
        const Game_Log_Show& show = log.shows[i];
        for (std::size_t s = 0; s < show.players.size(); ++s) {
            const Game_Log_Player& p = show.players[s];
            if (!p.present) {
                continue;
            }
            Match_Record::Player& info = players[s];
            if (!seen[s]) {
                seen[s] = true;
                info.side = s < 11 ? 0 : 1;
                info.number = static_cast<int>(s % 11) + 1;
                info.tag = std::string(info.side == 0 ? "L" : "R") + std::to_string(info.number);
            }
            // Once seen as goalie, a player stays goalie; the type follows the latest show.
            info.goalie = info.goalie || (p.flags & 0x8u) != 0;
            info.type = p.type;
            // A show is a step, like a sense_body; what the player did after it shows in the next.
            ++info.cycles;
            // Also taken when the player was absent from the previous show, whose counters then
            // give no base to compare with.
            if (i == 0 || !log.shows[i - 1].players[s].present) {
                // No show before this one (a game log begins at the first kick-off): the state word
                // says what the player did in the step that led to it.
                if ((p.flags & 0x2u) != 0) {
                    rec.touches.push_back({show.time - 1, info.side, info.number, true});
                }
                if ((p.flags & 0x10u) != 0) {
                    rec.touches.push_back({show.time - 1, info.side, info.number, false});
                }
                continue;
            }
            const Game_Log_Player& before = log.shows[i - 1].players[s];
            // The action fell in the step after the previous show, so it gets that show's time: a
            // kick counter of 4 at time 99 and 5 at time 100 gives a kick touch at 99.
            const int cycle = log.shows[i - 1].time;
            if (rose(before, p, GL_DASH) || rose(before, p, GL_TURN) || rose(before, p, GL_KICK) ||
                rose(before, p, GL_MOVE) || rose(before, p, GL_CATCH) || rose(before, p, GL_TACKLE)) {
                // One body cycle per step with any body command, however many counters rose.
                ++info.body_cycles;
            }
            if (rose(before, p, GL_KICK)) {
                rec.touches.push_back({cycle, info.side, info.number, true});
            }
            if (rose(before, p, GL_CATCH)) {
                rec.touches.push_back({cycle, info.side, info.number, false});
            }
            if (rose(before, p, GL_TACKLE)) {
                // Adds the whole rise, so two tackles between shows count as two.
                info.tackles += p.counters[GL_TACKLE] - before.counters[GL_TACKLE];
            }
        }
    }
    // Cards: the state bits 0x40000 (yellow) and 0x80000 (red) stay set from the card on. A
    // second yellow clears the yellow bit and sets the red one; the referee then says both words.
    constexpr unsigned YELLOW = 0x40000u;
    constexpr unsigned RED = 0x80000u;
    std::vector<std::pair<int, std::string>> cards;
    std::array<unsigned, 22> card_bits{};
    for (const Game_Log_Show& show : log.shows) {
        for (std::size_t s = 0; s < show.players.size(); ++s) {
            const Game_Log_Player& p = show.players[s];
            if (!p.present) {
                continue;
            }
            // had holds the card bits of earlier shows, with red kept even when a later show lacks
            // it.
            const unsigned had = card_bits[s];
            const unsigned has = p.flags & (YELLOW | RED);
            const std::string who = std::string(s < 11 ? "_l_" : "_r_") + std::to_string(s % 11 + 1);
            // Example for slot 4: yellow at 1000 gives yellow_card_l_5 then; a red without yellow
            // at 2000, while had still holds yellow, gives yellow_card_l_5 and red_card_l_5 at
            // 2000. A red with no earlier card gives only the red word.
            if ((has & YELLOW) != 0 && (had & (YELLOW | RED)) == 0) {
                cards.emplace_back(show.time, "yellow_card" + who);
            }
            if ((has & RED) != 0 && (had & RED) == 0) {
                if ((had & YELLOW) != 0) {
                    cards.emplace_back(show.time, "yellow_card" + who);
                }
                cards.emplace_back(show.time, "red_card" + who);
            }
            card_bits[s] = has | (had & RED);
        }
    }
    // The referee's words; a goal carries the new score of the side that scored.
    for (const auto& playmode : log.playmodes) {
        const int time = playmode.first;
        const std::string& mode = playmode.second;
        std::string word = mode;
        if (mode == "goal_l" || mode == "goal_r") {
            const std::size_t side = mode.back() == 'l' ? 0 : 1;
            // Taken from the first truth cycle at or after the goal's time, else the last one, and
            // never below 0: goal_l at 1200 with 2:1 there gives goal_l_2.
            int score = -1;
            for (const Truth_Cycle& c : rec.truth) {
                if (c.time >= time) {
                    score = c.score[side];
                    break;
                }
            }
            if (score < 0 && !rec.truth.empty()) {
                score = rec.truth.back().score[side];
            }
            word += '_';  // appended apart: GCC 12 at -O3 warns (-Wrestrict) on "_" + to_string(...)
            word += std::to_string(std::max(score, 0));
        }
        // A kick in a set play turns it into play_on at once, in the kick's cycle; the log writes
        // the new mode with the next show's time. The word is dated as the players hear it.
        int when = time;
        if (mode == "play_on" && std::any_of(rec.touches.begin(), rec.touches.end(), [time](const Match_Record::Touch& t) {
                return t.kick && t.cycle == time - 1;
            })) {
            // Never dated before the previous word, which keeps the list in time order for the
            // cards below: play_on logged at 501 after a kick at 500 is dated 500.
            when = std::max(time - 1, rec.referee.empty() ? time - 1 : rec.referee.back().first);
        }
        rec.referee.emplace_back(when, word);
    }
    // A card is said after the call of its foul (the play mode of the same cycle).
    for (const auto& card : cards) {
        // upper_bound places the card after every word of the same or an earlier time, so it
        // follows its cycle's foul call and earlier cards of that cycle; this relies on the words
        // being in time order.
        const auto after = std::upper_bound(rec.referee.begin(), rec.referee.end(), card.first,
                                            [](int t, const std::pair<int, std::string>& w) { return t < w.first; });
        rec.referee.insert(after, card);
    }

    // Slot order: left 1..11, then right 1..11, only those ever present.
    for (std::size_t s = 0; s < players.size(); ++s) {
        if (seen[s]) {
            rec.players.push_back(players[s]);
        }
    }
    return rec;
}
