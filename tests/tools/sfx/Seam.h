#pragma once
// Whether a loop meets itself: the step from its last sample back to its
// first is no larger than twice the largest step within 10 ms on either
// side of the seam (plus a hair for rounding). A click stands far out of
// the steps around it; noise and notes that go on across the seam do not.

#include <algorithm>
#include <cmath>
#include <vector>

template <typename Sample>
double SeamJump(const std::vector<Sample>& s) {
    return s.size() < 2 ? 0.0 : std::fabs(static_cast<double>(s.front()) - static_cast<double>(s.back()));
}

template <typename Sample>
double StepsAroundSeam(const std::vector<Sample>& s) {
    const size_t window = std::min<size_t>(441, s.size() / 2);
    double largest = 0;
    for (size_t i = 0; i + 1 < window; ++i) {
        largest = std::max(largest, std::fabs(static_cast<double>(s[i + 1]) - static_cast<double>(s[i])));
        const size_t j = s.size() - 2 - i;
        largest = std::max(largest, std::fabs(static_cast<double>(s[j + 1]) - static_cast<double>(s[j])));
    }
    return largest;
}

template <typename Sample>
bool MeetsItself(const std::vector<Sample>& s, double hair) {
    return SeamJump(s) <= 2.0 * StepsAroundSeam(s) + hair;
}
