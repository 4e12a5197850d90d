// TrophyRoom: the trophy room's controller. It shows a fixed block of
// statistics at the top of the view, and every left click anywhere adds a
// burning candle at the mouse that falls and tumbles with the trophies.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

// The same numbers on every visit: they are not the player's own records.
constexpr const char* kStatistics =
    "TOTAL TIME PLAYED  20:35:23\r\n#MATCHES PLAYED 1028\r\n#DEATHS 8963\r\n#ACHIEVEMENTS 29/30";
constexpr double kTrophyCentre = 1, kTrophyTop = 0;

}  // namespace

// Global left button pressed.
void ksl_Object_TrophyRoom_Mouse_53(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_create, self, other, Get(self, kslVar_mouse_x), Get(self, kslVar_mouse_y),
         obj::Trophy_Torch);
}

// Only the text: the controller's own sprite is never drawn.
void ksl_Object_TrophyRoom_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetNormal(self, other);
    drawSetHV(self, other, kTrophyCentre, kTrophyTop);
    Call(kslFunc_draw_text, self, other, cameraCenterX(self, other), cameraTop(self, other) + 30, kStatistics);
}
