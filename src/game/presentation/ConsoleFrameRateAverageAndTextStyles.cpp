/*
 * Averages the frame rate over windows of room_speed steps, sets the text drawing state that later
 * draw calls use, and sends off Letter instances. The averaging functions share fpsAvg and
 * fpsAvgTimer on the calling instance: init_fpsAvg has to run before the first update_fpsAvg,
 * which then restarts each window itself through reset_fpsAvgTimer. The style functions draw
 * nothing and put nothing back, so a style holds until other code changes it.
 */
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

#include "Run/Run_Main.h"
#include "fencer/Camera.h"

namespace ksl {

namespace {


void SetFont(CInstance* self, CInstance* other, double font) { Call(kslFunc_draw_set_font, self, other, font); }
void SetColour(CInstance* self, CInstance* other, double colour) {
    Call(kslFunc_draw_set_colour, self, other, colour);
}
void SetAlpha(CInstance* self, CInstance* other, double alpha) { Call(kslFunc_draw_set_alpha, self, other, alpha); }

}  // namespace

// ---- The frame-rate watch, on the System ------------------------------------------------------

void init_fpsAvg(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_init_fpsAvg");
    Set(self, kslVar_fpsAvg, 0);
    // Counted in steps, not in time: with room_speed 60 a window is 60 steps, which is about a
    // second only at full speed.
    Set(self, kslVar_fpsAvgTimer, Get(self, kslVar_room_speed));
}

void reset_fpsAvgTimer(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_reset_fpsAvgTimer");
    // Timer and sum restart together; a sum left over would be counted into the next window's
    // average.
    Set(self, kslVar_fpsAvgTimer, Get(self, kslVar_room_speed));
    Set(self, kslVar_fpsAvg, 0);
}

// At the end of each window of room_speed steps, a low average is printed.
void update_fpsAvg(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_update_fpsAvg");
    // Until the window closes fpsAvg holds a running sum, not an average, so reading it between
    // updates gives no frame rate.
    Add(self, kslVar_fpsAvg, Fps);
    Add(self, kslVar_fpsAvgTimer, -1);
    // The test is for equality, so the countdown has to land on 0: the timer must be loaded with a
    // positive whole number.
    if (!Eq(Real(self, kslVar_fpsAvgTimer), 0)) return;
    Value speed = Get(self, kslVar_room_speed);
    Set(self, kslVar_fpsAvg, Real(self, kslVar_fpsAvg) / speed.Real());
    // At room_speed 60 the limit is 57: a window that sums to 3360 averages 56 and is printed, one
    // that sums to 3480 averages 58 and is not.
    if (Lt(Real(self, kslVar_fpsAvg), speed.Real() * 0.95)) {
        Value line("fps Avg (low): ");
        line += Call(kslFunc_string, self, other, Get(self, kslVar_fpsAvg));
        line += Value("/");
        line += Call(kslFunc_string, self, other, speed);
        Call(kslFunc_show_debug_message, self, other, line);
    }
    // Runs after low and good windows alike; without it the timer would go on below 0 and no later
    // window would close.
    reset_fpsAvgTimer(self, other);
}

// ---- Text styles ------------------------------------------------------------------------------

void drawSetHV(CInstance* self, CInstance* other, double horizontal, double vertical) {
    ScriptTraceScope trace("ksl_Script_drawSetHV");
    Call(kslFunc_draw_set_halign, self, other, Int(horizontal));
    Call(kslFunc_draw_set_valign, self, other, Int(vertical));
}

void drawSetNormal(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_drawSetNormal");
    drawSetHV(self, other, 0, 0);
    SetColour(self, other, kWhite);
    // Colour and alpha outlast the event that set them, so both are set here; otherwise text could
    // come out tinted or faded by an earlier draw.
    SetAlpha(self, other, 1);
}

void consoleStyle(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_consoleStyle");
    drawSetNormal(self, other);
    SetFont(self, other, fnt::fReadableConsole);
}

void countDownStyleNormal(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_countDownStyleNormal");
    SetAlpha(self, other, 1);
    SetFont(self, other, fnt::fMenu);
    drawSetHV(self, other, 1, 2);
    SetColour(self, other, kWhite);
    SetAlpha(self, other, 1);
}

void lastScreenStyle(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lastScreenStyle");
    Call(kslFunc_draw_set_halign, self, other, 1);
    Call(kslFunc_draw_set_valign, self, other, 1);
    SetAlpha(self, other, 1);
    SetFont(self, other, fnt::fMenu);
    SetColour(self, other, kWhite);
}

// In the calling letter's own blend colour.
void letterStyleFont(CInstance* self, CInstance* other, double font) {
    ScriptTraceScope trace("ksl_Script_letterStyleFont");
    drawSetHV(self, other, 1, 1);
    // Read from self, so the letter itself has to be the calling instance.
    SetColour(self, other, Int(Real(self, kslVar_image_blend)));
    SetAlpha(self, other, 1);
    SetFont(self, other, Int(font));
}

// ---- A flying letter --------------------------------------------------------------------------

// Starts below the view, three tenths of its width left of its centre; the
// letter's Create runs before its variables are set.
double makeLetterFontAtOffset(CInstance* self, CInstance* other, const Value& character, double font,
                              double camDestX, double camDestY) {
    ScriptTraceScope trace("ksl_Script_makeLetterFontAtOffset");
    // For a view 320 wide and 200 high with its top left corner at (0, 0), the letter starts at x
    // = 160 - 96 = 64 and y = 200 + 32 = 232.
    double y = cameraBottom(self, other) + 32;
    double x = cameraCenterX(self, other) - screenWidth(self, other) * 0.3;
    double letter = Call(kslFunc_instance_create, self, other, x, y, obj::Letter).Real();
    SetOf(letter, kslVar_char, character);
    SetOf(letter, kslVar_camDestX, camDestX);
    SetOf(letter, kslVar_camDestY, camDestY);
    SetOf(letter, kslVar_font, font);
    return letter;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(init_fpsAvg)
KSL_SCRIPT(reset_fpsAvgTimer)
KSL_SCRIPT(update_fpsAvg)
KSL_SCRIPT(drawSetHV)
KSL_SCRIPT(drawSetNormal)
KSL_SCRIPT(consoleStyle)
KSL_SCRIPT(countDownStyleNormal)
KSL_SCRIPT(lastScreenStyle)
KSL_SCRIPT(letterStyleFont)
KSL_SCRIPT(makeLetterFontAtOffset)

// The game keeps no console of its own: these take any arguments and do
// nothing.
ScriptValue* ksl_Script_println(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ScriptTraceScope trace(__func__);
    // A script that uses the result in an expression still gets a number, 0.
    return Return(result, 0);
}
ScriptValue* ksl_Script_truncate_console(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ScriptTraceScope trace(__func__);
    return Return(result, 0);
}
ScriptValue* ksl_Script_text_align_font_color(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ScriptTraceScope trace(__func__);
    return Return(result, 0);
}
