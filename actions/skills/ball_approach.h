// The step counting and the command choice shared by ball interception and pass reception: how
// many cycles a player needs to get within reach of a point (turns, then dashes), and this cycle's
// command towards it (dash, turn, or brake before a long turn), and the key their caches share.
#pragma once

#include <initializer_list>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/player_body.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/field_recog_interface.h"

// No search for the cycle at which a ball can be reached goes further than this: a player crosses
// the whole pitch in fewer cycles, so a longer search only follows a ball at rest far away or an
// estimate that is not a number.
inline constexpr int BALL_SEARCH_STEP_LIMIT = 300;

struct Approach_Steps {
    int turns = 0;   // turn cycles before the first dash
    long steps = 0;  // turns plus dash cycles (saturates instead of overflowing)
};

// body: the player's body (its type's turning and running); rel: the point seen from the player;
// facing: its body direction; speed: its speed. The point counts as straight ahead within
// atan2(tolerance, |rel|), but never less than min_allowed. Turn cycles are counted only when
// count_turns is set. The dash covers |rel| less stop_short (nothing when that is not positive).
Approach_Steps approach_steps(const Player_Body& body, const D2_Vector& rel, const Angle& facing, double speed,
                              double tolerance, const Angle& min_allowed, double stop_short, bool count_turns);

// This cycle's command towards a point `rel` away that needs `turns` turn cycles: a dash up to
// the point less the bodies' reach (the agent's type's) when no turn is needed ("turn not needed"), the turn when one
// or two will do ("turn needed"), and a braking dash before a longer turn ("turn needed", "stop").
Soccer_Command approach_command(const Field_Recog_Interface& fri, int turns, const D2_Vector& rel);

// Every coordinate and velocity component is a finite number.
bool finite_vectors(std::initializer_list<D2_Vector> vectors);

// What a cycle's interception or reception computation was made from: the world model's snapshot
// (kept alive, so that its address is never another state's), its time, the tolerance (within
// 0.001), whether the point must be reached exactly, and the search horizon. The process-wide
// caches of both skills reuse a computation only for the same key.
struct Ball_Approach_Key {
    bool valid = false;
    Field_Recog_Interface::Snapshot_Ptr snapshot;
    S_Time time;
    double tolerance = 0.0;
    bool exact = false;
    int horizon = 0;

    // Makes this the key of the arguments; false when it already was (the computation stands).
    bool take(const Field_Recog_Interface& fri, double tolerance, bool exact, int horizon = 0);
};
