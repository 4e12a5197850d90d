// Trophy_Coin: a coin among the trophies, showing one of its faces at
// random and never turning to another.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_Trophy_Coin_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_single, Call(kslFunc_irandom, self, other, Real(self, kslVar_image_number) - 1));
}
