// The world model update: sensor intake, referee handling, and the cycle step that turns the
// previous belief and this cycle's records into the next one.
#include "world_model/field_recog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "generic_library/d2_basic_region.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/player_bodies.h"
#include "world_model/self_localization.h"
#include "world_model/tackle_model.h"

namespace {

using State = Field_Recog::Field_Recog_State;
using Player_Info = Field_Recog_Abstract::Player_Info;

// Interval ends that differ by less than this count as equal.
const double ANGLE_TOLERANCE = Degree(1e-6).radian();
// Half the narrow view cone, less a margin for the observation and estimate errors.
const double SURE_VIEW_HALF_ANGLE = Degree(22.5 - 5.0).radian();
// Beyond these distances an object in the view cone may go unreported (ball) or unnumbered
// (teammates).
constexpr double BALL_SURE_VIEW_DISTANCE = 39.0;
constexpr double TEAMMATE_SURE_VIEW_DISTANCE = 35.0;
// Margin under the visible distance within which the ball is always sensed.
constexpr double BALL_SENSE_MARGIN = 0.5;
// Difference between a predicted and a seen ball position beyond which the prediction is dropped.
constexpr double BAD_BALL_UPDATE_DISTANCE = 0.15;
// Widening of the reported stamina interval when the prediction is tested against it.
constexpr double STAMINA_TOLERANCE = 1e-6;
// Slack of the body-direction check against the truth.
const double BODY_CHECK_SLACK = Degree(0.05).radian();
// A record more than this many cycles after the latest one is not believed: the clock follows the
// latest record, and one absurd cycle number would otherwise stop it for good.
constexpr std::int64_t MAX_CYCLE_JUMP = 1000;
// The number of player types a server offers when no player_param record has said otherwise.
constexpr int DEFAULT_PLAYER_TYPES = 18;

D2_Vector zero_vector() { return D2_Vector(D2_Vector::XY, 0.0, 0.0); }

double normalized(double radian) { return Math_Extention::wrap_radian(radian); }

// The accuracy after `by` more points of doubt; never-known stays, and it never wraps round.
std::int32_t lowered(std::int32_t accuracy, std::int32_t by)
{
    if (accuracy == NEVER_KNOWN_ACCURACY) {
        return accuracy;
    }
    const std::int64_t r = static_cast<std::int64_t>(accuracy) - by;
    return r <= NEVER_KNOWN_ACCURACY ? NEVER_KNOWN_ACCURACY + 1 : static_cast<std::int32_t>(r);
}

Vector_Estimate exact_vector(const D2_Vector& v)
{
    Vector_Estimate e;
    e.known = true;
    e.region = D2_Region_Ptr(new D2_Point(v));
    e.value = v;
    return e;
}

Angle clamp_angle(const Angle& a, const Angle& lo, const Angle& hi)
{
    return Radian(std::clamp(a.radian(), lo.radian(), hi.radian()));
}

bool is_goal_mode(int mode) { return mode == Our_Goal_Mode || mode == Their_Goal_Mode; }

bool is_kick_off_mode(int mode)
{
    return mode == Before_Kick_Off_Mode || mode == Our_Kick_Off_Mode || mode == Their_Kick_Off_Mode;
}

// The ball moves freely only in these modes; in every set play it lies still.
bool ball_moves_freely(int mode)
{
    return mode == Play_On_Mode || mode == Time_Over_Mode || mode == Our_Goal_Kick_Mode ||
           mode == Their_Goal_Kick_Mode || mode == Unknown_Mode;
}

// Whether an object at rel (from the agent) lies well inside the narrow view cone of a face
// direction and nearer than `distance`.
bool surely_in_view(const D2_Vector& rel, double face, double distance)
{
    return std::fabs(normalized(rel.theta().radian() - face)) <= SURE_VIEW_HALF_ANGLE && rel.r() < distance;
}

// How many player types the server offers: the player_param record's first value when it gave a
// sensible one.
int player_type_count(const Player_Type_Table& table)
{
    const auto& v = table.player_param.values;
    if (!v.empty() && std::isfinite(v.front()) && v.front() >= 1.0 && v.front() <= 1000.0) {
        return static_cast<int>(v.front());
    }
    return DEFAULT_PLAYER_TYPES;
}

// A player type id of the server's range: a whole number from 0 to the count less one.
bool valid_player_type(const Player_Type_Table& table, double id)
{
    return std::isfinite(id) && id >= 0.0 && id < player_type_count(table) && id == std::floor(id);
}

// The agent's own body in belief s.
Player_Body self_body(const State& s)
{
    return player_body(s, Our_Side, s.game_state.game_info.self_player_number);
}

// Drops everything that belongs to one cycle's intake (records, arrival times, the commands and
// neck turn sent), keeping the latest record time, the referee's news and the player types.
void clear_cycle_records(State& s)
{
    s.see = nullptr;
    s.body = nullptr;
    s.full_state_info = nullptr;
    for (std::size_t i = 1; i < s.record_time.size(); ++i) {
        s.record_time[i] = -1;
    }
    s.see_arrival = Time_Value();
    s.body_arrival = Time_Value();
    s.full_state_arrival = Time_Value();
    s.neck_turn_pending = false;
    s.neck_turn = Radian(0.0);
    s.neck_turn_time = Time_Value();
    s.last_command = Soccer_Command();
}

}  // namespace

Field_Recog::Field_Recog_State::Field_Recog_State(const SServer_Param* p, const Init_Info& info)
    : Field_Recog_Snapshot(p, info)
{
}

Field_Recog::Field_Recog(const SServer_Param& param, const Init_Info& info, bool goalie, bool true_view,
                         bool ignore_player_types)
    : param_(&param), goalie_(goalie), true_view_(true_view)
{
    State* s = new State(param_, info);
    s->game_state.play_mode_time = 0;
    s->game_state.ignore_player_types = ignore_player_types;
    s->self.coordinate = exact_vector(param_->initial_position(info.side, info.player_number));
    s->self.velocity = exact_vector(zero_vector());
    s->ball.coordinate = exact_vector(zero_vector());
    s->ball.velocity = exact_vector(zero_vector());
    s->self.view_width_known = true;
    s->self.view_quality_known = true;
    const double stamina = SServer_Param::stamina_max();
    s->self.stamina = Value_Estimate{true, stamina, stamina, stamina};
    s->self.effort = Value_Estimate{true, 1.0, 1.0, 1.0};
    s->self.speed = Value_Estimate{true, 0.0, 0.0, 0.0};
    s->self.neck_angle = exact_angle(Radian(0.0));
    s->self.body_direction = exact_angle(Radian(0.0));
    if (goalie_) {
        s->our_goalie_number = info.player_number;
    }
    published_.reset(s);
    working_.reset(new State(*published_));
}

ref_count_ptr<const Field_Recog_Abstract::Field_Recog_Snapshot> Field_Recog::snapshot() const
{
    return published_;
}

Soccer_Command Field_Recog::last_command() const
{
    Soccer_Command c = working_->last_command;
    if (working_->neck_turn_pending) {
        c.attach(Soccer_Command().turn_neck(working_->neck_turn));
    }
    return c;
}

// ---------------------------------------------------------------------------------------------
// Intake

void Field_Recog::receive(const Sensor_Message& m, const Time_Value& arrival)
{
    State& W = *working_;
    const std::int32_t latest = W.record_time[State::Latest_Record];
    if (latest != -1 && static_cast<std::int64_t>(m.time) > latest + MAX_CYCLE_JUMP) {
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "## record of cycle " << m.time << " ignored: the latest record is of cycle " << latest
                 << std::endl;
        }
        return;
    }
    switch (m.kind) {
    case Sensor_Message::See_Message:
        if (!m.see) {
            return;
        }
        W.see = m.see;
        W.record_time[State::See_Record] = m.time;
        W.see_arrival = arrival;
        break;
    case Sensor_Message::Sense_Body_Message:
        if (!m.body) {
            return;
        }
        W.body = m.body;
        W.record_time[State::Body_Record] = m.time;
        W.body_arrival = arrival;
        break;
    case Sensor_Message::Full_State_Message:
        if (!m.fullstate) {
            return;
        }
        W.full_state_info = m.fullstate;
        W.record_time[State::Full_State_Record_Slot] = m.time;
        W.full_state_arrival = arrival;
        break;
    case Sensor_Message::Referee_Message:
        if (!m.referee) {
            return;
        }
        take_referee(*m.referee, m.time);
        break;
    case Sensor_Message::Player_Param_Message:
    case Sensor_Message::Player_Type_Message: take_player_type(m); break;
    case Sensor_Message::Player_Change_Message:
        if (m.player_change) {
            take_player_change(*m.player_change);
        }
        break;
    case Sensor_Message::Hear_Message:
    case Sensor_Message::Server_Param_Message: break;
    default: return;  // unclassified texts, error replies, nothing received: not records
    }
    W.record_time[State::Latest_Record] = std::max(W.record_time[State::Latest_Record], m.time);
}

void Field_Recog::take_referee(const Referee_Info& r, int time)
{
    Game_State& g = working_->game_state;
    Game_Info& info = g.game_info;
    const auto set_mode = [&](int mode) { set_play_mode(g, mode, time); };
    // The free kick of the side a letter names: ours or theirs.
    const auto free_kick_for = [](S_Side side) { return side == Our_Side ? Our_Free_Kick_Mode : Their_Free_Kick_Mode; };
    switch (r.kind) {
    case Referee_Info::One_of_Play_Modes:
        set_mode(r.play_mode);
        if (r.play_mode == Time_Over_Mode) {
            g.game_over = true;
        }
        break;
    case Referee_Info::Time_Up:
    case Referee_Info::Time_Up_Without_A_Team: g.game_over = true; break;
    case Referee_Info::Goal:
        if (r.side == Our_Side) {
            info.our_score = r.value;
        } else if (r.side == Opponent_Side) {
            info.their_score = r.value;
        }
        set_mode(Before_Kick_Off_Mode);
        break;
    case Referee_Info::Offside:
        // The free kick of the other side shows at once; the clock stands until it is taken up.
        if (r.side == Our_Side || r.side == Opponent_Side) {
            const Play_Mode following = free_kick_for(r.side == Our_Side ? Opponent_Side : Our_Side);
            set_mode(following);
            start_stoppage(g, time, following, r.side, following);
        }
        break;
    case Referee_Info::Goalie_Catch_Ball:
        if (r.side == Our_Side || r.side == Opponent_Side) {
            set_mode(free_kick_for(r.side));
        }
        break;
    case Referee_Info::Yellow_Card:
    case Referee_Info::Red_Card: take_card(r); break;
    default: break;
    }
    if (r.kind != Referee_Info::One_of_Play_Modes) {
        g.referee = r;
        g.referee_time = time;
    }
}

void Field_Recog::set_play_mode(Game_State& g, int mode, int time)
{
    g.game_info.play_mode = mode;
    g.play_mode_time = time;
    // A new mode ends a called stoppage; a fault or foul starts one.
    g.stoppage = Stoppage();
    const Play_Mode m = static_cast<Play_Mode>(mode);
    if (is_fault_stoppage(m)) {
        start_stoppage(g, time, mode, play_mode_side(m), play_mode_after_stoppage(m));
    }
}

void Field_Recog::start_stoppage(Game_State& g, int time, int mode, S_Side at_fault, int following_mode)
{
    g.stoppage.active = true;
    g.stoppage.cycle = time;
    g.stoppage.mode = mode;
    g.stoppage.at_fault = at_fault;
    g.stoppage.following_mode = following_mode;
}

void Field_Recog::take_card(const Referee_Info& r)
{
    Game_State& g = working_->game_state;
    if (r.number < 1 || r.number > MAX_PLAYER || (r.side != Our_Side && r.side != Opponent_Side)) {
        return;
    }
    const std::size_t slot = static_cast<std::size_t>(r.number - 1);
    auto& yellow = r.side == Our_Side ? g.teammate_yellow_cards : g.opponent_yellow_cards;
    auto& sent_off = r.side == Our_Side ? g.teammate_sent_off : g.opponent_sent_off;
    if (sent_off[slot]) {
        return;
    }
    Sent_Off_Reason reason = Not_Sent_Off;
    if (r.kind == Referee_Info::Red_Card) {
        reason = Sent_Off_Red_Card;
    } else if (++yellow[slot] >= 2) {
        reason = Sent_Off_Second_Yellow_Card;
    }
    if (reason == Not_Sent_Off) {
        return;
    }
    sent_off[slot] = true;
    if (r.side == Our_Side && r.number == g.game_info.self_player_number) {
        g.self_sent_off = reason;
    }
}

void Field_Recog::take_player_type(const Sensor_Message& m)
{
    Game_State& g = working_->game_state;
    Player_Type_Table* table = g.player_types ? new Player_Type_Table(*g.player_types) : new Player_Type_Table();
    if (m.kind == Sensor_Message::Player_Param_Message && m.player_param) {
        table->player_param = *m.player_param;
    } else if (m.kind == Sensor_Message::Player_Type_Message && m.player_type && !m.player_type->values.empty()) {
        const double id = m.player_type->values.front();
        if (valid_player_type(*table, id)) {
            table->types[static_cast<int>(id)] = *m.player_type;
        } else {
            auto& dout = debug_stream();
            if (dout.good()) {
                dout << "## player type " << id << " ignored: the server offers " << player_type_count(*table)
                     << std::endl;
            }
        }
    }
    g.player_types.reset(table);
}

void Field_Recog::take_player_change(const Player_Change_Info& c)
{
    Game_State& g = working_->game_state;
    if (c.player_number < 1 || c.player_number > MAX_PLAYER) {
        return;
    }
    const int slot = c.player_number - 1;
    if (!c.type_known) {
        g.opponent_player_type[slot] = -1;
    } else if (valid_player_type(*g.player_types, c.player_type)) {
        g.teammate_player_type[slot] = c.player_type;
    } else {
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "## player type " << c.player_type << " of team-mate " << c.player_number
                 << " ignored: the server offers " << player_type_count(*g.player_types) << std::endl;
        }
    }
}

void Field_Recog::note_neck_turn(const Angle& moment, const Time_Value& when)
{
    State& W = *working_;
    W.neck_turn_pending = true;
    W.neck_turn = clamp_angle(moment, SServer_Param::min_neck_moment(), SServer_Param::max_neck_moment());
    W.neck_turn_time = when;
}

void Field_Recog::note_command(const Soccer_Command& c, const Time_Value& when)
{
    (void)when;
    // A view, say or neck command sent on its own becomes a part, so that the body command of the
    // cycle still takes the main place.
    working_->last_command.merge(Soccer_Command::from(c));
}

// ---------------------------------------------------------------------------------------------
// Update

void Field_Recog::update()
{
    // The next belief is built aside: if anything goes wrong on the way, nothing half-built is
    // published, and the readers keep the previous snapshot.
    ref_count_ptr<State> next(new State(*working_));
    const auto failed = [this](const char* what) {
        auto& dout = debug_stream();
        if (dout.good()) {
            dout << "## update failed: " << what << "; the belief of cycle " << published_->game_state.time.cycle
                 << " is kept" << std::endl;
        }
        clear_cycle_records(*working_);
    };
    try {
        build(*next, *published_);
    } catch (const std::exception& e) {
        failed(e.what());
        return;
    } catch (...) {
        failed("unknown exception");
        return;
    }
    working_ = next;
    publish();
}

// The update runs as phases, in this order: the cycle (time, what is fresh, which command took
// effect), the neck, where the goalkeepers are, stamina, speed, body direction, velocity, self
// coordinate, ball, players, the comparison with the truth, the true view, and the lines. Each
// phase reads what the earlier ones wrote into W.
void Field_Recog::build(State& W, const State& P)
{
    const Cycle_Facts facts = take_cycle(W, P);
    update_neck(W, P, facts);

    std::optional<Self_Localization> localization;
    if (facts.see_new) {
        localization.emplace(W.see, *param_, W.self.neck_angle.min, W.self.neck_angle.max);
    }
    Self_Localization* loc = localization ? &*localization : nullptr;

    update_goalies(W, P, loc);
    update_tackle(W, P);
    update_stamina(W, P, facts);
    update_stamina_capacity(W, P, facts);
    update_speed(W, facts);
    update_body_direction(W, P, facts, loc);
    update_self_velocity(W, facts, loc);
    update_self_coordinate(W, P, facts, loc);
    update_ball(W, P, loc, facts.see_new, facts.command == Kick_Command);
    update_players(W, P, loc, facts.see_new);

    if (facts.full_new && facts.body_new && !true_view_ && facts.mode == Play_On_Mode) {
        diagnose(W);
    }
    if (true_view_ && facts.full_new) {
        adopt_full_state(W);
    }
    W.update_lines();
}

Field_Recog::Cycle_Facts Field_Recog::take_cycle(State& W, const State& P) const
{
    Cycle_Facts f;
    f.mode = W.game_state.game_info.play_mode;

    // A new cycle, or one more update while the clock stands.
    const std::int32_t latest = W.record_time[State::Latest_Record];
    W.game_state.time = latest != P.game_state.time.cycle ? S_Time(latest, 0)
                                                          : S_Time(P.game_state.time.cycle, P.game_state.time.count + 1);
    const std::int32_t now = W.game_state.time.cycle;

    // A called stoppage is over once the clock moves again: what follows it is known even when
    // the referee's word for it was lost.
    Game_State& g = W.game_state;
    if (g.stoppage.active && now > g.stoppage.cycle) {
        if (g.game_info.play_mode == g.stoppage.mode) {
            g.game_info.play_mode = g.stoppage.following_mode;
            g.play_mode_time = now;
        }
        g.stoppage = Stoppage();
        f.mode = g.game_info.play_mode;
    }

    // Which records are of this cycle.
    f.body_new = W.body && W.record_time[State::Body_Record] == now;
    f.see_new = W.see && W.record_time[State::See_Record] == now;
    f.full_new = W.full_state_info && W.record_time[State::Full_State_Record_Slot] == now;
    f.neck_executed = !f.body_new || !P.body || P.body->turn_neck_count < W.body->turn_neck_count;

    // The server drops a body command when another one came in the same cycle, and a move outside
    // the set plays that allow it: the body sensor's counters tell whether the command took effect.
    const Soccer_Command& cmd = W.last_command;
    const bool body_command_executed = [&] {
        if (!f.body_new || !P.body) {
            return true;
        }
        const Body_Info& before = *P.body;
        const Body_Info& after = *W.body;
        switch (cmd.kind()) {
        case Dash_Command: return before.dash_count < after.dash_count;
        case Kick_Command: return before.kick_count < after.kick_count;
        case Turn_Command: return before.turn_count < after.turn_count;
        case Move_Command: return before.move_count < after.move_count;
        default: return true;
        }
    }();
    f.command = body_command_executed ? cmd.kind() : No_Command;

    if (f.full_new) {
        W.full_state.time = now;
        W.full_state.info = W.full_state_info;
        // The full state names the play mode too: it stands in for a referee word that was lost.
        // After a goal the model already waits for the kick-off, and an offside shows as the free
        // kick that follows it; the full state's words for those two are not taken.
        const Play_Mode told = static_cast<Play_Mode>(W.full_state_info->play_mode);
        const bool after_goal = (told == Our_Goal_Mode || told == Their_Goal_Mode) &&
                                g.game_info.play_mode == Before_Kick_Off_Mode;
        if (told != Unknown_Mode && told != g.game_info.play_mode && !after_goal && !g.stoppage.active) {
            set_play_mode(g, told, now);
            f.mode = told;
        }
    }
    return f;
}

void Field_Recog::update_tackle(State& W, const State& P) const
{
    std::int32_t left = P.self.tackle_steps_left;
    // A tackle sent while the body still rests is ignored by the server and starts nothing.
    if (W.last_command.kind() == Tackle_Command && left == 0) {
        left = Tackle_Params().cycles;
    }
    // Each body record closes a step; while the clock runs, a jump of the cycle counts its steps.
    if (W.body && left > 0) {
        const std::int32_t steps = std::max<std::int32_t>(1, W.game_state.time.cycle - P.game_state.time.cycle);
        left = std::max<std::int32_t>(0, left - steps);
    }
    W.self.tackle_steps_left = left;
}

// The neck angle relative to the body: the previous one turned by a confirmed neck command, then
// narrowed by the sensed head angle; and the view mode the body sensor reports.
void Field_Recog::update_neck(State& W, const State& P, const Cycle_Facts& f) const
{
    Angle_Estimate neck = P.self.neck_angle;
    if (W.neck_turn_pending && f.neck_executed) {
        const Angle& lo = SServer_Param::min_neck_angle();
        const Angle& hi = SServer_Param::max_neck_angle();
        neck.min = clamp_angle(neck.min + W.neck_turn, lo, hi);
        neck.max = clamp_angle(neck.max + W.neck_turn, lo, hi);
        neck.value = clamp_angle(neck.value + W.neck_turn, lo, hi);
    }
    if (f.body_new && W.body->has_head_angle) {
        const Angle_Range sensed = param_->neck_angle_range(W.body->head_angle);
        double lo = std::max(neck.min.radian(), sensed.min.radian());
        double hi = std::min(neck.max.radian(), sensed.max.radian());
        if (!neck.known || lo > hi + ANGLE_TOLERANCE) {  // the belief contradicts the sensor
            lo = sensed.min.radian();
            hi = sensed.max.radian();
        } else if (lo > hi) {
            lo = hi = (lo + hi) / 2.0;
        }
        neck.known = true;
        neck.min = Radian(lo);
        neck.max = Radian(hi);
        neck.value = Radian((lo + hi) / 2.0);
    }
    W.self.neck_angle = neck;
    if (f.body_new) {
        W.self.view_width_known = true;
        W.self.view_width = W.body->view_width;
        W.self.view_quality_known = true;
        W.self.view_quality = W.body->view_quality;
    }
}

// The goalkeepers' numbers, once known, stay; the sight may name them.
void Field_Recog::update_goalies(State& W, const State& P, const Self_Localization* loc) const
{
    W.our_goalie_number = P.our_goalie_number;
    W.opponent_goalie_number = P.opponent_goalie_number;
    if (loc) {
        if (W.our_goalie_number == -1) {
            W.our_goalie_number = loc->our_goalie_number();
        }
        if (W.opponent_goalie_number == -1) {
            W.opponent_goalie_number = loc->opponent_goalie_number();
        }
    }
}

// Stamina and effort: the previous stamina less the dash's cost plus the recovery, kept while the
// body sensor's reading agrees with it, else the reading's cell.
void Field_Recog::update_stamina(State& W, const State& P, const Cycle_Facts& f) const
{
    if (!f.body_new) {
        return;
    }
    const SServer_Param& param = *param_;
    const Body_Info& b = *W.body;
    W.self.effort = Value_Estimate{true, b.effort, b.effort, b.effort};
    const Player_Body body = self_body(W);
    const double max = SServer_Param::stamina_max();
    double lo = P.self.stamina.min;
    double hi = P.self.stamina.max;
    if (f.command == Dash_Command) {
        const double power = W.last_command.dash_power();
        lo = body.stamina_after_dash(lo, power);
        hi = body.stamina_after_dash(hi, power);
    }
    lo = std::min(max, lo + body.stamina_inc_max);
    hi = std::min(max, hi + body.stamina_inc_max);
    const Real_Range sensed = param.stamina_range(b.stamina);
    const double middle = (lo + hi) / 2.0;
    if (!(P.self.stamina.known && sensed.min - STAMINA_TOLERANCE < middle && middle < sensed.max + STAMINA_TOLERANCE)) {
        lo = sensed.min;
        hi = sensed.max;
    }
    W.self.stamina = Value_Estimate{true, lo, hi, (lo + hi) / 2.0};
}

// The stamina capacity. At the kick-off of the second half (a kick-off after the referee's
// "half_time") it is full again, and the first half's length becomes the half's length. Otherwise
// each body record takes from it what the stamina rose by since the previous record beyond what
// the executed dash cost: recovered = reading - max(0, previous reading - dash cost). Measuring the
// rise, not assuming the full recovery, counts right at the maximum (where the server adds only up
// to it) and after a dash into the extra stamina (which never takes stamina below 0). After a lost
// body record the rise covers the steps since the last one (a dash sent in a cycle without a
// record is not known, so such a rise is counted short by its cost).
void Field_Recog::update_stamina_capacity(State& W, const State& P, const Cycle_Facts& f) const
{
    Stamina_Capacity cap = P.self.stamina_capacity;
    const std::int32_t now = W.game_state.time.cycle;
    const Game_State& g = W.game_state;
    const bool kick_off = f.mode == Our_Kick_Off_Mode || f.mode == Their_Kick_Off_Mode;
    const bool kick_off_starts = kick_off && P.game_state.game_info.play_mode != f.mode;
    const bool second_half = g.referee.kind == Referee_Info::Half_Time && g.referee_time > cap.half_start;
    if (kick_off_starts && second_half) {
        if (g.referee_time - cap.half_start > 0) {
            cap.half_cycles = g.referee_time - cap.half_start;
        }
        cap.half_start = now;
        cap.left = Stamina_Capacity::full;
        cap.last_reading = -1.0;
    }
    if (f.body_new) {
        const double reading = W.body->stamina;
        if (cap.last_reading >= 0.0) {
            const Player_Body body = self_body(W);
            const double after_dash = f.command == Dash_Command
                                          ? body.stamina_after_dash(cap.last_reading, W.last_command.dash_power())
                                          : cap.last_reading;
            const std::int32_t steps = std::max<std::int32_t>(1, now - cap.last_reading_cycle);
            const double recovered = std::clamp(reading - after_dash, 0.0, steps * body.stamina_inc_max);
            cap.left = std::max(0.0, cap.left - recovered);
        }
        cap.last_reading = reading;
        cap.last_reading_cycle = now;
    }
    W.self.stamina_capacity = cap;
}

// The speed amount: the body sensor's reading, or anything up to the maximum without one.
void Field_Recog::update_speed(State& W, const Cycle_Facts& f) const
{
    if (f.body_new) {
        const Real_Range r = param_->fine_range(W.body->speed);
        W.self.speed = Value_Estimate{true, r.min, r.max, W.body->speed};
    } else {
        const double v = self_body(W).player_speed_max;
        W.self.speed = Value_Estimate{true, -v, v, 0.0};
    }
}

// The body direction: seen, or the previous one turned by the turn command.
void Field_Recog::update_body_direction(State& W, const State& P, const Cycle_Facts& f,
                                        const Self_Localization* loc) const
{
    const bool sighted_body = loc && loc->body_direction().known;
    // While the clock stands a turn shows only in the next sight: until then the body direction
    // stays what the last sight showed, and the turn is not repeated (turn_awaits_sight).
    const bool clock_stands = W.game_state.clock_stands();
    const bool turn_sent = W.last_command.kind() == Turn_Command;
    W.self.turn_awaits_sight = !f.see_new && (turn_sent ? clock_stands : P.self.turn_awaits_sight && clock_stands);
    if (sighted_body) {
        W.self.body_direction = loc->body_direction();
    } else if (f.command == Turn_Command && !clock_stands) {
        const Angle turned = self_body(W).turn_angle_for_moment(W.last_command.turn_moment(), P.self.speed.value);
        Angle_Estimate body = P.self.body_direction;
        body.value = (body.value + turned).normalize();
        body.min = body.min + turned;
        body.max = body.max + turned;
        if (body.max < body.min) {
            std::swap(body.min, body.max);
        }
        W.self.body_direction = body;
    } else {
        W.self.body_direction = P.self.body_direction;
    }
}

// The own velocity from the sensed speed and its direction; the localization needs it for the
// velocities of what was seen.
void Field_Recog::update_self_velocity(State& W, const Cycle_Facts& f, Self_Localization* loc) const
{
    Angle direction = W.self.body_direction.value;
    if (f.body_new) {
        direction = (W.body->speed_direction + W.self.body_direction.value + W.self.neck_angle.value).normalize();
    }
    W.self.velocity = unconstrained_estimate(D2_Vector(D2_Vector::Pole, W.self.speed.value, direction.radian()));
    if (loc) {
        loc->set_self_velocity(W.self.velocity);
    }
}

// The own coordinate: where a move into the own half put us, where we stand before the kick-off
// or after a goal, where the sight places us (with the body direction that goes with it), or
// where we were.
void Field_Recog::update_self_coordinate(State& W, const State& P, const Cycle_Facts& f,
                                         const Self_Localization* loc) const
{
    const Soccer_Command& cmd = W.last_command;
    const bool move_back = f.command == Move_Command && cmd.move_x() < 0.0;
    const bool move_forward = f.command == Move_Command && cmd.move_x() > 0.0;
    if (move_back) {
        W.self.coordinate = exact_vector(D2_Vector(D2_Vector::XY, cmd.move_x(), cmd.move_y()));
    } else if ((f.mode == Before_Kick_Off_Mode || is_goal_mode(f.mode)) && !move_forward && P.self.coordinate.known &&
               P.self.coordinate.value.x() < 0.0) {
        W.self.coordinate = P.self.coordinate;
    } else if (loc && loc->self_coordinate().known) {
        W.self.coordinate = loc->self_coordinate();
        W.self.body_direction = loc->body_direction();
    } else {
        W.self.coordinate = P.self.coordinate;
    }
}

void Field_Recog::update_ball(State& W, const State& P, const Self_Localization* loc, bool see_new, bool kicked)
{
    const Soccer_Command& cmd = W.last_command;
    const int mode = W.game_state.game_info.play_mode;
    Ball_Info& ball = W.ball;
    auto& dout = debug_stream();

    // At kick-off the ball is on the centre spot.
    if (is_kick_off_mode(mode)) {
        ball.coordinate = exact_vector(zero_vector());
        ball.velocity = exact_vector(zero_vector());
        ball.coordinate_accuracy = FRESH_ACCURACY;
        ball.velocity_accuracy = FRESH_ACCURACY;
        return;
    }

    // What was seen; in set plays the ball lies still.
    const bool forced = !ball_moves_freely(mode);
    Self_Localization::Ball_Estimate sight;
    if (see_new && loc != nullptr) {
        sight = loc->ball();
    }
    const bool seen = sight.coordinate.known;
    const bool seen_with_velocity = seen && sight.velocity.known;

    ball.coordinate = Vector_Estimate();
    ball.coordinate_accuracy = NEVER_KNOWN_ACCURACY;
    ball.velocity = Vector_Estimate();
    ball.velocity_accuracy = NEVER_KNOWN_ACCURACY;
    if (seen) {
        ball.coordinate = sight.coordinate;
        ball.coordinate_time = W.game_state.time;
        ball.coordinate_accuracy = FRESH_ACCURACY;
    }
    const auto take_seen_velocity = [&] {
        ball.velocity = sight.velocity;
        ball.velocity_time = W.game_state.time;
        ball.velocity_accuracy = FRESH_ACCURACY;
    };
    if (forced) {
        ball.velocity = unconstrained_estimate(zero_vector());
        ball.velocity_accuracy = FRESH_ACCURACY;
    } else if (seen_with_velocity) {
        take_seen_velocity();
    }

    // After our kick the prediction is more precise than the sight.
    const bool use_calculated = kicked && P.ball.coordinate.known && seen;
    if (use_calculated && dout.good()) {
        dout << "## use_calculated_ball_coordinate!!" << std::endl;
    }

    // A sight with its velocity needs no prediction.
    if (seen_with_velocity && !use_calculated) {
        return;
    }

    // The velocity with which the ball left the previous position.
    D2_Vector v = P.ball.velocity.known ? P.ball.velocity.value : zero_vector();
    bool v_known = P.ball.velocity.known;
    if (kicked && P.ball.coordinate.known && P.self.coordinate.known) {
        const D2_Vector rel = P.ball.coordinate.value - P.self.coordinate.value;
        const Player_Body kicker = self_body(P);
        if (rel.r() <= kicker.kickable_distance()) {
            const Angle body = P.self.body_direction.value;
            const Angle ball_dir = (rel.theta() - body).normalize();
            const double power = std::clamp(cmd.kick_power(), -SServer_Param::max_power(), SServer_Param::max_power());
            const double accel = kicker.kick_accel_for_power(power, rel.r(), ball_dir);
            v = v + D2_Vector(D2_Vector::Pole, accel, (body + cmd.kick_direction()).radian());
            if (v.r() > SServer_Param::ball_speed_max()) {
                v = D2_Vector(D2_Vector::Pole, SServer_Param::ball_speed_max(), v.theta().radian());
            }
            v_known = true;
        }
    }

    // The velocity after this cycle's decay.
    if (!forced && v_known) {
        ball.velocity = unconstrained_estimate(v * SServer_Param::ball_decay());
        ball.velocity_accuracy = lowered(P.ball.velocity_accuracy, 1);
    }

    // The coordinate carried by that velocity, tested against the sight after a kick.
    if ((!seen || use_calculated) && P.ball.coordinate.known) {
        const D2_Vector predicted = P.ball.coordinate.value + v;
        if (!seen) {
            ball.coordinate = unconstrained_estimate(predicted);
            ball.coordinate_accuracy = lowered(P.ball.coordinate_accuracy, 1);
        } else {
            if (predicted.distance(sight.coordinate.value) >= BAD_BALL_UPDATE_DISTANCE) {
                if (dout.good()) {
                    dout << "## bad ball update!!" << std::endl << "## fail back to sight info" << std::endl;
                }
                ball.coordinate = sight.coordinate;
                if (seen_with_velocity && !forced) {
                    take_seen_velocity();
                }
            } else {
                ball.coordinate = unconstrained_estimate(predicted);
            }
            ball.coordinate_accuracy = FRESH_ACCURACY;
        }
    }

    // A ball that should have been seen but was not.
    if (!seen && see_new && ball.coordinate.known && W.self.coordinate.known) {
        const D2_Vector rel = ball.coordinate.value - W.self.coordinate.value;
        const double face = (W.self.body_direction.value + W.self.neck_angle.value).radian();
        if (rel.r() <= SServer_Param::visible_distance() - BALL_SENSE_MARGIN ||
            surely_in_view(rel, face, BALL_SURE_VIEW_DISTANCE)) {
            if (dout.good()) {
                dout << "## ball coordinate canceled!!" << std::endl;
            }
            ball.coordinate_accuracy = lowered(ball.coordinate_accuracy, CONTRADICTED_ACCURACY_PENALTY);
            ball.velocity_accuracy = lowered(ball.velocity_accuracy, CONTRADICTED_ACCURACY_PENALTY);
        }
    }
}

namespace {

using Player_List = Field_Recog_Abstract::Field_Recog_Snapshot::Player_List;
using Unknown_Player_List = Field_Recog_Abstract::Field_Recog_Snapshot::Unknown_Player_List;

void mark_seen(Player_Info& p, const S_Time& t)
{
    if (p.coordinate.known) {
        p.seen_time = t;
        p.coordinate_accuracy = FRESH_ACCURACY;
    }
}

// Slot numbers (0-based) of `numbered` that a sighting at `where` may belong to: not sighted in
// this cycle, and in the previous belief near enough for the cycles it was not seen.
void add_candidates(const D2_Vector& where, const Player_List& now, const Player_List& before, int side,
                    std::vector<std::pair<int, int>>& out)
{
    for (int n = 0; n < MAX_PLAYER; ++n) {
        const Player_Info& p = before[n];
        if (now[n].coordinate.known || !p.coordinate.known || p.coordinate_accuracy < -CONTRADICTED_ACCURACY_PENALTY) {
            continue;
        }
        const double reach = SServer_Param::player_match_rate() * (1.0 - p.coordinate_accuracy);
        if (p.coordinate.value.distance(where) < reach) {
            out.emplace_back(side, n);
        }
    }
}

// Ties sightings of `unknown` to slots of the two sides; a sighting with exactly one candidate
// fills that slot and leaves the list. Returns whether anything changed.
bool match_pass(Unknown_Player_List& unknown, Player_List* ours, const Player_List* ours_before, Player_List* theirs,
                const Player_List* theirs_before)
{
    bool changed = false;
    for (auto it = unknown.begin(); it != unknown.end();) {
        std::vector<std::pair<int, int>> candidates;
        if (it->coordinate.known) {
            if (ours != nullptr) {
                add_candidates(it->coordinate.value, *ours, *ours_before, 0, candidates);
            }
            if (theirs != nullptr) {
                add_candidates(it->coordinate.value, *theirs, *theirs_before, 1, candidates);
            }
        }
        if (candidates.size() == 1) {
            Player_List& target = candidates.front().first == 0 ? *ours : *theirs;
            target[candidates.front().second] = *it;
            it = unknown.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

}  // namespace

void Field_Recog::update_players(State& W, const State& P, const Self_Localization* loc, bool see_new)
{
    const S_Time& t = W.game_state.time;

    // What the sight shows.
    if (see_new && loc != nullptr) {
        W.teammate = loc->teammates();
        W.opponent = loc->opponents();
        W.unknown_teammate = loc->unknown_teammates();
        W.unknown_opponent = loc->unknown_opponents();
        W.unknown_player = loc->unknown_players();
    } else {
        W.teammate = Player_List();
        W.opponent = Player_List();
        W.unknown_teammate.clear();
        W.unknown_opponent.clear();
        W.unknown_player.clear();
    }
    for (Player_List* list : {&W.teammate, &W.opponent}) {
        for (Player_Info& p : *list) {
            mark_seen(p, t);
        }
    }
    for (Unknown_Player_List* list : {&W.unknown_teammate, &W.unknown_opponent, &W.unknown_player}) {
        for (Player_Info& p : *list) {
            mark_seen(p, t);
        }
    }

    // Our own entry.
    const int self_number = W.game_state.game_info.self_player_number;
    const bool self_slot = 1 <= self_number && self_number <= MAX_PLAYER;
    const auto set_own_entry = [&] {
        if (self_slot) {
            Player_Info& me = W.teammate[self_number - 1];
            me.coordinate = W.self.coordinate;
            me.coordinate_accuracy = W.self.coordinate.known ? FRESH_ACCURACY : NEVER_KNOWN_ACCURACY;
            // The agent is never seen: its body, head and velocity come from its own belief, so
            // that whatever reads the agent through its player entry turns and runs from them.
            me.velocity = W.self.velocity;
            me.velocity_accuracy = W.self.velocity.known ? FRESH_ACCURACY : NEVER_KNOWN_ACCURACY;
            me.body_direction = W.self.body_direction;
            me.neck_direction = W.self.body_direction;
            me.neck_direction.known = W.self.body_direction.known && W.self.neck_angle.known;
            me.neck_direction.value = (W.self.body_direction.value + W.self.neck_angle.value).normalize();
            me.neck_direction.min = (W.self.body_direction.min + W.self.neck_angle.min).normalize();
            me.neck_direction.max = (W.self.body_direction.max + W.self.neck_angle.max).normalize();
        }
    };
    set_own_entry();

    // Sightings without a number, tied to the one player they can be.
    for (bool changed = true; changed;) {
        changed = match_pass(W.unknown_teammate, &W.teammate, &P.teammate, nullptr, nullptr);
        changed = match_pass(W.unknown_opponent, nullptr, nullptr, &W.opponent, &P.opponent) || changed;
        changed = match_pass(W.unknown_player, &W.teammate, &P.teammate, &W.opponent, &P.opponent) || changed;
    }

    // Players not seen keep their last position with growing doubt; a teammate that should
    // have been seen is doubted more.
    const bool can_judge = see_new && W.self.coordinate.known;
    const double face = (W.self.body_direction.value + W.self.neck_angle.value).radian();
    const auto carry = [&](Player_List& now, const Player_List& before, bool visibility_test) {
        for (int n = 0; n < MAX_PLAYER; ++n) {
            if (now[n].coordinate.known) {
                now[n].coordinate_accuracy = FRESH_ACCURACY;
                continue;
            }
            const Player_Info& p = before[n];
            Player_Info carried;
            carried.coordinate = p.coordinate;
            carried.seen_time = p.seen_time;
            int doubt = 1;
            if (visibility_test && can_judge && p.coordinate.known &&
                surely_in_view(p.coordinate.value - W.self.coordinate.value, face, TEAMMATE_SURE_VIEW_DISTANCE)) {
                doubt = CONTRADICTED_ACCURACY_PENALTY / 2;
            }
            carried.coordinate_accuracy = lowered(p.coordinate_accuracy, doubt);
            now[n] = carried;
        }
    };
    carry(W.teammate, P.teammate, true);
    carry(W.opponent, P.opponent, false);

    // A player sent off has left the field: nobody is believed to stand in his place, so that no
    // sighting is tied to him and no count or line includes him.
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        if (W.game_state.sent_off(Our_Side, n)) {
            W.teammate[n - 1] = Player_Info();
        }
        if (W.game_state.sent_off(Opponent_Side, n)) {
            W.opponent[n - 1] = Player_Info();
        }
    }

    // Our own entry again: an unknown self must not keep a carried-over position there.
    set_own_entry();
}

void Field_Recog::diagnose(const State& W) const
{
    const Full_State_Player& truth = W.full_state_info->self;
    if (!truth.known) {
        return;
    }
    auto& dout = debug_stream();
    const Self_Info& self = W.self;
    const double neck_error = normalized(self.neck_angle.value.radian() - truth.neck_direction.radian());
    const double body_error = normalized(self.body_direction.value.radian() - truth.body_direction.radian());
    if (dout.good()) {
        dout << "&&& neck_angle_error " << Radian(neck_error).degree() << std::endl;
        dout << "&&& body_angle_error " << Radian(body_error).degree() << std::endl;
        if (self.coordinate.known) {
            const D2_Vector d = self.coordinate.value - truth.position;
            dout << "&&& coordinate_error " << d.r() << std::endl;
            dout << "&&& coordinate_x_error " << d.x() << std::endl;
            dout << "&&& coordinate_y_error " << d.y() << std::endl;
        }
    }

    const Angle_Estimate& body = self.body_direction;
    if (body.known && body.min <= body.max) {
        const double middle = ((body.min + body.max) / 2.0).radian();
        const double half_width = (body.max - body.min).radian() / 2.0;
        if (std::fabs(normalized(truth.body_direction.radian() - middle)) > half_width + BODY_CHECK_SLACK) {
            std::cerr << "body angle error!!" << std::endl;
            if (dout.good()) {
                dout << "body angle error!!" << std::endl;
                dout << "body angle range = " << body.min.degree() << " " << body.max.degree() << std::endl;
                dout << "true body angle = " << truth.body_direction.degree() << std::endl;
            }
        }
    }

    if (self.coordinate.known && self.coordinate.region && !self.coordinate.region->contains(truth.position)) {
        std::cerr << "coordinate error!!" << std::endl;
        if (dout.good()) {
            dout << "coordinate error!!" << std::endl;
        }
    }
}

void Field_Recog::adopt_full_state(State& W) const
{
    const Full_State_Info& f = *W.full_state_info;
    const S_Time& t = W.game_state.time;
    if (f.self.known) {
        W.self.coordinate = exact_vector(f.self.position);
        W.self.velocity = exact_vector(f.self.velocity);
        W.self.coordinate_time = t;
        W.self.body_direction = exact_angle(f.self.body_direction);
        W.self.neck_angle = exact_angle(f.self.neck_direction);
    }
    W.ball.coordinate = exact_vector(f.ball_position);
    W.ball.velocity = exact_vector(f.ball_velocity);
    W.ball.coordinate_accuracy = FRESH_ACCURACY;
    W.ball.velocity_accuracy = FRESH_ACCURACY;
    W.ball.coordinate_time = t;
    W.ball.velocity_time = t;
    const auto adopt = [&](Player_List& list, const std::array<Full_State_Player, MAX_PLAYER>& truth) {
        for (int n = 0; n < MAX_PLAYER; ++n) {
            const Full_State_Player& s = truth[n];
            if (!s.known) {
                continue;
            }
            Player_Info& p = list[n];
            p.coordinate = exact_vector(s.position);
            p.velocity = exact_vector(s.velocity);
            p.coordinate_accuracy = FRESH_ACCURACY;
            p.velocity_accuracy = FRESH_ACCURACY;
            p.body_direction = exact_angle(s.body_direction);
            // The record gives the neck relative to the body; the belief holds where the head faces.
            p.neck_direction = exact_angle((s.body_direction + s.neck_direction).normalize());
            p.seen_time = t;
        }
    };
    adopt(W.teammate, f.teammates);
    adopt(W.opponent, f.opponents);
    W.unknown_teammate.clear();
    W.unknown_opponent.clear();
    W.unknown_player.clear();
}

void Field_Recog::publish()
{
    published_ = working_;
    State* next = new State(*published_);
    clear_cycle_records(*next);
    working_.reset(next);
}
