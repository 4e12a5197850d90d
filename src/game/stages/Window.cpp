// Window: a pane of glass in the wilds that shatters when a fencer runs
// into it or a thrown sword (seen or not) hits it: the shattering sound,
// and a column of shards thrown away from whoever broke it.
#include "GameCode.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kShardEvery = 3;               // pixels up the pane
constexpr double kSpread = 30;                  // degrees either side
constexpr double kSlowest = 2, kFastest = 4;    // pixels per step

// Broken by `other`: the shards fly from it through the pane.
void Break(CInstance* self, CInstance* other) {
    const double from = Call(kslFunc_point_direction, self, other, Get(self, kslVar_x), Get(self, kslVar_y),
                             Get(other, kslVar_x), Get(other, kslVar_y)).Real();
    Set(self, kslVar_shattedDirection, from + 180);
    Call(kslFunc_instance_destroy, self, other);
}

}  // namespace

void ksl_Object_Window_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_shattedDirection, 0);
}

// From the pane's foot upward, one shard every 3 pixels of its height; each
// draws its direction, then its speed.
void ksl_Object_Window_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    playSoundAtLoopEffect(self, other, snd::sndGlassShatter, x, y, 0);
    for (double i = 0; i < Real(self, kslVar_sprite_height); i += kShardEvery) {
        const double shard = Call(kslFunc_instance_create, self, other, x, y - i, obj::GlassFragment).Real();
        const double spread = Call(kslFunc_random_range, self, other, -kSpread, kSpread).Real();
        SetOf(shard, kslVar_direction, Real(self, kslVar_shattedDirection) + spread);
        SetOf(shard, kslVar_speed, Call(kslFunc_random_range, self, other, kSlowest, kFastest));
    }
}

void ksl_Object_Window_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Man == 6, "the collision event is named after Man's index");
    Break(self, other);
}

void ksl_Object_Window_Collision_9(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::FlyingWeapon == 9, "the collision event is named after FlyingWeapon's index");
    Break(self, other);
}
