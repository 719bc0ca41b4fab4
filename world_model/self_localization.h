// Self_Localization: turns one visual record into absolute knowledge — the face and body
// directions, the region the agent stands in with a representative point, and the absolute
// positions, velocities and facing directions of the ball and the players seen. Every result is
// computed on first request and kept.
#pragma once

#include <optional>
#include <vector>

#include "generic_library/angle.h"
#include "generic_library/d2_region.h"
#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/see_info.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/estimates.h"
#include "world_model/field_recog_abstract.h"

class Self_Localization {
public:
    using Player_Info = Field_Recog_Abstract::Player_Info;
    using Player_List = Field_Recog_Abstract::Field_Recog_Snapshot::Player_List;
    using Unknown_Player_List = Field_Recog_Abstract::Field_Recog_Snapshot::Unknown_Player_List;

    // One landmark of the record with distance and direction.
    struct Landmark {
        const Seen_Landmark* seen = nullptr;  // the record's entry
        D2_Vector position{D2_Vector::XY, 0.0, 0.0};  // from the landmark table (identified ones)
        Angle direction_min;  // observed relative direction (normalised) - 0.5 degree
        Angle direction_max;  // observed relative direction (normalised) + 0.5 degree
        double distance_min = 0.0;  // true distances the reported one can stand for
        double distance_max = 0.0;
    };

    // The ball as seen: coordinate and velocity (each known only when the record gives them).
    struct Ball_Estimate {
        Vector_Estimate coordinate;
        Vector_Estimate velocity;
    };

    // neck_min, neck_max: the interval holding the head angle relative to the body when the record
    // was taken. The record must not be null; the parameter set must outlive this object.
    Self_Localization(const ref_count_ptr<const See_Info>& see, const SServer_Param& param, const Angle& neck_min,
                      const Angle& neck_max);
    Self_Localization(const Self_Localization&) = delete;
    Self_Localization& operator=(const Self_Localization&) = delete;

    const See_Info& see() const { return *see_; }
    const SServer_Param& param() const { return param_; }

    // Landmarks seen with their names, nearest first; landmarks seen without a name, in record order.
    const std::vector<Landmark>& identified_landmarks() const;
    const std::vector<Landmark>& unidentified_landmarks() const;

    // The global direction of the face, from the lines seen (unknown without a line), its
    // interval narrowed by the self region when there is one.
    const Angle_Estimate& face_direction() const;
    // The global body direction: the face minus the neck angle, widened by both intervals.
    const Angle_Estimate& body_direction() const;
    // The face direction from the line alone, before the narrowing.
    const Angle_Estimate& line_face_direction() const;
    // The region the agent stands in and its representative point; the shared empty region and
    // unknown without a face direction, without identified landmarks, or when the observations
    // contradict each other.
    const Vector_Estimate& self_coordinate() const;

    // The agent's own velocity (from the body sensor, given by the world model update); unknown
    // until given, and then read as (0, 0) when the velocity of a seen object is formed.
    const Vector_Estimate& self_velocity() const { return self_velocity_; }
    // Gives the agent's velocity; results computed from the previous one are dropped.
    void set_self_velocity(const Vector_Estimate& v);

    // The first ball of the record, made absolute.
    const Ball_Estimate& ball() const;

    // Players made absolute: numbered players of either side by uniform number (index n - 1),
    // players of a known side without number, players of unknown side.
    const Player_List& teammates() const;
    const Player_List& opponents() const;
    const Unknown_Player_List& unknown_teammates() const;
    const Unknown_Player_List& unknown_opponents() const;
    const Unknown_Player_List& unknown_players() const;

    // Uniform numbers of the players seen with the goalkeeper mark (first of each side); -1 none.
    int our_goalie_number() const;
    int opponent_goalie_number() const;

    // The absolute position a single landmark gives: its position plus the observed distance and
    // direction turned round by the face direction.
    D2_Vector single_landmark_position(const Landmark& l) const;

private:
    struct Self_Result {
        Vector_Estimate coordinate;
        Angle_Estimate face;
        Angle_Estimate body;
    };
    struct Players {
        Player_List teammates;
        Player_List opponents;
        Unknown_Player_List unknown_teammates;
        Unknown_Player_List unknown_opponents;
        Unknown_Player_List unknown_players;
    };

    void make_landmarks() const;
    Angle_Estimate make_face() const;
    // Whether the identified landmarks lie ahead of the agent (1), behind it (-1) or cannot tell
    // (0) when its face has the given direction.
    int landmarks_lie_ahead(const Angle& face) const;
    Angle_Estimate make_body(const Angle_Estimate& face) const;
    Self_Result make_self() const;
    // The face interval narrowed by the vertices of the self region.
    Angle_Estimate narrow_face(const Angle_Estimate& face, const std::vector<D2_Vector>& vertices) const;
    // Absolute position and velocity of one observation (the self coordinate and face known).
    Vector_Estimate absolute_coordinate(const Seen_Object& o) const;
    Vector_Estimate absolute_velocity(const Seen_Object& o) const;
    Player_Info make_player(const Seen_Player& p) const;
    Players make_players() const;
    // The position one landmark gives for the given face direction.
    static D2_Vector landmark_position(const Landmark& l, const Angle& face);

    ref_count_ptr<const See_Info> see_;
    const SServer_Param& param_;
    Angle neck_min_;
    Angle neck_max_;
    Vector_Estimate self_velocity_;

    mutable bool landmarks_done_ = false;
    mutable std::vector<Landmark> identified_;
    mutable std::vector<Landmark> unidentified_;
    mutable std::optional<Angle_Estimate> line_face_;  // before narrowing
    mutable std::optional<Self_Result> self_;
    mutable std::optional<Ball_Estimate> ball_;
    mutable std::optional<Players> players_;
};
