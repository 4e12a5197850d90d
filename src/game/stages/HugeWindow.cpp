// HugeWindow: an invisible, inert window that no room places.
#include "GameCode.h"

void ksl_Object_HugeWindow_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_image_single, 0);
}
