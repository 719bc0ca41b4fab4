// Object references: small objects that name a thing on the field (the ball, teammate 7, the third
// unknown opponent, a team, the play mode) relative to a Field_Recog_Interface and answer questions
// about it from whatever snapshot is current. Player references cache what they copied out of the
// snapshot together with its time, so repeated questions in one cycle cost nothing and a reference
// kept across cycles refreshes itself on its next use.
#pragma once

#include <cstdint>
#include <optional>

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/play_mode.h"
#include "soccer_basic_lib/player_body.h"
#include "soccer_basic_lib/s_side.h"
#include "soccer_basic_lib/sensor_info.h"
#include "world_model/estimates.h"
#include "world_model/field_recog_abstract.h"
#include "world_model/s_time.h"

class Field_Recog_Interface;
class Team_Reference;

class Soccer_Object_Reference {
public:
    // A direction that may be unknown; every Angle operation applies to the value.
    class Angle_with_Validity : public Angle {
    public:
        Angle_with_Validity() = default;
        Angle_with_Validity(const Angle& a, bool valid) : Angle(a), validity(valid) {}
        ~Angle_with_Validity() override = default;
        Angle_with_Validity(const Angle_with_Validity&) = default;
        Angle_with_Validity& operator=(const Angle_with_Validity& o)
        {
            Angle::operator=(o);
            validity = o.validity;
            return *this;
        }

        bool valid() const { return validity; }

        bool validity = false;
    };

    // A position or velocity with its accuracy counter (NEVER_KNOWN_ACCURACY when unknown).
    class Located_Vector : public D2_Vector {
    public:
        Located_Vector() : D2_Vector(XY, 0.0, 0.0) {}
        Located_Vector(const D2_Vector& v, std::int32_t acc) : D2_Vector(v), accuracy(acc) {}

        bool known() const { return accuracy != NEVER_KNOWN_ACCURACY; }

        std::int32_t accuracy = NEVER_KNOWN_ACCURACY;
    };

    explicit Soccer_Object_Reference(const Field_Recog_Interface& fri) : interface_(&fri) {}
    Soccer_Object_Reference(const Soccer_Object_Reference&) = default;
    Soccer_Object_Reference& operator=(const Soccer_Object_Reference&) = default;
    virtual ~Soccer_Object_Reference() = default;

    // The base versions describe an unknown thing: accuracy never known, empty region.
    virtual Located_Vector coordinate() const;
    virtual D2_Region_Ptr coordinate_region() const;
    virtual Located_Vector velocity() const;
    virtual D2_Region_Ptr velocity_region() const;

    // Null only for a default player reference.
    const Field_Recog_Interface* field_interface() const { return interface_; }

    // The shared values of an unknown thing.
    static const Located_Vector& unknown_vector();

protected:
    Soccer_Object_Reference() : interface_(nullptr) {}

    const Field_Recog_Interface* interface_;
};

using Located_Vector = Soccer_Object_Reference::Located_Vector;
using Angle_with_Validity = Soccer_Object_Reference::Angle_with_Validity;

class Ball_Reference : public Soccer_Object_Reference {
public:
    // The ball's position counts as determined while its accuracy counter stays at or above this
    // (0 when seen this cycle, 1 less per cycle of prediction, 100 less when a sight that should
    // have shown it did not). Below it the coordinate is a stale guess, never a place to act on.
    static constexpr std::int32_t LOCATED_ACCURACY = -10;

    explicit Ball_Reference(const Field_Recog_Interface& fri) : Soccer_Object_Reference(fri) {}
    ~Ball_Reference() override = default;

    // The ball's position is determined (see LOCATED_ACCURACY).
    bool is_located() const { return coordinate().accuracy >= LOCATED_ACCURACY; }

    Located_Vector coordinate() const override;
    D2_Region_Ptr coordinate_region() const override;
    Located_Vector velocity() const override;
    D2_Region_Ptr velocity_region() const override;

    // Re-reads the ball from the current snapshot (also done by the accessors when the snapshot
    // time has changed since the last read).
    void refresh() const;

private:
    void update_cache() const;

    mutable bool cached_ = false;
    mutable S_Time cache_time_;
    mutable Located_Vector coordinate_;
    mutable D2_Region_Ptr coordinate_region_ = D2_Region::empty_region();
    mutable Located_Vector velocity_;
    mutable D2_Region_Ptr velocity_region_ = D2_Region::empty_region();
};

// An interval of directions with a validity flag.
struct Angle_Interval {
    Angle min = Degree(-180.0);
    Angle max = Degree(180.0);
    bool valid = false;
};

class Player_Reference : public Soccer_Object_Reference {
public:
    using Player_Info = Field_Recog_Abstract::Player_Info;

    // The default reference: invalid, side unknown, number -1; it needs an interface to answer
    // the time-independent questions, and answers the others with the unknown values.
    Player_Reference();
    // A numbered player (1..MAX_PLAYER) of a known side.
    Player_Reference(const Field_Recog_Interface& fri, const S_Side& side, int num);
    // An unknown player by its index in the unknown list of the side (num must be -1): side
    // Unknown_Side selects unknown_player, our side unknown_teammate, the opponents
    // unknown_opponent. The entry is read at once; the reference stays valid for that snapshot.
    Player_Reference(const Field_Recog_Interface& fri, const S_Side& side, int num, int unknown_index);
    Player_Reference(const Player_Reference&) = default;
    ~Player_Reference() override = default;

    Located_Vector coordinate() const override;
    D2_Region_Ptr coordinate_region() const override;
    Located_Vector velocity() const override;
    D2_Region_Ptr velocity_region() const override;

    virtual Player_Reference& operator=(const Player_Reference& o);
    // The valid flag; an unknown player's reference is valid only for the snapshot it was made on.
    virtual bool valid() const;
    virtual S_Side side() const { return side_; }
    // Field side of the player's team (1 left, 2 right); 0 when the side is unknown.
    virtual int field_side() const;
    virtual Team_Reference team() const;
    virtual int player_number() const { return number_; }
    virtual bool is_self() const;
    virtual bool is_goalie() const;
    virtual bool can_catch() const;
    virtual Angle_with_Validity body_direction() const;
    virtual Angle_Interval body_direction_range() const;
    virtual Angle_with_Validity neck_direction() const;
    virtual Angle_Interval neck_direction_range() const;
    virtual double stamina() const;
    virtual Value_Estimate stamina_estimate() const;
    // The agent's own view width when known (View_Width values), else 0.
    virtual int view_width() const;
    // The player's body: his player type's numbers as far as the agent knows them (see
    // player_body() in world_model/player_bodies.h); the default type's for a reference that is
    // not valid.
    virtual Player_Body body() const;
    // The body's kickable distance less 0.05; a goalkeeper who can catch controls the ball within
    // his catch length less 0.05.
    virtual double kickable_distance() const;
    virtual double control_distance() const;
    virtual bool ball_kickable() const;
    virtual bool ball_controllable() const;
    virtual bool offside_position() const;

    bool is_unknown() const { return unknown; }
    int unknown_list_index() const { return unknown_index; }

    // The snapshot record this reference names, read now. For an invalid reference a shared
    // default record. A numbered index out of range, or an unknown index outside the current
    // unknown list, is a program error.
    const Player_Info& player_info_no_cache() const;
    // Re-reads the cache from the current snapshot.
    void refresh() const;

private:
    // Brings the cache up to the interface's current time.
    void update_cache() const;
    // The reference is usable now (see valid()); invalid ones answer with unknown values.
    bool usable() const;
    void fill_cache() const;
    // This reference names the agent itself in snapshot s.
    bool names_agent(const Field_Recog_Abstract::Field_Recog_Snapshot& s) const;
    // The agent's velocity and directions come from the self estimate: its teammate entry holds
    // only the coordinate the world model publishes for the others to see.
    void fill_from_self_estimate(const Self_Info& self) const;
    Located_Vector located_ball() const;

    bool valid_ = false;
    bool unknown = false;  // names an entry of an unknown list
    S_Side side_ = Unknown_Side;
    int number_ = -1;
    int unknown_index = 0;  // position in that list

    mutable S_Time cache_time_;
    mutable bool cached_ = false;
    // Keeps the snapshot the cache was filled from (and so the record below) alive.
    mutable ref_count_ptr<const Field_Recog_Abstract::Field_Recog_Snapshot> cache_snapshot_;
    mutable const Player_Info* cache_info_ = nullptr;
    mutable Located_Vector coordinate_;
    mutable D2_Region_Ptr coordinate_region_ = D2_Region::empty_region();
    mutable Located_Vector velocity_;
    mutable D2_Region_Ptr velocity_region_ = D2_Region::empty_region();
    mutable Angle_with_Validity body_direction_;
    mutable Angle_Interval body_direction_range_;
    mutable Angle_with_Validity neck_direction_;
    mutable Angle_Interval neck_direction_range_;
    mutable Player_Body body_ = Player_Body::standard();
    mutable bool body_looked_up_ = false;  // body_ belongs to the cache's snapshot
};

class Team_Reference {
public:
    Team_Reference(const Field_Recog_Interface& fri, const S_Side& side) : interface_(&fri), side_(side) {}
    Team_Reference(const Team_Reference&) = default;
    Team_Reference& operator=(const Team_Reference&) = default;
    virtual ~Team_Reference() = default;

    virtual S_Side side() const { return side_; }
    virtual int field_side() const;
    // -1 for our team, +1 for the opponents (the sign of the x of the team's own goal), else 0.
    virtual int own_goal_sign() const;
    virtual int score() const;
    // The team's players still on the field: 11 less those sent off (0 for an unknown side).
    virtual int players_on_field() const;
    // The team's player of that uniform number was sent off.
    virtual bool sent_off(int number) const;
    virtual Team_Reference copy() const { return *this; }
    virtual Team_Reference other_team() const;
    // The team's last line: our defence line, the opponents' offside line; 0 for an unknown side.
    virtual double line_x() const;
    virtual double defense_line_x() const { return line_x(); }
    virtual double back_line_x() const { return line_x(); }
    // The team's own goal (our goal at x = -52.5, theirs at 52.5) and its posts (y = +7.01, -7.01).
    virtual D2_Vector goal() const;
    virtual D2_Vector goal_post_1() const;
    virtual D2_Vector goal_post_2() const;
    // The reference of the side's goalkeeper, or the default reference while unknown.
    virtual Player_Reference goalie() const;

private:
    const Field_Recog_Interface* interface_;
    S_Side side_;
};

class Play_Mode_Reference {
public:
    explicit Play_Mode_Reference(const Field_Recog_Interface& fri) : interface_(&fri) {}
    virtual ~Play_Mode_Reference() = default;

    virtual Play_Mode play_mode() const;
    // Cycle of the last play-mode change.
    virtual int time() const;
    // The last referee record when it is from the current cycle, or from the previous cycle and
    // of the offside kind; nothing otherwise.
    virtual std::optional<Referee_Info> referee() const;

private:
    const Field_Recog_Interface* interface_;
};
