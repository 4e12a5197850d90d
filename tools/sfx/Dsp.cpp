/*
 * Computes the oscillators, filter, modulation curves, pan gains and note pitches that sounds are
 * made from. The oscillators are pure functions of a phase that the caller advances, whereas the
 * filter carries its state from one sample to the next. Drift and Lfo fix their speed on
 * construction, rounding it to whole turns when periodic, and are then read by sample index.
 * Sine's table also serves Lfo.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

// The step correction of a waveform that jumps by 2 at phase 0.
double Blep(double t, double dt) {
    // The correction acts only within one sample of the jump. It is -1 at phase 0 and nears +1
    // just before phase 1, so a saw's sample at the jump lands on -1 - (-1) = 0, midway.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

}  // namespace

double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - Blep(phase, dt); }

double Pulse(double phase, double dt, double width) {
    // The wave rises at phase 0 and falls at `width`, so the second correction is shifted to have
    // its own zero there. With width 0.25 and phase 0.25 it gives -1 + 0 + 1 = 0.
    return (phase < width ? 1.0 : -1.0) + Blep(phase, dt) - Blep(Wrap(phase + 1.0 - width), dt);
}

double Square(double phase, double dt) { return Pulse(phase, dt, 0.5); }

double Triangle(double phase) { return 4.0 * std::fabs(phase - 0.5) - 1.0; }

// A table of one turn with linear steps between entries: far below the
// 16 bits of the output, at a fraction of std::sin's cost.
double Sine(double phase) {
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        // The extra entry closes the turn, so the last interval also has a right-hand neighbour.
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = std::sin(2.0 * kPi * i / kSize);
        return t;
    }();
    const double x = Wrap(phase) * kSize;
    // Wrapping a tiny negative phase can round to exactly 1, making x 4096; the limit keeps i + 1
    // inside the table.
    const int i = std::min(static_cast<int>(x), kSize - 1);
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * (x - i);
}

// Must run before Step for the low and band outputs to carry anything. It leaves the filter's
// state alone, so the cutoff can move between samples.
void Svf::Set(double cutoff, double q) {
    // The upper limit, 19845 Hz, stays below half the rate, where the tangent has its pole.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
    const double g = std::tan(kPi * cutoff / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Svf::Out Svf::Step(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

Drift::Drift(Random& random, double rate, int frames, bool periodic) : periodic_(periodic) {
    rate = std::max(rate, 0.01);
    size_t count;
    if (periodic) {
        // At least one turn, and a whole number: rate 2.3 over 44100 frames gives 2 points, and
        // sample 44100 would read point 2 % 2 = 0, the start.
        count = static_cast<size_t>(std::max(1.0, std::round(rate * frames / kRate)));
        perSample_ = static_cast<double>(count) / std::max(frames, 1);
    } else {
        perSample_ = rate / kRate;
        // Room for the point after the last sample: 1 s at rate 3 makes 5 points, and the last
        // sample lies between points 2 and 3.
        count = static_cast<size_t>(std::ceil(frames * perSample_)) + 2;
    }
    for (size_t i = 0; i < count; ++i) points_.push_back(random.Uniform(-1.0, 1.0));
}

double Drift::At(int i) const {
    const double x = i * perSample_;
    const size_t n = points_.size();
    size_t j = static_cast<size_t>(x);
    const double f = x - static_cast<double>(j);
    size_t next = j + 1;
    if (periodic_) {
        j %= n;
        next %= n;
    } else {
        j = std::min(j, n - 1);
        next = std::min(next, n - 1);
    }
    // The cosine ease is level at both ends, so the curve has no corners at its points.
    const double s = 0.5 - 0.5 * std::cos(kPi * f);
    return points_[j] + (points_[next] - points_[j]) * s;
}

Lfo::Lfo(double rate, int frames, bool periodic) {
    if (periodic && frames > 0) {
        // Rounding changes the speed: 0.3 Hz over 2 s is 0.6 cycles, which becomes 1, so it runs
        // at 0.5 Hz.
        const double cycles = std::max(1.0, std::round(rate * frames / kRate));
        perSample_ = rate > 0 ? cycles / frames : 0.0;
    } else {
        perSample_ = rate / kRate;
    }
}

double Lfo::At(int i) const { return Sine(Wrap(i * perSample_)); }

void PanGains(double pan, double* left, double* right) {
    // Maps the pan to 0 to 90 degrees, so the squares of the gains sum to 1; the centre gives
    // about 0.707 on both sides.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    *left = std::cos(angle);
    *right = std::sin(angle);
}

bool NoteFrequency(const std::string& name, double* hz) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSteps[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') ++semitone, ++at;
    else if (name[at] == 'b') --semitone, ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    // "A4" gives 12 * 5 + 9 = 69, hence 440 Hz. "Cb4" gives 60 - 1 = 59, the same as "B3".
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    *hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace sfx
