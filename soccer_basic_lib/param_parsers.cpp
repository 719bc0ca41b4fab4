// Parameter message parsers: a bounded scanner over the text, one number per item.
#include "soccer_basic_lib/param_parsers.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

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

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the values of a text "<keyword> v0 v1 ... <one more character>" without ever looking past
// the end of the text.
class Value_Scanner {
public:
    explicit Value_Scanner(std::string_view text) : text_(text) {}

    bool skip_keyword(std::string_view keyword)
    {
        if (text_.substr(0, keyword.size()) != keyword || text_.size() == keyword.size() ||
            !is_blank(text_[keyword.size()])) {
            return false;
        }
        pos_ = keyword.size();
        return true;
    }

    // A real number in plain or exponent notation (no "inf", "nan" or hexadecimal forms).
    bool read_real(double& value)
    {
        const char* first = nullptr;
        if (!number_start(first)) {
            return false;
        }
        const char* last = text_.data() + text_.size();
        const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
        if (ec != std::errc() || !std::isfinite(value)) {
            return false;
        }
        pos_ = static_cast<std::size_t>(ptr - text_.data());
        return true;
    }

    // A decimal integer. A real where an integer is due ("2.5", "1e3") is refused rather than
    // split into two values.
    bool read_integer(double& value)
    {
        const char* first = nullptr;
        if (!number_start(first)) {
            return false;
        }
        const char* last = text_.data() + text_.size();
        int n = 0;
        const auto [ptr, ec] = std::from_chars(first, last, n);
        if (ec != std::errc()) {
            return false;
        }
        if (ptr != last && (*ptr == '.' || *ptr == 'e' || *ptr == 'E')) {
            return false;
        }
        pos_ = static_cast<std::size_t>(ptr - text_.data());
        value = n;
        return true;
    }

    // The character that closes the values (not tested, but it must be there).
    bool read_final_character()
    {
        skip_blanks();
        return pos_ < text_.size();
    }

private:
    void skip_blanks()
    {
        while (pos_ < text_.size() && is_blank(text_[pos_])) {
            ++pos_;
        }
    }

    // Skips blanks and an optional '+', and checks that a number begins there.
    bool number_start(const char*& first)
    {
        skip_blanks();
        std::size_t p = pos_;
        if (p < text_.size() && text_[p] == '+') {
            ++p;
        }
        std::size_t digits = p;
        if (digits < text_.size() && text_[digits] == '-' && p == pos_) {
            ++digits;
        }
        if (digits < text_.size() && text_[digits] == '.') {
            ++digits;
        }
        if (digits >= text_.size() || !is_digit(text_[digits])) {
            return false;
        }
        first = text_.data() + p;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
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
