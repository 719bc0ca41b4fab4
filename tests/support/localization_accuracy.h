// Self-localization judged against the truth of a recorded session: every see of every player,
// localised from the see and the neck angle of the same cycle's sense_body, and compared with the
// same cycle's full state. Header-only so that tests and benchmarks can both use it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "generic_library/angle.h"
#include "generic_library/d2_vector.h"
#include "generic_library/ref_count_ptr.h"
#include "session_log/session_log.h"
#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/see_parser.h"
#include "soccer_basic_lib/sserver_param.h"
#include "support/quantile.h"
#include "world_model/self_localization.h"

namespace localization_accuracy {

// One see of one player with what it takes to localise from it and to judge the result.
struct Recorded_See {
    std::string tag;  // e.g. "R2"
    int cycle = -1;
    ref_count_ptr<const See_Info> see;
    Angle head_angle;            // the same cycle's sense_body
    Full_State_Info truth;       // the same cycle's full state, in the player's team frame
    int fullstates_in_cycle = 0;  // more than one: the clock stood still in this cycle
    bool referee_spoke = false;   // a referee message came between the full state and the see
};

// The sees of every player of a session file that have a sense_body and a full state of the same
// cycle before them. The full state taken is the last one of that cycle before the see.
inline std::vector<Recorded_See> recorded_sees(const std::string& path)
{
    std::vector<Recorded_See> out;
    const Session_Log log = Session_Log::read_file(path);
    for (const std::string& tag : log.tags()) {
        const int side = !tag.empty() && tag[0] == 'R' ? 2 : 1;
        const int number = std::stoi(tag.substr(1));
        std::string team;
        int body_cycle = -1;
        Angle head_angle;
        int truth_cycle = -1;
        Full_State_Info truth;
        std::map<int, int> fullstates;  // per cycle
        bool referee_spoke = false;
        for (const Session_Entry& e : log.of_player(tag)) {
            const std::string text = Session_Log::until_nul(e.text);
            if (!e.from_server) {
                if (team.empty() && text.rfind("(init ", 0) == 0) {
                    team = text.substr(6, text.find(' ', 6) - 6);
                }
                continue;
            }
            Sensor_Message m;
            if (text.rfind("(sense_body ", 0) == 0) {
                if (parse_sense_body(text, m)) {
                    body_cycle = m.time;
                    head_angle = m.body->head_angle;
                }
            } else if (text.rfind("(fullstate ", 0) == 0) {
                if (parse_fullstate(text, side, number, m)) {
                    truth_cycle = m.time;
                    truth = *m.fullstate;
                    ++fullstates[m.time];
                    referee_spoke = false;
                }
            } else if (text.rfind("(hear ", 0) == 0 && text.find(" referee ") != std::string::npos) {
                referee_spoke = true;
            } else if (text.rfind("(see ", 0) == 0) {
                if (parse_see(text, side, team, m) && m.time == body_cycle && m.time == truth_cycle) {
                    out.push_back({tag, m.time, m.see, head_angle, truth, fullstates[m.time], referee_spoke});
                }
            }
        }
    }
    return out;
}

inline double degrees(double radians)
{
    return radians * 180.0 / Math_Extention::PI;
}

// |a - b| in degrees, taken the short way round.
inline double direction_error(const Angle& a, const Angle& b)
{
    return std::fabs(degrees((a - b).normalize().radian()));
}

// The direction lies in the interval [min, max] (min <= max, ends not normalised).
inline bool in_interval(const Angle& a, const Angle_Estimate& e)
{
    // How far past the lower end the direction lies, in [0, 2 PI).
    double offset = Math_Extention::wrap_radian(a.radian() - e.min.radian());
    if (offset < 0.0) {
        offset += Math_Extention::TWO_PI;
    }
    return offset <= e.max.radian() - e.min.radian() + 1e-12;
}

// What the localization made of one recorded see.
struct Judged_See {
    const Recorded_See* source = nullptr;
    bool region_known = false;
    bool region_contains_truth = false;
    double point_error = 0.0;  // metres, representative point to the true position
    bool face_known = false;
    double face_error = 0.0;  // degrees
    bool face_interval_holds = false;
    double body_error = 0.0;
    bool body_interval_holds = false;
    // The same with the neck interval [h - 1, h + 1] around the reported head angle h: the server
    // reports the neck angle cut towards zero, not rounded.
    bool body_interval_holds_wide_neck = false;
    bool ball_known = false;
    double ball_error = 0.0;  // metres
    bool has_unidentified = false;
};

inline Judged_See judge(const Recorded_See& r, const SServer_Param& param)
{
    const Angle_Range neck = param.neck_angle_range(r.head_angle);
    Self_Localization loc(r.see, param, neck.min, neck.max);
    const Full_State_Player& me = r.truth.self;
    const Angle true_face = me.body_direction + me.neck_direction;
    Judged_See j;
    j.source = &r;
    j.has_unidentified = !loc.unidentified_landmarks().empty();
    const Vector_Estimate& self = loc.self_coordinate();
    j.region_known = self.known;
    if (self.known) {
        j.region_contains_truth = self.region->contains(me.position);
        j.point_error = (self.value - me.position).r();
    }
    const Angle_Estimate& face = loc.face_direction();
    j.face_known = face.known;
    if (face.known) {
        j.face_error = direction_error(face.value, true_face);
        j.face_interval_holds = in_interval(true_face, face);
        const Angle_Estimate& body = loc.body_direction();
        j.body_error = direction_error(body.value, me.body_direction);
        j.body_interval_holds = in_interval(me.body_direction, body);
        Self_Localization wide(r.see, param, r.head_angle - Degree(1.0), r.head_angle + Degree(1.0));
        j.body_interval_holds_wide_neck = in_interval(me.body_direction, wide.body_direction());
    }
    const Self_Localization::Ball_Estimate& ball = loc.ball();
    j.ball_known = ball.coordinate.known;
    if (ball.coordinate.known) {
        j.ball_error = (ball.coordinate.value - r.truth.ball_position).r();
    }
    return j;
}

// The figures of one session file.
struct Summary {
    int sees = 0;             // judged sees (cycle 0 left out)
    int region_known = 0;
    int region_holds = 0;
    int face_known = 0;
    int face_interval_holds = 0;
    int body_interval_holds = 0;
    int body_interval_holds_wide_neck = 0;
    int ball_known = 0;
    double point_median = 0, point_p95 = 0;
    double face_median = 0, face_p95 = 0;
    double body_median = 0, body_p95 = 0;
    double ball_median = 0, ball_p95 = 0;
    std::vector<Judged_See> misses;  // region known but not holding the truth
    int unexplained_misses = 0;      // misses without a referee message that may have moved the player
};

inline Summary summarise(const std::vector<Recorded_See>& sees, const SServer_Param& param)
{
    Summary s;
    std::vector<double> point, face, body, ball;
    for (const Recorded_See& r : sees) {
        if (r.cycle == 0) {  // the clock stands and moves take effect at once
            continue;
        }
        const Judged_See j = judge(r, param);
        ++s.sees;
        if (j.region_known) {
            ++s.region_known;
            point.push_back(j.point_error);
            if (j.region_contains_truth) {
                ++s.region_holds;
            } else {
                s.misses.push_back(j);
                s.unexplained_misses += r.referee_spoke ? 0 : 1;
            }
        }
        if (j.face_known) {
            ++s.face_known;
            face.push_back(j.face_error);
            body.push_back(j.body_error);
            s.face_interval_holds += j.face_interval_holds ? 1 : 0;
            s.body_interval_holds += j.body_interval_holds ? 1 : 0;
            s.body_interval_holds_wide_neck += j.body_interval_holds_wide_neck ? 1 : 0;
        }
        if (j.ball_known) {
            ++s.ball_known;
            ball.push_back(j.ball_error);
        }
    }
    s.point_median = quantile(point, 0.5);
    s.point_p95 = quantile(point, 0.95);
    s.face_median = quantile(face, 0.5);
    s.face_p95 = quantile(face, 0.95);
    s.body_median = quantile(body, 0.5);
    s.body_p95 = quantile(body, 0.95);
    s.ball_median = quantile(ball, 0.5);
    s.ball_p95 = quantile(ball, 0.95);
    return s;
}

inline void print(const std::string& name, const Summary& s)
{
    auto pct = [](int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; };
    std::printf("%s: %d sees judged (cycle 0 left out)\n", name.c_str(), s.sees);
    std::printf("  self region known %d (%.1f %%), holds the truth %d of them (%.2f %%); misses %zu, %d of them "
                "without a referee message before the see\n",
                s.region_known, pct(s.region_known, s.sees), s.region_holds, pct(s.region_holds, s.region_known),
                s.misses.size(), s.unexplained_misses);
    std::printf("  representative point error: median %.3f m, p95 %.3f m\n", s.point_median, s.point_p95);
    std::printf("  face known %d; error median %.3f deg, p95 %.3f deg; interval holds %.2f %%\n", s.face_known,
                s.face_median, s.face_p95, pct(s.face_interval_holds, s.face_known));
    std::printf("  body error median %.3f deg, p95 %.3f deg; interval holds %.2f %% (neck +-0.5 deg), %.2f %% (neck "
                "+-1 deg)\n",
                s.body_median, s.body_p95, pct(s.body_interval_holds, s.face_known),
                pct(s.body_interval_holds_wide_neck, s.face_known));
    std::printf("  ball seen and placed %d; error median %.3f m, p95 %.3f m\n", s.ball_known, s.ball_median,
                s.ball_p95);
}

}  // namespace localization_accuracy
