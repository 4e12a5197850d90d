// GorvathZone: the worm's zone in a stage's end room.
#include "GameCode.h"

using namespace ksl;

// A stand-in until shared stage objects lands: a zone that never wakes.
void ksl_Object_GorvathZone_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_active, 0);
}
