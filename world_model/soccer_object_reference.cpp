// Object references over the interface's current snapshot.
#include "world_model/soccer_object_reference.h"

#include <cassert>
#include <cmath>

#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/player_bodies.h"

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

// --- Soccer_Object_Reference ---------------------------------------------------------------------

const Located_Vector& Soccer_Object_Reference::unknown_vector()
{
    // Built once and shared by every caller; NEVER_KNOWN_ACCURACY makes known() false, so the zero
    // coordinate carries no meaning.
    static const Located_Vector v(D2_Vector(D2_Vector::XY, 0.0, 0.0), NEVER_KNOWN_ACCURACY);
    return v;
}

// The base reference names nothing, so each accessor answers with the unknown vector or the empty
// region; subclasses override them.
Located_Vector Soccer_Object_Reference::coordinate() const { return unknown_vector(); }
D2_Region_Ptr Soccer_Object_Reference::coordinate_region() const { return D2_Region::empty_region(); }
Located_Vector Soccer_Object_Reference::velocity() const { return unknown_vector(); }
D2_Region_Ptr Soccer_Object_Reference::velocity_region() const { return D2_Region::empty_region(); }

namespace {

// Folds the estimate's known flag into the accuracy: an estimate that is not known gets
// NEVER_KNOWN_ACCURACY whatever accuracy the record holds, so callers only need
// Located_Vector::known().
Located_Vector located(const Vector_Estimate& e, std::int32_t accuracy)
{
    return Located_Vector(e.value, e.known ? accuracy : NEVER_KNOWN_ACCURACY);
}

}  // namespace

// --- Ball_Reference ------------------------------------------------------------------------------

void Ball_Reference::refresh() const
{
    // The snapshot pointer lives only for this call; everything needed is copied out, so a ball
    // reference keeps no snapshot alive.
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    const Ball_Info& b = s->ball;
    // The cache is stamped with the snapshot's own time, which update_cache later compares with
    // the interface's time to decide whether to read again.
    cache_time_ = s->game_state.time;
    cached_ = true;
    coordinate_ = located(b.coordinate, b.coordinate_accuracy);
    coordinate_region_ = b.coordinate.region;
    velocity_ = located(b.velocity, b.velocity_accuracy);
    velocity_region_ = b.velocity.region;
}

void Ball_Reference::update_cache() const
{
    // A reference never read, or kept across a cycle, reads anew; within one cycle every accessor
    // returns the copied values without touching the snapshot.
    if (!cached_ || cache_time_ != interface_->time()) {
        refresh();
    }
}

Located_Vector Ball_Reference::coordinate() const
{
    update_cache();
    return coordinate_;
}

D2_Region_Ptr Ball_Reference::coordinate_region() const
{
    update_cache();
    return coordinate_region_;
}

Located_Vector Ball_Reference::velocity() const
{
    update_cache();
    return velocity_;
}

D2_Region_Ptr Ball_Reference::velocity_region() const
{
    update_cache();
    return velocity_region_;
}

// --- Player_Reference ----------------------------------------------------------------------------

Player_Reference::Player_Reference() = default;

Player_Reference::Player_Reference(const Field_Recog_Interface& fri, const S_Side& side, int num)
    : Soccer_Object_Reference(fri), valid_(true), unknown(false), side_(side), number_(num)
{
    // Numbered players only; an unknown player must use the four-argument constructor with number
    // -1.
    assert((1 <= num && num <= MAX_PLAYER) && side != S_Side::Unknown_Side);
}

Player_Reference::Player_Reference(const Field_Recog_Interface& fri, const S_Side& side, int num, int unknown_index)
    : Soccer_Object_Reference(fri), valid_(true), unknown(true), side_(side), number_(num),
      unknown_index(unknown_index)
{
    // Number -1 sends player_info_no_cache to the unknown lists, and fill_cache stamps cache_time_
    // with that snapshot's time, which usable() later checks.
    assert(num == -1);
    // An unknown player's index means something only in the snapshot it was taken from.
    fill_cache();
}

Player_Reference& Player_Reference::operator=(const Player_Reference& o)
{
    // Copies the base interface pointer, then every field including the cache, so the copy answers
    // from the same snapshot and stays usable exactly as long as the source would.
    Soccer_Object_Reference::operator=(o);
    valid_ = o.valid_;
    unknown = o.unknown;
    side_ = o.side_;
    number_ = o.number_;
    unknown_index = o.unknown_index;
    cache_time_ = o.cache_time_;
    cached_ = o.cached_;
    cache_snapshot_ = o.cache_snapshot_;
    cache_info_ = o.cache_info_;
    coordinate_ = o.coordinate_;
    coordinate_region_ = o.coordinate_region_;
    velocity_ = o.velocity_;
    velocity_region_ = o.velocity_region_;
    body_direction_ = o.body_direction_;
    body_direction_range_ = o.body_direction_range_;
    neck_direction_ = o.neck_direction_;
    neck_direction_range_ = o.neck_direction_range_;
    body_ = o.body_;
    body_looked_up_ = o.body_looked_up_;
    return *this;
}

const Player_Reference::Player_Info& Player_Reference::player_info_no_cache() const
{
    static const Player_Info unknown_info;
    // A default reference, or one without an interface, gets one shared record built by
    // Player_Info's default constructor.
    if (!valid_ || interface_ == nullptr) {
        return unknown_info;
    }
    // Keep the snapshot the record lives in for as long as the record may be used.
    cache_snapshot_ = interface_->snapshot();
    const Snapshot& s = *cache_snapshot_;
    // The side selects the list: numbered players index teammate or opponent by number - 1 (number
    // 7 is entry 6), unknown ones their side's unknown list, and any other side the common
    // unknown_player list.
    switch (side_) {
    case Our_Side:
        if (player_number() == -1) {
            assert(this->unknown && 0 <= this->unknown_index &&
                   this->unknown_index < static_cast<int>(s.unknown_teammate.size()));
            return s.unknown_teammate[unknown_index];
        }
        assert(1 <= this->player_number() && this->player_number() <= MAX_PLAYER);
        return s.teammate[number_ - 1];
    case Opponent_Side:
        if (player_number() == -1) {
            assert(this->unknown && 0 <= this->unknown_index &&
                   this->unknown_index < static_cast<int>(s.unknown_opponent.size()));
            return s.unknown_opponent[unknown_index];
        }
        assert(1 <= this->player_number() && this->player_number() <= MAX_PLAYER);
        return s.opponent[number_ - 1];
    default:
        assert(0 <= this->unknown_index && this->unknown_index < static_cast<int>(s.unknown_player.size()));
        return s.unknown_player[unknown_index];
    }
}

void Player_Reference::fill_cache() const
{
    // The record is read first because that call also sets cache_snapshot_, whose time stamps the
    // cache; without an interface the stamp is a default S_Time.
    const Player_Info& info = player_info_no_cache();
    // Points into the snapshot held by cache_snapshot_, so it stays valid until the next fill
    // replaces both.
    cache_info_ = &info;
    cache_time_ = cache_snapshot_ ? cache_snapshot_->game_state.time : S_Time();
    cached_ = true;
    coordinate_ = located(info.coordinate, info.coordinate_accuracy);
    coordinate_region_ = info.coordinate.region;
    velocity_ = located(info.velocity, info.velocity_accuracy);
    velocity_region_ = info.velocity.region;
    body_direction_ = Angle_with_Validity(info.body_direction.value, info.body_direction.known);
    body_direction_range_ = Angle_Interval{info.body_direction.min, info.body_direction.max, info.body_direction.known};
    neck_direction_ = Angle_with_Validity(info.neck_direction.value, info.neck_direction.known);
    neck_direction_range_ = Angle_Interval{info.neck_direction.min, info.neck_direction.max, info.neck_direction.known};
    // A new snapshot may carry new player-type knowledge, so body() must look the body up again.
    body_looked_up_ = false;
    // Done last so the self estimate overwrites the velocity and directions just copied from the
    // teammate record; the coordinate stays the record's.
    if (cache_snapshot_ && names_agent(*cache_snapshot_)) {
        fill_from_self_estimate(cache_snapshot_->self);
    }
}

bool Player_Reference::names_agent(const Snapshot& s) const
{
    // The unknown flag is tested first, so an unknown-list entry never names the agent, even on
    // our side.
    return !unknown && side_ == Our_Side && number_ >= 1 && number_ == s.game_state.game_info.self_player_number;
}

void Player_Reference::fill_from_self_estimate(const Self_Info& self) const
{
    // The self estimate is rebuilt in every update, so a known velocity is as fresh as it gets.
    velocity_ = located(self.velocity, FRESH_ACCURACY);
    velocity_region_ = self.velocity.region;
    const Angle_Estimate& body = self.body_direction;
    body_direction_ = Angle_with_Validity(body.value, body.known);
    body_direction_range_ = Angle_Interval{body.min, body.max, body.known};
    // The estimate holds the neck relative to the body; the reference answers where the head faces.
    const Angle_Estimate& neck = self.neck_angle;
    // The head direction needs both body and relative neck, else it is unknown. Example: body 30
    // and neck -45 degrees give -15; the range adds bounds pairwise, so body 20..40 and neck
    // -50..-40 give -30..0.
    const bool neck_known = body.known && neck.known;
    neck_direction_ = Angle_with_Validity((body.value + neck.value).normalize(), neck_known);
    neck_direction_range_ = Angle_Interval{body.min + neck.min, body.max + neck.max, neck_known};
}

void Player_Reference::refresh() const
{
    if (unknown) {
        // The unknown lists are rebuilt every cycle: an index read again would name someone else.
        return;
    }
    fill_cache();
}

bool Player_Reference::usable() const
{
    if (!valid_ || interface_ == nullptr) {
        return false;
    }
    // Numbered references stay usable and refresh themselves; an unknown one is usable only while
    // the interface's time equals that of the snapshot it was filled from.
    return !unknown || cache_time_ == interface_->time();
}

void Player_Reference::update_cache() const
{
    if (unknown) {
        return;  // filled once, at construction
    }
    if (!cached_ || cache_time_ != interface_->time()) {
        fill_cache();
    }
}

bool Player_Reference::valid() const { return usable(); }

Located_Vector Player_Reference::coordinate() const
{
    // Checking usable() before update_cache makes an unknown reference from an older cycle answer
    // unknown values instead of its stale copy.
    if (!usable()) {
        return unknown_vector();
    }
    update_cache();
    return coordinate_;
}

D2_Region_Ptr Player_Reference::coordinate_region() const
{
    if (!usable()) {
        return D2_Region::empty_region();
    }
    update_cache();
    return coordinate_region_;
}

Located_Vector Player_Reference::velocity() const
{
    if (!usable()) {
        return unknown_vector();
    }
    update_cache();
    return velocity_;
}

D2_Region_Ptr Player_Reference::velocity_region() const
{
    if (!usable()) {
        return D2_Region::empty_region();
    }
    update_cache();
    return velocity_region_;
}

Angle_with_Validity Player_Reference::body_direction() const
{
    if (!usable()) {
        return Angle_with_Validity();
    }
    update_cache();
    return body_direction_;
}

Angle_Interval Player_Reference::body_direction_range() const
{
    if (!usable()) {
        return Angle_Interval();
    }
    update_cache();
    return body_direction_range_;
}

Angle_with_Validity Player_Reference::neck_direction() const
{
    if (!usable()) {
        return Angle_with_Validity();
    }
    update_cache();
    return neck_direction_;
}

Angle_Interval Player_Reference::neck_direction_range() const
{
    if (!usable()) {
        return Angle_Interval();
    }
    update_cache();
    return neck_direction_range_;
}

int Player_Reference::field_side() const
{
    if (interface_ == nullptr) {
        return 0;
    }
    // Delegates to Team_Reference so players and teams map sides to field sides the same way.
    return Team_Reference(*interface_, side_).field_side();
}

Team_Reference Player_Reference::team() const
{
    // Unlike field_side(), there is no fallback here for a reference without an interface.
    assert(interface_ != nullptr);
    return Team_Reference(*interface_, side_);
}

bool Player_Reference::is_self() const
{
    // Reads the current snapshot, not the cache, so the answer holds even for a reference not
    // otherwise asked this cycle.
    return interface_ != nullptr && side_ == Our_Side && number_ >= 1 &&
           number_ == interface_->snapshot()->game_state.game_info.self_player_number;
}

bool Player_Reference::is_goalie() const
{
    // Number -1 (an unknown player) never matches, also while the goalie's number is unknown (-1).
    if (interface_ == nullptr || number_ < 1) {
        return false;
    }
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    if (side_ == Our_Side) {
        // Our side compares with our goalie number, opponents with theirs; Unknown_Side falls
        // through to false.
        return number_ == s->our_goalie_number;
    }
    if (side_ == Opponent_Side) {
        return number_ == s->opponent_goalie_number;
    }
    return false;
}

bool Player_Reference::can_catch() const
{
    if (!is_goalie()) {
        return false;
    }
    // coordinate() answers unknown for a reference that is not usable, so a stale one cannot
    // catch.
    const Located_Vector c = coordinate();
    if (!c.known()) {
        return false;
    }
    // The catch zone is the penalty area: |y| within penalty_area_half_width and x past the line
    // at pitch_half_length - penalty_area_length from the centre, toward the goalkeeper's own
    // goal.
    const double penalty_line = SServer_Param::pitch_half_length() - SServer_Param::penalty_area_length();
    if (std::fabs(c.y()) > SServer_Param::penalty_area_half_width()) {
        return false;
    }
    // Our goal is at -x, the opponents' at +x.
    return side_ == Our_Side ? c.x() <= -penalty_line : c.x() >= penalty_line;
}

double Player_Reference::stamina() const
{
    // Only the agent's own stamina is tracked; every other player is answered with the maximum.
    if (is_self()) {
        return interface_->snapshot()->self.stamina.value;
    }
    return SServer_Param::stamina_max();
}

Value_Estimate Player_Reference::stamina_estimate() const
{
    if (is_self()) {
        return interface_->snapshot()->self.stamina;
    }
    // Other players get a fixed known estimate built from stamina_max, with no measured value
    // behind it.
    return Value_Estimate{true, 0.0, SServer_Param::stamina_max(), SServer_Param::stamina_max()};
}

int Player_Reference::view_width() const
{
    if (is_self()) {
        const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
        // Gives 0 also for the agent itself while its view width is not known.
        if (s->self.view_width_known) {
            return s->self.view_width;
        }
    }
    return 0;
}

Player_Body Player_Reference::body() const
{
    if (!usable()) {
        return Player_Body::standard();
    }
    // Runs first because a new snapshot makes fill_cache clear body_looked_up_, so the body is
    // fetched for that snapshot instead of kept from an older one.
    update_cache();
    if (!body_looked_up_) {
        // Looked up on the first question of a snapshot only: most references are never asked.
        body_ = cache_snapshot_ ? player_body(*cache_snapshot_, side_, number_) : Player_Body::standard();
        body_looked_up_ = true;
    }
    return body_;
}

double Player_Reference::kickable_distance() const { return body().kickable_distance() - 0.05; }

double Player_Reference::control_distance() const
{
    // A catching goalkeeper uses catchable_area_length; everyone else, including a goalkeeper
    // outside his penalty area, falls back to kickable_distance.
    return can_catch() ? body().catchable_area_length() - 0.05 : kickable_distance();
}

Located_Vector Player_Reference::located_ball() const
{
    if (interface_ == nullptr) {
        return unknown_vector();
    }
    // Always the interface's current ball, independent of this reference's cache.
    return interface_->ball().coordinate();
}

bool Player_Reference::ball_kickable() const
{
    const Located_Vector me = coordinate();
    const Located_Vector ball = located_ball();
    // Needs a known player position and a ball located by the Ball_Reference threshold; an older
    // ball guess never counts as kickable, however close.
    return me.known() && interface_ != nullptr && interface_->ball().is_located() && me.distance(ball) <= kickable_distance();
}

bool Player_Reference::ball_controllable() const
{
    const Located_Vector me = coordinate();
    const Located_Vector ball = located_ball();
    return me.known() && interface_ != nullptr && interface_->ball().is_located() && me.distance(ball) <= control_distance();
}

bool Player_Reference::offside_position() const
{
    // A reference without an interface is not usable, so coordinate() comes back unknown and the
    // function returns before interface_ is dereferenced.
    const Located_Vector c = coordinate();
    if (!c.known()) {
        return false;
    }
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    // Our players are offside beyond the opponents' offside line (larger x); opponents, attacking
    // toward -x, below our defence line.
    if (side_ == Our_Side) {
        return c.x() > s->offside_line_x;
    }
    if (side_ == Opponent_Side) {
        return c.x() < s->defense_line_x;
    }
    return false;
}

// --- Team_Reference ------------------------------------------------------------------------------

int Team_Reference::field_side() const
{
    const int ours = interface_->snapshot()->game_state.game_info.side;
    // Any side value other than 1 or 2 yields 0 for both teams.
    if (ours != 1 && ours != 2) {
        return 0;
    }
    if (side_ == Our_Side) {
        return ours;
    }
    if (side_ == Opponent_Side) {
        // Swaps the two field sides: with ours = 1 the opponents get 3 - 1 = 2.
        return 3 - ours;
    }
    return 0;
}

int Team_Reference::own_goal_sign() const
{
    return side_ == Our_Side ? -1 : (side_ == Opponent_Side ? 1 : 0);
}

int Team_Reference::score() const
{
    const Game_Info& g = interface_->snapshot()->game_state.game_info;
    return side_ == Our_Side ? g.our_score : (side_ == Opponent_Side ? g.their_score : 0);
}

int Team_Reference::players_on_field() const
{
    if (side_ != Our_Side && side_ != Opponent_Side) {
        return 0;
    }
    return interface_->snapshot()->game_state.players_on_field(side_);
}

bool Team_Reference::sent_off(int number) const { return interface_->snapshot()->game_state.sent_off(side_, number); }

Team_Reference Team_Reference::other_team() const
{
    // Unknown_Side maps to itself.
    const S_Side other = side_ == Our_Side ? Opponent_Side : (side_ == Opponent_Side ? Our_Side : Unknown_Side);
    return Team_Reference(*interface_, other);
}

double Team_Reference::line_x() const
{
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    return side_ == Our_Side ? s->defense_line_x : (side_ == Opponent_Side ? s->offside_line_x : 0.0);
}

D2_Vector Team_Reference::goal() const
{
    // Our goal lies at -pitch_half_length; the opponents and Unknown_Side both get
    // +pitch_half_length.
    return D2_Vector(D2_Vector::XY, side_ == Our_Side ? -SServer_Param::pitch_half_length() : SServer_Param::pitch_half_length(),
                     0.0);
}

D2_Vector Team_Reference::goal_post_1() const
{
    return D2_Vector(D2_Vector::XY, goal().x(), +SServer_Param::goal_half_width());
}

D2_Vector Team_Reference::goal_post_2() const
{
    return D2_Vector(D2_Vector::XY, goal().x(), -SServer_Param::goal_half_width());
}

Player_Reference Team_Reference::goalie() const
{
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    const int n = side_ == Our_Side ? s->our_goalie_number : (side_ == Opponent_Side ? s->opponent_goalie_number : -1);
    // An unknown goalie number (-1) or one out of range gives the default reference, which is
    // invalid and answers unknown values.
    if (n < 1 || n > MAX_PLAYER) {
        return Player_Reference();
    }
    // Uses the interface's own numbered references, so the goalie's behaves like any other
    // player's.
    return side_ == Our_Side ? interface_->teammate(n) : interface_->opponent(n);
}

// --- Play_Mode_Reference -------------------------------------------------------------------------

Play_Mode Play_Mode_Reference::play_mode() const
{
    return static_cast<Play_Mode>(interface_->snapshot()->game_state.game_info.play_mode);
}

int Play_Mode_Reference::time() const { return interface_->snapshot()->game_state.play_mode_time; }

std::optional<Referee_Info> Play_Mode_Reference::referee() const
{
    const Field_Recog_Interface::Snapshot_Ptr s = interface_->snapshot();
    const Game_State& g = s->game_state;
    // Offside calls stay visible one cycle longer than other referee records: at cycle 100 an
    // offside record from 99 is returned, any other kind from 99 is not.
    if (g.referee_time == g.time.cycle ||
        (g.referee_time == g.time.cycle - 1 && g.referee.kind == Referee_Info::Offside)) {
        return g.referee;
    }
    return std::nullopt;
}
