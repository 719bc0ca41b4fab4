// Field_Recog_Abstract: the world model as the runtime sees it — it takes every parsed sensor
// message and every sent command, builds its belief once per cycle and publishes it as an
// immutable snapshot (Field_Recog_Snapshot, defined in field_recog_snapshot.h).
#pragma once

#include "generic_library/angle.h"
#include "generic_library/ref_count_ptr.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/sensor_message.h"
#include "soccer_basic_lib/soccer_command.h"

class SServer_Param;

class Field_Recog_Abstract {
public:
    // The complete belief at one moment; immutable once published.
    class Field_Recog_Snapshot;
    // One player's estimates, copied by value.
    class Player_Info;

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
    // The current snapshot; by default a fresh default snapshot on the process-wide parameter set.
    virtual ref_count_ptr<const Field_Recog_Snapshot> snapshot() const;
    // The command last reported back as sent.
    virtual Soccer_Command last_command() const { return Soccer_Command(); }
    // The game has ended (time over, time up): the current snapshot's game-over flag.
    virtual bool game_over() const;
    // Why the agent was sent off (Sent_Off_Reason), Not_Sent_Off (0) while it plays.
    virtual int sent_off() const;

    // The parameter set that snapshots use when none is given: one object for the whole run.
    static const SServer_Param& global_param();
};

#include "world_model/field_recog_snapshot.h"
