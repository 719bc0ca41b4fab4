/*
 * Looks a role string up in a fixed table of 18 names by linear search; an empty or unknown string
 * gives index 1.
 */
#include "team/role_index.h"

#include <array>
#include <ostream>
#include <utility>

int role_index(const std::string& role, std::ostream& err)
{
    static constexpr std::array<std::pair<const char*, int>, 18> roles{{
        {"-MF", 0},   {"MF", 1},    {"+MF", 2},    {"+OSMF", 3}, {"+SMF", 4},  {"+CMF", 5},
        {"-CMF", 6},  {"-SMF", 7},  {"-OSMF", 8},  {"OH", 9},    {"OH2", 10},  {"DH", 11},
        {"+OH", 12},  {"-OH", 13},  {"+OH2", 14},  {"-OH2", 15}, {"+DH", 16},  {"-DH", 17},
    }};
    if (role.empty()) {
        return 1;
    }
    for (const auto& [name, index] : roles) {
        if (role == name) {
            return index;
        }
    }
    // Only an unknown non-empty string is reported; the empty one falls back to 1 silently.
    err << "Unrecognized Role: \"" << role << "\"" << std::endl;
    return 1;
}
