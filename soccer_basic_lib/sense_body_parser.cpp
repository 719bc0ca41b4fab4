// The body message. Four layouts are known, from the fullest to the oldest; the first that reads
// completely wins:
//   1. ... (head_angle H) (kick K) (dash D) (turn T) (say S) (turn_neck N) (catch C) (move M) (change_view V))
//   2. ... (speed V DIR) (head_angle H) (kick K) (dash D) (turn T) (say S) (turn_neck N))
//   3. ... (speed V) (head_angle H) (kick K) (dash D) (turn T) (say S) (turn_neck N))
//   4. ... (speed V) (kick K) (dash D) (turn T) (say S))
// all beginning "(sense_body CYCLE (view_mode QUALITY WIDTH) (stamina STAMINA EFFORT)".
#include <memory>
#include <string_view>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/text_scanner.h"

namespace {

enum class Layout { Full, With_Neck, Speed_Only_With_Neck, Oldest };

struct Body_Reading {
    int cycle = 0;
    std::string_view quality;
    std::string_view width;  // still carrying the closing parenthesis of the view_mode group
    double stamina = 0.0;
    double effort = 0.0;
    double speed = 0.0;
    double speed_direction = 0.0;
    double head_angle = 0.0;
    int kick = 0;
    int dash = 0;
    int turn = 0;
    int say = 0;
    int turn_neck = 0;
    int catch_count = 0;
    int move = 0;
    int change_view = 0;
};

// One counter group " (NAME N)".
bool counter(Text_Scanner& s, std::string_view open, int& value)
{
    return s.expect(open) && s.read_int(value) && s.expect(")");
}

bool read_layout(const std::string& text, Layout layout, Body_Reading& b)
{
    Text_Scanner s(text);
    if (!s.expect("(sense_body ") || !s.read_int(b.cycle) || !s.expect(" (view_mode ")
        || !s.read_word(MAX_VIEW_MODE_WORD, b.quality) || !s.read_word(MAX_VIEW_MODE_WORD, b.width)
        || !s.expect(" (stamina ") || !s.read_real(b.stamina) || !s.read_real(b.effort)
        || !s.expect(") (speed ") || !s.read_real(b.speed)) {
        return false;
    }
    const bool speed_direction = layout == Layout::Full || layout == Layout::With_Neck;
    if (speed_direction && !s.read_real(b.speed_direction)) {
        return false;
    }
    if (!s.expect(")")) {
        return false;
    }
    if (layout != Layout::Oldest && !(s.expect(" (head_angle ") && s.read_real(b.head_angle) && s.expect(")"))) {
        return false;
    }
    if (!counter(s, " (kick ", b.kick) || !counter(s, " (dash ", b.dash) || !counter(s, " (turn ", b.turn)
        || !counter(s, " (say ", b.say)) {
        return false;
    }
    if (layout != Layout::Oldest && !counter(s, " (turn_neck ", b.turn_neck)) {
        return false;
    }
    if (layout == Layout::Full
        && !(counter(s, " (catch ", b.catch_count) && counter(s, " (move ", b.move)
             && counter(s, " (change_view ", b.change_view))) {
        return false;
    }
    char close = 0;
    return s.read_char(close) && close == ')';
}

}  // namespace

bool parse_sense_body(const std::string& text, Sensor_Message& m)
{
    Body_Reading b;
    Layout layout = Layout::Full;
    bool matched = false;
    for (const Layout l : {Layout::Full, Layout::With_Neck, Layout::Speed_Only_With_Neck, Layout::Oldest}) {
        b = Body_Reading{};
        if (read_layout(text, l, b)) {
            layout = l;
            matched = true;
            break;
        }
    }
    if (!matched) {
        return false;
    }
    m.time = b.cycle;

    auto body = std::make_unique<Body_Info>();
    if (b.quality == "high") {
        body->view_quality = High;
    } else if (b.quality == "low") {
        body->view_quality = Low;
    } else {
        return false;
    }
    if (b.width == "wide)") {
        body->view_width = Wide;
    } else if (b.width == "normal)") {
        body->view_width = Normal;
    } else if (b.width == "narrow)") {
        body->view_width = Narrow;
    } else {
        return false;
    }
    body->stamina = b.stamina;
    body->effort = b.effort;
    body->speed = b.speed;
    body->speed_direction = Degree(b.speed_direction);
    body->has_head_angle = layout != Layout::Oldest;
    body->head_angle = Degree(b.head_angle);
    body->kick_count = b.kick;
    body->dash_count = b.dash;
    body->turn_count = b.turn;
    body->say_count = b.say;
    body->turn_neck_count = b.turn_neck;
    body->catch_count = b.catch_count;
    body->move_count = b.move;
    body->change_view_count = b.change_view;
    m.set_body(body.release());
    return true;
}
