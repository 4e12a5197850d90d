#include "ai/BrainCore.h"

namespace ksl {

// Stand-in, as stated whole.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findBrainWithPlayerIndex");
    for (With w(self, other, obj::Brain); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) return Id(self);
    }
    return kNoone;
}

}  // namespace ksl

KSL_SCRIPT(findBrainWithPlayerIndex)
