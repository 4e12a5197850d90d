// FleshCollisionMask: a fencer's hit box and body image.
#include "GameCode.h"

using namespace ksl;

// A stand-in until the sword in the hand lands: the variables of a new hit
// box, drawn by no one.
void ksl_Object_FleshCollisionMask_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_ducking, 0);
    Set(self, kslVar_hasSword, 0);
    Set(self, kslVar_mother, kNoone);
    Set(self, kslVar_previousX, Real(self, kslVar_x));
    Set(self, kslVar_previousY, Real(self, kslVar_y));
}
