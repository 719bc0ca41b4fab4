// mirl_player: one player of the team. Connects to the soccer server, registers, and plays until
// the game is over or the server falls silent.
#include <cstdlib>
#include <iostream>

#include "agent/soccer_agent_environment.h"
#include "agent/soccer_option_analyser.h"
#include "team/act_mirl_mf.h"
#include "team/role_index.h"

int main(int argc, char** argv)
{
    std::cout.precision(15);
    std::cerr.precision(15);

    Soccer_Option_Analyser options;
    if (!options.analyze(argc, argv)) {
        options.usage(std::cerr);
        return 1;
    }
    if (options.help()) {
        options.usage(std::cerr);
        return 0;
    }

    srandom(12345);

    {
        Soccer_Agent_Environment environment(options);
        const int role = role_index(options.role(), std::cerr);
        environment.set_action(ref_count_ptr<Soccer_Action>(new Act_Mirl_Mf(environment.field_recog_interface(), role)));
        environment.run();
    }
    return 0;
}
