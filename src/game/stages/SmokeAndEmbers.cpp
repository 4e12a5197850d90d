/*
 * Defines two particle types that drift upward under weak gravity and leaves their handles on the
 * calling object; a second call before ReleaseParticles would overwrite handles not yet released.
 */
#include "stages/SmokeAndEmbers.h"

using namespace ksl;

void makeSmokeAndEmbers(CInstance* self, CInstance* other) {
    constexpr double kUp = 90;
    const Value smoke = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_smoke, smoke);
    Call(kslFunc_part_type_sprite, self, other, smoke, spr::sSmoke, true, true, false);
    Call(kslFunc_part_type_orientation, self, other, smoke, 0, 360, 1, 0.1, false);
    Call(kslFunc_part_type_speed, self, other, smoke, 0, 0.3, 0, 0);
    // Directions 180 to 360 point downward or sideways, so smoke spreads before gravity lifts it:
    // a puff going straight down at 0.3 needs 0.3 / 0.025 = 12 steps to stop and turn.
    Call(kslFunc_part_type_direction, self, other, smoke, 180, 360, 0, 0);
    Call(kslFunc_part_type_gravity, self, other, smoke, 0.025, kUp);
    Call(kslFunc_part_type_life, self, other, smoke, 60, 90);
    Call(kslFunc_part_type_colour_hsv, self, other, smoke, 0, 0, 0, 0, 0, 7);

    const Value ember = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_ember, ember);
    Call(kslFunc_part_type_sprite, self, other, ember, spr::sEmber, true, false, false);
    Call(kslFunc_part_type_life, self, other, ember, 30, 90);
    Call(kslFunc_part_type_speed, self, other, ember, 0, 0.1, 0, 0);
    Call(kslFunc_part_type_direction, self, other, ember, 0, 360, 0, 0.05);
    Call(kslFunc_part_type_gravity, self, other, ember, 0.02, kUp);
}
