// Fuzz target: the online coach's reading of any received text, then the choice over whatever types
// it kept.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "coach/coach_messages.h"
#include "coach/type_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Coach_Message_Handler handler;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // One text per line, as several datagrams.
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) {
            end = all.size();
        }
        handler.handle(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<Type_Figures> types;
    for (const auto& [id, t] : handler.types()) {
        types.push_back(t);
    }
    const auto plan = choose_types(types, handler.pt_max(), default_formation_roles());
    if (plan.size() > 10) {
        __builtin_trap();
    }
    return 0;
}
