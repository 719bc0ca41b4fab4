// Field_Recog_Interface: the read-only face of the world model that every behaviour receives by
// const reference. It reaches the current snapshot through a live world model (or a snapshot it was
// built with), keeps ready-made references to the ball and the 22 numbered players, and offers the
// predictions the skills need: where the ball will be after t cycles and how many cycles a player
// needs to reach it. It also carries the annotations that behaviours set for the debug view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/soccer_command.h"
#include "world_model/debug_annotations.h"
#include "world_model/field_recog_abstract.h"
#include "world_model/player_predicate.h"
#include "world_model/soccer_object_reference.h"

class SServer_Param;

class Field_Recog_Interface {
public:
    using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;
    using Snapshot_Ptr = ref_count_ptr<const Snapshot>;

    // Cycles in which a player certainly reaches the ball are checked one by one up to this step
    // before the geometric estimate takes over.
    static constexpr long strict_calculate_step_threshold = 5;
    // Steps whose ball position is memoised.
    static constexpr long ball_predict_memo_size = 200;

    // Reads the latest snapshot of the world model each time (the model must outlive this).
    explicit Field_Recog_Interface(const Field_Recog_Abstract& world_model);
    // Reads this one snapshot (never null).
    explicit Field_Recog_Interface(const Snapshot_Ptr& snapshot);
    Field_Recog_Interface(const Field_Recog_Interface&) = delete;
    Field_Recog_Interface& operator=(const Field_Recog_Interface&) = delete;

    // Clears the annotations and re-reads the ball and every player reference; the core runs it
    // after each world-model update.
    virtual void refresh();
    virtual ~Field_Recog_Interface() = default;

    virtual Full_State_Record full_state() const;
    virtual const SServer_Param& param() const;
    virtual bool game_over() const;
    virtual S_Time time() const;
    virtual Play_Mode_Reference play_mode() const;
    virtual const Ball_Reference& ball() const;
    // The agent (teammate self_player_number): its coordinate from its teammate entry, its velocity
    // and body and neck directions from the self estimate.
    virtual const Player_Reference& self() const;
    // 1..MAX_PLAYER; 0 gives the default (invalid) reference.
    virtual const Player_Reference& teammate(int n) const;
    virtual const Player_Reference& opponent(int n) const;
    virtual Player_Reference player(const S_Side& side, int n) const;
    virtual int unknown_teammate_size() const;
    virtual Player_Reference unknown_teammate(int i) const;
    virtual int unknown_opponent_size() const;
    virtual Player_Reference unknown_opponent(int i) const;
    virtual int unknown_player_size() const;
    virtual Player_Reference unknown_player(int i) const;
    virtual Team_Reference our_team() const;
    virtual Team_Reference opponent_team() const;
    virtual Team_Reference team(const S_Side& side) const;
    // The opponents' offside line lies at or before point.x.
    virtual bool in_offside_area(const D2_Vector& point) const;
    virtual ref_count_ptr<const Player_Type_Table> player_types() const;
    // The valid references satisfying the predicate, in the order teammates 1..11, opponents
    // 1..11, unknown teammates, unknown opponents, unknown players.
    virtual std::vector<Player_Reference> players(const Player_Predicate_Entity& predicate) const;
    // The command the world model last reported as sent (no command without a world model).
    virtual Soccer_Command command() const;
    // Steps the agent still rests after its last tackle (no body command is carried out meanwhile),
    // and whether it rests now.
    virtual int tackle_steps_left() const;
    bool tackle_frozen() const { return tackle_steps_left() > 0; }

    // Where the ball will be after t (>= 0) cycles of free rolling.
    virtual D2_Vector ball_predict_point(long t) const;
    // The first cycle (0..limit) at which some other player with coordinate accuracy >= accuracy
    // could be at the ball, running at his body's top speed to within its kickable distance (+0.1);
    // limit + 1 when nobody can, 0 when the ball or the agent's body
    // direction is not known. Cached per snapshot time and accuracy: within one cycle, calls with
    // the same accuracy return the first call's result whatever their limit.
    virtual long ball_first_access_step(long limit, int accuracy) const;
    // Access steps of the agent, the best teammate, the best opponent and the best unknown player
    // (-1 when no player of the group has coordinate accuracy >= accuracy). limit -1: unlimited.
    // Any output may be null; each is computed at most once per (time, limit, accuracy).
    virtual void ball_access_steps(long* self_out, long* teammate_out, long* opponent_out, long* unknown_out,
                                   long limit, int accuracy) const;

    // The behaviour's annotations of the current decision, for the debug view. Behaviours hold the
    // interface const: annotating the record of a decision changes nothing they read.
    virtual void set_target_teammate(int n) const;
    virtual void set_target_point(const D2_Vector& v) const;
    virtual void set_comment(const std::string& text) const;
    // What was set since the last refresh().
    const Debug_Annotations& annotations() const { return annotations_; }

    // The current snapshot: the world model's latest, or the fixed one.
    Snapshot_Ptr snapshot() const;

protected:
    // Builds the ball reference, the 2 × 12 player references and the self reference.
    void make_cache();

private:
    // Smallest access step over the references with coordinate accuracy >= accuracy, starting
    // with the given limit and narrowing it after each improvement; -1 when none qualifies.
    long best_access_step(const std::vector<const Player_Reference*>& candidates, long limit, int accuracy) const;
    long compute_first_access_step(long limit, int accuracy) const;

    const Field_Recog_Abstract* world_model_ = nullptr;
    Snapshot_Ptr fixed_snapshot_;

    // The one place the annotations of a decision live until the runtime hands them on.
    mutable Debug_Annotations annotations_;

    ref_count_ptr<Ball_Reference> ball_;
    std::vector<Player_Reference> teammates_;
    std::vector<Player_Reference> opponents_;
    int self_index_ = 0;

    // Per-cycle caches of the access predictions.
    struct Access_Steps_Cache {
        bool valid = false;
        S_Time time;
        long limit = 0;
        int accuracy = 0;
        bool computed[4] = {false, false, false, false};
        long value[4] = {0, 0, 0, 0};
    };
    struct First_Access_Cache {
        bool valid = false;
        S_Time time;
        int accuracy = 0;
        long value = 0;
    };
    mutable Access_Steps_Cache access_steps_cache_;
    mutable First_Access_Cache first_access_cache_;
};

// Cycles the player needs to get to where the ball will be after `step` (>= 0) cycles: turning
// (when its body direction is known and off by more than the kickable tolerance) plus dashing, as
// his body (Player_Reference::body(): his player type) drifts, turns, runs and reaches.
long player_ball_accessable_step(const Field_Recog_Interface& fri, const Player_Reference& player, long step);

// The first cycle t at which the player can be at the ball (accessable step <= t). t_limit -1 means
// unlimited; otherwise the result is at most t_limit + 1, which means "not within the limit".
long player_ball_access_step(const Field_Recog_Interface& fri, const Player_Reference& player, long t_limit);
