// GorvathHead: the worm's head. It rides 18 pixels behind the front segment
// along its heading, bites the first fencer it touches (that fencer's
// player wins the match), and composes its face every step from eight
// animated parts into a surface of its own, drawn turned with its heading
// and mirrored while the worm goes left. After a bite the eaten fencer
// lies in the lower jaw in his colour.
#include <iterator>

#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"
#include "presentation/Colours.h"
#include "presentation/MatchVictory.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kFaceSize = 128;              // the face's surface, square
constexpr double kAnchorX = 40, kAnchorY = 50;  // the head's position in the surface

struct FacePart {
    const CompiledNameCell* var;  // the head's variable holding the part
    int32_t object;
    double dx, dy;  // from the head, in its unturned frame
};

// In drawing order: later parts cover earlier ones.
const FacePart kFace[] = {
    {&kslVar_innerMouth, obj::GorvathInnerMouth, -26, 0}, {&kslVar_tongue, obj::GorvathTongue, -16, 0},
    {&kslVar_lowerJaw, obj::GorvathLowerJaw, -26, 0},     {&kslVar_upperSkull, obj::GorvathUpperSkull, 0, 0},
    {&kslVar_eyeball, obj::GorvathEyeball, 12, -17},      {&kslVar_eyebrow, obj::GorvathEyebrow, 12, -29},
    {&kslVar_upperLip, obj::GorvathUpperLip, 0, 0},       {&kslVar_lowerLip, obj::GorvathLowerLip, -26, 0},
};
// The order the head makes them in (their Create events draw numbers).
const int kMakingOrder[] = {4, 5, 2, 1, 3, 6, 7, 0};
static_assert(std::size(kMakingOrder) == std::size(kFace));

double NewSurface(CInstance* self, CInstance* other) {
    return Call(kslFunc_surface_create, self, other, kFaceSize, kFaceSize).Real();
}

void FreeSurface(CInstance* self, CInstance* other) {
    const Value surface = Get(self, kslVar_headSurface);
    if (Call(kslFunc_surface_exists, self, other, surface).True()) Call(kslFunc_surface_free, self, other, surface);
}

// 18 pixels behind the front segment, along its heading.
void FollowTheFront(CInstance* self, CInstance* other) {
    const double behind = -0.25 * Call(kslFunc_sprite_get_width, self, other, spr::sDragonSegment).Real();
    CInstance *worm = self, *o = other;
    for (With w(worm, o, obj::Gorvath); w.Next();) {
        const double front = Real(worm, kslVar_head);
        if (!Gt(front, 0)) continue;
        const double angle = RealOf(front, kslVar_image_angle);
        Set(self, kslVar_x, RealOf(front, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, behind, angle).Real());
        Set(self, kslVar_y, RealOf(front, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, behind, angle).Real());
        Set(self, kslVar_image_angle, angle);
    }
}

// Lays the parts out around the head and draws them, and the eaten fencer
// over the jaw, into the face's surface with the head at (40, 50). Every
// part's drawing runs even where the device has no surface: the mouth and
// lower lip take the jaw's angle as they draw.
void ComposeTheFace(CInstance* self, CInstance* other) {
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    for (const FacePart& part : kFace) {
        const double id = Real(self, *part.var);
        SetOf(id, kslVar_x, x + part.dx);
        SetOf(id, kslVar_y, y + part.dy);
    }
    if (!Call(kslFunc_surface_exists, self, other, Get(self, kslVar_headSurface)).True()) {
        Set(self, kslVar_headSurface, NewSurface(self, other));
    }
    const bool target = Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_headSurface)).True();
    if (target) Call(kslFunc_draw_clear_alpha, self, other, 0, 0);
    for (const FacePart& part : kFace) drawHeadPart(self, other, Real(self, *part.var));
    if (!Eq(Real(self, kslVar_eaten), -1)) {
        const double jaw = Real(self, kslVar_lowerJaw);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sManInJaw, 0, RealOf(jaw, kslVar_x) - x + kAnchorX,
             RealOf(jaw, kslVar_y) - y + kAnchorY, Of(jaw, kslVar_image_xscale), Of(jaw, kslVar_image_yscale),
             Of(jaw, kslVar_image_angle), Get(self, kslVar_bodyColor), 1);
    }
    if (target) Call(kslFunc_surface_reset_target, self, other);
}

}  // namespace

void ksl_Object_GorvathHead_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_headYScale, 1);
    Set(self, kslVar_eaten, -1);
    Set(self, kslVar_bodyColor, kWhite);
    Set(self, kslVar_image_single, 0);
    for (int i : kMakingOrder) Set(self, *kFace[i].var, make(self, other, kFace[i].object));
    Set(self, kslVar_headSurface, NewSurface(self, other));
}

void ksl_Object_GorvathHead_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    FollowTheFront(self, other);
    ComposeTheFace(self, other);
}

// The bite: the fencer's player wins (later bites leave the result alone)
// and the fencer is gone. It bites while paused too.
void ksl_Object_GorvathHead_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Man == 6, "the collision event is named after Man's index");
    Set(self, kslVar_bodyColor, Of(Real(other, kslVar_flesh), kslVar_image_blend));
    showWinningPlayerIndex(self, other, Real(other, kslVar_playerIndex));
    playSoundAtLoopEffect(self, other, snd::sfxBite, Real(self, kslVar_x), Real(self, kslVar_y), 0);
    Set(self, kslVar_eaten, 1);
    for (With w(self, other, Id(other)); w.Next();) Call(kslFunc_instance_destroy, self, other);
}

// Turned with the heading about the head's position, which surface pixel
// (40, 50) covers; mirrored across the heading when headYScale is -1.
void ksl_Object_GorvathHead_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double a = Real(self, kslVar_image_angle);
    const double ys = Call(kslFunc_clamp, self, other, Real(self, kslVar_headYScale) * 100, -1, 1).Real();
    const double r = Call(kslFunc_point_distance, self, other, 0, 0, -kAnchorX, kAnchorY).Real();
    const double b = Call(kslFunc_point_direction, self, other, 0, 0, -kAnchorX, kAnchorY).Real();
    const double cx = Real(self, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, r, a - b * ys).Real();
    const double cy = Real(self, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, r, a - b * ys).Real();
    const Value surface = Get(self, kslVar_headSurface);
    if (Call(kslFunc_surface_exists, self, other, surface).True()) {
        Call(kslFunc_draw_surface_ext, self, other, surface, cx, cy, 1, ys, a, kWhite, 1);
    }
}

void ksl_Object_GorvathHead_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeSurface(self, other);
}

void ksl_Object_GorvathHead_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeSurface(self, other);
}
