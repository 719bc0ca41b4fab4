// The practice field's sensor texts in protocol 7, as the real server writes them: sense_body, see
// (quantised distances, visibility, change fields, lines), hear and fullstate.
#pragma once

#include <array>
#include <string>

#include "practice_server/match_field.h"

namespace Field_Sensors {

// A flag or goal as the see names it, at its position in the server's frame.
struct Landmark {
    const char* name;  // "f c t", "g r" ...
    Field_Vector pos;
};
// The 55 landmarks in the order of the real server's see entries.
const std::array<Landmark, 55>& see_landmarks();

// The server's distance quantisation: round(exp(round(ln(d + 1e-10), step)), 0.1).
double quantize_distance(double d, double step);
// The direction of `to` seen from `from` relative to `face`, in whole degrees.
double seen_direction(const Field_Vector& from, double face, const Field_Vector& to);
// Half the view cone of a width, in degrees (22.5, 45, 90).
double half_view_angle(View_Width_Kind width);
// Period of the see in units of the 37.5 ms visual grid (narrow high 2, normal high 4, wide high 8;
// low quality half of that).
int see_period_in_grid(View_Width_Kind width, View_Quality_Kind quality);

std::string view_words(const Field_Player& p);  // "high normal"

std::string sense_body(const Field_State& s, const Field_Player& p);
// The see of player p; `random` draws which distant objects lose detail.
std::string see(const Field_State& s, const Field_Player& p, Field_Random& random);
// The truth for a player (its own view mode in vmode).
std::string fullstate(const Field_State& s, const Field_Player& p);
std::string referee(int time, const std::string& word);
// A say heard by `listener` from `speaker` (direction relative to the listener's body), or by the
// speaker itself ("self").
std::string hear_player(int time, const Field_Player& listener, const Field_Player& speaker, const std::string& message);

// Appends a number in the C++ stream's default format (6 significant digits, "-0" kept).
void append_number(std::string& out, double v);

}  // namespace Field_Sensors
