// GorvathUpperSkull: a part of the worm's face, still.
#include "GameCode.h"

void ksl_Object_GorvathUpperSkull_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_draw_self, self, other);
}
