// Coach_Message_Handler: what the online coach learns from the server's texts, and when it should
// send its type changes. Any byte string may be handed in: a text it does not know, or one it
// cannot read, is counted and otherwise ignored.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "coach/type_choice.h"

class Coach_Message_Handler {
public:
    // Reads one received text (a datagram up to its first NUL byte).
    void handle(std::string_view text);

    // "(init l ok)" / "(init r ok)" came: the side, 'l' or 'r'; 0 before.
    char side() const { return side_; }
    bool registered() const { return side_ != 0; }
    // The last "(error ...)" text, e.g. "(error no_such_team)"; empty when none came.
    const std::string& last_error() const { return last_error_; }
    // The last "(warning ...)" text, e.g. "(warning no_such_player)"; empty when none came.
    const std::string& last_warning() const { return last_warning_; }

    // From "(player_param ...)": the number of types, substitutions and pt_max (18, 3, 1 until it
    // comes).
    int player_types() const { return player_types_; }
    int subs_max() const { return subs_max_; }
    int pt_max() const { return pt_max_; }
    // The announced types by id.
    const std::map<int, Type_Figures>& types() const { return types_; }
    // Every type from 0 to player_types() - 1 has been announced.
    bool types_known() const;

    // The last play mode a referee message named; "before_kick_off" until one comes.
    const std::string& play_mode() const { return play_mode_; }
    // The game has begun: a referee message other than before_kick_off, or any at a time after 0.
    bool kicked_off() const { return kicked_off_; }
    bool time_over() const { return play_mode_ == "time_over"; }

    // The types the server confirmed for our numbers ("(ok change_player_type N T)").
    const std::map<int, int>& accepted() const { return accepted_; }

    // Registered, every type known, the first kick-off still to come, and the changes not sent yet.
    bool time_to_send_changes() const { return registered() && types_known() && !kicked_off_ && !sent_; }
    void changes_sent() { sent_ = true; }

    int handled() const { return handled_; }
    int ignored() const { return ignored_; }

private:
    void handle_hear(std::string_view text);

    char side_ = 0;
    std::string last_error_;
    std::string last_warning_;
    int player_types_ = 18;
    int subs_max_ = 3;
    int pt_max_ = 1;
    std::map<int, Type_Figures> types_;
    std::string play_mode_ = "before_kick_off";
    bool kicked_off_ = false;
    std::map<int, int> accepted_;
    bool sent_ = false;
    int handled_ = 0;
    int ignored_ = 0;
};
