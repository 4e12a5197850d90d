/*
 * Computes attachment geometry and looks up skeleton records by name. Placement goes in two
 * stages: UpdateOffset turns a region attachment's position, size and trim into bone-space
 * corners, and ComputeWorldVertices carries stored points through a bone's transform. Texture
 * coordinates are prepared separately by SetUVs and UpdateUVs, so a change of region needs both
 * the corners and the coordinates refreshed. Lookups are linear, return the first match and leave
 * ownership with the container.
 */
#include "platform/SkelData.h"

#include <cmath>

#include "platform/SkelAtlas.h"
#include "platform/Skeleton.h"

namespace skel {

namespace {

template <typename T>
T* FindNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
    for (auto& item : list)
        if (item->name == name) return item.get();
    return nullptr;
}

template <typename T>
int IndexNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name) return static_cast<int>(i);
    return -1;
}

// A bone-space point to world space.
inline void ToWorld(const Bone& bone, float x, float y, float* out) {
    // A step of 1 along bone x moves the result by (a, c), a step of 1 along bone y by (b, d).
    out[0] = x * bone.a + y * bone.b + bone.worldX;
    out[1] = x * bone.c + y * bone.d + bone.worldY;
}

}  // namespace

// ---- Region attachments -------------------------------------------------------------------------

void RegionAttachment::UpdateOffset() {
    // The trimmed rectangle inside the untrimmed image, scaled to the
    // attachment's size and centred on its position.
    float regionWidth = 0, regionHeight = 0, offX = 0, offY = 0;
    // Without a region the packed size stays 0, so all four corners fall on one point.
    float originalWidth = width, originalHeight = height;
    if (rendererObject) {
        regionWidth = static_cast<float>(rendererObject->width);
        regionHeight = static_cast<float>(rendererObject->height);
        offX = rendererObject->offsetX;
        offY = rendererObject->offsetY;
        originalWidth = static_cast<float>(rendererObject->originalWidth);
        originalHeight = static_cast<float>(rendererObject->originalHeight);
    }
    // An atlas may give an original size of 0, hence the guard. With width 100, an original width
    // of 200 and scaleX 2, one image pixel becomes 100 / 200 * 2 = 1 unit.
    float regionScaleX = originalWidth > 0 ? width / originalWidth * scaleX : 0;
    float regionScaleY = originalHeight > 0 ? height / originalHeight * scaleY : 0;
    // Continuing that example with offX 20 and a packed width of 160: localX is -50 * 2 + 20 = -80
    // and localX2 is 80, inside the full image's -100 to 100.
    float localX = -width / 2 * scaleX + offX * regionScaleX;
    float localY = -height / 2 * scaleY + offY * regionScaleY;
    float localX2 = localX + regionWidth * regionScaleX;
    float localY2 = localY + regionHeight * regionScaleY;
    float radians = rotation * kDegRad;
    float cosine = std::cos(radians), sine = std::sin(radians);
    // This order must match the one in SetUVs, since corners and texture coordinates are paired by
    // index alone.
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 4; ++i) {
        float cx = corners[2 * i], cy = corners[2 * i + 1];
        // Scale is already in the corners, so they are turned about the attachment's centre first
        // and moved to x, y last.
        offset[2 * i] = cx * cosine - cy * sine + x;
        offset[2 * i + 1] = cx * sine + cy * cosine + y;
    }
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2) {
    // Bottom-left, top-left, top-right, bottom-right; v grows downwards on the page.
    const float values[8] = {u, v2, u, v, u2, v, u2, v2};
    for (int i = 0; i < 8; ++i) uvs[i] = values[i];
}

// Reads the stored corners, so UpdateOffset must have run since the last change of placement or
// region; until its first run all corners are 0 and land on the bone's origin.
void RegionAttachment::ComputeWorldVertices(const Bone& bone, float out[8]) const {
    for (int i = 0; i < 4; ++i) ToWorld(bone, offset[2 * i], offset[2 * i + 1], out + 2 * i);
}

// ---- Vertex attachments -------------------------------------------------------------------------

void VertexAttachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    // `out` needs room for as many floats as `vertices` holds. The i + 1 test leaves out an
    // unpaired last value.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) ToWorld(bone, vertices[i], vertices[i + 1], out + i);
}

void MeshAttachment::UpdateUVs() {
    uvs.resize(regionUVs.size());
    // These defaults leave the coordinates as they are when there is no region.
    float u = 0, v = 0, width = 1, height = 1;
    if (rendererObject) {
        u = rendererObject->u, v = rendererObject->v;
        width = rendererObject->u2 - u, height = rendererObject->v2 - v;
    }
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // Maps 0..1 across the region onto its part of the page: with u 0.25 and u2 0.5, a region
        // coordinate of 0.5 becomes 0.375.
        uvs[i] = u + regionUVs[i] * width;
        uvs[i + 1] = v + regionUVs[i + 1] * height;
    }
}

void MeshAttachment::ComputeWorldVertices(const Slot& slot, float* out) const {
    // The base name must be spelled out, because this class's overload taking a Slot hides the one
    // taking a Bone.
    VertexAttachment::ComputeWorldVertices(*slot.bone, out);
}

// ---- Skins and lookups --------------------------------------------------------------------------

const Attachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
    for (auto& entry : attachments)
        if (entry.first.first == slotIndex && entry.first.second == name) return entry.second.get();
    return nullptr;
}

void Skin::AddAttachment(int slotIndex, std::unique_ptr<Attachment> attachment) {
    // The name is copied before the pointer is moved, so `attachment` must not be null and
    // renaming it later does not change the key. Duplicates are not rejected; GetAttachment
    // returns the one added first.
    std::string key = attachment->name;
    attachments.emplace_back(std::make_pair(slotIndex, std::move(key)), std::move(attachment));
}

int Timeline::ValuesPerKey(TimelineType type) {
    switch (type) {
        case TIMELINE_ROTATE: return 1;
        case TIMELINE_TRANSLATE:
        case TIMELINE_SCALE: return 2;
        case TIMELINE_COLOR: return 4;
        // Attachment, event and draw-order keys keep their data in `names`, `events` and `orders`
        // instead of `values`.
        default: return 0;
    }
}

BoneData* SkeletonData::FindBone(const std::string& name) const { return FindNamed(bones, name); }
// A missing name gives -1 here and in FindSlotIndex, while the pointer lookups give null.
int SkeletonData::FindBoneIndex(const std::string& name) const { return IndexNamed(bones, name); }
SlotData* SkeletonData::FindSlot(const std::string& name) const { return FindNamed(slots, name); }
int SkeletonData::FindSlotIndex(const std::string& name) const { return IndexNamed(slots, name); }
const Skin* SkeletonData::FindSkin(const std::string& name) const { return FindNamed(skins, name); }
const EventData* SkeletonData::FindEvent(const std::string& name) const { return FindNamed(events, name); }
const Animation* SkeletonData::FindAnimation(const std::string& name) const { return FindNamed(animations, name); }

}  // namespace skel
