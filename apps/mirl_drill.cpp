// mirl_drill: the player's start-up, connection, cycle and world model with one chosen skill as
// its top-level behaviour, to watch a skill alone on a field:
//     mirl_drill [player options] [--limit N] DRILL [ARGS]
// The skill starts in the first cycle of play (play_on, or for the drills that kick one of our set
// plays) in which the player knows its position and body direction and has read its body sensor:
// a scene laid out while time stands is not yet play. The team behaviours (forward, defender)
// read the play mode themselves and start in any mode.
// It prints "drill finished at cycle T" and exits 0 when the skill has finished, or "drill gave up
// at cycle T" and exits 3 after N decided cycles (300 by default); game over and a silent server
// end it as they end mirl_player.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "actions/command_queue.h"
#include "actions/skills/interception.h"
#include "actions/skills/kicks.h"
#include "actions/skills/moving.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/neck.h"
#include "actions/skills/passing.h"
#include "actions/skills/reception.h"
#include "actions/skills/searching.h"
#include "actions/skills/self_and_ball_search.h"
#include "actions/skills/shooting.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/tackling.h"
#include "actions/skills/turning.h"
#include "agent/soccer_agent_environment.h"
#include "agent/soccer_option_analyser.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/act_mirl_df.h"
#include "team/act_mirl_fw.h"
#include "team/act_mirl_gk.h"
#include "team/act_my_dribble.h"
#include "world_model/field_recog_interface.h"

namespace {

constexpr int DEFAULT_LIMIT = 300;
constexpr int EXIT_GAVE_UP = 3;

// The player's options plus --limit N.
class Drill_Option_Analyser : public Soccer_Option_Analyser {
public:
    Drill_Option_Analyser() { add_integer_option("--limit", &limit_); }

    int limit() const { return limit_; }

    void usage(std::ostream& out) const override
    {
        Soccer_Option_Analyser::usage(out);
        out << "Drill: " << program_name() << " [option ...] [--limit N] DRILL [ARGS]" << std::endl
            << "      --limit N                           give up after N cycles (300)" << std::endl
            << "  face X Y | face-ball | find-ball | go-to X Y [TOLERANCE] | stop | intercept | receive" << std::endl
            << "  scan | find-teammate N | recover-stamina [THRESHOLD] | look-around | stand" << std::endl
            << "  kick-to X Y [POWER] | put-to X Y | hard-kick X Y | stop-ball | keep | dribble X Y" << std::endl
            << "  shoot | pass N | safe-pass N | forward ROLE | defender ROLE | keeper" << std::endl
            << "  tackle X Y [MIN_PROBABILITY]" << std::endl;
    }

private:
    int limit_ = DEFAULT_LIMIT;
};

// Stays where it was placed and never finishes: a still player for other drills.
class Act_Stand : public Soccer_Behaviour<Act_Stand> {
public:
    static constexpr const char* action_name = "Act_Stand";
    using Soccer_Behaviour::Soccer_Behaviour;
    bool finished() override { return false; }
    Soccer_Command get_command() override { return Soccer_Command(); }
};

// The neck's ball-and-around choice attached to a standing body; never finishes.
class Act_Look_Around_Standing : public Soccer_Behaviour<Act_Look_Around_Standing> {
public:
    static constexpr const char* action_name = "Act_Look_Around_Standing";
    using Soccer_Behaviour::Soccer_Behaviour;
    bool finished() override { return false; }
    Soccer_Command get_command() override
    {
        const Soccer_Command body;
        Act_Option_Turn_Neck_Face_To_Ball_And_Around neck(world(), body);
        return Soccer_Command(body).merge(neck.command());
    }
};

// The ball speed (m per cycle) from which the receive drill counts the ball as rolling: well above
// what a ball at rest reads as, well below any pass (a 15 m pass leaves the foot at about 1.9).
constexpr double rolling_speed = 0.2;

// Sends nothing and finishes once the ball is believed to be at rest: what a kick drill does after
// its kick, so that the ball's run can be watched.
class Act_Watch_Ball : public Soccer_Behaviour<Act_Watch_Ball> {
public:
    static constexpr const char* action_name = "Act_Watch_Ball";
    static constexpr double resting_speed = 0.01;
    using Soccer_Behaviour::Soccer_Behaviour;
    bool finished() override
    {
        const Located_Vector v = world().ball().velocity();
        return v.known() && std::hypot(v.x(), v.y()) < resting_speed;
    }
    Soccer_Command get_command() override { return Soccer_Command(); }
};

// Sends nothing until the ball is believed to be within the kickable area of the agent's body (its
// player type's) and play is on (before it, a kick is not carried out).
class Act_Wait_For_Ball : public Soccer_Behaviour<Act_Wait_For_Ball> {
public:
    static constexpr const char* action_name = "Act_Wait_For_Ball";
    using Soccer_Behaviour::Soccer_Behaviour;
    bool finished() override { return ball_in_kick_reach(world()) && world().play_mode().play_mode() == Play_On_Mode; }
    Soccer_Command get_command() override { return Soccer_Command(); }
};

// Tackles towards a point as soon as the tackle skill would (it gives no command before), then goes
// for the ball every cycle until it is at the feet; during the rest after the tackle the player
// sends no body command. Finished once the ball is gettable at the feet after the tackle.
class Act_Tackle_Then_Chase : public Soccer_Behaviour<Act_Tackle_Then_Chase> {
public:
    static constexpr const char* action_name = "Act_Tackle_Then_Chase";
    Act_Tackle_Then_Chase(const Field_Recog_Interface& fri, const D2_Vector& target, double min_probability)
        : Soccer_Behaviour(fri), target_(target), min_probability_(min_probability)
    {
    }
    bool finished() override
    {
        return tackled_ && !world().tackle_frozen() && Act_Get_Ball_Fragment(world(), -1.0, false).finished();
    }
    Soccer_Command get_command() override
    {
        if (!tackled_) {
            const Soccer_Command c = Act_Tackle(world(), target_, min_probability_).command();
            tackled_ = c.kind() == Tackle_Command;
            return c;
        }
        return Act_Get_Ball_Fragment(world(), -1.0, false).command();
    }

private:
    D2_Vector target_;
    double min_probability_;
    bool tackled_ = false;
};

// A kick skill followed by watching the ball until it rests.
Soccer_Action* kick_then_watch(const Field_Recog_Interface& fri, Soccer_Action* kick)
{
    auto* queue = new Command_Queue(kick);
    queue->push(new Act_Watch_Ball(fri));
    return queue;
}

// Waits for the ball at the feet, runs the kick skill, then watches the ball until it rests.
Soccer_Action* wait_kick_then_watch(const Field_Recog_Interface& fri, Soccer_Action* kick)
{
    auto* queue = new Command_Queue(new Act_Wait_For_Ball(fri));
    queue->push(kick);
    queue->push(new Act_Watch_Ball(fri));
    return queue;
}

// How a drill makes its skill: once for the whole drill, or anew every cycle (the one-cycle
// fragments, as the team behaviour builds them).
struct Drill {
    bool per_cycle = false;
    // The skill goes for the ball: it starts only once the ball's position is determined (a ball
    // never seen reads as the centre spot, and the first decision would run for that).
    bool needs_ball = false;
    // The skill kicks the ball, and may start in a set play of ours (a kick there starts the
    // play); every other drill waits for play_on.
    bool takes_set_play = false;
    // The skill is a team behaviour, which reads the play mode itself (before the kick-off it takes
    // its base position): it starts in any mode.
    bool any_mode = false;
    std::function<Soccer_Action*(const Field_Recog_Interface&)> make;
};

// The drill may start in this play mode.
bool drill_may_start(const Drill& drill, Play_Mode m)
{
    return drill.any_mode || m == Play_On_Mode || (drill.takes_set_play && is_our_set_play(m));
}

// The drills that kick.
bool kicks(const std::string& name)
{
    static const std::vector<std::string> names = {"kick-to", "put-to", "hard-kick", "stop-ball", "keep",
                                                   "dribble", "shoot",  "pass",      "safe-pass"};
    for (const std::string& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

bool read_real(const std::string& word, double* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && errno == 0;
}

bool read_int(const std::string& word, int* value) { return Option_Analyser::read_whole_integer(word, value); }

const std::vector<std::string>& drill_names()
{
    static const std::vector<std::string> names = {"face",  "face-ball",     "find-ball",       "go-to",
                                                   "stop",  "intercept",     "receive",         "scan",
                                                   "find-teammate", "recover-stamina", "look-around", "stand",
                                                   "kick-to", "put-to",        "hard-kick",       "stop-ball",
                                                   "keep",    "dribble",       "shoot",           "pass",
                                                   "safe-pass", "forward",     "defender",        "keeper",
                                                   "tackle"};
    return names;
}

bool is_drill_name(const std::string& w)
{
    for (const std::string& n : drill_names()) {
        if (n == w) {
            return true;
        }
    }
    return false;
}

// The drill named by words[0] with its arguments; false for a bad name or bad arguments.
bool make_drill(const std::vector<std::string>& words, Drill* drill)
{
    const std::string& name = words[0];
    const std::size_t n = words.size() - 1;
    auto real = [&](std::size_t i, double* v) { return read_real(words[i], v); };
    if (name == "face" && n == 2) {
        double x = 0.0;
        double y = 0.0;
        if (!real(1, &x) || !real(2, &y)) {
            return false;
        }
        drill->make = [x, y](const Field_Recog_Interface& fri) {
            return new Act_Face_To(fri, D2_Vector(D2_Vector::XY, x, y), Degree(1.5));
        };
        return true;
    }
    if (name == "go-to" && (n == 2 || n == 3)) {
        double x = 0.0;
        double y = 0.0;
        double tolerance = 1.0;
        if (!real(1, &x) || !real(2, &y) || (n == 3 && !real(3, &tolerance))) {
            return false;
        }
        drill->per_cycle = true;
        drill->make = [x, y, tolerance](const Field_Recog_Interface& fri) {
            return new Act_Go_To_Point(fri, D2_Vector(D2_Vector::XY, x, y), tolerance, false, -1.0);
        };
        return true;
    }
    if (name == "kick-to" && (n == 2 || n == 3)) {
        double x = 0.0;
        double y = 0.0;
        double power = SServer_Param::max_power();
        if (!real(1, &x) || !real(2, &y) || (n == 3 && !real(3, &power))) {
            return false;
        }
        drill->make = [x, y, power](const Field_Recog_Interface& fri) {
            return kick_then_watch(fri, new Act_Single_Kick_To(fri, D2_Vector(D2_Vector::XY, x, y), power));
        };
        return true;
    }
    if ((name == "put-to" || name == "hard-kick" || name == "dribble") && n == 2) {
        double x = 0.0;
        double y = 0.0;
        if (!real(1, &x) || !real(2, &y)) {
            return false;
        }
        const D2_Vector to(D2_Vector::XY, x, y);
        if (name == "put-to") {
            drill->make = [to](const Field_Recog_Interface& fri) {
                return kick_then_watch(fri, new Act_Single_Put_To(fri, to));
            };
        } else if (name == "hard-kick") {
            drill->make = [to](const Field_Recog_Interface& fri) {
                return kick_then_watch(fri, new Act_Hard_Kick_To(fri, to));
            };
        } else {
            // As the midfielder dribbles: slow mode, within 1 m of the target.
            drill->make = [to](const Field_Recog_Interface& fri) { return new Act_My_Dribble(fri, to, 1.0, 3); };
        }
        return true;
    }
    if (name == "tackle" && (n == 2 || n == 3)) {
        double x = 0.0;
        double y = 0.0;
        double min_probability = Tackle_Options().min_probability;
        if (!real(1, &x) || !real(2, &y) || (n == 3 && !real(3, &min_probability))) {
            return false;
        }
        drill->needs_ball = true;
        drill->make = [x, y, min_probability](const Field_Recog_Interface& fri) {
            return new Act_Tackle_Then_Chase(fri, D2_Vector(D2_Vector::XY, x, y), min_probability);
        };
        return true;
    }
    if (name == "find-teammate" && n == 1) {
        int number = 0;
        if (!read_int(words[1], &number) || number < 1 || number > MAX_PLAYER) {
            return false;
        }
        drill->make = [number](const Field_Recog_Interface& fri) { return new Act_Find_Teammate(fri, number); };
        return true;
    }
    if ((name == "pass" || name == "safe-pass") && n == 1) {
        int number = 0;
        if (!read_int(words[1], &number) || number < 1 || number > MAX_PLAYER) {
            return false;
        }
        if (name == "pass") {
            drill->make = [number](const Field_Recog_Interface& fri) {
                return wait_kick_then_watch(fri, new Act_Pass_To_Teammate(fri, number));
            };
        } else {
            drill->make = [number](const Field_Recog_Interface& fri) {
                return wait_kick_then_watch(fri, new Act_Safe_Pass_To_Teammate(fri, number));
            };
        }
        return true;
    }
    if ((name == "forward" || name == "defender") && n == 1) {
        // The team behaviours of a forward or a defender, with their own role index; they never
        // finish: the limit ends the drill.
        int role = 0;
        if (!read_int(words[1], &role)) {
            return false;
        }
        if (name == "forward") {
            drill->make = [role](const Field_Recog_Interface& fri) { return new Act_Mirl_Fw(fri, role); };
        } else {
            drill->make = [role](const Field_Recog_Interface& fri) { return new Act_Mirl_Df(fri, role); };
        }
        return true;
    }
    if (name == "recover-stamina" && n <= 1) {
        double threshold = -1.0;
        if (n == 1 && !real(1, &threshold)) {
            return false;
        }
        drill->make = [threshold](const Field_Recog_Interface& fri) { return new Act_Recover_Stamina(fri, threshold); };
        return true;
    }
    if (n != 0) {
        return false;
    }
    if (name == "face-ball") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Face_To_Ball(fri, Degree(1.5), Degree(0.0)); };
    } else if (name == "find-ball") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Find_Ball(fri, 0); };
    } else if (name == "stop") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Stop(fri, Act_Scan_Field::stop_speed); };
    } else if (name == "intercept") {
        drill->per_cycle = true;
        drill->needs_ball = true;
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Get_Ball_Fragment(fri, -1.0, false); };
    } else if (name == "receive") {
        // A reception is for a ball on its way: the receiver stands until it sees the ball roll (a
        // pass kicked), and from then on takes a reception step every cycle. Started on a ball at
        // rest it would otherwise run to that ball and finish before the pass.
        drill->per_cycle = true;
        auto rolled = std::make_shared<bool>(false);
        drill->make = [rolled](const Field_Recog_Interface& fri) -> Soccer_Action* {
            const Located_Vector v = fri.ball().velocity();
            *rolled = *rolled || (v.known() && std::hypot(v.x(), v.y()) >= rolling_speed);
            if (!*rolled) {
                return new Act_Stand(fri);
            }
            return new Act_Receive_Ball(fri, -1.0, false, -1);
        };
    } else if (name == "scan") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Scan_Field(fri, false, 8); };
    } else if (name == "look-around") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Look_Around_Standing(fri); };
    } else if (name == "stop-ball") {
        drill->make = [](const Field_Recog_Interface& fri) {
            auto* queue = new Command_Queue(new Act_Wait_For_Ball(fri));
            queue->push(new Act_Stop_Ball(fri, 0.01));
            return queue;
        };
    } else if (name == "shoot") {
        drill->make = [](const Field_Recog_Interface& fri) { return wait_kick_then_watch(fri, new Act_Shoot(fri)); };
    } else if (name == "keep") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Keep_Ball(fri); };
    } else if (name == "stand") {
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Stand(fri); };
    } else if (name == "keeper") {
        // The goalkeeper's behaviour (register with -g to catch); it never finishes, like forward.
        drill->make = [](const Field_Recog_Interface& fri) { return new Act_Mirl_Gk(fri); };
    } else {
        return false;
    }
    return true;
}

// Splits the command line at the drill's name: the words before it must make a good player
// command line (a team called "stand" is still a team name), the words from it on name the drill.
bool analyse(int argc, char** argv, Drill_Option_Analyser* options, Drill* drill)
{
    for (int k = 1; k < argc; ++k) {
        if (!is_drill_name(argv[k])) {
            continue;
        }
        Drill_Option_Analyser trial;
        if (!trial.analyze(k, argv) || !trial.arguments().empty()) {
            continue;
        }
        const std::vector<std::string> words(argv + k, argv + argc);
        if (!make_drill(words, drill)) {
            return false;
        }
        drill->takes_set_play = kicks(words[0]);
        drill->any_mode = words[0] == "forward" || words[0] == "defender";
        return options->analyze(k, argv);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::cout.precision(15);
    std::cerr.precision(15);

    Drill_Option_Analyser options;
    Drill drill;
    if (!analyse(argc, argv, &options, &drill)) {
        // --help alone, or with other options and no drill, asks for the usage.
        Drill_Option_Analyser help;
        const bool asked = help.analyze(argc, argv) && help.help();
        help.usage(std::cerr);
        return asked ? 0 : 1;
    }
    if (options.help()) {
        options.usage(std::cerr);
        return 0;
    }
    if (options.limit() < 0) {
        options.usage(std::cerr);
        return 1;
    }

    srandom(12345);

    Soccer_Agent_Environment environment(options);
    const Field_Recog_Interface& fri = environment.field_recog_interface();
    ref_count_ptr<Soccer_Action> skill;
    int decided = 0;
    try {
        while (environment.alive()) {
            environment.step();
            if (!environment.alive()) {
                break;
            }
            const int cycle = fri.time().cycle;
            // The skill starts once the player knows where it stands and which way it faces: the
            // first cycles after registration may bring a sight before the first full picture.
            // Its body sensor must have been read too: until then the stamina reads as the maximum.
            // And play must have started: before the kick-off a trainer lays the scene while time
            // stands, and a kick then is refused.
            const bool started = skill || (drill_may_start(drill, fri.play_mode().play_mode()) &&
                                           skill_readings::self_located(fri) && fri.self().body_direction().valid() &&
                                           fri.self().view_width() != 0 &&
                                           (!drill.needs_ball || skill_readings::ball_located(fri)));
            if (started && (!skill || drill.per_cycle)) {
                skill = ref_count_ptr<Soccer_Action>(drill.make(fri));
            }
            if (started && skill->finished()) {
                std::cout << "drill finished at cycle " << cycle << std::endl;
                return 0;
            }
            if (decided >= options.limit()) {
                std::cout << "drill gave up at cycle " << cycle << std::endl;
                return EXIT_GAVE_UP;
            }
            ++decided;
            if (started) {
                environment.send_command(skill->command());
            }
        }
    } catch (const Command_Queue::Empty_Queue_Pop_Exception&) {
        std::cerr << "empty queue popped!!" << std::endl;
        std::abort();
    }
    return 0;
}
