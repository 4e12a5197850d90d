#include "ai/BrainCore.h"

#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

constexpr double kButtons = 6;  // the width of a brain's button grid

}  // namespace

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
// the one draw of the generator from the brain's own list of personalities.
void pickPersonality(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pickPersonality");
    Value pool = Get(self, kslVar_personalities);
    double last = Call(kslFunc_ds_list_size, self, other, pool).Real() - 1;
    Set(self, kslVar_personality,
        Call(kslFunc_ds_list_find_value, self, other, pool, Call(kslFunc_irandom, self, other, last)));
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

// A stand-in until the computer opponents land, as stated whole.
void clearAction(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_clearAction");
    Set(self, kslVar_action, -1);
    Set(self, kslVar_actionCounter, 0);
    Set(self, kslVar_actionCompleted, 0);
    Set(self, kslVar_actionSuggestion, -1);
    Set(self, kslVar_actionFailed, 0);
    const double player = Real(self, kslVar_playerIndex);
    for (double button : {0, 1, 2, 3, 5, 4}) release(self, other, player, button);
}

// A stand-in until the computer opponents land, as stated whole.
void set_nextAIState(CInstance* self, CInstance*, double state) {
    ScriptTraceScope trace("ksl_Script_set_nextAIState");
    Set(self, kslVar_nextState, state);
}

// A stand-in until the computer opponents land, as stated whole: nextState
// keeps the request, so it is entered once.
bool processNextAiState(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_processNextAiState");
    const double next = Real(self, kslVar_nextState);
    if (Eq(next, Real(self, kslVar_state)) || Eq(next, -1)) return false;
    Set(self, kslVar_state, next);
    Set(self, kslVar_stateCounter, 0);
    Set(self, kslVar_action, -1);
    Set(self, kslVar_actionCounter, -1);
    Set(self, kslVar_actionCompleted, 0);
    Set(self, kslVar_actionSuggestion, -1);
    return true;
}

// A stand-in until the computer opponents land, as stated whole: forward
// (8) and back (9) by the fencer's facing; a direction lets go of its
// opposite first.
void press(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_press");
    if (Eq(button, 8) || Eq(button, 9)) {
        const bool right = Eq(RealOf(findManByPlayerIndex(self, other, playerIndex), kslVar_facingXScale), 1);
        button = (right == Eq(button, 8)) ? 1 : 0;
    }
    static const double kOpposite[] = {1, 0, 3, 2};
    if (Ge(button, 0) && Lt(button, 4)) release(self, other, playerIndex, kOpposite[Int(button)]);
    if (!Lt(button, kButtons)) {
        Call(kslFunc_show_debug_message, self, other, "bad button!");
        return;
    }
    Call(kslFunc_ds_grid_set, self, other, Get(self, kslVar_grid), button, 0, 1);
}

// A stand-in until the computer opponents land, as stated whole: nothing
// is let go of in the match's first two frames.
void release(CInstance* self, CInstance* other, double, double button) {
    ScriptTraceScope trace("ksl_Script_release");
    if (Lt(RealOf(obj::System, kslVar_frame), 2)) return;
    if (!Lt(button, kButtons)) {
        Call(kslFunc_show_debug_message, self, other, "bad button!");
        return;
    }
    Call(kslFunc_ds_grid_set, self, other, Get(self, kslVar_grid), button, 0, 0);
}

namespace {

// "??? " and the number, the text of a value without a name.
Value Unnamed(CInstance* self, CInstance* other, double value) {
    Value text("??? ");
    text += Call(kslFunc_string, self, other, value);
    return text;
}

}  // namespace

// Stand-ins until the computer opponents land: no name is known yet.
Value getAIStateString(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getAIStateString");
    return Unnamed(self, other, Real(self, kslVar_state));
}

Value getAIActionString(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getAIActionString");
    return Unnamed(self, other, Real(self, kslVar_action));
}

Value getPersonalityString(CInstance* self, CInstance* other, double personality) {
    ScriptTraceScope trace("ksl_Script_getPersonalityString");
    return Unnamed(self, other, personality);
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
KSL_SCRIPT(set_nextAIState)
KSL_SCRIPT(processNextAiState)
KSL_SCRIPT(press)
KSL_SCRIPT(release)
KSL_SCRIPT(getAIStateString)
KSL_SCRIPT(getAIActionString)
KSL_SCRIPT(getPersonalityString)
