#pragma once
// What a scenario sees of the running game: variables read by name (for
// its expectations and the runner's --print), asset names turned into
// their indices, and the expectations checked after each step.

#include <cstdint>
#include <string>
#include <vector>

#include "Code/Ksl.h"
#include "Scenario.h"

namespace sim {

// The value a scenario gives: a number, a text, or an asset's index. False
// with a message naming `where` when the asset is none of the game's.
bool Observe_Resolve(const SimValue& value, const std::string& where, ksl::Value* out, std::string* error);

// The sound effect a note of the game's sound script starts, or -1 for any
// other note.
int32_t Observe_SoundOfNote(const std::string& note);

// The n-th instance of an object in the room's instance order, descendants
// counted, as a variable's name picks it; null when there are fewer.
CInstance* Observe_Instance(int32_t object, int n);

class Observer {
public:
    // Resolves the names of the expectations and of the printed variables
    // once the game data is loaded; false with a message naming the field.
  bool Prepare(const std::vector<SimExpect>& expect, const std::vector<SimVarRef>& print, std::string* error);
  // Checks the expectations of this step; `sounds` are the sound effects
  // started during it. Appends one message per failure, and one to `met`
  // per "by" expectation first met at this step.
  void Check(int step, const std::vector<int32_t>& sounds, std::vector<std::string>* failures,
             std::vector<std::string>* met);
  // The printed variables, "name=value" each, separated by spaces.
  std::string Printed() const;

private:
    struct Probe {
        SimVarRef ref;
        int32_t object = -1;  // -1: a global
        int32_t variable = -1;
    };
    struct Expectation {
        const SimExpect* spec = nullptr;
        int32_t index = -1;  // the room, the counted object or the sound
        Probe probe;
        ksl::Value is;
        int metAt = -1;  // a "by" expectation's first step that met it
    };
    bool PrepareProbe(const SimVarRef& ref, const std::string& where, Probe* probe, std::string* error) const;
    // False when there is no such instance or the variable is unset.
    static bool Read(const Probe& probe, ksl::Value* out);
    // Whether the expectation holds now; if not, what was looked at, the
    // value expected and the value seen.
    static bool Holds(const Expectation& x, const std::vector<int32_t>& sounds, std::string* what,
                      std::string* expected, std::string* seen);

    std::vector<Expectation> m_expect;
    std::vector<Probe> m_print;
};

}  // namespace sim
