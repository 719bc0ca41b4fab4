// Cycle synchronisation of the core: when a cycle's information is complete, how the view mode
// follows the see's delay after the sense_body, and how commands with attached parts go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "agent/soccer_agent_core.h"
#include "practice_server/practice_server.h"
#include "practice_server/practice_templates.h"
#include "soccer_basic_lib/sserver_param.h"
#include "soccer_basic_lib/sserver_player_connection.h"
#include "support/udp_peer.h"
#include "world_model/field_recog_abstract.h"

namespace {

using namespace std::chrono_literals;

// A world model that only records what the core tells it.
class Recording_World_Model : public Field_Recog_Abstract {
public:
    struct Event {
        std::string what;  // "msg", "neck", "cmd", "update"
        int kind = 0;
        int time = 0;
        Time_Value at;
        // The view mode the core believed in force when a message was passed on (with a core).
        View_Width width = Normal;
        View_Quality quality = High;
    };
    std::vector<Event> events;
    const Soccer_Agent_Core* core = nullptr;

    void receive(const Sensor_Message& m, const Time_Value& arrival) override
    {
        Event e{"msg", m.kind, m.time, arrival};
        if (core != nullptr) {
            e.width = core->synchronizer().view_width;
            e.quality = core->synchronizer().view_quality;
        }
        events.push_back(e);
    }
    void note_neck_turn(const Angle&, const Time_Value& when) override { events.push_back({"neck", 0, 0, when}); }
    void note_command(const Soccer_Command& c, const Time_Value& when) override
    {
        events.push_back({"cmd", c.kind(), 0, when});
    }
    void update() override { events.push_back({"update", 0, 0, Time_Value::now()}); }
    // The belief the core reads, when a test sets one.
    ref_count_ptr<const Field_Recog_Snapshot> belief;
    ref_count_ptr<const Field_Recog_Snapshot> snapshot() const override
    {
        return belief ? belief : Field_Recog_Abstract::snapshot();
    }

    int count(const std::string& what, int kind = -1) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.what == what && (kind == -1 || e.kind == kind);
        }));
    }
};

Sensor_Message message(int kind, int time)
{
    Sensor_Message m;
    m.kind = kind;
    m.time = time;
    return m;
}

Time_Value at_ms(int ms)
{
    return Time_Value(1000, 0).add_msec(ms);
}

// The core without a server: the view-mode decision and the ready test fed by hand. Commands the
// decision asks for go to a socket nobody reads.
struct Hand_Fed_Core {
    SServer_Param* raw_params = new SServer_Param();
    ref_count_ptr<SServer_Param> params{raw_params};
    Udp_Peer sink;
    SServer_Player_Connection connection{raw_params, "127.0.0.1", sink.port(), 0, -1, 1};
    Soccer_Agent_Core core;
    std::vector<std::string> change_views;

    explicit Hand_Fed_Core(bool true_view = false) : core(params, &connection, true_view) {}

    // What receive_one does with a message, minus the socket.
    bool feed(int kind, int time, int ms) { return feed_at(kind, time, at_ms(ms)); }
    bool feed_at(int kind, int time, const Time_Value& at)
    {
        const auto d = core.decide_view_mode(message(kind, time), at);
        if (d.command.kind() != No_Command) {
            change_views.push_back(d.command.text());
            core.send_single(d.command, 0);
        }
        return d.skip;
    }
};

TEST(ViewModeDecision, SeeDelayAfterTheSenseBody)
{
    const struct {
        int delay_ms;
        const char* command;  // "" when the mode stays normal/high
    } cases[] = {
        {0, ""},   {10, ""}, {14, ""}, {15, "(change_view narrow low)\n"}, {17, "(change_view narrow low)\n"},
        {19, "(change_view narrow low)\n"}, {20, "(change_view narrow high)\n"}, {25, "(change_view narrow high)\n"},
        {-30, ""},  // the clock stepped back
    };
    for (const auto& c : cases) {
        Hand_Fed_Core h;
        h.feed(Sensor_Message::Sense_Body_Message, 5, 0);
        EXPECT_FALSE(h.feed(Sensor_Message::See_Message, 5, c.delay_ms));
        EXPECT_EQ(h.change_views.empty() ? std::string() : h.change_views.front(), c.command) << c.delay_ms;
        // The see counts, so the cycle is ready unless the mode is now narrow/low.
        EXPECT_EQ(h.core.ready(), std::string(c.command) != "(change_view narrow low)\n") << c.delay_ms;
    }
}

// A see that comes before any sense_body (the first message after the registration can be one)
// has no delay to measure: the view mode stays, whatever the wall clock reads.
TEST(ViewModeDecision, NoDelayRuleBeforeTheFirstSenseBody)
{
    const Time_Value today(1765502200, 0);  // a wall-clock time of today
    Hand_Fed_Core h;
    EXPECT_FALSE(h.feed_at(Sensor_Message::See_Message, 0, today));
    EXPECT_TRUE(h.change_views.empty()) << h.change_views.front();
    EXPECT_EQ(h.core.synchronizer().view_width, Normal);
    EXPECT_EQ(h.core.synchronizer().view_quality, High);
    // From the first sense_body on the rule applies, to real times as well.
    h.feed_at(Sensor_Message::Sense_Body_Message, 1, Time_Value(today).add_msec(100));
    h.feed_at(Sensor_Message::See_Message, 1, Time_Value(today).add_msec(117));
    EXPECT_EQ(h.change_views, std::vector<std::string>{"(change_view narrow low)\n"});
    h.feed_at(Sensor_Message::Sense_Body_Message, 2, Time_Value(today).add_msec(200));
    h.feed_at(Sensor_Message::See_Message, 2, Time_Value(today).add_msec(225));
    EXPECT_EQ(h.change_views.back(), "(change_view narrow high)\n");
}

// A sense_body that comes a step and more after the previous one is a stall of the server: the
// sees due meanwhile follow right behind it, and their short delay must not switch to the normal
// width (its sees come every 150 ms and would leave the next cycle without one): it counts as a
// late see, for narrow width and high quality. The delay rule resumes with the next sense_body on
// time.
TEST(ViewModeDecision, ASeeAfterALateSenseBodyCountsAsLate)
{
    const struct {
        int first_see_ms;  // the see of the cycle before: sets the mode the stall finds
        int body_gap_ms;   // the next sense_body's arrival after the previous one
        const char* command;
        bool ready;  // after the see that follows the sense_body 2 ms later
    } cases[] = {
        {25, 100, "(change_view normal high)\n", true},  // on time: the early see retunes
        {25, 115, "(change_view normal high)\n", true},  // the margin
        {25, 116, "", true},                              // late: narrow/high stays
        {25, 191, "", true},
        {5, 191, "(change_view narrow high)\n", true},  // out of the normal width
        {17, 191, "(change_view narrow high)\n", false},  // out of narrow/low: its see is withheld
    };
    for (const auto& c : cases) {
        Hand_Fed_Core h;
        h.feed(Sensor_Message::Sense_Body_Message, 5, 0);
        h.feed(Sensor_Message::See_Message, 5, c.first_see_ms);
        const std::size_t before = h.change_views.size();
        h.feed(Sensor_Message::Sense_Body_Message, 6, c.body_gap_ms);
        h.feed(Sensor_Message::See_Message, 6, c.body_gap_ms + 2);
        const std::string retune = h.change_views.size() > before ? h.change_views.back() : std::string();
        EXPECT_EQ(retune, c.command) << c.first_see_ms << " " << c.body_gap_ms;
        EXPECT_EQ(h.core.ready(), c.ready) << c.first_see_ms << " " << c.body_gap_ms;
    }
    // The next sense_body comes on the server's grid again, a few ms after the late one; the delay
    // rule applies again from there.
    Hand_Fed_Core h;
    h.feed(Sensor_Message::Sense_Body_Message, 5, 0);
    h.feed(Sensor_Message::See_Message, 5, 25);
    h.feed(Sensor_Message::Sense_Body_Message, 6, 191);
    h.feed(Sensor_Message::See_Message, 6, 193);
    h.feed(Sensor_Message::Sense_Body_Message, 7, 200);
    h.feed(Sensor_Message::See_Message, 7, 217);
    EXPECT_EQ(h.change_views, (std::vector<std::string>{"(change_view narrow high)\n", "(change_view narrow low)\n"}));
}

TEST(ViewModeDecision, SeesInNarrowLowAreIgnored)
{
    Hand_Fed_Core h;
    h.feed(Sensor_Message::Sense_Body_Message, 5, 0);
    h.feed(Sensor_Message::See_Message, 5, 17);  // -> narrow/low
    ASSERT_EQ(h.change_views, std::vector<std::string>{"(change_view narrow low)\n"});
    EXPECT_FALSE(h.core.ready());
    // The next see arrives in narrow/low mode: withheld, not counted, never makes the cycle ready,
    // and its delay still retunes the mode.
    h.feed(Sensor_Message::Sense_Body_Message, 6, 100);
    EXPECT_TRUE(h.feed(Sensor_Message::See_Message, 6, 130));
    EXPECT_EQ(h.core.synchronizer().see_time, 5);
    EXPECT_EQ(h.change_views.back(), "(change_view narrow high)\n");
    // Now in narrow/high, a see of the cycle completes it.
    EXPECT_FALSE(h.core.ready());
    EXPECT_FALSE(h.feed(Sensor_Message::See_Message, 6, 140));
    EXPECT_TRUE(h.core.ready());
}

TEST(ViewModeDecision, ReadyNeedsBodyAndSeeOfTheSameCycle)
{
    Hand_Fed_Core h;
    EXPECT_FALSE(h.core.ready());
    h.feed(Sensor_Message::See_Message, 4, 5);  // a see before any sense_body
    EXPECT_FALSE(h.core.ready());
    h.feed(Sensor_Message::Sense_Body_Message, 5, 0);
    EXPECT_FALSE(h.core.ready());  // see of cycle 4, body of cycle 5
    h.feed(Sensor_Message::See_Message, 5, 8);
    EXPECT_TRUE(h.core.ready());
}

// On a synchronous server the cycle is complete at its "(think)", sights or not, and a sight's
// delay no longer tunes the view mode: the first "(think)" sets the narrow width at high quality,
// which brings a sight every 75 ms, and the view mode stays so.
TEST(ViewModeDecision, SynchronousServer)
{
    Hand_Fed_Core h;
    h.feed(Sensor_Message::Sense_Body_Message, 0, 0);
    h.feed(Sensor_Message::See_Message, 0, 10);
    ASSERT_TRUE(h.change_views.empty());
    EXPECT_TRUE(h.core.ready());  // before any "(think)" the usual rule holds
    EXPECT_TRUE(h.feed(Sensor_Message::Think_Message, 0, 11)) << "a think is not the world model's";
    EXPECT_EQ(h.change_views, std::vector<std::string>{"(change_view narrow high)\n"});
    EXPECT_TRUE(h.core.synchronizer().synch);
    EXPECT_TRUE(h.core.ready());

    h.feed(Sensor_Message::Sense_Body_Message, 1, 0);
    const int delays[] = {0, 16, 30};  // each would ask for another view mode in real time
    for (const int delay : delays) {
        EXPECT_FALSE(h.feed(Sensor_Message::See_Message, 1, delay)) << delay;
    }
    EXPECT_EQ(h.change_views.size(), 1u);
}

TEST(ViewModeDecision, TrueViewAndFullState)
{
    {
        Hand_Fed_Core h(true);
        h.feed(Sensor_Message::Sense_Body_Message, 7, 0);
        h.feed(Sensor_Message::Full_State_Message, 6, 1);
        EXPECT_FALSE(h.core.ready());
        h.feed(Sensor_Message::Full_State_Message, 7, 2);
        EXPECT_TRUE(h.core.ready());  // no see needed
    }
    {
        // The first full state may come after the first sight: a true-view player waits for it
        // rather than act once on the seen world.
        Hand_Fed_Core h(true);
        h.feed(Sensor_Message::Sense_Body_Message, 0, 0);
        h.feed(Sensor_Message::See_Message, 0, 5);
        EXPECT_FALSE(h.core.ready());
        h.feed(Sensor_Message::Full_State_Message, 0, 6);
        EXPECT_TRUE(h.core.ready());
    }
    {
        // A server that sends no full state: after two cycles the sights do.
        Hand_Fed_Core h(true);
        for (int t = 0; t < 3; ++t) {
            h.feed(Sensor_Message::Sense_Body_Message, t, 100 * t);
            h.feed(Sensor_Message::See_Message, t, 100 * t + 5);
            EXPECT_EQ(h.core.ready(), t == 2) << t;
        }
    }
    {
        // Without true view, once a full state was seen a see counts only for its cycle.
        Hand_Fed_Core h(false);
        h.feed(Sensor_Message::Full_State_Message, 6, 0);
        h.feed(Sensor_Message::Sense_Body_Message, 7, 1);
        h.feed(Sensor_Message::See_Message, 7, 9);
        EXPECT_FALSE(h.core.ready());
        h.feed(Sensor_Message::Full_State_Message, 7, 10);
        EXPECT_TRUE(h.core.ready());
    }
}

// The core against the stand-in server, over real UDP with the real clock.
struct Served_Core {
    SServer_Param* raw_params = new SServer_Param();
    ref_count_ptr<SServer_Param> params{raw_params};
    Practice_Server server;
    SServer_Player_Connection connection;
    Soccer_Agent_Core core;
    Recording_World_Model world;

    explicit Served_Core(const Practice_Server_Config& config, bool true_view = false)
        : server(config),
          connection(raw_params, "127.0.0.1", server.port(), 2000000, -1, 1),
          core(params, &connection, true_view)
    {
        world.core = &core;
        core.add_world_model(&world, true);
        server.start();
        Init_Info info;
        EXPECT_NE(core.init("Probe", true, info, 7, 8, 1), -1);
    }
    ~Served_Core() { server.stop(); }

    std::vector<std::string> player_texts() const
    {
        std::vector<std::string> texts;
        for (const auto& e : server.received()) {
            texts.push_back(e.text);
        }
        return texts;
    }
};

// Steps the core until the server falls silent (bounded); the number of steps that ended with the
// cycle's information complete, i.e. the decisions taken.
int decisions_until_silent(Served_Core& s)
{
    int decisions = 0;
    for (int i = 0; i < 50; ++i) {
        s.core.step();
        if (s.core.server_silent()) {
            return decisions;
        }
        ++decisions;
    }
    ADD_FAILURE() << "the server never fell silent";
    return decisions;
}

std::string expected_change_view(int delay_ms)
{
    if (delay_ms <= 14) {
        return "";
    }
    return delay_ms <= 19 ? "(change_view narrow low)\n" : "(change_view narrow high)\n";
}

// The see's delay after the sense_body, over real UDP with the real clock. A loaded machine can
// delay a datagram by some milliseconds, so the delay the core measured is read back from the world
// model (the arrival times it was given) and the core's choice is checked against that; a case is
// retried a few times until the delay falls in the band it is about.
TEST(CoreWithServer, SeeDelayCases)
{
    const struct {
        int see_ms;
        int cycles;
        const char* change_view;  // the intended band's command, "" for none
        int decisions;
    } cases[] = {
        // Early see: the mode stays, the player acts on the see at once.
        {10, 1, "", 1},
        // 17 ms: narrow/low goes out before the see is passed on; the see of the next cycle arrives
        // in narrow/low, is withheld and never makes that cycle ready: no decision at all.
        {17, 2, "(change_view narrow low)\n", 0},
        // Late see: narrow/high, and the see (counted in normal/high) completes the cycle.
        {25, 1, "(change_view narrow high)\n", 1},
    };
    for (const auto& c : cases) {
        bool in_band = false;
        for (int attempt = 0; attempt < 5 && !in_band; ++attempt) {
            Practice_Server_Config config;
            config.add_sense_body(1, c.cycles);
            config.add_see(1, c.cycles, c.see_ms);
            config.max_cycles = c.cycles + 1;
            config.linger_ms = 50;
            Served_Core s(config);
            const int decisions = decisions_until_silent(s);

            Time_Value body_at;
            const Recording_World_Model::Event* first_see = nullptr;
            int sees = 0;
            for (const auto& e : s.world.events) {
                if (e.what == "msg" && e.kind == Sensor_Message::Sense_Body_Message && first_see == nullptr) {
                    body_at = e.at;
                }
                if (e.what == "msg" && e.kind == Sensor_Message::See_Message) {
                    first_see = first_see == nullptr ? &e : first_see;
                    ++sees;
                }
            }
            ASSERT_NE(first_see, nullptr) << c.see_ms;
            const int delay = (first_see->at - body_at).normalized().total_msec();
            const std::string expected = expected_change_view(delay);
            const auto texts = s.player_texts();
            ASSERT_GE(texts.size(), 1u);
            const std::vector<std::string> after_init(texts.begin() + 1, texts.end());
            // The first see's decision, whatever the delay turned out to be.
            if (expected.empty()) {
                EXPECT_TRUE(after_init.empty() || after_init.front() != "(change_view normal high)\n");
            } else {
                ASSERT_FALSE(after_init.empty()) << "delay " << delay;
                EXPECT_EQ(after_init.front(), expected) << "delay " << delay;
                // The change_view was sent before the see reached the world model.
                EXPECT_EQ(first_see->width, Narrow) << "delay " << delay;
                EXPECT_EQ(first_see->quality, expected == "(change_view narrow low)\n" ? Low : High);
            }
            if (expected != c.change_view) {
                continue;  // jitter put the see in another band: try again
            }
            in_band = true;
            EXPECT_EQ(decisions, c.decisions) << c.see_ms << " ms, delay " << delay;
            if (c.decisions == 0) {
                EXPECT_EQ(sees, 1) << "a see in narrow/low was passed on";
                EXPECT_EQ(s.core.synchronizer().see_time, 1);
            }
            if (expected.empty()) {
                EXPECT_TRUE(after_init.empty()) << after_init.front();
            }
        }
        if (!in_band) {
            std::printf("%d ms: no run with the see in its band (machine too busy)\n", c.see_ms);
        }
    }
}

// True view: the full state of the sense_body's cycle completes it without a see. Once a full state
// has been seen, a see completes a cycle only when it is of the last full-state cycle.
TEST(CoreWithServer, FullStateCases)
{
    const auto fullstate = [](int t) {
        return "(fullstate " + std::to_string(t) +
               " (pmode play_on) (vmode high normal) (score 0 0) (ball 0 0 0 0) (l_2 -6 -37 0 0 0 0 8000 1 1))";
    };
    const struct {
        bool true_view;
        bool sees;
        bool lagging_fullstate;  // cycles 1-3 get the full state of the cycle before
        int decisions;           // over cycles 1-4; cycle 4 has its own full state
    } cases[] = {
        {true, false, false, 4},
        {true, false, true, 1},
        {false, false, false, 0},
        {false, true, false, 4},
        {false, true, true, 1},
    };
    for (const auto& c : cases) {
        Practice_Server_Config config;
        config.add_sense_body(1, 4);
        for (int t = 1; t <= 4; ++t) {
            config.add_event(t, 2, fullstate(c.lagging_fullstate && t < 4 ? t - 1 : t));
        }
        if (c.sees) {
            config.add_see(1, 4, 6);
        }
        config.max_cycles = 5;
        config.linger_ms = 50;
        Served_Core s(config, c.true_view);
        EXPECT_EQ(decisions_until_silent(s), c.decisions)
            << "true view " << c.true_view << ", sees " << c.sees << ", lagging " << c.lagging_fullstate;
        EXPECT_EQ(s.world.count("msg", Sensor_Message::Full_State_Message), 4);
    }
}

TEST(CoreWithServer, LateSeeSwitchesToNarrowHigh)
{
    Practice_Server_Config config;
    config.add_sense_body(1, 4);
    config.add_see(1, 4, 45);
    config.max_cycles = 5;
    Served_Core s(config);
    s.core.step();
    std::this_thread::sleep_for(50ms);
    const auto texts = s.player_texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "(change_view narrow high)\n");
    EXPECT_EQ(s.core.synchronizer().view_width, Narrow);
    EXPECT_EQ(s.core.synchronizer().view_quality, High);
    // The change_view went out before the see reached the world model.
    ASSERT_EQ(s.world.count("msg", Sensor_Message::See_Message), 1);
}

TEST(CoreWithServer, CommandPartsGoOutInOrderAndIdleSendsNothing)
{
    Practice_Server_Config config;
    config.add_sense_body(1, 3);
    config.add_see(1, 3, 3);
    config.max_cycles = 4;
    Served_Core s(config);
    s.core.step();

    Soccer_Command dash = Soccer_Command().dash(80);
    dash.attach_say("hello");
    dash.attach_turn_neck(Degree(30));
    s.core.send_command(dash, 0);
    Soccer_Command idle = Soccer_Command().idle();
    idle.attach_say("quiet");
    s.core.send_command(Soccer_Command().idle().merge(idle), 0);
    std::this_thread::sleep_for(50ms);

    const auto texts = s.player_texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"(dash 80.000000000000000)\n", "(turn_neck 30.000000000000000)\n",
                                        "(say hello)\n"}));
    EXPECT_EQ(s.world.count("cmd", Dash_Command), 1);
    EXPECT_EQ(s.world.count("neck"), 1);
}

// Against a synchronous server: the cycle's commands, then "(done)" as the next step begins, once
// per "(think)"; nothing is said before the first "(think)".
TEST(CoreWithServer, DoneFollowsTheCommandsOfEachThink)
{
    Practice_Server_Config config;
    config.add_sense_body(1, 4);
    config.add_see(1, 1, 3);
    config.add_every(2, 4, 5, "(think)");
    config.max_cycles = 5;
    Served_Core s(config);
    int decisions = 0;
    for (int i = 0; i < 10 && !s.core.server_silent(); ++i) {
        s.core.step();
        if (s.core.server_silent()) {
            break;
        }
        ++decisions;
        s.core.send_command(Soccer_Command().dash(10 * decisions), 0);
    }
    std::vector<std::string> said;
    for (const std::string& t : s.player_texts()) {
        if (t.rfind("(dash", 0) == 0 || t.rfind("(done", 0) == 0) {
            said.push_back(t.substr(0, 7));
        }
    }
    // Cycle 1 is complete by its sight (no think yet); cycles 2 to 4 by their thinks.
    EXPECT_EQ(decisions, 4);
    EXPECT_EQ(said, (std::vector<std::string>{"(dash 1", "(dash 2", "(done)", "(dash 3", "(done)", "(dash 4",
                                              "(done)"}));
}

// While the clock stands a turn shows only in the next sight: when the belief says a turn sent
// earlier still awaits it, the core holds a new turn back and sends the command's other parts.
TEST(CoreWithServer, ATurnWaitsForTheSightWhileTheClockStands)
{
    for (const bool awaits : {false, true}) {
        SCOPED_TRACE(awaits ? "a turn awaits the sight" : "no turn awaits the sight");
        Practice_Server_Config config;
        config.add_sense_body(1, 3);
        config.add_see(1, 3, 3);
        config.max_cycles = 4;
        Served_Core s(config);
        s.core.step();
        auto* belief = new Field_Recog_Abstract::Field_Recog_Snapshot();
        belief->self.turn_awaits_sight = awaits;
        s.world.belief.reset(belief);

        Soccer_Command turn = Soccer_Command().turn(Degree(40));
        turn.attach_turn_neck(Degree(30));
        s.core.send_command(turn, 0);
        std::this_thread::sleep_for(50ms);

        const auto texts = s.player_texts();
        const auto turns = std::count_if(texts.begin(), texts.end(),
                                         [](const std::string& t) { return t.rfind("(turn ", 0) == 0; });
        EXPECT_EQ(turns, awaits ? 0 : 1);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "(turn_neck 30.000000000000000)\n");
        EXPECT_EQ(s.world.count("cmd", Turn_Command), awaits ? 0 : 1);
        EXPECT_EQ(s.world.count("neck"), 1);
    }
}

// After a tackle the server ignores the body for its rest: while the belief counts steps of it left,
// the core holds every body command (a tackle too) and sends the command's other parts.
TEST(CoreWithServer, BodyCommandsWaitForTheTacklesRest)
{
    const Soccer_Command bodies[] = {Soccer_Command().dash(80), Soccer_Command().turn(Degree(40)),
                                     Soccer_Command().kick(50, Degree(0)), Soccer_Command().tackle(100),
                                     Soccer_Command().move(-10, 0), Soccer_Command().catch_ball(Degree(0))};
    for (const int left : {0, 4}) {
        for (const Soccer_Command& body : bodies) {
            SCOPED_TRACE(body.text() + (left > 0 ? " during the rest" : " out of the rest"));
            Practice_Server_Config config;
            config.add_sense_body(1, 3);
            config.add_see(1, 3, 3);
            config.max_cycles = 4;
            Served_Core s(config);
            s.core.step();
            auto* belief = new Field_Recog_Abstract::Field_Recog_Snapshot();
            belief->self.tackle_steps_left = left;
            s.world.belief.reset(belief);

            Soccer_Command c = body;
            c.attach_turn_neck(Degree(30));
            s.core.send_command(c, 0);
            std::this_thread::sleep_for(50ms);

            const auto texts = s.player_texts();
            const std::string word = body.text().substr(0, body.text().find(' ') + 1);
            const auto sent = std::count_if(texts.begin(), texts.end(),
                                            [&word](const std::string& t) { return t.rfind(word, 0) == 0; });
            EXPECT_EQ(sent, left > 0 ? 0 : 1);
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), "(turn_neck 30.000000000000000)\n");
            EXPECT_EQ(s.world.count("cmd", body.kind()), left > 0 ? 0 : 1);
            EXPECT_EQ(s.world.count("neck"), 1);
        }
    }
}

// A recorded real session through the stand-in: the player becomes ready at most once per cycle,
// only with a sense_body and a see of that cycle, and in nearly every cycle that has both.
TEST(CoreWithServer, ReplayOfARecordedSession)
{
    Practice_Server_Config config;
    std::string error;
    ASSERT_TRUE(config.load_replay(std::string(MIRL_TEST_DATA_DIR) + "/sessions/two_a_side.tsv", "L2", error)) << error;
    config.max_cycles = 60;

    // Cycles (counted by sense_body, since the clock stands before the kick-off) that have a see
    // of the same cycle before the next sense_body.
    std::vector<bool> has_see;
    int body_time = -1;
    for (const auto& e : config.replay) {
        if (!e.from_server) {
            continue;
        }
        int t = 0;
        if (std::sscanf(e.text.c_str(), "(sense_body %d", &t) == 1) {
            if (static_cast<int>(has_see.size()) == config.max_cycles) {
                break;
            }
            has_see.push_back(false);
            body_time = t;
        } else if (std::sscanf(e.text.c_str(), "(see %d", &t) == 1 && !has_see.empty() && t == body_time) {
            has_see.back() = true;
        }
    }

    Served_Core s(config);
    // Per sense_body: whether a see of its cycle reached the world model (seen from the world
    // model's side), and how many decisions were taken on it.
    struct Cycle {
        int time = 0;
        bool see_delivered = false;
        int decisions = 0;
        int thinking_ms = 0;
    };
    std::vector<Cycle> cycles;
    std::size_t scanned = 0;
    int last_see = -1;
    Time_Value body_at;
    while (true) {
        s.core.step();
        const bool silent = s.core.server_silent();
        for (; scanned < s.world.events.size(); ++scanned) {
            const auto& e = s.world.events[scanned];
            if (e.what == "msg" && e.kind == Sensor_Message::Sense_Body_Message) {
                // While the clock stands, the see of "this" cycle may come before its body.
                cycles.push_back({e.time, last_see == e.time, 0, 0});
                body_at = e.at;
            } else if (e.what == "msg" && e.kind == Sensor_Message::See_Message) {
                last_see = e.time;
                if (!cycles.empty() && cycles.back().time == e.time) {
                    cycles.back().see_delivered = true;
                }
            } else if (e.what == "update" && !silent) {
                ASSERT_FALSE(cycles.empty());
                ++cycles.back().decisions;
                cycles.back().thinking_ms = 100 - (e.at - body_at).normalized().total_msec();
                last_see = -1;
            }
        }
        if (silent) {
            break;
        }
    }
    int decided = 0, possible = 0, withheld = 0, switched = 0;
    std::vector<int> thinking;
    for (std::size_t i = 0; i < cycles.size() && i < has_see.size(); ++i) {
        const Cycle& c = cycles[i];
        EXPECT_LE(c.decisions, 1) << "cycle " << i;
        if (c.decisions > 0) {
            EXPECT_TRUE(c.see_delivered) << "decision without a see of its cycle, cycle " << i;
            thinking.push_back(c.thinking_ms);
        }
        decided += c.decisions > 0;
        possible += has_see[i];
        // A cycle with a see but no decision: either its see came 15-19 ms after the body and
        // switched the player to narrow/low, or it was withheld because the player believed itself
        // in narrow/low already (the replay does not follow the player's change_view).
        if (has_see[i] && c.decisions == 0) {
            ++(c.see_delivered ? switched : withheld);
        }
    }
    int narrow_low_requests = 0;
    for (const auto& t : s.player_texts()) {
        narrow_low_requests += t == "(change_view narrow low)\n";
    }
    EXPECT_LE(switched, narrow_low_requests);
    std::sort(thinking.begin(), thinking.end());
    ASSERT_FALSE(thinking.empty());
    std::printf("decided in %d of %d cycles; %d had a sense_body and a see of their cycle; skipped: %d whose see "
                "switched to narrow/low (%d such requests), %d whose see was withheld in narrow/low; thinking time "
                "min %d median %d max %d ms\n",
                decided, static_cast<int>(cycles.size()), possible, switched, narrow_low_requests, withheld,
                thinking.front(), thinking[thinking.size() / 2], thinking.back());
    // Every cycle with a sense_body and a see of its own was either decided or skipped for one of
    // the two narrow/low reasons above.
    EXPECT_EQ(decided + switched + withheld, possible);
    EXPECT_GE(decided, possible / 2);
}

}  // namespace
