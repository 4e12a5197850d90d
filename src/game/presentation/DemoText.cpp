// DemoText: a fixed notice in the middle of the view for 360 steps, then
// the next room.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

// "#" breaks a line; the last two lines are the sign-off.
const char* const kNotice =
    "HEY THIS IS A LIMITED FESTIVAL BUILD OF THE GAME##ITS MISSING A FEW THINGS#SO ITS NOT MEANT FOR RELEASE###"
    "HAVE FUN##THE GORVATH TEAM#GORVATH.EXAMPLE";

}  // namespace

void ksl_Object_DemoText_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 360, At(0));
}

void ksl_Object_DemoText_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_room_goto_next, self, other);
}

void ksl_Object_DemoText_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    lastScreenStyle(self, other);
    Call(kslFunc_draw_text_ext, self, other, cameraCenterX(self, other), cameraCenterY(self, other), kNotice, -1, 300);
}
