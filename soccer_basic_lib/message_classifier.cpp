#include "soccer_basic_lib/message_classifier.h"

#include <iostream>

namespace {
bool starts_with(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
}  // namespace

void classify_message(const std::string& text, int side, const std::string& team_name, int player_number,
                      Sensor_Message& m)
{
    (void)side;
    (void)team_name;
    (void)player_number;
    m = Sensor_Message();
    m.raw.reset(new std::string(text));
    if (text.empty()) {
        m.set_nothing();
        return;
    }
    // Parsers are connected here as they exist; until then such texts stay unclassified.
    (void)starts_with;
    if (m.kind == Sensor_Message::Unknown_Message) {
        std::cerr << "Unknown format: [" << text << "]" << std::endl;
    }
}
