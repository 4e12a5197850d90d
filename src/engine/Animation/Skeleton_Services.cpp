// What the rest of the engine asks of skeletons: an instance's state made
// on first use, a sprite's skeleton, and the box and collision tests of an
// instance drawn with a skeleton (its pose: image index, position, scale
// and angle). Each test runs with the instance as the current one, so that
// keyed events of the pose reach it.
#include <cmath>

#include "Animation/SkeletonAnimation_Class.h"
#include "Animation/SkeletonInstance.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

// GetSkeletonState goes through the kit to StateOf, so the first test of an instance may create
// its state. Null when there is none or it is of another class, which makes the tests below answer
// false.
SkeletonInstance* Ours(CInstance* inst) {
    return inst ? dynamic_cast<SkeletonInstance*>(inst->GetSkeletonState()) : nullptr;
}

SkeletonPose PoseOf(const CInstance* inst) {
    // Floor, unlike a plain cast, takes -0.5 to -1; 2.9 gives 2. An index that is not finite or
    // too large for an int becomes frame 0.
    float f = std::floor(inst->image_index);
    int frame = std::isfinite(f) && std::fabs(f) < 2e9f ? static_cast<int>(f) : 0;
    return SkeletonPose{frame, inst->x, inst->y, inst->image_xscale, inst->image_yscale, inst->image_angle};
}

CSkeletonInstance* StateOf(CInstance* inst) {
    // An existing state is returned without looking at the sprite again, so whoever changes the
    // sprite must also drop the state.
    if (inst->skeleton_state) return inst->skeleton_state;
    const CSprite* sprite = Sprite_Get(inst->sprite_index);
    if (!sprite || sprite->kind != SPRITE_SKELETAL || !sprite->skeleton) return nullptr;
    auto* state = new SkeletonInstance();
    state->Init(dynamic_cast<const SkeletonAnimationClass*>(sprite->skeleton));
    // The instance holds the state from here on through a plain pointer; it is stored only after
    // Init has finished.
    inst->skeleton_state = state;
    return state;
}

// Like the tests below, fetches the state, then makes inst current until return. The scope puts
// the former instance back, so a test started from within another leaves the outer one's setting
// intact.
bool Box(CInstance* inst, IntRect* out) {
    SkeletonInstance* s = Ours(inst);
    SkeletonCurrentScope current(inst);
    return s && s->GetBoundingBox(PoseOf(inst), out);
}

bool ContainsPoint(CInstance* inst, float x, float y) {
    SkeletonInstance* s = Ours(inst);
    SkeletonCurrentScope current(inst);
    return s && s->ContainsPoint(PoseOf(inst), x, y);
}

bool IntersectsRect(CInstance* inst, const IntRect& r) {
    SkeletonInstance* s = Ours(inst);
    SkeletonCurrentScope current(inst);
    return s && s->IntersectsRect(PoseOf(inst), static_cast<float>(r.left), static_cast<float>(r.top),
                                  static_cast<float>(r.right), static_cast<float>(r.bottom));
}

bool IntersectsEllipse(CInstance* inst, const IntRect& r) {
    SkeletonInstance* s = Ours(inst);
    SkeletonCurrentScope current(inst);
    return s && s->IntersectsEllipse(PoseOf(inst), r);
}

bool IntersectsLine(CInstance* inst, float x1, float y1, float x2, float y2) {
    SkeletonInstance* s = Ours(inst);
    SkeletonCurrentScope current(inst);
    return s && s->IntersectsLine(PoseOf(inst), x1, y1, x2, y2);
}

bool CollideSkeleton(CInstance* inst, CInstance* other) {
    SkeletonInstance* s = Ours(inst);
    SkeletonInstance* o = Ours(other);
    // Only inst is made current, and it stays so while both skeletons are posed.
    SkeletonCurrentScope current(inst);
    return s && o && s->CollideSkeleton(PoseOf(inst), *o, PoseOf(other));
}

bool CollideSprite(CInstance* inst, CInstance* other, int otherSprite) {
    SkeletonInstance* s = Ours(inst);
    CSprite* sprite = Sprite_Get(otherSprite);
    SkeletonCurrentScope current(inst);
    if (!s || !sprite) return false;
    // Uses the other instance's stored box as it stands; it is not recalculated here.
    const IntRect box{other->bbox_left, other->bbox_top, other->bbox_right, other->bbox_bottom};
    return s->CollideSprite(PoseOf(inst), sprite, box, other->image_index, other->x, other->y, other->image_xscale,
                            other->image_yscale, other->image_angle);
}

}  // namespace

// Until this has run, the kit's hooks are unset and skeleton lookups answer null.
void Skeleton_Install() {
    SkeletonAnimation_InstallHost();
    g_SkeletonKit.stateOf = StateOf;
    // Needs no check of the sprite's kind: Skeleton_OfSprite makes it before calling.
    g_SkeletonKit.animationOf = [](const CSprite* sprite) { return sprite->skeleton; };
    InstanceServices& sv = g_InstanceServices;
    sv.skeletonBox = Box;
    sv.skeletonContainsPoint = ContainsPoint;
    sv.skeletonIntersectsRect = IntersectsRect;
    sv.skeletonIntersectsEllipse = IntersectsEllipse;
    sv.skeletonIntersectsLine = IntersectsLine;
    sv.skeletonCollideSkeleton = CollideSkeleton;
    sv.skeletonCollideSprite = CollideSprite;
}
