// The skeletal runtime's two text readers on arbitrary bytes: the first
// byte picks how the rest is split between an atlas text and a skeleton
// text; a skeleton that reads is then posed through one animation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SkelAnimation.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelBounds.h"
#include "platform/SkelJson.h"
#include "platform/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t split = (size - 1) * data[0] / 255;
    const char* text = reinterpret_cast<const char*>(data + 1);
    std::string error;
    std::unique_ptr<skel::Atlas> atlas = skel::Atlas::FromText(text, split, "", &error);
    skel::SkeletonJson json(atlas.get());
    std::unique_ptr<skel::SkeletonData> skeleton = json.ReadSkeletonData(text + split, size - 1 - split);
    if (!skeleton) return 0;
    skel::Skeleton posed(skeleton.get());
    skel::AnimationStateData mixes(skeleton.get());
    skel::AnimationState state(&mixes);
    if (!skeleton->animations.empty()) state.SetAnimation(0, skeleton->animations[0].get(), true);
    for (float step : {0.25f, 0.5f, -0.3f, 2.0f}) {
        state.Update(step);
        state.Apply(posed);
        posed.UpdateWorldTransform();
        skel::SkeletonBounds bounds;
        bounds.Update(posed, true);
        bounds.ContainsPoint(1, 2);
        bounds.IntersectsSegment(0, 0, 5, 5);
    }
    return 0;
}
