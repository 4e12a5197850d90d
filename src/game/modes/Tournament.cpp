// Tournament: a stand-in until the tournament lands. Its Create seats the
// first pair of entrants (0 and 1) as players 1 and 2, which the match's
// drawing reads while a tournament exists; on the ladder, which shows
// nothing yet, back or start leads back to the main menu, behind the strip
// transition (the main menu ends the tournament). The brackets, byes and
// the rest of its events come with the tournament itself.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

void ksl_Object_Tournament_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_currentPlayer, 0, At(1));
    Set(self, kslVar_currentPlayer, 1, At(2));
}

void ksl_Object_Tournament_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Eq(Real(self, kslVar_room), rm::rShowLadder)) return;
    if (pressedByAnyPlayer(self, other, {inputBack, inputStart})) stripTransitionTo(self, other, rm::rMainMenu);
}
