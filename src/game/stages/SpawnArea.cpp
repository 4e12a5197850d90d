// SpawnArea: an invisible strip along a floor, scaled to its length, with a
// respawn point every 16 pixels along its bottom edge.
#include "GameCode.h"

using namespace ksl;

namespace {

constexpr double kSpacing = 16;

}  // namespace

void ksl_Object_SpawnArea_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), bottom = Real(self, kslVar_y) + Real(self, kslVar_sprite_height);
    const double points = Real(self, kslVar_sprite_width) / kSpacing;
    for (double i = 0; Lt(i, points); ++i) {
        Call(kslFunc_instance_create, self, other, x + kSpacing * i, bottom, obj::RespawnPoint);
    }
}
