// Sensor_Message: one received datagram, classified by kind, with the parsed payload of that kind.
#pragma once

#include <string>

#include "generic_library/ref_count_ptr.h"
#include "soccer_basic_lib/param_info.h"
#include "soccer_basic_lib/see_info.h"
#include "soccer_basic_lib/sensor_info.h"

// Kind tells which payload pointer below is set. Each setter clears every payload before storing
// its own, so at most one of them is non-null after any setter. Neither the setters nor
// clear_payload touch raw or time.
class Sensor_Message {
public:
    // The values are compared against the int field kind rather than stored as a Kind, and 5 has
    // no name here.
    enum Kind {
        Unknown_Message = 0,
        See_Message = 1,
        Hear_Message = 2,
        Referee_Message = 3,
        Sense_Body_Message = 4,
        Error_Message = 6,
        No_Message = 7,
        Server_Param_Message = 8,
        Player_Param_Message = 9,
        Player_Type_Message = 10,
        Full_State_Message = 11,
        Player_Change_Message = 12,
        // "(think)": the synchronous server asks for this cycle's commands and a "(done)".
        Think_Message = 13,
    };

    // Starts as Unknown_Message and changes only through clear_payload and the setters.
    int kind = Unknown_Message;
    // Parsers write the cycle here before they finish validating. parse_sense_body, for example,
    // sets it and may then still return false on an unknown view word, so a failed parse can leave
    // a new time.
    int time = 0;
    // Kept across clear_payload and every setter, so it still holds the datagram text whatever
    // kind the message becomes.
    ref_count_ptr<std::string> raw;

    // Setters pass their pointer straight to reset, and parse_sense_body hands over a freshly
    // allocated object through release().
    ref_count_ptr<See_Info> see;
    ref_count_ptr<Hear_Info> hear;
    ref_count_ptr<Referee_Info> referee;
    ref_count_ptr<Body_Info> body;
    ref_count_ptr<std::string> error;
    ref_count_ptr<Server_Param_Info> server_param;
    ref_count_ptr<Player_Param_Info> player_param;
    ref_count_ptr<Player_Type_Info> player_type;
    ref_count_ptr<Full_State_Info> fullstate;
    ref_count_ptr<Player_Change_Info> player_change;

    // Back to kind 0 without payloads; the raw text and the time stay.
    void clear_payload()
    {
        kind = Unknown_Message;
        see = nullptr;
        hear = nullptr;
        referee = nullptr;
        body = nullptr;
        error = nullptr;
        server_param = nullptr;
        player_param = nullptr;
        player_type = nullptr;
        fullstate = nullptr;
        player_change = nullptr;
    }

    // Each setter first drops whatever payload was there, then stores its own.
    void set_see(See_Info* p) { clear_payload(); kind = See_Message; see.reset(p); }
    void set_hear(Hear_Info* p) { clear_payload(); kind = Hear_Message; hear.reset(p); }
    void set_referee(Referee_Info* p) { clear_payload(); kind = Referee_Message; referee.reset(p); }
    void set_body(Body_Info* p) { clear_payload(); kind = Sense_Body_Message; body.reset(p); }
    // Unlike the other setters, this one copies the text into a newly allocated string rather than
    // taking a pointer.
    void set_error(const std::string& text) { clear_payload(); kind = Error_Message; error.reset(new std::string(text)); }
    // The No_Message and Think_Message kinds carry no payload; kind alone marks them.
    void set_nothing() { clear_payload(); kind = No_Message; }
    void set_think() { clear_payload(); kind = Think_Message; }
    void set_server_param(Server_Param_Info* p) { clear_payload(); kind = Server_Param_Message; server_param.reset(p); }
    void set_player_param(Player_Param_Info* p) { clear_payload(); kind = Player_Param_Message; player_param.reset(p); }
    void set_player_type(Player_Type_Info* p) { clear_payload(); kind = Player_Type_Message; player_type.reset(p); }
    void set_fullstate(Full_State_Info* p) { clear_payload(); kind = Full_State_Message; fullstate.reset(p); }
    void set_player_change(Player_Change_Info* p) { clear_payload(); kind = Player_Change_Message; player_change.reset(p); }
};
