/*
 * Plans the goalkeeper's play once it holds the ball: pick a spot inside the area, move there
 * once, wait facing up the field, then kick. After_Catch keeps the plan's state (active_,
 * catch_cycle_, moves_). start() must be called on the catch's cycle, and step() once per cycle
 * after that. The move phase uses after_catch_spot, the wait turns towards wing_target, and the
 * kick goes to a team-mate found by Pass_Ratio_Check or else to the wing.
 */
#include "team/goalie_after_catch.h"

#include <cmath>
#include <limits>

#include "actions/skills/kicks.h"
#include "actions/skills/turning.h"
#include "soccer_basic_lib/sserver_param.h"
#include "team/team_predicates.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_predicate.h"

namespace goalie {

namespace {

D2_Vector xy(double x, double y) { return D2_Vector(D2_Vector::XY, x, y); }

// The pass rule of the team's set plays: a free team-mate at least 5 m ahead, within 25 m.
constexpr int pass_region_ahead = 3;

}  // namespace

std::vector<D2_Vector> after_catch_spots() { return {xy(-40.0, -14.0), xy(-40.0, 14.0), xy(-40.0, 0.0)}; }

D2_Vector after_catch_spot(const D2_Vector& self, const std::vector<D2_Vector>& opponents)
{
    D2_Vector best = self;
    // Starting below any real distance lets the first spot always win. With no opponents every
    // spot scores max(), so the spot nearest self wins: a keeper at (-48, 10) picks (-40, 14).
    double best_free = -1.0;
    double best_near = std::numeric_limits<double>::max();
    for (const D2_Vector& s : after_catch_spots()) {
        double free = std::numeric_limits<double>::max();
        for (const D2_Vector& o : opponents) {
            free = std::fmin(free, o.distance(s));
        }
        const double near = s.distance(self);
        // A tie within 1e-9 counts as equal and falls to the nearer spot.
        if (free > best_free + 1e-9 || (std::fabs(free - best_free) <= 1e-9 && near < best_near)) {
            best = s;
            best_free = free;
            best_near = near;
        }
    }
    return best;
}

D2_Vector wing_target(const D2_Vector& self) { return xy(-5.0, self.y() < 0.0 ? -28.0 : 28.0); }

void After_Catch::start(int cycle)
{
    active_ = true;
    catch_cycle_ = cycle;
    moves_ = 0;
}

Soccer_Command After_Catch::step(const Field_Recog_Interface& fri, bool* kicked)
{
    *kicked = false;
    // At zero, the catch cycle itself, the move is held back.
    const int since = fri.time().cycle - catch_cycle_;
    const D2_Vector self = fri.self().coordinate();

    // The move, once the catch's cycle has passed.
    if (moves_ < after_catch_moves && since >= 1) {
        std::vector<D2_Vector> opponents;
        for (const Player_Reference& p : fri.players(Opponent_Or_Unknown_Player_Predicate())) {
            if (p.coordinate().known()) {
                opponents.push_back(p.coordinate());
            }
        }
        const D2_Vector spot = after_catch_spot(self, opponents);
        // The count rises even when the move is skipped, so a spot under after_catch_min_move away
        // is not tried again.
        ++moves_;
        if (spot.distance(self) >= after_catch_min_move) {
            return Soccer_Command().move(spot);
        }
    }

    // The wait: face up the field, towards the wing of the spot.
    if (since < after_catch_wait) {
        const Soccer_Command face = Act_Face_To(fri, wing_target(self), Degree(10.0)).command();
        // Turning by 0 still sends a command while the keeper already faces the wing.
        return face.kind() == No_Command ? Soccer_Command().turn(Degree(0.0)) : face;
    }

    // The kick: a pass, else the long ball.
    Pass_Ratio_Check check(pass_region_ahead);
    const int n = check.target(fri);
    D2_Vector target = wing_target(self);
    if (n != -1) {
        target = fri.teammate(n).coordinate();
        fri.set_target_teammate(n);
    }
    fri.set_target_point(target);
    *kicked = true;
    // The plan ends with this step; active() is false from here on.
    active_ = false;
    const Soccer_Command kick = Act_Single_Kick_To(fri, target, SServer_Param::max_power()).command();
    // Without a kick from the skill, the fallback kicks at full power along the target's
    // direction, taken relative to the body.
    return kick.kind() == No_Command ? Soccer_Command().kick(SServer_Param::max_power(), (target - self).theta() -
                                                                                        fri.self().body_direction())
                                     : kick;
}

}  // namespace goalie
