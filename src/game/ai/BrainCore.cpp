#include "ai/BrainCore.h"

#include "match/GeneralUtilities.h"

namespace ksl {

// A stand-in until the computer opponents land, as stated whole.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findBrainWithPlayerIndex");
    for (With w(self, other, obj::Brain); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) return Id(self);
    }
    return kNoone;
}

// A stand-in until the computer opponents land, as stated whole.
double findOppositeIndex(double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findOppositeIndex");
    if (Eq(playerIndex, 1)) return 2;
    if (Eq(playerIndex, 2)) return 1;
    return -1;
}

// A stand-in until the computer opponents land: outside the arcade ladder,
// the one draw of the generator from the brain's pool of nine personalities.
void pickPersonality(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pickPersonality");
    static const double kPool[] = {10, 6, 5, 11, 4, 2, 1, 8, 9};
    constexpr int kCount = sizeof kPool / sizeof kPool[0];
    int pick = Call(kslFunc_irandom, self, other, kCount - 1).Int();
    Set(self, kslVar_personality, kPool[pick]);
    StandIn_Note("pickPersonality", Id(self));
}

// A stand-in until the computer opponents land, as stated whole: the
// brain's Create event runs before its player is set.
double createBrainForPlayer(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_createBrainForPlayer");
    double brain = make(self, other, obj::Brain);
    SetOf(brain, kslVar_playerIndex, playerIndex);
    return brain;
}

// A stand-in until the computer opponents land: empties the current action;
// a brain presses nothing yet, so no button is let go of.
void clearAction(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_clearAction");
    Set(self, kslVar_action, -1);
    for (const CompiledNameCell* var : {&kslVar_actionCounter, &kslVar_actionCompleted, &kslVar_actionFailed}) {
        Set(self, *var, 0);
    }
}

// A stand-in until the computer opponents land, as stated whole.
void setAction(CInstance* self, CInstance* other, double action) {
    ScriptTraceScope trace("ksl_Script_setAction");
    if (Eq(Real(self, kslVar_action), action)) return;
    clearAction(self, other);
    Set(self, kslVar_action, action);
}

}  // namespace ksl

KSL_SCRIPT(createBrainForPlayer)
KSL_SCRIPT(clearAction)
KSL_SCRIPT(setAction)
KSL_SCRIPT(findBrainWithPlayerIndex)
KSL_SCRIPT(findOppositeIndex)
KSL_SCRIPT(pickPersonality)
