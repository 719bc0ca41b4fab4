/*
 * Look-only skills built on Command_Queue. Act_Scan_Field and Act_Find_Teammate fill a queue once,
 * in the constructor or on the first command, and hand out its next command each cycle.
 * Act_Recover_Stamina refills its queue with a fresh scan whenever it runs dry. Act_Get_Info is a
 * one-cycle skill that steps a process-wide direction counter shared by all its instances, and
 * reset_get_info_counter puts that counter back to the start of its sequence.
 */
#include "actions/skills/searching.h"

#include "actions/skills/moving.h"
#include "actions/skills/skill_readings.h"
#include "actions/skills/turning.h"
#include "soccer_basic_lib/s_side.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"

namespace {

// Starts at 4 so the first look is at 45 × (4 − 4) = 0°. Each use adds 5 modulo 9, which visits
// all nine values before repeating.
int g_get_info_counter = 4;

Soccer_Command with_neck_reset(const Field_Recog_Interface& fri, const Soccer_Command& c)
{
    Soccer_Command out(c);
    // Turning the neck by the negative of its current angle brings the head back in line with the
    // body.
    return out.merge(Soccer_Command::from(Soccer_Command().turn_neck(-skill_readings::self_neck_angle(fri))));
}

}  // namespace

// --- Act_Scan_Field --------------------------------------------------------------------------------

Act_Scan_Field::Act_Scan_Field(const Field_Recog_Interface& fri, bool reverse, int n) : Soccer_Behaviour(fri)
{
    queue_.push(new Act_Stop(fri, stop_speed));
    const Degree moment(reverse ? -turn_degree : turn_degree);
    Soccer_Command first = Soccer_Command().turn(moment);
    // Only the first turn resets the neck; the later ones attach a zero neck turn, so the head
    // stays where this one left it. With n = 2 the queue holds the stop and three turns.
    first.attach_turn_neck(-skill_readings::self_neck_angle(fri));
    queue_.push(first);
    for (int i = 0; i < n; ++i) {
        Soccer_Command c = Soccer_Command().turn(moment);
        c.attach_turn_neck(Degree(0.0));
        queue_.push(c);
    }
}

bool Act_Scan_Field::finished() { return queue_.empty(); }

Soccer_Command Act_Scan_Field::get_command()
{
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    return Soccer_Command().idle();
}

// --- Act_Get_Info ----------------------------------------------------------------------------------

int get_info_counter() { return g_get_info_counter; }
void reset_get_info_counter() { g_get_info_counter = 4; }

Act_Get_Info::Act_Get_Info(const Field_Recog_Interface& fri) : Soccer_Behaviour(fri) {}

Soccer_Command Act_Get_Info::add_neck_reset(const Soccer_Command& c) { return with_neck_reset(world(), c); }

Soccer_Command Act_Get_Info::get_command()
{
    set_finished();
    if (!skill_readings::ball_located(world())) {
        // With the ball lost the counter is left untouched, so the sequence resumes where it
        // stopped once the ball is seen again.
        Act_Face_To_Ball face(world(), Degree(1.5), Degree(0.0));
        return face.finished() ? Soccer_Command() : face.command();
    }
    const Degree direction(45.0 * (g_get_info_counter - 4));
    // The counter advances before facing, so the direction is used up even when the agent already
    // faces it and the empty command is returned.
    g_get_info_counter = (g_get_info_counter + 5) % 9;
    Act_Face_To face(world(), direction, Degree(1.5));
    return face.finished() ? Soccer_Command() : face.command();
}

// --- Act_Find_Teammate -----------------------------------------------------------------------------

Act_Find_Teammate::Act_Find_Teammate(const Field_Recog_Interface& fri, int uniform_number)
    : Soccer_Behaviour(fri), number_(uniform_number)
{
}

Soccer_Command Act_Find_Teammate::add_neck_reset(const Soccer_Command& c) { return with_neck_reset(world(), c); }

bool Act_Find_Teammate::finished()
{
    if (number_ < 1 || number_ > MAX_PLAYER) {
        return true;  // nobody to find
    }
    if (skill_readings::player_located(world().teammate(number_))) {
        return true;
    }
    return started_ && queue_.empty();
}

Soccer_Command Act_Find_Teammate::get_command()
{
    if (!started_) {
        // Index 0 is used for an out-of-range number, so teammate() is never asked for a number
        // outside 1..MAX_PLAYER.
        const Player_Reference& mate = world().teammate(number_ >= 1 && number_ <= MAX_PLAYER ? number_ : 0);
        const Located_Vector at = mate.coordinate();
        // A teammate never seen has no last position worth facing: the sweep starts at once.
        if (at.known()) {
            queue_.push(new Act_Face_To(world(), static_cast<const D2_Vector&>(at) + mate.velocity(), Degree(1.5)));
        }
        // Each relative turn overshoots the one before, so the net offsets from the starting
        // direction run -40°, +40°, -80°, +80° and so on, up to ±160°.
        for (const double r : {-40.0, 80.0, -120.0, 160.0, -200.0, 240.0, -280.0, 320.0}) {
            queue_.push(new Act_Turn_Relative(world(), Degree(r), Degree(1.5)));
        }
        started_ = true;
    }
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    return Soccer_Command().idle();
}

// --- Act_Recover_Stamina ---------------------------------------------------------------------------

Act_Recover_Stamina::Act_Recover_Stamina(const Field_Recog_Interface& fri, double threshold)
    : Soccer_Behaviour(fri), threshold_(threshold < 0.0 ? SServer_Param::stamina_max() - 0.001 : threshold)
{
}

// Reaching the threshold exactly counts as done; the default threshold sits 0.001 below the
// maximum, so a full stamina ends the skill.
bool Act_Recover_Stamina::finished() { return world().self().stamina() >= threshold_; }

Soccer_Command Act_Recover_Stamina::get_command()
{
    // A scan of one stop and nine turns is queued again each time the previous one is spent.
    if (queue_.empty()) {
        queue_.push(new Act_Scan_Field(world(), false, 8));
    }
    if (!queue_.empty()) {
        return queue_.get_command();
    }
    return Soccer_Command();
}
