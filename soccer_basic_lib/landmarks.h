// The landmark table (flags and goals with their positions, under long and short names), the
// translator from a seen name to a position in the agent's team frame, and the nearest-landmark
// search.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generic_library/d2_vector.h"
#include "soccer_basic_lib/s_expression.h"

struct Fixed_SObject_Location {
    std::string name;  // e.g. "(flag c t)" or "(f c t)"
    double x = 0.0;    // left team's frame: own goal at x = -52.5, "t" side at y < 0
    double y = 0.0;
};

inline constexpr int LANDMARK_COUNT = 110;
inline constexpr int LONG_NAME_LANDMARK_COUNT = 55;

// The 110 entries: indices 0..54 the long names, 55..109 the same landmarks under their short
// names ("goal" written "g", "flag" written "f"), in the same order.
const std::array<Fixed_SObject_Location, LANDMARK_COUNT>& landmark_table();

// The table entry nearest to a point (the table's own frame, which is symmetric under negation);
// the first of equally near entries wins, so a long name beats its short twin.
std::pair<D2_Vector, int> nearest_landmark(const D2_Vector& point);

// Looks landmark names up. One process-wide instance, built on first use from the table (each name
// read as an S-expression) and destroyed at exit.
class Fixed_SObject_Location_Translator {
public:
    using Position = std::pair<double, double>;

    static const Fixed_SObject_Location_Translator& instance();

    // The position of the landmark named by the tokens (e.g. "f", "c", "t") in the agent's team
    // frame: the table's position for side 1, negated for side 2. Not found, with (0, 0), when
    // fewer than 2 tokens are given, when the side is neither 1 nor 2, or when the tokens are not
    // those of a table name.
    std::pair<bool, D2_Vector> locate(int count, const std::string_view* tokens, int side) const;
    std::pair<bool, D2_Vector> locate(const std::vector<std::string>& tokens, int side) const;
    // The same, writing the position only when found (the parser's path).
    bool locate(int count, const std::string_view* tokens, int side, D2_Vector& position) const;

    // The table keyed three ways: by the name read as an S-expression, by the name's text, and by
    // its token list.
    const std::map<S_Expression, Position>& by_expression() const { return by_expression_; }
    const std::map<std::string, Position>& by_name() const { return by_name_; }
    const std::map<std::vector<std::string>, Position>& by_tokens() const { return by_tokens_; }

    Fixed_SObject_Location_Translator(const Fixed_SObject_Location_Translator&) = delete;
    Fixed_SObject_Location_Translator& operator=(const Fixed_SObject_Location_Translator&) = delete;

private:
    Fixed_SObject_Location_Translator();

    // The token list packed into 128 bits: every table token is 1 to 4 characters of [a-z0-9],
    // so four bytes per token, none of them zero, identify the list exactly.
    struct Packed_Key {
        std::uint64_t first = 0;   // tokens 1 and 2
        std::uint64_t second = 0;  // tokens 3 and 4
        auto operator<=>(const Packed_Key&) const = default;
    };
    static bool pack(int count, const std::string_view* tokens, Packed_Key& key);

    std::map<S_Expression, Position> by_expression_;
    std::map<std::string, Position> by_name_;
    std::map<std::vector<std::string>, Position> by_tokens_;
    // The look-up path: the packed token lists in an open-addressing hash table (linear probing;
    // an all-zero key, which no token list packs to, marks an empty slot).
    static constexpr std::size_t slot_count = 512;
    static std::size_t slot_of(const Packed_Key& key);
    struct Slot {
        Packed_Key key;
        Position position;
    };
    std::array<Slot, slot_count> slots_{};
};
