// MinesCenterCamera: the opening shot of the mines' tall centre room. A
// match that starts here opens with the view gliding down 5 px an engine
// step to the fighting floor at the room's bottom; entering the room later
// puts the view there at once.
#include <algorithm>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr double kGlide = 5;      // px an engine step
constexpr double kMatchStart = 3; // match frames

// The view's centre when its bottom edge lies on the room's.
double Bottom(CInstance* self, CInstance* other) {
    return Real(self, kslVar_room_height) - screenHeight(self, other) / 2;
}

} // namespace

void ksl_Object_MinesCenterCamera_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_pan, 0);
    if (Lt(RealOf(obj::System, kslVar_frame), kMatchStart)) {
        Set(self, kslVar_pan, 1);
    } else {
        setCameraCenterY(self, other, Bottom(self, other));
    }
}

// The glide never ends: a view moved up again is brought back down.
void ksl_Object_MinesCenterCamera_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other) || !Eq(Real(self, kslVar_pan), 1)) return;
    if (Lt(cameraBottom(self, other), Real(self, kslVar_room_height))) {
        setCameraCenterY(self, other, std::min(cameraCenterY(self, other) + kGlide, Bottom(self, other)));
    }
}
