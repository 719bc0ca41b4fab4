/*
 * Turns one received server text into a Sensor_Message. classify_message resets the message, keeps
 * its own copy of the raw text, and picks a parser by the text's opening keyword and blank. Texts
 * that match no keyword go to classify_other, which reads them as a single S-expression and
 * recognises error replies, the think call and a cycle number. When the chosen parser fails, the
 * payload is cleared. Any text still of kind Unknown_Message is reported on standard error.
 */
#include "soccer_basic_lib/message_classifier.h"

#include <iostream>

#include "soccer_basic_lib/aural_body_parsers.h"
#include "soccer_basic_lib/param_parsers.h"
#include "soccer_basic_lib/player_change_parser.h"
#include "soccer_basic_lib/read_number.h"
#include "soccer_basic_lib/s_expression.h"
#include "soccer_basic_lib/see_parser.h"

namespace {
bool starts_with(const std::string& text, const char* prefix)
{
    // compare clips the length to the text, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Texts without a parser of their own: a single list headed by an atom. "(error X)" is an error
// reply, "(think)" the synchronous server's call for commands; otherwise the cycle is the first whole integer after the head among the next two atoms
// ("(ok look 12)" is of cycle 12).
void classify_other(const std::string& text, Sensor_Message& m)
{
    S_Expression_Reader reader;
    reader.feed(text);
    const S_Expression top = reader.result();
    // Anything but exactly one top-level list, such as two lists, leaves m as classify_message
    // reset it.
    if (top.kind != S_Expression::Top_Level || top.children.size() != 1) {
        return;
    }
    const S_Expression& list = top.children.front();
    if (list.kind != S_Expression::List || list.children.empty() || list.children[0].kind != S_Expression::Atom) {
        return;
    }
    const auto& items = list.children;
    if (items[0].text == "error" && items.size() == 2 && items[1].kind == S_Expression::Atom) {
        m.set_error(items[1].text);
        return;
    }
    if (items[0].text == "think" && items.size() == 1) {
        m.set_think();
        return;
    }
    // Only items 1 and 2 are tried. "(ok look 12)" skips "look" and takes 12, while "(ok 5 7)"
    // takes 5 and never looks at 7.
    for (std::size_t i = 1; i < items.size() && i <= 2; ++i) {
        if (items[i].kind != S_Expression::Atom) {
            continue;
        }
        const auto [ok, cycle] = read_integer(items[i].text);
        if (ok) {
            m.time = cycle;
            return;
        }
    }
}
}  // namespace

void classify_message(const std::string& text, int side, const std::string& team_name, int player_number,
                      Sensor_Message& m)
{
    // Resetting first keeps every field of an earlier message out of this one.
    m = Sensor_Message();
    m.raw.reset(new std::string(text));
    if (text.empty()) {
        m.set_nothing();
        return;
    }
    bool parsed = false;
    if (starts_with(text, "(hear ")) {
        parsed = parse_hear(text, side, m);
    } else if (starts_with(text, "(sense_body ")) {
        parsed = parse_sense_body(text, m);
    } else if (starts_with(text, "(see ")) {
        parsed = parse_see(text, side, team_name, m);
    } else if (starts_with(text, "(server_param ")) {
        parsed = parse_server_param(text, m);
    } else if (starts_with(text, "(player_param ")) {
        parsed = parse_player_param(text, m);
    } else if (starts_with(text, "(player_type ")) {
        parsed = parse_player_type(text, m);
    } else if (starts_with(text, "(fullstate ")) {
        parsed = parse_fullstate(text, side, player_number, m);
    } else if (starts_with(text, "(change_player_type ")) {
        parsed = parse_player_change(text, m);
    } else {
        classify_other(text, m);
        // classify_other returns nothing, so a kind other than Unknown_Message is the only sign of
        // success. A list that only set the cycle still counts as unparsed.
        parsed = m.kind != Sensor_Message::Unknown_Message;
    }
    // A failing parser may leave part of a record behind, so the payload is dropped here while raw
    // stays.
    if (!parsed) {
        m.clear_payload();
    }
    if (m.kind == Sensor_Message::Unknown_Message) {
        std::cerr << "Unknown format: [" << text << "]" << std::endl;
    }
}
