#include "fencer/Camera.h"

namespace ksl {

// A stand-in until the fencer's step lands, as their neighbours state them
// whole (down to setCameraCenterX).
double cameraCenterX(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_cameraCenterX");
    if (!Is(self, kslVar_view_enabled)) return Real(self, kslVar_room_width) / 2;
    int32_t view = Get(self, kslVar_view_current).Int();
    return Get(self, kslVar_view_xview, view).Real() + Get(self, kslVar_view_wview, view).Real() / 2;
}

double cameraCenterY(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_cameraCenterY");
    int32_t view = Get(self, kslVar_view_current).Int();
    return Get(self, kslVar_view_yview, view).Real() + Get(self, kslVar_view_hview, view).Real() / 2;
}

double screenWidth(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_screenWidth");
    return Get(self, kslVar_view_wview, Get(self, kslVar_view_current).Int()).Real();
}

// No clamping.
void setCameraCenterX(CInstance* self, CInstance*, double x) {
    ScriptTraceScope trace("ksl_Script_setCameraCenterX");
    int32_t view = Get(self, kslVar_view_current).Int();
    Set(self, kslVar_view_xview, x - Get(self, kslVar_view_wview, view).Real() / 2, view);
}

// A stand-in until the fencer's step lands: nobody falls off.
void checkFellOffCamera(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_checkFellOffCamera");
    StandIn_Note("checkFellOffCamera");
}

}  // namespace ksl

KSL_SCRIPT(cameraCenterX)
KSL_SCRIPT(cameraCenterY)
KSL_SCRIPT(setCameraCenterX)
KSL_SCRIPT(screenWidth)
KSL_SCRIPT(checkFellOffCamera)
