// The landmark table, the name translator and the nearest-landmark search.
#include "soccer_basic_lib/landmarks.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace {

// One landmark under its long name, with its position in the left team's frame; build_table
// derives the short-name twin from it.
struct Long_Name {
    const char* name;
    double x;
    double y;
};

// Positions in the left team's frame; the top touch line ("t") is at y = -34.
constexpr Long_Name long_names[LONG_NAME_LANDMARK_COUNT] = {
    {"(goal l)", -52.5, 0.0},
    {"(goal r)", 52.5, 0.0},
    {"(flag c)", 0.0, 0.0},
    {"(flag c t)", 0.0, -34.0},
    {"(flag c b)", 0.0, 34.0},
    {"(flag l t)", -52.5, -34.0},
    {"(flag l b)", -52.5, 34.0},
    {"(flag r t)", 52.5, -34.0},
    {"(flag r b)", 52.5, 34.0},
    {"(flag p l t)", -36.0, -20.16},
    {"(flag p l c)", -36.0, 0.0},
    {"(flag p l b)", -36.0, 20.16},
    {"(flag p r t)", 36.0, -20.16},
    {"(flag p r c)", 36.0, 0.0},
    {"(flag p r b)", 36.0, 20.16},
    {"(flag g l t)", -52.5, -7.01},
    {"(flag g l b)", -52.5, 7.01},
    {"(flag g r t)", 52.5, -7.01},
    {"(flag g r b)", 52.5, 7.01},
    {"(flag t l 50)", -50.0, -39.0},
    {"(flag t l 40)", -40.0, -39.0},
    {"(flag t l 30)", -30.0, -39.0},
    {"(flag t l 20)", -20.0, -39.0},
    {"(flag t l 10)", -10.0, -39.0},
    {"(flag t 0)", 0.0, -39.0},
    {"(flag t r 10)", 10.0, -39.0},
    {"(flag t r 20)", 20.0, -39.0},
    {"(flag t r 30)", 30.0, -39.0},
    {"(flag t r 40)", 40.0, -39.0},
    {"(flag t r 50)", 50.0, -39.0},
    {"(flag b l 50)", -50.0, 39.0},
    {"(flag b l 40)", -40.0, 39.0},
    {"(flag b l 30)", -30.0, 39.0},
    {"(flag b l 20)", -20.0, 39.0},
    {"(flag b l 10)", -10.0, 39.0},
    {"(flag b 0)", 0.0, 39.0},
    {"(flag b r 10)", 10.0, 39.0},
    {"(flag b r 20)", 20.0, 39.0},
    {"(flag b r 30)", 30.0, 39.0},
    {"(flag b r 40)", 40.0, 39.0},
    {"(flag b r 50)", 50.0, 39.0},
    {"(flag l t 30)", -57.5, -30.0},
    {"(flag l t 20)", -57.5, -20.0},
    {"(flag l t 10)", -57.5, -10.0},
    {"(flag l 0)", -57.5, 0.0},
    {"(flag l b 10)", -57.5, 10.0},
    {"(flag l b 20)", -57.5, 20.0},
    {"(flag l b 30)", -57.5, 30.0},
    {"(flag r t 30)", 57.5, -30.0},
    {"(flag r t 20)", 57.5, -20.0},
    {"(flag r t 10)", 57.5, -10.0},
    {"(flag r 0)", 57.5, 0.0},
    {"(flag r b 10)", 57.5, 10.0},
    {"(flag r b 20)", 57.5, 20.0},
    {"(flag r b 30)", 57.5, 30.0},
};

// "(goal l)" -> "(g l)", "(flag c t)" -> "(f c t)".
std::string short_name(const std::string& name)
{
    // rfind at position 0 only tests the prefix; substr(5) keeps what follows it, so "(goal l)"
    // keeps " l)" and becomes "(g l)".
    if (name.rfind("(goal", 0) == 0) {
        return "(g" + name.substr(5);
    }
    if (name.rfind("(flag", 0) == 0) {
        return "(f" + name.substr(5);
    }
    return name;
}

// Index i gets the long name and i + LONG_NAME_LANDMARK_COUNT its short twin at the same position,
// so the second half repeats the first in the same order.
std::array<Fixed_SObject_Location, LANDMARK_COUNT> build_table()
{
    std::array<Fixed_SObject_Location, LANDMARK_COUNT> table;
    for (int i = 0; i < LONG_NAME_LANDMARK_COUNT; ++i) {
        const Long_Name& l = long_names[i];
        table[i] = Fixed_SObject_Location{l.name, l.x, l.y};
        table[i + LONG_NAME_LANDMARK_COUNT] = Fixed_SObject_Location{short_name(l.name), l.x, l.y};
    }
    return table;
}

// Reached only when the translator's own table fails a check; the process exits with status 1
// instead of going on with a partial translator.
[[noreturn]] void internal_error()
{
    std::cerr << "Internal Error in Fixed_SObject_Location_Translator" << std::endl;
    std::exit(1);
}

// The characters of table tokens: [a-z0-9].
constexpr std::array<bool, 256> make_key_chars()
{
    // Value-initialised to false, so pack rejects every byte outside a-z and 0-9.
    std::array<bool, 256> chars{};
    for (int c = 'a'; c <= 'z'; ++c) {
        chars[static_cast<std::size_t>(c)] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        chars[static_cast<std::size_t>(c)] = true;
    }
    return chars;
}
constexpr std::array<bool, 256> key_chars = make_key_chars();

}  // namespace

const std::array<Fixed_SObject_Location, LANDMARK_COUNT>& landmark_table()
{
    // A function-local static: built on the first call and shared by all later ones.
    static const std::array<Fixed_SObject_Location, LANDMARK_COUNT> table = build_table();
    return table;
}

std::pair<D2_Vector, int> nearest_landmark(const D2_Vector& point)
{
    const auto& table = landmark_table();
    double best = std::numeric_limits<double>::max();
    int best_index = 0;
    const double px = point.x();
    const double py = point.y();
    for (int i = 0; i < LANDMARK_COUNT; ++i) {
        const double d = std::hypot(table[i].x - px, table[i].y - py);
        // Strict comparison keeps the earlier of equally near entries, so entry 3 "(flag c t)"
        // beats its twin at 58.
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    return {D2_Vector(D2_Vector::XY, table[best_index].x, table[best_index].y), best_index};
}

const Fixed_SObject_Location_Translator& Fixed_SObject_Location_Translator::instance()
{
    static const Fixed_SObject_Location_Translator translator;
    return translator;
}

Fixed_SObject_Location_Translator::Fixed_SObject_Location_Translator()
{
    for (const Fixed_SObject_Location& entry : landmark_table()) {
        S_Expression_Reader reader;
        reader.feed(entry.name);
        // Each name must read as one closed list of at most four atoms of at most four characters,
        // which is exactly what pack can hold.
        const S_Expression top = reader.result();
        if (top.kind != S_Expression::Top_Level || top.children.size() != 1) {
            internal_error();
        }
        const S_Expression& name = top.children.front();
        if (name.kind != S_Expression::List || !name.closed || name.children.size() > 4) {
            internal_error();
        }
        std::vector<std::string> tokens;
        for (const S_Expression& item : name.children) {
            if (item.kind != S_Expression::Atom || item.text.size() > 4) {
                internal_error();
            }
            tokens.push_back(item.text);
        }
        const Position position{entry.x, entry.y};
        // The same position is stored under three keys, so callers can look a name up by
        // expression, text or token list.
        by_expression_.emplace(name, position);
        by_name_.emplace(entry.name, position);
        by_tokens_.emplace(tokens, position);

        // The views point into tokens, which lives until the end of this iteration, past the use
        // of views.
        std::vector<std::string_view> views(tokens.begin(), tokens.end());
        Packed_Key key;
        if (!pack(static_cast<int>(views.size()), views.data(), key)) {
            internal_error();
        }
        std::size_t i = slot_of(key);
        // Linear probing from the hashed slot to the first unused one; finding the same key on the
        // way means two names pack alike, and the process stops.
        while (slots_[i].key != Packed_Key{}) {
            if (slots_[i].key == key) {
                internal_error();  // a name twice in the table
            }
            i = (i + 1) % slot_count;
        }
        slots_[i] = Slot{key, position};
    }
}

std::size_t Fixed_SObject_Location_Translator::slot_of(const Packed_Key& key)
{
    // Both halves are multiplied by fixed constants and combined; the top nine bits then give 0 to
    // 511, and the modulo ties the range to slot_count.
    const std::uint64_t h = (key.first * 0x9E3779B97F4A7C15ULL) ^ (key.second * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(h >> 55) % slot_count;
}

bool Fixed_SObject_Location_Translator::pack(int count, const std::string_view* tokens, Packed_Key& key)
{
    if (count < 1 || count > 4) {
        return false;
    }
    std::uint64_t words[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const std::string_view t = tokens[i];
        const std::size_t size = t.size();
        // size is unsigned, so for an empty token size - 1 wraps to the largest value and fails
        // along with sizes above 4.
        if (size - 1 >= 4) {  // empty, or longer than any table token
            return false;
        }
        std::uint64_t w = 0;
        for (std::size_t j = 0; j < size; ++j) {
            const auto c = static_cast<unsigned char>(t[j]);
            if (!key_chars[c]) {
                return false;
            }
            // Character j goes into byte j of the token's word, so tokens of different length or
            // content give different words.
            w |= static_cast<std::uint64_t>(c) << (8 * j);
        }
        words[i] = w;
    }
    // Two tokens per 64-bit half: for "f", "c", "t", first holds "f" low and "c" from bit 32,
    // second holds "t" and zero above.
    key.first = words[0] | (words[1] << 32);
    key.second = words[2] | (words[3] << 32);
    return true;
}

bool Fixed_SObject_Location_Translator::locate(int count, const std::string_view* tokens, int side,
                                               D2_Vector& position) const
{
    // A single token names no landmark, so counts under 2 are refused here; pack refuses counts
    // over 4.
    if (count < 2 || (side != 1 && side != 2)) {
        return false;
    }
    Packed_Key key;
    if (!pack(count, tokens, key)) {
        return false;
    }
    // The probe follows the constructor's path; an unused slot ends it, since insertion would have
    // placed the key no later than that slot.
    for (std::size_t i = slot_of(key);; i = (i + 1) % slot_count) {
        const Slot& slot = slots_[i];
        if (slot.key == key) {
            // Side 2 negates both coordinates: "(f c t)" at (0, -34) is returned as (0, 34).
            const double sign = side == 2 ? -1.0 : 1.0;
            position = D2_Vector(D2_Vector::XY, sign * slot.position.first, sign * slot.position.second);
            return true;
        }
        if (slot.key == Packed_Key{}) {
            return false;
        }
    }
}

std::pair<bool, D2_Vector> Fixed_SObject_Location_Translator::locate(int count, const std::string_view* tokens,
                                                                     int side) const
{
    // Starts at (0, 0) because the four-argument locate writes nothing on a miss, so a miss
    // returns (0, 0).
    D2_Vector position(D2_Vector::XY, 0.0, 0.0);
    const bool found = locate(count, tokens, side, position);
    return {found, position};
}

std::pair<bool, D2_Vector> Fixed_SObject_Location_Translator::locate(const std::vector<std::string>& tokens,
                                                                     int side) const
{
    // The views point into the caller's strings, which outlive the call.
    std::vector<std::string_view> views(tokens.begin(), tokens.end());
    return locate(static_cast<int>(views.size()), views.data(), side);
}
