// The animation state of one instance's skeleton: posing from the image
// index, tracks, skins, attachments, bones through ds_maps and the keyed
// events delivered to the instance.
#include "Animation/SkeletonInstance.h"

#include <cmath>
#include <cstring>

#include "Animation/SkeletonAnimation_Class.h"
#include "Code/Console.h"
#include "Graphics/Graphics_Texture.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/DS_Registry.h"
#include "Variable/BuiltinVar_Instance.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelBounds.h"
#include "platform/SkelJson.h"
#include "platform/Skeleton.h"

// The instance being served by the skeletal code. SkeletonAnimationClass::Draw takes its state
// from here and OnAnimationEvent sends keyed events to it; while it is null those events are
// dropped.
CInstance* g_SkeletonCurrentInstance = nullptr;

namespace {

// Other events of skeletal animation: before world transforms are
// computed, and for each keyed event passed.
constexpr int kOtherAnimationUpdate = 58;
constexpr int kOtherAnimationEvent = 59;

// a wrapped into 0 .. b (a when b is not above 0).
float WrapInto(float a, float b) {
    // Using floor keeps negative input in range: -5 into 30 gives 25, and 65 gives 5. A b of 0 or
    // less would have no range to wrap into and is kept away from the division.
    if (b <= 0) return a;
    float q = a / b;
    return (q - std::floor(q)) * b;
}

// Rounds to the nearest whole frame: 1.02 s at 30 fps is 30.6 and counts as 31. A very short
// animation can come out as 0 frames, which PoseSteps treats as nothing to play.
int FramesOf(const skel::Animation* animation, int fps) {
    return static_cast<int>(std::floor(animation->duration * static_cast<float>(fps) + 0.5f));
}

}  // namespace

// Frame counts and positions are converted with this speed each time they are asked for, so they
// follow it: a 2 s animation has 60 frames at 30 and 120 at 60.
int Skeleton_GameSpeed() { return Room_GameSpeed(30); }

// ---- Creation, copies and release --------------------------------------------------------------

SkeletonInstance::SkeletonInstance() = default;
SkeletonInstance::~SkeletonInstance() { Free(); }

// A null owner gives empty assets and so a state without a skeleton, which the other methods check
// for.
void SkeletonInstance::Init(const SkeletonAnimationClass* owner) {
    Init(owner ? owner->assets() : std::shared_ptr<SkeletonAssets>());
}

void SkeletonInstance::Init(const std::shared_ptr<SkeletonAssets>& shared) {
    // Makes Init usable on a state already in use. `shared` is a reference, so it must not be this
    // state's own `assets`, which is empty once Free returns.
    Free();
    lastFrame = 0;
    drawCollision = false;
    rootScaleX = rootScaleY = 1;
    currentAnimation = nullptr;
    assets = shared;
    const skel::SkeletonData* data = assets ? assets->data.get() : nullptr;
    if (!data) return;
    skeleton = std::make_unique<skel::Skeleton>(data);
    // Pose overwrites the root's scale with the image scale times this setup scale. The setup
    // value is kept apart so that the scale does not build up from one pose to the next.
    rootScaleX = skeleton->root->scaleX;
    rootScaleY = skeleton->root->scaleY;
    stateData = std::make_unique<skel::AnimationStateData>(data);
    // The state keeps a pointer to stateData, so stateData is made first and released after it.
    state = std::make_unique<skel::AnimationState>(stateData.get());
    // The listener is handed this object's address, so the object must stay where it is while
    // `state` exists.
    state->userData = this;
    state->listener = OnAnimationEvent;
    if (!data->animations.empty()) {
        currentAnimation = data->animations[0].get();
        state->SetAnimation(0, currentAnimation, true);
    }
    // The skin goes in before the slots are reset, because the setup attachments are looked up
    // through it.
    if (data->defaultSkin) skeleton->SetSkinByName(data->defaultSkin->name);
    skeleton->SetSlotsToSetupPose();
    bounds = std::make_unique<skel::SkeletonBounds>();
    // Never posed: the first pose computes the world transforms whatever it is given.
    dirty = true;
}

void SkeletonInstance::Free() {
    // Users go before what they point at: the state before its stateData, the skeleton before the
    // custom attachments its slots may show, and the shared assets last, since the skeleton and
    // the animations point into them.
    state.reset();
    stateData.reset();
    bounds.reset();
    skeleton.reset();
    customs_.clear();
    currentAnimation = nullptr;
    assets.reset();
}

void SkeletonInstance::CopyFrom(const SkeletonInstance& source) {
    // The copy shares only the loaded assets. Tracks, skin, custom attachments and mixes are
    // rebuilt in a fresh state, and the closing Pose brings it to the source's frame and
    // placement.
    Init(source.assets);
    if (!skeleton || !source.skeleton) return;
    const skel::SkeletonData* data = assets->data.get();
    for (size_t i = 0; i < source.state->tracks.size(); ++i) {
        const skel::TrackEntry* entry = source.state->tracks[i].get();
        // The entry starts anew, its time is not copied. For track 0 this also sets lastFrame to
        // 0, from which the closing Pose advances to the source's frame.
        if (entry && entry->animation) SetAnimationOnTrack(entry->animation->name.c_str(), static_cast<int>(i));
    }
    if (source.skeleton->skin) skeleton->SetSkinByName(source.skeleton->skin->name);
    skeleton->SetSlotsToSetupPose();
    // Each custom attachment is made again from its recorded arguments, so the copy owns its own
    // and does not depend on the source's lifetime. This must precede the slot loop, which finds
    // them by name.
    for (const Custom& c : source.customs_)
        CreateAttachment(c.attachment->name.c_str(), c.pageName.c_str(), c.texture, c.width, c.height, c.left, c.top,
                         c.right, c.bottom, c.x, c.y, c.xscale, c.yscale, c.rotation);
    for (size_t i = 0; i < data->slots.size(); ++i)
        if (const skel::Attachment* shown = source.skeleton->slots[i].attachment)
            SetAttachment(data->slots[i]->name.c_str(), shown->name.c_str(), false);
    // Set after the tracks, so that replacing the animation Init started meets no mix times.
    for (auto& mix : source.stateData->Mixes()) stateData->SetMix(mix.first.first, mix.first.second, mix.second);
    drawCollision = source.drawCollision;
    // The source's placement, given back as the image scale that made it.
    const skel::Bone& root = *source.skeleton->root;
    // Pose will multiply by the root's setup scale again, so it is divided out here. With a setup
    // scale of 2 and an image scale of -1.5 the root holds 3 and flipX is set; 3 / 2 gives 1.5,
    // and the flip makes it -1.5. A setup scale of 0 is not divided by.
    float xs = rootScaleX != 0 ? root.scaleX / std::fabs(rootScaleX) : root.scaleX;
    float ys = rootScaleY != 0 ? root.scaleY / std::fabs(rootScaleY) : root.scaleY;
    if (source.skeleton->flipX) xs = -xs;
    if (source.skeleton->flipY) ys = -ys;
    // Forces the full pose even when the frame and placement equal those of the fresh skeleton.
    dirty = true;
    Pose(source.lastFrame, source.skeleton->x, source.skeleton->y, xs, ys, root.rotation, nullptr);
    dirty = false;
}

// The caller owns the copy and gives it up through Release.
CSkeletonInstance* SkeletonInstance::Copy() {
    auto* copy = new SkeletonInstance();
    copy->CopyFrom(*this);
    return copy;
}

void SkeletonInstance::Release() {
    // A script run by Pose may release the state that is being posed. Deletion then waits until
    // the outermost Pose is done. Since Release ends in `delete this`, it is only for states made
    // with new, not for those held by a local or a unique_ptr.
    if (posing_ > 0) {
        released_ = true;
        return;
    }
    delete this;
}

// ---- Posing --------------------------------------------------------------------------------------

void SkeletonInstance::Pose(int frame, float x, float y, float xscale, float yscale, float angle, CInstance* inst,
                            bool withBounds) {
    if (!skeleton) return;
    // A counter, not a flag, because a script may pose the same state again from inside; only the
    // outermost call may delete. After that no member can be touched, and a caller whose scripts
    // may release the state must fetch it again.
    ++posing_;
    PoseSteps(frame, x, y, xscale, yscale, angle, inst, withBounds);
    if (--posing_ == 0 && released_) delete this;
}

void SkeletonInstance::PoseSteps(int frame, float x, float y, float xscale, float yscale, float angle,
                                 CInstance* inst, bool withBounds) {
    skel::Bone& root = *skeleton->root;
    float sx = std::fabs(xscale * rootScaleX), sy = std::fabs(yscale * rootScaleY);
    // The previous placement is read back from the skeleton and the root bone, so a root that was
    // turned or rescaled since the last pose also counts as a change.
    bool changed = dirty || frame != lastFrame || x != skeleton->x || y != skeleton->y || sx != root.scaleX ||
                   sy != root.scaleY || angle != root.rotation;
    // With an instance the work goes on even if nothing changed, as its update event may move
    // bones.
    if (!changed && !inst) return;
    if (changed) {
        int n = GetFrameCount(0);
        if (n > 0) {
            // One frame forward moves 1/n of the animation; from the last
            // frame to the first counts as one forward, other jumps back play back.
            int a = frame % n, m = lastFrame % n;
            int step = a - m;
            // With 30 frames, going from 29 to 0 gives -29, and adding 30 makes it 1 forward.
            // Going from 10 to 5 stays at -5 and plays back. With a single frame the test always
            // holds, so each changed pose advances by the whole duration.
            if (m - a >= n - 1) step += n;
            float duration = currentAnimation ? currentAnimation->duration : 0.0f;
            // Frames become seconds through track 0's animation: one step of 60 frames over 2 s is
            // 1/60 * 2, about 0.033 s. The other tracks advance by the same time.
            state->Update(static_cast<float>(step) / static_cast<float>(n) * duration);
            state->Apply(*skeleton);  // keyed events run scripts here
            // The object still exists here because Pose deletes it only after this function
            // returns, but there is no use in finishing the pose.
            if (released_) return;
        }
        lastFrame = frame;
        // The placement is written after Apply, because an animation may key the root bone; the
        // sprite's own scale and angle win over such keys.
        skeleton->x = x;
        skeleton->y = y;
        // The root got the absolute scale, so mirroring is carried by the flip flags: an xscale of
        // -2 over a setup scale of 1 gives scale 2 with flipX set.
        skeleton->flipX = xscale * rootScaleX < 0;
        skeleton->flipY = yscale * rootScaleY < 0;
        root.scaleX = sx;
        root.scaleY = sy;
        root.rotation = angle;
        // Cleared before the update event, so that a SetFrame made there still marks the next
        // pose.
        dirty = false;
    }
    // Scripts of the update event may move bones before the world follows.
    if (inst) Event_Perform(inst, inst, EVENT_OTHER, kOtherAnimationUpdate);
    if (released_) return;
    if (withBounds) RefreshBounds(true);
    else skeleton->UpdateWorldTransform();
}

void SkeletonInstance::OnAnimationEvent(skel::AnimationState* state, int track, skel::EventType type,
                                        const skel::Event* event, int) {
    // The receiver is the current instance, not one recorded in the state. Other notices, such as
    // an animation's start or end, are ignored.
    CInstance* inst = g_SkeletonCurrentInstance;
    if (type != skel::EVENT_EVENT || !event || !inst || !state->userData) return;
    // A pair with text is stored as a string, one with nullptr as its number.
    const DsMapPair pairs[5] = {
        {"name", 0, event->data ? event->data->name.c_str() : ""},
        {"track", static_cast<double>(track), nullptr},
        {"integer", static_cast<double>(event->intValue), nullptr},
        {"float", static_cast<double>(event->floatValue), nullptr},
        {"string", 0, event->stringValue.c_str()},
    };
    int32_t map = DsMap_CreateFromPairs(5, pairs);
    // The map is reachable through this id only while the event runs. It is freed right
    // afterwards, so a script has to copy what it wants to keep.
    EventDataMapId = map;
    Event_Perform(inst, inst, EVENT_OTHER, kOtherAnimationEvent);
    {
        // The lock covers only the release of the map; the event's scripts run outside it.
        DsMutexScope lock;
        g_DsMaps.Free(map);
    }
    EventDataMapId = -1;
}

// ---- Tracks and animations ------------------------------------------------------------------------

skel::TrackEntry* SkeletonInstance::Track(int track) const { return state ? state->GetCurrent(track) : nullptr; }

int SkeletonInstance::GetFrameCount(int track) {
    skel::TrackEntry* entry = Track(track);
    return entry && entry->animation ? FramesOf(entry->animation, Skeleton_GameSpeed()) : 0;
}

float SkeletonInstance::GetFrame(int track) {
    skel::TrackEntry* entry = Track(track);
    int fps = Skeleton_GameSpeed();
    if (!entry || !entry->animation || fps <= 0) return 0;
    float f = static_cast<float>(fps);
    // The track's time can run past the end of a looping animation. At 30 fps, 2.5 s into a 2 s
    // animation is frame 75, wrapped into 60 to give 15.
    return WrapInto(entry->time * f, entry->animation->duration * f);
}

void SkeletonInstance::SetFrame(int track, float frame) {
    skel::TrackEntry* entry = Track(track);
    int fps = Skeleton_GameSpeed();
    if (!entry || !entry->animation || fps <= 0 || !std::isfinite(frame)) return;
    float f = static_cast<float>(fps);
    // The reverse of GetFrame: at 30 fps, frame 75 of a 60-frame animation wraps to 15 and is
    // stored as 0.5 s.
    entry->time = WrapInto(frame, entry->animation->duration * f) / f;
    // Pose compares only the frame and the placement and would not notice the new time by itself.
    dirty = true;
}

void SkeletonInstance::SetAnimation(const char* name) { SetAnimationOnTrack(name, 0); }

// A null name means the first animation, but only on track 0; on other tracks it does nothing. An
// unknown name leaves the track playing what it had.
void SkeletonInstance::SetAnimationOnTrack(const char* name, int track) {
    if (!skeleton || track < 0) return;
    const skel::SkeletonData* data = assets->data.get();
    const skel::Animation* animation = nullptr;
    if (name) animation = data->FindAnimation(name);
    else if (track == 0 && !data->animations.empty()) animation = data->animations[0].get();
    if (!animation) return;
    state->SetAnimation(track, animation, true);
    if (track == 0) {
        currentAnimation = animation;
        // The new entry starts at time 0, so the next Pose must count its step from frame 0:
        // posing frame 5 then advances five frames.
        lastFrame = 0;
    }
}

// Gives an empty string, not null, when nothing plays, so DrawSkeleton can compare it directly.
// The text belongs to the shared animation data and must not be kept beyond it.
const char* SkeletonInstance::GetAnimationName(int track) {
    skel::TrackEntry* entry = Track(track);
    return entry && entry->animation ? entry->animation->name.c_str() : "";
}

float SkeletonInstance::GetAnimationDuration(const char* name) {
    const skel::Animation* animation = skeleton && name ? assets->data->FindAnimation(name) : nullptr;
    if (!animation) {
        // The warning is for a wrong name only; a state without a skeleton returns 0 silently.
        if (skeleton) g_DebugConsole.Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return animation->duration;
}

int SkeletonInstance::GetAnimationFrames(const char* name) {
    const skel::Animation* animation = skeleton && name ? assets->data->FindAnimation(name) : nullptr;
    if (!animation) {
        if (skeleton) g_DebugConsole.Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return FramesOf(animation, Skeleton_GameSpeed());
}

void SkeletonInstance::ClearTrack(int track) {
    // currentAnimation keeps its value. With track 0 cleared the frame count is 0, so Pose only
    // places the skeleton and does not advance the other tracks.
    if (state) state->ClearTrack(track);
}

void SkeletonInstance::SetMix(const char* from, const char* to, float seconds) {
    // Mix times belong to this state's own stateData, so other instances of the sprite are
    // unaffected. They have a direction: from-to and to-from are set separately.
    if (stateData && from && to) stateData->SetMixByName(from, to, seconds);
}

// ---- Skins and attachments ------------------------------------------------------------------------

void SkeletonInstance::SetSkin(const char* name) {
    if (!skeleton) return;
    const skel::SkeletonData* data = assets->data.get();
    // A null name asks for the default skin; if the data has none, the current skin stays.
    if (name) skeleton->SetSkinByName(name);
    else if (data->defaultSkin) skeleton->SetSkinByName(data->defaultSkin->name);
    // Shows the new skin's attachments in the slots, and in doing so discards whatever
    // SetAttachment had put there.
    skeleton->SetSlotsToSetupPose();
}

const char* SkeletonInstance::GetSkinName() {
    return skeleton && skeleton->skin ? skeleton->skin->name.c_str() : "";
}

// The name is searched in the current skin, then in the other skins, then among the custom
// attachments, and the first match wins. customOnly skips the skins. A null name empties the slot;
// an unknown one leaves it unchanged.
void SkeletonInstance::SetAttachment(const char* slotName, const char* name, bool customOnly) {
    if (!skeleton || !slotName) return;
    int index = skeleton->FindSlotIndex(slotName);
    if (index < 0) return;
    skel::Slot& slot = skeleton->slots[index];
    if (!name) {
        slot.attachment = nullptr;
        return;
    }
    if (!customOnly) {
        const skel::Skin* current = skeleton->skin;
        if (current)
            if (const skel::Attachment* a = current->GetAttachment(index, name)) return void(slot.attachment = a);
        for (auto& skin : assets->data->skins) {
            if (skin.get() == current) continue;
            if (const skel::Attachment* a = skin->GetAttachment(index, name)) return void(slot.attachment = a);
        }
    }
    for (const Custom& c : customs_)
        if (c.attachment->name == name) return void(slot.attachment = c.attachment.get());
}

const char* SkeletonInstance::GetAttachmentName(const char* slotName) {
    skel::Slot* slot = skeleton && slotName ? skeleton->FindSlot(slotName) : nullptr;
    return slot && slot->attachment ? slot->attachment->name.c_str() : "";
}

// Looks in all skins, not just the one worn, and returns null when there is no match, unlike
// GetAttachmentName. An unknown slot still lets a custom attachment be found, as those are not
// tied to a slot.
const char* SkeletonInstance::FindAttachmentName(const char* slotName, const char* name) {
    if (!skeleton || !slotName || !name) return nullptr;
    int index = skeleton->FindSlotIndex(slotName);
    if (index >= 0)
        for (auto& skin : assets->data->skins)
            if (const skel::Attachment* a = skin->GetAttachment(index, name)) return a->name.c_str();
    for (const Custom& c : customs_)
        if (c.attachment->name == name) return c.attachment->name.c_str();
    return nullptr;
}

void SkeletonInstance::CreateAttachment(const char* name, const char* pageName, int texture, int width, int height,
                                        float left, float top, float right, float bottom, float x, float y,
                                        float xscale, float yscale, float rotation) {
    if (!skeleton || !name) return;
    Custom c;
    // The attachment refers to the region of this one-page atlas, so both are kept together in the
    // same Custom.
    c.atlas = skel::Atlas::Single(pageName ? pageName : "", name);
    skel::AtlasPage& page = *c.atlas->page;
    // The texture is borrowed. Skeleton_FreeAtlasPageTexture acts only while
    // SkeletonAnimationClass::Free has its flag set, so dropping this atlas does not free it.
    page.rendererObject = texture;
    // The texture coordinates come in device units; the runtime keeps
    // fractions of the page image, which drawing scales back.
    float uScale = 1, vScale = 1;
    if (const TextureSlot* slot = Texture_GetSlot(texture)) {
        page.width = slot->width;
        page.height = slot->height;
        // The inverse of the scale in TextureOf. For a 256 wide image with texelWidth 1/512 this
        // is 2: a coordinate of 0.25 is kept as 0.5, and drawing multiplies it by 0.5 again. Zero
        // sizes keep the scale at 1 and avoid the division.
        if (slot->width > 0 && slot->texelWidth > 0) uScale = 1.0f / (slot->width * slot->texelWidth);
        if (slot->height > 0 && slot->texelHeight > 0) vScale = 1.0f / (slot->height * slot->texelHeight);
    }
    skel::AtlasRegion& region = *c.atlas->regions[0];
    region.width = region.originalWidth = width;
    region.height = region.originalHeight = height;
    region.u = left * uScale, region.v = top * vScale, region.u2 = right * uScale, region.v2 = bottom * vScale;
    c.attachment = skel::NewRegionAttachment(c.atlas.get(), name, name);
    skel::RegionAttachment& a = *c.attachment;
    a.x = x, a.y = y, a.scaleX = xscale, a.scaleY = yscale, a.rotation = rotation;
    a.width = static_cast<float>(width);
    a.height = static_cast<float>(height);
    // Computes the corners from the position, scale, rotation and size, so it has to follow all of
    // those assignments.
    a.UpdateOffset();
    c.pageName = pageName ? pageName : "";
    c.texture = texture, c.width = width, c.height = height;
    // Recorded as passed in, still in device units, because CopyFrom sends them through this
    // method again and they would otherwise be scaled twice.
    c.left = left, c.top = top, c.right = right, c.bottom = bottom;
    c.x = x, c.y = y, c.xscale = xscale, c.yscale = yscale, c.rotation = rotation;
    // Slots point at the attachment object itself, which is held by pointer, so growing this
    // vector does not disturb them.
    customs_.push_back(std::move(c));
}

void SkeletonInstance::CreateAttachmentFromSprite(const char* name, int spriteIndex, int frame, float xorigin,
                                                  float yorigin, float xscale, float yscale, float angle) {
    if (!skeleton) return;
    CSprite* sprite = Sprite_Get(spriteIndex);
    const TexturePageEntry* entry = nullptr;
    if (sprite && sprite->entries && sprite->frame_count > 0) {
        // The remainder keeps the sign of the frame, hence the correction below: with 4 frames, 5
        // gives 1, while -1 stays -1 and becomes 3.
        int f = frame % sprite->frame_count;
        entry = sprite->entries[f < 0 ? f + sprite->frame_count : f];
    }
    const TextureSlot* slot = entry ? Texture_GetSlot(entry->page) : nullptr;
    if (!slot) {
        const char* spriteName = Sprite_GetName(spriteIndex);
        g_OutputConsole.Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                               spriteName ? spriteName : "");
        return;
    }
    float tw = slot->texelWidth, th = slot->texelHeight;
    // Page pixels are turned into device units here: a sourceX of 64 with texelWidth 1/512 gives
    // 0.125. The entry's target offset is taken off the origin, so an xorigin of 16 with a targetX
    // of 4 passes 12.
    CreateAttachment(name, Sprite_GetName(spriteIndex), entry->page, entry->sourceWidth, entry->sourceHeight,
                     entry->sourceX * tw, entry->sourceY * th, (entry->sourceX + entry->sourceWidth) * tw,
                     (entry->sourceY + entry->sourceHeight) * th, xorigin - entry->targetX, yorigin - entry->targetY,
                     xscale, yscale, angle);
}

// ---- Bones through ds_maps ------------------------------------------------------------------------

skel::Bone* SkeletonInstance::FindBone(const char* name) const {
    return skeleton && name ? skeleton->FindBone(name) : nullptr;
}

namespace {

// Each key the map holds, read as a real into its field.
struct BoneKey {
    const char* key;
    float* field;
};

// A key missing from the map leaves its field alone, so a script can change a single value with a
// map that holds just that one.
void ReadKeys(CDS_Map* map, const BoneKey* keys, int count) {
    for (int i = 0; i < count; ++i) {
        ScriptValue key;
        ScriptValue_InitString(&key, keys[i].key);
        if (DsMapEntry* entry = map->Find(&key)) *keys[i].field = static_cast<float>(ScriptValue_ToReal(&entry->value));
        ScriptValue_Free(&key);
    }
}

void AddParent(CDS_Map* map, const skel::BoneData* parent) {
    // The root bone has no parent, and no "parent" key is added for it.
    if (parent) map->AddNamed("parent", 0, parent->name.c_str());
}

}  // namespace

bool SkeletonInstance::GetBoneData(const char* name, int id) {
    skel::Bone* bone = FindBone(name);
    if (!bone) return false;
    // Held from the lookup until the map is filled, so that the map cannot be freed in between.
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    const skel::BoneData& d = *bone->data;
    const std::pair<const char*, float> values[] = {{"length", d.length}, {"x", d.x},           {"y", d.y},
                                                    {"angle", d.rotation}, {"xscale", d.scaleX}, {"yscale", d.scaleY}};
    for (auto& v : values) map->AddNamed(v.first, v.second, nullptr);
    AddParent(map, d.parent);
    return true;
}

bool SkeletonInstance::SetBoneData(const char* name, int id) {
    skel::Bone* bone = FindBone(name);
    if (!bone) return false;
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    // The setup values are the sprite's, shared by every instance.
    auto* d = const_cast<skel::BoneData*>(bone->data);
    // These are the setup fields in BoneData. The bone's current x, y, angle and scale are
    // separate and are written by SetBoneState.
    const BoneKey keys[] = {{"length", &d->length}, {"x", &d->x},           {"y", &d->y},
                            {"angle", &d->rotation}, {"xscale", &d->scaleX}, {"yscale", &d->scaleY}};
    // The count must match the number of entries in `keys`.
    ReadKeys(map, keys, 6);
    return true;
}

bool SkeletonInstance::GetBoneState(const char* name, int id) {
    skel::Bone* bone = FindBone(name);
    if (!bone) return false;
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    const skel::Bone& b = *bone;
    // The first five are the bone's local values and show a SetBoneState at once. The world values
    // come from the last computed transform and lag behind until the next one.
    const std::pair<const char*, float> values[] = {
        {"x", b.x},
        {"y", b.y},
        {"angle", b.rotation},
        {"xscale", b.scaleX},
        {"yscale", b.scaleY},
        {"worldX", b.worldX},
        {"worldY", b.worldY},
        {"worldAngleX", b.WorldRotationX()},
        {"worldAngleY", b.WorldRotationY()},
        {"worldScaleX", b.WorldScaleX()},
        {"worldScaleY", b.WorldScaleY()},
        {"appliedAngle", b.appliedRotation},
        {"worldSignX", b.worldSignX},
        {"worldSignY", b.worldSignY},
    };
    for (auto& v : values) map->AddNamed(v.first, v.second, nullptr);
    AddParent(map, b.data->parent);
    return true;
}

bool SkeletonInstance::SetBoneState(const char* name, int id) {
    skel::Bone* bone = FindBone(name);
    if (!bone) return false;
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return false;
    // Only local values can be set; the world keys that GetBoneState adds are ignored, so its map
    // can be edited and passed back. Values set in the update event take effect in that same pose,
    // while those set earlier may be overwritten by the animation, and on the root by the sprite's
    // scale and angle.
    const BoneKey keys[] = {{"x", &bone->x},
                            {"y", &bone->y},
                            {"angle", &bone->rotation},
                            {"xscale", &bone->scaleX},
                            {"yscale", &bone->scaleY}};
    ReadKeys(map, keys, 5);
    return true;
}
