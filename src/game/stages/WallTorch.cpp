// WallTorch: a candle on a wall; near the view's centre it puffs flame now
// and then, unless the game is paused.
#include "GameCode.h"
#include "presentation/DrawingEffectScripts.h"
#include "stages/Candles.h"

using namespace ksl;

void ksl_Object_WallTorch_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (CandleBurns(self, other)) flameAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y));
}
