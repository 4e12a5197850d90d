// Credits: the text of "Credits.txt", in upper case and shimmering around
// red, rising slowly from the bottom of the view until confirm or start
// returns to the main menu.
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

namespace {

constexpr double kRise = -0.3;
constexpr double kLineSeparation = 20;
const char* const kFile = "Credits.txt";

}  // namespace

// Every line of the file followed by " #", the engine's line break.
void ksl_Object_Credits_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_text, "test");
    if (Call(kslFunc_file_exists, self, other, kFile).True()) {
        const Value file = Call(kslFunc_file_text_open_read, self, other, kFile);
        Value text("");
        while (!Call(kslFunc_file_text_eof, self, other, file).True()) {
            text += Call(kslFunc_file_text_read_string, self, other, file);
            text += Value(" #");
            Call(kslFunc_file_text_readln, self, other, file);
        }
        Call(kslFunc_file_text_close, self, other, file);
        Set(self, kslVar_text, text);
    }
    Set(self, kslVar_y, cameraBottom(self, other) - 64);
    Set(self, kslVar_vspeed, kRise);
}

void ksl_Object_Credits_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (pressedByAnyPlayer(self, other, {inputAccept, inputStart})) stripTransitionTo(self, other, rm::rMainMenu);
}

// The hue swings from 245 through 0 to 10 and back.
void ksl_Object_Credits_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 0);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    double hue = 10 * std::sin(RealOf(obj::System, kslVar_frame) / 60);
    if (Lt(hue, 0)) hue += 255;
    hue = std::fmod(hue, 255);
    Call(kslFunc_draw_set_colour, self, other, Call(kslFunc_make_color_hsv, self, other, hue, 180, 255));
    Call(kslFunc_draw_text_ext, self, other, cameraCenterX(self, other), Real(self, kslVar_y),
         Call(kslFunc_string_upper, self, other, Get(self, kslVar_text)), kLineSeparation,
         screenWidth(self, other) - 4);
}
