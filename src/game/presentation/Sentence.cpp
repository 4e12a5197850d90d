// Sentence: spells its text in capitals, one letter every `spd` steps, each
// a Letter flying in from below the view to its place on the line; "#"
// starts a new line without costing a wait. It draws every Letter of the
// room: all their shadows first, then all the letters.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DropShadow.h"

using namespace ksl;

namespace {

// The character at the front of the text, which loses it.
Value TakeFirst(CInstance* self, CInstance* other) {
    Value text = Get(self, kslVar_text);
    double length = Call(kslFunc_string_length, self, other, text).Real();
    Value first = Call(kslFunc_string_copy, self, other, text, 1, 1);
    Set(self, kslVar_text, Call(kslFunc_string_copy, self, other, text, 2, length - 1));
    return first;
}

void DrawLetter(CInstance* self, CInstance* other, double x, double y) {
    Call(kslFunc_draw_text_ext_transformed, self, other, x, y, Get(self, kslVar_char), -1, 100, 1, 1,
         Get(self, kslVar_image_angle));
}

}  // namespace

// Lines start where the sentence stands, relative to the view as it is
// now; a creator may change the text, spacing, speed, font and colour.
void ksl_Object_Sentence_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_text, Value("work in progress jan 2013"));
    Set(self, kslVar_xDist, 0);
    Set(self, kslVar_yDist, 0);
    Set(self, kslVar_lastX, Real(self, kslVar_x) - cameraLeft(self, other));
    Set(self, kslVar_lastY, Real(self, kslVar_y) - cameraTop(self, other));
    Set(self, kslVar_lineStartX, Get(self, kslVar_lastX));
    Set(self, kslVar_font, fnt::fMenu);
    Set(self, kslVar_spd, 5);
    Set(self, kslVar_alarm, Get(self, kslVar_spd), At(0));
}

// The next letter. A line break returns to the line's start recorded at
// creation, in view coordinates, so lines stay aligned under any view.
void ksl_Object_Sentence_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, Get(self, kslVar_spd), At(0));
    if (Call(kslFunc_string_length, self, other, Get(self, kslVar_text)).Real() < 1) return;
    Set(self, kslVar_text, Call(kslFunc_string_upper, self, other, Get(self, kslVar_text)));
    Value character = TakeFirst(self, other);
    while (Same(character, Value("#"))) {
        Set(self, kslVar_lastX, Get(self, kslVar_lineStartX));
        Add(self, kslVar_lastY, Real(self, kslVar_yDist));
        character = TakeFirst(self, other);  // the empty text once it runs out
    }
    makeLetterFontAtOffset(self, other, character, Real(self, kslVar_font), Real(self, kslVar_lastX),
                           Real(self, kslVar_lastY));
    Add(self, kslVar_lastX, Real(self, kslVar_xDist));
}

void ksl_Object_Sentence_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value blend = Get(self, kslVar_image_blend);
    double left = cameraLeft(self, other), top = cameraTop(self, other);
    for (With w(self, other, obj::Letter); w.Next();) {
        Set(self, kslVar_image_blend, blend);
        Set(self, kslVar_x, left + Real(self, kslVar_camX));
        Set(self, kslVar_y, top + Real(self, kslVar_camY));
        Set(self, kslVar_image_angle, (Real(self, kslVar_camXPrevious) - Real(self, kslVar_camX)) * 4);
    }
    for (With w(self, other, obj::Letter); w.Next();) {
        letterStyleFont(self, other, Real(self, kslVar_font));
        DrawDropShadow(self, other, Real(self, kslVar_x), Real(self, kslVar_y), {3, 0, 80.0 / 3, true},
                       [&](double x, double y) { DrawLetter(self, other, x, y); });
    }
    for (With w(self, other, obj::Letter); w.Next();) {
        letterStyleFont(self, other, Real(self, kslVar_font));
        DrawLetter(self, other, Real(self, kslVar_x), Real(self, kslVar_y));
    }
}
