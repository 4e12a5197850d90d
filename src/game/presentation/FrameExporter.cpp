// FrameExporter: saves a series of screenshots, 0.png to 60.png, into a
// folder "anim_<n>" of the save area, one whenever the game's frame counter
// is a multiple of 4, and then ends.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_FrameExporter_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value name("anim_");
    name += Call(kslFunc_string, self, other, Call(kslFunc_irandom, self, other, 10000));
    Set(self, kslVar_name, name);
    Set(self, kslVar_totalFrames, 60);
    Set(self, kslVar_frameEvery, 4);
    Set(self, kslVar_currentFrame, 0);
}

// By the game's frame counter, not by drawn frames: a counter that stands
// on a multiple saves every frame, one that skips a multiple saves nothing
// for it. Files go through the save area's sandbox; a failed save leaves a
// gap and the count goes on.
void ksl_Object_FrameExporter_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Eq(Mod(RealOf(obj::System, kslVar_frame), Real(self, kslVar_frameEvery)), 0)) return;
    Value folder = Get(self, kslVar_name);
    if (!Call(kslFunc_directory_exists, self, other, folder).True()) Call(kslFunc_directory_create, self, other, folder);
    Value file = folder;
    file += Value("/");
    file += Call(kslFunc_string, self, other, Get(self, kslVar_currentFrame));
    file += Value(".png");
    Call(kslFunc_screen_save, self, other, file);
    Add(self, kslVar_currentFrame, 1);
    if (Gt(Real(self, kslVar_currentFrame), Real(self, kslVar_totalFrames))) Call(kslFunc_instance_destroy, self, other);
}
