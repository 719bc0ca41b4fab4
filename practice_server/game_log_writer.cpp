// The game-log writer: the parameter lines with named values, then per step the play-mode and
// score lines when they change and one show line with the ball and every player on the field.
#include "practice_server/game_log_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>


namespace {

// The field's server parameters by name, as a real server of today logs its defaults; the ones
// the practice field sets from its command line are replaced when the header is written.
const std::pair<const char*, const char*> SERVER_PARAMS[] = {
    {"audio_cut_dist", "50"}, {"auto_mode", "1"}, {"back_dash_rate", "0.7"}, {"back_passes", "1"},
    {"ball_accel_max", "2.7"}, {"ball_decay", "0.94"}, {"ball_rand", "0.05"}, {"ball_size", "0.085"},
    {"ball_speed_max", "3"}, {"ball_stuck_area", "3"}, {"ball_weight", "0.2"}, {"catch_ban_cycle", "5"},
    {"catch_probability", "1"}, {"catchable_area_l", "1.2"}, {"catchable_area_w", "1"}, {"ckick_margin", "1"},
    {"clang_advice_win", "1"}, {"clang_define_win", "1"}, {"clang_del_win", "1"}, {"clang_info_win", "1"},
    {"clang_mess_delay", "50"}, {"clang_mess_per_cycle", "1"}, {"clang_meta_win", "1"}, {"clang_rule_win", "1"},
    {"clang_win_size", "300"}, {"coach", "0"}, {"coach_msg_file", R"("")"}, {"coach_port", "38048"},
    {"coach_w_referee", "0"}, {"connect_wait", "60"}, {"control_radius", "2"}, {"dash_angle_step", "1"},
    {"dash_power_rate", "0.006"}, {"dist_noise_rate", "0.0125"}, {"drop_ball_time", "100"},
    {"effort_dec", "0.005"}, {"effort_dec_thr", "0.3"}, {"effort_inc", "0.01"}, {"effort_inc_thr", "0.6"},
    {"effort_init", "1"}, {"effort_min", "0.6"}, {"extra_half_time", "100"}, {"extra_stamina", "50"},
    {"fixed_teamname_l", R"("")"}, {"fixed_teamname_r", R"("")"}, {"focus_dist_noise_rate", "0.0125"},
    {"forbid_kick_off_offside", "1"}, {"foul_cycles", "5"}, {"foul_detect_probability", "0.5"},
    {"foul_exponent", "10"}, {"free_kick_faults", "1"}, {"freeform_send_period", "20"},
    {"freeform_wait_period", "600"}, {"fullstate_l", "0"}, {"fullstate_r", "0"}, {"game_log_compression", "0"},
    {"game_log_dated", "0"}, {"game_log_dir", R"("")"}, {"game_log_fixed", "1"},
    {"game_log_fixed_name", R"("game")"}, {"game_log_version", "6"}, {"game_logging", "1"},
    {"game_over_wait", "20"}, {"goal_width", "14.02"}, {"goalie_max_moves", "2"}, {"golden_goal", "0"},
    {"half_time", "30"}, {"hear_decay", "1"}, {"hear_inc", "1"}, {"hear_max", "1"},
    {"illegal_defense_dist_x", "16.5"}, {"illegal_defense_duration", "20"}, {"illegal_defense_number", "0"},
    {"illegal_defense_width", "40.32"}, {"inertia_moment", "5"}, {"keepaway", "0"}, {"keepaway_length", "20"},
    {"keepaway_log_dated", "1"}, {"keepaway_log_dir", R"("./")"}, {"keepaway_log_fixed", "0"},
    {"keepaway_log_fixed_name", R"("rcssserver")"}, {"keepaway_logging", "1"}, {"keepaway_start", "-1"},
    {"keepaway_width", "20"}, {"kick_off_wait", "20"}, {"kick_power_rate", "0.027"}, {"kick_rand", "0.1"},
    {"kick_rand_factor_l", "1"}, {"kick_rand_factor_r", "1"}, {"kickable_margin", "0.7"},
    {"land_dist_noise_rate", "0.00125"}, {"land_focus_dist_noise_rate", "0.00125"},
    {"landmark_file", R"("~/.rcssserver-landmark.xml")"}, {"log_date_format", R"("%Y%m%d%H%M%S-")"},
    {"log_times", "0"}, {"max_back_tackle_power", "0"}, {"max_catch_angle", "90"}, {"max_dash_angle", "180"},
    {"max_dash_power", "100"}, {"max_goal_kicks", "3"}, {"max_monitors", "-1"}, {"max_tackle_power", "100"},
    {"maxmoment", "180"}, {"maxneckang", "90"}, {"maxneckmoment", "180"}, {"maxpower", "100"},
    {"min_catch_angle", "-90"}, {"min_dash_angle", "-180"}, {"min_dash_power", "0"}, {"minmoment", "-180"},
    {"minneckang", "-90"}, {"minneckmoment", "-180"}, {"minpower", "-100"}, {"nr_extra_halfs", "0"},
    {"nr_normal_halfs", "2"}, {"offside_active_area_size", "2.5"}, {"offside_kick_margin", "9.15"},
    {"olcoach_port", "38049"}, {"old_coach_hear", "0"}, {"pen_allow_mult_kicks", "1"},
    {"pen_before_setup_wait", "10"}, {"pen_coach_moves_players", "1"}, {"pen_dist_x", "42.5"},
    {"pen_max_extra_kicks", "5"}, {"pen_max_goalie_dist_x", "14"}, {"pen_nr_kicks", "5"},
    {"pen_random_winner", "0"}, {"pen_ready_wait", "10"}, {"pen_setup_wait", "70"}, {"pen_taken_wait", "150"},
    {"penalty_shoot_outs", "0"}, {"player_accel_max", "1"}, {"player_decay", "0.4"}, {"player_rand", "0.1"},
    {"player_size", "0.3"}, {"player_speed_max", "1.05"}, {"player_speed_max_min", "0.75"},
    {"player_weight", "60"}, {"point_to_ban", "5"}, {"point_to_duration", "20"}, {"port", "38047"},
    {"prand_factor_l", "1"}, {"prand_factor_r", "1"}, {"profile", "0"}, {"proper_goal_kicks", "0"},
    {"quantize_step", "0.1"}, {"quantize_step_l", "0.01"}, {"record_messages", "0"}, {"recover_dec", "0.002"},
    {"recover_dec_thr", "0.3"}, {"recover_init", "1"}, {"recover_min", "0.5"}, {"recv_step", "10"},
    {"red_card_probability", "0"}, {"say_coach_cnt_max", "128"}, {"say_coach_msg_size", "128"},
    {"say_msg_size", "10"}, {"send_comms", "0"}, {"send_step", "150"}, {"send_vi_step", "100"},
    {"sense_body_step", "100"}, {"side_dash_rate", "0.4"}, {"simulator_step", "100"}, {"slow_down_factor", "1"},
    {"slowness_on_top_for_left_team", "1"}, {"slowness_on_top_for_right_team", "1"},
    {"stamina_capacity", "130600"}, {"stamina_inc_max", "45"}, {"stamina_max", "8000"}, {"start_goal_l", "0"},
    {"start_goal_r", "0"}, {"stopped_ball_vel", "0.01"}, {"synch_micro_sleep", "1"}, {"synch_mode", "0"},
    {"synch_offset", "60"}, {"synch_see_offset", "0"}, {"tackle_back_dist", "0"}, {"tackle_cycles", "10"},
    {"tackle_dist", "2"}, {"tackle_exponent", "6"}, {"tackle_power_rate", "0.027"}, {"tackle_rand_factor", "2"},
    {"tackle_width", "1.25"}, {"team_actuator_noise", "0"}, {"team_l_start", R"("")"}, {"team_r_start", R"("")"},
    {"text_log_compression", "0"}, {"text_log_dated", "0"}, {"text_log_dir", R"("")"}, {"text_log_fixed", "1"},
    {"text_log_fixed_name", R"("game")"}, {"text_logging", "1"}, {"use_offside", "1"}, {"verbose", "0"},
    {"visible_angle", "90"}, {"visible_distance", "3"}, {"wind_ang", "0"}, {"wind_dir", "0"}, {"wind_force", "0"},
    {"wind_none", "0"}, {"wind_rand", "0"}, {"wind_random", "0"},
};

// The heterogeneous player parameters by name (random_seed is the field's seed).
const std::pair<const char*, const char*> PLAYER_PARAMS[] = {
    {"allow_mult_default_type", "0"}, {"catchable_area_l_stretch_max", "1.3"},
    {"catchable_area_l_stretch_min", "1"}, {"dash_power_rate_delta_max", "0"}, {"dash_power_rate_delta_min", "0"},
    {"effort_max_delta_factor", "-0.004"}, {"effort_min_delta_factor", "-0.004"},
    {"extra_stamina_delta_max", "50"}, {"extra_stamina_delta_min", "0"},
    {"foul_detect_probability_delta_factor", "0"}, {"inertia_moment_delta_factor", "25"},
    {"kick_power_rate_delta_max", "0"}, {"kick_power_rate_delta_min", "0"}, {"kick_rand_delta_factor", "1"},
    {"kickable_margin_delta_max", "0.1"}, {"kickable_margin_delta_min", "-0.1"},
    {"new_dash_power_rate_delta_max", "0.0008"}, {"new_dash_power_rate_delta_min", "-0.0012"},
    {"new_stamina_inc_max_delta_factor", "-6000"}, {"player_decay_delta_max", "0.1"},
    {"player_decay_delta_min", "-0.1"}, {"player_size_delta_factor", "-100"}, {"player_speed_max_delta_max", "0"},
    {"player_speed_max_delta_min", "0"}, {"player_types", "18"}, {"pt_max", "1"}, {"random_seed", "1797123214"},
    {"stamina_inc_max_delta_factor", "0"}, {"subs_max", "3"},
};

// The named values of a player type after those the types differ in: the same for every type.
const char* const PLAYER_TYPE_REST =
    "(unum_far_length 20)"
    "(unum_too_far_length 40)(team_far_length 125.096)(team_too_far_length 125.096)"
    "(player_max_observation_length 125.096)(ball_vel_far_length 20)(ball_vel_too_far_length 40)"
    "(ball_max_observation_length 125.096)(flag_chg_far_length 20)(flag_chg_too_far_length 40)"
    "(flag_max_observation_length 125.096)(dist_noise_rate 0.0125)(focus_dist_noise_rate 0.0125)"
    "(land_dist_noise_rate 0.00125)(land_focus_dist_noise_rate 0.00125)";


// A number as the logs write it: at most `decimals` decimals, no trailing zeros ("-13.0738", "0",
// "45").
void put_number(std::string& out, double v, int decimals)
{
    // Prints with exactly `decimals` decimals and then trims the end: 45 with 4 decimals gives
    // "45.0000", the zeros go ("45."), then the point goes, leaving "45"; -13.07380 becomes
    // "-13.0738" and 0 becomes "0".
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::size_t n = std::strlen(text);
    // Trimming only when there is a point keeps the zeros of a whole number printed with no
    // decimals: "%.0f" of 100 gives "100", which would otherwise shrink to "1".
    if (std::strchr(text, '.') != nullptr) {
        while (n > 0 && text[n - 1] == '0') {
            --n;
        }
        if (n > 0 && text[n - 1] == '.') {
            --n;
        }
    }
    // Only the first n characters are appended, so the trimmed zeros and point never reach the
    // output.
    out.append(text, n);
}

// A value with six significant digits, as stamina, effort and recovery are written.
void put_general(std::string& out, double v)
{
    // "%g" keeps six significant digits and drops trailing zeros: 130600 prints as "130600",
    // 0.9999999 as "1", and 1234567 as "1.23457e+06".
    char text[48];
    std::snprintf(text, sizeof text, "%g", v);
    out += text;
}

// The same six-digit form as a string, used for the overridden server values and the player-type
// values in the header.
std::string format_general(double v)
{
    std::string s;
    put_general(s, v);
    return s;
}

// Narrow gives 45 degrees, Wide 180, and any other width 90.
int view_degrees(View_Width_Kind w)
{
    return w == View_Width_Kind::Narrow ? 45 : w == View_Width_Kind::Wide ? 180 : 90;
}

}  // namespace

Game_Log_Writer::Game_Log_Writer() = default;

// Closing here flushes and releases a log that is still open; close() is a no-op when nothing is
// open.
Game_Log_Writer::~Game_Log_Writer() { close(); }

// Builds the whole log head: the "ULG6" tag, one server_param line, one player_param line and one
// player_type line per type in settings.types.
std::string Game_Log_Writer::header(const Game_Log_Settings& settings, bool compressed)
{
    const double step = settings.step_ms;
    // The number of halves is cycles divided by half_time, rounded up: 6000 cycles with half_time
    // 3000 give (6000 + 2999) / 3000 = 2, and 6001 cycles give 3. A half_time of zero or less
    // gives 1 and avoids a division by zero.
    const int halves = settings.half_time > 0 ? (settings.cycles + settings.half_time - 1) / settings.half_time : 1;
    // The values the practice field runs with; the real server counts half_time in seconds.
    const std::pair<const char*, std::string> overrides[] = {
        {"half_time", format_general(settings.half_time * step / 1000.0)},
        {"nr_normal_halfs", std::to_string(halves)},
        {"simulator_step", format_general(step)},
        {"sense_body_step", format_general(step)},
        {"send_vi_step", format_general(step)},
        {"send_step", format_general(1.5 * step)},
        {"port", std::to_string(settings.port)},
        {"coach_port", std::to_string(settings.port + 1)},
        {"olcoach_port", std::to_string(settings.port + 2)},
        {"fullstate_l", settings.fullstate ? "1" : "0"},
        {"fullstate_r", settings.fullstate ? "1" : "0"},
        {"game_log_compression", compressed ? "1" : "0"},
        {"game_log_fixed", "0"},
        {"game_log_fixed_name", "\"\""},
        {"text_logging", "0"},
        {"coach", "0"},
    };
    // The server parameters are written in the table's order, each as "(name value)".
    std::string out = "ULG6\n(server_param ";
    for (const auto& [name, value] : SERVER_PARAMS) {
        std::string v = value;
        // Every name is checked against all overrides. An override only replaces a value whose
        // name is in SERVER_PARAMS; it never adds a parameter. Example: half_time 3000 cycles with
        // step_ms 100 become 3000 * 100 / 1000 = 300 seconds, and send_step becomes 1.5 * 100 =
        // 150.
        for (const auto& [o, ov] : overrides) {
            if (std::strcmp(o, name) == 0) {
                v = ov;
            }
        }
        out += "(";
        out += name;
        out += " " + v + ")";
    }
    out += ")\n(player_param ";
    for (const auto& [name, value] : PLAYER_PARAMS) {
        out += "(";
        out += name;
        out += " ";
        // random_seed is not taken from the table; it is the value Player_Types::draw_seed gives
        // for the field's seed.
        if (std::strcmp(name, "random_seed") == 0) {
            out += std::to_string(Player_Types::draw_seed(settings.seed));
        } else if (std::strcmp(name, "allow_mult_default_type") == 0) {
            out += settings.allow_mult_default_type ? "1" : "0";
        } else {
            out += value;
        }
        out += ")";
    }
    out += ")\n";
    // The match's player types, by name.
    for (const Player_Type& t : settings.types) {
        // Each type writes its differing values in the fixed order below, each in the "%g" form,
        // then the shared PLAYER_TYPE_REST tail.
        out += "(player_type (id " + std::to_string(t.id) + ")";
        const std::pair<const char*, double> values[] = {
            {"player_speed_max", t.player_speed_max}, {"stamina_inc_max", t.stamina_inc_max},
            {"player_decay", t.player_decay},         {"inertia_moment", t.inertia_moment},
            {"dash_power_rate", t.dash_power_rate},   {"player_size", t.player_size},
            {"kickable_margin", t.kickable_margin},   {"kick_rand", t.kick_rand},
            {"extra_stamina", t.extra_stamina},       {"effort_max", t.effort_max},
            {"effort_min", t.effort_min},             {"kick_power_rate", t.kick_power_rate},
            {"foul_detect_probability", t.foul_detect_probability},
            {"catchable_area_l_stretch", t.catchable_area_l_stretch},
        };
        for (const auto& [name, value] : values) {
            out += "(";
            out += name;
            out += ' ';
            out += format_general(value);
            out += ')';
        }
        out += PLAYER_TYPE_REST;
        out += ")\n";
    }
    return out;
}

// `before` holds each slot's command counters as of the previous show line; a counter that has
// grown since then marks an action done in this step.
std::string Game_Log_Writer::show_line(const Field_State& s, const std::array<Command_Counters, FIELD_PLAYERS>& before)
{
    std::string out;
    out.reserve(4096);
    // The ball is written as position then velocity, each with at most 4 decimals.
    out += "(show " + std::to_string(s.time) + " ((b) ";
    put_number(out, s.ball.pos.x, 4);
    out += ' ';
    put_number(out, s.ball.pos.y, 4);
    out += ' ';
    put_number(out, s.ball.vel.x, 4);
    out += ' ';
    put_number(out, s.ball.vel.y, 4);
    out += ')';
    // Slots below FIELD_TEAM_SIZE are the left side and the rest the right; the shirt number is
    // slot % FIELD_TEAM_SIZE + 1.
    for (int slot = 0; slot < FIELD_PLAYERS; ++slot) {
        const Field_Player& p = s.players[static_cast<std::size_t>(slot)];
        if (!p.present) {
            // Every show lists all 22 players: one not on the field has state 0 and stands in
            // its place beside the field.
            char absent[160];
            // For an absent player, the field after "0x0" is -3 or 3 times his number: left slot 2
            // (number 3) gives -9, and the right side's number 3 gives 9.
            std::snprintf(absent, sizeof absent,
                          " ((%c %d) 0 0x0 %d -37 0 0 0 0 (v h 90) (fp 0 0) (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0))",
                          slot < FIELD_TEAM_SIZE ? 'l' : 'r', slot % FIELD_TEAM_SIZE + 1,
                          (slot < FIELD_TEAM_SIZE ? -3 : 3) * (slot % FIELD_TEAM_SIZE + 1));
            out += absent;
            continue;
        }
        // Only the kick, catch and tackle counters are compared with `before`, each setting one
        // bit.
        const Command_Counters& c = p.counters;
        const Command_Counters& b = before[static_cast<std::size_t>(slot)];
        // The state word: on the field, goalkeeper, and what the player did in this step.
        unsigned flags = 0x1;
        // A goalkeeper always carries 0x8. A player whose kick counter went from 4 to 5 since the
        // previous line gets 0x1 | 0x2 = 0x3, or 0xb if he is the goalkeeper.
        flags |= p.goalie ? 0x8u : 0u;
        flags |= c.kick > b.kick ? 0x2u : 0u;
        flags |= c.catch_ > b.catch_ ? 0x10u : 0u;
        flags |= c.tackle > b.tackle ? 0x1000u : 0u;
        char head[64];
        // The head holds side letter, number, type id and the state word in hexadecimal.
        std::snprintf(head, sizeof head, " ((%c %d) %d 0x%x ", side_letter(p.side), p.number, p.type.id, flags);
        out += head;
        put_number(out, p.pos.x, 4);
        out += ' ';
        put_number(out, p.pos.y, 4);
        out += ' ';
        put_number(out, p.vel.x, 4);
        out += ' ';
        put_number(out, p.vel.y, 4);
        out += ' ';
        // The body angle is normalized before printing, with 3 decimals; the neck angle is printed
        // as stored.
        put_number(out, normalize_degrees(p.body), 3);
        out += ' ';
        put_number(out, p.neck, 3);
        // View quality is written as "h" or "l", followed by the width in degrees from
        // view_degrees.
        out += p.quality == View_Quality_Kind::High ? " (v h " : " (v l ";
        out += std::to_string(view_degrees(p.width));
        out += ") (fp 0 0) (s ";
        // Stamina, effort, recovery and capacity use the six-digit form rather than fixed
        // decimals.
        put_general(out, p.stamina);
        out += ' ';
        put_general(out, p.effort);
        out += ' ';
        put_general(out, p.recovery);
        out += ' ';
        put_general(out, p.capacity);
        char counters[160];
        // The counters are written in the order kick, dash, turn, catch, move, turn_neck,
        // change_view, say, tackle, followed by three zeros.
        std::snprintf(counters, sizeof counters, ") (c %d %d %d %d %d %d %d %d %d 0 0 0))", c.kick, c.dash, c.turn,
                      c.catch_, c.move, c.turn_neck, c.change_view, c.say, c.tackle);
        out += counters;
    }
    out += ")\n";
    return out;
}

// Any log already open is closed first. The path's ".gz" suffix chooses compression: "game.rcg.gz"
// is written at level 6, "game.rcg" as plain text. A path of exactly ".gz" is too short to count
// and is written plainly.
bool Game_Log_Writer::open(const std::string& path, const Game_Log_Settings& settings, std::string& error)
{
    close();
    const bool compressed = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    // "T": zlib writes the plain text as it is.
    gzFile f = gzopen(path.c_str(), compressed ? "wb6" : "wbT");
    // On failure file_ stays null from the close() above, so later put() and write_step() calls
    // write nothing.
    if (f == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    file_ = f;
    // Resetting started_ makes the first step after opening write its playmode and team lines even
    // if they match the last log's.
    started_ = false;
    // The header goes out at once, so it always comes before any step.
    put(header(settings, compressed));
    return true;
}

void Game_Log_Writer::put(const std::string& text)
{
    // Nothing is written without an open file or for empty text; the length is cast to unsigned
    // because gzwrite takes an unsigned count.
    if (file_ != nullptr && !text.empty()) {
        gzwrite(static_cast<gzFile>(file_), text.data(), static_cast<unsigned>(text.size()));
    }
}

// Does nothing when no log is open. A playmode line is written only when the mode word changes, a
// team line only when the score or a name changes, and a show line every step.
void Game_Log_Writer::write_step(const Field_State& s)
{
    if (file_ == nullptr) {
        return;
    }
    std::string lines;
    const std::string mode = s.mode.word();
    // The mode is compared as its word, so two modes with the same word count as no change.
    if (!started_ || mode != mode_) {
        lines += "(playmode " + std::to_string(s.time) + " " + mode + ")\n";
        mode_ = mode;
    }
    // A team whose name is still empty is written as "null", so the line always has two names.
    if (!started_ || s.score != score_ || s.team_names != names_) {
        const auto name = [&s](int side) {
            const std::string& n = s.team_names[static_cast<std::size_t>(side)];
            return n.empty() ? std::string("null") : n;
        };
        lines += "(team " + std::to_string(s.time) + " " + name(0) + " " + name(1) + " " + std::to_string(s.score[0]) +
                 " " + std::to_string(s.score[1]) + ")\n";
        score_ = s.score;
        names_ = s.team_names;
    }
    started_ = true;
    // The show line is built from the counters of the previous write before counters_ is
    // refreshed. Refreshing first would make before equal now, and no kick, catch or tackle bit
    // would ever be set.
    lines += show_line(s, counters_);
    for (int slot = 0; slot < FIELD_PLAYERS; ++slot) {
        counters_[static_cast<std::size_t>(slot)] = s.players[static_cast<std::size_t>(slot)].counters;
    }
    put(lines);
}

// gzclose flushes and closes the file. Clearing file_ makes a second close, including the one in
// the destructor, a no-op.
void Game_Log_Writer::close()
{
    if (file_ != nullptr) {
        gzclose(static_cast<gzFile>(file_));
        file_ = nullptr;
    }
}
