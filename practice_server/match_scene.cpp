/*
 * Parses the scene text format into a Field_Scene, one line at a time. Each line is cut at '#',
 * split into words and dispatched on its first word; its values are then checked for range and
 * finiteness, and any leftover word is rejected. read_file only opens the path and passes the
 * stream to read. Parsing stops at the first bad line and puts its 1-based number in the error,
 * and the lines before it stay applied. At the end the referee lines are stably sorted by time, so
 * lines with the same time keep their file order.
 */
#include "practice_server/match_scene.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// True when no value is NaN or infinite; an empty list counts as true.
bool finite_all(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool Field_Scene::read(std::istream& in, std::string& error)
{
    *this = Field_Scene{};
    given = true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so blank and comment-only lines still count in
        // the line number of an error.
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string what;
        if (!(words >> what)) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        std::string rest_check;
        bool ok = true;
        if (what == "time") {
            ok = static_cast<bool>(words >> time) && time >= 0;
        } else if (what == "mode") {
            std::string word;
            ok = (words >> word) && read_mode_word(word, mode);
        } else if (what == "score") {
            ok = (words >> score[0] >> score[1]) && score[0] >= 0 && score[1] >= 0;
        } else if (what == "ball") {
            ok = static_cast<bool>(words >> ball_pos.x >> ball_pos.y);
            double vx = 0.0;
            double vy = 0.0;
            // The velocity is optional, but once VX is given VY must follow; without VX the
            // velocity stays zero.
            if (ok && (words >> vx)) {
                ok = static_cast<bool>(words >> vy);
                ball_vel = {vx, vy};
            }
            ok = ok && finite_all({ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y});
        } else if (what == "player") {
            Scene_Player p;
            std::string side;
            ok = (words >> side >> p.number >> p.pos.x >> p.pos.y) && (side == "l" || side == "r") && p.number >= 1 &&
                 p.number <= FIELD_TEAM_SIZE;
            p.side = side == "r" ? Field_Side::Right : Field_Side::Left;
            double body = 0.0;
            double stamina = 8000.0;
            // The optional fields nest: stamina is read only after a body direction, and capacity
            // only after a stamina, so a capacity can't be given alone.
            if (ok && (words >> body)) {
                p.body = body;
                if (words >> stamina) {
                    p.stamina = stamina;
                    ok = stamina >= 0.0 && stamina <= 8000.0;
                    double capacity = 0.0;
                    if (ok && (words >> capacity)) {
                        p.capacity = capacity;
                        ok = capacity >= 0.0 && capacity <= Field_Player::FULL_CAPACITY;
                    }
                }
            }
            ok = ok && finite_all({p.pos.x, p.pos.y, p.body, p.stamina, p.capacity});
            if (ok) {
                players.push_back(p);
            }
        } else if (what == "taker") {
            std::string side;
            ok = (words >> side >> taker_number) && (side == "l" || side == "r") && taker_number >= 1 &&
                 taker_number <= FIELD_TEAM_SIZE;
            taker_side = side == "r" ? Field_Side::Right : Field_Side::Left;
            std::string dashed;
            // Any trailing word other than exactly "dashed" fails the line.
            if (ok && (words >> dashed)) {
                ok = dashed == "dashed";
                taker_dashed = true;
            }
            if (!ok) {
                taker_number = 0;
            }
        } else if (what == "type") {
            Scene_Type t;
            std::string side;
            ok = (words >> side >> t.number >> t.type) && (side == "l" || side == "r") && t.number >= 1 &&
                 t.number <= FIELD_TEAM_SIZE && t.type >= 0 && t.type < Player_Types::COUNT;
            t.side = side == "r" ? Field_Side::Right : Field_Side::Left;
            if (ok) {
                types.push_back(t);
            }
        } else if (what == "types") {
            // A bare flag: any value after "types" fails the extra-values check below.
            assign_types = true;
        } else if (what == "referee") {
            Scheduled_Mode m;
            std::string word;
            ok = (words >> m.time >> word) && m.time >= 0 && read_mode_word(word, m.mode);
            if (ok) {
                referee.push_back(m);
            }
        } else {
            return fail("unknown instruction " + what);
        }
        if (!ok) {
            return fail("bad " + what + " line");
        }
        // The last read of an optional value may have failed at the end of the line and left the
        // stream in a failed state, which would make every later read fail; clearing it lets this
        // read find a leftover word, so "score 1 2 3" is rejected as too many values.
        words.clear();
        if (words >> rest_check) {
            return fail("too many values in " + what + " line");
        }
    }
    std::stable_sort(referee.begin(), referee.end(),
                     [](const Scheduled_Mode& a, const Scheduled_Mode& b) { return a.time < b.time; });
    return true;
}

bool Field_Scene::read_file(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    return read(in, error);
}
