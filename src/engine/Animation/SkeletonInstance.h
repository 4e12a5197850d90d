#pragma once
// The skeletal animation state of one instance (or of one drawing call):
// its own posed skeleton over the sprite's shared data, tracks and mix
// times, skin and attachments (with attachments made from sprite frames),
// bones read and written through ds_maps, keyed events delivered to the
// instance, and the bounds and collision tests of its last pose. The
// instance's image index drives the animation's time (Pose).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Object/Skeleton_Kit.h"
#include "platform/SkelAnimation.h"

namespace skel {
class Atlas;
class Skeleton;
class SkeletonBounds;
struct Bone;
struct RegionAttachment;
}  // namespace skel

class SkeletonAnimationClass;
struct IntRect;
struct SkeletonAssets;

// The instance being drawn or tested, whose events keyed animations raise;
// null otherwise. Set by its callers around one call.
extern CInstance* g_SkeletonCurrentInstance;

class SkeletonCurrentScope {
public:
    explicit SkeletonCurrentScope(CInstance* inst) : saved_(g_SkeletonCurrentInstance) {
        g_SkeletonCurrentInstance = inst;
    }
    ~SkeletonCurrentScope() { g_SkeletonCurrentInstance = saved_; }
    SkeletonCurrentScope(const SkeletonCurrentScope&) = delete;
    SkeletonCurrentScope& operator=(const SkeletonCurrentScope&) = delete;

private:
    CInstance* saved_;
};

// A pose: the frame and the placement of the skeleton.
struct SkeletonPose {
    int frame;
    float x, y, xscale, yscale, angle;
};

class SkeletonInstance final : public CSkeletonInstance {
public:
    SkeletonInstance();
    ~SkeletonInstance() override;
    SkeletonInstance(const SkeletonInstance&) = delete;
    SkeletonInstance& operator=(const SkeletonInstance&) = delete;

    // Clears everything, then builds over the class's data when it has some.
    void Init(const SkeletonAnimationClass* owner);
    void Init(const std::shared_ptr<SkeletonAssets>& assets);
    void Free();
    void CopyFrom(const SkeletonInstance& source);
    CSkeletonInstance* Copy() override;
    void Release() override;

    // Moves and applies the animation when anything changed since the last
    // pose, places the root, runs the instance's Other event 58 (when one
    // is given) and updates world transforms and bounds. A draw that poses a
    // state of its own, thrown away after, leaves the bounds out.
    void Pose(int frame, float x, float y, float xscale, float yscale, float angle, CInstance* inst,
              bool withBounds = true);
    void Pose(const SkeletonPose& p) { Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr); }

    int GetFrameCount(int track) override;
    float GetFrame(int track) override;
    void SetFrame(int track, float frame) override;
    void SetAnimation(const char* name) override;
    void SetAnimationOnTrack(const char* name, int track) override;
    const char* GetAnimationName(int track) override;
    float GetAnimationDuration(const char* name) override;
    int GetAnimationFrames(const char* name) override;
    void ClearTrack(int track) override;
    void SetMix(const char* from, const char* to, float seconds) override;

    void SetSkin(const char* name) override;
    const char* GetSkinName() override;
    void SetAttachment(const char* slot, const char* attachment, bool customOnly) override;
    const char* GetAttachmentName(const char* slot) override;
    const char* FindAttachmentName(const char* slot, const char* attachment) override;
    void CreateAttachment(const char* name, const char* pageName, int texture, int width, int height, float left,
                          float top, float right, float bottom, float x, float y, float xscale, float yscale,
                          float rotation);
    void CreateAttachmentFromSprite(const char* name, int sprite, int frame, float xorigin, float yorigin,
                                    float xscale, float yscale, float angle) override;

    bool GetBoneData(const char* bone, int map) override;
    bool SetBoneData(const char* bone, int map) override;
    bool GetBoneState(const char* bone, int map) override;
    bool SetBoneState(const char* bone, int map) override;

    // Bounds: false (or 0) without bounding polygons.
    bool GetBoundingBox(const SkeletonPose& pose, IntRect* out);
    bool GetMinMax(float out[4]) override;
    int GetBoundsCount() override;
    int GetBounds(int index, const char** name, float* points, int capacity) override;

    bool ContainsPoint(const SkeletonPose& pose, float x, float y);
    bool IntersectsLine(const SkeletonPose& pose, float x1, float y1, float x2, float y2);
    bool IntersectsRect(const SkeletonPose& pose, float x1, float y1, float x2, float y2);
    bool IntersectsEllipse(const SkeletonPose& pose, const IntRect& r);
    bool CollideSkeleton(const SkeletonPose& pose, SkeletonInstance& other, const SkeletonPose& otherPose);
    bool CollideSprite(const SkeletonPose& pose, CSprite* sprite, const IntRect& box, float imageIndex, float x,
                       float y, float xscale, float yscale, float angle);

    int lastFrame = 0;
    bool dirty = false;
    float rootScaleX = 1, rootScaleY = 1;
    std::shared_ptr<SkeletonAssets> assets;  // the sprite's shared data
    std::unique_ptr<skel::Skeleton> skeleton;
    std::unique_ptr<skel::SkeletonBounds> bounds;
    const skel::Animation* currentAnimation = nullptr;
    std::unique_ptr<skel::AnimationStateData> stateData;
    std::unique_ptr<skel::AnimationState> state;

private:
    // An attachment made from a texture, with what made it (for copies).
    struct Custom {
        std::unique_ptr<skel::Atlas> atlas;
        std::unique_ptr<skel::RegionAttachment> attachment;
        std::string pageName;
        int texture, width, height;
        float left, top, right, bottom, x, y, xscale, yscale, rotation;
    };
    std::vector<Custom> customs_;
    // Posing runs scripts (Other events 58 and 59) that may drop this state
    // (a new sprite index); it is then deleted once the pose is done.
    int posing_ = 0;
    bool released_ = false;

    static void OnAnimationEvent(skel::AnimationState* state, int track, skel::EventType type,
                                 const skel::Event* event, int loopCount);
    skel::TrackEntry* Track(int track) const;
    void PoseSteps(int frame, float x, float y, float xscale, float yscale, float angle, CInstance* inst,
                   bool withBounds);
    void RefreshBounds(bool worldToo);
    skel::Bone* FindBone(const char* name) const;
};

// Fills the skeleton kit and the instance services' skeleton entries.
void Skeleton_Install();
// The game's frames per second that frames and seconds convert by.
int Skeleton_GameSpeed();
