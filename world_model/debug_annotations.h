// Debug_Annotations: what the behaviour aimed at in one decision, for the debug view — the
// teammate and the point it aims at and a free comment, each present only once set.
#pragma once

#include <optional>
#include <string>

#include "generic_library/d2_vector.h"

struct Debug_Annotations {
    std::optional<int> target_teammate;   // uniform number
    std::optional<D2_Vector> target_point;
    std::optional<std::string> comment;
};
