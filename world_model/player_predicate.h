// Player predicates: small polymorphic tests over player references, shared through ref_count_ptr
// and combined with and, or and not; used to select players and by team play.
#pragma once

#include <utility>

#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "world_model/soccer_object_reference.h"

// Root of every player predicate: subclasses override operator(), which is const because instances
// are shared as const through Player_Predicate; the virtual destructor lets a derived predicate be
// destroyed correctly through a base pointer.
class Player_Predicate_Entity {
public:
    Player_Predicate_Entity() = default;
    Player_Predicate_Entity(const Player_Predicate_Entity&) = default;
    Player_Predicate_Entity& operator=(const Player_Predicate_Entity&) = default;
    virtual ~Player_Predicate_Entity() = default;

    // The base accepts nobody.
    virtual bool operator()(const Player_Reference& p) const
    {
        (void)p;
        return false;
    }
};

using Player_Predicate = ref_count_ptr<const Player_Predicate_Entity>;

// a and b; b is not evaluated when a is false.
class And_Player_Predicate : public Player_Predicate_Entity {
public:
    // Operands must be non-null; the constructor asserts it.
    And_Player_Predicate(const Player_Predicate& a, const Player_Predicate& b);
    bool operator()(const Player_Reference& p) const override { return (*a_)(p) && (*b_)(p); }

private:
    Player_Predicate a_;
    Player_Predicate b_;
};

// a or b; b is not evaluated when a is true.
class Or_Player_Predicate : public Player_Predicate_Entity {
public:
    Or_Player_Predicate(const Player_Predicate& a, const Player_Predicate& b);
    bool operator()(const Player_Reference& p) const override { return (*a_)(p) || (*b_)(p); }

private:
    Player_Predicate a_;
    Player_Predicate b_;
};

// Negation of a, which must be non-null. Negating a location predicate also accepts players whose
// coordinate is unknown, since the inner test rejects them.
class Not_Player_Predicate : public Player_Predicate_Entity {
public:
    explicit Not_Player_Predicate(const Player_Predicate& a);
    bool operator()(const Player_Reference& p) const override { return !(*a_)(p); }

private:
    Player_Predicate a_;
};

// Accepts every player of our side, the agent included; Teammate_Except_Self_Predicate drops the
// agent through is_self.
class Teammate_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.side() == Our_Side; }
};

class Teammate_Except_Self_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.side() == Our_Side && !p.is_self(); }
};

class Opponent_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.side() == Opponent_Side; }
};

class Unknown_Player_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.side() == Unknown_Side; }
};

// Players that may be opponents: those of the opposing side and those whose side is unknown.
class Opponent_Or_Unknown_Player_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override
    {
        return p.side() == Opponent_Side || p.side() == Unknown_Side;
    }
};

// Accepts every reference, so predicate_and with it behaves as the other operand alone.
class All_Player_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override
    {
        (void)p;
        return true;
    }
};

class All_Player_Except_Self_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return !p.is_self(); }
};

class Coordinate_Accurate_Player_Predicate : public Player_Predicate_Entity {
public:
    explicit Coordinate_Accurate_Player_Predicate(int min_accuracy) : min_accuracy_(min_accuracy) {}
    // Inclusive threshold: with min_accuracy 3 a coordinate of accuracy 3 passes and one of 2
    // fails.
    bool operator()(const Player_Reference& p) const override { return p.coordinate().accuracy >= min_accuracy_; }

private:
    int min_accuracy_;
};

class Velocity_Accurate_Player_Predicate : public Player_Predicate_Entity {
public:
    explicit Velocity_Accurate_Player_Predicate(int min_accuracy) : min_accuracy_(min_accuracy) {}
    // Same inclusive rule, applied to the velocity's accuracy.
    bool operator()(const Player_Reference& p) const override { return p.velocity().accuracy >= min_accuracy_; }

private:
    int min_accuracy_;
};

// Delegates to the reference; what counts as kickable is decided there.
class Ball_Kickable_Player_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.ball_kickable(); }
};

class Ball_Controllable_Player_Predicate : public Player_Predicate_Entity {
public:
    bool operator()(const Player_Reference& p) const override { return p.ball_controllable(); }
};

// Distance from the player to the ball at most d (both coordinates known).
class Ball_Close_Player_Predicate : public Player_Predicate_Entity {
public:
    explicit Ball_Close_Player_Predicate(double d) : distance_(d) {}
    bool operator()(const Player_Reference& p) const override;

private:
    double distance_;
};

class Offside_Position_Player_Predicate : public Player_Predicate_Entity {
public:
    // Delegates to the reference's own offside test.
    bool operator()(const Player_Reference& p) const override { return p.offside_position(); }
};

// Distance from the player's coordinate to the point at most r. The location predicates below
// accept only players whose coordinate was ever known.
class Near_Player_Predicate : public Player_Predicate_Entity {
public:
    Near_Player_Predicate(const D2_Vector& point, double r) : point_(point), r_(r) {}
    bool operator()(const Player_Reference& p) const override
    {
        const Located_Vector c = p.coordinate();
        // Inclusive: a player exactly r_ from point_ passes; an unknown coordinate fails before
        // any distance is taken.
        return c.known() && c.distance(point_) <= r_;
    }

private:
    // Centre and radius of the accepted disc; a negative r_ accepts nobody, since no distance is
    // below zero.
    D2_Vector point_;
    double r_;
};

// min - 0.1 < x < max + 0.1.
class X_Range_Player_Predicate : public Player_Predicate_Entity {
public:
    X_Range_Player_Predicate(double min, double max) : min_(min), max_(max) {}
    bool operator()(const Player_Reference& p) const override
    {
        const Located_Vector c = p.coordinate();
        // Open interval widened by 0.1 on each side: with min 0 and max 10, x = 10.05 passes and x
        // = 10.1 fails; with min equal to max a band 0.2 wide remains.
        return c.known() && min_ - 0.1 < c.x() && c.x() < max_ + 0.1;
    }

private:
    double min_;
    double max_;
};

// min - 0.1 < y < max + 0.1.
class Y_Range_Player_Predicate : public Player_Predicate_Entity {
public:
    Y_Range_Player_Predicate(double min, double max) : min_(min), max_(max) {}
    bool operator()(const Player_Reference& p) const override
    {
        const Located_Vector c = p.coordinate();
        // Same widened open interval on y; an unknown coordinate fails before its y is read.
        return c.known() && min_ - 0.1 < c.y() && c.y() < max_ + 0.1;
    }

private:
    double min_;
    double max_;
};

// Shorthands for composing shared predicates (named, so that the pointer's own tests keep their
// meaning).
Player_Predicate predicate_and(const Player_Predicate& a, const Player_Predicate& b);
Player_Predicate predicate_or(const Player_Predicate& a, const Player_Predicate& b);
Player_Predicate predicate_not(const Player_Predicate& a);

template <class P, class... Args>
Player_Predicate make_player_predicate(Args&&... args)
{
    // Builds P from the forwarded arguments and hands it to a fresh shared pointer; P must derive
    // from Player_Predicate_Entity, e.g. make_player_predicate<Near_Player_Predicate>(point, 5.0).
    return Player_Predicate(new P(std::forward<Args>(args)...));
}
