// ButtonParent: the keyweave screens' button, the parent of every control
// of the remapping screen and the example room.
#include "input/keyweave/ButtonParent.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double fa_center = 1, fa_middle = 1;

}  // namespace

void ksl::drawButtonCaption(CInstance* self, CInstance* other, const Value& caption) {
    Value text = Get(self, kslVar_text);
    Set(self, kslVar_text, caption);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, text);
}

void ksl_Object_ButtonParent_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_text, Value("1"));
}

// The sprite, then the caption ("#" breaks its line).
void ksl_Object_ButtonParent_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_font, self, other, fnt::fButton);
    Call(kslFunc_draw_set_halign, self, other, fa_center);
    Call(kslFunc_draw_set_valign, self, other, fa_middle);
    Call(kslFunc_draw_text, self, other, Get(self, kslVar_x), Get(self, kslVar_y), Get(self, kslVar_text));
}
