// ConveyorLeft: a belt that carries to the left.
#include "stages/mines/Conveyor.h"

using namespace ksl;

void ksl_Object_ConveyorLeft_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetBeltSpeed(self, other, -0.5);
}
