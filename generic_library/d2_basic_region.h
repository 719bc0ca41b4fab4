// The trivial regions: D2_Empty_Region (no point), D2_Universal_Region (the whole plane) and
// D2_Point (a single point).
#pragma once

#include "generic_library/d2_region.h"

// The empty region. contains() is always false. Intersection with anything gives a new empty
// region. Union hands back the other operand's pointer as it is. center() and area() are not
// overridden, so they throw D2_Region::Cannot_Calculate.
class D2_Empty_Region : public D2_Region_Entity {
public:
    D2_Empty_Region() = default;
    ~D2_Empty_Region() override = default;

    D2_Region_Ptr intersection(const D2_Region_Ptr& other) const override;
    D2_Region_Ptr union_region(const D2_Region_Ptr& other) const override;
    D2_Region_Ptr complement() const override;
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
};

// The mirror of D2_Empty_Region. Intersection hands back the other operand's pointer, union gives
// a new universal region, and the complement is a new empty region. center() and area() throw
// D2_Region::Cannot_Calculate.
class D2_Universal_Region : public D2_Region_Entity {
public:
    D2_Universal_Region() = default;
    ~D2_Universal_Region() override = default;

    D2_Region_Ptr intersection(const D2_Region_Ptr& other) const override;
    D2_Region_Ptr union_region(const D2_Region_Ptr& other) const override;
    D2_Region_Ptr complement() const override;
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
};

// The set operations are not overridden, so intersecting, uniting or complementing a point builds
// a D2_Composite_Region.
class D2_Point : public D2_Region_Entity {
public:
    explicit D2_Point(const D2_Vector& point) : point_(point) {}
    D2_Point(const D2_Point&) = default;
    ~D2_Point() override = default;

    // True only for the point itself (distance exactly 0).
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;
    D2_Vector center() const override { return point_; }
    double area() const override { return 0.0; }

    const D2_Vector& point() const { return point_; }

private:
    D2_Vector point_;
};
