// A hand-built world for skill tests: the agent (uniform number 7, left side), the ball and other
// players placed by the test, published as one snapshot read through a live interface. Every
// edit is followed by publish(), which hands the interface a new snapshot of the same or a new
// time and re-reads its references.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "generic_library/debug_stream.h"
#include "soccer_basic_lib/sserver_param.h"
#include "world_model/field_recog_interface.h"
#include "world_model/world_scene.h"

namespace skill_scene {

using world_scene::Player_Info;
using world_scene::xy;

// The interface over the scene, remembering the last target point a skill annotated.
class Scene_Interface : public Field_Recog_Interface {
public:
    using Field_Recog_Interface::Field_Recog_Interface;
    void set_target_point(const D2_Vector& v) const override
    {
        annotated_point = true;
        last_target_point = v;
        Field_Recog_Interface::set_target_point(v);
    }
    mutable bool annotated_point = false;
    mutable D2_Vector last_target_point{D2_Vector::XY, 0.0, 0.0};
};

class Skill_Scene {
public:
    static constexpr int self_number = 7;

    explicit Skill_Scene(int cycle = 10)
        : edit_(*std::unique_ptr<world_scene::Snapshot>(world_scene::empty_scene(self_number, S_Time(cycle, 0)))),
          world_(new world_scene::Snapshot(edit_)), fri(world_)
    {
        self_at(xy(0, 0), 0.0);
    }

    // The agent, located and with a known body direction, velocity, head angle and stamina.
    void self_at(const D2_Vector& at, double body_degree, const D2_Vector& velocity = xy(0, 0),
                 double neck_degree = 0.0, double stamina = 3500.0)
    {
        Self_Info& me = edit_.self;
        me.coordinate = Vector_Estimate{true, D2_Region::universal_region(), at};
        me.velocity = Vector_Estimate{true, D2_Region::universal_region(), velocity};
        me.body_direction = exact_angle(Degree(body_degree));
        me.neck_angle = exact_angle(Degree(neck_degree));
        me.stamina = Value_Estimate{true, stamina, stamina, stamina};
        me.view_width_known = true;
        me.view_width = Narrow;
        Player_Info& entry = edit_.teammate[self_number - 1];
        entry = world_scene::player_at(at, body_degree, velocity, 0);
        entry.neck_direction = exact_angle(Degree(body_degree + neck_degree));
        publish();
    }
    // The agent has never been localised (and its body direction is unknown).
    void self_unlocalised()
    {
        edit_.self.coordinate = Vector_Estimate();
        edit_.self.body_direction = Angle_Estimate();
        edit_.teammate[self_number - 1] = Player_Info();
        publish();
    }
    void stamina(double s)
    {
        edit_.self.stamina = Value_Estimate{true, s, s, s};
        publish();
    }
    void view_width(View_Width w)
    {
        edit_.self.view_width = w;
        publish();
    }
    void ball_at(const D2_Vector& at, const D2_Vector& velocity = xy(0, 0), int accuracy = 0)
    {
        world_scene::set_ball(edit_, at, velocity, accuracy);
        publish();
    }
    void ball_lost()
    {
        edit_.ball = Ball_Info();
        publish();
    }
    // body_degree not a number: body direction unknown.
    void opponent_at(int n, const D2_Vector& at, double body_degree, const D2_Vector& velocity = xy(0, 0),
                     int accuracy = 0, int velocity_accuracy = 0)
    {
        Player_Info& p = edit_.opponent[n - 1];
        p = world_scene::player_at(at, body_degree, velocity, accuracy);
        p.velocity_accuracy = velocity_accuracy;
        publish();
    }
    void teammate_at(int n, const D2_Vector& at, const D2_Vector& velocity, int accuracy)
    {
        edit_.teammate[n - 1] = world_scene::player_at(at, 0.0, velocity, accuracy);
        publish();
    }
    // The server's player types and the one announced for the agent; opponents_changed: the
    // server announced that the opponents' numbers 2..11 changed type (not telling to which);
    // ignored: the player's --ignore-player-types switch.
    void player_types(const Player_Type_Table& table, int self_type, bool opponents_changed = false,
                      bool ignored = false)
    {
        Game_State& g = edit_.game_state;
        g.player_types.reset(new Player_Type_Table(table));
        g.teammate_player_type[self_number - 1] = self_type;
        for (int n = 2; n <= MAX_PLAYER; ++n) {
            g.opponent_player_type[n - 1] = opponents_changed ? -1 : 0;
        }
        g.ignore_player_types = ignored;
        publish();
    }
    void play_mode(Play_Mode m)
    {
        edit_.game_state.game_info.play_mode = m;
        publish();
    }
    void cycle(int c)
    {
        edit_.game_state.time = S_Time(c, 0);
        publish();
    }
    world_scene::Snapshot& edit() { return edit_; }
    void publish()
    {
        world_.current = ref_count_ptr<const world_scene::Snapshot>(new world_scene::Snapshot(edit_));
        fri.refresh();
    }

private:
    world_scene::Snapshot edit_;
    world_scene::Swappable_World world_;

public:
    Scene_Interface fri;
};

// Collects what is written to the debug stream while it lives.
class Debug_Capture {
public:
    Debug_Capture() { debug_stream().attach(text_.rdbuf()); }
    ~Debug_Capture() { debug_stream().attach_null(); }
    Debug_Capture(const Debug_Capture&) = delete;
    Debug_Capture& operator=(const Debug_Capture&) = delete;

    std::string text() const { return text_.str(); }
    // How often the line occurs.
    int count(const std::string& line) const
    {
        std::istringstream in(text_.str());
        int n = 0;
        for (std::string l; std::getline(in, l);) {
            n += l == line ? 1 : 0;
        }
        return n;
    }

private:
    std::ostringstream text_;
};

// A test that sets the server's kick power rate (0.016 built in, 0.027 on today's server) and
// has the parameter set restored afterwards, with a scene to kick in.
class Kick_Rate_Test : public ::testing::Test {
protected:
    void SetUp() override { saved_rate_ = SServer_Param::kick_power_rate(); }
    void TearDown() override { set_rate(saved_rate_); }
    // The kick power rate the server sent; the scene's references read it with their bodies at the
    // next snapshot, as they do with the world model's.
    void set_rate(double rate)
    {
        SServer_Param::set_server_param(rate, SServer_Param::stamina_max(), SServer_Param::stamina_inc_max());
        scene.publish();
    }

    Skill_Scene scene;

private:
    double saved_rate_ = 0.0;
};

}  // namespace skill_scene
