// Client_Debug_View: one cycle's belief (a snapshot) with the behaviour's annotations, written as
// the one-line "((debug (format-version 1)) ...)" text for the debug server and parsed back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/s_side.h"
#include "world_model/debug_annotations.h"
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
    const SServer_Param* param() const { return param_; }

    // The per-player comment words of the last record read, by uniform number 1..MAX_PLAYER.
    const std::string& teammate_comment(int num) const;
    const std::string& opponent_comment(int num) const;

    // The behaviour's annotations of the decision this record describes (its comment is written
    // as the record's message).
    const Debug_Annotations& annotations() const { return annotations_; }
    void set_annotations(const Debug_Annotations& a) { annotations_ = a; }

    // The one-line record; the empty string without a snapshot or with an unknown field side.
    std::string to_string() const;

    // Reads a record: on success its snapshot, comments and annotations replace this view's; on
    // failure the reason (if any) goes to standard error and the snapshot stays as it was.
    bool parse(std::string_view text);

private:
    ref_count_ptr<const Snapshot> snapshot_;
    const SServer_Param* param_;
    std::array<std::string, MAX_PLAYER> teammate_comments_;
    std::array<std::string, MAX_PLAYER> opponent_comments_;
    Debug_Annotations annotations_;
};
