// WormPiece: a segment of a mini worm's chain; its head places it.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_WormPiece_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, 0.1);
}
