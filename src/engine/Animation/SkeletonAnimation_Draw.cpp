// Drawing skeletal sprites: the sprite's own draw (the instance's state or
// a temporary one), the draw_skeleton built-ins, and the posed skeleton's
// region and mesh attachments written straight into the vertex batch.
#include <cmath>
#include <cstring>
#include <vector>

#include "Animation/SkeletonAnimation_Class.h"
#include "Animation/SkeletonInstance.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/VertexBatch.h"
#include "Object/Instance_Class.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelBounds.h"
#include "platform/Skeleton.h"

namespace {

// The low byte of a channel value truncated to an integer (0 for none).
uint32_t ChannelByte(float v) {
    // Casting a NaN, an infinity or a value beyond the int range is undefined, so those give 0
    // first. The rest wraps instead of clamping: 300 gives 44 and -1 gives 255.
    if (!std::isfinite(v) || std::fabs(v) > 2e9f) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF;
}

// The page texture of an atlas region: the device texture and the part of
// it the page image fills.
struct PageTexture {
    DeviceTexture* device = nullptr;
    float uScale = 1, vScale = 1;
};

// The scales turn fractions of the page image into device coordinates. A slot of width 256 with
// texelWidth 1/512 gives uScale 0.5. Without a slot the device stays null and the scales stay 1,
// and the callers still emit their vertices.
PageTexture TextureOf(const skel::AtlasRegion* region) {
    PageTexture t;
    const TextureSlot* slot = region && region->page ? Texture_GetSlot(region->page->rendererObject) : nullptr;
    if (slot) {
        t.device = slot->device;
        t.uScale = slot->width * slot->texelWidth;
        t.vScale = slot->height * slot->texelHeight;
    }
    return t;
}

// A state of ours behind the kit's interface; null for any other.
SkeletonInstance* Ours(CSkeletonInstance* state) { return dynamic_cast<SkeletonInstance*>(state); }

// The state a draw uses: the instance's when it has one, else a temporary.
struct PoseState {
    // A null self, or a state that is not a SkeletonInstance, leads to the temporary. It dies with
    // this object, so `state` must not be used beyond the draw call that holds it.
    PoseState(const SkeletonAnimationClass* owner, CInstance* self) {
        state = self ? Ours(self->GetSkeletonState()) : nullptr;
        if (!state) {
            temporary = std::make_unique<SkeletonInstance>();
            temporary->Init(owner);
            state = temporary.get();
        }
    }
    std::unique_ptr<SkeletonInstance> temporary;
    SkeletonInstance* state;
};

}  // namespace

void SkeletonAnimationClass::Draw(int frame, float x, float y, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
    CInstance* current = g_SkeletonCurrentInstance;
    SkeletonInstance* state = current ? Ours(current->GetSkeletonState()) : nullptr;
    // Null names and a null self make DrawSkeleton build a temporary state with the first
    // animation and the default skin.
    if (!state) return DrawSkeleton(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
    skel::SetYDown(true);
    if (!state->skeleton) return;
    // Passing the instance makes Pose run the update event even if nothing has moved. A script may
    // release this state meanwhile, and Pose then deletes it before returning, so the old pointer
    // must not be used after this call.
    state->Pose(frame, x, y, xscale, yscale, angle, current);
    // Its scripts may have given the instance another state.
    state = Ours(current->GetSkeletonState());
    if (!state || !state->skeleton) return;
    DrawSlots(*state->skeleton, colour, alpha);
    if (state->drawCollision) DrawBounds(*state->bounds);
}

void SkeletonAnimationClass::DrawSkeleton(const char* animation, const char* skin, int frame, float x, float y,
                                          float xscale, float yscale, float angle, uint32_t colour, float alpha,
                                          CInstance* self) {
    skel::SetYDown(true);
    PoseState d(this, self);
    SkeletonInstance& s = *d.state;
    if (!s.skeleton) return;
    // SetAnimation restarts the track and sets lastFrame to 0, so an animation already playing
    // under that name is left running. A null name selects the first animation and restarts it on
    // each call.
    if (!animation || std::strcmp(animation, s.GetAnimationName(0)) != 0) s.SetAnimation(animation);
    // SetSkin also puts the slots back to their setup attachments, which would undo those chosen
    // through SetAttachment. It is therefore skipped while the skin stays the same.
    if (!skin || std::strcmp(skin, s.GetSkinName()) != 0) s.SetSkin(skin);
    // The instance's own state keeps its bounds for its collisions; a
    // temporary one needs none.
    s.Pose(frame, x, y, xscale, yscale, angle, nullptr, !d.temporary);
    DrawSlots(*s.skeleton, colour, alpha);
}

void SkeletonAnimationClass::DrawSkeletonTime(const char* animation, const char* skin, float seconds, float x,
                                              float y, float xscale, float yscale, float angle, uint32_t colour,
                                              float alpha, CInstance*) {
    skel::SetYDown(true);
    // The null self forces a temporary state, so drawing at a given time never moves the calling
    // instance's own animation.
    PoseState d(this, nullptr);
    SkeletonInstance& s = *d.state;
    if (!s.skeleton) return;
    s.SetAnimation(animation);
    s.SetSkin(skin);
    int n = s.GetFrameCount(0);
    // Without animations (or time) the setup pose is drawn.
    int frame = 0;
    float duration = s.currentAnimation ? s.currentAnimation->duration : 0.0f;
    if (n > 0 && duration > 0) {
        // Rounds to the nearest frame: 0.5 s of a 1 s animation with 30 frames gives 15.5, cut to
        // 15. Times past the end are not wrapped here; 1.5 s gives 45, which PoseSteps reduces to
        // 15.
        float f = seconds / duration * static_cast<float>(n) + 0.5f;
        if (std::isfinite(f) && std::fabs(f) < 2e9f) frame = static_cast<int>(f);
    }
    s.Pose(frame, x, y, xscale, yscale, angle, nullptr, false);
    DrawSlots(*s.skeleton, colour, alpha);
}

void SkeletonAnimationClass::DrawSkeletonInstance(CSkeletonInstance* source, const char* animation, const char* skin,
                                                  float frame, float x, float y, float xscale, float yscale,
                                                  float angle, uint32_t colour, float alpha) {
    SkeletonInstance* from = Ours(source);
    if (!from || !from->skeleton) return;
    skel::SetYDown(true);
    SkeletonInstance s;
    // Everything below happens to a local copy, so restarting the animation and changing the skin
    // leave the source's playback as it was.
    s.CopyFrom(*from);
    if (!s.skeleton) return;
    s.SetAnimation(animation);  // even the one playing: it starts again
    s.SetSkin(skin);
    int f = std::isfinite(frame) && std::fabs(frame) < 2e9f ? static_cast<int>(frame) : 0;
    s.Pose(f, x, y, xscale, yscale, angle, nullptr, false);
    // Done after Pose, since applying the animation may switch attachments. A slot that is empty
    // in the source is emptied here too. As customOnly is true, a name is looked up only among the
    // custom attachments, and one not found there leaves the slot as posed.
    for (const skel::Slot& slot : from->skeleton->slots)
        s.SetAttachment(slot.data->name.c_str(), slot.attachment ? slot.attachment->name.c_str() : nullptr, true);
    DrawSlots(*s.skeleton, colour, alpha);
}

void SkeletonAnimationClass::DrawCollision(const char* animation, int frame, float x, float y, float xscale,
                                           float yscale, float angle, uint32_t) {
    skel::SetYDown(true);
    PoseState d(this, nullptr);
    SkeletonInstance& s = *d.state;
    if (!s.skeleton) return;
    s.SetAnimation(animation);
    // The bounds follow the pose, so this has to come before DrawBounds. The colour parameter is
    // ignored.
    s.Pose(frame, x, y, xscale, yscale, angle, nullptr);
    DrawBounds(*s.bounds);
}

// ---- Attachments into the batch -------------------------------------------------------------------

void SkeletonAnimationClass::DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha) {
    // The engine colour has red in its low byte, while the packed vertex colour has blue there and
    // alpha on top. Colour 0x0000FF at alpha 1, with slot and skeleton tints of 1, becomes
    // 0xFFFF0000.
    float R = static_cast<float>(colour & 0xFF), G = static_cast<float>((colour >> 8) & 0xFF),
          B = static_cast<float>((colour >> 16) & 0xFF);
    for (const skel::Slot* slot : skeleton.drawOrder) {
        const skel::Attachment* a = slot->attachment;
        // An empty slot and attachments of other types, such as bounding boxes, draw nothing. This
        // test also backs the unchecked casts in DrawRegion and DrawMesh.
        if (!a || (a->type != skel::ATTACHMENT_REGION && a->type != skel::ATTACHMENT_MESH)) continue;
        uint32_t packed = ChannelByte(slot->a * skeleton.a * alpha * 255.0f) << 24 |
                          ChannelByte(slot->r * skeleton.r * (R / 255.0f) * 255.0f) << 16 |
                          ChannelByte(slot->g * skeleton.g * (G / 255.0f) * 255.0f) << 8 |
                          ChannelByte(slot->b * skeleton.b * (B / 255.0f) * 255.0f);
        if (a->type == skel::ATTACHMENT_REGION) DrawRegion(*slot, packed);
        else DrawMesh(*slot, packed);
    }
}

void SkeletonAnimationClass::DrawRegion(const skel::Slot& slot, uint32_t packed) {
    auto* region = static_cast<const skel::RegionAttachment*>(slot.attachment);
    float c[8];
    region->ComputeWorldVertices(*slot.bone, c);
    PageTexture t = TextureOf(region->rendererObject);
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, t.device, 24, 6));
    if (!v) return;
    // The four corners become two triangles, 1-2-3 and 3-0-1, which share the edge between corners
    // 1 and 3. Corner k has its x at c[2k] and its y at c[2k + 1].
    static const int kCorners[6] = {1, 2, 3, 3, 0, 1};
    float z = g_DrawState.depth;
    for (int i = 0; i < 6; ++i) {
        int k = kCorners[i];
        v[i] = TexVertex{c[2 * k], c[2 * k + 1], z, packed, region->uvs[2 * k] * t.uScale,
                         region->uvs[2 * k + 1] * t.vScale};
    }
}

void SkeletonAnimationClass::DrawMesh(const skel::Slot& slot, uint32_t packed) {
    auto* mesh = static_cast<const skel::MeshAttachment*>(slot.attachment);
    // One scratch buffer, grown as meshes need.
    static std::vector<float> world;
    // The buffer is shared by all calls and holds one mesh at a time; its contents are valid only
    // until the next DrawMesh.
    world.resize(static_cast<size_t>(mesh->worldVerticesLength()));
    mesh->ComputeWorldVertices(slot, world.data());
    PageTexture t = TextureOf(mesh->rendererObject);
    int count = static_cast<int>(mesh->triangles.size());
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, t.device, 24, count));
    if (!v) return;
    float z = g_DrawState.depth;
    for (int i = 0; i < count; ++i) {
        // The batch takes no indices, so a vertex used by several triangles is written once for
        // each use. Index 5 reads entries 10 and 11 of both the positions and the texture
        // coordinates.
        size_t k = mesh->triangles[i];
        v[i] = TexVertex{world[2 * k], world[2 * k + 1], z, packed, mesh->uvs[2 * k] * t.uScale,
                         mesh->uvs[2 * k + 1] * t.vScale};
    }
}

void SkeletonAnimationClass::DrawBounds(const skel::SkeletonBounds& b) {
    // The four sides of the enclosing box, drawn even when there are no polygons.
    Draw_Line(b.minX, b.minY, b.minX, b.maxY);
    Draw_Line(b.minX, b.maxY, b.maxX, b.maxY);
    Draw_Line(b.maxX, b.maxY, b.maxX, b.minY);
    Draw_Line(b.maxX, b.minY, b.minX, b.minY);
    for (int i = 0; i < b.count; ++i) {
        const std::vector<float>& p = b.polygons[i];
        size_t n = p.size() / 2;
        for (size_t j = 0; j < n; ++j) {
            // The last point joins the first to close the outline: with 4 points, j = 3 gives k =
            // 0.
            size_t k = (j + 1) % n;
            Draw_Line(p[2 * j], p[2 * j + 1], p[2 * k], p[2 * k + 1]);
        }
    }
}
