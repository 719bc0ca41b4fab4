// The default snapshot, the line rules, and the abstract world model's default slots.
#include "world_model/field_recog_snapshot.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "soccer_basic_lib/sserver_param.h"

using Snapshot = Field_Recog_Abstract::Field_Recog_Snapshot;

const SServer_Param& Field_Recog_Abstract::global_param()
{
    static const SServer_Param param;
    return param;
}

ref_count_ptr<const Snapshot> Field_Recog_Abstract::snapshot() const
{
    return ref_count_ptr<const Snapshot>(new Snapshot(&global_param()));
}

bool Field_Recog_Abstract::game_over() const { return snapshot()->game_state.game_over; }
int Field_Recog_Abstract::sent_off() const { return snapshot()->game_state.self_sent_off; }

bool Game_State::clock_stands() const
{
    return stoppage.active || clock_stands_in(static_cast<Play_Mode>(game_info.play_mode));
}

bool Game_State::sent_off(S_Side side, int number) const
{
    // Numbers outside 1..MAX_PLAYER answer false here, so the slot computed below always indexes
    // within the arrays.
    if (number < 1 || number > MAX_PLAYER) {
        return false;
    }
    const std::size_t slot = static_cast<std::size_t>(number - 1);
    if (side == Our_Side) {
        return teammate_sent_off[slot];
    }
    if (side == Opponent_Side) {
        return opponent_sent_off[slot];
    }
    // A side that is neither ours nor the opponents' (for example an unknown side) counts nobody
    // as sent off.
    return false;
}

int Game_State::players_on_field(S_Side side) const
{
    // The count starts at MAX_PLAYER and drops by one per sent-off number, so a side that is
    // neither ours nor the opponents' always gets the full MAX_PLAYER.
    int n = MAX_PLAYER;
    for (int number = 1; number <= MAX_PLAYER; ++number) {
        if (sent_off(side, number)) {
            --n;
        }
    }
    return n;
}

Snapshot::Field_Recog_Snapshot(const SServer_Param* p, const Init_Info& info)
    : param(p != nullptr ? p : &Field_Recog_Abstract::global_param())
{
    game_state.game_info = Game_Info(info);
}

namespace {

// The second entry of the known x values ordered by `better` (largest first for the offside
// line, smallest first for the defence line); `fallback` when fewer than two are known.
template <class Better>
double second_known_x(const Snapshot::Player_List& numbered, const Snapshot::Unknown_Player_List& unknown,
                      Better better, double fallback)
{
    // NaN marks a slot not yet filled; the checks below use x != x, which holds only for NaN.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double first = none;
    double second = none;
    auto add = [&](const Field_Recog_Abstract::Player_Info& p) {
        if (!p.coordinate.known) {
            return;
        }
        const double x = p.coordinate.value.x();
        // Ties go to second: with two opponents at x 40, first and second both become 40. With x
        // values 30, 45 and 20, first ends at 45 and second at 30.
        if (first != first || better(x, first)) {  // first still NaN, or x beats it
            second = first;
            first = x;
        } else if (second != second || better(x, second)) {
            second = x;
        }
    };
    for (const auto& p : numbered) {
        add(p);
    }
    for (const auto& p : unknown) {
        add(p);
    }
    // With fewer than two known coordinates the caller's fallback is returned.
    return second == second ? second : fallback;
}

}  // namespace

double Snapshot::compute_offside_line_x() const
{
    // Example: a second-largest opponent x of -10 gives max(0, -10) = 0, and a known ball at 20
    // then lifts the line to 20.
    double x = std::max(0.0, second_known_x(opponent, unknown_opponent, std::greater<double>(), 0.0));
    if (ball.coordinate.known) {
        x = std::max(x, ball.coordinate.value.x());
    }
    return x;
}

double Snapshot::compute_defense_line_x() const
{
    // This mirrors the offside rule: the line never lies ahead of x = 0, and a known ball behind
    // it pulls the line back.
    double x = std::min(0.0, second_known_x(teammate, unknown_teammate, std::less<double>(), 0.0));
    if (ball.coordinate.known) {
        x = std::min(x, ball.coordinate.value.x());
    }
    return x;
}

void Snapshot::update_lines()
{
    // The line fields keep their previous values until this runs again after the players or ball
    // change.
    offside_line_x = compute_offside_line_x();
    defense_line_x = compute_defense_line_x();
}
