// Minimum, median and maximum of a set of samples.
#pragma once

#include <algorithm>
#include <vector>

struct Summary {
    int count = 0;
    double min = 0;
    double median = 0;
    double max = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. No samples give all zeros.
inline Summary summarize(std::vector<double> samples) {
    Summary summary;
    summary.count = static_cast<int>(samples.size());
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    summary.min = samples.front();
    summary.max = samples.back();
    // An even count averages the middle two: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
    summary.median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return summary;
}
