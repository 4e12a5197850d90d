// Flash: a white rectangle over the whole view for one frame. It lives
// through one step and is destroyed in its second.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

using namespace ksl;

void ksl_Object_Flash_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_wait, 1);
}

void ksl_Object_Flash_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_wait, -1);
    if (Lt(Real(self, kslVar_wait), 0)) kill(self, other, Id(self));
}

// View 0 with a pixel to spare on every side, in white at the alpha in
// effect; the drawing colour and alpha are left as they are.
void ksl_Object_Flash_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double x = Get(self, kslVar_view_xview, 0).Real(), y = Get(self, kslVar_view_yview, 0).Real();
    double w = Get(self, kslVar_view_wview, 0).Real(), h = Get(self, kslVar_view_hview, 0).Real();
    Call(kslFunc_draw_rectangle_colour, self, other, x - 1, y - 1, x + w + 1, y + h + 1, kWhite, kWhite, kWhite, kWhite,
         false);
}
