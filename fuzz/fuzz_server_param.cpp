// Fuzz target: the "(server_param" parser on any byte string; a parsed record must have its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/sserver_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sensor_Message m;
    if (parse_server_param(text, m)) {
        if (m.kind != Sensor_Message::Server_Param_Message || m.time != 0 || m.server_param.null() ||
            m.server_param->values.size() != 98u) {
            std::abort();
        }
        // Loading is what the player does next: it must take any values the parser lets through.
        const double saved[3] = {SServer_Param::kick_power_rate(), SServer_Param::stamina_max(),
                                 SServer_Param::stamina_inc_max()};
        SServer_Param::load_server_param(*m.server_param);
        const SServer_Param param;
        bool ok = false;
        (void)param.kick_power_for_accel(1.0, 0.5, Radian(0.3), &ok);
        (void)param.available_dash_power(param.stamina_max() / 2.0, true);
        SServer_Param::set_server_param(saved[0], saved[1], saved[2]);
    } else if (m.kind != Sensor_Message::Unknown_Message) {
        std::abort();
    }
    return 0;
}
