// BloodSurface: an invisible rectangle of floor or wall whose own surface
// holds the blood stains painted into it; its scale sets the surface size.
// For a while after each new stain (a drop sets `active` to 60) alarm 0
// smears the surface up and down in thin strips, so the blood seems to run.
// The strips are 2 pixels wide: 10-pixel strips, smeared pass after pass,
// grew every stain into a solid block as wide as a strip and as high as the
// rectangle. It is drawn behind the fencers (depth 3), so the stains lie
// under them rather than over their feet.
// The rooms lay each rectangle from the top of its floor or wall 80 pixels
// down, as the tutorial's: a rectangle that stood above the floor caught
// the drops rising from a dying fencer's feet and grew a block behind the
// fencers' legs. Drops paint the first rows as they land, and a strip, whose
// top falls anywhere in the rectangle's height, seldom reaches those rows,
// so a stain stays drops and short runs down the floor's face.
#include <algorithm>

#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kStrip = 10;         // the margin of a strip's corner's range, and its height below the corner
constexpr double kStripWidth = 2;     // a smeared strip's width
constexpr int kStripsPerPass = 4;
constexpr int kFirstPass = 4, kPassEvery = 3;  // steps

void FreeBlood(CInstance* self, CInstance* other) {
    if (Call(kslFunc_surface_exists, self, other, Get(self, kslVar_blood)).True()) {
        Call(kslFunc_surface_free, self, other, Get(self, kslVar_blood));
    }
}

// Copies the part (left, top, width, height) of the surface onto itself at
// (x, y), cut to the surface so that nothing outside it is read: the part
// is top + 10 high, and a rectangle narrower or lower than 10 pixels picks
// its corner left of or above the surface.
void CopyPart(CInstance* self, CInstance* other, double blood, double left, double top, double width, double height,
              double x, double y) {
    const double w = Real(self, kslVar_w), h = Real(self, kslVar_h);
    const double l = std::max(left, 0.0), t = std::max(top, 0.0);
    const double r = std::min(left + width, w), b = std::min(top + height, h);
    if (r <= l || b <= t) return;
    Call(kslFunc_draw_surface_part_ext, self, other, blood, l, t, r - l, b - t, x + (l - left), y + (t - top), 1, 1,
         kWhite, 1);
}

// One smear: a strip from a random corner, copied a pixel or two above and
// below itself, now and then shifted sideways by up to a tenth of its top.
void SmearStrip(CInstance* self, CInstance* other, double blood) {
    const double left = Call(kslFunc_random, self, other, Real(self, kslVar_w) - kStrip).Real();
    const double top = Call(kslFunc_random, self, other, Real(self, kslVar_h) - kStrip).Real();
    double shift = 0;
    if (True(prob(20))) {
        shift = Call(kslFunc_irandom_range, self, other, Int(-top * 0.1), Int(top * 0.1)).Real();
    }
    const double height = top + kStrip;
    const double up = Call(kslFunc_choose, self, other, 1, 2).Real();
    CopyPart(self, other, blood, left, top, kStripWidth, height, left + shift, top - up);
    const double down = Call(kslFunc_choose, self, other, 1, 2).Real();
    CopyPart(self, other, blood, left, top, kStripWidth, height, left + shift, top + down);
}

}  // namespace

// Also run again to replace a lost surface: the size comes from the sprite
// as it is scaled now.
void ksl_Object_BloodSurface_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_w, Get(self, kslVar_sprite_width));
    Set(self, kslVar_h, Get(self, kslVar_sprite_height));
    Set(self, kslVar_blood, surface_create_and_clear(Real(self, kslVar_w), Real(self, kslVar_h)));
    Set(self, kslVar_alarm, kFirstPass, At(0));
    Set(self, kslVar_active, 0);
}

// A smearing pass, while the game is paused too. A lost surface comes back
// empty and the pass runs on it (leaving `active` at -1, idle).
void ksl_Object_BloodSurface_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, kPassEvery, At(0));
    if (!Gt(Real(self, kslVar_active), 0)) return;
    if (!Call(kslFunc_surface_exists, self, other, Get(self, kslVar_blood)).True()) {
        Call(kslFunc_event_perform, self, other, 0, 0);
    }
    const double blood = Real(self, kslVar_blood);
    // Where the device has no surface to draw into, the strips still take
    // their numbers from the generator, as they do everywhere else.
    const bool target = Call(kslFunc_surface_set_target, self, other, blood).True();
    for (int i = 0; i < kStripsPerPass; ++i) SmearStrip(self, other, blood);
    if (target) Call(kslFunc_surface_reset_target, self, other);
    Add(self, kslVar_active, -1);
}

// A lost surface comes back empty: the stains are gone.
void ksl_Object_BloodSurface_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_colour, self, other, -1);
    Value blood = Get(self, kslVar_blood);
    if (Call(kslFunc_surface_exists, self, other, blood).True()) {
        Call(kslFunc_draw_surface, self, other, blood, Get(self, kslVar_x), Get(self, kslVar_y));
    } else {
        Call(kslFunc_event_perform, self, other, 0, 0);
    }
}

void ksl_Object_BloodSurface_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}

// Room End: the rectangle is not persistent, so its surface goes with the room.
void ksl_Object_BloodSurface_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}

// Game End.
void ksl_Object_BloodSurface_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}
