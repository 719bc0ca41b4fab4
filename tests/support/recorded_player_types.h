// The player types the server of a recorded session drew: its "(player_type ...)" records, read
// with the project's parser into the table the world model keeps. Header-only, like the texts it
// reads.
#pragma once

#include <map>
#include <string>

#include "soccer_basic_lib/param_parsers.h"
#include "support/recorded_server_texts.h"
#include "world_model/field_recog_snapshot.h"

// The types sent to the first player of the session (every player gets the same 18 records).
inline Player_Type_Table recorded_player_types(const std::string& session)
{
    static std::map<std::string, Player_Type_Table> read;
    const auto known = read.find(session);
    if (known != read.end()) {
        return known->second;
    }
    Player_Type_Table table;
    for (const Recorded_Server_Text& t : recorded_server_texts(MIRL_TEST_DATA_DIR, "(player_type ")) {
        Sensor_Message m;
        if (t.session == session && t.tag == "L1" && parse_player_type(t.text, m)) {
            table.types[static_cast<int>(m.player_type->values.front())] = *m.player_type;
        }
    }
    read[session] = table;
    return table;
}
