// Pass reception: along the ball's predicted path, the first cycle an opponent could get to the
// ball, and among the cycles at which the agent can be there well before that (five cycles of
// margin), the one where the ball is furthest forward. Computed at most once per world-model state
// and parameter set into one process-wide cache shared by the one-cycle skill Act_Receive_Ball and
// the queries receivable and receive_point.
#pragma once

#include "actions/skills/ball_approach.h"
#include "actions/soccer_action.h"
#include "generic_library/d2_vector.h"

class Field_Recog_Interface;

// One step towards the receive point: sends one command, then is finished. The command is this
// cycle's only: when the ball is not receivable it sends nothing.
class Act_Receive_Ball : public Soccer_Behaviour<Act_Receive_Ball> {
public:
    static constexpr const char* action_name = "Act_Receive_Ball";
    static constexpr int default_horizon = 50;

    // A negative tolerance means the agent's kickable area less half its kickable margin; a negative
    // horizon means 50 cycles.
    Act_Receive_Ball(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon);
    bool finished() override;
    Soccer_Command get_command() override;

private:
    double tolerance_;
    bool exact_;
    int horizon_;
};

// Whether the agent can receive the ball (a negative horizon means 50; the tolerance is used as
// given). Horizons beyond BALL_SEARCH_STEP_LIMIT are cut to it.
bool receivable(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon);
// The receive point of the last computation that found one.
D2_Vector receive_point(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon);
// The receive step of the last computation that found one.
int receive_step(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon);

// The process-wide cache: how often it was computed since the last reset, and the reset.
long reception_cache_refresh_count();
void reset_reception_cache();
