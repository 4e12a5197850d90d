#include "Level.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "Dsp.h"

namespace sfx {

namespace {

constexpr int kWindow = kRate / 20;  // 50 ms
constexpr int kHop = kRate / 100;    // 10 ms
constexpr int kLookAhead = kRate / 250;  // 4 ms: the limiter's gain turns this smoothly

// The least of `v` within `reach` samples on either side of each sample,
// by a queue of rising minima; a loop's window wraps round its seam.
std::vector<double> WindowMinimum(const std::vector<double>& v, long reach, bool loop) {
    const long n = static_cast<long>(v.size());
    auto at = [&](long i) {
        if (loop) return v[static_cast<size_t>(((i % n) + n) % n)];
        return i < 0 || i >= n ? 1.0 : v[static_cast<size_t>(i)];
    };
    std::vector<double> least(v.size());
    std::deque<std::pair<long, double>> rising;
    for (long i = -reach; i < n + reach; ++i) {
        const double x = at(i);
        while (!rising.empty() && rising.back().second >= x) rising.pop_back();
        rising.emplace_back(i, x);
        const long centre = i - reach;
        if (centre < 0) continue;
        while (rising.front().first < centre - reach) rising.pop_front();
        least[static_cast<size_t>(centre)] = rising.front().second;
    }
    return least;
}

// The limiter's gain: at every sample the least gain any peak within the
// look-ahead needs, smoothed by a moving average of half that width (which
// can only lower it further), so no sample ends above the ceiling.
std::vector<double> LimiterGain(const std::vector<Channel>& channels, double ceiling, bool loop) {
    const size_t n = channels[0].size();
    std::vector<double> need(n, 1.0);
    for (const Channel& c : channels)
        for (size_t i = 0; i < n; ++i) {
            const double a = std::fabs(c[i]);
            if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
        }
    const std::vector<double> least = WindowMinimum(need, kLookAhead, loop);
    auto at = [&](long i) -> double {
        const long len = static_cast<long>(n);
        if (loop) return least[static_cast<size_t>(((i % len) + len) % len)];
        return i < 0 || i >= len ? 1.0 : least[static_cast<size_t>(i)];
    };
    std::vector<double> gain(n);
    double sum = 0;
    const long half = kLookAhead / 2;
    for (long j = -half; j <= half; ++j) sum += at(j);
    const double width = 2.0 * static_cast<double>(half) + 1.0;
    for (size_t i = 0; i < n; ++i) {
        gain[i] = sum / width;
        const long k = static_cast<long>(i);
        sum += at(k + half + 1) - at(k - half);
    }
    return gain;
}

}  // namespace

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
double GainToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -200.0; }

double Loudness(const std::vector<Channel>& channels) {
    const size_t n = channels.empty() ? 0 : channels[0].size();
    std::vector<double> power(n, 0.0);
    for (const Channel& c : channels)
        for (size_t i = 0; i < n; ++i) power[i] += static_cast<double>(c[i]) * c[i] / static_cast<double>(channels.size());
    double loudest = 0;
    for (size_t start = 0; start == 0 || start + kWindow <= n; start += kHop) {
        double sum = 0;
        for (size_t i = start; i < std::min(n, start + kWindow); ++i) sum += power[i];
        loudest = std::max(loudest, sum / kWindow);
    }
    return loudest > 0 ? 10.0 * std::log10(loudest) : -200.0;
}

double Peak(const std::vector<Channel>& channels) {
    double peak = 0;
    for (const Channel& c : channels)
        for (float v : c) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

void Scale(std::vector<Channel>& channels, double gain) {
    for (Channel& c : channels)
        for (float& v : c) v = static_cast<float>(v * gain);
}

void Normalise(std::vector<Channel>& channels, double loudness, double ceiling, bool loop) {
    if (channels.empty() || channels[0].empty() || Peak(channels) == 0) return;
    const std::vector<Channel> original = channels;
    const double limit = DbToGain(ceiling);
    auto levelled = [&](double gainDb) {
        channels = original;
        Scale(channels, DbToGain(gainDb));
        const std::vector<double> g = LimiterGain(channels, limit, loop);
        for (Channel& c : channels)
            for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<float>(c[i] * g[i]);
        return Loudness(channels);
    };
    // Loudness grows with the gain, ever more slowly as the limiter takes
    // more: bolder steps up until the target is passed, then halving.
    const double start = loudness - Loudness(original);
    double gainDb = start, low = -1e9, high = 1e9;
    for (int round = 0; round < 24; ++round) {
        const double missing = loudness - levelled(gainDb);
        if (std::fabs(missing) < 0.02) break;
        (missing > 0 ? low : high) = gainDb;
        if (high < 1e9 && low > -1e9) gainDb = 0.5 * (low + high);
        else gainDb += missing * (round + 1);
        gainDb = std::min(gainDb, start + 40.0);  // a sound that cannot get there stays a sound
    }
    // Float rounding can leave a hair over the ceiling.
    const double peak = Peak(channels);
    if (peak > limit) Scale(channels, limit / peak);
}

}  // namespace sfx
