#pragma once
// Music recipes: a stage family's song as layers on one tempo, each a loop
// of the family's length, and its title tunes:
//   music <family>
//     by "<what in the game plays it>"
//     tempo <beats a minute>
//     bars <count>            # the loop's length
//     beats <per bar>         # 4 unless given
//     define <name> "<cells>" # cells that patterns can name; more lines add more
//     instrument <name>       # voices; "note" (Hz), "len" (s) and "vel" are the
//                             # note's; a voice without "freq" plays the note
//       <voices ...>
//     end
//     layer <name>            # a stereo loop of the family's length
//       by "<its part in the mix>"
//       gain <g>
//       echo <beats> <feedback> <mix>
//       use <layer>           # that layer's patterns too
//       play <instrument> <step> <cells> [gain g] [pan p] [transpose t] [bars a b]
//       chords <instrument> <step> <cells> [octave o] [gain g] [pan p] [bars a b]
//       arp <instrument> <step> <cells> rate <step> [order o] [rhythm "x . x -"] [octave o] ...
//     end
//     tune <name>             # a title tune: a layer with a length of its own
//       bars <count>
//       ...
//     end
//   end
// An arp plays the chord of its cells one note a step of its rate, in the
// order up, down, updown, root (the root only) or bounce (root, octave),
// on the x (X accents) of its rhythm, "-" holding the note.
// A step is a fraction of four beats (1/16 is a sixteenth note). Cells are
// notes (C4, F#3, Bb2), x and X (a hit, X accented), chords (Dm, Bb, F#m7,
// Csus4, G5 ...), "-" (holds the cell before), "." (rest) and "|" (a bar
// line, for the eye). A pattern repeats to fill its bars (all of them, or
// bars a to b), which must hold it a whole number of times.
// The family's layers are levelled together: all of them at full gain
// peak below the ceiling.

#include <map>
#include <vector>

#include "Sound.h"
#include "Voice.h"

namespace sfx {

// Instruments by name. Those outside a music block serve every family.
using Instruments = std::map<std::string, std::vector<VoiceRecipe>>;

// Adds an "instrument" block; throws art::RecipeError for a second one of a name.
void ReadInstrument(const art::Statement& block, Instruments& into);

class MusicRecipe {
public:
    // Reads a "music" block, which can play the shared instruments too;
    // throws art::RecipeError.
    MusicRecipe(const art::Statement& block, const Instruments& shared);

    const std::string& Family() const { return family_; }
    // Layers in recipe order, then tunes.
    std::vector<Plan> Plans() const;
    // Every layer and tune, levelled.
    std::vector<Rendered> Render() const;

    struct Part {
        Plan plan;
        int bars = 0;
        double gain = 1;
        double echoBeats = 0, echoFeedback = 0, echoMix = 0;
        std::vector<art::Statement> patterns;
    };

private:
    std::vector<Channel> RenderPart(const Part& part) const;
    // Adds the pattern's notes to `out`; with none, only checks the pattern.
    void RenderPattern(const Part& part, const art::Statement& s, size_t index, std::vector<Channel>* out) const;
    std::vector<std::string> Cells(const art::Statement& s, size_t word) const;

    std::string family_, by_, where_;
    double tempo_ = 120;
    int bars_ = 0, beats_ = 4;
    std::map<std::string, std::string> defines_;
    Instruments instruments_;
    std::vector<Part> layers_, tunes_;
};

// Chord tones in hertz, the root in `octave`; false when `name` is no chord.
bool ChordTones(const std::string& name, int octave, std::vector<double>* tones);

}  // namespace sfx
