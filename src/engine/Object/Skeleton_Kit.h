#pragma once
// The skeleton kit: what the skeleton built-ins and the drawing ask of the
// skeletal sprite engine. CSkeletonInstance is the animation state of one
// instance (made on first use for an instance whose sprite is a skeleton
// sprite), CSkeletonAnimationClass the skeleton data a skeleton sprite
// carries. The engine that implements them fills g_SkeletonKit; while it
// is unset no instance has skeleton state and no sprite skeleton data.

#include <cstdint>

class CInstance;
class CSprite;

class CSkeletonInstance {
public:
    virtual ~CSkeletonInstance() = default;

    // Drawing the instance also draws its bounding polygons.
    bool drawCollision = false;

    // A copy of this state (animations, skin, attachments, mixes, pose).
    virtual CSkeletonInstance* Copy() = 0;
    // Frees the state (once any pose under way is done).
    virtual void Release() = 0;
    // Game frames of the animation on the track; 0 without one.
    virtual int GetFrameCount(int track) = 0;

    // Animations: null names the data's first animation.
    virtual void SetAnimation(const char* name) = 0;
    virtual void SetAnimationOnTrack(const char* name, int track) = 0;
    virtual const char* GetAnimationName(int track) = 0;  // "" when none
    virtual float GetAnimationDuration(const char* name) = 0;  // seconds
    virtual int GetAnimationFrames(const char* name) = 0;      // game frames
    virtual void ClearTrack(int track) = 0;
    virtual void SetMix(const char* from, const char* to, float seconds) = 0;
    virtual float GetFrame(int track) = 0;
    virtual void SetFrame(int track, float frame) = 0;

    // Skins and attachments: a null name sets the default skin, or clears a slot.
    virtual void SetSkin(const char* name) = 0;
    virtual const char* GetSkinName() = 0;
    virtual void SetAttachment(const char* slot, const char* attachment, bool customOnly) = 0;
    virtual const char* GetAttachmentName(const char* slot) = 0;
    // The name when a skin or a custom attachment has it for the slot; null otherwise.
    virtual const char* FindAttachmentName(const char* slot, const char* attachment) = 0;
    virtual void CreateAttachmentFromSprite(const char* name, int sprite, int frame, float xorigin, float yorigin,
                                            float xscale, float yscale, float angle) = 0;

    // Bones through a ds_map: false when the bone or the map does not exist.
    virtual bool GetBoneData(const char* bone, int map) = 0;
    virtual bool SetBoneData(const char* bone, int map) = 0;
    virtual bool GetBoneState(const char* bone, int map) = 0;
    virtual bool SetBoneState(const char* bone, int map) = 0;

    // Bounds of the last pose: min x, min y, max x, max y; false without any.
    virtual bool GetMinMax(float out[4]) = 0;
    virtual int GetBoundsCount() = 0;
    // The point count of bounding polygon `index` (0 when there is none) and
    // its name; with `points` it also fills up to `capacity` x, y pairs.
    virtual int GetBounds(int index, const char** name, float* points, int capacity) = 0;
};

class CSkeletonAnimationClass {
public:
    virtual ~CSkeletonAnimationClass() = default;

    // The names are added to a ds_list.
    virtual void ListAnimations(int list) = 0;
    virtual void ListSkins(int list) = 0;
    virtual void ListSlots(int list) = 0;

    // Angles in degrees, engine colours. Draw is the sprite's own draw: the
    // state of the instance being drawn, else the first animation.
    virtual void Draw(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha) = 0;
    virtual void DrawSkeleton(const char* animation, const char* skin, int frame, float x, float y, float xscale,
                              float yscale, float angle, uint32_t colour, float alpha, CInstance* self) = 0;
    virtual void DrawSkeletonTime(const char* animation, const char* skin, float seconds, float x, float y,
                                  float xscale, float yscale, float angle, uint32_t colour, float alpha,
                                  CInstance* self) = 0;
    virtual void DrawSkeletonInstance(CSkeletonInstance* state, const char* animation, const char* skin, float frame,
                                      float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                                      float alpha) = 0;
    virtual void DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale,
                               float angle, uint32_t colour) = 0;
};

struct SkeletonKit {
    // The instance's skeleton state, made on first use; null when its sprite
    // is no skeleton sprite.
    CSkeletonInstance* (*stateOf)(CInstance* instance) = nullptr;
    // The skeleton data of a skeleton sprite; null for other sprites.
    CSkeletonAnimationClass* (*animationOf)(const CSprite* sprite) = nullptr;
};
extern SkeletonKit g_SkeletonKit;
