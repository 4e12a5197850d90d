/*
 * Keeps a brain's state, action and held buttons in the variables of the Brain instance that runs
 * it, and turns the stored numbers into text. A state change takes two steps: set_nextAIState
 * stores the request in nextState, and processNextAiState takes it up and drops the current
 * action. An action change goes through setAction, which calls clearAction first so that the new
 * action starts at counter 0. Buttons live in the brain's grid, one column each in row 0, where
 * press writes 1 and release writes 0.
 */
#include "ai/BrainCore.h"

#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"

namespace ksl {

using namespace ai;

namespace {

// Columns run from 0 to 5, so this is the first number that is no button. The forward and back
// codes (8 and 9) lie beyond it and must be turned into left or right before the range test.
constexpr double kButtons = 6;  // the width of a brain's button grid

struct Name {
    double value;
    const char* name;
};

const Name kStates[] = {
    {stBrawl, "stBrawl"},
    {stCloseTheGap, "stCloseTheGap"},
    {stFence, "stFence"},
    {stHoldTheHighGround, "stHoldTheHighGround"},
    {stRunToGoal, "stRunToGoal"},
    {stSuicide, "stSuicide"},
    {stTakeTheHighGround, "stTakeTheHighGround"},
    {stWaitForControl, "stWaitForControl"},
    {stWaitForNewPlayer, "stWaitForNewPlayer"},
};

// Action 3 has no name: its text is the number itself.
const Name kActions[] = {
    {acApproachEdge, "acApproachEdge"},
    {acBackOff, "acBackOff"},
    {acBackOffGuarded, "acBackOffGuarded"},
    {acBlockDiveKick, "acBlockDiveKick"},
    {acBlockThrownSword, "acBlockThrownSword"},
    {acBunnyHopTaunt, "acBunnyHopTaunt"},
    {acClimbWall, "acClimbWall"},
    {acDiveKick, "acDiveKick"},
    {acFindWeapon, "acFindWeapon"},
    {acFinishHim, "acFinishHim"},
    {acGetOffWall, "acGetOffWall"},
    {acGetRatherClose, "acGetRatherClose"},
    {acGetUp, "acGetUp"},
    {acGuard, "acGuard"},
    {acJumpOverOtherPlayer, "acJumpOverOtherPlayer"},
    {acKick, "acKick"},
    {acLookForOpening, "acLookForOpening"},
    {acLunge, "acLunge"},
    {acPause, "acPause"},
    {acPunch, "acPunch"},
    {acRollUnderOtherPlayer, "acRollUnderOtherPlayer"},
    {acRunAtWall, "acRunAtWall"},
    {acRunOutOfLog, "acRunOutOfLog"},
    {acRunToDeath, "acRunToDeath"},
    {acRunToGoal, "acRunToGoal"},
    {acRunTowardOpponent, "acRunTowardOpponent"},
    {acSweepKick, "acSweepKick"},
    {acThrowSword, "acThrowSword"},
    {acWaitUntilOnGround, "acWaitUntilOnGround"},
    {acJumpBackToSafety, "acJumpBackToSafety"},
};

const Name kPersonalities[] = {
    {aiCharBrawlOnly, "aiCharBrawlOnly"},
    {aiCharDiveKicksALot, "aiCharDiveKicksALot"},
    {aiCharJumpy, "aiCharJumpy"},
    {aiCharNeverLunge, "aiCharNeverLunge"},
    {aiCharNoDiveKick, "aiCharNoDiveKick"},
    {aiCharNoThrow, "aiCharNoThrow"},
    {aiCharPacifist, "aiCharPacifist"},
    {aiCharParryMaster, "aiCharParryMaster"},
    {aiCharRunNLunge, "aiCharRunNLunge"},
    {aiCharStaredown, "aiCharStaredown"},
    {aiCharThrowsALot, "aiCharThrowsALot"},
    {aiCharTutorialGetPunched, "aiCharTutorialGetPunched"},
    {aiCharTutorialJustThrow, "aiCharTutorialJustThrow"},
};

// The value's name from the table, else the prefix and the value's text.
template <size_t N>
Value NameOf(CInstance* self, CInstance* other, const Name (&table)[N], double value, const char* prefix) {
    // A linear search in which the first match wins; the order of the rows does not matter as long
    // as their values differ. With the state table, 103 gives "stFence", while 110 has no row and
    // gives "ai_110".
    for (const Name& n : table) {
        if (Eq(value, n.value)) return Value(n.name);
    }
    Value text(prefix);
    text += Call(kslFunc_string, self, other, value);
    return text;
}

// Only reports: the callers return with it, so a number out of range leaves the grid untouched.
void BadButton(CInstance* self, CInstance* other) { Call(kslFunc_show_debug_message, self, other, "bad button!"); }

}  // namespace

double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findBrainWithPlayerIndex");
    // The loop points self at each Brain in turn, so the reads inside concern that brain and not
    // the caller.
    for (With w(self, other, obj::Brain); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) return Id(self);
    }
    return kNoone;
}

double findOppositeIndex(double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findOppositeIndex");
    if (Eq(playerIndex, 1)) return 2;
    if (Eq(playerIndex, 2)) return 1;
    return -1;
}

// On the arcade ladder the rung's personality, without a draw; elsewhere
// one draw from the brain's own pool.
void pickPersonality(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pickPersonality");
    if (Exists(self, other, obj::ArcadeMode)) {
        // The ladder's current level is the key into its map of personalities.
        Set(self, kslVar_personality,
            Call(kslFunc_ds_map_find_value, self, other, Of(obj::ArcadeMode, kslVar_personalityMap),
                 Of(obj::ArcadeMode, kslVar_level)));
        return;
    }
    Value pool = Get(self, kslVar_personalities);
    // irandom includes its upper bound, hence the size less one: a pool of three draws an index
    // from 0 to 2.
    double last = Call(kslFunc_ds_list_size, self, other, pool).Real() - 1;
    Set(self, kslVar_personality,
        Call(kslFunc_ds_list_find_value, self, other, pool, Call(kslFunc_irandom, self, other, last)));
}

// The brain's Create event runs before its player is set.
double createBrainForPlayer(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_createBrainForPlayer");
    double brain = make(self, other, obj::Brain);
    SetOf(brain, kslVar_playerIndex, playerIndex);
    // A call without a calling instance has nowhere to store the id and gets it from the return
    // value alone.
    if (self) Set(self, kslVar_b, brain);
    return brain;
}

void clearAction(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_clearAction");
    Set(self, kslVar_action, acNone);
    Set(self, kslVar_actionCounter, 0);
    Set(self, kslVar_actionCompleted, 0);
    Set(self, kslVar_actionSuggestion, -1);
    Set(self, kslVar_actionFailed, 0);
    // Goes through release, so in the match's first two frames the fields above are reset but the
    // grid stays as it is.
    ReleaseAll(self, other, Real(self, kslVar_playerIndex));
}

void set_nextAIState(CInstance* self, CInstance*, double state) {
    ScriptTraceScope trace("ksl_Script_set_nextAIState");
    // Only the last request before processNextAiState runs counts, as each call overwrites the one
    // before.
    Set(self, kslVar_nextState, state);
}

// nextState keeps the request, so it is entered once; no button is let go.
bool processNextAiState(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_processNextAiState");
    const double next = Real(self, kslVar_nextState);
    if (Eq(next, Real(self, kslVar_state)) || Eq(next, -1)) return false;
    Set(self, kslVar_state, next);
    Set(self, kslVar_stateCounter, 0);
    // With no action current, a setAction that follows sees a difference even for the action that
    // was running, and so clears and starts it afresh.
    Set(self, kslVar_action, acNone);
    Set(self, kslVar_actionCounter, -1);
    Set(self, kslVar_actionCompleted, 0);
    Set(self, kslVar_actionSuggestion, -1);
    return true;
}

// Forward (8) and back (9) by the fencer's facing, a missing fencer facing
// left; a direction lets go of its opposite first. The grid is always the
// caller's own.
void press(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_press");
    if (Eq(button, kForward) || Eq(button, kBack)) {
        const bool right = Eq(Field(findManByPlayerIndex(self, other, playerIndex), kslVar_facingXScale), 1);
        // Facing right, back (9) compares true with false and gives left; facing left, it compares
        // false with false and gives right.
        button = (right == Eq(button, kForward)) ? kRight : kLeft;
    }
    // Indexed by the button pressed, so the order must match kLeft, kRight, kUp, kDown as 0 to 3.
    // Jump and attack match no entry and release nothing.
    static const double kOpposite[] = {kRight, kLeft, kDown, kUp};
    for (int b = 0; b < 4; ++b) {
        if (Eq(button, b)) release(self, other, playerIndex, kOpposite[b]);
    }
    if (!Lt(button, kButtons)) return BadButton(self, other);
    Call(kslFunc_ds_grid_set, self, other, Get(self, kslVar_grid), button, 0, 1);
}

// Nothing is let go of in the match's first two frames.
void release(CInstance* self, CInstance* other, double, double button) {
    ScriptTraceScope trace("ksl_Script_release");
    // Tested before the button's range, so a bad button goes unreported in those frames too. press
    // has no such test and works from the start.
    if (Lt(RealOf(obj::System, kslVar_frame), 2)) return;
    if (!Lt(button, kButtons)) return BadButton(self, other);
    Call(kslFunc_ds_grid_set, self, other, Get(self, kslVar_grid), button, 0, 0);
}

Value getAIStateString(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getAIStateString");
    return NameOf(self, other, kStates, Real(self, kslVar_state), "ai_");
}

// Action 3 gives the number 3 itself, a real.
Value getAIActionString(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getAIActionString");
    const double action = Real(self, kslVar_action);
    // The table has no row for this action, so without this test the result would be the text
    // "action_3". No action (-1) has no row either and gives "action_-1".
    if (Eq(action, acStepBackFromLedge)) return Value(acStepBackFromLedge);
    return NameOf(self, other, kActions, action, "action_");
}

const char* aiActionName(double action) {
    // Finds no row for action 3 or for -1, so callers must be ready for null. A name found is a
    // string literal: it stays valid and must not be freed.
    for (const Name& n : kActions) {
        if (Eq(action, n.value)) return n.name;
    }
    return nullptr;
}

Value getPersonalityString(CInstance* self, CInstance* other, double personality) {
    ScriptTraceScope trace("ksl_Script_getPersonalityString");
    return NameOf(self, other, kPersonalities, personality, "??? ");
}

void setAction(CInstance* self, CInstance* other, double action) {
    ScriptTraceScope trace("ksl_Script_setAction");
    // Asking again for the running action changes nothing: its counter, reports and buttons carry
    // on, so a repeated call does not restart it.
    if (Eq(Real(self, kslVar_action), action)) return;
    clearAction(self, other);
    // Must follow clearAction, which sets the action to none.
    Set(self, kslVar_action, action);
}

}  // namespace ksl

namespace ksl::ai {

void ReleaseAll(CInstance* self, CInstance* other, double playerIndex) {
    // Each button passes through release and its frame test; the player index is handed on, but
    // release does not use it.
    for (double button : {kLeft, kRight, kUp, kDown, kAttack, kJump}) release(self, other, playerIndex, button);
}

}  // namespace ksl::ai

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
