// Cutter: a falling blade that stabs any fencer it touches. It moves on
// the engine's own motion and wraps from the room's bottom to its top, so
// it runs outside the match frame, also while the match is paused.
#include "GameCode.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"

using namespace ksl;

void ksl_Object_Cutter_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_vspeed, 3);
}

static_assert(obj::Man == 6, "the collision event is named after Man's index");

// A fencer already stabbed is left to the stab he has.
void ksl_Object_Cutter_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (isAlreadyStabbed(self, other, Id(other))) return;
    for (With w(self, other, Id(other)); w.Next();)
        set_nextState(self, other, st::stabbedMidAir);
}

// Outside the room: back in at the other side, vertically.
void ksl_Object_Cutter_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_action_wrap, self, other, 1);
}
