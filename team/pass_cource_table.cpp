/*
 * Builds a table that rates every teammate as a ball holder, then searches it for chains of passes
 * from the agent to pick one action. make_table fills each row from goal_check, push_check,
 * keep_value and a pass_value for every receiver, then folds them into an evaluation. chain_value
 * and best_chain walk the table with a memo keyed by holder and passes left. choice and chain_end
 * read the chosen chain, and make_action_reporting turns the choice into a queued skill. The made_
 * and chosen_ flags and the memo are set but never reset, so the table is built and searched once
 * per object.
 */
#include "team/pass_cource_table.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "actions/command_queue.h"
#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/searching.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "actions/skills/course_free_angle.h"
#include "actions/skills/shooting.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/pass_geometry.h"
#include "team/team_predicates.h"
#include "world_model/field_recog_interface.h"

namespace {

// Writes a reason for a rejected pass only when the debug stream is on.
void debug_line(const char* text)
{
    Debug_Stream::debugstream& d = debug_stream();
    if (d.on()) {
        d << text << "\n";
    }
}

}  // namespace

// Twelve rows so that uniform numbers index the table directly; the loops below use only
// 1..MAX_PLAYER.
Pass_Cource_Table::Pass_Cource_Table() : table_(12) {}

double Pass_Cource_Table::pass_value(const Field_Recog_Interface& fri, const Player_Reference& holder,
                                     const Player_Reference& receiver) const
{
    const Located_Vector from = holder.coordinate();
    const Located_Vector to = receiver.coordinate();
    // An unknown or poorly seen end gives 0, the same value as a blocked pass, so callers cannot
    // tell the two cases apart.
    if (!from.known() || !to.known() || from.accuracy < -40 || to.accuracy < -40) {
        return 0.0;
    }
    const double half_length = SServer_Param::pitch_half_length();
    const double box_half_width = SServer_Param::penalty_area_half_width();
    // The checks run in order and each failure returns 0 at once, so only the first reason reaches
    // the debug stream.
    if (from.distance(to) >= 45.0) {
        debug_line("too far");
        return 0.0;
    }
    // A receiver 3 m or more past the opponents' line counts as offside.
    if (to.x() >= fri.opponent_team().line_x() + 3.0) {
        debug_line("offside");
        return 0.0;
    }
    // Receivers more than 10 m past the front edge of the opponents' penalty area, and no more
    // than 5 m wider than its half width, are refused.
    if (to.x() > half_length - SServer_Param::penalty_area_length() + 10.0 && std::fabs(to.y()) <= box_half_width + 5.0) {
        debug_line("in penalty area");
        return 0.0;
    }
    if (std::fabs(to.x()) >= half_length || std::fabs(to.y()) >= SServer_Param::pitch_half_width()) {
        debug_line("out of field");
        return 0.0;
    }
    // A goalie is not passed to inside the region of our own penalty area.
    if (receiver.is_goalie() && to.x() < -36.0 && std::fabs(to.y()) < box_half_width) {
        debug_line("goalie can not catch");
        return 0.0;
    }
    // The agent kicks from the ball, and each opponent closes the course by his kickable distance;
    // another holder is taken to pass from where it stands, past opponents taken as points. The
    // course allows for the spread of the holder's kicks.
    const bool agent = holder.is_self();
    const D2_Vector origin = agent ? D2_Vector(fri.ball().coordinate()) : D2_Vector(from);
    Course_Free_Angle course(origin, to, Course_Free_Angle::kick_spread(holder.body()));
    pass_geometry::for_each_opponent_or_unknown(fri, -100, [&](const Player_Reference& p) {
        const D2_Vector c = p.coordinate();
        // Only opponents within 5 m beyond the course length from the origin narrow the course.
        if (c.distance(origin) - 5.0 <= course.length()) {
            course.add(c, agent ? p.body().kickable_distance() : 0.0);
        }
    });
    const double free = course.degree();
    // A returned value is always above least_pass_angle, so every stored pass value is either 0 or
    // above 15; the skip tests in chain_value and best_chain rely on this.
    if (free > least_pass_angle) {
        return free;
    }
    Debug_Stream::debugstream& d = debug_stream();
    if (d.on()) {
        d << "pass cource too narrow: " << free << "\n";
    }
    return 0.0;
}

bool Pass_Cource_Table::goal_check_with(const Field_Recog_Interface& fri, const Player_Reference& holder,
                                        int holder_accuracy, int near_accuracy, int far_accuracy,
                                        double required_degree) const
{
    const Located_Vector at = holder.coordinate();
    if (!at.known() || at.accuracy < holder_accuracy) {
        return false;
    }
    const D2_Vector goal(D2_Vector::XY, SServer_Param::pitch_half_length(), 0.0);
    // A holder more than 34 m from the centre of the opponents' goal never counts as able to
    // shoot.
    if (at.distance(goal) > 34.0) {
        return false;
    }
    // Example: for a holder past x 30 the default table counts opponents with accuracy -40 or
    // better; elsewhere it counts those at -200 or better.
    const int accuracy = at.x() > 30.0 ? near_accuracy : far_accuracy;
    const D2_Vector from = holder.is_self() ? D2_Vector(fri.ball().coordinate()) : D2_Vector(at);
    return shoot_free_angle(fri, from, accuracy, holder.body()).degree() >= required_degree;
}

bool Pass_Cource_Table::goal_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const
{
    return goal_check_with(fri, holder, -40, -40, -200, 15.0);
}

bool Conservative_Pass_Cource_Table::goal_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const
{
    return goal_check_with(fri, holder, -20, -20, -100, holder.is_self() ? 30.0 : 15.0);
}

bool Pass_Cource_Table::push_check(const Field_Recog_Interface& fri, const Player_Reference& holder) const
{
    const Located_Vector at = holder.coordinate();
    const double half_length = SServer_Param::pitch_half_length();
    // A push is refused for a holder who is unknown, seen with accuracy below -50, more than 10 m
    // behind the opponents' line or within 10 m of their goal line. It is also refused in the last
    // penalty-area depth of the field unless the holder is within 5 m of a touch line.
    if (!at.known() || at.accuracy < -50 || at.x() < fri.opponent_team().line_x() - 10.0 ||
        at.x() > half_length - 10.0 ||
        (at.x() > half_length - SServer_Param::penalty_area_length() &&
         std::fabs(at.y()) < SServer_Param::pitch_half_width() - 5.0)) {
        return false;
    }
    bool blocked = false;
    pass_geometry::for_each_opponent_or_unknown(fri, -50, [&](const Player_Reference& p) {
        const D2_Vector c = p.coordinate();
        // Any counted opponent ahead in x and within 4 m across blocks the push; once set, the
        // flag stays set.
        blocked = blocked || (c.x() > at.x() && std::fabs(c.y() - at.y()) < 4.0);
    });
    return !blocked;
}

double Pass_Cource_Table::keep_value(const Field_Recog_Interface& fri, const Player_Reference& holder) const
{
    const Located_Vector at = holder.coordinate();
    if (!at.known() || at.accuracy < -40) {
        return 0.0;
    }
    // With no counted opponent the value stays at the pitch diagonal, the largest room possible.
    double nearest = SServer_Param::pitch_diagonal();
    for (int n = 1; n <= MAX_PLAYER; ++n) {
        const Located_Vector c = fri.opponent(n).coordinate();
        if (c.known() && c.accuracy >= -100) {
            nearest = std::min(nearest, at.distance(c));
        }
    }
    return nearest;
}

double Pass_Cource_Table::holder_value(const Field_Recog_Interface& fri, int i) const
{
    const D2_Vector at = fri.teammate(i).coordinate();
    const D2_Vector self = fri.self().coordinate();
    const Row& row = table_[i];
    // Example: a teammate at (20, 10) who can push, with an agent at (0, 0) and 8 m of room,
    // scores 20 + 500 + 10 + 8 = 538. Shooting adds 1000 and so outweighs pushing.
    double e = at.x();
    if (row.goal) {
        e += 1000.0;
    } else if (row.push) {
        e += 500.0;
    }
    // The across-field distance counts only once the agent is past x -26.
    if (self.x() > -26.0) {
        e += std::fabs(at.y() - self.y());
    }
    if (at.x() > self.x()) {
        e += row.keep;
    }
    return e;
}

const Pass_Cource_Table& Pass_Cource_Table::make_table(const Field_Recog_Interface& fri)
{
    // A later call, even with another world, returns the first table unchanged.
    if (made_) {
        return *this;
    }
    Debug_Stream::debugstream& d = debug_stream();
    // The evaluations are taken only after every row is filled; holder_value reads the goal, push
    // and keep of its row.
    for (int c = 1; c <= MAX_PLAYER; ++c) {
        const Player_Reference& holder = fri.teammate(c);
        Row& row = table_[c];
        row.goal = goal_check(fri, holder);
        if (d.on()) {
            d << "table[" << c << "].goal = " << (row.goal ? 1 : 0) << "\n";
        }
        row.push = push_check(fri, holder);
        if (d.on()) {
            d << "table[" << c << "].push = " << (row.push ? 1 : 0) << "\n";
        }
        for (int i = 1; i <= MAX_PLAYER; ++i) {
            row.player[i] = pass_value(fri, holder, fri.teammate(i));
            if (d.on()) {
                d << "table[" << c << "].player[" << i << "] = " << row.player[i] << "\n";
            }
        }
        row.keep = keep_value(fri, holder);
    }
    for (int i = 1; i <= MAX_PLAYER; ++i) {
        table_[i].evaluation = holder_value(fri, i);
        if (d.on()) {
            d << "table[" << i << "].evaluation = " << table_[i].evaluation << "\n";
        }
    }
    made_ = true;
    return *this;
}

double Pass_Cource_Table::chain_value(int i, int depth, Choice* end)
{
    // The memo has chain_depth + 1 slots per holder. The recursion skips only a pass to the holder
    // himself, so a chain may pass back to an earlier holder.
    Chain_Memo& memo = memo_[i][depth];
    if (memo.known) {
        *end = memo.end;
        return memo.value;
    }
    const Row& row = table_[i];
    double best = row.evaluation;
    Choice result{Keep_Ball, i};
    // A holder who can shoot or push ends the chain with his own evaluation; any other holder
    // passes on while depth remains.
    if (row.goal) {
        result = {Shoot, i};
    } else if (row.push) {
        result = {Push, i};
    } else if (depth > 0) {
        for (int j = 1; j <= MAX_PLAYER; ++j) {
            if (j == i || row.player[j] < least_pass_angle) {
                continue;
            }
            Choice sub;
            const double v = chain_value(j, depth - 1, &sub);
            // The strict > keeps the first best found, so a tie keeps the earlier option, the
            // holder's own keep included.
            if (v > best) {
                best = v;
                result = sub;
            }
        }
    }
    // Example: holder 5 with evaluation 30 and an open pass to 9, who can shoot with evaluation
    // 1040, stores the value 1040 and the end (Shoot, 9).
    memo = Chain_Memo{true, best, result};
    *end = result;
    return best;
}

void Pass_Cource_Table::best_chain(int depth, int start)
{
    if (chosen_) {
        return;
    }
    const Row& row = table_[start];
    // Without a better chain the holder keeps what it can do itself.
    chain_kind_ = row.goal ? Shoot : (row.push ? Push : Keep_Ball);
    chain_player_ = start;
    double best = row.evaluation;
    first_receiver_ = start;
    // Unlike chain_value, the start holder searches passes even when he could shoot or push;
    // choice returns before this for those cases.
    if (depth > 0) {
        for (int j = 1; j <= MAX_PLAYER; ++j) {
            if (j == start || row.player[j] < least_pass_angle) {
                continue;
            }
            Choice end;
            const double v = chain_value(j, depth - 1, &end);
            const bool better = v > best;
            // A tie goes to the receiver with the higher evaluation, but only once some receiver
            // has already beaten the holder's own value.
            const bool tie_won = v == best && first_receiver_ != start && row.player[j] > least_pass_angle &&
                                 row.player[first_receiver_] > least_pass_angle &&
                                 table_[first_receiver_].evaluation < table_[j].evaluation;
            if (better || tie_won) {
                best = v;
                first_receiver_ = j;
                chain_kind_ = end.first;
                chain_player_ = end.second;
            }
        }
    }
    // Once chosen, later calls with another depth or start return without searching again.
    chosen_ = true;
}

Pass_Cource_Table::Choice Pass_Cource_Table::choice(const Field_Recog_Interface& fri)
{
    make_table(fri);
    const int s = fri.self().player_number();
    // An agent number outside the table keeps the ball without reading any row.
    if (s < 1 || s > MAX_PLAYER) {
        return {Keep_Ball, s};
    }
    if (table_[s].goal) {
        return {Shoot, s};
    }
    if (table_[s].push) {
        return {Push, s};
    }
    best_chain(chain_depth, s);
    const int r = first_receiver_;
    if (r == s) {
        return {Keep_Ball, s};
    }
    // A first receiver seen with negative accuracy must be found before any pass to him.
    if (fri.teammate(r).coordinate().accuracy < 0) {
        return {Find_Teammate, r};
    }
    return {Pass, r};
}

Pass_Cource_Table::Choice Pass_Cource_Table::chain_end(const Field_Recog_Interface& fri)
{
    make_table(fri);
    const int s = fri.self().player_number();
    if (s < 1 || s > MAX_PLAYER) {
        return {Keep_Ball, s};
    }
    best_chain(chain_depth, s);
    return {chain_kind_, chain_player_};
}

const char* Pass_Cource_Table::kind_name(int kind)
{
    switch (kind) {
    case Keep_Ball: return "Keep_Ball";
    case Find_Teammate: return "Find_Teammate";
    case Pass: return "Pass";
    case Push: return "Push";
    case Shoot: return "Shoot";
    default: return "Unknown";
    }
}

std::string Pass_Cource_Table::choice_line(int cycle, const Choice& c)
{
    std::ostringstream out;
    out << cycle << ": " << kind_name(c.first);
    // Only Find_Teammate and Pass carry a uniform number, as in "120: Pass(7)".
    if (c.first == Find_Teammate || c.first == Pass) {
        out << "(" << c.second << ")";
    }
    return out.str();
}

ref_count_ptr<Soccer_Action> Pass_Cource_Table::make_action(const Field_Recog_Interface& fri)
{
    return make_action_reporting(fri, std::cerr);
}

ref_count_ptr<Soccer_Action> Pass_Cource_Table::make_action_reporting(const Field_Recog_Interface& fri,
                                                                     std::ostream& err)
{
    const Choice c = choice(fri);
    err << choice_line(fri.time().cycle, c) << std::endl;
    const int r = c.second;
    switch (c.first) {
    case Shoot: return ref_count_ptr<Soccer_Action>(new Act_Shoot(fri));
    case Push: {
        Command_Queue* q = new Command_Queue();
        // The push keeps the ball for one cycle, then puts it 15 m ahead of the agent along x.
        q->push(new Time_Limit_Queue(fri, 1, new Act_Keep_Ball(fri)));
        q->push(new Act_Single_Put_To(fri, D2_Vector(fri.self().coordinate()) + D2_Vector(D2_Vector::XY, 15.0, 0.0)));
        return ref_count_ptr<Soccer_Action>(q);
    }
    case Find_Teammate: {
        Condition_Queue* q =
            new Condition_Queue(fri, ref_count_ptr<Field_Predicate>(new Ball_Kickable_Predicate()), new Act_Stop_Ball(fri, 0.01));
        const Player_Reference& mate = fri.teammate(r);
        if (skill_readings::player_located(mate)) {
            // Not seen this cycle, but recently enough that the teammate search counts him as
            // found and would not look: face where he should be instead.
            const Located_Vector v = mate.velocity();
            const D2_Vector next = v.known() ? D2_Vector(mate.coordinate() + v) : D2_Vector(mate.coordinate());
            q->push(new Time_Limit_Queue(fri, 3, new Act_Face_To(fri, next, Degree(1.5))));
        } else {
            // Otherwise the teammate search runs for up to 3 cycles.
            q->push(new Time_Limit_Queue(fri, 3, new Act_Find_Teammate(fri, r)));
        }
        return ref_count_ptr<Soccer_Action>(q);
    }
    case Pass: {
        // The receiver is marked as the target before the kick, which aims where he should be
        // after one cycle of his velocity, or at his position when the velocity is unknown.
        fri.set_target_teammate(r);
        const Player_Reference& mate = fri.teammate(r);
        const Located_Vector v = mate.velocity();
        const D2_Vector next = v.known() ? D2_Vector(mate.coordinate() + v) : D2_Vector(mate.coordinate());
        return ref_count_ptr<Soccer_Action>(new Act_Hard_Kick_To(fri, next));
    }
    // Keep_Ball, and any kind not listed, keeps the ball for two cycles.
    default: return ref_count_ptr<Soccer_Action>(new Time_Limit_Queue(fri, 2, new Act_Keep_Ball(fri)));
    }
}
