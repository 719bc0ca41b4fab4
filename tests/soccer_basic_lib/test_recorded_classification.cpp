// Classification of every datagram a real server sent in the recorded sessions, as each player
// receives it after its registration: each text reaches the parser of its kind and parses; the only
// texts reported as an unknown format are those the player has no parser for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/message_classifier.h"
#include "support/recorded_server_texts.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Referee words that are neither play modes nor announcements the player knows of.
const std::set<std::string>& referee_words_without_parser()
{
    static const std::set<std::string> words{
        "catch_fault_l", "catch_fault_r", "free_kick_fault_l", "free_kick_fault_r",
        "back_pass_l",   "back_pass_r",   "indirect_free_kick_l", "indirect_free_kick_r",
    };
    return words;
}

// The kind a received text must end as, judged by its opening words alone.
int expected_kind(const std::string& text)
{
    struct Prefix_Kind {
        const char* prefix;
        int kind;
    };
    static const Prefix_Kind table[] = {
        {"(see ", Sensor_Message::See_Message},
        {"(sense_body ", Sensor_Message::Sense_Body_Message},
        {"(fullstate ", Sensor_Message::Full_State_Message},
        {"(server_param ", Sensor_Message::Server_Param_Message},
        {"(player_param ", Sensor_Message::Player_Param_Message},
        {"(player_type ", Sensor_Message::Player_Type_Message},
        {"(change_player_type ", Sensor_Message::Player_Change_Message},
    };
    for (const Prefix_Kind& p : table) {
        if (starts_with(text, p.prefix)) {
            return p.kind;
        }
    }
    if (starts_with(text, "(hear ")) {
        const std::string::size_type at = text.find(" referee ");
        if (at == std::string::npos) {
            return Sensor_Message::Hear_Message;
        }
        const std::string::size_type word_start = at + 9;
        const std::string word = text.substr(word_start, text.size() - word_start - 1);
        return referee_words_without_parser().count(word) != 0 ? Sensor_Message::Unknown_Message
                                                               : Sensor_Message::Referee_Message;
    }
    return -1;  // a kind of text the recordings are not expected to hold
}

// The cycle written right after the keyword, or -1 when the kind carries none.
int cycle_after_keyword(const std::string& text, int kind)
{
    switch (kind) {
    case Sensor_Message::See_Message:
    case Sensor_Message::Sense_Body_Message:
    case Sensor_Message::Full_State_Message:
    case Sensor_Message::Hear_Message:
    case Sensor_Message::Referee_Message:
        return std::atoi(text.c_str() + text.find(' ') + 1);
    case Sensor_Message::Server_Param_Message:
    case Sensor_Message::Player_Param_Message:
    case Sensor_Message::Player_Type_Message:
    case Sensor_Message::Player_Change_Message:
        return 0;
    default:
        return -1;
    }
}

TEST(RecordedClassification, EveryDatagramReachesItsParserAndOnlyTextsWithoutParserAreUnknown)
{
    std::map<int, int> kinds_seen;
    for (const std::string& file : recorded_session_files()) {
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + file);
        for (const std::string& tag : log.tags()) {
            std::string team;
            int side = 0;
            int number = 0;
            std::string expected_stderr;
            testing::internal::CaptureStderr();
            for (const Session_Entry& e : log.of_player(tag)) {
                if (!e.from_server) {
                    if (team.empty() && starts_with(e.text, "(init ")) {
                        team = e.text.substr(6, e.text.find(' ', 6) - 6);
                    }
                    continue;
                }
                const std::string text = Session_Log::until_nul(e.text);
                if (side == 0) {
                    // The registration reply is read by the handshake, not classified.
                    ASSERT_TRUE(starts_with(text, "(init l ") || starts_with(text, "(init r ")) << tag << ": " << text;
                    side = text[6] == 'l' ? 1 : 2;
                    number = std::atoi(text.c_str() + 8);
                    ASSERT_EQ(number, recorded_number(tag)) << tag;
                    continue;
                }
                const int kind = expected_kind(text);
                ASSERT_NE(kind, -1) << file << ' ' << tag << ": unexpected text " << text;
                Sensor_Message m;
                classify_message(text, side, team, number, m);
                EXPECT_EQ(m.kind, kind) << file << ' ' << tag << ": " << text;
                if (kind == Sensor_Message::Unknown_Message) {
                    expected_stderr += "Unknown format: [" + text + "]\n";
                } else {
                    EXPECT_EQ(m.time, cycle_after_keyword(text, kind)) << file << ' ' << tag << ": " << text;
                }
                ++kinds_seen[m.kind];
            }
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err, expected_stderr) << file << ' ' << tag;
            EXPECT_EQ(team, tag[0] == 'L' ? "Probe" : "Other");
        }
    }
    // The recordings hold every kind a player of this protocol receives.
    for (const int kind : {Sensor_Message::See_Message, Sensor_Message::Hear_Message, Sensor_Message::Referee_Message,
                           Sensor_Message::Sense_Body_Message, Sensor_Message::Server_Param_Message,
                           Sensor_Message::Player_Param_Message, Sensor_Message::Player_Type_Message,
                           Sensor_Message::Full_State_Message, Sensor_Message::Player_Change_Message}) {
        EXPECT_GT(kinds_seen[kind], 0) << "kind " << kind;
    }
    // With the player-type announcements read, nothing these servers sent is an unknown format.
    EXPECT_EQ(kinds_seen[Sensor_Message::Unknown_Message], 0);
}

}  // namespace
