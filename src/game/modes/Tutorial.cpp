// Tutorial: a stand-in until the controls and tutorial issue lands. The
// room holds nothing else yet, so back or start leads back to the main
// menu, behind the strip transition; the lessons come with the tutorial.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

void ksl_Object_Tutorial_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (pressedByAnyPlayer(self, other, {inputBack, inputStart})) stripTransitionTo(self, other, rm::rMainMenu);
}
