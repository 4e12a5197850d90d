#pragma once
// A voice: one source with its pitch, envelope, modulation and filters, the
// building block of every effect, loop and instrument:
//   <source> [key values] ...
// Sources: sine triangle saw square pulse noise crackle metal voice.
// Times are seconds, pitches hertz, depths of pitch semitones and depths of
// cutoff octaves. Keys (all optional):
//   at t            start, from the start of the sound (or of the note)
//   for d           length; to the end of the sound (or the note) by default
//   freq f [f2]     pitch, gliding exponentially to f2 over `glide` (or all of it)
//   glide g
//   vibrato r d     sine wobble of pitch; wobble r d: a smooth random one
//   gain g          level
//   attack a, hold h, decay d (time constant), sustain s, release r
//   tremolo r d     sine wobble of level (d of 1 goes to silence); flutter r d: random
//   lowpass c [c2], highpass c [c2], bandpass c [c2], q q: filters, swept to c2
//   sweep r d       smooth random movement of every cutoff
//   width w         of a pulse; unison n cents: n detuned copies
//   fm r i [i2]     a sine carrier's phase modulated at r times its pitch, index i to i2
//   ratios "1 2.7"  partials of a metal source; damp k: higher partials die faster
//   vowel a [o]     formants of a voice source (a e i o u), morphing to the second
//   shift k         the formants' pitch times k (a smaller or larger throat)
//   density n       clicks a second of a crackle source
//   drive k         soft saturation
//   pan p           -1 left ... 1 right (music)
//   seq s "C5 E5 - G5"   a note every s seconds ("-" holds, "." rests)
// In a voice that fills a looped sound from its start to its end the
// source, modulation and filters run periodically, so the loop meets itself.

#include <cstdint>
#include <string>
#include <vector>

#include "Keys.h"

namespace sfx {

struct VoiceRecipe {
    std::string source;
    Keys keys;
    std::string where;
};

// Reads a voice statement; throws art::RecipeError.
VoiceRecipe ReadVoice(const art::Statement& s);
// Whether a statement's keyword names a source.
bool IsSource(const std::string& keyword);

// A voice with every expression evaluated.
struct VoiceParams {
    std::string source;
    double at = 0, length = 0;
    double freq = 440, freqTo = 0, glide = 0;
    double vibratoRate = 0, vibratoDepth = 0, wobbleRate = 0, wobbleDepth = 0;
    double gain = 1, attack = 0.002, hold = 0, decay = 0, sustain = 0, release = 0.005;
    double tremoloRate = 0, tremoloDepth = 0, flutterRate = 0, flutterDepth = 0;
    double lowpass = 0, lowpassTo = 0, highpass = 0, highpassTo = 0, bandpass = 0, bandpassTo = 0, q = 0.707;
    double sweepRate = 0, sweepDepth = 0;
    double width = 0.5, damp = 1, density = 0, drive = 0, pan = 0, shift = 1;
    int unison = 1;
    double detune = 0;
    double fmRatio = 0, fmIndex = 0, fmIndexTo = -1;
    std::vector<double> ratios;
    std::string vowel = "a", vowelTo;
};

// Evaluates a voice in `scope` (rand() draws from its generator in key
// order). `length` is the default of "for" (the rest of the sound or the
// note is its length less "at"); a "seq" expands into one voice a note. Throws art::RecipeError.
std::vector<VoiceParams> EvaluateVoice(const VoiceRecipe& recipe, const art::Scope& scope, double length);

// The voice's samples: length seconds of them, or `frames` of one period
// when periodic. `seed` feeds its noise and random curves.
std::vector<float> RenderVoice(const VoiceParams& voice, uint64_t seed, bool periodic, int frames);

}  // namespace sfx
