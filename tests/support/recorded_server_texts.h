// The texts that the recorded sessions' server sent to each player, as the player receives them
// (cut at the terminating NUL), filtered by their opening words. Header-only so that benchmarks
// can use it as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session_log/session_log.h"

struct Recorded_Server_Text {
    std::string session;  // file name, e.g. "two_a_side.tsv"
    std::string tag;      // player, e.g. "L1"
    std::string text;
};

inline const std::vector<std::string>& recorded_session_files()
{
    static const std::vector<std::string> files{"two_a_side.tsv", "three_a_side.tsv"};
    return files;
}

// Every datagram the server sent, in recorded order per session, whose text begins with prefix.
inline std::vector<Recorded_Server_Text> recorded_server_texts(const std::string& data_dir, std::string_view prefix)
{
    std::vector<Recorded_Server_Text> out;
    for (const std::string& file : recorded_session_files()) {
        const Session_Log log = Session_Log::read_file(data_dir + "/sessions/" + file);
        for (const Session_Entry& e : log.entries()) {
            if (!e.from_server) {
                continue;
            }
            std::string text = Session_Log::until_nul(e.text);
            if (text.compare(0, prefix.size(), prefix) == 0) {
                out.push_back({file, e.tag, std::move(text)});
            }
        }
    }
    return out;
}

// The field side a recorded player played on: tags begin with L (left, 1) or R (right, 2).
inline int recorded_side(const std::string& tag)
{
    return !tag.empty() && tag[0] == 'R' ? 2 : 1;
}

// The uniform number in a tag such as "R2".
inline int recorded_number(const std::string& tag)
{
    return tag.size() >= 2 ? std::stoi(tag.substr(1)) : -1;
}
