// D2_Region_Entity: the polymorphic base of every region of the plane (set operations, point
// membership, a representative point and an area), and D2_Region with the region exceptions and
// the shared empty and universal regions.
#pragma once

#include <exception>

#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"

class D2_Region_Entity;

// Regions are immutable once built and shared through this pointer.
using D2_Region_Ptr = ref_count_ptr<const D2_Region_Entity>;

class D2_Region_Entity {
protected:
    // Builders of the generic composites; the set operations below call them.
    virtual D2_Region_Ptr make_intersection_composite(const D2_Region_Ptr& other) const;
    virtual D2_Region_Ptr make_union_composite(const D2_Region_Ptr& other) const;
    virtual D2_Region_Ptr make_complement_composite() const;

public:
    virtual ~D2_Region_Entity() = default;

    virtual D2_Region_Ptr intersection(const D2_Region_Ptr& other) const;
    virtual D2_Region_Ptr union_region(const D2_Region_Ptr& other) const;
    virtual D2_Region_Ptr complement() const;

    virtual bool contains(const D2_Vector& point) const = 0;
    // A pointer to a copy of this region.
    virtual D2_Region_Ptr clone() const = 0;

    // A representative point; throws D2_Region::Cannot_Calculate when there is none.
    virtual D2_Vector center() const;
    // Throws D2_Region::Cannot_Calculate when the area is not defined.
    virtual double area() const;

protected:
    D2_Region_Entity() = default;
    D2_Region_Entity(const D2_Region_Entity&) = default;
    D2_Region_Entity& operator=(const D2_Region_Entity&) = default;
};

class D2_Region {
public:
    // Two lines that do not cross (or any construction without a result).
    class No_Region_Error : public std::exception {
    public:
        const char* what() const noexcept override { return "D2_Region::No_Region_Error"; }
    };
    // A representative point or an area asked of a region that has none.
    class Cannot_Calculate : public std::exception {
    public:
        const char* what() const noexcept override { return "D2_Region::Cannot_Calculate"; }
    };

    // The shared empty and universal regions (one object each for the whole run).
    static const D2_Region_Ptr& empty_region();
    static const D2_Region_Ptr& universal_region();
};
