// SaveControls: "save layout" writes the controls file of every input
// manager and reads "saved!" for 30 frames.
#include "GameCode.h"
#include "input/keyweave/CustomControlsFile.h"
#include "menus/ControlsScreen.h"

using namespace ksl;

namespace {

constexpr double kSavedFor = 30;  // frames

}  // namespace

void ksl_Object_SaveControls_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_colorUnselected, Call(kslFunc_make_color_hsv, self, other, 80, 132, 66));
    // Set after the inherited event, so the button starts in its own unselected colour whatever
    // the parent chose.
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    Set(self, kslVar_text, Value("save layout"));
}

void ksl_Object_SaveControls_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    inEveryInputManager(self, other, keyweave_save_custom_controls);
    Call(kslFunc_event_inherited, self, other);
    // The label comes after the inherited event, so this text has the last word in the click.
    Set(self, kslVar_text, Value("saved!"));
    // Another click during the wait sets the alarm back to 30, so the label lasts 30 frames from
    // the latest save.
    Set(self, kslVar_alarm, kSavedFor, At(0));
}

void ksl_Object_SaveControls_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("save layout"));
}
