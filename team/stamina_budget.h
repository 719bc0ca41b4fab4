// The stamina budget of the half: how hard a player may run where speed does not decide the play
// (taking up its position, chasing a ball a rival or a team-mate reaches first), so that its
// stamina capacity lasts until the half ends. What the player may still spend is its capacity
// plus its stamina, less what refilling the stamina to the maximum takes (the server goes on
// recovering through the half-time break) and a small reserve. While that covers the rest of the
// half at the rate it has spent so far, it runs freely; otherwise those runs are slowed, more than
// in proportion so that the other runs, which are not slowed, are made up for.
#pragma once

#include <cstdint>

#include "soccer_basic_lib/soccer_command.h"

class Field_Recog_Interface;

namespace stamina_budget {

// Capacity meant to be left at the half's end, beyond what refills the stamina. The runs the
// budget does not slow (near our goal, urgent defence) overshoot it by up to about 2000 in a real
// match, so it is twice that.
inline constexpr double end_reserve = 4000.0;
// No slowing before the half has run this many cycles: the rate spent is not known yet.
inline constexpr std::int32_t warm_up_cycles = 100;
// The slowest a budget makes a run: this share of its power.
inline constexpr double least_factor = 0.3;

struct Budget_Input {
    double capacity_left = 130600.0;
    double stamina = 8000.0;
    std::int32_t cycles_played = 0;  // in this half
    std::int32_t cycles_left = 3000;
};

// The share (least_factor..1) of its power a run that speed does not decide may use: r², at most
// 1, with r = (what is left to spend / cycles left) / (what was spent / cycles played); what is
// left to spend is capacity + stamina − stamina maximum − end_reserve, what was spent the capacity
// used plus the stamina below the maximum.
double power_factor(const Budget_Input& in);

// Past the budget (nothing left to spend beyond the reserve, late in a half) every dash, however
// urgent, may cost no more than the capacity left can refill over the rest of the half:
// capacity_left / cycles_left a cycle, so that the capacity lasts until the half ends. The full
// power otherwise.
double dash_power_cap(const Budget_Input& in);

// The same for the agent now, from the world model's stamina and capacity count.
Budget_Input budget_input(const Field_Recog_Interface& fri);
double power_factor(const Field_Recog_Interface& fri);
// A dash command held to the agent's dash_power_cap (either way along the body); other commands
// unchanged.
Soccer_Command hold_reserve(const Field_Recog_Interface& fri, const Soccer_Command& c);

}  // namespace stamina_budget
