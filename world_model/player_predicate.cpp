// Composite player predicates and the ball-distance test.
#include "world_model/player_predicate.h"

#include <cassert>

#include "world_model/field_recog_interface.h"

// Both operands must be set: operator() dereferences them on every call without a check, so the
// assert catches a null operand here instead of at evaluation.
And_Player_Predicate::And_Player_Predicate(const Player_Predicate& a, const Player_Predicate& b) : a_(a), b_(b)
{
    assert(a_ && b_);
}

Or_Player_Predicate::Or_Player_Predicate(const Player_Predicate& a, const Player_Predicate& b) : a_(a), b_(b)
{
    assert(a_ && b_);
}

Not_Player_Predicate::Not_Player_Predicate(const Player_Predicate& a) : a_(a) { assert(a_); }

// A reference without a field interface has no ball to compare with and is rejected; the test is
// inclusive, so with distance_ 1.0 a player exactly 1.0 from the ball passes.
bool Ball_Close_Player_Predicate::operator()(const Player_Reference& p) const
{
    const Field_Recog_Interface* fri = p.field_interface();
    if (fri == nullptr) {
        return false;
    }
    const Located_Vector me = p.coordinate();
    const Located_Vector ball = fri->ball().coordinate();
    return me.known() && ball.known() && me.distance(ball) <= distance_;
}

Player_Predicate predicate_and(const Player_Predicate& a, const Player_Predicate& b)
{
    return Player_Predicate(new And_Player_Predicate(a, b));
}

Player_Predicate predicate_or(const Player_Predicate& a, const Player_Predicate& b)
{
    return Player_Predicate(new Or_Player_Predicate(a, b));
}

// Accepts exactly the players a rejects; a must be set.
Player_Predicate predicate_not(const Player_Predicate& a) { return Player_Predicate(new Not_Player_Predicate(a)); }
