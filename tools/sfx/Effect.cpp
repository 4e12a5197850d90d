/*
 * Turns a "sound" block into finished mono samples, one result for each name in it. The
 * constructor reads and checks the block, keeping the length and voices as recipes because their
 * values can differ by variant. PlanOf and Render each start a new generator seeded by the
 * variant's name and draw the length first, which makes them agree on it. Render then evaluates
 * the voices in that scope, mixes them into one channel and levels the result.
 */
#include "Effect.h"

#include <cmath>

#include "Dsp.h"

namespace sfx {

EffectRecipe::EffectRecipe(const art::Statement& block) : where_(block.Where()) {
    for (size_t i = 1; i < block.words.size(); ++i) names_.push_back(block.words[i].text);
    if (names_.empty()) Fail(where_, "\"sound\" needs at least one name");
    bool hasLength = false;
    for (const art::Statement& s : block.body) {
        const std::string& k = s.Keyword();
        if (k == "by") {
            by_ = QuotedText(s);
        } else if (k == "length") {
            if (s.words.size() != 2) Fail(s.Where(), "\"length\" takes the seconds");
            // Kept unevaluated, since the length may depend on v, n or random draws, which are
            // known only for a variant.
            lengthStatement_ = s;
            hasLength = true;
        } else if (k == "loop" || k == "stream") {
            if (s.words.size() != 1) Fail(s.Where(), "\"" + k + "\" takes nothing");
            (k == "loop" ? loop_ : stream_) = true;
        } else if (k == "level") {
            // Evaluated once in an empty scope: the level is shared by the variants and cannot
            // refer to v, n or len.
            art::Scope none;
            level_ = EvalWord(s, 1, none);
        } else {
            // Any other keyword is taken for a voice, so a misspelt setting is left to ReadVoice
            // to judge.
            voices_.push_back(ReadVoice(s));
        }
    }
    // These checks wait for the whole block, so its statements may come in any order.
    if (by_.empty()) Fail(where_, names_[0] + " needs a \"by\": what in the game plays it");
    if (!hasLength) Fail(where_, names_[0] + " needs a \"length\"");
    if (voices_.empty()) Fail(where_, names_[0] + " has no voice");
    if (stream_ && !loop_) Fail(where_, names_[0] + ": a streamed ambience plays looped; it needs \"loop\"");
}

double EffectRecipe::Length(size_t variant, art::Scope* scope, art::Random* random) const {
    // The scope only points to the generator, so the caller must keep it alive while expressions
    // are evaluated.
    scope->random = random;
    scope->values["v"] = static_cast<double>(variant);
    scope->values["n"] = static_cast<double>(names_.size());
    const double length = EvalWord(lengthStatement_, 1, *scope);
    // Written as a negated range so that a NaN length is refused as well. The lower bound also
    // keeps the frame count at 44 or more, so Render's modulo never divides by zero.
    if (!(length > 0.001 && length <= 120.0)) Fail(lengthStatement_.Where(), "a sound lasts 0.001 to 120 s");
    // Set only after the evaluation: the length cannot be given in terms of itself, but the voices
    // can use it.
    scope->values["len"] = length;
    return length;
}

Plan EffectRecipe::PlanOf(size_t variant) const {
    art::Scope scope;
    art::Random random(art::HashName(names_[variant]));
    Plan plan;
    plan.name = names_[variant];
    plan.kind = stream_ ? Kind::Ambient : Kind::Effect;
    plan.loop = loop_;
    plan.frames = std::lround(Length(variant, &scope, &random) * kRate);
    plan.by = by_;
    plan.where = where_;
    return plan;
}

Rendered EffectRecipe::Render(size_t variant) const {
    art::Scope scope;
    // Needs the same seed as PlanOf, as the length is drawn in both; here the generator then goes
    // on to serve the voices.
    art::Random random(art::HashName(names_[variant]));
    const double length = Length(variant, &scope, &random);
    Rendered out;
    out.plan = PlanOf(variant);
    const long frames = out.plan.frames;
    Channel mix(static_cast<size_t>(frames), 0.0f);
    for (size_t v = 0; v < voices_.size(); ++v) {
        // The voices share one generator through the scope, so a random draw added to one shifts
        // the numbers of those after it.
        const std::vector<VoiceParams> parts = EvaluateVoice(voices_[v], scope, length);
        for (size_t p = 0; p < parts.size(); ++p) {
            const VoiceParams& voice = parts[p];
            const long start = std::lround(voice.at * kRate);
            const long count = std::lround(voice.length * kRate);
            // (Rounding "at" and "for" apart may add a sample.)
            if (!loop_ && start + count > frames + 2)
                Fail(voices_[v].where, names_[variant] + ": the voice runs past the end of the sound");
            // A voice that fills a loop runs periodically; any other wraps round.
            const bool periodic = loop_ && start == 0 && count == frames && parts.size() == 1;
            // Each part has its own seed, such as "hit/0/2" for the third part of the first voice,
            // so its samples do not hang on how much the others draw.
            const uint64_t seed = art::HashName(names_[variant] + "/" + std::to_string(v) + "/" + std::to_string(p));
            const std::vector<float> samples = RenderVoice(voice, seed, periodic, static_cast<int>(frames));
            for (size_t i = 0; i < samples.size(); ++i) {
                const long at = start + static_cast<long>(i);
                // In a loop of 1000 frames, sample 1003 is added to 3, so a tail sounds on under
                // the start. Without a loop, what lies past the end is dropped.
                if (loop_ || at < frames) mix[static_cast<size_t>(at % frames)] += samples[i];
            }
        }
    }
    out.channels.push_back(std::move(mix));
    // The recipe's level applies to streams only; other sounds get the common loudness.
    Normalise(out.channels, stream_ ? level_ : kEffectLoudness, kPeakCeiling, loop_);
    return out;
}

}  // namespace sfx
