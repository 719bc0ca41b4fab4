// mirl_report: the match report of a recorded session with full state (a practice match or a
// real one) or of a game log (.rcg, plain or gzip-compressed), and optionally its picture as SVG.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "match_report/game_log.h"
#include "match_report/match_report.h"
#include "match_report/match_svg.h"

namespace {

// Writes to the stream it is given, so `--help` prints to standard output while a bad command line
// prints to standard error.
void usage(std::ostream& out)
{
    out << "usage: mirl_report SESSION_FILE|GAME_LOG [--svg FILE] [--beliefs TAG RECORDS_FILE ...]\n"
           "  Prints the report of a recorded session with full state or of a game log (GAME.rcg or\n"
           "  GAME.rcg.gz, told by its first line ULG): score, goals, shots, passes, calls, set plays,\n"
           "  the ball's thirds and possession, and per player the share of cycles with a body\n"
           "  command, the distance run, the stamina at the end and at the end of each half.\n"
           "  --svg FILE              also draw the field, the ball's path, the shots and the players\n"
           "  --beliefs TAG FILE      the debug records of player TAG (mirl_replay's output or what its\n"
           "                          debug server received): its belief errors against the truth\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string session;
    std::string svg;
    std::map<std::string, std::string> beliefs;
    // Arguments are taken in order. The first one that does not start with '-' becomes the input
    // file. A second such argument, an unknown option, or an option whose values are missing all
    // land in the error branch.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage(std::cout);
            return 0;
        } else if (arg == "--svg" && i + 1 < argc) {
            svg = argv[++i];
        } else if (arg == "--beliefs" && i + 2 < argc) {
            const std::string tag = argv[++i];
            const std::string path = argv[++i];
            std::ifstream in(path);
            if (!in) {
                std::cerr << "mirl_report: cannot read " << path << "\n";
                return 1;
            }
            std::ostringstream text;
            text << in.rdbuf();
            beliefs[tag] = text.str();
        } else if (session.empty() && !arg.empty() && arg[0] != '-') {
            session = arg;
        } else {
            std::cerr << "mirl_report: bad or incomplete option " << arg << "\n";
            usage(std::cerr);
            return 1;
        }
    }
    if (session.empty()) {
        usage(std::cerr);
        return 1;
    }
    std::string text;
    std::string error;
    // The plain open is tried first. When it fails, `error` is still empty and the message falls
    // back to "cannot read FILE"; otherwise the reader's own error is shown.
    if (!std::ifstream(session) || !read_file_maybe_gzip(session, text, error)) {
        std::cerr << "mirl_report: " << (error.empty() ? "cannot read " + session : error) << "\n";
        return 1;
    }
    Match_Report report;
    // The kind of input is decided by its content, not by its file name.
    if (looks_like_game_log(text)) {
        Game_Log log;
        if (!read_game_log(text, log, error)) {
            std::cerr << "mirl_report: " << session << ": " << error << "\n";
            return 1;
        }
        // The raw text is released before the analysis, because from here on only the parsed log
        // is used.
        text.clear();
        text.shrink_to_fit();
        report = analyse_match(game_log_record(log), beliefs);
    } else {
        std::istringstream in(text);
        // The second argument is the same flag `mirl_replay` passes, so the practice field's
        // recorded truth lines are read as well.
        report = make_match_report(Session_Log::read(in, true), beliefs);
    }
    // An empty ball path means there was no truth to follow. Exit status 2 keeps this case apart
    // from read and parse failures, which exit with 1.
    if (report.ball_path.empty()) {
        std::cerr << "mirl_report: " << session << " holds no full state (record with --fullstate or with "
                     "the practice field's truth lines)\n";
        return 2;
    }
    print_match_report(report, std::cout);
    if (!svg.empty()) {
        std::ofstream out(svg);
        out << match_svg(report);
        // The stream is checked after writing, so a failure to open the file and a failed write
        // give the same message.
        if (!out) {
            std::cerr << "mirl_report: cannot write " << svg << "\n";
            return 1;
        }
        std::cout << "picture: " << svg << "\n";
    }
    return 0;
}
