/*
 * Answers questions about the fencers by scanning the live Man instances or reading the two player
 * objects directly. Lookups by index or flesh go through FirstMan, state questions through
 * AnyInState, and the high-ground tests combine these lookups with the Match's leadingPlayerIndex.
 * Results differ in kind: some functions return an instance id, others the object YellowPlayer or
 * OrangePlayer, and a failed search may give kNoone, -1 or 0, so callers must test for the right
 * one. The code sets no instance variable itself, but findManOrMakeOne can create a fencer.
 */
#include "match/PlayerQueries.h"

#include <cmath>
#include <initializer_list>

#include "ai/BrainCore.h"
#include "ai/BrainQueries.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/PhysicsStep.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {


// The first fencer that passes the test, or null.
template <class Test>
CInstance* FirstMan(CInstance* self, CInstance* other, Test test) {
    // With rebinds self to each fencer in turn, so the test receives the fencer and not the
    // caller.
    for (With w(self, other, obj::Man); w.Next();) {
        if (test(self)) return self;
    }
    return nullptr;
}

CInstance* ManOfPlayer(CInstance* self, CInstance* other, double playerIndex) {
    // Null when no fencer has this index; callers that read a variable from the result must check
    // first.
    return FirstMan(self, other, [&](CInstance* man) { return Eq(Real(man, kslVar_playerIndex), playerIndex); });
}

// Some instance of the target is in one of the states.
bool AnyInState(CInstance* self, CInstance* other, double target, std::initializer_list<double> states) {
    // The target may be an object, covering all its instances, or a single instance; with no
    // instance the answer is false.
    for (With w(self, other, target); w.Next();) {
        double state = Real(self, kslVar_state);
        for (double s : states) {
            if (Eq(state, s)) return true;
        }
    }
    return false;
}

}  // namespace

double findManByPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findManByPlayerIndex");
    // The lookup may pass null to Id; playerStuckInLowGround relies on the result then being
    // kNoone.
    return Id(ManOfPlayer(self, other, playerIndex));
}

double findManOrMakeOne(CInstance* self, CInstance* other, const Value& playerIndex) {
    ScriptTraceScope trace("ksl_Script_findManOrMakeOne");
    // Only the number 1 selects yellow. Index 2, any other number and a value that is not a number
    // all select orange.
    const bool yellow = playerIndex.IsNumber() && Eq(playerIndex.Real(), 1);
    const double object = yellow ? obj::YellowPlayer : obj::OrangePlayer;
    // An existing fencer is returned as its object, a new one as whatever make returns, so the two
    // results should not be compared with each other.
    return Exists(self, other, object) ? object : make(self, other, object);
}

double findOwnerFleshByPlayerType(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findOwnerFleshByPlayerType");
    if (CInstance* man = ManOfPlayer(self, other, playerIndex)) return Real(man, kslVar_flesh);
    Call(kslFunc_show_debug_message, self, other, "ownerFlesh not found");
    return kNoone;
}

double findFleshPlayerType(CInstance* self, CInstance* other, double flesh) {
    ScriptTraceScope trace("ksl_Script_findFleshPlayerType");
    CInstance* man = FirstMan(self, other, [&](CInstance* m) { return Eq(Real(m, kslVar_flesh), flesh); });
    if (man) return Real(man, kslVar_playerIndex);
    Call(kslFunc_show_debug_message, self, other, "no flesh found");
    // 0 belongs to neither player, but it is also the leadingPlayerIndex while nobody leads, so
    // test for it before passing it to playerIndexIsLeading.
    return 0;
}

double playerInstanceToPlayerIndex(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_playerInstanceToPlayerIndex");
    // The existence check must come before RealOf, which needs an instance to read from.
    if (Eq(target, kNoone) || !Exists(self, other, target)) return -1;
    return RealOf(target, kslVar_playerIndex);
}

double playerGetOtherPlayer(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_playerGetOtherPlayer");
    // The target must exist, as it is read without a check. The result is the opponent's object,
    // not its instance id, and kNoone if the opponent is absent or the target is neither colour.
    double object = RealOf(target, kslVar_object_index);
    if (Eq(object, obj::YellowPlayer) && Exists(self, other, obj::OrangePlayer)) return obj::OrangePlayer;
    if (Eq(object, obj::OrangePlayer) && Exists(self, other, obj::YellowPlayer)) return obj::YellowPlayer;
    return kNoone;
}

bool playerIndexIsLeading(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_playerIndexIsLeading");
    // Without a Match the answer is false and the variable is not read. Index 0 asks whether
    // nobody leads.
    return Exists(self, other, obj::Match) && Eq(RealOf(obj::Match, kslVar_leadingPlayerIndex), playerIndex);
}

// It tests nothing.
bool playerInFrontOfLeadingPlayer() {
    ScriptTraceScope trace("ksl_Script_playerInFrontOfLeadingPlayer");
    return false;
}

double playerDist(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_playerDist");
    if (Exists(self, other, obj::YellowPlayer) && Exists(self, other, obj::OrangePlayer)) {
        return std::fabs(RealOf(obj::YellowPlayer, kslVar_x) - RealOf(obj::OrangePlayer, kslVar_x));
    }
    // With a fencer missing, the two count as a full screen apart, so callers always get a usable
    // distance. Otherwise only x matters: 100 and 340 give 240, whatever the heights.
    return screenWidth(self, other);
}

double getColorPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_getColorPlayerIndex");
    if (Eq(playerIndex, 1)) return kYellow;
    if (Eq(playerIndex, 2)) return kOrange;
    // Any other index gets a random hue at full saturation and brightness. Each such call takes a
    // draw from the game's generator, so it shifts later random results and the colour changes
    // between calls.
    return Call(kslFunc_make_color_hsv, self, other, Call(kslFunc_random, self, other, 255), 255, 255).Real();
}

double howManyPlayersLeft(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_howManyPlayersLeft");
    int standing = 0;
    // The negated test adds 1 for a fencer still standing and 0 for one collapsing; fencers that
    // do not exist are not counted.
    for (With w(self, other, obj::Man); w.Next();) standing += !isAlreadyCollapsing(self, other, Id(self));
    return standing;
}

double isOnePlayerLeft(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_isOnePlayerLeft");
    // Despite the name, the result is an instance id or kNoone, for none standing as well as for
    // two or more. Compare it with kNoone instead of using it as a flag.
    if (!Eq(howManyPlayersLeft(self, other), 1)) return kNoone;
    // The captured self is still the caller's, so the fencer under test is passed as man. A match
    // is certain, since exactly one was just counted.
    return Id(FirstMan(self, other, [&](CInstance* man) { return !isAlreadyCollapsing(man, other, Id(man)); }));
}

bool playerIsJumping(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_playerIsJumping");
    // Falls, drops and dive kicks count too, so true means airborne in one of these states, not
    // necessarily rising.
    return AnyInState(self, other, target,
                      {st::jumpUp, st::jumpUpWeaponCocked, st::dropDown, st::dropDownWeaponCocked, st::diveKick,
                       st::diveKickOver, st::fallingHeadFirst, st::crouchDropDown, st::crouchJumpUp});
}

bool playerIsOnWall(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_playerIsOnWall");
    return AnyInState(self, other, target, {st::runUpWall, 62, st::hangingOnEdge});
}

// Asked of the target's first instance.
bool playerIsCrouched(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_playerIsCrouched");
    for (With w(self, other, target); w.Next();) return isCrouched(self, other);
    // Reached only when the target has no instance.
    return false;
}

bool playerCheckBelow(CInstance* self, CInstance* other, double target, double dx, double dy) {
    ScriptTraceScope trace("ksl_Script_playerCheckBelow");
    for (With w(self, other, target); w.Next();) {
        // checkBelow runs with each instance as self, so the offsets are tested for that fencer;
        // one hit is enough.
        if (checkBelow(self, other, dx, dy)) return true;
    }
    return false;
}

// Still vertically, ahead of the opponent on its way while it leads (or
// nobody leads), and more than 8 pixels higher or facing an airborne one.
bool playerHoldingHighGround(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_playerHoldingHighGround");
    if (!True(fencer) || !Eq(RealOf(fencer, kslVar_vspd), 0)) return false;
    double opponent = playerGetOtherPlayer(self, other, fencer);
    if (!True(opponent)) return false;
    // Being in front is required only while somebody leads; at leadingPlayerIndex 0 the heights
    // and speeds alone decide.
    if (!manInFrontOfMan(self, other, fencer, opponent) && !Eq(RealOf(obj::Match, kslVar_leadingPlayerIndex), 0)) {
        return false;
    }
    // y grows downwards, so higher means smaller. Against an opponent at 100, a fencer at 91
    // passes and one at 92 does not; the latter still succeeds if the opponent is moving
    // vertically, even from below.
    if (Lt(RealOf(fencer, kslVar_y), RealOf(opponent, kslVar_y) - 8)) return true;
    return !Eq(RealOf(opponent, kslVar_vspd), 0);
}

bool playerStuckInLowGround(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_playerStuckInLowGround");
    double opponent = findManByPlayerIndex(self, other, findOppositeIndex(RealOf(fencer, kslVar_playerIndex)));
    // This asks the high-ground question for the opponent. It is not the opposite of the fencer
    // holding high ground: on level ground with both still, neither is true.
    return !Eq(opponent, kNoone) && playerHoldingHighGround(self, other, opponent);
}

}  // namespace ksl

KSL_SCRIPT(findManByPlayerIndex)
KSL_SCRIPT(findManOrMakeOne)
KSL_SCRIPT(findOwnerFleshByPlayerType)
KSL_SCRIPT(findFleshPlayerType)
KSL_SCRIPT(playerInstanceToPlayerIndex)
KSL_SCRIPT(playerGetOtherPlayer)
KSL_SCRIPT(playerIndexIsLeading)
KSL_SCRIPT(playerInFrontOfLeadingPlayer)
KSL_SCRIPT(playerDist)
KSL_SCRIPT(getColorPlayerIndex)
KSL_SCRIPT(howManyPlayersLeft)
KSL_SCRIPT(isOnePlayerLeft)
KSL_SCRIPT(playerIsJumping)
KSL_SCRIPT(playerIsOnWall)
KSL_SCRIPT(playerIsCrouched)
KSL_SCRIPT(playerCheckBelow)
KSL_SCRIPT(playerHoldingHighGround)
KSL_SCRIPT(playerStuckInLowGround)
