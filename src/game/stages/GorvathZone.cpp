// GorvathZone: the worm's trigger, an invisible 64 x 64 square in an end
// room. The first fencer to touch it wakes the worm for the rest of the room.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kCallInsideView = 80;  // the call sounds at least this far inside the view

}  // namespace

void ksl_Object_GorvathZone_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_active, 0);
}

// Every step a fencer overlaps it; only the first contact calls.
void ksl_Object_GorvathZone_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Man == 6, "the collision event is named after Man's index");
    if (Eq(Real(self, kslVar_active), 0)) {
        const double y = Real(self, kslVar_y);
        for (With w(self, other, obj::GorvathHead); w.Next();) {
            const double x = Call(kslFunc_clamp, self, other, Get(self, kslVar_x),
                                  cameraLeft(self, other) + kCallInsideView, cameraRight(self, other) - kCallInsideView)
                                 .Real();
            playSoundAtLoopEffect(self, other, snd::sfxGorvathNyah, x, y, 0);
        }
    }
    Set(self, kslVar_active, 1);
}
