// Session_Log: a recorded session in the tab-separated form "<ms> TAB <recv|send> TAB <tag> TAB <text>",
// one datagram per line, with \n, \t, \0 and \\ escaped in the text. The practice field also writes
// "truth" lines: the full state of a cycle, never sent to the player.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct Session_Entry {
    double ms = 0.0;        // milliseconds since the recording started (fractional)
    bool from_server = true;  // "recv": the server sent it to the player; "send": the player sent it
    std::string tag;        // player tag, e.g. "L1"
    std::string text;       // the datagram, unescaped (may contain NUL bytes)
    // "truth": a full-state text the practice field recorded but never sent (from_server is true).
    bool truth = false;
};

class Session_Log {
public:
    // Reads a whole file; lines that do not have the four fields are skipped.
    // Lines with the direction word "truth" (full-state texts that were never sent) are skipped
    // unless `with_truth` asks for them.
    static Session_Log read_file(const std::string& path, bool with_truth = false);
    static Session_Log read(std::istream& in, bool with_truth = false);

    const std::vector<Session_Entry>& entries() const { return entries_; }
    void add(const Session_Entry& e) { entries_.push_back(e); }

    // The entries of one player in recorded order.
    std::vector<Session_Entry> of_player(const std::string& tag) const;
    // Every tag, in order of first appearance.
    std::vector<std::string> tags() const;

    void write(std::ostream& out) const;

    static std::string escape(const std::string& raw);
    static std::string unescape(const std::string& escaped);
    // The text a player actually sees: up to the first NUL byte.
    static std::string until_nul(const std::string& text);

private:
    std::vector<Session_Entry> entries_;
};
