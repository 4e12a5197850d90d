#pragma once
// The skeletal runtime's shared records: what a skeleton file describes
// (bones, slots, skins with their attachments, events, animations) and the
// lookups over them. One SkeletonData serves every posed skeleton made from
// it. The text formats are described in SkeletonFormats.md; the posed
// skeleton is Skeleton.h, animation playback SkelAnimation.h.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

// Degrees to radians, as the skeleton's rotations are given.
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

struct AtlasRegion;
struct Bone;
struct Slot;

struct BoneData {
    int index = 0;
    std::string name;
    BoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    int index = 0;
    std::string name;
    BoneData* boneData = nullptr;
    std::string attachmentName;  // empty: none in the setup pose
    float r = 1, g = 1, b = 1, a = 1;
};

enum AttachmentType : int32_t { ATTACHMENT_REGION = 0, ATTACHMENT_BOUNDING_BOX = 1, ATTACHMENT_MESH = 2 };

struct Attachment {
    explicit Attachment(AttachmentType t) : type(t) {}
    virtual ~Attachment() = default;
    std::string name;
    AttachmentType type;
};

// A rectangle of an atlas region placed in its bone's space.
struct RegionAttachment : Attachment {
    RegionAttachment() : Attachment(ATTACHMENT_REGION) {}
    std::string path;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 0, height = 0;
    const AtlasRegion* rendererObject = nullptr;  // the region it shows
    // Corners in the order bottom-left, top-left, top-right, bottom-right
    // (data y grows upwards), as x, y pairs: the texture coordinates and the
    // bone-space offsets that UpdateOffset computes.
    float uvs[8] = {};
    float offset[8] = {};

    // Recomputes the corners from the placement and the region's trim.
    void UpdateOffset();
    void SetUVs(float u, float v, float u2, float v2);
    void ComputeWorldVertices(const Bone& bone, float out[8]) const;
};

// Unweighted vertices in their bone's space, triangulated.
struct VertexAttachment : Attachment {
    using Attachment::Attachment;
    std::vector<float> vertices;  // x, y pairs
    int worldVerticesLength() const { return static_cast<int>(vertices.size()); }
    // Writes worldVerticesLength() floats.
    void ComputeWorldVertices(const Bone& bone, float* out) const;
};

struct MeshAttachment : VertexAttachment {
    MeshAttachment() : VertexAttachment(ATTACHMENT_MESH) {}
    std::string path;
    const AtlasRegion* rendererObject = nullptr;
    std::vector<float> regionUVs;  // per vertex, 0..1 across the region
    std::vector<float> uvs;        // per vertex, on the atlas page
    std::vector<uint16_t> triangles;
    void UpdateUVs();
    void ComputeWorldVertices(const Slot& slot, float* out) const;
};

struct BoundingBoxAttachment : VertexAttachment {
    BoundingBoxAttachment() : VertexAttachment(ATTACHMENT_BOUNDING_BOX) {}
};

struct Skin {
    std::string name;
    // (slot index, attachment name) to the attachment the skin owns.
    std::vector<std::pair<std::pair<int, std::string>, std::unique_ptr<Attachment>>> attachments;
    const Attachment* GetAttachment(int slotIndex, const std::string& name) const;
    void AddAttachment(int slotIndex, std::unique_ptr<Attachment> attachment);
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum TimelineType : int32_t {
    TIMELINE_ROTATE,
    TIMELINE_TRANSLATE,
    TIMELINE_SCALE,
    TIMELINE_ATTACHMENT,
    TIMELINE_COLOR,
    TIMELINE_EVENT,
    TIMELINE_DRAW_ORDER,
};

// Keys of one property of one bone or slot, in time order. A key is either
// linear towards the next one or stepped (holds until the next).
struct Timeline {
    TimelineType type = TIMELINE_ROTATE;
    int target = 0;  // bone or slot index; unused by event and draw-order timelines
    std::vector<float> times;
    std::vector<uint8_t> stepped;
    std::vector<float> values;             // rotate 1, translate and scale 2, colour 4 per key
    std::vector<std::string> names;        // attachment keys; empty clears the slot
    std::vector<Event> events;             // event keys
    std::vector<std::vector<int>> orders;  // draw-order keys: slot indices in drawing order, empty = setup

    static int ValuesPerKey(TimelineType type);
};

struct Animation {
    std::string name;
    float duration = 0;  // seconds: the last key's time
    std::vector<Timeline> timelines;
};

struct SkeletonData {
    std::vector<std::unique_ptr<BoneData>> bones;  // parents before children
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;  // the skin named "default"
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    BoneData* FindBone(const std::string& name) const;
    int FindBoneIndex(const std::string& name) const;
    SlotData* FindSlot(const std::string& name) const;
    int FindSlotIndex(const std::string& name) const;
    const Skin* FindSkin(const std::string& name) const;
    const EventData* FindEvent(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
};

}  // namespace skel
