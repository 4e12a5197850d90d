/*
 * Turns one recipe statement into samples in three steps. ReadVoice checks the source and the keys
 * before any expression is evaluated, EvaluateVoice puts numbers into them and splits a note
 * sequence into separate voices, and RenderVoice builds pitch, source, filters and level, in that
 * order. Vowel names are checked in the first step, so rendering looks them up without a recipe
 * location to report. Rendering draws its randomness from one generator made from the seed, so the
 * order of the draws is part of the result.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace sfx {

namespace {

// A word added here passes ReadVoice, but it sounds as a saw until WaveOf or RenderVoice gets a
// case for it.
const std::vector<std::string> kSources = {"sine", "triangle", "saw",   "square", "pulse",
                                           "noise", "crackle",  "metal", "voice"};

const std::vector<KeySpec> kVoiceKeys = {
    {"at", "n", 1},       {"for", "n", 1},      {"freq", "nn", 1},     {"glide", "n", 1},     {"vibrato", "nn", 2},
    {"wobble", "nn", 2},  {"gain", "n", 1},     {"attack", "n", 1},    {"hold", "n", 1},      {"decay", "n", 1},
    {"sustain", "n", 1},  {"release", "n", 1},  {"tremolo", "nn", 2},  {"flutter", "nn", 2},  {"lowpass", "nn", 1},
    {"highpass", "nn", 1}, {"bandpass", "nn", 1}, {"q", "n", 1},       {"sweep", "nn", 2},    {"width", "n", 1},
    {"unison", "nn", 2},  {"fm", "nnn", 2},     {"ratios", "t", 1},    {"damp", "n", 1},      {"vowel", "tt", 1},
    {"density", "n", 1},  {"drive", "n", 1},   {"shift", "n", 1},    {"pan", "n", 1},       {"seq", "nt", 2},
};

// Formant frequencies and levels of the vowels a voice source can sing.
struct Vowel {
    char name;
    double hz[3];
    double level[3];
};
const Vowel kVowels[] = {
    {'a', {800, 1150, 2900}, {1.0, 0.8, 0.45}}, {'e', {450, 1900, 2600}, {1.0, 0.6, 0.4}},
    {'i', {300, 2300, 3000}, {1.0, 0.4, 0.35}}, {'o', {450, 800, 2830}, {1.0, 0.7, 0.2}},
    {'u', {325, 700, 2530}, {1.0, 0.4, 0.1}},
};

// The pointer leads into the static table and stays valid for the whole run. Only a name of
// exactly one character can match, so "" and "ae" both end in Fail.
const Vowel* FindVowel(const std::string& name, const std::string& where) {
    for (const Vowel& v : kVowels) {
        if (name.size() == 1 && name[0] == v.name) return &v;
    }
    Fail(where, "\"" + name + "\" is not a vowel (a e i o u)");
}

enum class Wave { Sine, Fm, Triangle, Square, Pulse, Saw };

// Fm is not returned here: RenderVoice picks it for a sine whose modulator ratio is above 0. "saw"
// and "voice" share the last return, since a voice is a saw sent through formants.
Wave WaveOf(const std::string& source) {
    if (source == "sine") return Wave::Sine;
    if (source == "triangle") return Wave::Triangle;
    if (source == "square") return Wave::Square;
    if (source == "pulse") return Wave::Pulse;
    return Wave::Saw;
}

// Exponential movement from a to b over x in [0, 1]; b of 0 holds a.
double Toward(double a, double b, double x) { return b > 0 && a > 0 ? a * std::pow(b / a, std::min(x, 1.0)) : a; }

// A filter stage whose cutoff moves over the voice.
struct Stage {
    Svf svf;
    // Cutoffs at the start and the end of the voice; a `to` of 0 keeps the cutoff at `from`.
    double from = 0, to = 0;
    int pick = 0;  // 0 low, 1 band, 2 high
};

}  // namespace

bool IsSource(const std::string& keyword) {
    return std::find(kSources.begin(), kSources.end(), keyword) != kSources.end();
}

VoiceRecipe ReadVoice(const art::Statement& s) {
    VoiceRecipe r;
    r.source = s.Keyword();
    r.where = s.Where();
    if (!IsSource(r.source)) Fail(r.where, "\"" + r.source + "\" is not a source");
    r.keys = Keys::Parse(s, 1, kVoiceKeys);
    // Compares two yes-or-no answers, so a metal source without ratios and any other source with
    // them are both refused.
    if (r.keys.Has("ratios") != (r.source == "metal")) Fail(r.where, "\"ratios\" goes with a metal source, and it needs them");
    // Checked here although the names are used much later: RenderVoice calls FindVowel with an
    // empty location, so an error there could not point to the recipe.
    if (r.keys.Has("vowel")) FindVowel(r.keys.Text("vowel", 0), r.where);
    if (r.keys.Count("vowel") == 2) FindVowel(r.keys.Text("vowel", 1), r.where);
    return r;
}

// The order of the reads below matters: a rand() in one key takes its number before the keys read
// after it, so moving a line changes the sound of existing recipes.
std::vector<VoiceParams> EvaluateVoice(const VoiceRecipe& recipe, const art::Scope& scope, double length) {
    const Keys& k = recipe.keys;
    auto n = [&](const char* key, size_t index, double fallback) { return k.Number(key, index, scope, fallback); };
    VoiceParams p;
    p.source = recipe.source;
    p.at = n("at", 0, 0.0);
    // With a sound of 1 s and "at" 0.3 the default is 0.7 s. An "at" beyond the end makes it
    // negative, which the length check below turns into an error.
    p.length = n("for", 0, length - p.at);
    p.freq = n("freq", 0, 440.0);
    p.freqTo = n("freq", 1, 0.0);
    p.glide = n("glide", 0, 0.0);
    p.vibratoRate = n("vibrato", 0, 0.0), p.vibratoDepth = n("vibrato", 1, 0.0);
    p.wobbleRate = n("wobble", 0, 0.0), p.wobbleDepth = n("wobble", 1, 0.0);
    p.gain = n("gain", 0, 1.0);
    p.attack = n("attack", 0, 0.002);
    p.hold = n("hold", 0, 0.0);
    p.decay = n("decay", 0, 0.0);
    p.sustain = n("sustain", 0, 0.0);
    p.release = n("release", 0, 0.005);
    p.tremoloRate = n("tremolo", 0, 0.0), p.tremoloDepth = n("tremolo", 1, 0.0);
    p.flutterRate = n("flutter", 0, 0.0), p.flutterDepth = n("flutter", 1, 0.0);
    p.lowpass = n("lowpass", 0, 0.0), p.lowpassTo = n("lowpass", 1, 0.0);
    p.highpass = n("highpass", 0, 0.0), p.highpassTo = n("highpass", 1, 0.0);
    p.bandpass = n("bandpass", 0, 0.0), p.bandpassTo = n("bandpass", 1, 0.0);
    p.q = n("q", 0, 0.707);
    p.sweepRate = n("sweep", 0, 0.0), p.sweepDepth = n("sweep", 1, 0.0);
    p.width = n("width", 0, 0.5);
    // The cast drops the fraction, so 2.9 gives 2 copies, and 0.9 gives 0 and fails the check
    // below.
    p.unison = static_cast<int>(n("unison", 0, 1.0)), p.detune = n("unison", 1, 0.0);
    // An index of 0 is a real target, so -1 stands for "no movement" here.
    p.fmRatio = n("fm", 0, 0.0), p.fmIndex = n("fm", 1, 0.0), p.fmIndexTo = n("fm", 2, -1.0);
    p.damp = n("damp", 0, 1.0);
    p.density = n("density", 0, 0.0);
    p.drive = n("drive", 0, 0.0);
    p.shift = n("shift", 0, 1.0);
    p.pan = n("pan", 0, 0.0);
    p.vowel = k.Text("vowel", 0, "a");
    p.vowelTo = k.Text("vowel", 1);
    // Each word is an expression of its own. Its error is caught and raised again because the
    // expression alone does not know the recipe's location.
    for (const std::string& word : SplitWords(k.Text("ratios", 0))) {
        try {
            p.ratios.push_back(art::Expr::Parse(word).Eval(scope));
        } catch (const std::runtime_error& e) {
            Fail(recipe.where, std::string("\"ratios\": ") + e.what());
        }
    }
    const std::string& where = recipe.where;
    if (p.length <= 0 || p.length > 600) Fail(where, "the voice lasts " + std::to_string(p.length) + " s");
    if (p.at < 0) Fail(where, "\"at\" is before the start");
    if (p.freq <= 0 || p.freqTo < 0) Fail(where, "\"freq\" needs pitches above 0");
    if (p.unison < 1 || p.unison > 16) Fail(where, "\"unison\" takes 1 to 16 copies");
    if (p.ratios.size() > 32) Fail(where, "a metal source takes at most 32 partials");
    if (p.attack < 0 || p.hold < 0 || p.decay < 0 || p.release < 0) Fail(where, "an envelope time is below 0");

    if (!k.Has("seq")) return {p};
    // One voice a note: "-" holds the note before, "." rests.
    const double step = n("seq", 0, 0.1);
    if (step <= 0) Fail(where, "\"seq\" needs a step above 0");
    std::vector<VoiceParams> notes;
    const std::vector<std::string> cells = SplitCells(k.Text("seq", 1), where);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == "." || cells[i] == "-") continue;
        // Each note copies the values already evaluated, so a rand() in a key is drawn once and
        // shared by all notes of the sequence.
        VoiceParams note = p;
        if (!NoteFrequency(cells[i], &note.freq)) Fail(where, "\"" + cells[i] + "\" is not a note");
        // A note replaces the start pitch only, so the glide's target is cleared; otherwise each
        // note would slide to the same pitch.
        note.freqTo = 0;
        size_t held = 1;
        while (i + held < cells.size() && cells[i + held] == "-") ++held;
        // With "at" 0, a step of 0.2 and the cells C5 - . E5, the first note starts at 0 and lasts
        // 0.4 s, the second starts at 0.6 and lasts 0.2 s. Rests still advance i, which keeps
        // later notes in time.
        note.at = p.at + static_cast<double>(i) * step;
        note.length = static_cast<double>(held) * step;
        notes.push_back(note);
    }
    return notes;
}

// `frames` counts only for a periodic voice; otherwise it is worked out from the length. The start
// and the pan in `p` are not applied here, so the samples begin at index 0 and are mono.
std::vector<float> RenderVoice(const VoiceParams& p, uint64_t seed, bool periodic, int frames) {
    if (!periodic) frames = std::max(1, static_cast<int>(std::lround(p.length * kRate)));
    // The wobble, the source, the sweep and the flutter are handed this generator one after the
    // other. A draw added or moved changes the sound of everything after it for the same seed.
    Random random(seed);
    // Taken from the rounded frame count, not from p.length, so the release ends exactly where the
    // buffer does.
    const double seconds = static_cast<double>(frames) / kRate;
    std::vector<double> x(static_cast<size_t>(frames), 0.0);

    // Pitch of every sample.
    std::vector<double> hz(x.size());
    const Lfo vibrato(p.vibratoRate, frames, periodic);
    const Drift wobble(random, p.wobbleRate, frames, periodic);
    // A glide moves by one factor a sample until it arrives.
    const double glideFrames = (p.glide > 0 ? p.glide : seconds) * kRate;
    // A periodic voice ignores the target pitch: after a glide its end would no longer meet its
    // start.
    const bool glides = !periodic && p.freqTo > 0;
    // From 440 to 880 Hz over 1000 samples the factor is 2^(1/1000), which reaches 880 after 1000
    // multiplications.
    const double glideStep = glides ? std::pow(p.freqTo / p.freq, 1.0 / glideFrames) : 1.0;
    double base = p.freq;
    for (int i = 0; i < frames; ++i) {
        double semitones = 0;
        if (p.vibratoDepth != 0) semitones += p.vibratoDepth * vibrato.At(i);
        if (p.wobbleDepth != 0) semitones += p.wobbleDepth * wobble.At(i);
        // 12 semitones double the pitch. Vibrato and wobble are added in semitones and leave
        // `base` alone, so they do not build up in the glide.
        hz[i] = base * (semitones != 0 ? std::exp2(semitones / 12.0) : 1.0);
        if (glides && i < glideFrames) base *= glideStep;
    }
    // Periodic: each oscillator makes a whole number of turns over the loop.
    auto turnScale = [&](double ratio) {
        if (!periodic) return 1.0;
        double turns = 0;
        for (double f : hz) turns += f * ratio / kRate;
        // 439.6 turns are stretched to 440 by a factor of 440 / 439.6. Half a turn or less stays
        // as it is, because rounding could give 0 and stop the oscillator.
        return turns > 0.5 ? std::round(turns) / turns : 1.0;
    };

    // The source.
    const std::string& s = p.source;
    const Wave wave = s == "sine" && p.fmRatio > 0 ? Wave::Fm : WaveOf(s);
    if (s == "noise" || s == "crackle") {
        // One trial a sample gives `density` clicks a second on average. They are single-sample
        // impulses here; the filter loop below gives them their tail.
        const double chance = p.density / kRate;
        for (double& v : x) {
            if (s == "noise") {
                v = random.Uniform(-1.0, 1.0);
            } else if (random.Uniform(0.0, 1.0) < chance) {
                v = random.Uniform(0.2, 1.0) * (random.Next() & 1 ? 1.0 : -1.0);
            }
        }
    } else if (s == "metal") {
        double total = 0;
        // The sum of the partials' levels, by which each is divided so that together they start at
        // 1. Two partials weigh 1 and 0.707 and get 0.586 and 0.414.
        for (size_t k = 0; k < p.ratios.size(); ++k) total += 1.0 / std::sqrt(k + 1.0);
        for (size_t k = 0; k < p.ratios.size(); ++k) {
            const double ratio = p.ratios[k], scale = turnScale(ratio), level = 1.0 / std::sqrt(k + 1.0) / total;
            // The factor for one sample. With damp 1 a partial at ratio 3 falls to e^-2, about
            // 0.135, in a second, while one at ratio 1 does not fade. A periodic voice has no
            // fade, since its level must be the same at both ends.
            const double fade = periodic ? 1.0 : std::exp(-(ratio - 1.0) * p.damp / kRate);
            double phase = random.Uniform(0.0, 1.0), amp = level;
            for (int i = 0; i < frames; ++i) {
                x[i] += amp * Sine(phase);
                phase += hz[i] * ratio * scale / kRate;
                phase -= std::floor(phase);
                amp *= fade;
            }
        }
    } else {
        // Oscillators, with unison copies spread over the detune.
        const double turns = 1.0 / std::sqrt(static_cast<double>(p.unison));
        for (int copy = 0; copy < p.unison; ++copy) {
            // Three copies with a detune of 20 lie at -10, 0 and +10 cents. The test for one copy
            // also avoids a division by 0.
            const double cents = p.unison > 1 ? p.detune * (copy / (p.unison - 1.0) - 0.5) : 0.0;
            const double ratio = std::exp2(cents / 1200.0), scale = turnScale(ratio);
            // A single copy starts at phase 0 and draws nothing; several start at random phases so
            // that they do not all begin in step.
            double phase = p.unison > 1 ? random.Uniform(0.0, 1.0) : 0.0, mod = 0.0;
            for (int i = 0; i < frames; ++i) {
                // The share of a turn made in this sample. Phases count turns, not radians, and
                // are wrapped to stay below 1.
                const double dt = hz[i] * ratio * scale / kRate;
                double v;
                switch (wave) {
                    case Wave::Sine:
                        v = Sine(phase);
                        break;
                    case Wave::Fm: {
                        const double index = p.fmIndexTo >= 0 && !periodic
                                                 ? p.fmIndex + (p.fmIndexTo - p.fmIndex) * i / frames
                                                 : p.fmIndex;
                        // The index is in radians, so it is divided by 2 pi before it joins a
                        // phase counted in turns.
                        v = Sine(phase + index * Sine(mod) / (2.0 * kPi));
                        mod += dt * p.fmRatio;
                        mod -= std::floor(mod);
                        break;
                    }
                    case Wave::Triangle:
                        v = Triangle(phase);
                        break;
                    case Wave::Square:
                        v = Square(phase, dt);
                        break;
                    case Wave::Pulse:
                        v = Pulse(phase, dt, p.width);
                        break;
                    default:  // saw, and the voice's buzz
                        v = Saw(phase, dt);
                }
                // `turns` is a level here, 1 over the root of the number of copies: four copies
                // come in at 0.5 each.
                x[i] += v * turns;
                phase += dt;
                phase -= std::floor(phase);
            }
        }
        if (s == "voice") {
            for (double& v : x) v += 0.08 * random.Uniform(-1.0, 1.0);  // breath
        }
    }

    // Filters, formants and crackle shaping hold state: a periodic voice runs
    // them twice over its period and keeps the second pass.
    std::vector<Stage> stages;
    auto addStage = [&](double from, double to, int pick) {
        if (from <= 0) return;
        Stage stage;
        stage.from = from, stage.to = to, stage.pick = pick;
        stages.push_back(stage);
    };
    // The stages run in series in the order they are added, whatever the order of the keys in the
    // recipe.
    addStage(p.highpass, p.highpassTo, 2);
    addStage(p.lowpass, p.lowpassTo, 0);
    addStage(p.bandpass, p.bandpassTo, 1);
    const Drift sweep(random, p.sweepRate, frames, periodic);
    const Vowel* vowelFrom = s == "voice" ? FindVowel(p.vowel, "") : nullptr;
    // Without a second vowel both pointers are the same, so the morph below moves by nothing and
    // needs no case of its own.
    const Vowel* vowelTo = vowelFrom && !p.vowelTo.empty() ? FindVowel(p.vowelTo, "") : vowelFrom;
    Svf formants[3];
    // A click falls to 1/e, about 37 %, in 0.8 ms.
    const double crackleKeep = std::exp(-1.0 / (0.0008 * kRate));
    double crackle = 0;
    const bool stateful = !stages.empty() || vowelFrom != nullptr || s == "crackle" || p.drive > 0;
    // The loop overwrites x, so the second pass needs the untouched source; reading x would filter
    // it twice.
    const std::vector<double> source = stateful ? x : std::vector<double>();
    for (int pass = stateful ? (periodic ? 2 : 1) : 0; pass > 0; --pass) {
        for (int i = 0; i < frames; ++i) {
            // A periodic voice stays at the start of each cutoff and vowel movement, as the loop
            // would jump back at its seam.
            const double along = periodic ? 0.0 : static_cast<double>(i) / frames;
            double v = source[i];
            if (s == "crackle") v = crackle = crackle * crackleKeep + v;
            if (vowelFrom != nullptr) {
                // The formants are set anew every 32 samples only. Index 0 is among them, so they
                // are set before their first Step.
                if (i % 32 == 0) {
                    for (int f = 0; f < 3; ++f) {
                        const double at = (vowelFrom->hz[f] + (vowelTo->hz[f] - vowelFrom->hz[f]) * along) * p.shift;
                        // The second argument is centre over bandwidth: at 800 Hz the bandwidth is
                        // 144 Hz, which gives about 5.6.
                        formants[f].Set(at, at / (80.0 + 0.08 * at));
                    }
                }
                double sum = 0;
                for (int f = 0; f < 3; ++f) {
                    const double level = vowelFrom->level[f] + (vowelTo->level[f] - vowelFrom->level[f]) * along;
                    sum += formants[f].Step(v).band * level;
                }
                v = sum * 2.0;
            }
            // The division brings an input of 1 back to 1. With drive 2 an input of 0.5 becomes
            // about 0.79. It comes before the filters, so they also shape the overtones it adds.
            if (p.drive > 0) v = std::tanh(v * p.drive) / std::tanh(p.drive);
            for (Stage& stage : stages) {
                if (i % 16 == 0) {
                    // Halfway from 400 to 100 Hz this is 200 Hz, the middle by ratio.
                    double cutoff = Toward(stage.from, stage.to, along);
                    if (p.sweepDepth != 0) cutoff *= std::exp2(p.sweepDepth * sweep.At(i));
                    stage.svf.Set(cutoff, p.q);
                }
                const Svf::Out out = stage.svf.Step(v);
                v = stage.pick == 0 ? out.low : stage.pick == 1 ? out.band : out.high;
            }
            x[i] = v;
        }
    }

    // Level: envelope (not in a periodic voice), tremolo, flutter and gain.
    const Lfo tremolo(p.tremoloRate, frames, periodic);
    const Drift flutter(random, p.flutterRate, frames, periodic);
    // At most half the voice. A release of 0 never reaches the division below, because t stays
    // under `seconds`.
    const double release = std::min(p.release, seconds / 2);
    std::vector<float> out(x.size());
    const double fallStep = p.decay > 0 ? std::exp(-1.0 / (p.decay * kRate)) : 1.0;
    double fall = 1.0;  // the decay's share, from the end of the hold on
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double level = p.gain;
        if (!periodic) {
            if (t < p.attack) {
                level *= t / p.attack;
            } else if (p.decay > 0 && t > p.attack + p.hold) {
                // With sustain 0.25 the level is about 0.53 one decay time after the hold. A decay
                // of 0 skips this branch, so the voice stays at full gain until its release and
                // sustain has no effect.
                level *= p.sustain + (1.0 - p.sustain) * fall;
                fall *= fallStep;
            }
            if (t > seconds - release) level *= (seconds - t) / release;
        }
        // At depth 0.4 the level moves between 1, where the sine is at its top, and 0.6, where it
        // is at its bottom.
        if (p.tremoloDepth != 0) level *= 1.0 - p.tremoloDepth * (0.5 - 0.5 * tremolo.At(i));
        // The floor at 0 keeps a deep flutter from turning the signal upside down.
        if (p.flutterDepth != 0) level *= std::max(0.0, 1.0 + p.flutterDepth * flutter.At(i));
        out[i] = static_cast<float>(x[i] * level);
    }
    return out;
}

}  // namespace sfx
