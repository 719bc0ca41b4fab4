// Soccer_Option_Analyser: the player's command line (server and debug links, team, role, goalie,
// reconnection, protocol version, debug switches) on top of the generic option analyser.
#pragma once

#include <string>

#include "generic_library/option_analyser.h"

// -v MAJOR[.MINOR]: the protocol version sent at registration.
class Soccer_Server_Version_Option_Descripter : public Option_Analyser::Option_Descripter {
public:
    Soccer_Server_Version_Option_Descripter(int* major, int* minor) : major_(major), minor_(minor) {}
    int analyze(const std::vector<std::string>& rest) override;

private:
    int* major_;
    int* minor_;
};

// -D: each occurrence inverts the "debug suppressed" switch.
class Soccer_Debug_Option_Descripter : public Option_Analyser::Option_Descripter {
public:
    explicit Soccer_Debug_Option_Descripter(bool* target) : target_(target) {}
    int analyze(const std::vector<std::string>& rest) override;

private:
    bool* target_;
};

class Soccer_Option_Analyser : public Option_Analyser {
public:
    Soccer_Option_Analyser(const std::string& server_host = "localhost", int server_port = 6000,
                           const std::string& teamname = "Mirl01", int version_major = 7, int version_minor = 8);

    virtual bool help() const { return help_; }
    virtual std::string server_host() const { return server_host_; }
    virtual int server_port() const { return server_port_; }
    virtual std::string debug_host() const { return debug_host_.empty() ? server_host() : debug_host_; }
    virtual int debug_port() const { return debug_port_ != 0 ? debug_port_ : server_port() + 32; }
    virtual bool use_debug_server() const { return use_debug_server_; }
    virtual std::string teamname() const { return teamname_; }
    virtual bool goalie() const { return goalie_; }
    virtual bool online_coach() const { return online_coach_; }
    virtual bool reconnect() const { return reconnect_player_number_ != -1; }
    virtual int reconnect_player_number() const { return reconnect_player_number_; }
    virtual int server_version_major() const { return server_version_major_; }
    virtual int server_version_minor() const { return server_version_minor_; }
    virtual std::string role() const { return role_; }
    virtual bool true_view() const { return true_view_; }
    virtual bool debug_suppressed() const { return debug_suppressed_; }
    // Every player is taken to have the default player type's body, whatever types the server
    // announces.
    virtual bool ignore_player_types() const { return ignore_player_types_; }
    // The team behaviour plays without its defence (shape, marking, blocking), for comparisons.
    virtual bool no_defence() const { return no_defence_; }
    // The least chance of reaching the ball for which a defender tackles (0.8 unless given).
    virtual double tackle_threshold() const { return tackle_threshold_; }
    // The team behaviour plays every pass, shot and clearance without judging whether it arrives
    // (no pass safety), for comparisons.
    virtual bool no_safe_pass() const { return no_safe_pass_; }
    // The team-mates nearest our player with the ball keep their formation places instead of
    // moving to where a pass to them is safe (no support runs), for comparisons.
    virtual bool support() const { return support_; }

    void usage(std::ostream& out) const override;

private:
    bool help_ = false;
    std::string server_host_;
    int server_port_;
    std::string debug_host_;
    int debug_port_ = 0;
    bool use_debug_server_ = false;
    std::string teamname_;
    bool goalie_ = false;
    bool online_coach_ = false;
    int reconnect_player_number_ = -1;
    int server_version_major_;
    int server_version_minor_;
    std::string role_;
    bool true_view_ = false;
    bool debug_suppressed_ = true;
    bool ignore_player_types_ = false;
    bool no_defence_ = false;
    double tackle_threshold_ = 0.8;
    bool no_safe_pass_ = false;
    bool support_ = false;
};
