// CloudBlockReference: an older cloud keeper that no room places: it fades
// the instance in `block` (which its maker sets) while that is touched or
// its count runs, and removes it once the count passes its lifespan.
#include <algorithm>

#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_CloudBlockReference_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_lifespan, 60);
    Set(self, kslVar_respawnTime, 18);
    Set(self, kslVar_counter, 0);
}

void ksl_Object_CloudBlockReference_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double block = Real(self, kslVar_block);
    double counter = Real(self, kslVar_counter);
    if (Exists(self, other, block)) {
        SetOf(block, kslVar_image_alpha, 1 - counter / Real(self, kslVar_lifespan));
        if (IsOf(block, kslVar_touched) || Gt(counter, 0)) {
            counter += 1;
            if (Gt(counter, Real(self, kslVar_lifespan))) {
                counter = Real(self, kslVar_respawnTime);
                kill(self, other, block);
            }
        } else {
            counter = std::max(counter - 0.5, 0.0);
        }
    } else {
        counter = std::max(counter - 1, 0.0);
    }
    Set(self, kslVar_counter, counter);
}
