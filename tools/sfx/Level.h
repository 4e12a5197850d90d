#pragma once
// Loudness and peaks. A sound's loudness is the mean square of its loudest
// 50 ms (a sound shorter than that counts as padded with silence), in dB
// of full scale; effects are brought to one loudness and their peaks held
// under a ceiling by a look-ahead limiter.

#include <vector>

namespace sfx {

using Channel = std::vector<float>;

constexpr double kEffectLoudness = -15.0;  // dBFS
constexpr double kPeakCeiling = -1.0;      // dBFS

double Loudness(const std::vector<Channel>& channels);
double Peak(const std::vector<Channel>& channels);  // linear, 0..

double DbToGain(double db);
double GainToDb(double gain);

// Scales to `loudness` dBFS and limits every peak to `ceiling` dBFS;
// a looped sound is limited around its seam as well.
void Normalise(std::vector<Channel>& channels, double loudness, double ceiling, bool loop);

// Multiplies every sample.
void Scale(std::vector<Channel>& channels, double gain);

}  // namespace sfx
