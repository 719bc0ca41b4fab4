/*
 * Builds one cycle's decision and turns it into server text. Builder methods set the main command
 * and write its arguments into fields shared by several kinds (value1, value2, direction), and
 * each getter asserts the matching kind before reading them. attach and merge combine decisions:
 * neck, view, sense_body and say commands are kept as separate part objects where the first one
 * present wins, while a body command fills the main part only while it is still No_Command. text
 * renders only the main part, so each part is rendered through its own object.
 */
#include "soccer_basic_lib/soccer_command.h"

#include <cassert>
#include <cstdio>

namespace {
// "%.*f" with precision 15, for any magnitude.
std::string real(double v)
{
    // snprintf returns the length it needed. Values up to a few dozen digits fit this buffer,
    // while something like 1e300 printed with 15 decimals needs over 300 characters, so it takes
    // the second path.
    char small[64];
    const int n = std::snprintf(small, sizeof small, "%.*f", 15, v);
    if (n >= 0 && n < static_cast<int>(sizeof small)) {
        return std::string(small, static_cast<std::size_t>(n));
    }
    // One extra byte holds snprintf's terminating zero, and resize then drops it so the result
    // holds exactly n characters.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", 15, v);
    big.resize(static_cast<std::size_t>(n));
    return big;
}
}  // namespace

// Used by text for change_view, so the words must match the server's view-mode vocabulary.
const char* view_width_word(int width)
{
    switch (width) {
    case Narrow: return "narrow";
    case Normal: return "normal";
    case Wide: return "wide";
    default: return "";
    }
}

const char* view_quality_word(int quality)
{
    switch (quality) {
    case High: return "high";
    case Low: return "low";
    default: return "";
    }
}

// r starts as No_Command, so a body command c becomes its main part while a neck, view, say or
// sense_body c becomes a part and the main stays No_Command.
Soccer_Command Soccer_Command::from(const Soccer_Command& c)
{
    Soccer_Command r;
    r.attach(c);
    return r;
}

// Builders overwrite only their own fields and return *this for chaining. Leftovers stay: move
// after kick keeps the kick's direction, which no move getter reads.
Soccer_Command& Soccer_Command::move(double x, double y)
{
    command = Move_Command;
    value1 = x;
    value2 = y;
    return *this;
}

Soccer_Command& Soccer_Command::dash(double power)
{
    command = Dash_Command;
    value1 = power;
    return *this;
}

Soccer_Command& Soccer_Command::kick(double power, const Angle& dir)
{
    command = Kick_Command;
    value1 = power;
    direction = dir;
    return *this;
}

Soccer_Command& Soccer_Command::turn(const Angle& moment)
{
    command = Turn_Command;
    direction = moment;
    return *this;
}

Soccer_Command& Soccer_Command::catch_ball(const Angle& dir)
{
    command = Catch_Ball_Command;
    direction = dir;
    return *this;
}

Soccer_Command& Soccer_Command::tackle(double power)
{
    command = Tackle_Command;
    value1 = power;
    return *this;
}

Soccer_Command& Soccer_Command::change_player_type(int number, int type)
{
    command = Change_Player_Type_Command;
    player_number = number;
    player_type = type;
    return *this;
}

Soccer_Command& Soccer_Command::turn_neck(const Angle& dir)
{
    command = Turn_Neck_Command;
    direction = dir;
    return *this;
}

Soccer_Command& Soccer_Command::change_view(View_Width w, View_Quality q)
{
    command = Change_View_Command;
    width = w;
    quality = q;
    return *this;
}

Soccer_Command& Soccer_Command::sense_body()
{
    command = Sense_Body_Command;
    return *this;
}

Soccer_Command& Soccer_Command::say(const std::string& m)
{
    command = Say_Command;
    message = m;
    return *this;
}

Soccer_Command& Soccer_Command::wait()
{
    command = Wait_Command;
    return *this;
}

Soccer_Command& Soccer_Command::no_command()
{
    command = No_Command;
    return *this;
}

Soccer_Command& Soccer_Command::bye()
{
    command = Bye_Command;
    return *this;
}

Soccer_Command& Soccer_Command::idle()
{
    command = Idle_Command;
    return *this;
}

// Under NDEBUG the asserts vanish, and each getter then returns whatever its shared field holds.
double Soccer_Command::move_x() const
{
    assert(command == Move_Command);
    return value1;
}

double Soccer_Command::move_y() const
{
    assert(command == Move_Command);
    return value2;
}

double Soccer_Command::dash_power() const
{
    assert(command == Dash_Command);
    return value1;
}

double Soccer_Command::kick_power() const
{
    assert(command == Kick_Command);
    return value1;
}

Angle Soccer_Command::kick_direction() const
{
    assert(command == Kick_Command);
    return direction;
}

Angle Soccer_Command::turn_moment() const
{
    assert(command == Turn_Command);
    return direction;
}

Angle Soccer_Command::catch_direction() const
{
    assert(command == Catch_Ball_Command);
    return direction;
}

double Soccer_Command::tackle_power() const
{
    assert(command == Tackle_Command);
    return value1;
}

int Soccer_Command::change_player_type_player_number() const
{
    assert(command == Change_Player_Type_Command);
    return player_number;
}

int Soccer_Command::change_player_type_player_type() const
{
    assert(command == Change_Player_Type_Command);
    return player_type;
}

Angle Soccer_Command::turn_neck_direction() const
{
    assert(command == Turn_Neck_Command);
    return direction;
}

View_Width Soccer_Command::change_view_view_width() const
{
    assert(command == Change_View_Command);
    return width;
}

View_Quality Soccer_Command::change_view_view_quality() const
{
    assert(command == Change_View_Command);
    return quality;
}

std::string Soccer_Command::say_message() const
{
    assert(command == Say_Command);
    return message;
}

// Copies every main field but none of the four parts, so c's own attached parts are not carried
// over.
void Soccer_Command::set_main(const Soccer_Command& c)
{
    command = c.command;
    value1 = c.value1;
    value2 = c.value2;
    direction = c.direction;
    message = c.message;
    width = c.width;
    quality = c.quality;
    player_number = c.player_number;
    player_type = c.player_type;
}

void Soccer_Command::attach(const Soccer_Command& c)
{
    // Makes the part from c's main fields only when the slot is empty. A second attach_say in one
    // cycle is dropped and the first message is sent.
    const auto store_part = [&c](ref_count_ptr<Soccer_Command>& part) {
        if (!part) {
            Soccer_Command* p = new Soccer_Command;
            p->set_main(c);
            part.reset(p);
        }
    };
    switch (c.command) {
    case Turn_Neck_Command: store_part(neck); break;
    case Change_View_Command: store_part(view); break;
    case Sense_Body_Command: store_part(sense_body_); break;
    case Say_Command: store_part(say_); break;
    case No_Command: break;
    // Only the kind changes. Earlier arguments and parts stay stored, and text renders nothing for
    // Idle_Command.
    case Idle_Command: command = Idle_Command; break;
    case Move_Command:
    case Dash_Command:
    case Kick_Command:
    case Turn_Command:
    case Catch_Ball_Command:
    case Tackle_Command:
    case Wait_Command:
    case Change_Player_Type_Command:
    case Bye_Command:
        // First body command wins: attaching a dash and then a kick keeps the dash, and the kick
        // is dropped.
        if (command == No_Command) {
            set_main(c);
        }
        break;
    default: break;
    }
}

void Soccer_Command::attach_say(const std::string& m)
{
    attach(Soccer_Command().say(m));
}

void Soccer_Command::attach_change_view(View_Width w, View_Quality q)
{
    attach(Soccer_Command().change_view(w, q));
}

void Soccer_Command::attach_turn_neck(const Angle& dir)
{
    attach(Soccer_Command().turn_neck(dir));
}

void Soccer_Command::attach_sense_body()
{
    attach(Soccer_Command().sense_body());
}

Soccer_Command& Soccer_Command::merge(const Soccer_Command& other)
{
    // Idle from other overrides everything and returns before any part is taken from other.
    if (other.command == Idle_Command) {
        command = Idle_Command;
        return *this;
    }
    // An idle or already-set main part is kept, since only No_Command lets other's main in.
    if (command == No_Command) {
        set_main(other);
    }
    // Each missing part takes other's part pointer; parts already present here are kept.
    if (!neck) {
        neck = other.neck;
    }
    if (!view) {
        view = other.view;
    }
    if (!sense_body_) {
        sense_body_ = other.sense_body_;
    }
    if (!say_) {
        say_ = other.say_;
    }
    return *this;
}

std::string Soccer_Command::text() const
{
    // Wait, No and Idle commands fall to default and yield an empty string.
    switch (command) {
    case Move_Command: return "(move " + real(value1) + " " + real(value2) + ")\n";
    case Dash_Command:
        // The server clamps a negative power to 0 (the dash does nothing); backwards is the power
        // along the direction 180 relative to the body.
        if (value1 < 0.0) {
            // Example: dash(-30) gives "(dash 30.000000000000000 180)\n", since real prints 15
            // decimals.
            return "(dash " + real(-value1) + " 180)\n";
        }
        return "(dash " + real(value1) + ")\n";
    case Kick_Command: return "(kick " + real(value1) + " " + real(direction.degree()) + ")\n";
    case Turn_Command: return "(turn " + real(direction.degree()) + ")\n";
    case Catch_Ball_Command: return "(catch " + real(direction.degree()) + ")\n";
    case Tackle_Command: return "(tackle " + real(value1) + ")\n";
    case Turn_Neck_Command: return "(turn_neck " + real(direction.degree()) + ")\n";
    case Change_View_Command:
        return std::string("(change_view ") + view_width_word(width) + " " + view_quality_word(quality) + ")\n";
    case Sense_Body_Command: return "(sense_body)";
    // The message is inserted verbatim, with no quoting or escaping.
    case Say_Command: return "(say " + message + ")\n";
    case Change_Player_Type_Command:
        return "(change_player_type " + std::to_string(player_number) + " " + std::to_string(player_type) + ")\n";
    case Bye_Command: return "(bye)\n";
    default: return std::string();
    }
}
