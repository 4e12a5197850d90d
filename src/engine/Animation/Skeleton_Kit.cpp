/*
 * Answers what skeletal state an instance has and what skeleton a sprite has by calling hooks in
 * one global table, with null while a hook is unset.
 */
#include "Animation/Skeleton_Kit.h"

#include "Object/Instance_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

SkeletonKit g_SkeletonKit;

CSkeletonInstance* CInstance::GetSkeletonState() {
    return g_SkeletonKit.stateOf ? g_SkeletonKit.stateOf(this) : nullptr;
}

CSkeletonAnimationClass* Skeleton_OfSprite(int sprite) {
    const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    if (!s || s->kind != SPRITE_SKELETAL || !g_SkeletonKit.animationOf) return nullptr;
    return g_SkeletonKit.animationOf(s);
}
