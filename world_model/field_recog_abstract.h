// Field_Recog_Abstract: the world model as the runtime sees it — it takes every parsed sensor
// message and every sent command, and builds its belief once per cycle.
#pragma once

#include "generic_library/angle.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/sensor_message.h"
#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Abstract {
public:
    Field_Recog_Abstract() = default;
    Field_Recog_Abstract(const Field_Recog_Abstract&) = delete;
    Field_Recog_Abstract& operator=(const Field_Recog_Abstract&) = delete;
    virtual ~Field_Recog_Abstract() = default;

    // A parsed sensor message with its wall-clock arrival time.
    virtual void receive(const Sensor_Message& m, const Time_Value& arrival) { (void)m, (void)arrival; }
    // The neck was commanded to turn by this angle.
    virtual void note_neck_turn(const Angle& moment, const Time_Value& when) { (void)moment, (void)when; }
    // A command (its main part) was sent to the server.
    virtual void note_command(const Soccer_Command& c, const Time_Value& when) { (void)c, (void)when; }
    // Builds and publishes the belief of this cycle.
    virtual void update() {}
    // The game has ended (time over, time up).
    virtual bool game_over() const { return false; }
    // The command last reported back as sent.
    virtual Soccer_Command last_command() const { return Soccer_Command(); }
};
