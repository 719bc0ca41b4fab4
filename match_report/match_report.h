// Match_Report: the figures of a match (a recorded session with full state or a game log): score,
// goals, shots, passes, referee calls, set plays, where the ball was and who had it, and per player
// activity, running, stamina and capacity. Each source is first turned into a Match_Record (the
// per-cycle truth, the referee's words, the touches of the ball); one analysis makes the figures.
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
        double capacity = -1.0;  // stamina still to recover in this half; -1 when the source lacks it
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
    // The first call after play went on (a fault, a foul, a goal, the next set play ...), or the
    // one that ended the set play when it was not taken; empty when the record ends first.
    std::string then;
    int then_cycle = -1;
    bool taken() const { return ended == "play_on"; }
};

struct Report_Team {
    std::string name;
    int score = 0;
    int shots = 0;
    // A pass: a kick that is not a shot and carries the ball at least REPORT_SHORTEST_PASS to
    // the next touch, without a stoppage between; completed when a team-mate touches it next.
    // A tussle (a cycle in which players of both sides touched the ball) neither starts nor ends
    // a pass, and for possession the ball is nobody's after it until the next touch.
    int passes_completed = 0;
    int passes_intercepted = 0;  // passes of this team that an opponent played next
    int offsides = 0;            // offside calls against this team
    int set_plays = 0;
    int set_plays_taken = 0;
    int catches = 0;             // balls caught by this team's goalkeeper
    double possession = 0.0;     // share of the cycles of play in which this team touched the ball last
    // The share of its passes that an opponent played next: intercepted / (completed + intercepted);
    // 0 without a pass.
    double intercepted_share() const
    {
        const int tried = passes_completed + passes_intercepted;
        return tried > 0 ? static_cast<double>(passes_intercepted) / tried : 0.0;
    }
};

// How a team defended, from its own point of view (the left team defends x = -52.5, the right
// team x = +52.5), over the cycles of play (play_on) only. "Its third": beyond 17.5 m from the
// centre line on its own side. "Its penalty area": 36 < |x| <= 52.5 on its side, |y| < 20.16.
// Field players: every player of the team but its goalkeeper.
struct Report_Defence {
    double own_third = 0.0;     // share of play with the ball in its third
    // Mean number of its field players nearer to its own goal line than the ball, over the cycles
    // with the ball in its third.
    double goal_side = 0.0;
    // Mean number of its field players inside its penalty area, over the cycles with the ball in
    // that penalty area.
    double in_penalty_area = 0.0;
    // Share of the cycles with the ball in its third in which one of its players (the goalkeeper
    // too) stood within REPORT_PRESSURE_DISTANCE of the ball.
    double pressure = 0.0;
    // Mean number of opponents inside its penalty area with none of its players within
    // REPORT_PRESSURE_DISTANCE of them, over the cycles with the ball in its third.
    double free_attackers = 0.0;
    int own_third_cycles = 0;      // cycles of play with the ball in its third
    int penalty_area_cycles = 0;   // cycles of play with the ball in its penalty area
    int tackles = 0;               // tackles its players made (successful or not)
    int fouls = 0;                 // fouls called against it (foul_charge_l / _r)
    int yellow_cards = 0;
    int red_cards = 0;
    // Per goal conceded, in order: how many of its field players stood within
    // REPORT_GOAL_NEAR_DISTANCE of the ball REPORT_GOAL_LOOK_BACK cycles before the goal (-1 when
    // the record lacks that cycle).
    std::vector<int> near_ball_before_goal;
};

// How a team attacked, towards the opponents' goal.
struct Report_Attack {
    // Completed passes (see Report_Team) that carried the ball more than REPORT_THROUGH_PASS_GAIN
    // towards the opponents' goal, from the kick to the team-mate's touch, past at least one
    // opponent: an opponent who stood, in the cycle of the kick, between the two (its x strictly
    // between the ball's x at the kick and at the touch).
    int through_passes = 0;
    // Kicks from within REPORT_SHOT_RANGE of the opponents' goal that head across their goal line
    // outside the goal mouth (the team's shots, those inside it, are its shots on target).
    int shots_wide = 0;
    // Metres the ball moved towards the opponents' goal (less those it moved back) from one cycle
    // of play to the next while this team had touched it last: carried and passed forward, net.
    double forward_distance = 0.0;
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
    // Stamina and capacity at the end of each half; -1 where the half was not played to its end
    // (capacity also where the source does not hold it).
    std::array<double, 2> half_stamina{-1.0, -1.0};
    std::array<double, 2> half_capacity{-1.0, -1.0};
    Report_Point mean_pos;
    Report_Point final_pos;
    int truth_cycles = 0;
    int type = -1;  // the player type at the end (-1: the record does not tell)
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
    // Every referee call that stops play (free_kick_fault_l, foul_charge_r, offside_l, back_pass_r,
    // drop_ball, ...) with how often it came; set plays and goals are listed apart.
    std::map<std::string, int> calls;
    // The ball's share of the cycles of play in the left, middle and right third of the field.
    std::array<double, 3> thirds{0.0, 0.0, 0.0};
    std::vector<Report_Player> players;  // left then right, by number
    std::vector<std::pair<int, Report_Point>> ball_path;  // the ball per truth cycle
    std::array<Report_Defence, 2> defence;  // per side
    std::array<Report_Attack, 2> attack;    // per side

    int shots() const;
};

// What the analysis needs of a match, whatever recorded it.
struct Match_Record {
    struct Player {
        std::string tag;  // "L1" .. "R11"
        int side = 0;
        int number = 0;
        bool goalie = false;
        int cycles = 0;       // cycles it was on the field (between two sense_bodies or two shows)
        int body_cycles = 0;  // of those, cycles with a body command
        int type = -1;        // its player type at the end (-1: unknown)
        int tackles = 0;      // tackle commands the server carried out
    };
    // A touch of the ball: a kick that moved it, or a goalkeeper's catch.
    struct Touch {
        int cycle = 0;  // the cycle in which the command was carried out
        int side = 0;
        int number = 0;
        bool kick = true;
    };
    std::array<std::string, 2> team_names;
    std::vector<Truth_Cycle> truth;  // one per cycle, in cycle order
    std::vector<std::pair<int, std::string>> referee;  // every referee word with its cycle, in order
    std::vector<Player> players;
    std::vector<Touch> touches;  // in cycle order
    int half_cycles = 0;  // cycles of a half; 0 when unknown (the "half_time" word ends the first)
};

// Every cycle's truth of a session (read with its "truth" lines), in cycle order; the last full
// state recorded for each cycle (while the clock stands before a kick-off, the one it moves on from).
std::vector<Truth_Cycle> session_truth(const Session_Log& log);

// The record of a session: kicks from each player's own commands (the first body command of a
// cycle, confirmed by its kick counter and by the ball within reach of the player's type in the
// latest full state the player had before it), tackles from the first body command of a cycle,
// catches from the referee's goalie_catch_ball words, each player's type from the
// "(change_player_type N T)" its team-mates heard (type 0 without one).
Match_Record session_record(const Session_Log& log);

// The figures of a record. `beliefs` maps a player tag to the text of its debug records (one
// record a line, as mirl_replay prints them or the debug server receives them).
Match_Report analyse_match(const Match_Record& record, const std::map<std::string, std::string>& beliefs = {});

// The whole report of a session: analyse_match(session_record(log), beliefs).
Match_Report make_match_report(const Session_Log& log, const std::map<std::string, std::string>& beliefs = {});

// The report as text.
void print_match_report(const Match_Report& report, std::ostream& out);

// Within reach of a kick by a player of the default type (or of an unknown one): player radius +
// ball radius + kickable margin.
inline constexpr double REPORT_KICKABLE = 1.085;
// A kick that carries the ball less far than this to the next touch is no pass.
inline constexpr double REPORT_SHORTEST_PASS = 5.0;
// A step longer than this is a move or a placement, not running (top speed 1.05 plus noise).
inline constexpr double REPORT_LONGEST_STEP = 1.5;
// A player this near the ball presses it; an opponent with none of a team's players this near
// is free.
inline constexpr double REPORT_PRESSURE_DISTANCE = 3.0;
// The goal-side players at a goal: those this near the ball so many cycles before it.
inline constexpr double REPORT_GOAL_NEAR_DISTANCE = 10.0;
inline constexpr int REPORT_GOAL_LOOK_BACK = 10;
// A through pass gains more than this towards the opponents' goal.
inline constexpr double REPORT_THROUGH_PASS_GAIN = 10.0;
// A kick heading across the opponents' goal line from this near their goal is a shot, on target or wide.
inline constexpr double REPORT_SHOT_RANGE = 30.0;
