/*
 * Forwards skeleton state requests to the installed hook, or returns null.
 */
#include "Object/Skeleton_Kit.h"

#include "Object/Instance_Class.h"

constinit SkeletonKit g_SkeletonKit;

CSkeletonInstance* CInstance::GetSkeletonState() {
    return g_SkeletonKit.stateOf ? g_SkeletonKit.stateOf(this) : nullptr;
}
