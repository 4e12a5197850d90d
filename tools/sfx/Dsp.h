#pragma once
// Signal pieces of the sound program: band-limited oscillators, the
// state-variable filter, smooth random curves and panning. Plain double
// arithmetic on the program's own seeded generator, so a sound comes out
// the same from every run.

#include <cstdint>
#include <string>
#include <vector>

#include "art/Expr.h"

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using art::Random;

// Waveforms of a phase in [0, 1) advancing by dt a sample; saw, square and
// pulse carry a polynomial step correction against aliasing.
double Saw(double phase, double dt);
double Square(double phase, double dt);
double Pulse(double phase, double dt, double width);
double Triangle(double phase);
double Sine(double phase);

// Zavalishin's trapezoidal state-variable filter: low, band and high pass
// from one state, stable under fast cutoff changes.
class Svf {
public:
    void Set(double cutoff, double q);
    struct Out {
        double low, band, high;
    };
    Out Step(double x);

private:
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.4142, ic1_ = 0, ic2_ = 0;
};

// A smooth random curve in [-1, 1] with `rate` turns a second over `frames`
// samples. A periodic curve ends where it begins (a whole number of turns).
class Drift {
public:
    Drift(Random& random, double rate, int frames, bool periodic);
    double At(int i) const;

private:
    std::vector<double> points_;
    double perSample_ = 0;
    bool periodic_ = false;
};

// A sine LFO of `rate` Hz; periodic over `frames` it makes whole cycles.
class Lfo {
public:
    Lfo(double rate, int frames, bool periodic);
    double At(int i) const;

private:
    double perSample_ = 0;
};

// Equal-power gains of a pan position in [-1, 1].
void PanGains(double pan, double* left, double* right);

// Frequency of a note name ("A4", "F#3", "Bb2"); false when it is none.
bool NoteFrequency(const std::string& name, double* hz);

}  // namespace sfx
