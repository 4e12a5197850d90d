/*
 * Sets facingXScale to -1 or 1, either directly or by comparing a fencer's x with that of the
 * other colour's fencer.
 */
#include "fencer/Facing.h"

#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl {

void face_left(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_face_left");
    Set(self, kslVar_facingXScale, -1);
}

void face_right(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_face_right");
    Set(self, kslVar_facingXScale, 1);
}

// The opponent is found by object: yellow faces orange, anything else
// faces yellow.
void faceOpponent(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_faceOpponent");
    int32_t opponent = self->object_index == obj::YellowPlayer ? obj::OrangePlayer : obj::YellowPlayer;
    // With no opponent, or one already collapsing, the old facing stays as it was.
    if (!Exists(self, other, opponent) || isAlreadyCollapsing(self, other, opponent)) {
        return;
    }
    // Strictly greater: at x 100 against 100 the fencer turns left.
    if (Gt(RealOf(opponent, kslVar_x), Real(self, kslVar_x))) {
        face_right(self, other);
    } else {
        face_left(self, other);
    }
}

}  // namespace ksl

KSL_SCRIPT(face_left)
KSL_SCRIPT(face_right)
KSL_SCRIPT(faceOpponent)
