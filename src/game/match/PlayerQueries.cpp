#include "match/PlayerQueries.h"

namespace ksl {

// Stand-in, as stated whole.
double findManByPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findManByPlayerIndex");
    for (With w(self, other, obj::Man); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) return Id(self);
    }
    return kNoone;
}

}  // namespace ksl

KSL_SCRIPT(findManByPlayerIndex)
