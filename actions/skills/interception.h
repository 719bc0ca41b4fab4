// Ball interception: the first cycle at which the agent can be at the ball's predicted position,
// that meeting point, and this cycle's command towards it. Computed at most once per world-model
// state and parameter set into one process-wide cache shared by the one-cycle skill
// Act_Get_Ball_Fragment and the queries gettable_point and get_ball_step.
#pragma once

#include "actions/skills/ball_approach.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// One step towards the ball: sends one command, then is finished; behaviours build a new one each
// cycle. A negative tolerance means the agent's kickable area less 0.1.
class Act_Get_Ball_Fragment : public Soccer_Behaviour<Act_Get_Ball_Fragment> {
public:
    static constexpr const char* action_name = "Act_Get_Ball_Fragment";

    // exact: run up to the ball itself instead of stopping where it comes within reach.
    Act_Get_Ball_Fragment(const Field_Recog_Interface& fri, double tolerance, bool exact);
    // The ball lies within the tolerance, or the fragment has acted.
    bool finished() override;
    Soccer_Command get_command() override;

private:
    double tolerance_;
    bool exact_;
};

// The ball's predicted position at the access step. Writes "gettable_point = [x,y]".
D2_Vector gettable_point(const Field_Recog_Interface& fri, double tolerance, bool exact);
// The first cycle at which the agent can be at the ball; BALL_SEARCH_STEP_LIMIT + 1 when the
// search found none within its limit (the point and command then aim at the ball at the limit).
int get_ball_step(const Field_Recog_Interface& fri, double tolerance, bool exact);

// The process-wide cache: how often it was computed since the last reset, and the reset.
long interception_cache_refresh_count();
void reset_interception_cache();
