// ConfigureControlsButton: "configure controls" in the bottom-right corner
// of the view, with the mouse pointer; a click opens the controls screen.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

namespace {

constexpr double kInset = 3;

}  // namespace

void ksl_Object_ConfigureControlsButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    Set(self, kslVar_text, Value("configure controls"));
    Call(kslFunc_instance_create, self, other, 0, 0, obj::Cursor);
}

// Placed after everything moved the view.
void ksl_Object_ConfigureControlsButton_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_x, cameraRight(self, other) - Real(self, kslVar_sprite_width) - kInset);
    Set(self, kslVar_y, cameraBottom(self, other) - Real(self, kslVar_sprite_height) - kInset);
}

// The match ends without choosing a room: this click chooses it.
void ksl_Object_ConfigureControlsButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    SetOf(obj::System, kslVar_flow, kNoNextRoomFlow);
    kill(self, other, obj::Match);
    stripTransitionTo(self, other, rm::rControlsRoom);
}
