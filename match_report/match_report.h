// Match_Report: the figures of a recorded session with full state (a practice match or a real one):
// score, goals, shots, passes, referee calls, set plays, and per player activity and running, all
// worked out from the recorded truth, referee words and the players' own commands.
#pragma once

#include <algorithm>
#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session_log/session_log.h"

// A point in the server's frame (the left team attacks towards +x).
struct Report_Point {
    double x = 0.0;
    double y = 0.0;
};

// One cycle of the truth: play mode, score, ball and every player on the field.
struct Truth_Cycle {
    struct Player {
        bool present = false;
        Report_Point pos;
        double body = 0.0;  // absolute body direction, degrees
        double stamina = 0.0;
    };
    int time = 0;
    std::string mode;  // "play_on", "kick_off_l", ...
    std::array<int, 2> score{0, 0};
    Report_Point ball;
    Report_Point ball_vel;
    std::array<Player, 22> players{};  // left 1..11 at 0..10, right 1..11 at 11..21
};

// A kick of the ball that the truth confirms: the kicker stood within reach of it.
struct Report_Kick {
    int cycle = 0;
    int side = 0;  // 0 left, 1 right
    int number = 0;
    Report_Point from;     // the ball when kicked
    Report_Point heading;  // where the ball's path (after the kick) ends or crosses the goal line
    bool shot = false;     // the ball heads for the opponents' goal mouth
    bool goal = false;     // the shot that gave a goal
};

struct Report_Goal {
    int cycle = 0;
    int side = 0;           // the side that scored
    int scorer_side = -1;   // side of the last kicker (-1: nobody kicked)
    int scorer_number = 0;
    std::array<int, 2> score{0, 0};
};

// A set play from the referee's call to the next change of play mode.
struct Report_Set_Play {
    int cycle = 0;
    std::string mode;   // "kick_in_l", ...
    int cycles = 0;     // until the next change
    std::string ended;  // the mode that followed ("play_on" when taken, "drop_ball", ...)
    bool taken() const { return ended == "play_on"; }
};

struct Report_Team {
    std::string name;
    int score = 0;
    int shots = 0;
    // A pass: a kick that is not a shot and carries the ball at least REPORT_SHORTEST_PASS to
    // the next touch, without a stoppage between; completed when a team-mate touches it next.
    int passes_completed = 0;
    int passes_intercepted = 0;  // passes of this team that an opponent played next
    int offsides = 0;            // offside calls against this team
    int set_plays = 0;
    int set_plays_taken = 0;
};

// Belief errors of one player against the truth (from its debug records or a replay's).
struct Belief_Errors {
    int records = 0;  // records judged
    double self_median = 0.0, self_p95 = 0.0;  // metres
    double body_median = 0.0, body_p95 = 0.0;  // degrees
    int ball_records = 0;                    // records with the ball seen in that cycle
    double ball_median = 0.0, ball_p95 = 0.0;  // metres
};

struct Report_Player {
    std::string tag;
    int side = 0;
    int number = 0;
    bool goalie = false;
    int cycles = 0;       // its sense_bodies (each closes a cycle)
    int body_cycles = 0;  // cycles in which it sent a body command (the server takes the first)
    double distance = 0.0;  // metres run (jumps of a move or a placement not counted)
    double stamina = 0.0;   // at the end
    Report_Point mean_pos;
    Report_Point final_pos;
    int truth_cycles = 0;
    std::optional<Belief_Errors> beliefs;
    double body_share() const { return cycles > 0 ? std::min(1.0, static_cast<double>(body_cycles) / cycles) : 0.0; }
};

struct Match_Report {
    int first_cycle = 0;
    int last_cycle = 0;
    std::array<Report_Team, 2> teams;
    std::vector<Report_Goal> goals;
    std::vector<Report_Kick> kicks;
    std::vector<Report_Set_Play> set_plays;
    std::vector<std::pair<int, std::string>> referee;  // every referee word with its cycle
    int drop_balls = 0;
    std::vector<Report_Player> players;  // left then right, by number
    std::vector<std::pair<int, Report_Point>> ball_path;  // the ball per truth cycle

    int shots() const;
};

// Every cycle's truth of a session (read with its "truth" lines), in cycle order; the last full
// state recorded for each cycle (while the clock stands before a kick-off, the one it moves on from).
std::vector<Truth_Cycle> session_truth(const Session_Log& log);

// The whole report. `beliefs` maps a player tag to the text of its debug records (one record a
// line, as mirl_replay prints them or the debug server receives them).
Match_Report make_match_report(const Session_Log& log, const std::map<std::string, std::string>& beliefs = {});

// The report as text.
void print_match_report(const Match_Report& report, std::ostream& out);

// Within reach of a kick: player radius + ball radius + kickable margin.
inline constexpr double REPORT_KICKABLE = 1.085;
// A kick that carries the ball less far than this to the next touch is no pass.
inline constexpr double REPORT_SHORTEST_PASS = 5.0;
// A step longer than this is a move or a placement, not running (top speed 1.05 plus noise).
inline constexpr double REPORT_LONGEST_STEP = 1.5;
