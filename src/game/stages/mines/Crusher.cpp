// The crushers' shared body: a fall that grows 0.1 px a step up to 8, a
// rise that grows 0.1 px a step up to 4 until the crusher is back at or
// above the height it was placed at, and its own blood surface, sized to
// its sprite and carried at the sprite's top-left corner.
#include "stages/mines/Crusher.h"

#include "Object/Event.h"
#include "fencer/PhysicsStep.h"
#include "match/GeneralUtilities.h"

namespace ksl {

bool BlockAt(CInstance* self, CInstance* other, double x, double y) {
    return Call(kslFunc_position_meeting, self, other, x, y, obj::Block).True();
}

void CrusherCreate(CInstance* self, CInstance* other, bool asBlock) {
    for (const CompiledNameCell* v : {&kslVar_hspd, &kslVar_vspd, &kslVar_h_counter, &kslVar_v_counter,
                                      &kslVar_onGround, &kslVar_ground_moving, &kslVar_add_hspd,
                                      &kslVar_add_vspd, &kslVar_pHSPD, &kslVar_XACCEL, &kslVar_z}) {
        Set(self, *v, 0);
    }
    Set(self, kslVar_previousX, Get(self, kslVar_x));
    Set(self, kslVar_previousY, Get(self, kslVar_y));
    if (asBlock) Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_moving, kCrusherFalling);

    // The blood surface made its own surface at the sprite's size in its
    // Create: it is freed and made again at the crusher's size.
    const double blood = make(self, other, obj::BloodSurface);
    Set(self, kslVar_blood, blood);
    const double sprite = RealOf(blood, kslVar_sprite_index);
    SetOf(blood, kslVar_image_xscale,
          Real(self, kslVar_sprite_width) / Call(kslFunc_sprite_get_width, self, other, sprite).Real());
    SetOf(blood, kslVar_image_yscale,
          Real(self, kslVar_sprite_height) / Call(kslFunc_sprite_get_height, self, other, sprite).Real());
    Call(kslFunc_surface_free, self, other, Of(blood, kslVar_blood));
    for (With w(self, other, blood); w.Next();)
        Call(kslFunc_event_perform, self, other, EVENT_CREATE, 0);
}

void CrusherStep(CInstance* self, CInstance* other, void (*landing)(CInstance* self, CInstance* other)) {
    grandmaPhysicsBeginStep(self, other);
    if (Eq(Real(self, kslVar_moving), kCrusherFalling)) {
        landing(self, other);
    } else if (!Gt(Real(self, kslVar_y), Real(self, kslVar_ystart))) {
        Set(self, kslVar_vspd, 0);
        Set(self, kslVar_moving, kCrusherFalling);
    } else {
        Add(self, kslVar_vspd, -kCrusherAccel);
    }
    Set(self, kslVar_vspd, Call(kslFunc_clamp, self, other, Get(self, kslVar_vspd), -4, 8));
    grandmaPhysicsEndStep(self, other);

    const double blood = Real(self, kslVar_blood);
    const double sprite = Real(self, kslVar_sprite_index);
    SetOf(blood, kslVar_x,
          Real(self, kslVar_x) - Call(kslFunc_sprite_get_xoffset, self, other, sprite).Real());
    SetOf(blood, kslVar_y,
          Real(self, kslVar_y) - Call(kslFunc_sprite_get_yoffset, self, other, sprite).Real());
}

void CrusherDestroy(CInstance* self, CInstance* other) {
    kill(self, other, Real(self, kslVar_blood));
}

} // namespace ksl
