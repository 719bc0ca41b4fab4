/*
 * Passes the ball to a teammate named by uniform number. The careful pass queues a ball stop and a
 * search for the teammate. Once that queue is empty, it pushes a single Act_Hard_Kick_To towards
 * the teammate's next position. The safe pass wraps the careful pass and swaps its queue for an
 * immediate kick whenever another player is close to the ball. Act_My_Pass wraps the safe pass.
 * Each finished calls prepare_once before its checks.
 */
#include "actions/skills/passing.h"

#include <cassert>

#include "actions/skills/kicks.h"
#include "actions/skills/multi_step_kicks.h"
#include "actions/skills/searching.h"
#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace {

void debug_line(const char* text)
{
    Debug_Stream::debugstream& d = debug_stream();
    if (d.on()) {
        d << text << "\n";
    }
}

// An empty queue yields an empty command instead of asking the queue.
Soccer_Command queue_command(Command_Queue& queue) { return queue.empty() ? Soccer_Command() : queue.get_command(); }

}  // namespace

// --- Act_Pass_To_Teammate --------------------------------------------------------------------------

Act_Pass_To_Teammate::Act_Pass_To_Teammate(const Field_Recog_Interface& fri, int player_number)
    : Soccer_Behaviour(fri), number_(player_number)
{
    // teammate(number_) is used later with this number, so it must lie in 1..MAX_PLAYER.
    assert(1 <= player_number && player_number <= MAX_PLAYER);
    start(fri);
}

Act_Pass_To_Teammate::Act_Pass_To_Teammate(const Field_Recog_Interface& fri, const Player_Reference& pl)
    : Soccer_Behaviour(fri), number_(pl.player_number())
{
    assert(1 <= pl.player_number() && pl.player_number() <= MAX_PLAYER);
    start(fri);
}

void Act_Pass_To_Teammate::start(const Field_Recog_Interface& fri)
{
    Debug_Stream::debugstream& d = debug_stream();
    if (d.on()) {
        d << "Pass_To_Teammate( " << number_ << " )\n";
    }
    queue_.push(new Act_Stop_Ball(fri, 0.01));
    queue_.push(new Act_Find_Teammate(fri, number_));
}

Soccer_Command Act_Pass_To_Teammate::get_command()
{
    // started_ makes the kick get pushed only once; after it drains, the queue is empty and
    // started_ is set, which finished reports as done.
    if (queue_.empty() && !started_) {
        const Player_Reference& mate = world().teammate(number_);
        const Located_Vector at = mate.coordinate();
        if (!at.known()) {
            // The search did not find him and he was never seen: there is nowhere to kick to.
            debug_line("Pass_To_Teammate::teammate not found !!");
            teammate_unknown_ = true;
            return Soccer_Command();
        }
        const Located_Vector v = mate.velocity();
        // Aims where the teammate will be: at (10,5) with velocity (0.4,0) the target is (10.4,5);
        // with unknown velocity it is the current position.
        const D2_Vector next = v.known() ? D2_Vector(at + v) : D2_Vector(at);
        queue_.push(new Act_Hard_Kick_To(world(), next));
        started_ = true;
    }
    return queue_command(queue_);
}

bool Act_Pass_To_Teammate::finished()
{
    prepare_once();
    if ((started_ && queue_.empty()) || teammate_unknown_) {
        return true;
    }
    const Located_Vector ball = world().ball().coordinate();
    if (!ball.known() || ball.accuracy < least_ball_accuracy) {
        debug_line("Pass_To_Teammate::check fault!!");
        return true;
    }
    // Allows 0.05 beyond the kickable distance before the pass is given up.
    if (D2_Vector(world().self().coordinate()).distance(ball) > world().self().body().kickable_distance() + 0.05) {
        debug_line("Pass_To_Teammate::out of range !!");
        return true;
    }
    return false;
}

// --- Act_Safe_Pass_To_Teammate ---------------------------------------------------------------------

Act_Safe_Pass_To_Teammate::Act_Safe_Pass_To_Teammate(const Field_Recog_Interface& fri, int player_number)
    : Soccer_Behaviour(fri), number_(player_number)
{
    assert(1 <= player_number && player_number <= MAX_PLAYER);
    queue_.push(new Act_Pass_To_Teammate(fri, player_number));
}

Act_Safe_Pass_To_Teammate::Act_Safe_Pass_To_Teammate(const Field_Recog_Interface& fri, const Player_Reference& pl)
    : Soccer_Behaviour(fri), number_(pl.player_number())
{
    assert(1 <= pl.player_number() && pl.player_number() <= MAX_PLAYER);
    queue_.push(new Act_Pass_To_Teammate(fri, pl));
}

bool Act_Safe_Pass_To_Teammate::finished()
{
    prepare_once();
    return queue_.empty();
}

Soccer_Command Act_Safe_Pass_To_Teammate::get_command()
{
    // Players never seen are nowhere, not at the centre spot: they are no danger.
    const bool danger = nearest_other_player_to_ball(world()) < danger_distance;
    // The queue is rebuilt each cycle the danger holds, so a new kick uses the teammate's current
    // position. Because danger_distance 2.0 lies below Act_Hard_Kick_To's hurry_distance 3.0, that
    // new kick sends its full-power kick at once. With the teammate unknown, the queue stays empty
    // and finished ends the pass.
    if (danger) {
        queue_.clear();
        const Located_Vector at = world().teammate(number_).coordinate();
        if (at.known()) {
            queue_.push(new Act_Hard_Kick_To(world(), D2_Vector(at)));
        } else {
            debug_line("Pass_To_Teammate::teammate not found !!");
        }
    }
    return queue_command(queue_);
}

// --- Act_My_Pass -----------------------------------------------------------------------------------

Act_My_Pass::Act_My_Pass(const Field_Recog_Interface& fri, int number) : Soccer_Behaviour(fri), number_(number)
{
    queue_.push(new Act_Safe_Pass_To_Teammate(fri, number));
}

bool Act_My_Pass::finished()
{
    // Done as soon as the wrapped safe pass has been spent or dropped.
    prepare_once();
    return queue_.empty();
}

Soccer_Command Act_My_Pass::get_command() { return queue_command(queue_); }
