// ConveyorRight: a belt that carries to the right.
#include "stages/mines/Conveyor.h"

using namespace ksl;

void ksl_Object_ConveyorRight_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetBeltSpeed(self, other, 0.5);
}
