// ProgressMan: a half-size opponent of the arcade progress screen, facing
// left; it starts crawling and, asked, stands on guard or flourishes. No
// room places it and no script makes it.
#include "GameCode.h"
#include "menus/ProgressFigure.h"

using namespace ksl;

namespace {

constexpr double kManGuard = 29;

}  // namespace

void ksl_Object_ProgressMan_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ProgressFigure_Create(self, kProgressMan);
}

void ksl_Object_ProgressMan_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ProgressFigure_Step(self, other, kProgressMan);
}

// In its own blend colour; the sword in the hand on guard, else lying with it.
void ksl_Object_ProgressMan_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index), Get(self, kslVar_image_index),
         Get(self, kslVar_x), Get(self, kslVar_y), Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), 0,
         Get(self, kslVar_image_blend), 1);
    const bool guard = Eq(Real(self, kslVar_state), kManGuard);
    ProgressFigure_DrawSword(self, other, guard ? spr::sSword : spr::sSwordCrawl, 13);
}
