// CustomKeyboard: a stand-in until the controls and tutorial issue lands.
// The controls screen holds only its two titles yet, so back or start
// leads back to the main menu, behind the strip transition; the bindings,
// buttons and fencers come with the screen itself.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

void ksl_Object_CustomKeyboard_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (pressedByAnyPlayer(self, other, {inputBack, inputStart})) stripTransitionTo(self, other, rm::rMainMenu);
}
