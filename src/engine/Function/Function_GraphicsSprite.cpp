// The sprite, background and texture built-ins: they read their arguments,
// fill in the defaults of their short forms and hand the drawing to the
// asset classes; texture access gives scripts texture values (-1, a
// texture-list slot or an entry handle) and their texture coordinates.
#include <cmath>

#include "Animation/SkeletonInstance.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

// Holds no alpha byte: the short forms pass the alpha next to it, from DrawAlpha.
constexpr uint32_t kWhite = 0xFFFFFF;

// Read at the moment of the draw, so a short form follows the last draw_set_alpha. The ext forms
// take their alpha from the script instead.
float DrawAlpha() { return static_cast<float>(Draw_GetAlpha()); }

// The frame a negative subimage stands for: the instance's own.
int InstanceFrame(CInstance* self, bool floorIt) {
    // Without a calling instance there is no frame to ask for, and frame 0 stands in.
    if (!self) return 0;
    // The two roundings differ only for negative fractions: -0.5 becomes -1 with floor and 0 with
    // truncation, while 2.7 becomes 2 with both. The result is not wrapped to the sprite's number
    // of frames here.
    return static_cast<int>(floorIt ? std::floor(self->image_index) : std::trunc(self->image_index));
}

// One wording for every draw that finds no sprite.
void ReportMissingSprite() { Graphics_ReportError("Trying to draw non-existing sprite."); }

// The sprite (argument 0) and frame (argument 1) of a sprite draw, read
// through the draw's reads; null after the report when no sprite has that
// index. Inlined: a call would keep the reads' values in memory.
template <class Reads>
[[gnu::always_inline]] inline CSprite* Sprite_ReadDrawArgs(CInstance* self, Reads args, int* frame) {
    int index = args.I(0);
    *frame = args.I(1);
    // Only a negative frame is replaced. One past the end goes on unchanged, and the sprite's own
    // draw has to deal with it.
    if (*frame < 0) *frame = InstanceFrame(self, true);
    // Null from Sprite_Get is the test for a missing sprite here. The frame has been written by
    // then, so it is set even when null is returned.
    CSprite* sprite = Sprite_Get(index);
    if (!sprite) ReportMissingSprite();
    return sprite;
}

// The draws of a part of a frame take bitmap sprites only.
bool IsBitmap(const CSprite* sprite, const char* builtin) {
    if (sprite->kind == SPRITE_VECTOR) Graphics_ReportError("%s: not supported for vector sprites", builtin);
    else if (sprite->kind == SPRITE_SKELETAL) Graphics_ReportError("%s: not supported for skeleton based sprites", builtin);
    // The answer depends on the kind alone: a kind without a message above would be refused
    // silently. The sprite is read without a test, so callers must rule out null first.
    return sprite->kind == SPRITE_BITMAP;
}

// Tiled draws cover the running room.
void RoomArea(float* width, float* height) {
    *width = RunningRoom ? static_cast<float>(RunningRoom->width) : 0.0f;
    *height = RunningRoom ? static_cast<float>(RunningRoom->height) : 0.0f;
}

// What a background draw draws: in the version-2 data mode backgrounds are
// sprites, drawn at their frame 0; otherwise the background of that index.
// Both null after the report.
struct BackgroundArg {
    // At most one of the two is set. Callers try the background first and then the sprite, and
    // with both null they draw nothing, the report having been made already.
    CBackgroundClass* background = nullptr;
    CSprite* sprite = nullptr;
    explicit BackgroundArg(int index) {
        // The same number means different assets in the two modes, so exactly one table is
        // searched.
        if (g_GameDataVersion2) sprite = Sprite_Get(index);
        else background = Background_Get(index);
        if (!background && !sprite) Graphics_ReportError("Trying to draw non-existing background.");
    }
};

// The UV array of a texture value: eight reals for a page entry, the whole
// texture for -1, a slot or anything that names no entry.
void TextureUVs(int64_t value, double uv[8]) {
    // Filled in before any test, so that each early return leaves a complete array: corners 0,0
    // and 1,1, offsets 0,0 and fractions 1,1.
    const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) uv[i] = whole[i];
    // Slot numbers and entry handles share one integer. Slots have to be sorted out first, so that
    // a small number such as 3 is not tried as a handle.
    if (value == -1 || (value >= 0 && value < g_TextureCount)) return;
    const TexturePageEntry* e = TexturePageEntry_FromHandle(value);
    const TextureSlot* slot = e ? Texture_GetSlot(e->page) : nullptr;
    // A value that names no entry, and an entry whose page has no slot, both keep the
    // whole-texture answer.
    if (!slot) return;
    // The reciprocals are single precision, as the device's texel sizes.
    double tw = slot->texelWidth, th = slot->texelHeight;
    // Pixels times the size of one texel: a sourceX of 64 on a page 256 wide gives 0.25.
    uv[0] = e->sourceX * tw;
    uv[1] = e->sourceY * th;
    uv[2] = static_cast<float>(e->sourceX + e->targetWidth) * tw;
    uv[3] = static_cast<float>(e->sourceY + e->targetHeight) * th;
    // The two offsets stay in pixels, unlike the four values before them, which are fractions of
    // the page.
    uv[4] = e->targetX;
    uv[5] = e->targetY;
    // A bounding size of 0 would divide by zero, so it answers 1. Otherwise a source width of 48
    // in a bounding width of 64 gives 0.75. The cast keeps the division from being done in
    // integers.
    uv[6] = e->boundingWidth > 0 ? static_cast<double>(e->sourceWidth) / e->boundingWidth : 1.0;
    uv[7] = e->boundingHeight > 0 ? static_cast<double>(e->sourceHeight) / e->boundingHeight : 1.0;
}

// The count cuts the array short and must not exceed 8, the size of the buffer here.
void ReturnUVs(ScriptValue* result, int64_t value, int count) {
    double uv[8];
    TextureUVs(value, uv);
    Graphics_ReturnRealArray(result, uv, count);
}

void ReturnTexture(ScriptValue* result, int64_t value) {
    // The value travels as a pointer in the script value and not as a real. SlotArg and
    // texture_get_uvs read it back with Arg_GetPointerOrInt, which also accepts a plain number.
    ScriptValue_SetPointer(result, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

// A texture argument that names a slot in use, else -1.
int SlotArg(ScriptValue* args, int index) {
    // Kept at full width until the range test has passed: cast to int too early, a large entry
    // handle could be cut down to a number that looks like a slot. Handles outside the slot range
    // therefore answer -1.
    intptr_t value = Arg_GetPointerOrInt(args, index);
    return value >= 0 && value < g_TextureCount && Texture_IsValid(static_cast<int>(value)) ? static_cast<int>(value)
                                                                                            : -1;
}

// The sprite of a texture query; null after the report.
CSprite* TextureSprite(CInstance* self, ScriptValue* args, int* frame) {
    int index = Arg_GetInt32(args, 0);
    *frame = Arg_GetInt32(args, 1);
    // The same rule as in the sprite draws: a negative frame means the instance's own, rounded
    // down.
    if (*frame < 0) *frame = InstanceFrame(self, true);
    if (Sprite_Exists(index)) return Sprite_Get(index);
    Graphics_ReportError("Trying to get texture from non-existing sprite.");
    return nullptr;
}

// The background of a texture query; null after the report.
const CBackgroundClass* TextureBackground(ScriptValue* args) {
    const CBackgroundClass* b = Background_Get(gfx::I(args, 0));
    if (!b) Graphics_ReportError("Trying to get texture from non-existing background.");
    return b;
}

// The font of a texture query; null after the report.
const CFontKS* TextureFont(ScriptValue* args) {
    const CFontKS* f = Font_Get(gfx::I(args, 0));
    if (!f) Graphics_ReportError("trying to get texture from non-existing font");
    return f;
}

}  // namespace

// ---- Direct entries --------------------------------------------------------------------------

void Draw_Sprite(CInstance* self, int sprite, int subimg, float x, float y) {
    CSprite* s = Sprite_Get(sprite);
    if (!s) return ReportMissingSprite();
    // A negative subimage takes the instance's frame cut toward zero, whereas the draw_sprite
    // built-in rounds it down: an image_index of -0.5 gives 0 here and -1 there.
    s->Draw(subimg < 0 ? InstanceFrame(self, false) : subimg, x, y);
}

void Draw_SpriteExt(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
    CSprite* s = Sprite_Get(sprite);
    if (!s) return ReportMissingSprite();
    // Follows the frame rule of Draw_Sprite. Colour and alpha come from the caller and not from
    // the draw state.
    s->DrawExt(subimg < 0 ? InstanceFrame(self, false) : subimg, x, y, xscale, yscale, angle, colour, alpha);
}

void Draw_Self(CInstance* self) {
    // No instance means nothing to draw, and that is not reported; a missing sprite is.
    if (!self) return;
    if (!Sprite_Exists(self->sprite_index)) return ReportMissingSprite();
    // The previous instance is saved and put back, not simply cleared, so a draw nested in another
    // instance's draw leaves the outer one in place. Both early returns come before this point, so
    // neither can leave the global changed.
    CInstance* saved = g_DrawingInstance;
    g_DrawingInstance = self;
    // Lasts until the end of the function and so covers the draw below. It needs its name: an
    // unnamed object would be destroyed at the end of this statement.
    SkeletonCurrentScope current(self);
    Sprite_Get(self->sprite_index)
        ->DrawExt(InstanceFrame(self, true), self->x, self->y, self->image_xscale, self->image_yscale,
                  self->image_angle, self->image_blend, self->image_alpha);
    g_DrawingInstance = saved;
}

namespace gfx {

// ---- Texture access and settings -------------------------------------------------------------

GFX_BUILTIN(sprite_get_uvs) {
    GFX_NEED(2);
    int frame;
    CSprite* sprite = TextureSprite(self, args, &frame);
    // TextureSprite has made its report already; no result is written on this path.
    if (!sprite) return;
    if (sprite->kind != SPRITE_BITMAP) return Graphics_ReportError("sprite_get_uvs: not supported for vector sprites");
    ReturnUVs(result, sprite->GetFrameTexture(frame), 8);
}

GFX_BUILTIN(background_get_uvs) {
    GFX_NEED(1);
    if (const CBackgroundClass* b = TextureBackground(args)) ReturnUVs(result, b->GetTexture(), 8);
}

// The first four of the UV array: the font's texture rectangle.
GFX_BUILTIN(font_get_uvs) {
    GFX_NEED(1);
    if (const CFontKS* f = TextureFont(args)) ReturnUVs(result, f->GetTexture(), 4);
}

GFX_BUILTIN(sprite_get_texture) {
    GFX_NEED(2);
    int frame;
    CSprite* sprite = TextureSprite(self, args, &frame);
    if (!sprite) return;
    if (sprite->kind != SPRITE_BITMAP) {
        // Called for its report alone, as the kind is already known not to be a bitmap. The script
        // then gets -1, which TextureUVs takes as the whole texture and SlotArg as no slot.
        IsBitmap(sprite, "sprite_get_texture");
        return ScriptValue_SetReal(result, -1);
    }
    ReturnTexture(result, sprite->GetFrameTexture(frame));
}

GFX_BUILTIN(background_get_texture) {
    GFX_NEED(1);
    if (const CBackgroundClass* b = TextureBackground(args)) ReturnTexture(result, b->GetTexture());
}

GFX_BUILTIN(font_get_texture) {
    GFX_NEED(1);
    if (const CFontKS* f = TextureFont(args)) ReturnTexture(result, f->GetTexture());
}

GFX_BUILTIN(texture_exists) {
    GFX_NEED(1);
    // Answers 1 for a slot in use; -1, an unused slot and a value beyond the slot range all answer
    // 0.
    ScriptValue_SetReal(result, SlotArg(args, 0) >= 0 ? 1 : 0);
}

GFX_BUILTIN(texture_set_interpolation) {
    GFX_NEED(1);
    Texture_SetInterpolation(B(args, 0));
}
GFX_BUILTIN(texture_set_interpolation_ext) {
    GFX_NEED(2);
    // The stage number goes on without a range check at this level; the plain form above names no
    // stage.
    Texture_SetInterpolationStage(I(args, 0), B(args, 1));
}
GFX_BUILTIN(texture_set_blending) {
    GFX_NEED(1);
    Texture_SetBlending(B(args, 0));
}
GFX_BUILTIN(texture_set_repeat) {
    GFX_NEED(1);
    Texture_SetRepeat(B(args, 0));
}
GFX_BUILTIN(texture_set_repeat_ext) {
    GFX_NEED(2);
    Texture_SetRepeatStage(I(args, 0), B(args, 1));
}

GFX_BUILTIN(texture_get_width) {
    GFX_NEED(1);
    int slot = SlotArg(args, 0);
    // The answer is a fraction and not a size in pixels. Whatever is not a slot in use answers 1,
    // in line with the whole texture that TextureUVs gives for such values.
    ScriptValue_SetReal(result, slot >= 0 ? Texture_GetWidthFraction(slot) : 1.0f);
}
GFX_BUILTIN(texture_get_height) {
    GFX_NEED(1);
    int slot = SlotArg(args, 0);
    ScriptValue_SetReal(result, slot >= 0 ? Texture_GetHeightFraction(slot) : 1.0f);
}

GFX_BUILTIN(texture_preload) {
    GFX_NEED(1);
    int slot = SlotArg(args, 0);
    // A value that is no slot in use is skipped without a report, as in texture_set_priority.
    if (slot >= 0) Texture_Preload(slot);
}
GFX_BUILTIN(texture_set_priority) {
    GFX_NEED(2);
    int slot = SlotArg(args, 0);
    int priority = I(args, 1);
    if (slot >= 0) Texture_SetPriority(slot, priority);
}

// Textures loaded from now on are divided by the scale.
GFX_BUILTIN(texture_global_scale) {
    GFX_NEED(1);
    int scale = I(args, 0);
    // A power of two has a single bit set: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. The test
    // for zero and below is needed as well, because 0 & -1 is 0 and would pass.
    if (scale <= 0 || (scale & (scale - 1)) != 0)
        return Graphics_RuntimeError(
            "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    g_TextureGlobalScale = scale;
}

GFX_BUILTIN(texture_get_uvs) {
    GFX_NEED(1);
    // Does not go through SlotArg, which would turn an entry handle into -1 and so lose the
    // rectangle of that entry.
    ReturnUVs(result, Arg_GetPointerOrInt(args, 0), 8);
}

// ---- Sprites ---------------------------------------------------------------------------------

GFX_BUILTIN(draw_self) { Draw_Self(self); }

// The sprite draws read their arguments through one test of them all (see
// WithReads): a sprite draw is the call a game makes most.
GFX_BUILTIN(draw_sprite) {
    // The number is how many arguments the body reads, so it must stay one above the highest index
    // used: here 0 to 3. The lambda takes its reader as auto, so the same body compiles for
    // whatever reader type WithReads hands it.
    WithReads<4>(argc, args, [self](auto a) {
        int frame;
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame)) s->Draw(frame, a.F(2), a.F(3));
    });
}

GFX_BUILTIN(draw_sprite_ext) {
    WithReads<9>(argc, args, [self](auto a) {
        int frame;
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame))
            s->DrawExt(frame, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.C(7), a.F(8));
    });
}

GFX_BUILTIN(draw_sprite_stretched) {
    WithReads<6>(argc, args, [self](auto a) {
        int frame;
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame))
            s->DrawStretched(frame, a.F(2), a.F(3), a.F(4), a.F(5), kWhite, DrawAlpha());
    });
}

GFX_BUILTIN(draw_sprite_stretched_ext) {
    // The same draw as the short form above, with colour and alpha from arguments 6 and 7.
    WithReads<8>(argc, args, [self](auto a) {
        int frame;
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame))
            s->DrawStretched(frame, a.F(2), a.F(3), a.F(4), a.F(5), a.C(6), a.F(7));
    });
}

GFX_BUILTIN(draw_sprite_part) {
    WithReads<8>(argc, args, [self](auto a) {
        int frame;
        CSprite* s = Sprite_ReadDrawArgs(self, a, &frame);
        // The null test has to come first, as IsBitmap reads the sprite's kind. A refused sprite
        // has been reported by then and nothing is drawn.
        if (s && IsBitmap(s, "draw_sprite_part"))
            s->DrawPart(frame, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7), 1, 1, kWhite, DrawAlpha());
    });
}

GFX_BUILTIN(draw_sprite_part_ext) {
    WithReads<12>(argc, args, [self](auto a) {
        int frame;
        CSprite* s = Sprite_ReadDrawArgs(self, a, &frame);
        if (s && IsBitmap(s, "draw_sprite_part_ext"))
            s->DrawPart(frame, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7), a.F(8), a.F(9), a.C(10), a.F(11));
    });
}

GFX_BUILTIN(draw_sprite_general) {
    // Arguments 11 to 14 are four separate colours, and the one alpha after them applies to the
    // whole draw call.
    WithReads<16>(argc, args, [self](auto a) {
        int frame;
        CSprite* s = Sprite_ReadDrawArgs(self, a, &frame);
        if (s && IsBitmap(s, "draw_sprite_general"))
            s->DrawGeneral(frame, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7), a.F(8), a.F(9), a.F(10), a.C(11),
                           a.C(12), a.C(13), a.C(14), a.F(15));
    });
}

GFX_BUILTIN(draw_sprite_tiled) {
    WithReads<4>(argc, args, [self](auto a) {
        int frame;
        float w, h;
        // Without a running room the area is 0 by 0; the draw is still called with it.
        RoomArea(&w, &h);
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame))
            s->DrawTiled(frame, a.F(2), a.F(3), 1, 1, true, true, 0, 0, w, h, kWhite, DrawAlpha());
    });
}

GFX_BUILTIN(draw_sprite_tiled_ext) {
    WithReads<8>(argc, args, [self](auto a) {
        int frame;
        float w, h;
        RoomArea(&w, &h);
        if (CSprite* s = Sprite_ReadDrawArgs(self, a, &frame))
            s->DrawTiled(frame, a.F(2), a.F(3), a.F(4), a.F(5), true, true, 0, 0, w, h, a.C(6), a.F(7));
    });
}

// The subimage is used as given; the sprite is looked up here.
GFX_BUILTIN(draw_sprite_pos) {
    GFX_NEED(11);
    int index = I(args, 0), frame = I(args, 1);
    // Tested first so that IsBitmap below gets a sprite it can read.
    if (!Sprite_Exists(index)) return ReportMissingSprite();
    CSprite* s = Sprite_Get(index);
    // The colour passed here has its top byte set, unlike kWhite in the other draws, and the alpha
    // still goes separately as the last argument.
    if (IsBitmap(s, "draw_sprite_pos"))
        s->DrawCorners(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                       F(args, 9), 0xFFFFFFFFu, F(args, 10));
}

// The vector-sprite workers receive the built-ins' arguments unchanged.
GFX_BUILTIN(collision_shape) {
    GFX_NEED(9);
    int index = I(args, 0);
    if (!Sprite_Exists(index)) return ReportMissingSprite();
    bool hit = Sprite_Get(index)->CollisionShape(I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                                 F(args, 6), F(args, 7), F(args, 8));
    // Answers a script boolean, where texture_exists answers a real. With no such sprite the
    // function has already returned without a result.
    ScriptValue_SetBool(result, hit);
}

GFX_BUILTIN(draw_shape) {
    GFX_NEED(12);
    int index = I(args, 0);
    if (!Sprite_Exists(index)) return ReportMissingSprite();
    // The kind of the sprite is not tested here, so DrawShape is called for every sprite that
    // exists.
    Sprite_Get(index)->DrawShape(I(args, 1), I(args, 2), I(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                                 F(args, 8), C(args, 9), C(args, 10), F(args, 11));
}

GFX_BUILTIN(draw_shape_string) {
    GFX_NEED(11);
    int index = I(args, 0);
    if (!Sprite_Exists(index)) return ReportMissingSprite();
    Sprite_Get(index)->DrawShapeString(I(args, 1), Arg_GetString(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                       F(args, 6), F(args, 7), C(args, 8), C(args, 9), F(args, 10));
}

// ---- Backgrounds -----------------------------------------------------------------------------

namespace {

// The stretched and part draws: the short forms in white with the draw alpha.
void DrawBackgroundStretched(ScriptValue* args, uint32_t colour, float alpha) {
    BackgroundArg b(I(args, 0));
    // Read once into locals so that both branches draw with the same values; the sprite call only
    // adds its frame 0.
    float x = F(args, 1), y = F(args, 2), w = F(args, 3), h = F(args, 4);
    if (b.background) b.background->DrawStretched(x, y, w, h, colour, alpha);
    else if (b.sprite) b.sprite->DrawStretched(0, x, y, w, h, colour, alpha);
}

// The scale is a parameter because the short form has none to read: it passes 1 and 1, while the
// ext form takes its scale from arguments 7 and 8.
void DrawBackgroundPart(ScriptValue* args, float xscale, float yscale, uint32_t colour, float alpha) {
    BackgroundArg b(I(args, 0));
    float left = F(args, 1), top = F(args, 2), w = F(args, 3), h = F(args, 4), x = F(args, 5), y = F(args, 6);
    if (b.background) b.background->DrawPart(left, top, w, h, x, y, xscale, yscale, colour, alpha);
    else if (b.sprite) b.sprite->DrawPart(0, left, top, w, h, x, y, xscale, yscale, colour, alpha);
}

// The tiled draws cover the running room.
void DrawBackgroundTiled(ScriptValue* args, float xscale, float yscale, uint32_t colour, float alpha) {
    BackgroundArg b(I(args, 0));
    float x = F(args, 1), y = F(args, 2), w, h;
    // Fetched on each call, so the tiling follows a change of room.
    RoomArea(&w, &h);
    if (b.background) b.background->DrawTiled(x, y, xscale, yscale, true, true, 0, 0, w, h, colour, alpha);
    else if (b.sprite) b.sprite->DrawTiled(0, x, y, xscale, yscale, true, true, 0, 0, w, h, colour, alpha);
}

}  // namespace

GFX_BUILTIN(draw_background) {
    GFX_NEED(3);
    BackgroundArg b(I(args, 0));
    float x = F(args, 1), y = F(args, 2);
    // No colour or alpha is passed in this form; the asset's own Draw settles them.
    if (b.background) b.background->Draw(x, y);
    else if (b.sprite) b.sprite->Draw(0, x, y);
}

GFX_BUILTIN(draw_background_ext) {
    GFX_NEED(8);
    BackgroundArg b(I(args, 0));
    float x = F(args, 1), y = F(args, 2), xscale = F(args, 3), yscale = F(args, 4), angle = F(args, 5);
    uint32_t colour = C(args, 6);
    float alpha = F(args, 7);
    if (b.background) b.background->DrawExt(x, y, xscale, yscale, angle, colour, alpha);
    else if (b.sprite) b.sprite->DrawExt(0, x, y, xscale, yscale, angle, colour, alpha);
}

GFX_BUILTIN(draw_background_stretched) {
    GFX_NEED(5);
    // The script gives only a place and a size; white and the current draw alpha fill the rest.
    DrawBackgroundStretched(args, kWhite, DrawAlpha());
}

GFX_BUILTIN(draw_background_stretched_ext) {
    GFX_NEED(7);
    DrawBackgroundStretched(args, C(args, 5), F(args, 6));
}

GFX_BUILTIN(draw_background_part) {
    GFX_NEED(7);
    DrawBackgroundPart(args, 1, 1, kWhite, DrawAlpha());
}

GFX_BUILTIN(draw_background_part_ext) {
    GFX_NEED(11);
    // The colour sits at argument 9 here but at 5 in the stretched form, since the part rectangle,
    // the position and the scale come before it.
    DrawBackgroundPart(args, F(args, 7), F(args, 8), C(args, 9), F(args, 10));
}

GFX_BUILTIN(draw_background_general) {
    GFX_NEED(15);
    BackgroundArg b(I(args, 0));
    // The arguments are unpacked in the order of the script call, and both draws take them in that
    // order. Only the sprite call has a frame in front.
    float left = F(args, 1), top = F(args, 2), w = F(args, 3), h = F(args, 4), x = F(args, 5), y = F(args, 6);
    float xscale = F(args, 7), yscale = F(args, 8), angle = F(args, 9);
    uint32_t c1 = C(args, 10), c2 = C(args, 11), c3 = C(args, 12), c4 = C(args, 13);
    float alpha = F(args, 14);
    if (b.background) b.background->DrawGeneral(left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
    else if (b.sprite) b.sprite->DrawGeneral(0, left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

GFX_BUILTIN(draw_background_tiled) {
    GFX_NEED(3);
    DrawBackgroundTiled(args, 1, 1, kWhite, DrawAlpha());
}

GFX_BUILTIN(draw_background_tiled_ext) {
    GFX_NEED(7);
    // The scale follows the position directly, at arguments 3 and 4, because a tiled draw takes
    // neither a size nor a part rectangle.
    DrawBackgroundTiled(args, F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}

}  // namespace gfx
