#pragma once
// Effect and ambient recipes:
//   sound <name> [<name> ...]
//     by "<what in the game plays it>"
//     length <seconds>
//     loop                 # plays looped: its end meets its start
//     stream               # an ambient loop: mono Ogg beside the program
//     level <dBFS>         # an ambient loop's loudness
//     <voices ...>
//   end
// Several names make variants of one recipe: the value v counts them from 0
// (n is their number) and each draws its own random numbers, seeded by its
// name. "len" is the sound's length.

#include <vector>

#include "Sound.h"
#include "Voice.h"

namespace sfx {

class EffectRecipe {
public:
    // Reads a "sound" block; throws art::RecipeError.
    explicit EffectRecipe(const art::Statement& block);

    const std::vector<std::string>& Names() const { return names_; }
    Plan PlanOf(size_t variant) const;
    Rendered Render(size_t variant) const;

private:
    // The scope of a variant: v, n, len and its generator (already drawn
    // from for the length, as the plan draws).
    double Length(size_t variant, art::Scope* scope, art::Random* random) const;

    std::vector<std::string> names_;
    std::string where_, by_;
    art::Statement lengthStatement_;
    bool loop_ = false, stream_ = false;
    double level_ = -22.0;
    std::vector<VoiceRecipe> voices_;
};

}  // namespace sfx
