/*
 * Holds the posed copy of a SkeletonData: bones with world transforms, slots with colour and
 * attachment, and a draw order. The constructor links these to the shared data and sets the setup
 * pose. After local bone values change, Skeleton::UpdateWorldTransform must run before world
 * values are read. Attachments are looked up in the current skin first, then in the default skin.
 */
#include "platform/Skeleton.h"

#include <cmath>

namespace skel {

namespace {

// Shared by all skeletons and read when a root bone updates, so a change shows only after the next
// UpdateWorldTransform.
bool g_YDown = false;

constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;

}  // namespace

void SetYDown(bool yDown) { g_YDown = yDown; }
bool YDown() { return g_YDown; }

// ---- Bones ------------------------------------------------------------------------------------

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

void Bone::UpdateWorldTransform() {
    appliedRotation = rotation;
    float radians = rotation * kDegRad;
    float cosine = std::cos(radians), sine = std::sin(radians);
    // Rotation times scale, with the x axis in (la, lc) and the y axis in (lb, ld). A rotation of
    // 90 with scaleX 2 and scaleY 1 gives x axis (0, 2) and y axis (-1, 0).
    float la = cosine * scaleX, lb = -sine * scaleY, lc = sine * scaleX, ld = cosine * scaleY;
    float signX = scaleX < 0 ? -1.0f : 1.0f, signY = scaleY < 0 ? -1.0f : 1.0f;
    if (parent) {
        // The parent's matrix must already be current. A parent at (10, 0) turned by 90 puts a
        // child with x = 5 at (10, 5).
        worldX = parent->a * x + parent->b * y + parent->worldX;
        worldY = parent->c * x + parent->d * y + parent->worldY;
        a = parent->a * la + parent->b * lc;
        b = parent->a * lb + parent->b * ld;
        c = parent->c * la + parent->d * lc;
        d = parent->c * lb + parent->d * ld;
        worldSignX = parent->worldSignX * signX;
        worldSignY = parent->worldSignY * signY;
        return;
    }
    // The root carries the skeleton's position and mirrors.
    a = la, b = lb, c = lc, d = ld;
    float px = x, py = y;
    worldSignX = signX;
    worldSignY = signY;
    // Mirrors the root's offset but not the skeleton's position: x = 3 in a flipped skeleton at
    // 100 lands at 97. Children inherit the mirror through the parent matrix.
    if (skeleton->flipX) {
        a = -a, b = -b, px = -px;
        worldSignX = -worldSignX;
    }
    // The two settings cancel out: flipY together with y-down leaves the rows unchanged.
    if (skeleton->flipY != g_YDown) {
        c = -c, d = -d, py = -py;
        worldSignY = -worldSignY;
    }
    worldX = px + skeleton->x;
    worldY = py + skeleton->y;
}

float Bone::WorldRotationX() const { return std::atan2(c, a) * kRadDeg; }
float Bone::WorldRotationY() const { return std::atan2(d, b) * kRadDeg; }
// A length is never negative, so mirroring shows only in worldSignX and worldSignY.
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

// ---- The skeleton -----------------------------------------------------------------------------

Skeleton::Skeleton(const SkeletonData* data_) : data(data_) {
    // Bones and slots are sized before pointers to them are taken; resizing either vector later
    // would leave those pointers dangling.
    bones.resize(data->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& bone = bones[i];
        bone.data = data->bones[i].get();
        bone.skeleton = this;
        if (bone.data->parent) bone.parent = &bones[bone.data->parent->index];
        bone.SetToSetupPose();
    }
    root = bones.empty() ? nullptr : &bones[0];
    slots.resize(data->slots.size());
    drawOrder.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = data->slots[i].get();
        slots[i].bone = &bones[slots[i].data->boneData->index];
        drawOrder[i] = &slots[i];
    }
    SetSlotsToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before children, so one pass in order suffices.
    for (Bone& bone : bones) bone.UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        drawOrder[i] = &slot;
        slot.r = slot.data->r, slot.g = slot.data->g, slot.b = slot.data->b, slot.a = slot.data->a;
        // A name that neither skin knows shows nothing.
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : GetAttachment(static_cast<int>(i), slot.data->attachmentName);
    }
}

Bone* Skeleton::FindBone(const std::string& name) {
    int i = data->FindBoneIndex(name);
    return i < 0 ? nullptr : &bones[i];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    int i = FindSlotIndex(name);
    return i < 0 ? nullptr : &slots[i];
}

int Skeleton::FindSlotIndex(const std::string& name) const { return data->FindSlotIndex(name); }

bool Skeleton::SetSkinByName(const std::string& name) {
    if (name.empty()) {
        skin = nullptr;
        return true;
    }
    const Skin* found = data->FindSkin(name);
    if (!found) return false;
    SetSkin(found);
    return true;
}

void Skeleton::SetSkin(const Skin* newSkin) {
    // Only the step from no skin to a skin swaps in its setup attachments. Otherwise slots keep
    // what they show until something sets them again.
    if (!skin && newSkin) {
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::string& setup = slots[i].data->attachmentName;
            if (setup.empty()) continue;
            if (const Attachment* shown = newSkin->GetAttachment(static_cast<int>(i), setup))
                slots[i].attachment = shown;
        }
    }
    skin = newSkin;
}

const Attachment* Skeleton::GetAttachment(int slotIndex, const std::string& name) const {
    if (skin)
        if (const Attachment* found = skin->GetAttachment(slotIndex, name)) return found;
    return data->defaultSkin ? data->defaultSkin->GetAttachment(slotIndex, name) : nullptr;
}

bool Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
    int i = FindSlotIndex(slotName);
    if (i < 0) return false;
    if (attachmentName.empty()) {
        slots[i].attachment = nullptr;
        return true;
    }
    const Attachment* found = GetAttachment(i, attachmentName);
    // An unknown name leaves the slot as it was.
    if (!found) return false;
    slots[i].attachment = found;
    return true;
}

}  // namespace skel
