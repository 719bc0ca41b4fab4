// The base set operations, the trivial regions, the composite region and the shared singletons.
#include "generic_library/d2_region.h"

#include <cassert>
#include <utility>

#include "generic_library/d2_basic_region.h"
#include "generic_library/d2_composite_region.h"

// The composites hold a copy of this region: a region does not know the pointer that shares it.
D2_Region_Ptr D2_Region_Entity::make_intersection_composite(const D2_Region_Ptr& other) const
{
    // clone() puts a fresh copy of this region first, because there is no pointer to this object
    // to share; other is stored as it was passed.
    return D2_Region_Ptr(new D2_Composite_Region(D2_Composite_Region::And_Operation, clone(), other));
}

D2_Region_Ptr D2_Region_Entity::make_union_composite(const D2_Region_Ptr& other) const
{
    return D2_Region_Ptr(new D2_Composite_Region(D2_Composite_Region::Or_Operation, clone(), other));
}

D2_Region_Ptr D2_Region_Entity::make_complement_composite() const
{
    return D2_Region_Ptr(new D2_Composite_Region(D2_Composite_Region::Not_Operation, clone()));
}

// The public operations only forward to the protected builders, so a subclass can change how
// composites are built without overriding all three operations.
D2_Region_Ptr D2_Region_Entity::intersection(const D2_Region_Ptr& other) const
{
    return make_intersection_composite(other);
}

D2_Region_Ptr D2_Region_Entity::union_region(const D2_Region_Ptr& other) const
{
    return make_union_composite(other);
}

D2_Region_Ptr D2_Region_Entity::complement() const { return make_complement_composite(); }

// center() and area() throw in the base class; a region that has a value must override them.
D2_Vector D2_Region_Entity::center() const { throw D2_Region::Cannot_Calculate(); }

double D2_Region_Entity::area() const { throw D2_Region::Cannot_Calculate(); }

// The function-local static is built on the first call and returned on every later call. The
// initialisation is done once, even when several threads make the first call together.
const D2_Region_Ptr& D2_Region::empty_region()
{
    static const D2_Region_Ptr region(new D2_Empty_Region());
    return region;
}

const D2_Region_Ptr& D2_Region::universal_region()
{
    static const D2_Region_Ptr region(new D2_Universal_Region());
    return region;
}

namespace {
// Create both singletons while the program starts, so that their lifetime covers the whole run.
[[maybe_unused]] const bool singletons_created = (D2_Region::empty_region(), D2_Region::universal_region(), true);
}  // namespace

// ---- D2_Empty_Region

D2_Region_Ptr D2_Empty_Region::intersection(const D2_Region_Ptr&) const { return D2_Region_Ptr(new D2_Empty_Region()); }

// Returns the caller's pointer itself, so the result shares other's object. intersection() and
// complement() instead build new objects rather than handing out the singletons.
D2_Region_Ptr D2_Empty_Region::union_region(const D2_Region_Ptr& other) const { return other; }

D2_Region_Ptr D2_Empty_Region::complement() const { return D2_Region_Ptr(new D2_Universal_Region()); }

bool D2_Empty_Region::contains(const D2_Vector&) const { return false; }

D2_Region_Ptr D2_Empty_Region::clone() const { return D2_Region_Ptr(new D2_Empty_Region()); }

// ---- D2_Universal_Region

D2_Region_Ptr D2_Universal_Region::intersection(const D2_Region_Ptr& other) const { return other; }

// Returns a new universal region, not D2_Region::universal_region().
D2_Region_Ptr D2_Universal_Region::union_region(const D2_Region_Ptr&) const
{
    return D2_Region_Ptr(new D2_Universal_Region());
}

D2_Region_Ptr D2_Universal_Region::complement() const { return D2_Region_Ptr(new D2_Empty_Region()); }

bool D2_Universal_Region::contains(const D2_Vector&) const { return true; }

D2_Region_Ptr D2_Universal_Region::clone() const { return D2_Region_Ptr(new D2_Universal_Region()); }

// ---- D2_Point

bool D2_Point::contains(const D2_Vector& point) const { return point_.distance(point) == 0.0; }

D2_Region_Ptr D2_Point::clone() const { return D2_Region_Ptr(new D2_Point(*this)); }

// ---- D2_Composite_Region

D2_Composite_Region::D2_Composite_Region(Operation operation, const D2_Region_Ptr& operand)
    : operation_(operation), operands_{operand}
{
    // The asserts only run when NDEBUG is not defined; in a release build a null operand is stored
    // and fails later in contains().
    assert(operand);
}

D2_Composite_Region::D2_Composite_Region(Operation operation, const D2_Region_Ptr& first, const D2_Region_Ptr& second)
    : operation_(operation), operands_{first, second}
{
    assert(first && second);
}

// The list is taken by value and moved in, so a caller that passes an rvalue avoids a copy.
D2_Composite_Region::D2_Composite_Region(Operation operation, std::vector<D2_Region_Ptr> operands)
    : operation_(operation), operands_(std::move(operands))
{
    for (const D2_Region_Ptr& r : operands_) {
        assert(r);
    }
}

// With no operands, And gives true and Or gives false. Not gives false unless there is exactly one
// operand, so a Not built from two operands contains nothing. And and Or stop at the first operand
// that decides the answer.
bool D2_Composite_Region::contains(const D2_Vector& point) const
{
    switch (operation_) {
    case And_Operation:
        for (const D2_Region_Ptr& r : operands_) {
            if (!r->contains(point)) {
                return false;
            }
        }
        return true;
    case Or_Operation:
        for (const D2_Region_Ptr& r : operands_) {
            if (r->contains(point)) {
                return true;
            }
        }
        return false;
    case Not_Operation:
        return operands_.size() == 1 && !operands_.front()->contains(point);
    }
    // Reached only when operation_ holds a value outside the three enumerators.
    return false;
}

// The default copy constructor copies the operand pointer list element by element.
D2_Region_Ptr D2_Composite_Region::clone() const { return D2_Region_Ptr(new D2_Composite_Region(*this)); }
