// CountDownToQuit: the champion's screen lasts ten seconds, or until a
// player presses start; then the tournament ends and the main menu follows.
// The pause does not hold it.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_CountDownToQuit_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_timer, 600);
}

void ksl_Object_CountDownToQuit_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_timer, -1);
    if (Lt(Real(self, kslVar_timer), 0) || True(keyweave_pressed_any_player(self, other, Value(inputStart)))) {
        kill(self, other, obj::Tournament);
        Call(kslFunc_room_goto, self, other, rm::rMainMenu);
    }
}
