#include "fencer/StateBehavior.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/KnockDownsAndRecoveries.h"
#include "fencer/Running.h"
#include "fencer/StateTable.h"
#include "fencer/ThrowingTheSword.h"

namespace ksl {

namespace {

// The bodies by state value; a value without a row does nothing but count
// its frame.
constexpr StateTable<StateBody> kBodies = ByState<StateBody>({
    {st::fallingHeadFirst, fallingHeadFirst},
    {st::run, run},
    {st::throwingWeapon, throwingWeapon},
    {st::throwingWeaponMidAir, throwingWeaponMidAir},
});

}  // namespace

void stateBehavior(CInstance* self, CInstance* other, double state) {
    ScriptTraceScope trace("ksl_Script_stateBehavior");
    StateCall call;
    if (StateBody body = InState(kBodies, state)) body(self, other, call);
    if (call.countFrame) Add(self, kslVar_stateCounter, 1);
}

}  // namespace ksl

KSL_SCRIPT(stateBehavior)
