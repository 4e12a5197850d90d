// NewCloudBlock: a cloud a fencer can stand on, which dissolves frame by
// frame under him and forms again once nobody touches it. It owns an
// invisible one-way platform 16 x 100 pixels from its top-left corner,
// there at every dissolve state but the last. Its step is user event 2,
// which the match frame sends once a match frame; the fencer's own step
// sets `touched` on the cloud under its feet, for the next frame.
#include <cmath>

#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kDissolve = 0.3, kForm = kDissolve * 0.25;  // frames per step
constexpr double kPlatformWidth = 16, kPlatformHeight = 100;

void KillPlatform(CInstance* self, CInstance* other) {
    kill(self, other, Real(self, kslVar_block));
    Set(self, kslVar_block, kNoone);
}

}  // namespace

void ksl_Object_NewCloudBlock_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_block, kNoone);
    Set(self, kslVar_touched, 0);
}

// A cloud removed by other code (the online state sync removes surplus
// ones) takes its platform with it, so that no invisible floor is left.
void ksl_Object_NewCloudBlock_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    KillPlatform(self, other);
}

// The platform follows the frame: gone at the last one, made again at any
// other; the frame is shown and the touch is spent. The online state sync
// runs it too, after it overwrites a cloud.
void ksl_Object_NewCloudBlock_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double frame = Real(self, kslVar_frame);
    if (Eq(frame, Real(self, kslVar_image_number) - 1)) {
        if (!Eq(Real(self, kslVar_block), kNoone)) KillPlatform(self, other);
    } else if (Eq(Real(self, kslVar_block), kNoone)) {
        const double block =
            Call(kslFunc_instance_create, self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::PassThroughBlock)
                .Real();
        const double sprite = RealOf(block, kslVar_sprite_index);
        SetOf(block, kslVar_image_xscale, kPlatformWidth / Call(kslFunc_sprite_get_width, self, other, sprite).Real());
        SetOf(block, kslVar_image_yscale,
              kPlatformHeight / Call(kslFunc_sprite_get_height, self, other, sprite).Real());
        Set(self, kslVar_block, block);
    }
    Set(self, kslVar_image_single, frame);
    Set(self, kslVar_touched, 0);
}

// The cloud's step, once a match frame.
void ksl_Object_NewCloudBlock_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double frame = Real(self, kslVar_frame);
    if (Is(self, kslVar_touched)) {
        Set(self, kslVar_frame, std::fmin(frame + kDissolve, Real(self, kslVar_image_number) - 1));
    } else {
        Set(self, kslVar_frame, std::fmax(frame - kForm, 0.0));
    }
    Call(kslFunc_event_user, self, other, 0);
}

// The cloud breathes: both scales swing by up to a tenth with the game's
// frame, the width about the cloud's middle, the height about its origin;
// x + y sets each cloud's phase apart from its neighbours'.
void ksl_Object_NewCloudBlock_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double t = RealOf(obj::System, kslVar_frame);
    const double sx = 1 + 0.1 * std::fabs(std::sin(x + y + t / 30));
    const double sy = 1 + 0.1 * std::fabs(std::cos(x + y + t / 50));
    const double sprite = Real(self, kslVar_sprite_index);
    const double w = Call(kslFunc_sprite_get_width, self, other, sprite).Real();
    Call(kslFunc_draw_sprite_ext, self, other, sprite, std::floor(Real(self, kslVar_image_index)), x - (w * sx - w) / 2,
         y, sx, sy, 0, Get(self, kslVar_image_blend), 1);
}
