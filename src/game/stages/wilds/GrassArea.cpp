// GrassArea: an invisible rectangle that a room places to plant a row of
// grass blades, one every 16 px along its bottom edge; it stays, inert.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_GrassArea_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), bottom = Real(self, kslVar_y) + Real(self, kslVar_sprite_height);
    for (double i = 0; Lt(i, Real(self, kslVar_sprite_width) / 16); i += 1) {
        Call(kslFunc_instance_create, self, other, x + 16 * i, bottom, obj::Grass);
    }
}
