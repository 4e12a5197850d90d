// Button: the parent of the menus' mouse buttons. The label is centred on
// the sprite, which takes the button's state as its tint: the selected one
// white, the one under the mouse silver, the others dark grey. A click
// (the left button let go over it) selects it alone for 240 frames.
#include "netplay/Button.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

// Red, green and blue are equal in both colours (192 and 64 each), so the channel order does not
// matter.
constexpr double kSilver = 12632256, kDarkGrey = 4210752;
constexpr double kSelectedFor = 240;  // frames

// Reads the colour from the instance, so a child that replaced colorUnselected returns to its own
// tint. The colour must be set before this is called.
void Unselect(CInstance* self) {
    Set(self, kslVar_selected, 0);
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
}

// Takes the variable that holds the colour, not the colour itself. A selected button is left
// alone, so the mouse cannot change its tint.
void Hover(CInstance* self, const CompiledNameCell& colour) {
    if (!Is(self, kslVar_selected)) Set(self, kslVar_image_blend, Get(self, colour));
}

}  // namespace

namespace ksl {

// The inherited creation has to run first, as it sets the dark grey and the text "1" that are
// overwritten here. A null text keeps that "1".
void buttonChildCreate(CInstance* self, CInstance* other, const char* text) {
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_colorUnselected, Call(kslFunc_make_color_hsv, self, other, 0, 126, 180));
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    if (text) Set(self, kslVar_text, Value(text));
}

Value steamPersonaName(CInstance* self, CInstance* other) {
    // Any answer that is not a string becomes the empty text, so callers can always treat the
    // result as text.
    Value name = CallIfPresent(kslFunc_steam_get_persona_name, self, other);
    return name.IsString() ? name : Value("");
}

}  // namespace ksl

void ksl_Object_Button_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_colorSelected, kWhite);
    Set(self, kslVar_colorHover, kSilver);
    Set(self, kslVar_colorUnselected, kDarkGrey);
    Unselect(self);
    Set(self, kslVar_text, Value("1"));
}

void ksl_Object_Button_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    // A click only sets the flag; the white tint is applied here, on each step while the flag
    // holds.
    if (Is(self, kslVar_selected)) Set(self, kslVar_image_blend, Get(self, kslVar_colorSelected));
}

void ksl_Object_Button_Mouse_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Hover(self, kslVar_colorHover);
}

void ksl_Object_Button_Mouse_11(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Hover(self, kslVar_colorUnselected);
}

void ksl_Object_Button_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Clears the whole group, the clicked button included, before selecting this one; the other
    // order would undo the selection.
    for (With w(self, other, obj::Button); w.Next();) Unselect(self);
    Set(self, kslVar_selected, 1);
    // Clicking the same button again restarts the count: clicks at frames 0 and 100 keep it
    // selected until 340.
    Set(self, kslVar_alarm, kSelectedFor, At(0));
}

void ksl_Object_Button_Alarm_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Unselect(self);
}

void ksl_Object_Button_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // A draw event replaces the default drawing, so the sprite must be drawn explicitly, and
    // before the label that lies on it.
    Call(kslFunc_draw_self, self, other);
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    drawSetHV(self, other, 1, 0);
    // Black keeps the label readable on the white tint of a selected button.
    Call(kslFunc_draw_set_colour, self, other, Is(self, kslVar_selected) ? kBlack : kWhite);
    Call(kslFunc_draw_text, self, other, Real(self, kslVar_x) + Real(self, kslVar_sprite_width) / 2,
         Real(self, kslVar_y) - 3, Get(self, kslVar_text));
}
