// Practice_Field: a recorded practice match (practice_server --match on 127.0.0.1, a free port,
// an optional scene) with mirl_drill or mirl_player players started against it in order, for end-to-end tests of
// whole behaviours. The scene and record files are removed with the object (the record is kept,
// and its path printed, when MIRL_KEEP_RECORDS is set: for looking into a failed run).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

class Practice_Field {
public:
    // scene: the scene file's text, empty for none; options: further field options (--cycles,
    // --step-ms, --kick-off-wait, --no-noise, --seed ...).
    Practice_Field(const std::string& scene, const std::vector<std::string>& options);
    ~Practice_Field();
    Practice_Field(const Practice_Field&) = delete;
    Practice_Field& operator=(const Practice_Field&) = delete;

    // The field's port, 0 when it did not start.
    int port() const { return port_; }
    // Starts `mirl_drill -p PORT args...`, then waits pause_ms so that the next player registers
    // after this one (uniform numbers and sides follow the order of registration; a field player
    // waits up to 299 ms before it registers, the team's stagger).
    Child_Process& drill(const std::vector<std::string>& args, int pause_ms = 400);
    // The same with `mirl_player` (the team behaviour) instead of the drill player.
    Child_Process& team_player(const std::vector<std::string>& args, int pause_ms = 400);
    // Waits for the field to end by itself (after its --cycles), then for every player; false when
    // any of them had to be killed.
    bool finish(int timeout_ms);
    // Waits for player i to end (its drill finished or gave up), then ends the other players and
    // the field at once with an interrupt (the players say goodbye, the field writes its record);
    // false when any of them had to be killed.
    bool finish_after(std::size_t i, int timeout_ms);

    Child_Process& field() { return *field_; }
    Child_Process& player(std::size_t i) { return *players_.at(i); }
    const std::string& record_path() const { return record_path_; }

private:
    Child_Process& start(const char* program, const std::vector<std::string>& args, int pause_ms);

    std::string scene_path_;
    std::string record_path_;
    std::unique_ptr<Child_Process> field_;
    std::vector<std::unique_ptr<Child_Process>> players_;
    int port_ = 0;
};
