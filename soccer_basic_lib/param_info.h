// Records of the parameter messages: the values in message order (an int takes one place).
#pragma once

#include <vector>

struct Server_Param_Info {
    std::vector<double> values;
};

struct Player_Param_Info {
    std::vector<double> values;
};

// values[0] is the player type id, then the type's eleven reals.
struct Player_Type_Info {
    std::vector<double> values;
};
