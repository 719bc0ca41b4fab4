// The picture of a match report as SVG text: the field, the ball's path coloured by time, the
// kicks that were shots (goals marked), and every player's final and mean position.
#pragma once

#include <string>

#include "match_report/match_report.h"

std::string match_svg(const Match_Report& report);
