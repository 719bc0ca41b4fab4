// mirl_coach: the team's online coach. It registers on the server's online-coach port, reads the
// player types, gives each field player a type that suits its role before the first kick-off (see
// coach/type_choice.h), and then stays connected until the game is over, the server falls silent
// or a signal (SIGINT, SIGTERM, SIGHUP) ends it with "(bye)".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "coach/coach_messages.h"
#include "coach/type_choice.h"
#include "generic_library/termination_request.h"
#include "generic_library/time_value.h"
#include "soccer_basic_lib/udp_connection.h"

namespace {

constexpr int protocol_version = 7;         // the first version whose coach gets the player types
constexpr int registration_attempts = 4;    // each waits up to registration_wait_usec
constexpr long long registration_wait_usec = 1500000;
constexpr long long silence_limit_usec = 10000000;  // the server is gone after this without a datagram
constexpr long long resend_pause_usec = 1000000;    // changes not confirmed are sent again after this
constexpr int change_rounds = 3;                    // at most this many sendings per change

void usage(std::ostream& out)
{
    out << "usage: mirl_coach [-h HOST] [-p PORT] [-t TEAM] [--help]\n"
           "  -h, --host HOST   soccer server host (localhost)\n"
           "  -p, --port PORT   the server's online-coach port (6002)\n"
           "  -t, --team TEAM   the team to coach (Mirl01); its players register first\n"
           "  Before the first kick-off gives each field player a type that suits its role in the\n"
           "  default formation; then stays until the game is over, the server falls silent or a\n"
           "  signal ends it (\"(bye)\"). Exit status 2 when the server does not take the coach.\n";
}

UDP_Connection* the_connection = nullptr;

void say_goodbye_and_leave()
{
    static const char bye[] = "(bye)";
    if (the_connection != nullptr) {
        the_connection->send_from_signal(bye, sizeof bye);  // with its NUL byte, as the server's texts
    }
    std::cout << "coach: stopped" << std::endl;
    std::fflush(nullptr);
    std::exit(0);
}

long long usec_since(const Time_Value& then)
{
    const Time_Value d = (Time_Value::now() - then).normalized();
    return static_cast<long long>(d.sec()) * 1000000 + d.usec();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "localhost";
    int port = 6002;
    std::string team = "Mirl01";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--help") {
            usage(std::cout);
            return 0;
        } else if ((arg == "-h" || arg == "--host") && has_value) {
            host = argv[++i];
        } else if ((arg == "-p" || arg == "--port") && has_value) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || p < 1 || p > 65535) {
                std::cerr << "mirl_coach: bad port " << argv[i] << "\n";
                usage(std::cerr);
                return 1;
            }
            port = static_cast<int>(p);
        } else if ((arg == "-t" || arg == "--team") && has_value) {
            team = argv[++i];
        } else {
            std::cerr << "mirl_coach: bad argument " << arg << "\n";
            usage(std::cerr);
            return 1;
        }
    }
    if (team.empty() || team.find_first_of("() \t\n\"") != std::string::npos) {
        std::cerr << "mirl_coach: bad team name\n";
        return 1;
    }

    UDP_Connection connection(host, port, false, 8192, 500000);
    if (!connection.valid()) {
        std::cerr << "mirl_coach: no connection to " << host << ":" << port << "\n";
        return 2;
    }
    the_connection = &connection;
    if (!Termination_Request::install(say_goodbye_and_leave)) {
        std::cerr << "mirl_coach: signal: " << std::strerror(errno) << "\n";
        return 2;
    }
    // SIGTERM ends the coach as SIGINT does.
    struct sigaction on_interrupt {};
    if (::sigaction(SIGINT, nullptr, &on_interrupt) != 0 || ::sigaction(SIGTERM, &on_interrupt, nullptr) != 0) {
        std::cerr << "mirl_coach: signal: " << std::strerror(errno) << "\n";
        return 2;
    }

    Coach_Message_Handler handler;
    std::string text;
    const std::string init = "(init " + team + " (version " + std::to_string(protocol_version) + "))";
    bool answered = false;
    for (int attempt = 0; attempt < registration_attempts && !handler.registered(); ++attempt) {
        connection.send(std::string(init) + '\0');
        const Time_Value sent = Time_Value::now();
        while (!handler.registered() && usec_since(sent) < registration_wait_usec) {
            // The server answers from the port that serves the coach from then on.
            if (connection.receive(text, true, true) >= 0) {
                answered = true;
                handler.handle(text);
            }
        }
    }
    if (!handler.registered()) {
        if (answered && !handler.last_error().empty()) {
            std::cerr << "mirl_coach: the server at " << host << ":" << port << " refused the coach of " << team
                      << ": " << handler.last_error() << "\n";
        } else {
            std::cerr << "mirl_coach: no answer from an online-coach port at " << host << ":" << port << " after "
                      << registration_attempts << " attempts\n";
        }
        return 2;
    }
    std::cout << "coach of " << team << " registered on side " << handler.side() << std::endl;
    // The whole field every cycle: without it an online coach hears only the referee and the
    // players, and a long stretch of play would look like a server that has gone.
    connection.send(std::string("(eye on)") + '\0');

    const auto roles = default_formation_roles();
    std::vector<Type_Assignment> plan;
    int rounds = 0;
    Time_Value last_round;
    Time_Value last_datagram = Time_Value::now();
    for (;;) {
        // A synchronous server waits for every client's "(done)" after its "(think)", the coach's
        // too once its eye is on: the answer goes out at the end of this round, after any changes.
        bool think = false;
        if (connection.receive(text, true, false) >= 0) {
            last_datagram = Time_Value::now();
            think = text.rfind("(think)", 0) == 0;
            handler.handle(text);
        } else if (usec_since(last_datagram) >= silence_limit_usec) {
            std::cout << "coach: the server fell silent" << std::endl;
            break;
        }
        if (handler.time_over()) {
            std::cout << "coach: time over" << std::endl;
            break;
        }
        if (handler.time_to_send_changes()) {
            std::vector<Type_Figures> types;
            for (const auto& [id, figures] : handler.types()) {
                types.push_back(figures);
            }
            plan = choose_types(types, handler.pt_max(), roles);
            for (const Type_Assignment& a : plan) {
                connection.send("(change_player_type " + std::to_string(a.number) + " " + std::to_string(a.type) +
                                ")" + '\0');
                std::cout << "type " << a.type << " for number " << a.number << " (" << role_name(a.role) << ")"
                          << std::endl;
            }
            handler.changes_sent();
            rounds = 1;
            last_round = Time_Value::now();
        } else if (rounds > 0 && rounds < change_rounds && !handler.kicked_off() &&
                   usec_since(last_round) >= resend_pause_usec) {
            // A player that had not registered yet was answered "(warning no_such_player)": again.
            for (const Type_Assignment& a : plan) {
                const auto it = handler.accepted().find(a.number);
                if (it == handler.accepted().end() || it->second != a.type) {
                    connection.send("(change_player_type " + std::to_string(a.number) + " " +
                                    std::to_string(a.type) + ")" + '\0');
                    std::cout << "type " << a.type << " for number " << a.number << " (" << role_name(a.role)
                              << "), again" << std::endl;
                }
            }
            ++rounds;
            last_round = Time_Value::now();
        }
        if (think) {
            connection.send(std::string("(done)") + '\0');
        }
    }
    std::cout << "coach: " << handler.accepted().size() << " of " << plan.size() << " changes accepted" << std::endl;
    connection.send(std::string("(bye)") + '\0');
    return 0;
}
