// The world predicates the team-play behaviours keep as members and hand to condition queues: the
// ball is kickable (two margins), no opponent is about to come near, and the four pass-search
// predicates, each computed at most once per cycle: a pass target in a region, a direction a
// full-power kick carries to a teammate first, a through pass ahead of a teammate near the
// offside line, and open space straight ahead.
#pragma once

#include "actions/field_predicate.h"
#include "generic_library/d2_vector.h"
#include "world_model/s_time.h"

class Field_Recog_Interface;

// The ball is closer to the agent than its kickable distance (1.085 for the default type).
class Ball_Kickable_Predicate : public Field_Predicate {
public:
    bool operator()(const Field_Recog_Interface& fri) const override;
};

// The ball is at most the agent's kickable distance less 0.05 from the agent.
class BallKickable : public Field_Predicate {
public:
    bool operator()(const Field_Recog_Interface& fri) const override;
};

// The opponent (or unknown player) nearest to the agent will not be within 6.5 m of it next cycle.
class NotDanger : public Field_Predicate {
public:
    static constexpr double danger_distance = 6.5;
    bool operator()(const Field_Recog_Interface& fri) const override;
};

// Finds a teammate in the region of the mode whose pass course is open enough: sweeps with
// thresholds from about 38.7° down to 11.3°; within a sweep the lowest uniform number wins.
class Pass_Ratio_Check : public Field_Predicate {
public:
    explicit Pass_Ratio_Check(int mode) : mode_(mode) {}
    void set_mode(int m);
    int mode() const { return mode_; }
    // The uniform number of the target, -1 for none.
    int target(const Field_Recog_Interface& fri) const;
    bool operator()(const Field_Recog_Interface& fri) const override { return target(fri) != -1; }

private:
    int search(const Field_Recog_Interface& fri) const;

    int mode_;
    mutable S_Time cache_time_{-1, 0};
    mutable int target_ = -1;
};

// Scans kick directions from the ball; holds when a full-power kick in one of them reaches an
// onside teammate before anybody else, with a course free by 10° or more. The kick point is where
// that teammate meets the ball in the most open such direction.
class PassSpace : public Field_Predicate {
public:
    bool operator()(const Field_Recog_Interface& fri) const override;
    D2_Vector kick_point(const Field_Recog_Interface& fri) const;
    int mode() const { return mode_; }
    void set_mode(int m);

    // The directions probed for an agent at this position: from, to (exclusive) and step, degrees.
    struct Scan_Range {
        double from;
        double to;
        double step;
    };
    static Scan_Range scan_range(const D2_Vector& agent);

private:
    void update(const Field_Recog_Interface& fri) const;

    mutable bool result_ = false;
    mutable S_Time cache_time_{-1, 0};
    mutable D2_Vector kick_point_{D2_Vector::XY, 0.0, 0.0};
    mutable D2_Vector receive_point_{D2_Vector::XY, 0.0, 0.0};
    int mode_ = 0;
};

// Searches points ahead of the teammates standing up to 8 m behind the opponents' offside line
// that a full-power kick carries there before the teammate, running at full speed, can be there;
// holds when the most open of them is free by 10° or more, which is then the kick point.
class ThroughPass : public Field_Predicate {
public:
    static constexpr double line_depth = 8.0;
    bool operator()(const Field_Recog_Interface& fri) const override;
    D2_Vector kick_point(const Field_Recog_Interface& fri) const;

private:
    void update(const Field_Recog_Interface& fri) const;

    mutable bool result_ = false;
    mutable S_Time cache_time_{-1, 0};
    mutable D2_Vector kick_point_{D2_Vector::XY, 0.0, 0.0};
};

// No opponent stands ahead of the agent (towards the opponents' goal) within the probed length and
// half-angle: 30 m and 90° in the wide form, 15 m and 50° in the narrow one.
class ForwardSpace : public Field_Predicate {
public:
    explicit ForwardSpace(int wide) : wide_(wide) {}
    bool operator()(const Field_Recog_Interface& fri) const override;
    int wide() const { return wide_; }

private:
    int wide_;
    mutable S_Time cache_time_{-1, 0};
    mutable bool result_ = false;
};
