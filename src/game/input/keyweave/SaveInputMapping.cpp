// SaveInputMapping: "save mapping" writes the edited manager's controls
// file and reads "saved!" for 30 steps.
#include "Object/Event.h"
#include "input/keyweave/CustomControlsFile.h"
#include "input/keyweave/RemapScreen.h"

using namespace ksl;

namespace {

constexpr double kSavedFor = 30;  // steps

}  // namespace

void ksl_Object_SaveInputMapping_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("save mapping"));
}

void ksl_Object_SaveInputMapping_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!asRemapManager(self, other, keyweave_save_custom_controls)) return;
    Set(self, kslVar_text, Value("saved!"));
    Set(self, kslVar_alarm, kSavedFor, At(0));
}

// The caption back, by the Create event.
void ksl_Object_SaveInputMapping_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_perform, self, other, EVENT_CREATE, 0);
}
