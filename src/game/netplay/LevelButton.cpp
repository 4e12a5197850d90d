// LevelButton: picks the stage it stands for. A ready player is unreadied
// first, since the stage may change only while nobody is ready; the
// chosen button stays selected until another one is clicked.
#include "match/GeneralUtilities.h"
#include "netplay/Button.h"
#include "netplay/LegacyNetworkMessages.h"

using namespace ksl;

void ksl_Object_LevelButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    buttonChildCreate(self, other, nullptr);
    Set(self, kslVar_level, -1);
}

void ksl_Object_LevelButton_Alarm_0(CInstance*, CInstance*) { ScriptTraceScope trace(__func__); }

void ksl_Object_LevelButton_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value(getLevelName(Real(self, kslVar_level))));
}

void ksl_Object_LevelButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (IsOf(obj::Ready, kslVar_selected)) {
        for (With w(self, other, obj::Ready); w.Next();) {
            Set(self, kslVar_selected, 0);
            Call(kslFunc_event_user, self, other, 0);
        }
    }
    Call(kslFunc_event_inherited, self, other);
    const double level = Real(self, kslVar_level);
    SetEach(self, other, obj::System, kslVar_level, level);

    // The choice goes out as a chat line through the typed text.
    const Value typed = Get(self, kslVar_keyboard_string);
    Value line("[");
    line += steamPersonaName(self, other);
    line += Value(" set level to ");
    line += Value(getLevelName(level));
    line += Value("]");
    Set(self, kslVar_keyboard_string, line);
    SendChat(self, other);
    Set(self, kslVar_keyboard_string, typed);
}
