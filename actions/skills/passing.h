// Passing to a teammate named by uniform number: the careful pass (stop the ball, look for the
// teammate when his position is not known, then the two-step full-power kick towards where he will
// be next cycle), the safe pass that kicks at once towards the teammate when any other player comes
// within 2 m of the ball, and Act_My_Pass, the entry the team behaviours use.
#pragma once

#include "actions/command_queue.h"
#include "actions/soccer_action.h"

class Field_Recog_Interface;
class Player_Reference;

class Act_Pass_To_Teammate : public Soccer_Behaviour<Act_Pass_To_Teammate> {
public:
    static constexpr const char* action_name = "Act_Pass_To_Teammate";
    // The ball position must be this fresh to be passed.
    static constexpr int least_ball_accuracy = -20;

    Act_Pass_To_Teammate(const Field_Recog_Interface& fri, int player_number);
    Act_Pass_To_Teammate(const Field_Recog_Interface& fri, const Player_Reference& pl);
    // The kick is spent; or the pass is given up: the ball position is too old, the ball is out of
    // reach, or the teammate was still never seen when the kick was due (nowhere to kick to).
    bool finished() override;
    Soccer_Command get_command() override;

private:
    void start(const Field_Recog_Interface& fri);

    int number_;
    bool started_ = false;
    bool teammate_unknown_ = false;
    Command_Queue queue_;
};

class Act_Safe_Pass_To_Teammate : public Soccer_Behaviour<Act_Safe_Pass_To_Teammate> {
public:
    static constexpr const char* action_name = "Act_Safe_Pass_To_Teammate";
    // Another player this close to the ball turns the careful pass into the immediate kick.
    static constexpr double danger_distance = 2.0;

    Act_Safe_Pass_To_Teammate(const Field_Recog_Interface& fri, int player_number);
    Act_Safe_Pass_To_Teammate(const Field_Recog_Interface& fri, const Player_Reference& pl);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
    int number_;
};

class Act_My_Pass : public Soccer_Behaviour<Act_My_Pass> {
public:
    static constexpr const char* action_name = "Act_My_Pass";

    Act_My_Pass(const Field_Recog_Interface& fri, int number);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    Command_Queue queue_;
    int number_;
};
