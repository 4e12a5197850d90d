/*
 * Answers whether a game variant applies right now, by combining System's switches with the
 * current flow and, for some, with the presence of a match. The queries go through three helpers:
 * one for switches that turn something on, one for permissions that take something away, and one
 * that also wants a Match. Nothing is cached, so a changed switch or flow counts from the next
 * call. variantInterrupt builds on these queries to decide whether a button counts as held, and
 * calls the button check, which leads back into it.
 */
#include "modes/Flows.h"
#include "modes/GameVariants.h"

#include <cmath>

#include "input/ButtonChecks.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

// A switch of System that is on, while variants are in force.
bool Variant(CInstance* self, CInstance* other, const CompiledNameCell& variant) {
    // The flow is tested first, so a switch left on has no effect in other flows.
    return variantsActive(self, other) && IsOf(obj::System, variant);
}

// A permission of System switched off: only the number 0 counts, so a
// text never takes the move away.
bool Forbidden(CInstance* self, CInstance* other, const CompiledNameCell& permission) {
    // Outside the variant flows nothing is forbidden, so the move stays available even with its
    // permission at 0.
    if (!variantsActive(self, other)) return false;
    Value allowed = Of(obj::System, permission);
    // The type is tested before Real() is taken. The number 0 forbids; 1 or a text such as "0"
    // doesn't.
    return allowed.IsNumber() && Eq(allowed.Real(), 0);
}

bool MatchVariant(CInstance* self, CInstance* other, const CompiledNameCell& variant) {
    return Variant(self, other, variant) && Exists(self, other, obj::Match);
}

enum Button { kUp = 2, kDown = 3, kJump = 4 };
// Compared strictly and without regard to direction: -2 counts as running, exactly 1.1 doesn't.
constexpr double kSkipSpeed = 1.1;

}  // namespace

bool variantsActive(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_variantsActive");
    double flow = RealOf(obj::System, kslVar_flow);
    // The warm-up before a tournament match runs under kCountDownFlow, so variants are off there.
    // They come into force when CountDownToStart switches to kLadderFlow, just before it starts
    // the match.
    return Eq(flow, kLocalFlow) || Eq(flow, kLadderFlow);
}

bool divekicksDisabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_divekicksDisabled");
    // The sense is reversed against the switches below: System holds a permission, and the answer
    // is true when it has been withdrawn.
    return Forbidden(self, other, kslVar_divekicks);
}

bool throwsDisabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_throwsDisabled");
    return Forbidden(self, other, kslVar_throws);
}

bool lowGravityEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lowGravityEnabled");
    return Variant(self, other, kslVar_lowGravity);
}

bool suddenDeathOnlyEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_suddenDeathOnlyEnabled");
    return Variant(self, other, kslVar_suddenDeathOnly);
}

bool throwsOnlyEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_throwsOnlyEnabled");
    return Variant(self, other, kslVar_throwsOnly);
}

bool skippyModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_skippyModeEnabled");
    return Variant(self, other, kslVar_skippyMode);
}

bool babyModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_babyModeEnabled");
    return Variant(self, other, kslVar_babyMode);
}

bool spineSwordsEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_spineSwordsEnabled");
    return Variant(self, other, kslVar_spineSwords);
}

bool boomerangSwordsEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_boomerangSwordsEnabled");
    return Variant(self, other, kslVar_boomerangSwords);
}

bool turboModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_turboModeEnabled");
    return MatchVariant(self, other, kslVar_turboMode);
}

bool slowModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_slowModeEnabled");
    return MatchVariant(self, other, kslVar_slowMode);
}

// The switch itself, not reduced to 1 or 0.
Value trailsEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_trailsEnabled");
    return variantsActive(self, other) ? Of(obj::System, kslVar_trails) : Value(0);
}

bool variantInterrupt(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_variantInterrupt");
    // Asking for "down" here goes through this gate again: with baby mode
    // on, "down" is always held and "up" never forced.
    if (Eq(button, kUp) && throwsOnlyEnabled(self, other) && Exists(self, other, obj::Match) &&
        !checkPlayerIndexButtonDown(self, other, playerIndex, kDown)) {
        // The nested question about "down" ends after one round, because that branch asks for no
        // further button. Holding down is thus the player's way to stop the forced "up".
        return true;
    }
    // Needs a Match, so baby mode doesn't hold "down" in menus.
    if (Eq(button, kDown) && babyModeEnabled(self, other) && Exists(self, other, obj::Match)) return true;
    if (Eq(button, kJump) && skippyModeEnabled(self, other) && Exists(self, other, obj::Match)) {
        double fencer = findManByPlayerIndex(self, other, playerIndex);
        // The search result is tested first, so no field is read when it found no fencer. In the
        // air the answer is false, and it turns true again on landing if the fencer is still fast
        // enough, which makes a runner hop along.
        return True(fencer) && IsOf(fencer, kslVar_onGround) && Gt(std::fabs(RealOf(fencer, kslVar_hspd)), kSkipSpeed);
    }
    // Means only that no variant forces the button; it says nothing about whether the player is
    // pressing it.
    return false;
}

}  // namespace ksl

KSL_SCRIPT(variantsActive)
KSL_SCRIPT(divekicksDisabled)
KSL_SCRIPT(throwsDisabled)
KSL_SCRIPT(lowGravityEnabled)
KSL_SCRIPT(suddenDeathOnlyEnabled)
KSL_SCRIPT(throwsOnlyEnabled)
KSL_SCRIPT(skippyModeEnabled)
KSL_SCRIPT(babyModeEnabled)
KSL_SCRIPT(spineSwordsEnabled)
KSL_SCRIPT(boomerangSwordsEnabled)
KSL_SCRIPT(turboModeEnabled)
KSL_SCRIPT(slowModeEnabled)
KSL_SCRIPT(trailsEnabled)
KSL_SCRIPT(variantInterrupt)
