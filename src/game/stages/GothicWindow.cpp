// GothicWindow: a background window of the castle that scrolls with
// parallax and shows one of its two pictures, fixed.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_GothicWindow_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_speed, 0);
    Set(self, kslVar_image_index, Call(kslFunc_choose, self, other, 0, 1));
}
