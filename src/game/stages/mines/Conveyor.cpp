// Conveyor: a belt, the floor of the mines. It is a solid block whose
// `conveyor` speed the physics of every body standing on it adds to the
// body's own movement; the belt itself only animates at that speed (not
// while the game is paused) and draws a row of its tiles along its top.
#include <cmath>

#include "match/StepDriver.h"
#include "stages/mines/Conveyor.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kBeltDepth = 99; // behind the worms' tunnels

} // namespace

void ksl_Object_Conveyor_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_speed, Get(self, kslVar_conveyor));
    Set(self, kslVar_depth, kBeltDepth);
}

void ksl_Object_Conveyor_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, paused(self, other) ? Value(0) : Get(self, kslVar_conveyor));
}

// Whole tiles of the unscaled sprite along the top edge only: a fraction
// of a tile at the end is left undrawn, the block below the top row too.
void ksl_Object_Conveyor_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_set_color, self, other, kWhite);
    const double sprite = Real(self, kslVar_sprite_index);
    const double w = Call(kslFunc_sprite_get_width, self, other, sprite).Real();
    const double tiles = std::floor(Real(self, kslVar_sprite_width) / w);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const Value frame = Get(self, kslVar_image_index);
    for (double i = 0; i < tiles; ++i)
        Call(kslFunc_draw_sprite, self, other, sprite, frame, x + i * w, y);
}

namespace ksl {

void SetBeltSpeed(CInstance* self, CInstance* other, double speed) {
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_conveyor, speed);
    Set(self, kslVar_image_speed, speed);
}

} // namespace ksl
