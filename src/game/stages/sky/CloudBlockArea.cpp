// CloudBlockArea: an invisible rectangle that a room places to lay a row of
// cloud blocks, one every cloud's width along its top edge; it removes
// itself once they are made.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_CloudBlockArea_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double pitch = Call(kslFunc_sprite_get_width, self, other, spr::sFancyCloudPlat).Real();
    for (double i = 0; Lt(i, Real(self, kslVar_sprite_width)); i += pitch) {
        Call(kslFunc_instance_create, self, other, x + i, y, obj::NewCloudBlock);
    }
    kill(self, other, Id(self));
}
