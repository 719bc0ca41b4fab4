/*
 * Reads the player's command line into the analyser's fields. The constructor binds each option
 * spelling to a field; most options are handled by the generic analyser's string, integer, float
 * and flag handlers. Two options have their own descriptors. "-v" parses MAJOR[.MINOR], checks it
 * against the readable protocol range, and writes both numbers only when the whole word is valid.
 * "-D" flips the debug switch each time it occurs. usage prints the same options and must be kept
 * in step with the constructor.
 */
#include "agent/soccer_option_analyser.h"

#include <cstdlib>
#include <iostream>

#include "soccer_basic_lib/aural_body_parsers.h"

namespace {
// The registration sends the minor number in two digits.
constexpr int LARGEST_MINOR = 99;

// Only versions whose messages the parsers read: with any other the server would talk in a form
// the player never understands, and it would stand still for the whole match.
bool readable_version(int major, int minor)
{
    // The minor number is bounded to two digits; a negative minor is rejected here even if the
    // integer reader accepts a sign.
    return OLDEST_READABLE_PROTOCOL <= major && major <= NEWEST_READABLE_PROTOCOL && 0 <= minor &&
           minor <= LARGEST_MINOR;
}

void report_supported_versions(std::ostream& out)
{
    out << "supported protocol versions: " << OLDEST_READABLE_PROTOCOL << ".00 to " << NEWEST_READABLE_PROTOCOL
        << "." << LARGEST_MINOR << std::endl;
}
}  // namespace

// Returns -1 on a missing or bad argument; otherwise returns 1 after reading the first word of
// rest.
int Soccer_Server_Version_Option_Descripter::analyze(const std::vector<std::string>& rest)
{
    if (rest.empty()) {
        return -1;
    }
    // With no place to store the version, the word is still accepted and nothing is written.
    if (major_ == nullptr || minor_ == nullptr) {
        return 1;
    }
    const std::string& word = rest.front();
    const auto error = [&word]() {
        std::cerr << "version number option" << " error [" << word << "]" << std::endl;
        return -1;
    };
    // With no dot, substr(0, npos) takes the whole word, so "8" gives major 8 and minor 0.
    const std::size_t dot = word.find('.');
    int major = 0;
    if (!Option_Analyser::read_whole_integer(word.substr(0, dot), &major)) {
        return error();
    }
    int minor = 0;
    // A trailing dot, as in "7.", leaves minor_text empty and is reported as an error rather than
    // read as minor 0.
    if (dot != std::string::npos) {
        const std::string minor_text = word.substr(dot + 1);
        if (minor_text.empty() || !Option_Analyser::read_whole_integer(minor_text, &minor)) {
            return error();
        }
    }
    // Parsed values are range-checked before either field is written, so a rejected version leaves
    // both defaults in place.
    if (!readable_version(major, minor)) {
        // error() prints the message; its return value is dropped because the supported range is
        // printed before returning.
        error();
        report_supported_versions(std::cerr);
        return -1;
    }
    *major_ = major;
    *minor_ = minor;
    return 1;
}

// Takes no argument, so it ignores rest and returns 0.
int Soccer_Debug_Option_Descripter::analyze(const std::vector<std::string>&)
{
    // debug_suppressed_ starts true, so one -D turns suppression off and a second -D turns it back
    // on.
    if (target_ != nullptr) {
        *target_ = !*target_;
    }
    return 0;
}

Soccer_Option_Analyser::Soccer_Option_Analyser(const std::string& server_host, int server_port,
                                               const std::string& teamname, int version_major, int version_minor)
    : server_host_(server_host),
      server_port_(server_port),
      teamname_(teamname),
      server_version_major_(version_major),
      server_version_minor_(version_minor)
{
    add_flag_on_option("--help", &help_);
    add_string_option('h', "--host", &server_host_);
    // Both host spellings write server_host_, and both port spellings write server_port_.
    add_string_option("--server-host", &server_host_);
    add_integer_option('p', "--port", &server_port_);
    add_integer_option("--server-port", &server_port_);
    add_string_option('H', "--debug-host", &debug_host_);
    add_integer_option('P', "--debug-port", &debug_port_);
    add_flag_on_option('d', "--with-debug-server", &use_debug_server_);
    add_flag_off_option("--without-debug-server", &use_debug_server_);
    add_string_option('t', "--teamname", &teamname_);
    add_flag_on_option('g', "--goalie", &goalie_);
    // -g and -f set and clear the same goalie_ flag.
    add_flag_off_option('f', "--field-player", &goalie_);
    add_flag_on_option('c', "--online-coach", &online_coach_);
    add_integer_option('r', "--reconnect", &reconnect_player_number_);
    // The descriptor writes straight into the version fields set by the constructor, so without -v
    // the constructor's version stays.
    add_option('v', "--server-version",
               Descripter_Ptr(new Soccer_Server_Version_Option_Descripter(&server_version_major_, &server_version_minor_)));
    add_string_option('R', "--role", &role_);
    add_flag_on_option('T', "--true-view", &true_view_);
    add_option('D', "--debug", Descripter_Ptr(new Soccer_Debug_Option_Descripter(&debug_suppressed_)));
    add_flag_on_option("--ignore-player-types", &ignore_player_types_);
    add_flag_on_option("--no-defence", &no_defence_);
    add_float_option("--tackle-threshold", &tackle_threshold_);
    add_flag_on_option("--no-safe-pass", &no_safe_pass_);
    add_flag_on_option("--support", &support_);
}

void Soccer_Option_Analyser::usage(std::ostream& out) const
{
    // The range shown for -v comes from the same constants that readable_version checks.
    out << "Usage: " << program_name() << " [option ...]" << std::endl
        << "Possible options are:" << std::endl
        << "      --help" << std::endl
        << "  -h, --host, --server-host HOST" << std::endl
        << "  -p, --port, --server-port PORT" << std::endl
        << "  -H, --debug-host HOST" << std::endl
        << "  -P, --debug-port PORT" << std::endl
        << "  -d, --with-debug-server" << std::endl
        << "      --without-debug-server" << std::endl
        << "  -t, --teamname TEAMNAME" << std::endl
        << "  -r, --reconnect PLAYER_NUMBER" << std::endl
        << "  -g, --goalie" << std::endl
        << "  -f, --field-player" << std::endl
        << "  -c, --online-coach" << std::endl
        << "  -v, --server-version MAJOR[.MINOR]  (" << OLDEST_READABLE_PROTOCOL << " to " << NEWEST_READABLE_PROTOCOL
        << ")" << std::endl
        << "  -R, --role ROLE" << std::endl
        << "  -T, --true-view" << std::endl
        << "  -D, --debug" << std::endl
        << "      --ignore-player-types" << std::endl
        << "      --no-defence" << std::endl
        << "      --tackle-threshold P" << std::endl
        << "      --no-safe-pass" << std::endl
        << "      --support" << std::endl;
}
