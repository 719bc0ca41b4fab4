// mirl_player: one player of the team. Connects to the soccer server, registers, and plays until
// the game is over or the server falls silent. A goalkeeper (-g) without a role (-R) plays the
// goalkeeper behaviour; every other player, a goalkeeper with a role included, the team behaviour
// with its role.
#include <cstdlib>
#include <iostream>

#include "agent/soccer_agent_environment.h"
#include "agent/soccer_option_analyser.h"
#include "team/act_mirl_gk.h"
#include "team/act_mirl_mf.h"
#include "team/role_index.h"

namespace {

// The options' usage, and which behaviour the goalkeeper flag and the role choose.
void usage(const Soccer_Option_Analyser& options)
{
    options.usage(std::cerr);
    std::cerr << "With -g and no -R the player keeps goal (the goalkeeper behaviour); with -g -R ROLE it"
              << std::endl
              << "registers as goalkeeper but plays ROLE like a field player." << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    std::cout.precision(15);
    std::cerr.precision(15);

    Soccer_Option_Analyser options;
    if (!options.analyze(argc, argv)) {
        usage(options);
        return 1;
    }
    if (options.help()) {
        usage(options);
        return 0;
    }

    srandom(12345);

    {
        Soccer_Agent_Environment environment(options);
        const Field_Recog_Interface& fri = environment.field_recog_interface();
        if (options.goalie() && options.role().empty()) {
            environment.set_action(ref_count_ptr<Soccer_Action>(new Act_Mirl_Gk(fri)));
        } else {
            const int role = role_index(options.role(), std::cerr);
            auto* team_play = new Act_Mirl_Mf(fri, role);
            team_play->set_defence(!options.no_defence());
            team_play->set_tackle_threshold(options.tackle_threshold());
            team_play->set_safe_pass(!options.no_safe_pass());
            team_play->set_support(options.support());
            environment.set_action(ref_count_ptr<Soccer_Action>(team_play));
        }
        environment.run();
    }
    return 0;
}
