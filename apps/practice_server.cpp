// practice_server: the stand-in soccer server for end-to-end runs of one player on 127.0.0.1.
#include "practice_server/match_server.h"
#include "practice_server/practice_server.h"
#include "soccer_basic_lib/read_number.h"

#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// These are globals so that the C signal handler can reach whichever server is running. Each is
// set just before its `run()` and cleared right after, so a signal outside a run does nothing.
Practice_Server* the_server = nullptr;
Match_Server* the_match = nullptr;

// The handler only asks the running server to stop. The `run()` loop then ends on its own, and
// `main` still prints its summary and returns normally.
extern "C" void on_signal(int)
{
    if (the_server != nullptr) {
        the_server->request_stop();
    }
    if (the_match != nullptr) {
        the_match->request_stop();
    }
}

void usage(std::ostream& out)
{
    out << "usage: practice_server [options]\n"
           "  A stand-in soccer server for one player, on 127.0.0.1. It answers the player's\n"
           "  (init ...) or (reconnect ...) from a fresh port, then plays a script or replays a\n"
           "  recorded session, records what the player sends and ends by itself.\n"
           "  The first line on standard output is \"listening on port N\".\n"
           "options:\n"
           "  --port N              listening port (default 0: any free port)\n"
           "  --replay FILE TAG     replay the server datagrams recorded for player TAG in FILE\n"
           "  --script FILE         play the script FILE (without --replay or --script: the\n"
           "                        parameter messages, then a sample sense_body at 0 ms and see\n"
           "                        at 10 ms in every cycle)\n"
           "  --record FILE         write the player's datagrams (session format) to FILE at the end\n"
           "  --record-all          also write the server's datagrams to that file\n"
           "  --tag TAG             session tag of the recorded player datagrams (default: the\n"
           "                        replayed tag, else P1)\n"
           "  --reply TEXT          reply to (init ...) (default (init l 1 before_kick_off), or the\n"
           "                        recorded reply when replaying)\n"
           "  --cycles N            at most N cycles (default for the built-in script: 50)\n"
           "  --duration MS         end the run after MS milliseconds in any case (default 120000)\n"
           "  --silent-after        stay silent for 6 s after the last datagram (the player then\n"
           "                        gives up on the server) instead of ending 0.3 s after it\n"
           "  --speed F             play recorded and scripted times F times faster (default 1)\n"
           "  --help                this text\n"
           "match mode: practice_server --match [--port P] [--cycles N] [--half-time N] [--seed S]\n"
           "            [--no-noise] [--fullstate] [--kick-off-wait N] [--step-ms MS] [--scene FILE]\n"
           "            [--record FILE] [--game-log FILE] [--synch] [--allow-mult-default-type]\n"
           "  A practice field for up to 22 players on 127.0.0.1 (default port 6000): registration,\n"
           "  physics, referee and sensors of a whole match; --cycles (default 6000) and --half-time\n"
           "  (default 3000) set its length, --kick-off-wait (default 100) the cycles before the\n"
           "  kick-off, --step-ms (default 100) the cycle length, --seed (default 1) every random\n"
           "  draw; --no-noise makes the physics exact; --fullstate sends the truth to every player;\n"
           "  --scene FILE starts from a given situation; --record FILE writes the session;\n"
           "  --game-log FILE writes the game log (ULG6; FILE.gz compressed) from the first kick-off;\n"
           "  --synch runs the match as fast as the players answer: each cycle ends with \"(think)\",\n"
           "  and the next step comes when every player has said \"(done)\" (at most 1.25 s later).\n"
           "  The field draws 17 player types from --seed; the first kick-off gives the goalkeeper\n"
           "  type 0 and the others types 1, 2, ... by number; --allow-mult-default-type leaves\n"
           "  everybody type 0 (the real server's player::allow_mult_default_type).\n"
           "  At the end three summary lines per team go to standard output.\n"
           "script lines ('#' starts a comment; {T} in a text is the cycle number):\n"
           "  at CYCLE MS TEXT | every FIRST LAST MS TEXT | sense_body FIRST LAST | see FIRST LAST MS\n"
           "  referee CYCLE WORD | silent CYCLE | parameters | init_reply TEXT | reconnect_reply TEXT\n"
           "  unanswered N | cycle_ms MS | cycles N | duration MS | linger MS | speed F\n"
           "exit status: 0 when a player registered, 1 on a bad command line, 2 otherwise.\n";
}

// Wraps `read_real` for the command line. An empty word is refused as well. `value` is written
// only on success, so on failure the caller's default stays in place.
bool read_number(const char* text, double& value)
{
    const std::string word(text);
    const auto [ok, v] = read_real(word);
    if (word.empty() || !ok) {
        return false;
    }
    value = v;
    return true;
}

// Accepts only whole numbers within [min, max]. For example, "3.5" fails the floor test, and
// "70000" fails for `--port` because it exceeds the maximum of 65535.
bool read_whole(const char* text, double& value, double min, double max)
{
    return read_number(text, value) && value >= min && value <= max && value == std::floor(value);
}

// The match mode: a practice field for a whole match.
int match_main(int argc, char** argv)
{
    Match_Server_Config config;
    // The loop also sees `--match` itself, since `main` passes the full argument list through
    // unchanged.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The flags that take no value are tested before the `!has_value` branch. A value option
        // given as the very last argument therefore reaches `bad()` instead of reading past
        // `argv`.
        const bool has_value = i + 1 < argc;
        double v = 0;
        const auto bad = [&]() {
            std::cerr << "practice_server: bad or incomplete option " << arg << "\n";
            usage(std::cerr);
            return 1;
        };
        // This branch is empty on purpose: `--match` only selected this mode, which `main` has
        // already done.
        if (arg == "--match") {
        } else if (arg == "--help") {
            usage(std::cout);
            return 0;
        } else if (arg == "--no-noise") {
            config.field.noise = false;
        } else if (arg == "--fullstate") {
            config.fullstate = true;
        } else if (arg == "--synch") {
            config.synch = true;
        } else if (arg == "--allow-mult-default-type") {
            config.field.allow_mult_default_type = true;
        } else if (!has_value) {
            return bad();
        } else if (arg == "--port") {
            if (!read_whole(argv[++i], v, 0, 65535)) {
                return bad();
            }
            config.port = static_cast<std::uint16_t>(v);
        } else if (arg == "--cycles") {
            if (!read_whole(argv[++i], v, 1, 1e7)) {
                return bad();
            }
            config.field.cycles = static_cast<int>(v);
        } else if (arg == "--half-time") {
            if (!read_whole(argv[++i], v, 1, 1e7)) {
                return bad();
            }
            config.field.half_time = static_cast<int>(v);
        } else if (arg == "--kick-off-wait") {
            if (!read_whole(argv[++i], v, 0, 1e6)) {
                return bad();
            }
            config.field.kick_off_wait = static_cast<int>(v);
        } else if (arg == "--seed") {
            // The upper bound of 1e15 stays below 2^53. Every whole number up to it is exact in a
            // double, so both the floor test and the cast to an integer are exact.
            if (!read_whole(argv[++i], v, 0, 1e15)) {
                return bad();
            }
            config.field.seed = static_cast<std::uint64_t>(v);
        } else if (arg == "--step-ms") {
            // Writing the test as `!(v >= 1)` also rejects a NaN, because every comparison with
            // NaN is false. Unlike the options above, the cycle length may be fractional, for
            // example 12.5 ms.
            if (!read_number(argv[++i], v) || !(v >= 1) || v > 10000) {
                return bad();
            }
            config.step_ms = v;
        } else if (arg == "--record") {
            config.record_file = argv[++i];
        } else if (arg == "--game-log") {
            config.game_log_file = argv[++i];
        } else if (arg == "--scene") {
            std::string error;
            const std::string path = argv[++i];
            // A scene file that cannot be read ends the program with status 1 and the reader's
            // message, before any socket is opened.
            if (!config.field.scene.read_file(path, error)) {
                std::cerr << "practice_server: " << path << ": " << error << "\n";
                return 1;
            }
        } else {
            return bad();
        }
    }
    Match_Server server(config);
    // Failing to set up the server, for example a port already in use, gives exit status 2, which
    // keeps it apart from command-line errors.
    if (!server.ok()) {
        std::cerr << "practice_server: " << server.error() << "\n";
        return 2;
    }
    // `std::endl` flushes the stream, so a program reading standard output sees the port before
    // the match begins.
    std::cout << "listening on port " << server.port() << std::endl;
    // The pointer is set before the handlers are installed, so a signal arriving during `run()`
    // finds the server.
    the_match = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);
    server.run();
    the_match = nullptr;
    // The summary is printed after a stop request too, because `request_stop` only ends `run()`.
    for (const std::string& line : server.match().summary()) {
        std::cout << line << "\n";
    }
    std::cout.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // `--match` may appear anywhere on the command line. Match mode has its own options, so it is
    // chosen before any single-player option is parsed.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--match") {
            return match_main(argc, argv);
        }
    }
    Practice_Server_Config config;
    std::string replay_file;
    std::string replay_tag;
    std::string script_file;
    std::string tag;
    std::string reply;
    // The value -1 means "not given". Cycles and duration override the configuration further down
    // only when set, so a script's own values stay otherwise.
    double cycles = -1;
    double duration = -1;
    double speed = 1;
    // The port is held as a double so that `read_number` can parse it. It is checked to be whole,
    // and cast, afterwards.
    double port = 0;
    bool record_all = false;
    bool silent_after = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Counts the arguments after this one. A value option without enough of them falls through
        // to `bad()`.
        const int left = argc - i - 1;
        const auto bad = [&]() {
            std::cerr << "practice_server: bad or incomplete option " << arg << "\n";
            usage(std::cerr);
            return 1;
        };
        if (arg == "--help") {
            usage(std::cout);
            return 0;
        } else if (arg == "--port" && left >= 1) {
            // The comparison with its `int` cast rejects fractions. For example, 80.5 casts to 80,
            // which differs from 80.5, so it is refused.
            if (!read_number(argv[++i], port) || port < 0 || port > 65535 || port != static_cast<int>(port)) {
                return bad();
            }
        } else if (arg == "--replay" && left >= 2) {
            replay_file = argv[++i];
            replay_tag = argv[++i];
        } else if (arg == "--script" && left >= 1) {
            script_file = argv[++i];
        } else if (arg == "--record" && left >= 1) {
            config.record_file = argv[++i];
        } else if (arg == "--record-all") {
            record_all = true;
        } else if (arg == "--tag" && left >= 1) {
            tag = argv[++i];
        } else if (arg == "--reply" && left >= 1) {
            reply = argv[++i];
        } else if (arg == "--cycles" && left >= 1) {
            // Zero cycles is allowed. Fractions are not rejected here; the later casts truncate
            // them, so 2.7 gives 2.
            if (!read_number(argv[++i], cycles) || cycles < 0 || cycles > 1e6) {
                return bad();
            }
        } else if (arg == "--duration" && left >= 1) {
            if (!read_number(argv[++i], duration) || !(duration > 0) || duration > 1e8) {
                return bad();
            }
        } else if (arg == "--speed" && left >= 1) {
            if (!read_number(argv[++i], speed) || !(speed > 0) || speed > 1e6) {
                return bad();
            }
        } else if (arg == "--silent-after") {
            silent_after = true;
        } else {
            return bad();
        }
    }
    // A run has exactly one source of server datagrams: a replay, a script, or the built-in
    // sequence.
    if (!replay_file.empty() && !script_file.empty()) {
        std::cerr << "practice_server: --replay and --script exclude each other\n";
        usage(std::cerr);
        return 1;
    }

    std::string error;
    if (!replay_file.empty()) {
        if (!config.load_replay(replay_file, replay_tag, error)) {
            std::cerr << "practice_server: " << error << "\n";
            return 1;
        }
    } else if (!script_file.empty()) {
        if (!config.read_script_file(script_file, error)) {
            std::cerr << "practice_server: " << script_file << ": " << error << "\n";
            return 1;
        }
    } else {
        // The built-in sequence covers cycles 0 to n-1, with a sense_body at 0 ms and a see at 10
        // ms. For example, `--cycles 3` adds cycles 0, 1 and 2. With `--cycles 0` only the
        // parameter messages are sent.
        const int n = cycles >= 0 ? static_cast<int>(cycles) : 50;
        config.send_parameters = true;
        if (n > 0) {
            config.add_sense_body(0, n - 1);
            config.add_see(0, n - 1, 10.0);
        }
    }
    // Command-line values override the script's.
    config.port = static_cast<std::uint16_t>(port);
    // Applied after the script has been loaded, so a value given on the command line replaces the
    // script's.
    if (cycles >= 0) {
        config.max_cycles = static_cast<int>(cycles);
    }
    if (duration > 0) {
        config.max_duration_ms = duration;
    }
    // A speed of 1 is also the default, so it cannot override a script's own speed. Only a
    // different value replaces it.
    if (speed != 1) {
        config.speed = speed;
    }
    if (!tag.empty()) {
        config.record_tag = tag;
    }
    if (!reply.empty()) {
        config.init_reply = reply;
    }
    // Unlike the overrides above, this is always assigned from the command line, whether or not
    // the flag was given.
    config.record_server_datagrams = record_all;
    // Combined with OR, so the command line can switch silence on but never turn off a script's
    // setting.
    config.silent_after = config.silent_after || silent_after;

    Practice_Server server(config);
    if (!server.ok()) {
        std::cerr << "practice_server: " << server.error() << "\n";
        return 2;
    }
    std::cout << "listening on port " << server.port() << std::endl;

    the_server = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);
    const auto outcome = server.run();
    the_server = nullptr;

    std::cout << "ended: " << Practice_Server::outcome_name(outcome) << ", " << server.received().size()
              << " datagrams from the player" << std::endl;
    // The exit status reflects registration, not how the run ended: a player that never registered
    // gives 2 even after a normal end.
    return server.registered() ? 0 : 2;
}
