// Screw: a long turning screw in the background, a column of pieces down
// its own axis. Each piece takes a new random width every drawn frame, so
// the screw shimmers; its turning stops while the game is paused.
#include "GameCode.h"
#include "match/StepDriver.h"

using namespace ksl;

void ksl_Object_Screw_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_imageSpeed, Call(kslFunc_random, self, other, 0.05).Real() + 0.6);
}

void ksl_Object_Screw_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, paused(self, other) ? Value(0) : Get(self, kslVar_imageSpeed));
}

// Pieces every sprite height along the screw's length (its scaled height;
// a negative one draws nothing); its own width scale is not drawn.
void ksl_Object_Screw_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double sprite = Real(self, kslVar_sprite_index);
    const double step = Call(kslFunc_sprite_get_height, self, other, sprite).Real();
    const double length = Real(self, kslVar_sprite_height);
    const double angle = Real(self, kslVar_image_angle);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    for (double i = 0; i < length; i += step) {
        const double width = Call(kslFunc_random_range, self, other, 0.95, 1.1).Real();
        Call(kslFunc_draw_sprite_ext, self, other, sprite, Get(self, kslVar_image_index),
             x + Call(kslFunc_lengthdir_x, self, other, i, angle - 90).Real(),
             y + Call(kslFunc_lengthdir_y, self, other, i, angle - 90).Real(), width, 1, angle,
             Get(self, kslVar_image_blend), Get(self, kslVar_image_alpha));
    }
}
