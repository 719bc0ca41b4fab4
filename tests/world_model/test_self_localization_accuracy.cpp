// Self-localization on the recorded sessions: every see of every player, localised from the see
// and the neck angle of the same cycle's sense_body, against the same cycle's full state. The
// figures are printed per file; the bounds hold on both files with a margin.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/localization_accuracy.h"

namespace {

using namespace localization_accuracy;

void describe_miss(const Judged_See& j, const SServer_Param& param)
{
    const Recorded_See& r = *j.source;
    const Angle_Range neck = param.neck_angle_range(r.head_angle);
    Self_Localization loc(r.see, param, neck.min, neck.max);
    const Full_State_Player& me = r.truth.self;
    std::printf("  miss: %s cycle %d%s: truth (%.3f, %.3f), point (%.3f, %.3f), %zu landmarks\n", r.tag.c_str(),
                r.cycle, r.referee_spoke ? " after a referee message" : "", me.position.x(), me.position.y(),
                loc.self_coordinate().value.x(), loc.self_coordinate().value.y(), loc.identified_landmarks().size());
}

class SelfLocalizationAccuracy : public testing::TestWithParam<std::string> {};

TEST_P(SelfLocalizationAccuracy, AgreesWithTheFullState)
{
    const SServer_Param param;
    const std::vector<Recorded_See> sees =
        recorded_sees(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + GetParam());
    const Summary s = summarise(sees, param);
    print(GetParam(), s);
    for (const Judged_See& j : s.misses) {
        describe_miss(j, param);
    }

    ASSERT_GT(s.sees, 1000);
    // Many sees are of low quality (directions only); the others must give a region.
    EXPECT_GT(s.region_known, s.sees * 3 / 10);
    // The region holds the truth unless the referee moved the player after the full state.
    EXPECT_EQ(s.unexplained_misses, 0);
    EXPECT_GE(s.region_holds, s.region_known - 3);  // 2 / 1 misses, each after a referee message
    // Bounds about 15 % above the larger figure of the two files (two_a_side / three_a_side).
    EXPECT_LT(s.point_median, 0.075);  // 0.053 / 0.064 m
    EXPECT_LT(s.point_p95, 0.34);      // 0.287 / 0.291 m

    // Every see has a line; the face interval always holds the truth, so the error stays within
    // its half width.
    EXPECT_GE(s.face_known, s.sees * 99 / 100);
    EXPECT_EQ(s.face_interval_holds, s.face_known);
    EXPECT_LT(s.face_median, 0.25);  // 0.198 / 0.209 deg
    EXPECT_LE(s.face_p95, 0.5);
    EXPECT_LT(s.body_median, 0.46);  // 0.383 / 0.396 deg
    EXPECT_LT(s.body_p95, 1.6);      // 1.383 / 1.228 deg
    // The head angle is reported cut to whole degrees; with the neck interval of the reported
    // angle the body interval always holds the truth.
    EXPECT_EQ(s.body_interval_holds, s.face_known);
    EXPECT_EQ(s.body_interval_holds_wide_neck, s.face_known);

    ASSERT_GT(s.ball_known, 170);     // 179 / 602
    EXPECT_LT(s.ball_median, 0.37);  // 0.297 / 0.317 m
    EXPECT_LT(s.ball_p95, 2.1);      // 1.821 / 1.617 m
}

INSTANTIATE_TEST_SUITE_P(RecordedSessions, SelfLocalizationAccuracy,
                         testing::Values("two_a_side.tsv", "three_a_side.tsv"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "two_a_side.tsv" ? std::string("TwoASide")
                                                                   : std::string("ThreeASide");
                         });

}  // namespace
