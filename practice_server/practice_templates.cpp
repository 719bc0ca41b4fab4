// Server texts recorded from a real server for a player "Probe" number 2 on the left, standing at
// (-6, -37) facing +x before the kick-off; the stand-in server sends them as realistic sample input.
#include "practice_server/practice_templates.h"

namespace Practice_Templates {
// Built once on first call as a function-local static, so every caller shares the same vector for
// the life of the program.
const std::vector<std::string>& parameter_messages()
{
    // Twenty texts: server_param, player_param and player_type 0 through 17, in the order
    // build_schedule sends them at 0 ms after the reply.
    static const std::vector<std::string> texts = {
        R"TXT((server_param 14.02 5 0.3 0.4 0.1 60 1.05 1 8000 45 1 0.3 0.5 0.002 1 0.3 0.6 0.005 0.6 0.01 0.1 0 1 1 1 1 0.085 0.94 0.05 0.2 3 2.7 0.006 0.027 0.7 2 1.7 100 -100 180 -180 180 -180 90 -90 90 3 0 0 0 0 1.085 1.2 1 1 2 1 2.5 0 0 128 128 300 1 1 1 1 50 1 300 100 150 10 100 300 10 1 1 1 5 1 1 1 9.15 50 0.1 0.01 -1 -1 -1 -1 -1 -1 -1 0 0 0 100 0 0 1 1 100))TXT",
        R"TXT((player_param 18 3 1 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004))TXT",
        R"TXT((player_type 0 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6))TXT",
        R"TXT((player_type 1 1.05 49.3078 0.470062 6.75156 0.00528203 0.3 0.745296 0.145296 90.5757 0.837697 0.437697))TXT",
        R"TXT((player_type 2 1.05 47.2394 0.327316 3.18289 0.00562677 0.3 0.616319 0.0163191 71.8441 0.912624 0.512624))TXT",
        R"TXT((player_type 3 1.05 47.3301 0.431009 5.77521 0.00561164 0.3 0.70028 0.10028 80.6258 0.877497 0.477497))TXT",
        R"TXT((player_type 4 1.05 50.7464 0.470542 6.76354 0.00504226 0.3 0.789082 0.189082 97.2246 0.811102 0.411102))TXT",
        R"TXT((player_type 5 1.05 47.6544 0.431899 5.79747 0.0055576 0.3 0.623967 0.0239672 88.7276 0.84509 0.44509))TXT",
        R"TXT((player_type 6 1.05 40.4315 0.348514 3.71285 0.00676141 0.3 0.639116 0.039116 65.1307 0.939477 0.539477))TXT",
        R"TXT((player_type 7 1.05 47.6532 0.305574 2.63935 0.0055578 0.3 0.677444 0.0774436 58.9487 0.964205 0.564205))TXT",
        R"TXT((player_type 8 1.05 41.7603 0.391998 4.79995 0.00653996 0.3 0.769878 0.169878 95.245 0.81902 0.41902))TXT",
        R"TXT((player_type 9 1.05 48.2425 0.369138 4.22845 0.00545958 0.3 0.640712 0.0407118 67.8661 0.928536 0.528536))TXT",
        R"TXT((player_type 10 1.05 48.3891 0.452027 6.30066 0.00543516 0.3 0.697206 0.0972064 72.44 0.91024 0.51024))TXT",
        R"TXT((player_type 11 1.05 43.5065 0.300095 2.50237 0.00624892 0.3 0.736774 0.136774 83.1858 0.867257 0.467257))TXT",
        R"TXT((player_type 12 1.05 46.763 0.357911 3.94779 0.00570617 0.3 0.697156 0.0971556 51.2753 0.994899 0.594899))TXT",
        R"TXT((player_type 13 1.05 48.436 0.392676 4.8169 0.00542733 0.3 0.676518 0.0765181 70.0953 0.919619 0.519619))TXT",
        R"TXT((player_type 14 1.05 47.7748 0.492928 7.3232 0.00553753 0.3 0.686811 0.0868113 65.9212 0.936315 0.536315))TXT",
        R"TXT((player_type 15 1.05 45.803 0.42038 5.50949 0.00586616 0.3 0.665493 0.0654933 86.0051 0.85598 0.45598))TXT",
        R"TXT((player_type 16 1.05 45.3444 0.379831 4.49578 0.0059426 0.3 0.779215 0.179215 70.1404 0.919438 0.519438))TXT",
        R"TXT((player_type 17 1.05 51.0665 0.428691 5.71729 0.00498892 0.3 0.757376 0.157376 59.5719 0.961713 0.561713))TXT",
    };
    return texts;
}

// Returned by reference to a static string; the "{T}" is left in place for replace_cycle to fill
// when the event is scheduled.
const std::string& sense_body()
{
    // The only part that changes per cycle is the "{T}" after the keyword; every other value is
    // fixed, so each cycle reports the same body state.
    static const std::string text =
        R"TXT((sense_body {T} (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0)))TXT";
    return text;
}

// Also returned by reference to a static string that is built once.
const std::string& see()
{
    // Holds a single "{T}"; the rest is sent verbatim each cycle, so the player gets the same view
    // every time.
    static const std::string text =
        R"TXT((see {T} ((f c t) 6.7 27 0 0) ((f r t) 58.6 3) ((f g r b) 73 37) ((g r) 69.4 32) ((f g r t) 66 27) ((f p r c) 55.7 41) ((f p r t) 45.2 22) ((f t 0) 6.3 -18 0 0) ((f t r 10) 16.1 -7 0 0) ((f t r 20) 26 -4 0 0) ((f t r 30) 36.2 -3) ((f t r 40) 46.1 -2) ((f t r 50) 56.3 -2) ((f r 0) 73.7 30) ((f r t 10) 68.7 23) ((f r t 20) 66 15) ((f r t 30) 64.1 6) ((f r b 10) 79 37) ((f r b 20) 85.6 42) ((p "Probe" 1 goalie) 3 0 0 0 0 0) ((p "Other" 1 goalie) 9 0 0 0 0 0) ((p "Other" 2) 12.2 0 0 0 180 180)))TXT";
    return text;
}

} // namespace Practice_Templates
