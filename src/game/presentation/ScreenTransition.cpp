/*
 * Both functions make a StripTransition: one sets its wipeTo from the Match's leading player and
 * changes no room itself, the other also requests the room.
 */
#include "presentation/ScreenTransition.h"

#include "match/GeneralUtilities.h"

namespace ksl {

void roomAdvanceTransition(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_roomAdvanceTransition");
    double transition = make(self, other, obj::StripTransition);
    switch (Int(RealOf(obj::Match, kslVar_leadingPlayerIndex))) {
    case 1: SetOf(transition, kslVar_wipeTo, 0); break;
    case 2: SetOf(transition, kslVar_wipeTo, 1); break;
    // For any other index wipeTo stays as make left it.
    default: break;
    }
}

void stripTransitionTo(CInstance* self, CInstance* other, double room) {
    make(self, other, obj::StripTransition);
    // The room changes only after the current event ends, so the caller's remaining code still
    // runs here.
    Call(kslFunc_room_goto, self, other, room);
}

}  // namespace ksl

KSL_SCRIPT(roomAdvanceTransition)
