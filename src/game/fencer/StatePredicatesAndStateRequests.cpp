/*
 * Answers questions about a fencer's state by comparing it with fixed lists of states, and stores
 * requests for a new one. The tests for being stabbed or collapsing look at the pending request as
 * well as the current state; the others look at the current state only. Those that take a target
 * walk its instances or read its state directly, while the rest ask about the caller.
 * set_nextState only writes nextState, so the state itself stays the same until processNextState
 * takes the request.
 */
#include "fencer/StatePredicatesAndStateRequests.h"

#include <initializer_list>

#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "match/GeneralUtilities.h"

namespace ksl {

namespace {

using States = std::initializer_list<double>;

// State 39 stands in this list and in the next, so both predicates answer true for it.
const States kCollapsing = {st::standingCollapse, st::duckingCollapse, st::fallingDead, st::evaporate, 39};
const States kStabbed = {st::stabbedStanding, st::stabbedDucking, st::stabbedMidAir, 37, 39, 5};
const States kAttacking = {st::lunging,        st::punching, st::sweepKick,      st::diveKick,
                           st::secondPunching, 45,           st::throwingWeapon, st::throwingWeaponMidAir};
const States kPushable = {st::fencing, st::unarmedStance};
const States kDucking = {st::crawl, st::slide};
// Contains all of kDucking and kRolling, so a fencer that is ducking or rolling is also crouched.
const States kCrouched = {st::crawl, st::slide, st::sweepKick, st::gettingUp, 47, 61};
const States kRolling = {st::slide, 61};
const States kRunning = {st::run, st::runWeaponCocked};
// Not a shorter kAttacking: it includes unarmedStance, which is no attack there, and leaves out
// punches, kicks and throws.
const States kStateAttacking = {st::lunging, st::unarmedStance};

// A value that is not a number never equals a state.
bool OneOf(const Value& state, States states) {
    // Tested before Real is called, so a value of another kind is never converted.
    if (!state.IsNumber()) return false;
    for (double s : states) {
        if (Eq(state.Real(), s)) return true;
    }
    return false;
}

}  // namespace

bool StateIn(CInstance* self, std::initializer_list<double> states) { return OneOf(Get(self, kslVar_state), states); }

namespace {

// The test on every instance the target names; true at the first that
// passes.
template <class Test>
bool AnyOf(CInstance* self, CInstance* other, double target, Test test) {
    // With points self at each instance in turn, so the test sees the target and not the caller. A
    // target without instances gives false.
    for (With w(self, other, target); w.Next();) {
        if (test(self)) return true;
    }
    return false;
}

// The request counts as much as the state. A fencer still in fencing with stabbedStanding pending
// is already stabbed, so a second blow in the same step can see the first.
bool StateOrRequestIn(CInstance* self, CInstance* other, double target, States states) {
    return AnyOf(self, other, target, [&](CInstance* fencer) {
        return StateIn(fencer, states) || OneOf(Get(fencer, kslVar_nextState), states);
    });
}

// object_is_ancestor(object, Man): an instance id is no object.
bool IsFencerObject(double object) {
    // Object_Get may find nothing for the number, hence the test for null before asking for
    // ancestors.
    const CObjectClass* o = Object_Get(Int(object));
    return o && o->HasAncestor(obj::Man);
}

}  // namespace

bool isAlreadyCollapsing(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isAlreadyCollapsing");
    return StateOrRequestIn(self, other, fencer, kCollapsing);
}

bool isAlreadyStabbed(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isAlreadyStabbed");
    return StateOrRequestIn(self, other, fencer, kStabbed);
}

bool AlreadyStabbedOrCollapsing(CInstance* self, CInstance* other, double fencer) {
    // Two separate walks: if the target is an object with several instances, it is enough that one
    // of them passes either test.
    return isAlreadyStabbed(self, other, fencer) || isAlreadyCollapsing(self, other, fencer);
}

bool isAttacking(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isAttacking");
    return AnyOf(self, other, fencer, [](CInstance* man) { return StateIn(man, kAttacking); });
}

bool isPushable(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isPushable");
    return AnyOf(self, other, fencer, [](CInstance* man) { return StateIn(man, kPushable); });
}

bool isKnockedDown(CInstance*, CInstance*, double fencer) {
    ScriptTraceScope trace("ksl_Script_isKnockedDown");
    // Reads only the current state; a pending request for 47 does not count yet.
    return OneOf(Of(fencer, kslVar_state), {47});
}

bool isDucking(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isDucking");
    double object = RealOf(fencer, kslVar_object_index);
    // A target passes in one of two ways: as an object index descended from Man, or as an instance
    // whose object is YellowPlayer or OrangePlayer.
    bool isFencer = IsFencerObject(fencer) || Eq(object, obj::YellowPlayer) || Eq(object, obj::OrangePlayer);
    if (!isFencer) {
        Call(kslFunc_show_debug_message, self, other, "bad mojo");
        return false;
    }
    return OneOf(Of(fencer, kslVar_state), kDucking);
}

// On the ground, holding a sword, and neither crawling nor sliding.
bool isOnGroundFencingInSomeWay(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isOnGroundFencingInSomeWay");
    constexpr double kSword = 2;
    for (With w(self, other, fencer); w.Next();) {
        // The first instance that is off the ground or without a sword ends the walk with false,
        // even if a later one would pass.
        if (!Is(self, kslVar_onGround)) return false;
        if (!Eq(RealOf(Real(self, kslVar_weapon), kslVar_type), kSword)) return false;
        if (StateIn(self, {st::fencing, st::lunging})) return true;
        // Only a ducking instance lets the walk go on to the next; if all of them duck, the answer
        // is false.
        if (!isDucking(self, other, Id(self))) return true;
    }
    return false;
}

bool isCrouched(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_isCrouched");
    return StateIn(self, kCrouched);
}

bool isRolling(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_isRolling");
    return StateIn(self, kRolling);
}

bool isRunning(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_isRunning");
    return StateIn(self, kRunning);
}

bool isStateAttacking(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_isStateAttacking");
    return StateIn(self, kStateAttacking);
}

// Overwrites whatever was pending, without looking at the current state; the guards are applied
// later in processNextState. Passing -1 withdraws a request, since that value means none.
void set_nextState(CInstance* self, CInstance*, const Value& state) {
    ScriptTraceScope trace("ksl_Script_set_nextState");
    Set(self, kslVar_nextState, state);
}

void set_nextStateOf(CInstance* self, CInstance* other, double fencer, const Value& state) {
    // With makes each instance named by the target the caller in turn; if there is none, nothing
    // is requested.
    for (With w(self, other, fencer); w.Next();) set_nextState(self, other, state);
}

}  // namespace ksl

using namespace ksl;

// isAlreadyCollapsing and isDucking are not in this list because their entry points are written
// out below, where they check the argument count.
KSL_SCRIPT(isAlreadyStabbed)
KSL_SCRIPT(isAttacking)
KSL_SCRIPT(isPushable)
KSL_SCRIPT(isOnGroundFencingInSomeWay)
KSL_SCRIPT(isKnockedDown)
KSL_SCRIPT(isCrouched)
KSL_SCRIPT(isRolling)
KSL_SCRIPT(isRunning)
KSL_SCRIPT(isStateAttacking)
KSL_SCRIPT(set_nextState)

// Called without its fencer it says so, and goes on.
ScriptValue* ksl_Script_isAlreadyCollapsing(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                            ScriptValue** args) {
    if (argc == 0) ShowMessage(self, other, "dduuuuuududdde");
    // Scripts receive the answer as the number 1 or 0.
    return Return(result, isAlreadyCollapsing(self, other, ArgReal(argc, args, 0)) ? 1 : 0);
}

// Called with other than one argument it says so, and goes on with the first.
ScriptValue* ksl_Script_isDucking(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                  ScriptValue** args) {
    if (argc != 1) ShowMessage(self, other, "come on bro");
    return Return(result, isDucking(self, other, ArgReal(argc, args, 0)) ? 1 : 0);
}
