// Parameter message parsers: the bounded text scanner over the text, one number per item.
#include "soccer_basic_lib/param_parsers.h"

#include <memory>
#include <string_view>
#include <vector>

#include "soccer_basic_lib/text_scanner.h"

namespace {

enum class Value_Type { Real, Integer };

// One run of values of one type.
struct Value_Run {
    int count;
    Value_Type type;
};

constexpr Value_Run server_param_layout[] = {
    {55, Value_Type::Real}, {1, Value_Type::Integer}, {2, Value_Type::Real},  {5, Value_Type::Integer},
    {6, Value_Type::Real},  {14, Value_Type::Integer}, {11, Value_Type::Real}, {4, Value_Type::Integer},
};
constexpr Value_Run player_param_layout[] = {{3, Value_Type::Integer}, {16, Value_Type::Real}};
constexpr Value_Run player_type_layout[] = {{1, Value_Type::Integer}, {11, Value_Type::Real}};

// Reads the values of a text "<keyword> v0 v1 ... <one more character>" without ever looking past
// the end of the text.
class Value_Scanner {
public:
    explicit Value_Scanner(std::string_view text) : text_(text), scanner_(text) {}

    // The keyword must open the text and be followed by a blank.
    bool skip_keyword(std::string_view keyword)
    {
        if (text_.substr(0, keyword.size()) != keyword || text_.size() == keyword.size() ||
            !Number_Scan::is_blank(text_[keyword.size()])) {
            return false;
        }
        scanner_ = Text_Scanner(text_, keyword.size());
        return true;
    }

    // A real number in plain or exponent notation (no "inf", "nan" or hexadecimal forms) whose
    // conversion neither overflows nor underflows.
    bool read_real(double& value) { return scanner_.read_real_in_range(value); }

    // A decimal integer of the 32-bit range. A real where an integer is due ("2.5", "1e3") is
    // refused rather than split into two values.
    bool read_integer(double& value)
    {
        Text_Scanner ahead = scanner_;
        int n = 0;
        if (!ahead.read_int32(n)) {
            return false;
        }
        if (!ahead.at_end() && (ahead.peek() == '.' || ahead.peek() == 'e' || ahead.peek() == 'E')) {
            return false;
        }
        scanner_ = ahead;
        value = n;
        return true;
    }

    // The character that closes the values (not tested, but it must be there).
    bool read_final_character()
    {
        scanner_.skip_blanks();
        return !scanner_.at_end();
    }

private:
    std::string_view text_;
    Text_Scanner scanner_;
};

template <std::size_t N>
bool parse_values(const std::string& text, std::string_view keyword, const Value_Run (&layout)[N],
                  std::vector<double>& values)
{
    Value_Scanner scanner(text);
    if (!scanner.skip_keyword(keyword)) {
        return false;
    }
    std::size_t total = 0;
    for (const Value_Run& run : layout) {
        total += static_cast<std::size_t>(run.count);
    }
    values.clear();
    values.reserve(total);
    for (const Value_Run& run : layout) {
        for (int i = 0; i < run.count; ++i) {
            double v = 0.0;
            const bool read = run.type == Value_Type::Real ? scanner.read_real(v) : scanner.read_integer(v);
            if (!read) {
                return false;
            }
            values.push_back(v);
        }
    }
    return scanner.read_final_character();
}

template <class Info, std::size_t N, class Setter>
bool parse_message(const std::string& text, Sensor_Message& message, std::string_view keyword,
                   const Value_Run (&layout)[N], Setter set)
{
    auto info = std::make_unique<Info>();
    if (!parse_values(text, keyword, layout, info->values)) {
        message.clear_payload();
        return false;
    }
    (message.*set)(info.release());
    message.time = 0;
    return true;
}

}  // namespace

bool parse_server_param(const std::string& text, Sensor_Message& message)
{
    return parse_message<Server_Param_Info>(text, message, "(server_param", server_param_layout,
                                            &Sensor_Message::set_server_param);
}

bool parse_player_param(const std::string& text, Sensor_Message& message)
{
    return parse_message<Player_Param_Info>(text, message, "(player_param", player_param_layout,
                                            &Sensor_Message::set_player_param);
}

bool parse_player_type(const std::string& text, Sensor_Message& message)
{
    return parse_message<Player_Type_Info>(text, message, "(player_type", player_type_layout,
                                           &Sensor_Message::set_player_type);
}
