// The match report: truth, referee words and the players' commands of a recorded session turned
// into the figures of a match.
#include "match_report/match_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <sstream>

#include "debug_view/client_debug_view.h"
#include "soccer_basic_lib/aural_body_parsers.h"

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double GOAL_HALF_WIDTH = 7.01;
constexpr double BALL_DECAY = 0.94;

int slot_of(int side, int number) { return side * 11 + number - 1; }

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Play mode and score of a full state: "(pmode WORD)" and "(score L R)".
void read_mode_and_score(const std::string& text, Truth_Cycle& c)
{
    const std::size_t m = text.find("(pmode ");
    if (m != std::string::npos) {
        const std::size_t end = text.find(')', m);
        if (end != std::string::npos) {
            c.mode = text.substr(m + 7, end - m - 7);
        }
    }
    const std::size_t s = text.find("(score ");
    if (s != std::string::npos) {
        std::sscanf(text.c_str() + s, "(score %d %d)", &c.score[0], &c.score[1]);
    }
}

// What the session says of one player tag: registration and side.
struct Tag_Info {
    std::string team;
    bool goalie = false;
    int side = -1;
    int number = 0;
};

std::map<std::string, Tag_Info> tag_infos(const Session_Log& log)
{
    std::map<std::string, Tag_Info> tags;
    for (const Session_Entry& e : log.entries()) {
        Tag_Info& t = tags[e.tag];
        const std::string text = Session_Log::until_nul(e.text);
        if (!e.from_server && t.team.empty() && starts_with(text, "(init ")) {
            const std::size_t end = text.find_first_of(" )", 6);
            t.team = text.substr(6, end == std::string::npos ? std::string::npos : end - 6);
            t.goalie = text.find("(goalie)") != std::string::npos;
        } else if (e.from_server && !e.truth && t.side < 0 && starts_with(text, "(init ")) {
            char letter = 0;
            int number = 0;
            if (std::sscanf(text.c_str(), "(init %c %d", &letter, &number) == 2 && (letter == 'l' || letter == 'r') &&
                number >= 1 && number <= 11) {
                t.side = letter == 'l' ? 0 : 1;
                t.number = number;
            }
        }
    }
    for (auto it = tags.begin(); it != tags.end();) {
        it = it->second.side < 0 ? tags.erase(it) : std::next(it);
    }
    return tags;
}

// Every referee word once, with its cycle, in cycle order (each listener hears the same words).
std::vector<std::pair<int, std::string>> referee_words(const Session_Log& log)
{
    std::vector<std::pair<int, std::string>> words;
    std::set<std::pair<int, std::string>> seen;
    for (const Session_Entry& e : log.entries()) {
        if (!e.from_server || e.truth) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        int cycle = 0;
        char word[256] = {};
        if (std::sscanf(text.c_str(), "(hear %d referee %255[a-z_0-9])", &cycle, word) == 2 &&
            seen.insert({cycle, word}).second) {
            words.emplace_back(cycle, word);
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return words;
}

bool is_set_play(const std::string& mode)
{
    for (const char* p : {"kick_off_", "kick_in_", "free_kick_", "corner_kick_", "goal_kick_", "indirect_free_kick_"}) {
        if (starts_with(mode, p) && (mode.back() == 'l' || mode.back() == 'r') && mode.size() == std::strlen(p) + 1) {
            return true;
        }
    }
    return false;
}

// Modes in which a kick does not move the ball: before kick-off, time over, and the stoppages
// (a goal, an offside, a foul or fault); a goal kick is played.
bool kick_refused(const std::string& mode)
{
    return mode == "before_kick_off" || mode == "time_over" ||
           (starts_with(mode, "goal_") && !starts_with(mode, "goal_kick_")) || starts_with(mode, "offside_") ||
           starts_with(mode, "foul_") || starts_with(mode, "free_kick_fault_") || starts_with(mode, "back_pass_") ||
           starts_with(mode, "catch_fault_");
}

// A touch of the ball: a kick, or a goalkeeper's catch.
struct Touch {
    int cycle = 0;
    Report_Point ball;  // where the ball was
    int side = 0;
    int number = 0;
    int kick = -1;  // index into the report's kicks, -1 for a catch
};

// Where a ball leaving `from` with velocity `vel` ends, or crosses the goal line ahead of it;
// `mouth` tells whether that crossing is between the posts.
Report_Point ball_heading(Report_Point from, Report_Point vel, bool& mouth)
{
    const double travel = 1.0 / (1.0 - BALL_DECAY);
    Report_Point end{from.x + vel.x * travel, from.y + vel.y * travel};
    mouth = false;
    if (std::fabs(end.x) > PITCH_HALF_LENGTH && vel.x != 0.0) {
        const double line = end.x > 0 ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH;
        const double k = (line - from.x) / vel.x;
        if (k >= 0) {
            end = {line, from.y + vel.y * k};
            mouth = std::fabs(end.y) <= GOAL_HALF_WIDTH;
        }
    }
    return end;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double wrap_degrees(double a)
{
    a = std::fmod(a + 180.0, 360.0);
    return (a < 0 ? a + 360.0 : a) - 180.0;
}

// Errors of the debug records in `records` against the truth, for the player at `slot`. The
// records are in the player's own team frame; the truth is turned into it. The ball counts only
// where it was seen in that cycle and off the centre mark.
Belief_Errors judge_beliefs(const std::string& records, int side, int slot, const std::map<int, const Truth_Cycle*>& truth)
{
    std::vector<double> self, body, ball;
    const double sign = side == 0 ? 1.0 : -1.0;
    std::istringstream in(records);
    std::string line;
    while (std::getline(in, line)) {
        Client_Debug_View view;
        if (!view.parse(line) || !view.snapshot()) {
            continue;
        }
        const auto& s = *view.snapshot();
        const int cycle = s.game_state.time.cycle;
        const auto t = truth.find(cycle);
        if (cycle <= 0 || t == truth.end() || !t->second->players[slot].present) {
            continue;
        }
        const Truth_Cycle::Player& p = t->second->players[slot];
        const double tx = sign * p.pos.x, ty = sign * p.pos.y;
        self.push_back(std::hypot(s.self.coordinate.value.x() - tx, s.self.coordinate.value.y() - ty));
        const double true_body = side == 0 ? p.body : p.body + 180.0;
        body.push_back(std::fabs(wrap_degrees(s.self.body_direction.value.degree() - true_body)));
        const Report_Point b = t->second->ball;
        if (s.ball.coordinate_accuracy == 0 && (b.x != 0.0 || b.y != 0.0)) {
            ball.push_back(std::hypot(s.ball.coordinate.value.x() - sign * b.x, s.ball.coordinate.value.y() - sign * b.y));
        }
    }
    Belief_Errors e;
    e.records = static_cast<int>(self.size());
    e.self_median = quantile(self, 0.5);
    e.self_p95 = quantile(self, 0.95);
    e.body_median = quantile(body, 0.5);
    e.body_p95 = quantile(body, 0.95);
    e.ball_records = static_cast<int>(ball.size());
    e.ball_median = quantile(ball, 0.5);
    e.ball_p95 = quantile(ball, 0.95);
    return e;
}

}  // namespace

int Match_Report::shots() const
{
    return static_cast<int>(std::count_if(kicks.begin(), kicks.end(), [](const Report_Kick& k) { return k.shot; }));
}

namespace {

// The truth of one full-state text; false when it is none.
bool truth_of_fullstate(const std::string& text, Truth_Cycle& c)
{
    int time = 0;
    if (text.compare(0, 11, "(fullstate ") != 0 || std::sscanf(text.c_str(), "(fullstate %d", &time) != 1) {
        return false;
    }
    Sensor_Message m;
    // Side 1 (left) keeps the server's frame: teammates are the left team, opponents the right.
    if (!parse_fullstate(text, 1, 0, m) || !m.fullstate) {
        return false;
    }
    c = Truth_Cycle{};
    c.time = time;
    read_mode_and_score(text, c);
    c.ball = {m.fullstate->ball_position.x(), m.fullstate->ball_position.y()};
    c.ball_vel = {m.fullstate->ball_velocity.x(), m.fullstate->ball_velocity.y()};
    for (int side = 0; side < 2; ++side) {
        const auto& team = side == 0 ? m.fullstate->teammates : m.fullstate->opponents;
        for (int n = 1; n <= 11; ++n) {
            const Full_State_Player& fp = team[static_cast<std::size_t>(n - 1)];
            Truth_Cycle::Player& p = c.players[static_cast<std::size_t>(slot_of(side, n))];
            p.present = fp.known;
            p.pos = {fp.position.x(), fp.position.y()};
            p.body = fp.body_direction.degree();
            p.stamina = fp.seventh_value;
        }
    }
    return true;
}

}  // namespace

std::vector<Truth_Cycle> session_truth(const Session_Log& log)
{
    std::map<int, Truth_Cycle> cycles;
    for (const Session_Entry& e : log.entries()) {
        if (!e.from_server || e.text.compare(0, 11, "(fullstate ") != 0) {
            continue;
        }
        Truth_Cycle c;
        if (truth_of_fullstate(Session_Log::until_nul(e.text), c)) {
            const int time = c.time;
            cycles[time] = std::move(c);
        }
    }
    std::vector<Truth_Cycle> out;
    out.reserve(cycles.size());
    for (auto& [time, c] : cycles) {
        out.push_back(std::move(c));
    }
    return out;
}

Match_Record session_record(const Session_Log& log)
{
    Match_Record rec;
    rec.truth = session_truth(log);
    std::map<int, const Truth_Cycle*> at;
    for (const Truth_Cycle& c : rec.truth) {
        at[c.time] = &c;
    }
    const std::map<std::string, Tag_Info> tags = tag_infos(log);
    for (const auto& [tag, info] : tags) {
        if (rec.team_names[static_cast<std::size_t>(info.side)].empty()) {
            rec.team_names[static_cast<std::size_t>(info.side)] = info.team;
        }
    }
    rec.referee = referee_words(log);

    // Kicks, from each player's own commands: the first body command of a cycle (the time between
    // two sense_bodies) is the one the server takes; a kick counts where the truth has the ball
    // within reach.
    std::map<std::string, int> cycle_of;  // the cycle of each tag's latest sense_body
    // Sense_bodies counted per tag (the clock stands before a kick-off, so a cycle number may
    // come several times), and the count at each tag's latest body command.
    std::map<std::string, int> steps_of;
    std::map<std::string, int> body_sent;
    std::map<std::string, int> body_cycles_of;
    std::map<std::string, int> tackles_of;
    // A kick waits for the next sense_body: it counts when the player's kick counter rose (a
    // kick out of reach or of a second body command does not raise it).
    std::map<std::string, int> kicks_counted;
    std::map<std::string, std::optional<Match_Record::Touch>> pending;
    // The reach of each player type (from its "(player_type ID SPEED STAMINA DECAY INERTIA DASH SIZE
    // MARGIN ...)") and each player's type (every player starts with type 0).
    std::map<int, double> reach_of_type;
    std::array<int, 22> type_of{};
    // The latest full state each player had (sent or recorded as its truth): the field it acted
    // on. While the clock stands it may differ from the cycle's last one (a kick that was called a
    // fault is judged by the mode before the call).
    std::map<std::string, Truth_Cycle> latest;
    for (const Session_Entry& e : log.entries()) {
        const auto info = tags.find(e.tag);
        if (info == tags.end()) {
            continue;
        }
        const std::string text = Session_Log::until_nul(e.text);
        if (e.from_server && text.compare(0, 11, "(fullstate ") == 0) {
            Truth_Cycle c;
            if (truth_of_fullstate(text, c)) {
                latest[e.tag] = std::move(c);
            }
        }
        if (e.truth) {
            continue;
        }
        if (e.from_server) {
            int cycle = 0;
            int id = 0;
            int number = 0;
            double values[7] = {};
            if (std::sscanf(text.c_str(), "(player_type %d %lf %lf %lf %lf %lf %lf %lf", &id, &values[0], &values[1],
                            &values[2], &values[3], &values[4], &values[5], &values[6]) == 8) {
                reach_of_type[id] = values[5] + 0.085 + values[6];
            } else if (std::sscanf(text.c_str(), "(change_player_type %d %d)", &number, &id) == 2 && number >= 1 &&
                       number <= 11) {
                // A team-mate's new type (an opponent's comes without it).
                type_of[static_cast<std::size_t>(slot_of(info->second.side, number))] = id;
            }
            if (std::sscanf(text.c_str(), "(sense_body %d", &cycle) == 1) {
                cycle_of[e.tag] = cycle;
                ++steps_of[e.tag];
                int kicks = kicks_counted[e.tag];
                const std::size_t k = text.find("(kick ");
                const bool counted = k != std::string::npos && std::sscanf(text.c_str() + k, "(kick %d)", &kicks) == 1;
                std::optional<Match_Record::Touch>& kick = pending[e.tag];
                if (kick && (!counted || kicks > kicks_counted[e.tag])) {
                    rec.touches.push_back(*kick);
                }
                kick.reset();
                kicks_counted[e.tag] = kicks;
            }
            continue;
        }
        const auto cycle = cycle_of.find(e.tag);
        if (cycle == cycle_of.end()) {
            continue;
        }
        // The body command of the datagram: the first of dash, turn, kick, move, catch, tackle.
        std::size_t first = std::string::npos;
        std::string verb;
        for (const char* v : {"(dash ", "(turn ", "(kick ", "(move ", "(catch ", "(tackle "}) {
            const std::size_t p = text.find(v);
            if (p < first) {
                first = p;
                verb = v;
            }
        }
        if (first == std::string::npos) {
            continue;
        }
        const auto sent = body_sent.find(e.tag);
        if (sent != body_sent.end() && sent->second == steps_of[e.tag]) {
            continue;  // a second body command in the cycle is dropped
        }
        body_sent[e.tag] = steps_of[e.tag];
        ++body_cycles_of[e.tag];
        if (verb == "(tackle ") {
            // Its sense_body (protocol 7) has no tackle counter: the cycle's first body command is
            // the one the server carries out.
            ++tackles_of[e.tag];
            continue;
        }
        const auto own = latest.find(e.tag);
        const auto t = at.find(cycle->second);
        const Truth_Cycle* state = own != latest.end() ? &own->second : t != at.end() ? t->second : nullptr;
        if (verb != "(kick " || state == nullptr || kick_refused(state->mode)) {
            continue;
        }
        const int slot = slot_of(info->second.side, info->second.number);
        const Truth_Cycle::Player& p = state->players[static_cast<std::size_t>(slot)];
        const Report_Point ball = state->ball;
        const auto reach = reach_of_type.find(type_of[static_cast<std::size_t>(slot)]);
        const double kickable = reach != reach_of_type.end() ? reach->second : REPORT_KICKABLE;
        if (!p.present || std::hypot(p.pos.x - ball.x, p.pos.y - ball.y) > kickable + 1e-9) {
            continue;
        }
        pending[e.tag] = Match_Record::Touch{cycle->second, info->second.side, info->second.number, true};
    }
    // Catches, from the referee's word.
    for (const auto& [cycle, word] : rec.referee) {
        if (starts_with(word, "goalie_catch_ball_") && word.size() == 19) {
            const int side = word.back() == 'l' ? 0 : 1;
            for (const auto& [tag, info] : tags) {
                if (info.side == side && info.goalie && at.count(cycle) != 0) {
                    rec.touches.push_back({cycle, side, info.number, false});
                }
            }
        }
    }
    std::stable_sort(rec.touches.begin(), rec.touches.end(),
                     [](const Match_Record::Touch& a, const Match_Record::Touch& b) { return a.cycle < b.cycle; });
    for (const auto& [tag, info] : tags) {
        rec.players.push_back({tag, info.side, info.number, info.goalie, steps_of[tag], body_cycles_of[tag],
                               type_of[static_cast<std::size_t>(slot_of(info.side, info.number))], tackles_of[tag]});
    }
    return rec;
}

Match_Report make_match_report(const Session_Log& log, const std::map<std::string, std::string>& beliefs)
{
    return analyse_match(session_record(log), beliefs);
}

namespace {

// Play stops for these calls until a set play follows: fouls, faults, offsides, back passes, drop
// balls (a goal and the end of a half are not calls).
bool is_call(const std::string& word)
{
    return word != "play_on" && !is_set_play(word) && !starts_with(word, "goal_") && word != "before_kick_off" &&
           word != "half_time" && word != "time_up" && word != "time_over" && word != "time_up_without_a_team" &&
           !starts_with(word, "goalie_catch_ball_");
}

// The cycle at which half `half` (0 or 1) ends, or -1 when the record cannot tell.
int half_end(const Match_Record& rec, int half)
{
    if (rec.half_cycles > 0) {
        return rec.half_cycles * (half + 1);
    }
    for (const auto& [cycle, word] : rec.referee) {
        if ((half == 0 && word == "half_time") || (half == 1 && (word == "time_up" || word == "time_over"))) {
            return cycle;
        }
    }
    return -1;
}

// A point in a team's own frame: its goal line at x = -52.5, the opponents' at +52.5.
Report_Point own_frame(int side, Report_Point p) { return side == 0 ? p : Report_Point{-p.x, -p.y}; }

constexpr double PENALTY_AREA_DEPTH = 16.5;
constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;
// The ball moves at most 3 m a cycle; a longer step is a placement.
constexpr double BALL_LONGEST_STEP = 3.5;

// In its own penalty area, in a team's own frame.
bool in_own_penalty_area(Report_Point own)
{
    return own.x < -PITCH_HALF_LENGTH + PENALTY_AREA_DEPTH && own.x >= -PITCH_HALF_LENGTH &&
           std::fabs(own.y) < PENALTY_AREA_HALF_WIDTH;
}

double distance(Report_Point a, Report_Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether a completed pass from `a` to `b` (team-mates' touches) is a through pass: it gains more
// than REPORT_THROUGH_PASS_GAIN towards the opponents' goal and passes an opponent who stood,
// in the cycle of the kick, between the two lines of the ball.
bool through_pass(const Touch& a, const Touch& b, const Truth_Cycle& at_kick)
{
    const double from = own_frame(a.side, a.ball).x;
    const double to = own_frame(a.side, b.ball).x;
    if (to - from <= REPORT_THROUGH_PASS_GAIN) {
        return false;
    }
    for (int n = 1; n <= 11; ++n) {
        const Truth_Cycle::Player& p = at_kick.players[static_cast<std::size_t>(slot_of(1 - a.side, n))];
        const double x = own_frame(a.side, p.pos).x;
        if (p.present && x > from && x < to) {
            return true;
        }
    }
    return false;
}

// The defence figures of both teams and the forward distance of their attack, over the cycles of
// play (`touches` in cycle order tell who touched the ball last).
void analyse_defence(const Match_Record& rec, const std::vector<Touch>& touches, Match_Report& r)
{
    std::array<bool, 22> goalie{};
    for (const Match_Record::Player& p : rec.players) {
        if (p.number >= 1 && p.number <= 11 && (p.side == 0 || p.side == 1)) {
            goalie[static_cast<std::size_t>(slot_of(p.side, p.number))] = p.goalie;
        }
    }
    struct Sums {
        int play = 0;
        int goal_side = 0, in_area = 0, pressed = 0, free_attackers = 0;
    };
    std::array<Sums, 2> sums{};
    std::size_t next_touch = 0;
    int last_side = -1;
    const Truth_Cycle* previous = nullptr;
    for (const Truth_Cycle& c : rec.truth) {
        while (next_touch < touches.size() && touches[next_touch].cycle < c.time) {
            last_side = touches[next_touch++].side;
        }
        const Truth_Cycle* before = previous;
        previous = &c;
        if (c.mode != "play_on") {
            continue;
        }
        if (before != nullptr && before->time + 1 == c.time && last_side >= 0) {
            const Report_Point from = own_frame(last_side, before->ball);
            const Report_Point to = own_frame(last_side, c.ball);
            if (distance(from, to) <= BALL_LONGEST_STEP) {
                r.attack[static_cast<std::size_t>(last_side)].forward_distance += to.x - from.x;
            }
        }
        for (int side = 0; side < 2; ++side) {
            Sums& sum = sums[static_cast<std::size_t>(side)];
            ++sum.play;
            const Report_Point ball = own_frame(side, c.ball);
            if (ball.x >= -PITCH_HALF_LENGTH / 3.0) {
                continue;
            }
            Report_Defence& d = r.defence[static_cast<std::size_t>(side)];
            ++d.own_third_cycles;
            const bool ball_in_area = in_own_penalty_area(ball);
            d.penalty_area_cycles += ball_in_area ? 1 : 0;
            bool pressed = false;
            for (int n = 1; n <= 11; ++n) {
                const auto slot = static_cast<std::size_t>(slot_of(side, n));
                const Truth_Cycle::Player& p = c.players[slot];
                if (!p.present) {
                    continue;
                }
                const Report_Point own = own_frame(side, p.pos);
                pressed = pressed || distance(own, ball) <= REPORT_PRESSURE_DISTANCE;
                if (goalie[slot]) {
                    continue;
                }
                sum.goal_side += own.x < ball.x ? 1 : 0;
                sum.in_area += ball_in_area && in_own_penalty_area(own) ? 1 : 0;
            }
            sum.pressed += pressed ? 1 : 0;
            for (int n = 1; n <= 11; ++n) {
                const Truth_Cycle::Player& o = c.players[static_cast<std::size_t>(slot_of(1 - side, n))];
                if (!o.present || !in_own_penalty_area(own_frame(side, o.pos))) {
                    continue;
                }
                bool marked = false;
                for (int m = 1; m <= 11 && !marked; ++m) {
                    const Truth_Cycle::Player& p = c.players[static_cast<std::size_t>(slot_of(side, m))];
                    marked = p.present && distance(p.pos, o.pos) <= REPORT_PRESSURE_DISTANCE;
                }
                sum.free_attackers += marked ? 0 : 1;
            }
        }
    }
    for (std::size_t side = 0; side < 2; ++side) {
        Report_Defence& d = r.defence[side];
        const Sums& sum = sums[side];
        const auto mean = [](int total, int cycles) { return cycles > 0 ? static_cast<double>(total) / cycles : 0.0; };
        d.own_third = mean(d.own_third_cycles, sum.play);
        d.goal_side = mean(sum.goal_side, d.own_third_cycles);
        d.in_penalty_area = mean(sum.in_area, d.penalty_area_cycles);
        d.pressure = mean(sum.pressed, d.own_third_cycles);
        d.free_attackers = mean(sum.free_attackers, d.own_third_cycles);
    }

    // Tackles from the players, fouls and cards from the calls.
    for (const Match_Record::Player& p : rec.players) {
        if (p.side == 0 || p.side == 1) {
            r.defence[static_cast<std::size_t>(p.side)].tackles += p.tackles;
        }
    }
    for (const auto& [word, count] : r.calls) {
        char letter = 0;
        int number = 0;
        int* figure = nullptr;
        if (starts_with(word, "foul_") && word.size() > 7 && word[word.size() - 2] == '_') {
            letter = word.back();
            if (letter == 'l' || letter == 'r') {
                figure = &r.defence[letter == 'l' ? 0 : 1].fouls;
            }
        } else if (std::sscanf(word.c_str(), "yellow_card_%c_%d", &letter, &number) == 2 && (letter == 'l' || letter == 'r')) {
            figure = &r.defence[letter == 'l' ? 0 : 1].yellow_cards;
        } else if (std::sscanf(word.c_str(), "red_card_%c_%d", &letter, &number) == 2 && (letter == 'l' || letter == 'r')) {
            figure = &r.defence[letter == 'l' ? 0 : 1].red_cards;
        }
        if (figure != nullptr) {
            *figure += count;
        }
    }

    // Each goal conceded: the conceding team's field players near the ball a little before it.
    std::map<int, const Truth_Cycle*> at;
    for (const Truth_Cycle& c : rec.truth) {
        at[c.time] = &c;
    }
    for (const Report_Goal& g : r.goals) {
        const int side = 1 - g.side;
        const auto c = at.find(g.cycle - REPORT_GOAL_LOOK_BACK);
        int near = -1;
        if (c != at.end()) {
            near = 0;
            for (int n = 1; n <= 11; ++n) {
                const auto slot = static_cast<std::size_t>(slot_of(side, n));
                const Truth_Cycle::Player& p = c->second->players[slot];
                near += p.present && !goalie[slot] && distance(p.pos, c->second->ball) <= REPORT_GOAL_NEAR_DISTANCE ? 1 : 0;
            }
        }
        r.defence[static_cast<std::size_t>(side)].near_ball_before_goal.push_back(near);
    }
}

}  // namespace

Match_Report analyse_match(const Match_Record& rec, const std::map<std::string, std::string>& beliefs)
{
    Match_Report r;
    const std::vector<Truth_Cycle>& truth = rec.truth;
    std::map<int, const Truth_Cycle*> at;
    for (const Truth_Cycle& c : truth) {
        at[c.time] = &c;
        r.ball_path.emplace_back(c.time, c.ball);
    }
    if (!truth.empty()) {
        r.first_cycle = truth.front().time;
        r.last_cycle = truth.back().time;
        r.teams[0].score = truth.back().score[0];
        r.teams[1].score = truth.back().score[1];
    }
    for (int side = 0; side < 2; ++side) {
        r.teams[static_cast<std::size_t>(side)].name = rec.team_names[static_cast<std::size_t>(side)];
    }
    r.referee = rec.referee;

    // Kicks: where the ball was, and where the kick sent it (from the next cycle's truth).
    std::vector<Touch> touches;
    for (const Match_Record::Touch& t : rec.touches) {
        const auto c = at.find(t.cycle);
        if (c == at.end()) {
            continue;
        }
        const Report_Point ball = c->second->ball;
        if (!t.kick) {
            touches.push_back({t.cycle, ball, t.side, t.number, -1});
            ++r.teams[static_cast<std::size_t>(t.side)].catches;
            continue;
        }
        Report_Kick k;
        k.cycle = t.cycle;
        k.side = t.side;
        k.number = t.number;
        k.from = ball;
        bool mouth = false;
        const auto next = at.find(t.cycle + 1);
        if (next != at.end()) {
            k.heading = ball_heading(next->second->ball, next->second->ball_vel, mouth);
            const double goal_line = k.side == 0 ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH;
            k.shot = mouth && k.heading.x == goal_line;
            if (!k.shot && k.heading.x == goal_line &&
                distance(ball, Report_Point{goal_line, 0.0}) <= REPORT_SHOT_RANGE) {
                ++r.attack[static_cast<std::size_t>(k.side)].shots_wide;
            }
        } else {
            k.heading = ball;
        }
        touches.push_back({t.cycle, ball, t.side, t.number, static_cast<int>(r.kicks.size())});
        r.kicks.push_back(k);
    }

    // Tussles: cycles in which players of both sides touched the ball. The record lists a cycle's
    // touches side by side, not in the order they came, so none of them is the last one: after a
    // tussle the ball is nobody's until the next touch, and no pass starts or ends in one (taking
    // the record's order would give every tussle to the right side).
    std::set<int> tussles;
    for (std::size_t i = 0; i + 1 < touches.size(); ++i) {
        if (touches[i].cycle == touches[i + 1].cycle && touches[i].side != touches[i + 1].side) {
            tussles.insert(touches[i].cycle);
        }
    }

    // Passes: a kick (not a shot) that carries the ball some way to another player's touch, with
    // no stoppage between; shorter ones are dribbles and tussles for the ball.
    const auto stoppage_between = [&r](int from, int to) {
        for (const auto& [cycle, word] : r.referee) {
            if (cycle > from && cycle <= to && word != "play_on" &&
                !(cycle == to && starts_with(word, "goalie_catch_ball_"))) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i + 1 < touches.size(); ++i) {
        const Touch& a = touches[i];
        const Touch& b = touches[i + 1];
        if (a.kick < 0 || r.kicks[static_cast<std::size_t>(a.kick)].shot || (a.side == b.side && a.number == b.number) ||
            std::hypot(b.ball.x - a.ball.x, b.ball.y - a.ball.y) < REPORT_SHORTEST_PASS || stoppage_between(a.cycle, b.cycle) ||
            tussles.count(a.cycle) > 0 || tussles.count(b.cycle) > 0) {
            continue;
        }
        Report_Team& team = r.teams[static_cast<std::size_t>(a.side)];
        if (a.side == b.side) {
            ++team.passes_completed;
            const auto kicked = at.find(a.cycle);
            if (kicked != at.end() && through_pass(a, b, *kicked->second)) {
                ++r.attack[static_cast<std::size_t>(a.side)].through_passes;
            }
        } else {
            ++team.passes_intercepted;
        }
    }

    // Referee calls: goals, offsides, drop balls, set plays and how long they lasted.
    for (std::size_t i = 0; i < r.referee.size(); ++i) {
        const auto& [cycle, word] = r.referee[i];
        Report_Goal g;
        char letter = 0;
        int n = 0;
        if (std::sscanf(word.c_str(), "goal_%c_%d", &letter, &n) == 2 && (letter == 'l' || letter == 'r')) {
            g.cycle = cycle;
            g.side = letter == 'l' ? 0 : 1;
            g.score = r.goals.empty() ? std::array<int, 2>{0, 0} : r.goals.back().score;
            g.score[static_cast<std::size_t>(g.side)] = n;
            for (auto t = touches.rbegin(); t != touches.rend(); ++t) {
                if (t->cycle <= cycle) {
                    g.scorer_side = t->side;
                    g.scorer_number = t->number;
                    if (t->kick >= 0) {
                        r.kicks[static_cast<std::size_t>(t->kick)].goal = true;
                    }
                    break;
                }
            }
            r.goals.push_back(g);
            continue;
        }
        if (is_call(word)) {
            ++r.calls[word];
        }
        if (starts_with(word, "offside_") && word.size() == 9) {
            ++r.teams[word.back() == 'l' ? 0 : 1].offsides;
        } else if (word == "drop_ball") {
            ++r.drop_balls;
        } else if (is_set_play(word)) {
            Report_Set_Play s;
            s.cycle = cycle;
            s.mode = word;
            if (i + 1 < r.referee.size()) {
                s.cycles = r.referee[i + 1].first - cycle;
                s.ended = r.referee[i + 1].second;
            } else {
                s.cycles = r.last_cycle - cycle;
                s.ended = "end of the recording";
            }
            for (std::size_t j = i + 1; j < r.referee.size(); ++j) {
                if (r.referee[j].second != "play_on") {
                    s.then_cycle = r.referee[j].first;
                    s.then = r.referee[j].second;
                    break;
                }
            }
            Report_Team& team = r.teams[word.back() == 'l' ? 0 : 1];
            ++team.set_plays;
            team.set_plays_taken += s.taken() ? 1 : 0;
            r.set_plays.push_back(s);
        }
    }
    for (const Report_Kick& k : r.kicks) {
        r.teams[static_cast<std::size_t>(k.side)].shots += k.shot ? 1 : 0;
    }

    // Where the ball was and who had it, over the cycles of play: the third of the field (left,
    // middle, right) and the side of the last touch before the cycle.
    {
        std::array<int, 3> in_third{0, 0, 0};
        std::array<int, 2> owned{0, 0};
        std::size_t next_touch = 0;
        int last_side = -1;
        for (const Truth_Cycle& c : truth) {
            while (next_touch < touches.size() && touches[next_touch].cycle < c.time) {
                const Touch& t = touches[next_touch++];
                last_side = tussles.count(t.cycle) > 0 ? -1 : t.side;
            }
            if (c.mode != "play_on") {
                continue;
            }
            const int third = c.ball.x < -PITCH_HALF_LENGTH / 3.0 ? 0 : c.ball.x > PITCH_HALF_LENGTH / 3.0 ? 2 : 1;
            ++in_third[static_cast<std::size_t>(third)];
            if (last_side >= 0) {
                ++owned[static_cast<std::size_t>(last_side)];
            }
        }
        const int play = in_third[0] + in_third[1] + in_third[2];
        for (std::size_t k = 0; k < 3 && play > 0; ++k) {
            r.thirds[k] = static_cast<double>(in_third[k]) / play;
        }
        const int known = owned[0] + owned[1];
        for (std::size_t k = 0; k < 2 && known > 0; ++k) {
            r.teams[k].possession = static_cast<double>(owned[k]) / known;
        }
    }

    analyse_defence(rec, touches, r);

    // Players: cycles with a body command from the record, running, positions, stamina and
    // capacity from the truth.
    const std::array<int, 2> ends{half_end(rec, 0), half_end(rec, 1)};
    for (const Match_Record::Player& info : rec.players) {
        Report_Player p;
        p.tag = info.tag;
        p.side = info.side;
        p.number = info.number;
        p.goalie = info.goalie;
        p.cycles = info.cycles;
        p.body_cycles = info.body_cycles;
        p.type = info.type;
        const auto slot = static_cast<std::size_t>(slot_of(info.side, info.number));
        const Truth_Cycle::Player* previous = nullptr;
        double sx = 0.0, sy = 0.0;
        for (const Truth_Cycle& c : truth) {
            const Truth_Cycle::Player& tp = c.players[slot];
            if (!tp.present) {
                previous = nullptr;
                continue;
            }
            if (previous != nullptr) {
                const double step = std::hypot(tp.pos.x - previous->pos.x, tp.pos.y - previous->pos.y);
                p.distance += step <= REPORT_LONGEST_STEP ? step : 0.0;
            }
            previous = &tp;
            sx += tp.pos.x;
            sy += tp.pos.y;
            ++p.truth_cycles;
            p.final_pos = tp.pos;
            p.stamina = tp.stamina;
            for (std::size_t h = 0; h < 2; ++h) {
                // The last cycle of the half: before the half-time call (its clock stands while
                // the kick-off of the second half restores everybody), up to the end of the
                // match; a record that stops before it leaves the half open.
                const bool in_half = h == 0 ? c.time < ends[h] : c.time <= ends[h];
                if (ends[h] >= 0 && in_half && r.last_cycle >= ends[h]) {
                    p.half_stamina[h] = tp.stamina;
                    p.half_capacity[h] = tp.capacity;
                }
            }
        }
        if (p.truth_cycles > 0) {
            p.mean_pos = {sx / p.truth_cycles, sy / p.truth_cycles};
        }
        const auto records = beliefs.find(info.tag);
        if (records != beliefs.end()) {
            p.beliefs = judge_beliefs(records->second, info.side, static_cast<int>(slot), at);
        }
        r.players.push_back(p);
    }
    std::sort(r.players.begin(), r.players.end(),
              [](const Report_Player& a, const Report_Player& b) { return slot_of(a.side, a.number) < slot_of(b.side, b.number); });
    return r;
}

namespace {

// The defence and attack tables of the report; `name(side)` the team's name as printed.
template <typename Name>
void print_defence_and_attack(const Match_Report& r, const Name& name, std::ostream& out)
{
    char line[512];
    const auto figure = [](bool known, const char* format, double v) {
        char text[32];
        std::snprintf(text, sizeof text, format, v);
        return known ? std::string(text) : std::string("-");
    };
    out << "Defence, from each team's side (own third: share of play with the ball there; goal-side: mean field\n"
           "players nearer to their goal line than the ball, ball in their third; in area: mean field players in\n"
           "their penalty area, ball in it; pressure: share of the cycles with the ball in their third with a\n"
           "player within 3 m of it; free attackers: mean opponents in their penalty area with none of theirs\n"
           "within 3 m, ball in their third; fouls and cards against them):\n";
    std::snprintf(line, sizeof line, "%-16s %9s %10s %8s %9s %15s %8s %6s %7s %4s\n", "team", "own third", "goal-side",
                  "in area", "pressure", "free attackers", "tackles", "fouls", "yellow", "red");
    out << line;
    for (int side = 0; side < 2; ++side) {
        const Report_Defence& d = r.defence[static_cast<std::size_t>(side)];
        const bool third = d.own_third_cycles > 0;
        std::snprintf(line, sizeof line, "%-16s %8.1f%% %10s %8s %9s %15s %8d %6d %7d %4d\n", name(side).c_str(),
                      100.0 * d.own_third, figure(third, "%.2f", d.goal_side).c_str(),
                      figure(d.penalty_area_cycles > 0, "%.2f", d.in_penalty_area).c_str(),
                      figure(third, "%.1f%%", 100.0 * d.pressure).c_str(), figure(third, "%.2f", d.free_attackers).c_str(),
                      d.tackles, d.fouls, d.yellow_cards, d.red_cards);
        out << line;
    }
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& near = r.defence[static_cast<std::size_t>(side)].near_ball_before_goal;
        if (near.empty()) {
            continue;
        }
        out << "Goals conceded by " << name(side) << ", its field players within 10 m of the ball 10 cycles before each:";
        int total = 0, known = 0;
        for (const int n : near) {
            out << ' ' << (n >= 0 ? std::to_string(n) : std::string("-"));
            total += std::max(n, 0);
            known += n >= 0 ? 1 : 0;
        }
        std::snprintf(line, sizeof line, " (mean %s)\n", figure(known > 0, "%.2f", known > 0 ? double(total) / known : 0.0).c_str());
        out << line;
    }
    out << "Attack (through passes: completed, more than 10 m forward, past an opponent; shots on target: into\n"
           "the goal mouth, wide: across the goal line beside it from within 30 m; forward: metres the ball went\n"
           "towards the opponents' goal while the team had it, net; intercepted: share of its passes):\n";
    std::snprintf(line, sizeof line, "%-16s %15s %16s %5s %10s %12s\n", "team", "through passes", "shots on target",
                  "wide", "forward m", "intercepted");
    out << line;
    for (int side = 0; side < 2; ++side) {
        const Report_Attack& a = r.attack[static_cast<std::size_t>(side)];
        const Report_Team& t = r.teams[static_cast<std::size_t>(side)];
        std::snprintf(line, sizeof line, "%-16s %15d %16d %5d %10.0f %12s\n", name(side).c_str(), a.through_passes, t.shots,
                      a.shots_wide, a.forward_distance,
                      figure(t.passes_completed + t.passes_intercepted > 0, "%.1f%%", 100.0 * t.intercepted_share()).c_str());
        out << line;
    }
}

}  // namespace

void print_match_report(const Match_Report& r, std::ostream& out)
{
    char line[512];
    const auto name = [&r](int side) {
        const std::string& n = r.teams[static_cast<std::size_t>(side)].name;
        return n.empty() ? std::string(side == 0 ? "(left)" : "(right)") : n;
    };
    std::snprintf(line, sizeof line, "Match report, cycles %d to %d\n", r.first_cycle, r.last_cycle);
    out << line;
    out << "Score: " << name(0) << " " << r.teams[0].score << " - " << r.teams[1].score << " " << name(1) << "\n";
    if (r.goals.empty()) {
        out << "Goals: none\n";
    } else {
        out << "Goals:\n";
        for (const Report_Goal& g : r.goals) {
            std::string scorer = "nobody kicked";
            if (g.scorer_side >= 0) {
                scorer = "scored by " + name(g.scorer_side) + " " + std::to_string(g.scorer_number);
                if (g.scorer_side != g.side) {
                    scorer += " (own goal)";
                }
            }
            std::snprintf(line, sizeof line, "  cycle %5d  %s %d - %d %s, %s\n", g.cycle, name(0).c_str(), g.score[0],
                          g.score[1], name(1).c_str(), scorer.c_str());
            out << line;
        }
    }
    out << "Kicks: " << r.kicks.size() << ", drop balls: " << r.drop_balls << "\n";
    std::snprintf(line, sizeof line, "%-16s %6s %10s %12s %9s %10s %6s %8s %11s\n", "team", "shots", "passes",
                  "intercepted", "offsides", "set plays", "taken", "catches", "possession");
    out << line;
    for (int side = 0; side < 2; ++side) {
        const Report_Team& t = r.teams[static_cast<std::size_t>(side)];
        std::snprintf(line, sizeof line, "%-16s %6d %10d %12d %9d %10d %6d %8d %10.1f%%\n", name(side).c_str(), t.shots,
                      t.passes_completed, t.passes_intercepted, t.offsides, t.set_plays, t.set_plays_taken, t.catches,
                      100.0 * t.possession);
        out << line;
    }
    std::snprintf(line, sizeof line, "Ball in play in the left, middle and right third: %.1f%% %.1f%% %.1f%%\n",
                  100.0 * r.thirds[0], 100.0 * r.thirds[1], 100.0 * r.thirds[2]);
    out << line;
    if (r.calls.empty()) {
        out << "Calls: none\n";
    } else {
        out << "Calls:";
        const char* separator = " ";
        for (const auto& [word, count] : r.calls) {
            out << separator << word << " " << count;
            separator = ", ";
        }
        out << "\n";
    }
    print_defence_and_attack(r, name, out);
    if (!r.set_plays.empty()) {
        out << "Set plays (cycle, mode, cycles until the next call, what followed, the next call after play_on):\n";
        for (const Report_Set_Play& s : r.set_plays) {
            std::snprintf(line, sizeof line, "  %5d  %-14s %5d  %s", s.cycle, s.mode.c_str(), s.cycles, s.ended.c_str());
            out << line;
            if (s.taken() && !s.then.empty()) {
                std::snprintf(line, sizeof line, ", then %s at %d", s.then.c_str(), s.then_cycle);
                out << line;
            }
            out << "\n";
        }
    }
    out << "Players (body: share of cycles with a body command; distance run in m; stamina at the end;\n"
           "         mean and final position in the server's frame; player type at the end):\n";
    std::snprintf(line, sizeof line, "  %-5s %-12s %3s %6s %9s %8s %15s %15s %5s\n", "tag", "team", "no", "body",
                  "distance", "stamina", "mean position", "final position", "type");
    out << line;
    for (const Report_Player& p : r.players) {
        const std::string type = p.type >= 0 ? std::to_string(p.type) : std::string("-");
        std::snprintf(line, sizeof line, "  %-5s %-12s %2d%s %5.1f%% %9.1f %8.0f  (%5.1f, %5.1f)  (%5.1f, %5.1f) %5s\n",
                      p.tag.c_str(), name(p.side).c_str(), p.number, p.goalie ? "g" : " ", 100.0 * p.body_share(),
                      p.distance, p.stamina, p.mean_pos.x, p.mean_pos.y, p.final_pos.x, p.final_pos.y, type.c_str());
        out << line;
    }
    out << "Stamina and capacity at the end of each half (- where the half was not played to its end or\n"
           "the record does not hold it):\n";
    std::snprintf(line, sizeof line, "  %-5s %9s %10s %9s %10s\n", "tag", "stamina 1", "capacity 1", "stamina 2",
                  "capacity 2");
    out << line;
    const auto figure = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", v);
        return v < 0 ? std::string("-") : std::string(text);
    };
    for (const Report_Player& p : r.players) {
        std::snprintf(line, sizeof line, "  %-5s %9s %10s %9s %10s\n", p.tag.c_str(), figure(p.half_stamina[0]).c_str(),
                      figure(p.half_capacity[0]).c_str(), figure(p.half_stamina[1]).c_str(),
                      figure(p.half_capacity[1]).c_str());
        out << line;
    }
    bool any_beliefs = false;
    for (const Report_Player& p : r.players) {
        if (!p.beliefs) {
            continue;
        }
        if (!any_beliefs) {
            out << "Belief errors against the truth (median / 95th percentile):\n";
            any_beliefs = true;
        }
        const Belief_Errors& b = *p.beliefs;
        std::snprintf(line, sizeof line,
                      "  %-5s %5d records  self %.2f / %.2f m  body %.1f / %.1f deg  ball %.2f / %.2f m (%d records)\n",
                      p.tag.c_str(), b.records, b.self_median, b.self_p95, b.body_median, b.body_p95, b.ball_median, b.ball_p95,
                      b.ball_records);
        out << line;
    }
}
