// WaterArea: an invisible strip that a room places to lay its water, one
// tile every tile's width from its left edge; it removes itself once they
// are laid.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_WaterArea_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double pitch = Call(kslFunc_sprite_get_width, self, other, spr::sWater).Real();
    for (double i = 0; Lt(i, Real(self, kslVar_sprite_width)); i += pitch) {
        Call(kslFunc_instance_create, self, other, x + i, y, obj::Water);
    }
    kill(self, other, Id(self));
}
