// GorvathFur: a still tuft of the worm's fur. Nothing makes one.
#include "GameCode.h"

void ksl_Object_GorvathFur_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_image_speed, 0);
}
