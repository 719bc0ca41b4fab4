// The stamina budget of the half: how hard a player may run where speed does not decide the play
// (taking up its position, chasing a ball a rival reaches first), so that its stamina capacity
// lasts until the half ends. The player runs freely while what it has left (capacity plus stamina
// above the level where effort and recovery start to fall) covers the rest of the half at the rate
// it has spent so far; otherwise those runs are slowed in proportion.
#pragma once

#include <cstdint>

class Field_Recog_Interface;

namespace stamina_budget {

// Stamina kept in hand: below 0.3 × 8000 the server lowers effort and recovery for good.
inline constexpr double reserve_stamina = 2600.0;
// No slowing before the half has run this many cycles: the rate spent is not known yet.
inline constexpr std::int32_t warm_up_cycles = 100;
// The slowest a budget makes a run: this share of its power.
inline constexpr double least_factor = 0.4;

struct Budget_Input {
    double capacity_left = 130600.0;
    double stamina = 8000.0;
    std::int32_t cycles_played = 0;  // in this half
    std::int32_t cycles_left = 3000;
};

// The share (least_factor..1) of its power a run that speed does not decide may use:
// min(1, (what is left to spend / cycles left) / (what was spent / cycles played)), where what
// was spent is the capacity used plus the stamina below the maximum.
double power_factor(const Budget_Input& in);

// The same for the agent now, from the world model's stamina and capacity count.
Budget_Input budget_input(const Field_Recog_Interface& fri);
double power_factor(const Field_Recog_Interface& fri);

}  // namespace stamina_budget
