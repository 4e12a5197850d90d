/*
 * Writes 0 in place into the win maps that each System holds for its two players, so clearing
 * twice gives the same result.
 */
#include "modes/WinCountReset.h"

namespace ksl {

void clearWins(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_clearWins");
    for (With w(self, other, obj::System); w.Next();) {
        for (int player = 1; player <= 2; ++player) {
            Value wins = Get(self, kslVar_wins, At(player));
            for (int level = 20; level <= 23; ++level) Call(kslFunc_ds_map_replace, self, other, wins, level, 0);
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(clearWins)
