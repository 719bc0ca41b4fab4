// mirl_replay: runs one player's side of a recorded session through the player's own intake (the
// connection's parsers, the core's cycle rule and the world model) without any network, and prints
// the belief after every decision cycle as one debug-view record per line (the text the player
// sends to a debug server).
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "agent/session_replay.h"
#include "debug_view/client_debug_view.h"
#include "session_log/session_log.h"

namespace {

const char* const USAGE = "Usage: mirl_replay [--without-fullstate] [--true-view] [-t TEAM] [-g] SESSION_FILE PLAYER_TAG";

int bad_command_line(const std::string& why)
{
    if (!why.empty()) {
        std::cerr << "mirl_replay: " << why << "\n";
    }
    std::cerr << USAGE << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Replay_Options options;
    options.deliver_full_state = true;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cerr << USAGE << std::endl;
            return 0;
        }
        if (a == "--without-fullstate") {
            options.deliver_full_state = false;
        } else if (a == "--true-view") {
            options.true_view = true;
        } else if (a == "-g" || a == "--goalie") {
            options.goalie = 1;
        } else if (a == "-t" || a == "--teamname") {
            if (i + 1 >= argc) {
                return bad_command_line("missing team name");
            }
            options.team_name = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return bad_command_line("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        return bad_command_line("");
    }
    if (options.true_view && !options.deliver_full_state) {
        return bad_command_line("--true-view needs the full-state messages");
    }
    if (!std::ifstream(positional[0])) {
        std::cerr << "mirl_replay: cannot read " << positional[0] << std::endl;
        return 1;
    }
    // The practice field's recorded truth is read too: it is the truth of each cycle, and the
    // full state a true-view replay acts on.
    const Session_Log log = Session_Log::read_file(positional[0], true);
    const std::string& tag = positional[1];

    const Replay_Summary summary = replay_player(log, tag, options, [](const Replay_Step& step) {
        const std::string record = Client_Debug_View(step.world.snapshot(), &step.world.param()).to_string();
        if (!record.empty()) {
            std::cout << record << '\n';
        }
    });
    std::cout.flush();
    if (!summary.registered) {
        std::cerr << "mirl_replay: no registration reply for player " << tag << " in " << positional[0] << std::endl;
        return 1;
    }
    return 0;
}
