#pragma once
// The sound program: reads every recipe file (*.sfx) of a folder and makes
// every sound the recipes name, as <name>.wav (effects) or <name>.ogg
// (ambient loops and music) in an output folder, with levels.txt (each
// sound's length, peak and loudness) for review.

#include <functional>
#include <string>
#include <vector>

#include "Effect.h"
#include "Music.h"

namespace sfx {

class SoundSet {
public:
    // Reads the recipes; throws art::RecipeError naming the file and line
    // of the first fault (a sound made twice among them).
    static SoundSet Read(const std::string& dir);
    // The same from the text of one recipe file, `file` naming it in messages.
    static SoundSet ReadText(const std::string& text, const std::string& file);

    // Every sound, in recipe order.
    std::vector<Plan> Plans() const;
    // The work in parts that can run at once: one variant of an effect, or a
    // music family, whose layers are levelled together.
    size_t JobCount() const { return jobs_.size(); }
    std::vector<Rendered> Make(size_t job) const;

private:
    static SoundSet FromStatements(const std::vector<art::Statement>& statements);

    std::vector<EffectRecipe> effects_;
    std::vector<MusicRecipe> music_;
    struct Job {
        long effect;  // -1 for music
        size_t index; // variant, or music family
    };
    std::vector<Job> jobs_;
};

// Turns a streamed sound into its Ogg file's bytes.
using OggEncoder = std::function<std::vector<uint8_t>(const Rendered&)>;

// Makes every sound into `outDir` on `threads` workers. Throws the first
// fault (std::runtime_error) once every worker has stopped.
void MakeAll(const SoundSet& set, const std::string& outDir, const OggEncoder& ogg, unsigned threads);

// The bytes of a sound's file: WAV for effects, `ogg` for the others.
std::vector<uint8_t> FileBytes(const Rendered& sound, const OggEncoder& ogg);

}  // namespace sfx
