// Skills that only look: scanning the field in 40° turns (Act_Scan_Field), looking in the next of
// nine directions or facing the ball when it is lost (Act_Get_Info), searching a teammate
// (Act_Find_Teammate), and standing while looking round until the stamina is back
// (Act_Recover_Stamina). The ball search Act_Find_Ball is in self_and_ball_search.h.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"

class Field_Recog_Interface;

// Brakes, then turns n + 1 times by 40° (-40° when reversed), the head brought in line with the
// body on the first turn and kept there.
class Act_Scan_Field : public Soccer_Behaviour<Act_Scan_Field> {
public:
    static constexpr const char* action_name = "Act_Scan_Field";
    static constexpr double turn_degree = 40.0;
    // Speed under which the braking counts as done.
    static constexpr double stop_speed = 0.01;

    Act_Scan_Field(const Field_Recog_Interface& fri, bool reverse, int n);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
};

// One cycle of looking: faces the ball when it is lost, otherwise the next direction of the
// process-wide sequence 0°, -180°, 45°, -135°, 90°, -90°, 135°, -45°, 180°.
class Act_Get_Info : public Soccer_Behaviour<Act_Get_Info> {
public:
    static constexpr const char* action_name = "Act_Get_Info";

    explicit Act_Get_Info(const Field_Recog_Interface& fri);
    Soccer_Command get_command() override;
    // The command with a turn_neck part bringing the head in line with the body.
    virtual Soccer_Command add_neck_reset(const Soccer_Command& c);
};

// The look-direction counter of Act_Get_Info (separate from the neck's look-around counter).
int get_info_counter();
void reset_get_info_counter();

// Faces where the teammate was last believed to be (when it was ever seen), then sweeps 40°, 80°,
// ... to alternate sides; finished when the teammate is located or the sweep is spent.
class Act_Find_Teammate : public Soccer_Behaviour<Act_Find_Teammate> {
public:
    static constexpr const char* action_name = "Act_Find_Teammate";

    Act_Find_Teammate(const Field_Recog_Interface& fri, int uniform_number);
    bool finished() override;
    Soccer_Command get_command() override;
    virtual Soccer_Command add_neck_reset(const Soccer_Command& c);

private:
    bool started_ = false;
    int number_;
    Command_Queue queue_;
};

// Scans the field again and again until the stamina reaches the threshold (a negative threshold
// means the stamina maximum less 0.001). Never dashes forward.
class Act_Recover_Stamina : public Soccer_Behaviour<Act_Recover_Stamina> {
public:
    static constexpr const char* action_name = "Act_Recover_Stamina";

    Act_Recover_Stamina(const Field_Recog_Interface& fri, double threshold);
    bool finished() override;
    Soccer_Command get_command() override;

    double threshold() const { return threshold_; }

private:
    double threshold_;
    Command_Queue queue_;
};
