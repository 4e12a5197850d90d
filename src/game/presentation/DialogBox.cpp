// DialogBox: a panel at the top of the view that types its text like a
// typewriter, one character every second frame, each in a cell of the same
// width whatever the glyph. "#" in the text breaks the line. The characters
// stay on the panel's canvas, so drawing only shows the canvas. Whoever
// shows a dialog (showDialog) sets textToAdd and runs user event 0.
#include <cmath>
#include <string>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/StringUtilities.h"

using namespace ksl;

namespace {

constexpr double kCanvasHeight = 64;
constexpr double kMargin = 64;  // the canvas is this much narrower than the view

double NewCanvas(CInstance* self, CInstance* other) {
    return surface_create_and_clear(screenWidth(self, other) - kMargin, kCanvasHeight);
}

// The cells and the wrap are measured in the font the characters are drawn
// in, whatever was drawn before.
void MenuFont(CInstance* self, CInstance* other) { Call(kslFunc_draw_set_font, self, other, fnt::fMenu); }

Value FirstCharacter(CInstance* self, CInstance* other) {
    return Call(kslFunc_string_char_at, self, other, Get(self, kslVar_textToAdd), 1);
}

void DropFirstCharacter(CInstance* self, CInstance* other) {
    Set(self, kslVar_textToAdd, Call(kslFunc_string_delete, self, other, Get(self, kslVar_textToAdd), 1, 1));
}

}  // namespace

void ksl_Object_DialogBox_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double canvas = NewCanvas(self, other);
    Set(self, kslVar_canvas, canvas);
    Set(self, kslVar_textToAdd, Value("TEST"));
    Set(self, kslVar_readyToDraw, 0);
    MenuFont(self, other);
    Set(self, kslVar_LETTER_WIDTH, Call(kslFunc_string_width, self, other, "A"));
    Set(self, kslVar_LINE_HEIGHT, Call(kslFunc_string_height, self, other, "A").Real() - 2);
    Set(self, kslVar_MARGIN_X, 16);
    Set(self, kslVar_MARGIN_Y, 6);
    Set(self, kslVar_LINE_WIDTH,
        Call(kslFunc_surface_get_width, self, other, canvas).Real() - 6 * Real(self, kslVar_MARGIN_X));
    Set(self, kslVar_LINE, 0);
    Set(self, kslVar_NEXT_X_POSITION, 0);
}

// Types the next character on an even frame; the line breaks before it
// cost no time.
void ksl_Object_DialogBox_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other) || !Is(self, kslVar_readyToDraw)) return;
    if (!Eq(Mod(RealOf(obj::System, kslVar_frame), 2), 0)) return;
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_canvas));
    Value c = FirstCharacter(self, other);
    while (std::string(c.Text()) == "#") {
        Add(self, kslVar_LINE, 1);
        Set(self, kslVar_NEXT_X_POSITION, 0);
        DropFirstCharacter(self, other);
        c = FirstCharacter(self, other);
    }
    if (c.Text()[0] != '\0') {
        drawSetNormal(self, other);
        drawSetHV(self, other, 0, 0);
        MenuFont(self, other);
        Call(kslFunc_draw_set_colour, self, other, kWhite);
        Call(kslFunc_draw_text, self, other, Real(self, kslVar_MARGIN_X) + Real(self, kslVar_NEXT_X_POSITION),
             Real(self, kslVar_MARGIN_Y) + Real(self, kslVar_LINE_HEIGHT) * Real(self, kslVar_LINE), c);
        DropFirstCharacter(self, other);
        Add(self, kslVar_NEXT_X_POSITION, Real(self, kslVar_LETTER_WIDTH));
    }
    Call(kslFunc_surface_reset_target, self, other);
}

// Flows the text into lines no wider than LINE_WIDTH, "#" at each break.
void ksl_Object_DialogBox_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    MenuFont(self, other);
    Set(self, kslVar_textToAdd,
        string_width_wrap(self, other, Get(self, kslVar_textToAdd), Real(self, kslVar_LINE_WIDTH), Value("#"), false));
    Set(self, kslVar_readyToDraw, 1);
}

// Centred across the view, 32 pixels below its top, drifting by up to
// two thirds of a pixel. A lost canvas comes back empty.
void ksl_Object_DialogBox_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double w = Call(kslFunc_surface_get_width, self, other, Get(self, kslVar_canvas)).Real();
    if (!surfaceExistsIn(self, other, kslVar_canvas)) Set(self, kslVar_canvas, NewCanvas(self, other));
    const double frame = RealOf(obj::System, kslVar_frame);
    const double x = cameraLeft(self, other) + (screenWidth(self, other) - w) * 0.5 + std::cos(frame / 20) * 0.66;
    const double y = cameraTop(self, other) + 32 + std::sin(frame / 30) * 0.66;
    Call(kslFunc_draw_surface_ext, self, other, Get(self, kslVar_canvas), x, y, 1, 1, 0, kWhite, 1);
}

// The canvas goes with the box, destroyed or left behind with its room.
void ksl_Object_DialogBox_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}

void ksl_Object_DialogBox_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}
