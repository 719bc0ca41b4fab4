// The role strings of the command line ("+MF", "DH", "-OSMF", ...) and the role index each selects.
#pragma once

#include <iosfwd>
#include <string>

// The role index for a role string; an empty string gives 1, an unknown one prints
// "Unrecognized Role: \"...\"" on err and gives 1.
int role_index(const std::string& role, std::ostream& err);
