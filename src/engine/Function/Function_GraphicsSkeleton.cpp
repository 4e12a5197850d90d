// The skeleton built-ins: the animation, skin, attachments, bones and
// bounds of the calling instance's skeleton state, the drawing of skeleton
// sprites and the lists of their animations, skins and slots. Without
// state (the instance's sprite is no skeleton sprite) each answers its
// result for that case.
#include <vector>

#include "Function/DS_Builtins.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics_API/Graphics_Log.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Skeleton_Kit.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

// The skeleton data of a sprite index; null when no skeleton sprite has it.
CSkeletonAnimationClass* Skeleton_OfSprite(int sprite) {
    // The index comes from a script and may name nothing, so Sprite_Exists is asked before
    // Sprite_Get.
    const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    // The kit's function pointer can be null, and calling it then would crash. To the callers a
    // kit without it looks the same as a sprite without a skeleton, so one null test covers every
    // case.
    if (!s || s->kind != SPRITE_SKELETAL || !g_SkeletonKit.animationOf) return nullptr;
    return g_SkeletonKit.animationOf(s);
}

// Null both for a missing instance and for an instance without skeleton state. A non-null answer
// therefore also proves that self is not null, which is why the setters below may write
// self->image_index without a test of their own.
CSkeletonInstance* StateOf(CInstance* self) { return self ? self->GetSkeletonState() : nullptr; }

// A null name becomes the empty string, so a script gets a string in either case.
void SetText(ScriptValue* result, const char* text) { ScriptValue_SetString(result, text ? text : ""); }

// The result of a setter: `done` with state, `without` when there is none.
void Answer(ScriptValue* result, bool haveState, double done, double without) {
    // Callers pass the state pointer itself, which converts to true when it is not null. The
    // answer thus says that there was state to work on, not that a name was found in it.
    ScriptValue_SetReal(result, haveState ? done : without);
}

// [n, name, x0, y0, x1, y1, ...] of one bounding polygon.
void ReturnBounds(ScriptValue* result, int count, const char* name, const float* points) {
    // The old value is released before the kind is overwritten; afterwards there would be no
    // telling what has to be released.
    ScriptValue_Free(result);
    result->kind = ValueKind::Array;
    result->flags = 0;
    result->arr = ScriptArray_Create(result);
    ScriptValue v;
    // One temporary carries every element in turn. This works only as long as
    // ScriptArray_SetElement keeps no reference to the temporary itself.
    ScriptValue_InitReal(&v, count);
    ScriptArray_SetElement(result, &v, 0);
    ScriptValue_SetString(&v, name ? name : "");
    ScriptArray_SetElement(result, &v, 1);
    // The count is in points and each has two coordinates: a triangle reads 6 floats into elements
    // 2 to 7, for an array of 8. With a count of 0 the loop does not run, so points may be null.
    for (int i = 0; i < 2 * count; ++i) {
        ScriptValue_SetReal(&v, points[i]);
        ScriptArray_SetElement(result, &v, 2 + i);
    }
    // With no points the temporary still holds the name string, so it has to be released here.
    ScriptValue_Free(&v);
}

// The attachment a sprite index stands for: named after the sprite, made
// from its frame 0 the first time; null for an index of no sprite.
const char* AttachmentOfSprite(CSkeletonInstance* state, const char* slot, int index) {
    if (!Sprite_Exists(index)) return nullptr;
    const CSprite* sprite = Sprite_Get(index);
    const char* name = Sprite_GetName(index);
    // Without this test each call would create the attachment again. The sprite's origin, the two
    // ones and the zero fill the places that skeleton_attachment_create takes from its arguments 3
    // to 7.
    if (!state->FindAttachmentName(slot, name))
        state->CreateAttachmentFromSprite(name, index, 0, static_cast<float>(sprite->xorigin),
                                          static_cast<float>(sprite->yorigin), 1, 1, 0);
    return name;
}

// The skeleton data and the ds_list of a list built-in; null after the report.
CSkeletonAnimationClass* ListTarget(ScriptValue* args, const char* message, int* list) {
    CSkeletonAnimationClass* skeleton = Skeleton_OfSprite(Arg_GetInt32(args, 0));
    *list = Arg_GetInt32(args, 1);
    // The sprite is tested before the list, so when both are wrong only the sprite is reported.
    if (!skeleton) {
        // The message is passed as data to a fixed format, so a percent sign in it would not be
        // taken for a conversion.
        Graphics_ReportError("%s", message);
        return nullptr;
    }
    // Only the existence of the list is tested; the built-ins go on to pass its id, not the list
    // itself.
    if (!g_DsLists.Get(*list)) {
        Ds_ReportBadId();
        return nullptr;
    }
    return skeleton;
}

}  // namespace

namespace gfx {

// ---- Animation -------------------------------------------------------------------------------

GFX_BUILTIN(skeleton_animation_set) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    if (state) {
        state->SetAnimation(Arg_GetString(args, 0));
        // The new animation starts from frame 0; otherwise the instance would carry the frame
        // number of the old one into it.
        self->image_index = 0;
    }
    // A missing state answers 0 here, where skeleton_animation_set_ext answers -1.
    Answer(result, state, 1, 0);
}

GFX_BUILTIN(skeleton_animation_set_ext) {
    GFX_NEED(2);
    CSkeletonInstance* state = StateOf(self);
    const char* name = Arg_GetString(args, 0);
    int track = I(args, 1);
    if (state) {
        state->SetAnimationOnTrack(name, track);
        // Only track 0 is tied to image_index. An animation put on track 1 leaves the instance's
        // frame number as it is.
        if (track == 0) self->image_index = 0;
    }
    Answer(result, state, 1, -1);
}

// Also skeleton_animation_get_ext: the track is read only when one argument came.
GFX_BUILTIN(skeleton_animation_get) {
    // With no argument, or with more than one, the track is 0.
    int track = argc == 1 ? I(args, 0) : 0;
    CSkeletonInstance* state = StateOf(self);
    SetText(result, state ? state->GetAnimationName(track) : "");
}

GFX_BUILTIN(skeleton_animation_mix) {
    GFX_NEED(3);
    CSkeletonInstance* state = StateOf(self);
    if (state) state->SetMix(Arg_GetString(args, 0), Arg_GetString(args, 1), F(args, 2));
    Answer(result, state, 1, -1);
}

GFX_BUILTIN(skeleton_animation_clear) {
    GFX_NEED(1);
    if (CSkeletonInstance* state = StateOf(self)) state->ClearTrack(I(args, 0));
    // Answers 0 with or without state, unlike the setters that go through Answer.
    ScriptValue_SetReal(result, 0);
}

GFX_BUILTIN(skeleton_animation_get_frame) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    // Without state the answer is 0, the same as for a track that stands at frame 0.
    ScriptValue_SetReal(result, state ? state->GetFrame(I(args, 0)) : 0.0f);
}

GFX_BUILTIN(skeleton_animation_set_frame) {
    GFX_NEED(2);
    if (CSkeletonInstance* state = StateOf(self)) state->SetFrame(I(args, 0), F(args, 1));
    ScriptValue_SetReal(result, 0);
}

GFX_BUILTIN(skeleton_animation_get_duration) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    ScriptValue_SetReal(result, state ? state->GetAnimationDuration(Arg_GetString(args, 0)) : 0.0f);
}

GFX_BUILTIN(skeleton_animation_get_frames) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    ScriptValue_SetReal(result, state ? state->GetAnimationFrames(Arg_GetString(args, 0)) : 0);
}

// ---- Skins and attachments -------------------------------------------------------------------

GFX_BUILTIN(skeleton_skin_set) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    if (state) state->SetSkin(Arg_GetString(args, 0));
    Answer(result, state, 1, -1);
}

GFX_BUILTIN(skeleton_skin_get) {
    CSkeletonInstance* state = StateOf(self);
    // A null skin name and a missing state both end up as the empty string.
    SetText(result, state ? state->GetSkinName() : "");
}

// The attachment is a name, or a sprite index that stands for one.
GFX_BUILTIN(skeleton_attachment_set) {
    GFX_NEED(2);
    CSkeletonInstance* state = StateOf(self);
    if (state) {
        const char* slot = Arg_GetString(args, 0);
        // Only a value of kind String is taken as a name; the number 5 means sprite 5. If no
        // sprite has that index the name is null, and it is handed to SetAttachment as such.
        const char* name = args[1].kind == ValueKind::String ? Arg_GetString(args, 1)
                                                             : AttachmentOfSprite(state, slot, I(args, 1));
        state->SetAttachment(slot, name, false);
    }
    Answer(result, state, 1, -1);
}

GFX_BUILTIN(skeleton_attachment_get) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    SetText(result, state ? state->GetAttachmentName(Arg_GetString(args, 0)) : "");
}

GFX_BUILTIN(skeleton_attachment_create) {
    GFX_NEED(8);
    CSkeletonInstance* state = StateOf(self);
    int sprite = I(args, 1), frame = I(args, 2);
    // The tests run from left to right and stop at the first failure. The frame has only its lower
    // bound tested here; the number of frames in the sprite is not consulted.
    bool made = state && Sprite_Exists(sprite) && frame >= 0;
    if (made)
        state->CreateAttachmentFromSprite(Arg_GetString(args, 0), sprite, frame, F(args, 3), F(args, 4), F(args, 5),
                                          F(args, 6), F(args, 7));
    // The -1 stands for a missing state, a missing sprite and a negative frame alike.
    ScriptValue_SetReal(result, made ? 1 : -1);
}

GFX_BUILTIN(skeleton_collision_draw_set) {
    GFX_NEED(1);
    CSkeletonInstance* state = StateOf(self);
    // The flag is stored in the skeleton state, so it belongs to this instance and not to its
    // sprite.
    if (state) state->drawCollision = B(args, 0);
    Answer(result, state, 1, -1);
}

// ---- Bones -----------------------------------------------------------------------------------

namespace {

using BoneOperation = bool (CSkeletonInstance::*)(const char* bone, int map);

// The bone built-ins differ only in the member function they pass, so a new one needs the same
// signature: a bone name, a map id and a bool result. The script gets -1 without state, 1 when the
// operation returns true and 0 when it returns false.
void Bone(ScriptValue* result, CInstance* self, ScriptValue* args, BoneOperation operation) {
    CSkeletonInstance* state = StateOf(self);
    if (!state) return ScriptValue_SetReal(result, -1);
    ScriptValue_SetReal(result, (state->*operation)(Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

}  // namespace

GFX_BUILTIN(skeleton_bone_data_get) {
    GFX_NEED(2);
    Bone(result, self, args, &CSkeletonInstance::GetBoneData);
}
GFX_BUILTIN(skeleton_bone_data_set) {
    GFX_NEED(2);
    Bone(result, self, args, &CSkeletonInstance::SetBoneData);
}
GFX_BUILTIN(skeleton_bone_state_get) {
    GFX_NEED(2);
    Bone(result, self, args, &CSkeletonInstance::GetBoneState);
}
GFX_BUILTIN(skeleton_bone_state_set) {
    GFX_NEED(2);
    Bone(result, self, args, &CSkeletonInstance::SetBoneState);
}

// ---- Bounds ----------------------------------------------------------------------------------

GFX_BUILTIN(skeleton_get_minmax) {
    CSkeletonInstance* state = StateOf(self);
    float box[4] = {0, 0, 0, 0};
    // The box is cleared again after a failed GetMinMax, so that a partly written box cannot reach
    // the script: it gets four zeros instead.
    if (!state || !state->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
    const double values[4] = {box[0], box[1], box[2], box[3]};
    Graphics_ReturnRealArray(result, values, 4);
}

GFX_BUILTIN(skeleton_get_num_bounds) {
    CSkeletonInstance* state = StateOf(self);
    ScriptValue_SetReal(result, state ? state->GetBoundsCount() : 0);
}

GFX_BUILTIN(skeleton_get_bounds) {
    GFX_NEED(1);
    int index = I(args, 0);
    CSkeletonInstance* state = StateOf(self);
    const char* name = nullptr;
    // GetBounds is asked twice, first without a buffer to learn the number of points and then with
    // one of the right size. Five points need a buffer of 10 floats.
    int count = state ? state->GetBounds(index, &name, nullptr, 0) : 0;
    std::vector<float> points(2 * static_cast<size_t>(count > 0 ? count : 0));
    // The last argument is the room in points, not in floats.
    if (count > 0) count = state->GetBounds(index, &name, points.data(), count);
    // This test follows both calls, as the second may also come back with nothing. The script then
    // gets a two-element array, 0 and an empty name, and no error.
    if (count <= 0) return ReturnBounds(result, 0, "", nullptr);
    ReturnBounds(result, count, name, points.data());
}

// ---- Drawing and lists -----------------------------------------------------------------------

GFX_BUILTIN(draw_skeleton) {
    GFX_NEED(11);
    // The -1 is written before the lookup and stays after a successful draw, so the result does
    // not show whether something was drawn.
    ScriptValue_SetReal(result, -1);
    if (CSkeletonAnimationClass* skeleton = Skeleton_OfSprite(I(args, 0)))
        skeleton->DrawSkeleton(Arg_GetString(args, 1), Arg_GetString(args, 2), I(args, 3), F(args, 4), F(args, 5),
                               F(args, 6), F(args, 7), F(args, 8), C(args, 9), F(args, 10), self);
}

// Differs from draw_skeleton in argument 3, which goes on as a real number and not as an integer.
GFX_BUILTIN(draw_skeleton_time) {
    GFX_NEED(11);
    ScriptValue_SetReal(result, -1);
    if (CSkeletonAnimationClass* skeleton = Skeleton_OfSprite(I(args, 0)))
        skeleton->DrawSkeletonTime(Arg_GetString(args, 1), Arg_GetString(args, 2), F(args, 3), F(args, 4),
                                   F(args, 5), F(args, 6), F(args, 7), F(args, 8), C(args, 9), F(args, 10), self);
}

// Takes one name fewer than draw_skeleton, so the frame and everything after it sit one place
// earlier, and it ends with the colour.
GFX_BUILTIN(draw_skeleton_collision) {
    GFX_NEED(9);
    ScriptValue_SetReal(result, -1);
    if (CSkeletonAnimationClass* skeleton = Skeleton_OfSprite(I(args, 0)))
        skeleton->DrawCollision(Arg_GetString(args, 1), I(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                F(args, 7), C(args, 8));
}

GFX_BUILTIN(draw_skeleton_instance) {
    GFX_NEED(11);
    ScriptValue_SetReal(result, -1);
    int id = I(args, 0);
    CInstance* inst = Instance_FindById(id);
    // An unknown instance only leads to debug output; no script error is raised.
    if (!inst) return Graphics_DebugOutput("skeleton_draw_instance: could not find specified instance %d\n", id);
    // The state comes from the instance but the skeleton data from the sprite it shows now. Either
    // can be missing without the other, so both are tested before the draw.
    CSkeletonInstance* state = inst->GetSkeletonState();
    CSkeletonAnimationClass* skeleton = Skeleton_OfSprite(inst->sprite_index);
    if (!state || !skeleton)
        return Graphics_DebugOutput("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    skeleton->DrawSkeletonInstance(state, Arg_GetString(args, 1), Arg_GetString(args, 2), F(args, 3), F(args, 4),
                                   F(args, 5), F(args, 6), F(args, 7), F(args, 8), C(args, 9), F(args, 10));
}

GFX_BUILTIN(skeleton_animation_list) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, -1);
    // Needs no initial value: ListTarget writes it before either of its checks.
    int list;
    if (CSkeletonAnimationClass* s = ListTarget(args, "skeleton_animation_list: Sprite is not a Skeleton", &list))
        s->ListAnimations(list);
}

GFX_BUILTIN(skeleton_skin_list) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, -1);
    int list;
    if (CSkeletonAnimationClass* s = ListTarget(args, "skeleton_skin_list: Sprite is not a Skeleton", &list))
        s->ListSkins(list);
}

// The three list built-ins differ only in the text of their report and in what they ask the
// skeleton to list.
GFX_BUILTIN(skeleton_slot_data) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, -1);
    int list;
    if (CSkeletonAnimationClass* s = ListTarget(args, "skeleton_slot_map: Sprite is not a Skeleton", &list))
        s->ListSlots(list);
}

}  // namespace gfx
