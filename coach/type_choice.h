// The online coach's choice of a player type for each field player, as plain value code.
//
// Rule: every figure below is scaled to 0..1 over the types on offer (best type 1, worst 0), and a
// role adds them up with its own weights: forwards and wide players want real top speed,
// acceleration, a large kickable area and a low kick_rand; holding players want top speed and
// stamina (stamina_inc_max, extra_stamina); midfielders stamina and kick accuracy. The roles are
// served greedily, the most demanding first (forwards, wide players, holding players, midfielders),
// each number taking the best type still free (on equal scores the lower id). Type 0 stays with the goalkeeper (it is on the field
// already, so with pt_max 1 the server refuses it to anybody else); each other type goes to at most
// pt_max numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "soccer_basic_lib/param_info.h"

enum class Coach_Role { Holding, Midfielder, Wide, Forward };

std::string role_name(Coach_Role role);  // "holding", "midfielder", "wide", "forward"

// One player type's figures, by name.
struct Type_Figures {
    int id = 0;
    double player_speed_max = 1.05;
    double stamina_inc_max = 45.0;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.1;
    double extra_stamina = 50.0;
    double effort_max = 1.0;
    double effort_min = 0.6;
};

// The figures of a parsed "(player_type ...)" record; nothing when it is short or its id is not a
// small non-negative integer.
std::optional<Type_Figures> type_figures(const Player_Type_Info& info);

// The speed that a full dash (power 100) reaches: the step gain over what decay takes away, capped
// at player_speed_max.
double real_top_speed(const Type_Figures& type);
// The speed gained by one full dash from rest.
double full_dash_acceleration(const Type_Figures& type);

// The roles of numbers 2..11 in the default formation of scripts/start_team.sh.
std::vector<Coach_Role> default_formation_roles();

struct Type_Assignment {
    int number = 0;
    int type = 0;
    Coach_Role role = Coach_Role::Midfielder;
    bool operator==(const Type_Assignment&) const = default;
};

// A type per number 2, 3, ... (roles[0] is number 2), in number order. A number for which no type is
// left (fewer than ten non-default types times pt_max) gets no entry: the server then picks its type
// at the kick-off. Types with a negative or repeated id are ignored (the first one counts).
std::vector<Type_Assignment> choose_types(const std::vector<Type_Figures>& types, int pt_max,
                                          const std::vector<Coach_Role>& roles);
