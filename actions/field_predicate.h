// Field_Predicate: a condition on the world model, as a Condition_Queue keeps checking it.
#pragma once

class Field_Recog_Interface;

class Field_Predicate {
public:
    virtual ~Field_Predicate() = default;
    // The base holds never.
    virtual bool operator()(const Field_Recog_Interface& world) const
    {
        (void)world;
        return false;
    }
};
