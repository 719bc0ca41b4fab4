// One drill on the practice field, read back: mirl_drill (one skill as the top-level behaviour)
// against practice_server --match started from a scene, with the field's truth (full state every
// cycle), the commands the drill player sent, and the player types it was told of, all taken from
// the field's session record; and the drill player's situation of a cycle as a skill scene, for
// the skills' own predictions made with the body the player believes it has.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actions/skill_scene.h"
#include "soccer_basic_lib/sensor_message.h"
#include "world_model/field_recog_snapshot.h"

namespace drill_field {

// The field's cycle: short for a quick suite, long enough that a player on a busy machine still
// decides in every cycle (at 20 ms, runs on a loaded machine lost cycles now and then).
inline constexpr const char* STEP_MS = "60";

// One datagram the player sent, with the cycle of the last full state it had received and that
// full state's place among all it received (the clock stands still before the start).
struct Sent {
    int cycle = -1;
    std::string text;
    int state = -1;
};

struct Field_Run {
    int drill_status = -1;
    std::string drill_out;
    std::string drill_err;
    int finished = -1;  // cycle of "drill finished at cycle T"
    int gave_up = -1;
    std::map<int, Full_State_Info> truth;  // the last full state of each cycle
    std::map<int, double> stamina;         // the body sensor's stamina of each cycle
    std::vector<Sent> sent;
    int number = 1;  // the drill player's uniform number
    int first_state_with_opponent = -1;  // the first full state that shows opponent 1
    int first_play_on_state = -1;        // the first full state in play_on
    // The player types the field sent the drill player, the type it was told it has (0 until a
    // change is announced), and whether it ran with --ignore-player-types.
    Player_Type_Table types;
    int type = 0;
    bool types_ignored = false;
    std::string server_param;  // the field's "(server_param ...)" text

    const Full_State_Player& self(int cycle) const { return truth.at(cycle).teammates[number - 1]; }
    // The cycle of the first body command (the drill's first decision); -1 when none was sent.
    int first_decision() const;
    // Cycles in [from, to) in which no body command reached the field: the player missed them
    // (a decision too late for its cycle), which delays any skill by as many cycles.
    int missed(int from, int to) const;
    // Cycles from the first decision to the finish that the player decided in.
    int decided_cycles() const { return finished - first_decision() - missed(first_decision(), finished); }
    std::vector<Sent> body_commands() const;
    static bool is_body(const std::string& text);
};

// The number after `key` in text, -1 when the key is not there.
int number_after(const std::string& text, const std::string& key);

// The first number of a command text: "(dash 100)" gives 100.
double argument(const std::string& text);

// Runs the drill (player L1, true view unless asked otherwise) on a field started from the scene;
// `others` are further drill command lines started after it (for example a still opponent).
Field_Run run_on_field(const std::string& scene, const std::vector<std::string>& drill, int limit,
                       const std::vector<std::string>& field_options = {"--no-noise"}, bool true_view = true,
                       const std::vector<std::vector<std::string>>& others = {});

// The agent's situation of one cycle, as a scene for the skills' own predictions: the truth of
// that cycle, and the player types as the drill player knew them (its type, or the default type
// for all when it ignored the types).
void place(skill_scene::Skill_Scene& s, const Field_Run& run, int cycle);

// A scene line placing player l 1.
std::string player_line(const D2_Vector& at, double body);

// A ball drill's start: where the player stands and faces, the ball and its velocity.
struct Ball_Case {
    const char* what;
    D2_Vector player;
    double body;
    D2_Vector ball;
    D2_Vector velocity;
};

// Whether the practice server of this build has its match mode.
bool match_mode_available();

}  // namespace drill_field
