/*
 * Reads and writes a recorded session as tab-separated lines, each held as a Session_Entry in
 * entries_ in file order. read_file opens the file and hands the stream to read, which splits each
 * line at its first three tabs and unescapes the text. write emits the same form, escaping the
 * text, so reading what write produced gives the entries back (truth lines only when with_truth is
 * set). of_player and tags filter and list the entries by tag, and until_nul cuts a text at its
 * first NUL byte.
 */
#include "session_log/session_log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>

Session_Log Session_Log::read_file(const std::string& path, bool with_truth)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open session file " + path);
    }
    return read(in, with_truth);
}

Session_Log Session_Log::read(std::istream& in, bool with_truth)
{
    Session_Log log;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of a CRLF line end so it does not end up in the text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A line needs three tabs; everything after the third, tabs included, is the text, so
        // "12.0\trecv\tL1\ta\tb" keeps a tab between "a" and "b".
        const auto t1 = line.find('\t');
        if (t1 == std::string::npos) {
            continue;
        }
        const auto t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            continue;
        }
        const auto t3 = line.find('\t', t2 + 1);
        if (t3 == std::string::npos) {
            continue;
        }
        Session_Entry e;
        try {
            // std::stod reads a leading number and throws when there is none, which skips the
            // line; characters after the number are ignored.
            e.ms = std::stod(line.substr(0, t1));
        } catch (const std::exception&) {
            continue;
        }
        const std::string dir = line.substr(t1 + 1, t2 - t1 - 1);
        if (dir == "recv") {
            e.from_server = true;
        } else if (dir == "send") {
            e.from_server = false;
        } else if (dir == "truth" && with_truth) {
            e.from_server = true;
            e.truth = true;
        } else {
            continue;
        }
        e.tag = line.substr(t2 + 1, t3 - t2 - 1);
        e.text = unescape(line.substr(t3 + 1));
        log.entries_.push_back(std::move(e));
    }
    return log;
}

std::vector<Session_Entry> Session_Log::of_player(const std::string& tag) const
{
    std::vector<Session_Entry> out;
    for (const auto& e : entries_) {
        if (e.tag == tag) {
            out.push_back(e);
        }
    }
    return out;
}

std::vector<std::string> Session_Log::tags() const
{
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        // The linear search keeps first-appearance order; its cost grows with entries times
        // distinct tags.
        if (std::find(out.begin(), out.end(), e.tag) == out.end()) {
            out.push_back(e.tag);
        }
    }
    return out;
}

void Session_Log::write(std::ostream& out) const
{
    for (const auto& e : entries_) {
        char ms[32];
        // Three decimals, so finer fractions are rounded: 12.34567 is written as 12.346.
        std::snprintf(ms, sizeof ms, "%.3f", e.ms);
        // truth is tested before from_server, so a truth entry (whose from_server is true) is
        // written back as "truth", not "recv".
        out << ms << '\t' << (e.truth ? "truth" : e.from_server ? "recv" : "send") << '\t' << e.tag << '\t' << escape(e.text) << '\n';
    }
}

std::string Session_Log::escape(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size() + 8);
    for (char c : raw) {
        switch (c) {
        // A raw newline would split the entry over two lines and a raw tab would add a field, so
        // both are written as two-character escapes.
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Session_Log::unescape(const std::string& escaped)
{
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        // A backslash as the last character has nothing after it to escape and is kept as it is.
        if (c != '\\' || i + 1 == escaped.size()) {
            out += c;
            continue;
        }
        const char n = escaped[++i];
        switch (n) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        default:  // not an escape of this format: keep both characters
            out += '\\';
            out += n;
            break;
        }
    }
    return out;
}

std::string Session_Log::until_nul(const std::string& text)
{
    const auto p = text.find('\0');
    return p == std::string::npos ? text : text.substr(0, p);
}
