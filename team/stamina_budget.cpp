/*
 * Turns the agent's stamina and capacity into a running budget for the half. budget_input reads
 * the counts from the world model; power_factor scales runs down when spending outpaces what
 * remains, and dash_power_cap, applied by hold_reserve, clips every dash once nothing beyond the
 * reserve is left.
 */
#include "team/stamina_budget.h"

#include <algorithm>
#include <cmath>

#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace stamina_budget {

double power_factor(const Budget_Input& in)
{
    if (in.cycles_left <= 0 || in.cycles_played < warm_up_cycles) {
        return 1.0;
    }
    const double full = Stamina_Capacity::full;
    const double spent = std::max(0.0, full - in.capacity_left) +
                         std::max(0.0, SServer_Param::stamina_max() - in.stamina);
    // Nothing spent yet gives no rate to compare against and would divide by zero below.
    if (spent <= 0.0) {
        return 1.0;
    }
    const double left = in.capacity_left + in.stamina - SServer_Param::stamina_max() - end_reserve;
    if (left <= 0.0) {
        return least_factor;
    }
    // E.g. 20000 left over 1000 cycles is 20 a cycle against 60000 spent over 2000, 30 a cycle: r
    // = 0.667, factor 0.444.
    const double ratio = (left / in.cycles_left) / (spent / in.cycles_played);
    return std::clamp(ratio * ratio, least_factor, 1.0);
}

double dash_power_cap(const Budget_Input& in)
{
    const double left = in.capacity_left + in.stamina - SServer_Param::stamina_max() - end_reserve;
    if (in.cycles_left <= 0 || left > 0.0) {
        return SServer_Param::max_power();
    }
    // E.g. 3000 capacity over 1500 cycles allows power 2; the clamp turns a negative capacity into
    // 0 and caps at max_power.
    return std::clamp(in.capacity_left / in.cycles_left, 0.0, SServer_Param::max_power());
}

Soccer_Command hold_reserve(const Field_Recog_Interface& fri, const Soccer_Command& c)
{
    if (c.kind() != Dash_Command) {
        return c;
    }
    const double cap = dash_power_cap(budget_input(fri));
    if (std::fabs(c.dash_power()) <= cap) {
        return c;
    }
    Soccer_Command held = c;
    // The sign is kept so a backward dash stays backward.
    held.dash(c.dash_power() < 0.0 ? -cap : cap);
    return held;
}

Budget_Input budget_input(const Field_Recog_Interface& fri)
{
    const auto snapshot = fri.snapshot();
    const Stamina_Capacity& cap = snapshot->self.stamina_capacity;
    const std::int32_t now = fri.time().cycle;
    Budget_Input in;
    in.capacity_left = cap.left;
    in.stamina = fri.self().stamina();
    // Counted from the half's start and never negative.
    in.cycles_played = std::max<std::int32_t>(0, now - cap.half_start);
    in.cycles_left = cap.cycles_left(now);
    return in;
}

double power_factor(const Field_Recog_Interface& fri) { return power_factor(budget_input(fri)); }

}  // namespace stamina_budget
