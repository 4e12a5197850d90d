// Water: one tile of the river, in front of the fencers. It ripples on the
// engine's animation and bobs with the match's frame count, each tile a
// little behind its left neighbour, so the surface rolls; a paused match
// holds the bobbing.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

void ksl_Object_Water_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, 0.6);
}

void ksl_Object_Water_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    const double tile = Real(self, kslVar_x) / Real(self, kslVar_sprite_width);
    Set(self, kslVar_y, Real(self, kslVar_ystart) + 4 * std::sin((tile * 10 + f) * 0.03));
}
