// D2_Composite_Region: the intersection, union or complement of other regions, kept as the
// operation and its operand list and evaluated point by point.
#pragma once

#include <vector>

#include "generic_library/d2_region.h"

class D2_Composite_Region : public D2_Region_Entity {
public:
    enum Operation { And_Operation = 0, Or_Operation = 1, Not_Operation = 2 };

    D2_Composite_Region(Operation operation, const D2_Region_Ptr& operand);
    D2_Composite_Region(Operation operation, const D2_Region_Ptr& first, const D2_Region_Ptr& second);
    D2_Composite_Region(Operation operation, std::vector<D2_Region_Ptr> operands);
    D2_Composite_Region(const D2_Composite_Region&) = default;
    ~D2_Composite_Region() override = default;

    // And: every operand contains the point; Or: some operand does; Not: there is exactly one
    // operand and it does not contain the point.
    bool contains(const D2_Vector& point) const override;
    D2_Region_Ptr clone() const override;

    Operation operation() const { return operation_; }
    const std::vector<D2_Region_Ptr>& operands() const { return operands_; }

private:
    Operation operation_;
    std::vector<D2_Region_Ptr> operands_;
};
