// Soccer_Command: one decision for a cycle — a main command (dash, kick, turn, ...) with optional
// neck, view, say and sense_body parts attached, each sent as a datagram of its own.
#pragma once

#include <string>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/view_mode.h"

enum Command_Type {
    Move_Command = 0,
    Dash_Command = 1,
    Kick_Command = 2,
    Turn_Command = 3,
    Catch_Ball_Command = 4,
    Turn_Neck_Command = 5,
    Change_View_Command = 6,
    Sense_Body_Command = 7,
    Say_Command = 8,
    Wait_Command = 9,
    No_Command = 10,
    Change_Player_Type_Command = 11,
    Bye_Command = 12,
    Idle_Command = 13,
    Tackle_Command = 14,
};

class Soccer_Command {
public:
    Soccer_Command() = default;
    Soccer_Command(const Soccer_Command&) = default;
    Soccer_Command& operator=(const Soccer_Command&) = default;
    virtual ~Soccer_Command() = default;

    // A new No_Command with c attached (c's main part, or c as a part, by its kind).
    static Soccer_Command from(const Soccer_Command& c);

    virtual int kind() const { return command; }

    virtual Soccer_Command& move(double x, double y);
    virtual Soccer_Command& move(const D2_Vector& p) { return move(p.x(), p.y()); }
    // A negative power dashes backwards: sent as that power along the direction 180.
    virtual Soccer_Command& dash(double power);
    virtual Soccer_Command& kick(double power, const Angle& direction);
    virtual Soccer_Command& turn(const Angle& moment);
    virtual Soccer_Command& catch_ball(const Angle& direction);
    // A tackle along the body with a power: the only argument a protocol-7 player sends, and no
    // foul flag (the server then plays it fairly). The server clamps the power to [0, 100].
    virtual Soccer_Command& tackle(double power);
    virtual Soccer_Command& change_player_type(int number, int type);
    virtual Soccer_Command& turn_neck(const Angle& direction);
    virtual Soccer_Command& change_view(View_Width width, View_Quality quality);
    virtual Soccer_Command& sense_body();
    virtual Soccer_Command& say(const std::string& message);
    virtual Soccer_Command& wait();
    virtual Soccer_Command& no_command();
    virtual Soccer_Command& bye();
    virtual Soccer_Command& idle();

    virtual double move_x() const;
    virtual double move_y() const;
    virtual double dash_power() const;
    virtual double kick_power() const;
    virtual Angle kick_direction() const;
    virtual Angle turn_moment() const;
    virtual Angle catch_direction() const;
    virtual double tackle_power() const;
    virtual int change_player_type_player_number() const;
    virtual int change_player_type_player_type() const;
    virtual Angle turn_neck_direction() const;
    virtual View_Width change_view_view_width() const;
    virtual View_Quality change_view_view_quality() const;
    virtual std::string say_message() const;

    // Adds c to this command: a neck, view, sense_body or say command fills that part unless it is
    // already present; an idle command makes this idle; a body command becomes the main part only
    // while this is still a No_Command.
    void attach(const Soccer_Command& c);
    void attach_say(const std::string& message);
    void attach_change_view(View_Width width, View_Quality quality);
    void attach_turn_neck(const Angle& direction);
    void attach_sense_body();

    // Combines another decision into this one: idle wins; otherwise the first main part and, per
    // part, the first present part win.
    Soccer_Command& merge(const Soccer_Command& other);
    Soccer_Command operator+(const Soccer_Command& other) const
    {
        Soccer_Command r(*this);
        r.merge(other);
        return r;
    }

    const ref_count_ptr<Soccer_Command>& neck_part() const { return neck; }
    const ref_count_ptr<Soccer_Command>& view_part() const { return view; }
    const ref_count_ptr<Soccer_Command>& say_part() const { return say_; }
    const ref_count_ptr<Soccer_Command>& sense_body_part() const { return sense_body_; }

    // The text sent to the server for the main part; empty for kinds that send nothing.
    std::string text() const;

private:
    void set_main(const Soccer_Command& c);

    int command = No_Command;
    double value1 = 0.0;  // move x; dash, kick and tackle power
    double value2 = 0.0;  // move y
    Angle direction;      // kick direction, turn moment, catch direction, neck direction
    std::string message;
    View_Width width = Normal;
    View_Quality quality = High;
    int player_number = -1;
    int player_type = -1;

    ref_count_ptr<Soccer_Command> neck;
    ref_count_ptr<Soccer_Command> view;
    ref_count_ptr<Soccer_Command> say_;
    ref_count_ptr<Soccer_Command> sense_body_;
};

// Words of the view-mode command; empty for values outside the enumerations.
const char* view_width_word(int width);
const char* view_quality_word(int quality);
