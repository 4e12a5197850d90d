// Torch: a tall three-wick candle of the castle. Near the view's centre
// each wick puffs flame now and then, unless the game is paused.
#include "GameCode.h"
#include "presentation/DrawingEffectScripts.h"
#include "stages/Candles.h"

using namespace ksl;

void ksl_Object_Torch_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!CandleBurns(self, other)) return;
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    flameAt(self, other, x, y - 24);
    flameAt(self, other, x - 6, y - 21);
    flameAt(self, other, x + 6, y - 20);
}
