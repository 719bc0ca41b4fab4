// The one quantile the accuracy figures of the tests are given in.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The q-quantile of the values by nearest rank: the smallest value with at least the share q
// (0 < q <= 1) of all values at or below it, so the median of 4 values is the second; 0 for no
// values.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}
