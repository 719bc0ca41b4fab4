// Writer and parser of the debug-server record.
#include "debug_view/client_debug_view.h"

#include <cassert>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <sstream>

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;
using Player_Info = Field_Recog_Abstract::Player_Info;

// Our field side as registration reports it.
constexpr int LEFT_FIELD = 1;
constexpr int RIGHT_FIELD = 2;

// Parsed comments are at most this long.
constexpr std::size_t WORD_WIDTH = 256;

// Where a scan pattern's conversion stores its value.
struct Slot {
    // Kind says which pointer type target holds, and scan casts target back by this tag, so the
    // two must always be set together.
    enum Kind { Int, Long, Real, Word, Quoted } kind;
    void* target;
    // These implicit constructors let callers write {&n} or {&x, &y}; the pointer's type chooses
    // the conversion.
    Slot(int* p) : kind(Int), target(p) {}
    Slot(long* p) : kind(Long), target(p) {}
    Slot(double* p) : kind(Real), target(p) {}
    // A word of 1 to WORD_WIDTH characters other than ')' and blanks.
    static Slot word(std::string* p) { return Slot(Word, p); }
    // Up to WORD_WIDTH characters other than '"'.
    static Slot quoted(std::string* p) { return Slot(Quoted, p); }

private:
    // Private so that Word and Quoted slots are made only through word() and quoted(), which take
    // the same std::string pointer and differ only in kind.
    Slot(Kind k, void* p) : kind(k), target(p) {}
};

// Matches a scanf-like pattern at the scanner: a blank in the pattern matches any run of white
// space (also none), '%' stands for the next slot, anything else matches itself. Every pattern
// also skips white space first, so elements may be separated by any spacing; numbers skip the
// blanks before them, words do not. On success the scanner moves past the match; on failure it
// stays (slots already read keep their values).
bool scan(Text_Scanner& in, std::string_view pattern, std::initializer_list<Slot> slots = {})
{
    // The match runs on a copy, so a failed match leaves the caller's scanner where it was; in is
    // overwritten only after the whole pattern has matched.
    Text_Scanner s = in;
    auto slot = slots.begin();
    s.skip_blanks();
    while (!pattern.empty()) {
        // Each round matches the literal text up to the next '%', or the whole rest when none is
        // left, then reads one slot. "( coordinate % % )" matches "( coordinate ", reads x,
        // matches the blank, reads y, then matches " )".
        const std::size_t percent = pattern.find('%');
        if (!s.expect(pattern.substr(0, percent))) {
            return false;
        }
        // No '%' is left, so the rest was literal and has matched: the pattern is done.
        if (percent == std::string_view::npos) {
            break;
        }
        pattern.remove_prefix(percent + 1);
        // More '%' than slots fails the match instead of writing through a missing pointer; slots
        // past the last '%' are left untouched.
        if (slot == slots.end()) {
            return false;
        }
        const Slot target = *slot++;
        switch (target.kind) {
        case Slot::Int:
        case Slot::Long: {
            // The value must fit; a time must also fit the 32-bit cycle.
            int v = 0;
            // A long target is held to the same 32-bit range as an int, so the cast of cycle to
            // std::int32_t in parse keeps its value.
            if (!s.read_int32(v)) {
                return false;
            }
            if (target.kind == Slot::Int) {
                *static_cast<int*>(target.target) = v;
            } else {
                *static_cast<long*>(target.target) = v;
            }
            break;
        }
        case Slot::Real:
            if (!s.read_real(*static_cast<double*>(target.target))) {
                return false;
            }
            break;
        case Slot::Word:
        case Slot::Quoted: {
            const bool quoted = target.kind == Slot::Quoted;
            // Words stop at ')' or a blank and quoted text at '"', after at most WORD_WIDTH
            // characters; the pattern's next literal then has to match the stopping character.
            const std::string_view word = s.read_until(WORD_WIDTH, quoted ? std::string_view("\"") : std::string_view(") "));
            // An empty word fails, but empty quoted text is allowed, so an unofficial-message of
            // "" parses to an empty comment.
            if (word.empty() && !quoted) {
                return false;
            }
            static_cast<std::string*>(target.target)->assign(word);
            break;
        }
        }
    }
    in = s;
    return true;
}

void fail_message(const char* text)
{
    // Diagnostics only go to standard error; callers still report the failure through their return
    // value.
    std::cerr << text << std::endl;
}

// A direction read from a record, normalised into [-180, 180) degrees.
Angle_Estimate exact_direction(double degrees)
{
    return exact_angle(Degree(degrees).normalize());
}

void set_coordinate(Vector_Estimate& e, double x, double y)
{
    e = unconstrained_estimate(D2_Vector(D2_Vector::XY, x, y));
}

// The accuracy a parsed comment stands for: the number it holds, else 0 (fresh).
std::int32_t accuracy_of(const std::string& comment)
{
    // Only a comment that is a single integer with nothing after it counts: "3" gives 3, while
    // "3a", "near" or an empty comment give FRESH_ACCURACY.
    Text_Scanner p(comment);
    int v = 0;
    if (scan(p, "%", {&v}) && p.at_end()) {
        return v;
    }
    return FRESH_ACCURACY;
}

// One "(teammate ...)" or "(opponent ...)" element after its opening words.
bool parse_player(Text_Scanner& p, Snapshot::Player_List& list, std::array<std::string, MAX_PLAYER>& comments)
{
    // number stays -1 until a uniform-number element comes, and coordinate, body-direction and
    // comment all require it, so a record must name the player first.
    int number = -1;
    bool coordinate = false;
    double x = 0.0;
    double y = 0.0;
    double body = 0.0;
    bool body_given = false;
    std::string comment;
    bool comment_given = false;
    // Elements may come in any order and may repeat; later values overwrite earlier ones, and only
    // the final number receives what was read.
    for (;;) {
        int n = 0;
        std::string word;
        if (scan(p, "( uniform-number % )", {&n})) {
            if (n < 1 || n > MAX_PLAYER) {
                fail_message("bad uniform-number");
                return false;
            }
            number = n;
        } else if (scan(p, "( coordinate % % )", {&x, &y})) {
            if (number < 0) {
                fail_message("uniform-number must be specified before coordinate");
                return false;
            }
            coordinate = true;
        } else if (scan(p, " ( body-direction % )", {&body})) {
            if (number < 0) {
                fail_message("uniform-number must be specified before body-direction");
                return false;
            }
            body_given = true;
        } else if (scan(p, "( comment % )", {Slot::word(&word)})) {
            if (number < 0) {
                fail_message("uniform-number must be specified before comment");
                return false;
            }
            comment = word;
            comment_given = true;
        } else if (scan(p, " ) ")) {
            break;
        } else {
            // Any other text inside the element fails the whole parse; an unknown sub-element is
            // not skipped.
            return false;
        }
    }
    if (number < 0) {
        // Nothing is stored, but the element's text has still been consumed, so parsing goes on
        // after it.
        return true;  // an element that names nobody describes nothing
    }
    // number is within 1..MAX_PLAYER by the check on uniform-number, so the index is in range.
    Player_Info& info = list[static_cast<std::size_t>(number - 1)];
    if (coordinate) {
        set_coordinate(info.coordinate, x, y);
        // The accuracy comes from the comment wherever it stood in the element; with no comment it
        // is FRESH_ACCURACY.
        info.coordinate_accuracy = accuracy_of(comment);
    }
    if (body_given) {
        info.body_direction = exact_direction(body);
    }
    if (comment_given) {
        comments[static_cast<std::size_t>(number - 1)] = comment;
    }
    return true;
}

// Both words are checked before either field changes, so a bad quality leaves the width untouched
// as well.
bool parse_view_mode(const std::string& width_word, const std::string& quality_word, Self_Info& self)
{
    View_Width width = Normal;
    if (width_word == "narrow") {
        width = Narrow;
    } else if (width_word == "normal") {
        width = Normal;
    } else if (width_word == "wide") {
        width = Wide;
    } else {
        std::cerr << "bad view-width: " << width_word << " candidates = [wide|normal|narrow]" << std::endl;
        return false;
    }
    View_Quality quality = High;
    if (quality_word == "high") {
        quality = High;
    } else if (quality_word == "low") {
        quality = Low;
    } else {
        std::cerr << "bad view-quality: " << quality_word << " candidates = [high|low]" << std::endl;
        return false;
    }
    self.view_width_known = true;
    self.view_width = width;
    self.view_quality_known = true;
    self.view_quality = quality;
    return true;
}

bool parse_self(Text_Scanner& p, Snapshot& s)
{
    bool numbered = false;
    bool body_given = false;
    bool neck_given = false;
    double body = 0.0;
    double neck = 0.0;
    for (;;) {
        std::string word;
        std::string word2;
        int n = 0;
        double x = 0.0;
        double y = 0.0;
        double d = 0.0;
        // Unlike coordinate and the directions, side and view-mode need no uniform-number before
        // them.
        if (scan(p, "( side % )", {Slot::word(&word)})) {
            if (word == "left") {
                s.game_state.game_info.side = LEFT_FIELD;
            } else if (word == "right") {
                s.game_state.game_info.side = RIGHT_FIELD;
            } else {
                fail_message("bad team side");
                return false;
            }
        } else if (scan(p, "( uniform-number % )", {&n})) {
            if (n < 1 || n > MAX_PLAYER) {
                fail_message("bad uniform-number");
                return false;
            }
            s.game_state.game_info.self_player_number = n;
            numbered = true;
        } else if (scan(p, "( coordinate % % )", {&x, &y})) {
            if (!numbered) {
                fail_message("uniform-number must be specified before coordinate");
                return false;
            }
            set_coordinate(s.self.coordinate, x, y);
        } else if (scan(p, " ( body-direction % )", {&d})) {
            if (!numbered) {
                fail_message("uniform-number must be specified before body-direction");
                return false;
            }
            body = d;
            body_given = true;
        } else if (scan(p, " ( neck-direction % )", {&d})) {
            if (!numbered) {
                fail_message("uniform-number must be specified before neck-direction");
                return false;
            }
            neck = d;
            neck_given = true;
        } else if (scan(p, " ( view-mode % % ) ", {Slot::word(&word), Slot::word(&word2)})) {
            if (!parse_view_mode(word, word2, s.self)) {
                return false;
            }
        } else if (scan(p, " ) ")) {
            break;
        } else {
            return false;
        }
    }
    // Directions are applied after the loop, so the neck is made relative to the final body
    // direction whichever order the two came in.
    if (body_given) {
        s.self.body_direction = exact_direction(body);
    }
    if (neck_given) {
        // The record carries the global direction of the head; the snapshot keeps it relative
        // to the body.
        s.self.neck_angle = exact_direction((Degree(neck) - Degree(body)).normalize().degree());
    }
    return true;
}

bool parse_ball(Text_Scanner& p, Snapshot& s)
{
    std::string comment;
    for (;;) {
        double x = 0.0;
        double y = 0.0;
        std::string word;
        // Each coordinate or velocity is stamped with the snapshot's time as read so far, so a
        // time element after the ball element leaves these stamps at the earlier time.
        if (scan(p, "( coordinate % % )", {&x, &y})) {
            set_coordinate(s.ball.coordinate, x, y);
            s.ball.coordinate_accuracy = FRESH_ACCURACY;
            s.ball.coordinate_time = s.game_state.time;
        } else if (scan(p, "( velocity % % )", {&x, &y})) {
            set_coordinate(s.ball.velocity, x, y);
            s.ball.velocity_accuracy = FRESH_ACCURACY;
            s.ball.velocity_time = s.game_state.time;
        } else if (scan(p, "( comment % )", {Slot::word(&word)})) {
            comment = word;
        } else if (scan(p, " ) ")) {
            break;
        } else {
            return false;
        }
    }
    // Done after the loop, so a comment anywhere in the element sets the accuracy, but only once
    // the ball coordinate is known.
    if (s.ball.coordinate.known) {
        s.ball.coordinate_accuracy = accuracy_of(comment);
    }
    return true;
}

void write_vector(std::ostream& os, const D2_Vector& v)
{
    os << v.x() << ' ' << v.y();
}

}  // namespace

// A null param falls back to Field_Recog_Abstract::global_param(), so param_ is never null.
Client_Debug_View::Client_Debug_View(const SServer_Param* param)
    : param_(param != nullptr ? param : &Field_Recog_Abstract::global_param())
{
}

Client_Debug_View::Client_Debug_View(const ref_count_ptr<const Snapshot>& snapshot, const SServer_Param* param)
    : Client_Debug_View(param)
{
    snapshot_ = snapshot;
}

const std::string& Client_Debug_View::teammate_comment(int num) const
{
    // Numbers are 1-based; the assert checks the range only in builds without NDEBUG.
    assert(1 <= num && num <= MAX_PLAYER);
    return teammate_comments_[static_cast<std::size_t>(num - 1)];
}

const std::string& Client_Debug_View::opponent_comment(int num) const
{
    assert(1 <= num && num <= MAX_PLAYER);
    return opponent_comments_[static_cast<std::size_t>(num - 1)];
}

std::string Client_Debug_View::to_string() const
{
    // With no snapshot, or a side that is neither left nor right, the result is an empty string
    // rather than a partial record.
    if (!snapshot_) {
        return std::string();
    }
    const Snapshot& s = *snapshot_;
    const int side = s.game_state.game_info.side;
    if (side != LEFT_FIELD && side != RIGHT_FIELD) {
        return std::string();
    }
    std::ostringstream os;  // default formatting: six significant digits, shortest form
    os << "((debug (format-version 1))";
    os << " (time " << s.game_state.time.cycle << ")";
    const Angle body = s.self.body_direction.value;
    // The snapshot keeps the neck relative to the body while the record carries the head's global
    // direction, so the two are added; parse_self does the reverse subtraction.
    const Angle neck = (body + s.self.neck_angle.value).normalize();
    os << " (self (side " << (side == LEFT_FIELD ? "left" : "right") << ")";
    os << " (uniform-number " << s.game_state.game_info.self_player_number << ")";
    os << " (coordinate ";
    write_vector(os, s.self.coordinate.value);
    os << ") (body-direction " << body.degree() << ") (neck-direction " << neck.degree() << "))";

    // The ball is written only when its accuracy was ever known; its comment carries that
    // accuracy, which accuracy_of reads back when parsing.
    if (s.ball.coordinate_accuracy != NEVER_KNOWN_ACCURACY) {
        os << " (ball (coordinate ";
        write_vector(os, s.ball.coordinate.value);
        os << ")";
        if (s.ball.velocity_accuracy != NEVER_KNOWN_ACCURACY) {
            os << " (velocity ";
            write_vector(os, s.ball.velocity.value);
            os << ")";
        }
        os << " (comment " << s.ball.coordinate_accuracy << "))";
    }

    const int self_number = s.game_state.game_info.self_player_number;
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Info& p = s.teammate[static_cast<std::size_t>(n - 1)];
        // Teammates are written when their accuracy was ever known, except our own number, which
        // the self element covers.
        if (n == self_number || p.coordinate_accuracy == NEVER_KNOWN_ACCURACY) {
            continue;
        }
        os << " (teammate (uniform-number " << n << ") (coordinate ";
        write_vector(os, p.coordinate.value);
        os << ") (comment " << p.coordinate_accuracy << ")";
        if (p.body_direction.known) {
            os << " (body-direction " << p.body_direction.value.degree() << ")";
        }
        os << ")";
    }
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Player_Info& p = s.opponent[static_cast<std::size_t>(n - 1)];
        if (!p.coordinate.known) {
            continue;
        }
        os << " (opponent (uniform-number " << n << ") (coordinate ";
        write_vector(os, p.coordinate.value);
        os << ") (comment " << p.coordinate_accuracy << ")";
        if (p.body_direction.known) {
            os << " (body-direction " << p.body_direction.value.degree() << ")";
        }
        os << ")";
    }
    for (const Player_Info& p : s.unknown_player) {
        if (!p.coordinate.known) {
            continue;
        }
        os << " (unknown-player (coordinate ";
        write_vector(os, p.coordinate.value);
        os << "))";
    }
    // Caller-set annotations go last, each one only when present.
    if (annotations_.target_teammate) {
        os << " (unofficial-target-teammate " << *annotations_.target_teammate << ")";
    }
    if (annotations_.target_point) {
        os << " (unofficial-target-point ";
        write_vector(os, *annotations_.target_point);
        os << ")";
    }
    if (annotations_.comment) {
        os << " (unofficial-message \"" << *annotations_.comment << "\")";
    }
    os << ")";
    return os.str();
}

bool Client_Debug_View::parse(std::string_view text)
{
    // The record ends at the first NUL byte.
    Text_Scanner p(text.substr(0, text.find('\0')));
    // The header must come first; the blanks in the pattern allow any white space before and
    // between its parentheses.
    if (!scan(p, " ( ( debug ( format-version 1 ) ) ")) {
        fail_message("bad format-version");
        return false;
    }
    // The results are built in locals and stored into the members only after the closing
    // parenthesis matches, so a failed parse leaves the previous snapshot, comments and
    // annotations in place.
    ref_count_ptr<Snapshot> s(new Snapshot(param_));
    std::array<std::string, MAX_PLAYER> teammate_comments;
    std::array<std::string, MAX_PLAYER> opponent_comments;
    Debug_Annotations annotations;
    // Elements may come in any order; the first text that starts no known element ends the loop,
    // and the closing check below decides whether that was the end of the record.
    for (;;) {
        long cycle = 0;
        double x = 0.0;
        double y = 0.0;
        int n = 0;
        std::string word;
        if (scan(p, " ( teammate ")) {
            if (!parse_player(p, s->teammate, teammate_comments)) {
                return false;
            }
        } else if (scan(p, " ( opponent ")) {
            if (!parse_player(p, s->opponent, opponent_comments)) {
                return false;
            }
        } else if (scan(p, " ( unknown-player ( coordinate % % ) ) ", {&x, &y})) {
            Player_Info info;
            set_coordinate(info.coordinate, x, y);
            info.coordinate_accuracy = FRESH_ACCURACY;
            s->unknown_player.push_back(info);
        } else if (scan(p, " ( time % ) ", {&cycle})) {
            s->game_state.time = S_Time(static_cast<std::int32_t>(cycle), 0);
        } else if (scan(p, " ( ball ")) {
            if (!parse_ball(p, *s)) {
                return false;
            }
        } else if (scan(p, " ( self ")) {
            if (!parse_self(p, *s)) {
                return false;
            }
        } else if (scan(p, " ( unofficial-target-teammate % ) ", {&n})) {
            annotations.target_teammate = n;
        } else if (scan(p, " ( unofficial-target-point % % ) ", {&x, &y})) {
            annotations.target_point = D2_Vector(D2_Vector::XY, x, y);
        } else if (scan(p, " ( unofficial-message \"%\" ) ", {Slot::quoted(&word)})) {
            annotations.comment = word;
        } else {
            break;
        }
    }
    // The closing parenthesis, then the end of the text or one line end.
    if (!scan(p, " )") || !(p.at_end() || p.rest() == "\n")) {
        return false;
    }
    snapshot_ = s;
    teammate_comments_ = teammate_comments;
    opponent_comments_ = opponent_comments;
    annotations_ = annotations;
    return true;
}
