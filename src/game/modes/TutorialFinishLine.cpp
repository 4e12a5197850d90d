// TutorialFinishLine: the far end of the tutorial's final run. The yellow
// fencer touching it ends the tutorial (again on every step it stays: the
// ending only takes a match that still exists).
#include "GameCode.h"

using namespace ksl;

void ksl_Object_TutorialFinishLine_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Exists(self, other, obj::YellowPlayer)) return;
    const double touched =
        Call(kslFunc_instance_place, self, other, Get(self, kslVar_x), Get(self, kslVar_y), obj::YellowPlayer).Real();
    if (Eq(touched, kNoone)) return;
    for (With w(self, other, obj::Tutorial); w.Next();) Call(kslFunc_event_user, self, other, 0);
}
