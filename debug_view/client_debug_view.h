// Client_Debug_View: one cycle's belief (a snapshot) with the behaviour's annotations, written as
// the one-line "((debug (format-version 1)) ...)" text for the debug server and parsed back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/s_side.h"
#include "world_model/field_recog_abstract.h"

class SServer_Param;

class Client_Debug_View {
public:
    using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

    // param: the parameter set parsed snapshots are built on (the process-wide one when null).
    explicit Client_Debug_View(const SServer_Param* param = nullptr);
    Client_Debug_View(const ref_count_ptr<const Snapshot>& snapshot, const SServer_Param* param = nullptr);

    // The snapshot described; null when there is nothing to describe.
    const ref_count_ptr<const Snapshot>& snapshot() const { return snapshot_; }
    void set_snapshot(const ref_count_ptr<const Snapshot>& s) { snapshot_ = s; }
    const SServer_Param* param() const { return param_; }

    const std::string& comment() const { return comment_; }
    void set_comment(const std::string& c) { comment_ = c; }
    // Per-player comment words, by uniform number 1..MAX_PLAYER.
    const std::string& teammate_comment(int num) const;
    const std::string& opponent_comment(int num) const;
    void set_teammate_comment(int num, const std::string& c);
    void set_opponent_comment(int num, const std::string& c);

    // Annotations of the behaviour: the teammate and point it aims at, and a free message.
    bool target_teammate_set() const { return target_teammate_set_; }
    int target_teammate() const { return target_teammate_; }
    void set_target_teammate(int num);
    bool target_point_set() const { return target_point_set_; }
    const D2_Vector& target_point() const { return target_point_; }
    void set_target_point(const D2_Vector& p);
    bool message_set() const { return message_set_; }
    const std::string& message() const { return message_; }
    void set_message(const std::string& m);

    // The one-line record; the empty string without a snapshot or with an unknown field side.
    std::string to_string() const;

    // Reads a record: on success its snapshot, comments and annotations replace this view's; on
    // failure the reason (if any) goes to standard error and the snapshot stays as it was.
    bool parse(std::string_view text);

private:
    ref_count_ptr<const Snapshot> snapshot_;
    const SServer_Param* param_;
    std::string comment_;
    std::array<std::string, MAX_PLAYER> teammate_comments_;
    std::array<std::string, MAX_PLAYER> opponent_comments_;
    int target_teammate_ = -1;
    bool target_teammate_set_ = false;
    D2_Vector target_point_{D2_Vector::XY, 0.0, 0.0};
    bool target_point_set_ = false;
    std::string message_;
    bool message_set_ = false;
};
