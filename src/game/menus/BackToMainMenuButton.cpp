// BackToMainMenuButton: leaves the controls screen; the match's end takes
// the game to the main menu, and the screen's room end stops its session
// and brings the saved bindings back.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"

using namespace ksl;

void ksl_Object_BackToMainMenuButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("back to main menu"));
}

void ksl_Object_BackToMainMenuButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    SetOf(obj::System, kslVar_flow, kTitleFlow);
    kill(self, other, obj::Match);
}
