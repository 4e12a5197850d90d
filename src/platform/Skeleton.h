#pragma once
// A posed skeleton: its own bones and slots over shared SkeletonData, with
// local values that animations change and world transforms computed from
// them. Data y grows upwards; with SetYDown(true) world y grows downwards as
// on screen, which mirrors the root.

#include <vector>

#include "platform/SkelData.h"

namespace skel {

void SetYDown(bool yDown);
bool YDown();

class Skeleton;

struct Bone {
    const BoneData* data = nullptr;
    Skeleton* skeleton = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float appliedRotation = 0;  // the rotation of the last world update
    // World transform: world = (a b; c d) * local + (worldX, worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float worldSignX = 1, worldSignY = 1;

    void SetToSetupPose();
    void UpdateWorldTransform();
    float WorldRotationX() const;  // degrees
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    const Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData* data;
    std::vector<Bone> bones;
    Bone* root = nullptr;
    std::vector<Slot> slots;
    std::vector<Slot*> drawOrder;
    const Skin* skin = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    bool flipX = false, flipY = false;
    float x = 0, y = 0;

    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    int FindSlotIndex(const std::string& name) const;

    // False when no skin has the name (the skin stays); an empty name takes
    // the skin away. A first skin also shows its setup attachments.
    bool SetSkinByName(const std::string& name);
    void SetSkin(const Skin* newSkin);
    // The slot's attachment of that name in the current skin, else in the
    // default skin; null when neither has it.
    const Attachment* GetAttachment(int slotIndex, const std::string& name) const;
    // False when the slot or (for a non-empty name) the attachment is missing.
    bool SetAttachment(const std::string& slotName, const std::string& attachmentName);
};

}  // namespace skel
