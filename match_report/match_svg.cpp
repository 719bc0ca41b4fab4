// SVG of a match report, in the server's frame (x to the right, y downwards as on the field).
#include "match_report/match_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double SCALE = 8.0;     // pixels per metre
// 5 m beyond each goal line (52.5 m), so the goals, 2 m deep, fit. Width: 2 × 57.5 × 8 = 920 px.
constexpr double MARGIN_X = 57.5;  // metres from the centre to the picture's edge
// 6 m beyond each touch line (34 m). Height: 640 px, plus 50 px added below for the legend.
constexpr double MARGIN_Y = 40.0;
// A jump of the ball longer than this between cycles is a placement by the referee.
constexpr double BALL_JUMP = 4.0;
// The match's cycles are split into this many equal time slices, and each slice of the ball's path
// gets its own colour.
constexpr int PATH_PIECES = 40;
// Indexed by side: 0 left, 1 right. The legend calls them yellow and red.
const char* const TEAM_COLOUR[2] = {"#f0d020", "#e03030"};

// Numbers are written with one decimal, e.g. 460.0.
std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}
// For example, x = -57.5 gives 0.0 and x = 0 gives 460.0.
std::string px(double x) { return num((x + MARGIN_X) * SCALE); }
// y is not flipped: y = -40 gives 0.0 and y = 34 gives 592.0.
std::string py(double y) { return num((y + MARGIN_Y) * SCALE); }

// Team names go into text and attributes, so markup characters are replaced by entities.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Blue at the start of the match through green to red at its end.
std::string time_colour(double f)
{
    // The fraction is clamped first. Hue 240 (blue) at 0, 120 (green) at 0.5, 0 (red) at 1.
    const double hue = 240.0 * (1.0 - std::clamp(f, 0.0, 1.0));
    return "hsl(" + num(hue) + ",90%,50%)";
}

// (x0, y0) is the top-left corner in metres. The width and height are only scaled, with no offset.
std::string rect(double x0, double y0, double w, double h, const std::string& style)
{
    return "<rect x=\"" + px(x0) + "\" y=\"" + py(y0) + "\" width=\"" + num(w * SCALE) + "\" height=\"" +
           num(h * SCALE) + "\" " + style + "/>\n";
}

std::string line(double x0, double y0, double x1, double y1, const std::string& style)
{
    return "<line x1=\"" + px(x0) + "\" y1=\"" + py(y0) + "\" x2=\"" + px(x1) + "\" y2=\"" + py(y1) + "\" " + style +
           "/>\n";
}

std::string circle(double x, double y, double r, const std::string& style)
{
    return "<circle cx=\"" + px(x) + "\" cy=\"" + py(y) + "\" r=\"" + num(r * SCALE) + "\" " + style + "/>\n";
}

}  // namespace

std::string match_svg(const Match_Report& r)
{
    const double width = 2 * MARGIN_X * SCALE;
    const double height = 2 * MARGIN_Y * SCALE + 50;
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\">\n";
    s += "<title>" + escape(r.teams[0].name) + " " + std::to_string(r.teams[0].score) + " - " +
         std::to_string(r.teams[1].score) + " " + escape(r.teams[1].name) + "</title>\n";

    // The field and its markings.
    s += "<g id=\"field\">\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"#2f7d32\"/>\n";
    const std::string white = "fill=\"none\" stroke=\"white\" stroke-width=\"1.5\"";
    s += rect(-52.5, -34, 105, 68, white);
    s += line(0, -34, 0, 34, white);
    s += circle(0, 0, 9.15, white);
    for (double sign : {-1.0, 1.0}) {
        const double goal_line = 52.5 * sign;
        // Penalty areas are 16.5 m deep and 40.32 m wide. The right one starts at x = 36.
        s += rect(sign < 0 ? -52.5 : 52.5 - 16.5, -20.16, 16.5, 40.32, white);
        s += rect(sign < 0 ? -52.5 : 52.5 - 5.5, -9.16, 5.5, 18.32, white);
        // The goal lies outside the field, 2 m deep and 14.02 m wide.
        s += rect(sign < 0 ? goal_line - 2 : goal_line, -7.01, 2, 14.02, "fill=\"#dddddd\" stroke=\"white\"");
    }
    s += "</g>\n";

    // The ball's path in pieces, each coloured by its time; placements break the path.
    s += "<g id=\"ball-path\" fill=\"none\" stroke-width=\"2\" stroke-linecap=\"round\">\n";
    const int first = r.first_cycle;
    // At least 1, so a record of a single cycle divides by no zero.
    const int span = std::max(1, r.last_cycle - r.first_cycle);
    std::string points;
    int piece = -1;
    const auto flush = [&](int cycle) {
        // A polyline is written only when it has two or more points. A lone point after a jump
        // draws nothing.
        if (points.find(' ') != std::string::npos) {
            // The colour comes from the cycle that ends the piece: the first cycle of the next
            // piece, or last_cycle at the end.
            s += "<polyline stroke=\"" + time_colour(static_cast<double>(cycle - first) / span) + "\" points=\"" +
                 points + "\"/>\n";
        }
        points.clear();
    };
    for (std::size_t i = 0; i < r.ball_path.size(); ++i) {
        const auto& [cycle, p] = r.ball_path[i];
        // Dividing by span + 1 keeps the last cycle in piece 39. For example, 0..6000: cycle 3000
        // gives 120000 / 6001 = 19, and cycle 6000 gives 39.
        const int this_piece = static_cast<int>(static_cast<long>(cycle - first) * PATH_PIECES / (span + 1));
        const bool jump = i > 0 && std::hypot(p.x - r.ball_path[i - 1].second.x, p.y - r.ball_path[i - 1].second.y) > BALL_JUMP;
        if (jump || this_piece != piece) {
            std::string carry;
            // A new time slice starts from the previous point, so the pieces join. After a jump
            // the new piece starts fresh, so no line is drawn across a placement.
            if (!jump && i > 0) {
                carry = px(r.ball_path[i - 1].second.x) + "," + py(r.ball_path[i - 1].second.y);
            }
            flush(cycle);
            points = carry;
            piece = this_piece;
        }
        if (!points.empty()) {
            points += ' ';
        }
        points += px(p.x);
        points += ',';
        points += py(p.y);
    }
    flush(r.last_cycle);
    s += "</g>\n";

    // Shots: from the kick to where the ball was heading; goals get a ring.
    s += "<g id=\"shots\">\n";
    for (const Report_Kick& k : r.kicks) {
        // Only shots and goals are drawn; other kicks are skipped.
        if (!k.shot && !k.goal) {
            continue;
        }
        const std::string colour = TEAM_COLOUR[k.side];
        s += line(k.from.x, k.from.y, k.heading.x, k.heading.y,
                  "class=\"" + std::string(k.goal ? "goal" : "shot") + "\" stroke=\"" + colour +
                      "\" stroke-width=\"2\" stroke-dasharray=\"6,3\"");
        s += circle(k.from.x, k.from.y, 0.6, "fill=\"" + colour + "\" stroke=\"black\"");
        if (k.goal) {
            s += circle(k.heading.x, k.heading.y, 1.5, "class=\"goal-mark\" fill=\"none\" stroke=\"white\" stroke-width=\"3\"");
        }
    }
    s += "</g>\n";

    // Players: mean position (ring) joined to the final position (disc with the number).
    s += "<g id=\"players\" font-family=\"sans-serif\" font-size=\"9\" text-anchor=\"middle\">\n";
    for (const Report_Player& p : r.players) {
        // A player never seen in the truth has no positions to draw.
        if (p.truth_cycles == 0) {
            continue;
        }
        const std::string colour = TEAM_COLOUR[p.side];
        s += line(p.mean_pos.x, p.mean_pos.y, p.final_pos.x, p.final_pos.y,
                  "stroke=\"" + colour + "\" stroke-width=\"1\" stroke-opacity=\"0.7\"");
        s += circle(p.mean_pos.x, p.mean_pos.y, 1.0,
                    "class=\"mean\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"");
        s += circle(p.final_pos.x, p.final_pos.y, 1.0,
                    "class=\"final\" fill=\"" + colour + "\" stroke=\"black\"" + (p.goalie ? " stroke-width=\"2\"" : ""));
        // 3 px lower centres the number in the 8 px disc.
        s += "<text x=\"" + px(p.final_pos.x) + "\" y=\"" + num((p.final_pos.y + MARGIN_Y) * SCALE + 3) + "\">" +
             std::to_string(p.number) + "</text>\n";
    }
    s += "</g>\n";

    // Legend.
    const double ly = 2 * MARGIN_Y * SCALE + 25;
    s += "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"13\" fill=\"white\">\n";
    s += "<text x=\"10\" y=\"" + num(ly) + "\">" + escape(r.teams[0].name) + " (yellow, attacks to the right) " +
         std::to_string(r.teams[0].score) + " - " + std::to_string(r.teams[1].score) + " " + escape(r.teams[1].name) +
         " (red) | ball: blue at cycle " + std::to_string(r.first_cycle) + " to red at cycle " +
         std::to_string(r.last_cycle) + "</text>\n";
    s += "<text x=\"10\" y=\"" + num(ly + 18) +
         "\">dashed: shots, to where the ball was heading; white ring: goal | disc: final position, ring: mean "
         "position</text>\n";
    s += "</g>\n";
    s += "</svg>\n";
    return s;
}
