// The sprite, background and font built-ins. Each converts its arguments,
// checks the asset, calls the asset operation and turns the outcome into a
// result or a message. A missing asset never ends the game.
#include "Function/Function_ResourceAssets.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/BuiltinArgs.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Function/Function_Shorthand.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/PNG_Writer.h"
#include "Graphics/TBitmap.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar_Global.h"

// Marks every instance showing the sprite, so that its box is worked out again after the sprite's
// origin, box or mask has changed. Code that changes these must call this afterwards, or instances
// go on with boxes from the old values.
void Sprite_InvalidateInstances(int sprite) {
    // Without a running room there are no lists to walk.
    if (!RunningRoom) return;
    // Deactivated instances are included, since they may become active again and would then return
    // with an outdated box.
    for (InstanceList* list : {&RunningRoom->instances, &RunningRoom->deactivated_instances}) {
        for (CInstance* inst = list->head; inst; inst = inst->next)
            if (inst->sprite_index == sprite) Instance_MarkBoxChanged(inst);
    }
}

namespace {

using namespace shorthand;

// A flag read as an integer, true above 0.
bool Positive(int argc, ScriptValue* args, int i) { return Int(argc, args, i) > 0; }

// The default position suits functions whose sprite is argument 0; those that work on two sprites
// pass 1 for the source. Null means that no such sprite exists, and callers must test for it.
CSprite* SpriteArg(int argc, ScriptValue* args, int i = 0) { return Sprite_Get(Int(argc, args, i)); }
CBackgroundClass* BackgroundArg(int argc, ScriptValue* args, int i = 0) {
    return Background_Get(Int(argc, args, i));
}
CFontKS* FontArg(int argc, ScriptValue* args, int i = 0) { return Font_Get(Int(argc, args, i)); }

// Writes 32-bit 0xAARRGGBB pixels as a PNG (the writer takes bytes red
// first); the save-area sandbox is the writer's.
void SavePixelsAsPng(const char* fileName, const uint32_t* pixels, int width, int height) {
    // The swap below works in place, so it runs on a copy; the pixels handed in may be a
    // background's live image, which must not change. The width is widened before the
    // multiplication so that the product is formed in size_t.
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(width) * height);
    auto* bytes = reinterpret_cast<uint8_t*>(copy.data());
    // On a little-endian machine 0xAARRGGBB lies in memory as blue, green, red, alpha. Exchanging
    // the first and third byte gives the red-first order.
    Pixels_SwapRedBlue(bytes, width, height);
    write_png_file(fileName, bytes, width, height);
}

// ---- Texture residency -------------------------------------------------------------------------

// A texture value (a texture-list slot or a page entry's handle) made
// resident, or dropped from the device until next use. An empty slot is skipped.
void TouchTexture(int64_t value, bool flush) {
    // The resolver fills in both, but only the device texture is used here.
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    // A value that does not resolve, or has no device texture behind it, is passed over without a
    // message, so one empty frame does not keep the others from being handled.
    if (!Texture_ResolveScriptValue(value, &device, &entry) || !device) return;
    if (flush)
        DeviceTexture_Evict(device);
    else
        DeviceTexture_Prefetch(device);
}

void TouchSprite(const CSprite* sprite, bool flush) {
    // Frames may lie on different textures, so each is visited; one shared by several frames is
    // simply touched again.
    for (int f = 0; f < sprite->frame_count; ++f) TouchTexture(sprite->GetFrameTexture(f), flush);
}

// The console texts of one prefetch or flush built-in, in the order of its
// steps: not an array, a bad array, a wrong entry, a missing asset, a
// sprite that is not a bitmap sprite (none for backgrounds).
struct ResidencyTexts {
    // The first three texts are read only by TouchMany, which is why the tables for a single asset
    // leave them null.
    const char* notArray;
    const char* badArray;
    const char* wrongEntry;
    const char* missing;
    // May be null only if the asset's touch function does not return 1, the one outcome that
    // prints it. TouchBackgroundId returns just -1 or 0.
    const char* notBitmap;
};

// One asset kind's side of prefetch and flush: -1 missing, 0 done, 1 not a
// bitmap sprite (nothing done).
using TouchAsset = int (*)(int id, bool flush);

int TouchSpriteId(int id, bool flush) {
    const CSprite* s = Sprite_Get(id);
    if (!s) return -1;
    // Any kind other than a bitmap ends here, skeletal sprites included, before a texture has been
    // touched.
    if (s->kind != SPRITE_BITMAP) return 1;
    TouchSprite(s, flush);
    return 0;
}

int TouchBackgroundId(int id, bool flush) {
    const CBackgroundClass* b = Background_Get(id);
    if (!b) return -1;
    // A background has a single texture to handle, so there is no loop over frames.
    TouchTexture(b->GetTexture(), flush);
    return 0;
}

// Touches one asset and reports what went wrong; false for a sprite that
// is not a bitmap sprite, which ends the call.
bool TouchReporting(TouchAsset touch, int id, bool flush, const ResidencyTexts& texts) {
    const int outcome = touch(id, flush);
    if (outcome == 1) {
        g_DebugConsole.Output(texts.notBitmap, id);
        return false;
    }
    // A missing asset is reported but still counts as handled. With ids 3, 99 and 4, where 99 is
    // missing, a list goes on to 4; a vector sprite in the middle would end it there.
    if (outcome < 0) g_DebugConsole.Output(texts.missing, id);
    return true;
}

void TouchOne(ScriptValue* result, int argc, ScriptValue* args, TouchAsset touch, bool flush,
              const ResidencyTexts& texts) {
    // Stays in place only when the sprite is not a bitmap sprite. A missing asset prints its
    // message and still ends in 0, because TouchReporting returns true for it.
    Real(result, -1);
    const int id = Int(argc, args, 0);
    // Draws waiting in the batch may still need the texture, so they are sent out before it is
    // dropped. A prefetch takes nothing away and can skip this.
    if (flush) Batch_Flush();
    if (TouchReporting(touch, id, flush, texts)) Real(result, 0);
}

void TouchMany(ScriptValue* result, int argc, ScriptValue* args, TouchAsset touch, bool flush,
               const ResidencyTexts& texts) {
    Real(result, -1);
    // The count is tested before the first argument is read, so a call without arguments ends in
    // the not-an-array message.
    const ScriptValue* list = argc > 0 ? &args[0] : nullptr;
    if (!list || list->kind != ValueKind::Array) {
        g_DebugConsole.Output("%s", texts.notArray);
        return;
    }
    const ScriptArray* array = list->arr;
    // Only an array of exactly one row is accepted; one with two rows is refused even if the first
    // is well formed.
    if (!array || !array->rows || array->rowCount != 1) {
        g_DebugConsole.Output("%s", texts.badArray);
        return;
    }
    // Once is enough for the whole list, as nothing is drawn between the entries.
    if (flush) Batch_Flush();
    const ArrayRow& row = array->rows[0];
    for (int i = 0; i < row.length; ++i) {
        ScriptValue* entry = &row.values[i];
        // An entry of another kind, such as a string, is reported by its position and skipped; the
        // entries after it are still handled.
        if (entry->kind != ValueKind::Real) {
            g_DebugConsole.Output(texts.wrongEntry, i);
            continue;
        }
        // Stopping here leaves -1 as the answer although earlier entries are done: with a bitmap
        // sprite, a vector sprite and a bitmap sprite, the first is touched and the third is not.
        if (!TouchReporting(touch, Arg_GetInt32(entry, 0), flush, texts)) return;
    }
    Real(result, 0);
}

const ResidencyTexts kSpritePrefetch = {nullptr, nullptr, nullptr, "sprite_prefetch: Sprite id %d not found\n",
                                        "sprite_prefetch: not supported for vector sprites (sprite id %d)\n"};
const ResidencyTexts kSpriteFlush = {nullptr, nullptr, nullptr, "sprite_flush: Sprite id %d not found\n",
                                     "sprite_flush: not supported for vector sprites (sprite id %d)\n"};
// The first two texts are printed through a plain string format. The other three are formats
// themselves and must keep exactly one %d each, filled with the entry's position in the first of
// them and the sprite id in the other two.
const ResidencyTexts kSpritePrefetchMulti = {
    "sprite_prefetch_multi: parameter should be array of sprite indices\n",
    "sprite_prefetch_multi: array parameter invalid\n", "sprite_prefetch_multi: array entry %d has wrong type\n",
    "sprite_prefetch_multi: Sprite id %d not found\n",
    "sprite_prefetch_multi: not supported for vector sprites (sprite id %d)\n"};
const ResidencyTexts kSpriteFlushMulti = {
    "sprite_flush_multi: parameter should be array of sprite indices\n", "sprite_flush_multi: array parameter invalid\n",
    "sprite_flush_multi: array entry %d has wrong type\n", "sprite_flush_multi: Sprite id %d not found\n",
    "sprite_flush_multi: not supported for vector sprites (sprite id %d)\n"};
// The last text is null since the background path has no outcome that would print it.
const ResidencyTexts kBackgroundPrefetch = {nullptr, nullptr, nullptr,
                                            "background_prefetch: Background id %d not found\n", nullptr};
const ResidencyTexts kBackgroundFlush = {nullptr, nullptr, nullptr, "background_flush: Background id %d not found\n",
                                         nullptr};
const ResidencyTexts kBackgroundPrefetchMulti = {
    "background_prefetch_multi: parameter should be array of sprite indices\n",
    "background_prefetch_multi: array parameter invalid\n",
    "background_prefetch_multi: array entry %d has wrong type\n",
    "background_prefetch_multi: Background id %d not found\n", nullptr};
const ResidencyTexts kBackgroundFlushMulti = {
    "background_flush_multi: parameter should be array of sprite indices\n",
    "background_flush_multi: array parameter invalid\n", "background_flush_multi: array entry %d has wrong type\n",
    "background_flush_multi: Background id %d not found\n", nullptr};

// ---- Sprite helpers ----------------------------------------------------------------------------

// A sprite query: `get` of a live sprite, else -1.
template <typename Get>
void SpriteQuery(ScriptValue* result, int argc, ScriptValue* args, Get get) {
    const CSprite* s = SpriteArg(argc, args);
    // Everything goes out as a double, so counts, offsets and flags share this path. -1 can also
    // be a real value, for instance an x origin of -1, so it does not prove that the sprite is
    // missing.
    Real(result, s ? static_cast<double>(get(s)) : -1.0);
}

// Runs a change on a live sprite and then refreshes its instances' boxes.
template <typename Change>
void SpriteChange(int argc, ScriptValue* args, Change change) {
    // The id is kept beside the pointer because instances refer to their sprite by id, and the
    // refresh at the end compares ids.
    const int id = Int(argc, args, 0);
    CSprite* s = Sprite_Get(id);
    if (!s) return;
    change(s);
    Sprite_InvalidateInstances(id);
}

// The messages of sprite_assign and sprite_merge, in the order they are checked.
struct PairTexts {
    const char* missing;
    const char* destinationVector;
    const char* sourceVector;
    const char* destinationSkeletal;
    const char* sourceSkeletal;
};

// Both sprites, or null after the first message that applies.
bool CheckSpritePair(const CSprite* destination, const CSprite* source, const PairTexts& texts) {
    // Existence comes first, since the later tests read through both pointers. Only one message is
    // chosen: for two vector sprites it is the destination's.
    const char* message = nullptr;
    if (!destination || !source)
        message = texts.missing;
    else if (destination->kind == SPRITE_VECTOR)
        message = texts.destinationVector;
    else if (source->kind == SPRITE_VECTOR)
        message = texts.sourceVector;
    else if (destination->kind == SPRITE_SKELETAL)
        message = texts.destinationSkeletal;
    else if (source->kind == SPRITE_SKELETAL)
        message = texts.sourceSkeletal;
    if (message) Error(message);
    // True means that both pointers are set and neither sprite is vector or skeletal, so a caller
    // may use them without further tests.
    return !message;
}

// A grabbed image, owned until the end of the call.
using Grabbed = std::unique_ptr<TBitmap>;

// A new sprite made from a grabbed image (the new index also when no image came back).
int SpriteFromImage(const Grabbed& image, bool removeback, bool smooth, bool preload, int xorig, int yorig) {
    const int index = Sprite_AddEmpty();
    // The bitmap is only lent: the caller's Grabbed still owns it and frees it at the end of the
    // call, so the sprite must not hold on to this pointer. Without an image the new sprite stays
    // empty.
    if (image) Sprite_Get(index)->CreateFromBitmap(image.get(), true, removeback, smooth, preload, xorig, yorig, !removeback);
    return index;
}

// A grabbed image appended to a bitmap sprite as a frame.
void AddFrameFromImage(CSprite* sprite, const Grabbed& image, bool removeback, bool smooth, const char* builtin,
                       const char* vectorMessage) {
    if (!sprite) return;
    // For such a sprite the callers pass a null image, so no pixels are grabbed for nothing. The
    // kind is therefore tested before the image, or the message would be lost.
    if (sprite->kind != SPRITE_BITMAP) {
        Error(vectorMessage);
        return;
    }
    // A grab that brought no image adds no frame and gives no message.
    if (image) sprite->AddFrameFromBitmap(image.get(), removeback, smooth, !removeback, builtin);
}

void ReportMissingSprite(int id) { g_DebugConsole.Output("Sprite id %d not found\n", id); }

// ---- Background and font helpers ---------------------------------------------------------------

template <typename Get>
void BackgroundQuery(ScriptValue* result, int argc, ScriptValue* args, Get get) {
    const CBackgroundClass* b = BackgroundArg(argc, args);
    Real(result, b ? static_cast<double>(get(b)) : -1.0);
}

// A new background made from a grabbed image (the new index also when no image came back).
int BackgroundFromImage(const Grabbed& image, bool removeback, bool smooth, bool preload) {
    const int index = Background_AddEmpty();
    // The slot was just made, so its look-up is used without a test. As with sprites, the image is
    // lent and stays the caller's to free.
    if (image) Background_Get(index)->CreateFromBitmap(image.get(), removeback, smooth, preload, !removeback);
    return index;
}

template <typename Get>
void FontQuery(ScriptValue* result, int argc, ScriptValue* args, double missing, Get get) {
    // The query chooses its own answer for a missing font, because -1 does not suit them all: the
    // size falls back to 0, the first character to -1.
    const CFontKS* f = FontArg(argc, args);
    Real(result, f ? static_cast<double>(get(f)) : missing);
}

// font_replace_sprite and its string-map form: the font's message goes on,
// the sprite's ends the call with 0.
template <typename Replace>
void ReplaceFontFromSprite(ScriptValue* result, int argc, ScriptValue* args, Replace replace) {
    // Only the two indices that both forms share are read here. Each caller reads its remaining
    // arguments beforehand and captures them in `replace`.
    const int font = Int(argc, args, 0), sprite = Int(argc, args, 1);
    if (!Font_Exists(font)) Error("Trying to replace non-existing font.");
    if (Missing(Sprite_Exists(sprite), result, "Trying to replace font from non-existing sprite.", 0)) return;
    Flag(result, replace(font, sprite));
}

template <typename Add>
void AddFontFromSprite(ScriptValue* result, int argc, ScriptValue* args, Add add) {
    const int sprite = Int(argc, args, 0);
    // The failure answer is -1 and not 0, because success gives a font index and 0 can be one.
    if (Missing(Sprite_Exists(sprite), result, "Trying to create font from non-existing sprite.", -1)) return;
    Real(result, add(sprite));
}

}  // namespace

namespace resasset {


// ---- Sprite queries ----------------------------------------------------------------------------

BUILTIN(sprite_exists) { Flag(result, Sprite_Exists(Int(argc, args, 0))); }
// The index goes straight to the name look-up, with no existence test of its own here.
BUILTIN(sprite_get_name) { Text(result, Sprite_GetName(Int(argc, args, 0))); }
// A query of one field of a live sprite, -1 for a missing one.
#define SPRITE_QUERY(name, field) \
    BUILTIN(name) { SpriteQuery(result, argc, args, [](const CSprite* s) { return field; }); }
// The second operand is an expression in s, the parameter of the lambda that the macro builds.
// Flags are turned into 1 or 0, which leaves -1 free to mean a missing sprite.
SPRITE_QUERY(sprite_get_number, s->frame_count)
SPRITE_QUERY(sprite_get_width, s->width)
SPRITE_QUERY(sprite_get_height, s->height)
SPRITE_QUERY(sprite_get_transparent, s->transparent ? 1 : 0)
SPRITE_QUERY(sprite_get_smooth, s->smooth ? 1 : 0)
SPRITE_QUERY(sprite_get_preload, s->preload ? 1 : 0)
SPRITE_QUERY(sprite_get_precise, s->precise ? 1 : 0)
SPRITE_QUERY(sprite_get_xoffset, s->xorigin)
SPRITE_QUERY(sprite_get_yoffset, s->yorigin)
SPRITE_QUERY(sprite_get_bbox_mode, s->bbox_mode)
SPRITE_QUERY(sprite_get_bbox_left, s->bbox_left)
SPRITE_QUERY(sprite_get_bbox_right, s->bbox_right)
SPRITE_QUERY(sprite_get_bbox_top, s->bbox_top)
SPRITE_QUERY(sprite_get_bbox_bottom, s->bbox_bottom)
#undef SPRITE_QUERY

// ---- Sprite changes ----------------------------------------------------------------------------

BUILTIN(sprite_set_offset) {
    // Read before the sprite is looked up, then captured by reference; that holds because the
    // change runs before this function returns.
    const int xoff = Int(argc, args, 1), yoff = Int(argc, args, 2);
    SpriteChange(argc, args, [&](CSprite* s) {
        // Both parts of the origin must be in place before the radius is computed from them.
        s->xorigin = xoff;
        s->yorigin = yoff;
        // The radius runs from the origin: a stale one would cull the sprite where it shows.
        s->ComputeCullRadius();
    });
}
BUILTIN(sprite_set_bbox_mode) {
    const int mode = Int(argc, args, 1);
    // Goes through the sprite's own method and not the bare field, and SpriteChange then refreshes
    // the instances.
    SpriteChange(argc, args, [&](CSprite* s) { s->SetBoundingBoxMode(mode); });
}
BUILTIN(sprite_set_bbox) {
    const int left = Int(argc, args, 1), top = Int(argc, args, 2), right = Int(argc, args, 3),
              bottom = Int(argc, args, 4);
    SpriteChange(argc, args, [&](CSprite* s) { s->SetBoundingBox(left, top, right, bottom); });
}
BUILTIN(sprite_set_precise) {
    const int id = Int(argc, args, 0);
    const bool precise = Positive(argc, args, 1);
    CSprite* s = Sprite_Get(id);
    if (!s) return;
    // Refused only when precise is being switched on for a sprite that is not a bitmap and has no
    // masks, neither current nor stored. Switching it off is open to any sprite.
    if (precise && s->kind != SPRITE_BITMAP && s->mask_count == 0 && s->stored_mask_count == 0) {
        Error("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
        return;
    }
    s->SetPrecise(precise);
    // Reached only after a change; the refusal above returns earlier and leaves the instances'
    // boxes as they are.
    Sprite_InvalidateInstances(id);
}
BUILTIN(sprite_set_alpha_from_sprite) {
    CSprite* s = SpriteArg(argc, args, 0);
    const CSprite* source = SpriteArg(argc, args, 1);
    if (!s || !source) return;
    // The sprite to change is tested first, so if neither is a bitmap sprite the message speaks of
    // that one.
    if (s->kind != SPRITE_BITMAP) {
        Error("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
    } else if (source->kind != SPRITE_BITMAP) {
        Error("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is "
              "a vector sprite");
    } else {
        s->SetAlphaFromSprite(source);
    }
}
BUILTIN(sprite_collision_mask) {
    CSprite* s = SpriteArg(argc, args);
    // A sprite without frames ends the call quietly, before its kind is looked at.
    if (!s || s->frame_count <= 0) return;
    if (s->kind != SPRITE_BITMAP) {
        Error("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // Asking for a collision mask makes the sprite precise whatever it was before. The flag is set
    // first, so it is already in force when CollisionMask runs.
    s->precise = true;
    s->CollisionMask(Positive(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3), Int(argc, args, 4),
                     Int(argc, args, 5), Int(argc, args, 6), Int(argc, args, 7), Int(argc, args, 8));
}

// ---- Sprite creation, replacement and files ----------------------------------------------------

BUILTIN(sprite_add) {
    const char* file = Text(argc, args, 0);
    // Without a file name no load is tried and the answer is -1. The flags count as set only above
    // 0: 1 and 5 are true, 0 and -1 are false.
    Real(result, file ? Sprite_Add(file, Int(argc, args, 1), false, Positive(argc, args, 2), Positive(argc, args, 3),
                                   false, Int(argc, args, 4), Int(argc, args, 5))
                      : -1);
}
BUILTIN(sprite_create_from_screen) {
    // The grabbed bitmap belongs to this call and is freed when it returns. It is taken before the
    // sprite slot is made.
    const Grabbed image(Display_GrabBitmap(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2),
                                           Int(argc, args, 3)));
    Real(result, SpriteFromImage(image, Positive(argc, args, 4), Positive(argc, args, 5), true, Int(argc, args, 6),
                                 Int(argc, args, 7)));
}
BUILTIN(sprite_add_from_screen) {
    CSprite* s = SpriteArg(argc, args);
    if (!s) return;
    // Pixels are read back only if the sprite can take a frame; otherwise the null image goes on
    // and AddFrameFromImage raises the message.
    const Grabbed image(s->kind == SPRITE_BITMAP ? Display_GrabBitmap(Int(argc, args, 1), Int(argc, args, 2),
                                                                      Int(argc, args, 3), Int(argc, args, 4))
                                                 : nullptr);
    AddFrameFromImage(s, image, Positive(argc, args, 5), Positive(argc, args, 6), "sprite_add_from_screen",
                      "sprite_add_from_screen: not supported with vector sprites");
}
BUILTIN(sprite_create_from_surface) {
    // The surface comes first, so everything else sits one place later than in the screen form:
    // the remove-background flag is argument 5 here and 4 there.
    const Grabbed image(Surface_GrabBitmap(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2),
                                           Int(argc, args, 3), Int(argc, args, 4)));
    Real(result, SpriteFromImage(image, Positive(argc, args, 5), Positive(argc, args, 6), false, Int(argc, args, 7),
                                 Int(argc, args, 8)));
}
BUILTIN(sprite_add_from_surface) {
    CSprite* s = SpriteArg(argc, args);
    if (!s) return;
    // Argument 0 is the sprite and 1 the surface, which moves the rectangle to arguments 2 to 5
    // and the flags to 6 and 7.
    const Grabbed image(s->kind == SPRITE_BITMAP ? Surface_GrabBitmap(Int(argc, args, 1), Int(argc, args, 2),
                                                                      Int(argc, args, 3), Int(argc, args, 4),
                                                                      Int(argc, args, 5))
                                                 : nullptr);
    AddFrameFromImage(s, image, Positive(argc, args, 6), Positive(argc, args, 7), "sprite_add_from_surface",
                      "sprite_add_from_surface: not supported with vector sprites");
}
BUILTIN(sprite_replace) {
    const int id = Int(argc, args, 0);
    const char* file = Text(argc, args, 1);
    if (!Sprite_Exists(id)) {
        Real(result, -1);
        return;
    }
    // Three answers are possible: -1 for a missing sprite, 0 when there is no file name or the
    // replacement failed, and 1 on success. The file name is tested first, so a null one does not
    // reach the loader.
    Real(result, file && Sprite_Replace(id, file, Int(argc, args, 2), true, Positive(argc, args, 3),
                                        Positive(argc, args, 4), true, Int(argc, args, 5), Int(argc, args, 6))
                     ? 1
                     : 0);
}
BUILTIN(unsupported_function) {
    g_DebugConsole.Output("unsupported function");
    Real(result, -1);
}
BUILTIN(sprite_delete) {
    const int id = Int(argc, args, 0);
    // -1 marks a sprite that does not exist, 0 one that exists but could not be deleted.
    Real(result, Sprite_Exists(id) ? (Sprite_Delete(id) ? 1 : 0) : -1);
}
BUILTIN(sprite_duplicate) {
    const int id = Int(argc, args, 0);
    const CSprite* s = Sprite_Get(id);
    if (!s) {
        Real(result, -1);
    } else if (s->kind == SPRITE_VECTOR) {
        Error("sprite_duplicate: not supported for vector sprites");
    } else if (s->kind == SPRITE_SKELETAL) {
        Error("sprite_duplicate: not supported for skeleton based sprites");
    } else {
        Real(result, Sprite_Duplicate(id));
    }
}
BUILTIN(sprite_assign) {
    // The texts are matched to the members by position: missing, then destination and source for
    // vector, then the same pair for skeletal. A swapped line would compile and blame the wrong
    // sprite.
    static const PairTexts texts = {
        "Cannot assign to or from non-existing sprite",
        "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    const int destination = Int(argc, args, 0), source = Int(argc, args, 1);
    // Assigning works on indices while the check needs the sprites, so both are looked up just for
    // the test.
    if (!CheckSpritePair(Sprite_Get(destination), Sprite_Get(source), texts)) return;
    if (!Sprite_Assign(destination, source)) Error("Error assigning a sprite.");
}
BUILTIN(sprite_merge) {
    static const PairTexts texts = {
        "Cannot merge to or from non-existing sprite",
        "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_merge: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    CSprite* destination = SpriteArg(argc, args, 0);
    const CSprite* source = SpriteArg(argc, args, 1);
    // The check has ruled out null for both, which is what makes the call through destination
    // valid.
    if (CheckSpritePair(destination, source, texts)) destination->Merge(source);
}
BUILTIN(sprite_save) {
    const CSprite* s = SpriteArg(argc, args);
    const int frame = Int(argc, args, 1);
    const char* file = Text(argc, args, 2);
    if (!s || !file) return;
    if (s->kind != SPRITE_BITMAP) {
        Error("sprite_save: not supported for vector sprites");
        return;
    }
    // Owned here and freed on each way out. The pixel pointer taken next leads into this image, so
    // the image has to live until the file is written.
    const std::unique_ptr<TBitmap> image(s->GetFrameImage(frame));
    // Row 0 is taken as the start of the whole image, so the rows are expected to follow it one
    // after another.
    uint8_t* pixels = image ? image->GetScanLine(0, nullptr, nullptr) : nullptr;
    if (!pixels) {
        g_DebugConsole.Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    // The image's own size: a frame image is the sprite's size, and reading
    // by any other would run past its pixels.
    write_png_file(file, pixels, image->GetWidth(), image->GetHeight());
}
BUILTIN(sprite_save_strip) {
    const CSprite* s = SpriteArg(argc, args);
    const char* file = Text(argc, args, 1);
    // An empty file name is treated like a missing one: the call ends without a message.
    if (!s || !file || !*file || s->frame_count <= 0) return;
    if (s->kind != SPRITE_BITMAP) {
        Error("sprite_save_strip: not supported for vector sprites");
        return;
    }
    // The frames stand side by side: 4 frames of 32 by 48 make a strip 128 wide and 48 high.
    const int width = s->width * s->frame_count, height = s->height;
    // Tested before the size is cast, since a negative number would turn into a huge count.
    if (width <= 0 || height <= 0) return;
    // Starts as opaque black, so the part of a cell that a smaller frame image does not cover has
    // a defined colour.
    std::vector<uint32_t> strip(static_cast<size_t>(width) * height, 0xFF000000u);
    for (int f = 0; f < s->frame_count; ++f) {
        // The image list may be absent or shorter than the frame count, so both are tested before
        // the read.
        const CBitmap32* image = s->images && f < s->image_count ? s->images[f] : nullptr;
        // One frame without pixels gives up the whole strip. The file is written only after the
        // loop, so no partial strip is left behind.
        if (!image || !image->pixels) {
            g_DebugConsole.Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        // Rows are cut to the frame's cell so that no frame spills into the next.
        const int columns = std::min(image->width, s->width), rows = std::min(image->height, height);
        // Source rows step by the image's own width and target rows by the strip's, plus the
        // frame's offset. For frame 2 of a sprite 32 wide, row 1 of a 128 wide strip starts at 128
        // + 64 = 192.
        for (int y = 0; y < rows; ++y)
            std::copy_n(image->pixels + static_cast<size_t>(y) * image->width, columns,
                        strip.begin() + static_cast<ptrdiff_t>(y) * width + static_cast<ptrdiff_t>(f) * s->width);
    }
    SavePixelsAsPng(file, strip.data(), width, height);
}

// ---- Sprite textures and speed -----------------------------------------------------------------

BUILTIN(sprite_prefetch) { TouchOne(result, argc, args, TouchSpriteId, false, kSpritePrefetch); }
BUILTIN(sprite_prefetch_multi) { TouchMany(result, argc, args, TouchSpriteId, false, kSpritePrefetchMulti); }
// The flag true picks eviction in place of prefetch, and with it the batch flush beforehand. The
// text table must belong to the same built-in, as the messages carry its name.
BUILTIN(sprite_flush) { TouchOne(result, argc, args, TouchSpriteId, true, kSpriteFlush); }
BUILTIN(sprite_flush_multi) { TouchMany(result, argc, args, TouchSpriteId, true, kSpriteFlushMulti); }
// The arguments are not read and the answer is a fixed 0; the next three functions do the same.
BUILTIN(sprite_set_cache_size) { Real(result, 0); }
BUILTIN(font_set_cache_size) { Real(result, 0); }
BUILTIN(sprite_set_cache_size_ext) { Real(result, 0); }
BUILTIN(sprite_get_tpe) { Real(result, 0); }
BUILTIN(sprite_set_speed) {
    const int id = Int(argc, args, 0);
    const float speed = Arg_GetFloat(argc, args, 1);
    const int type = Int(argc, args, 2);
    CSprite* s = Sprite_Get(id);
    // A missing sprite is named on the console and the call ends without raising an error.
    if (!s) {
        ReportMissingSprite(id);
        return;
    }
    // Speed and type are stored as a pair, because the number is read together with its type. The
    // box does not depend on them, so no instances are refreshed.
    s->playback_speed = speed;
    s->speed_type = type;
}
BUILTIN(sprite_get_speed_type) {
    const int id = Int(argc, args, 0);
    const CSprite* s = Sprite_Get(id);
    // The message does not end the call; the -1 is still stored on the next line.
    if (!s) ReportMissingSprite(id);
    Real(result, s ? s->speed_type : -1);
}
BUILTIN(sprite_get_speed) {
    const int id = Int(argc, args, 0);
    const CSprite* s = Sprite_Get(id);
    if (!s) ReportMissingSprite(id);
    Real(result, s ? s->playback_speed : -1);
}

// ---- Backgrounds -------------------------------------------------------------------------------

BUILTIN(background_exists) { Flag(result, Background_Exists(Int(argc, args, 0))); }
BUILTIN(background_get_name) { Text(result, Background_GetName(Int(argc, args, 0))); }
#define BACKGROUND_QUERY(name, field) \
    BUILTIN(name) { BackgroundQuery(result, argc, args, [](const CBackgroundClass* b) { return field; }); }
// Here the operand is an expression in b, and flags again become 1 or 0 so that -1 is left for a
// missing background.
BACKGROUND_QUERY(background_get_width, b->GetWidth())
BACKGROUND_QUERY(background_get_height, b->GetHeight())
BACKGROUND_QUERY(background_get_transparent, b->GetTransparent() ? 1 : 0)
BACKGROUND_QUERY(background_get_smooth, b->GetSmooth() ? 1 : 0)
BACKGROUND_QUERY(background_get_preload, b->GetPreload() ? 1 : 0)
#undef BACKGROUND_QUERY
BUILTIN(background_set_alpha_from_background) {
    CBackgroundClass* b = BackgroundArg(argc, args, 0);
    const CBackgroundClass* source = BackgroundArg(argc, args, 1);
    // If either background is missing the call ends quietly, while background_assign raises an
    // error when it fails.
    if (b && source) b->SetAlphaFromBackground(source);
}
// The answer of a background made at `index`: the index, or -1 with the
// background removed again when its size was refused.
int MadeBackground(bool made, int index) {
    // The slot has to exist before its image can be made, so on a refusal it is already taken.
    // Deleting it keeps failed calls from piling up empty backgrounds.
    if (made) return index;
    Background_Delete(index);
    return -1;
}
BUILTIN(background_create_colour) {
    const int w = Int(argc, args, 0), h = Int(argc, args, 1);
    const uint32_t colour = static_cast<uint32_t>(Int(argc, args, 2));
    const int index = Background_AddEmpty();
    // The index was made on the line before, so the look-up is used without a test. CreateColour's
    // answer decides whether that slot is kept.
    Real(result, MadeBackground(Background_Get(index)->CreateColour(w, h, colour, true), index));
}
BUILTIN(background_create_gradient) {
    const int w = Int(argc, args, 0), h = Int(argc, args, 1);
    const uint32_t colour1 = static_cast<uint32_t>(Int(argc, args, 2)),
                   colour2 = static_cast<uint32_t>(Int(argc, args, 3));
    const int kind = Int(argc, args, 4);
    const int index = Background_AddEmpty();
    Real(result, MadeBackground(Background_Get(index)->CreateGradient(w, h, colour1, colour2, kind, true), index));
}
BUILTIN(background_create_from_screen) {
    const Grabbed image(Display_GrabBitmap(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2),
                                           Int(argc, args, 3)));
    Real(result, BackgroundFromImage(image, Positive(argc, args, 4), Positive(argc, args, 5), false));
}
BUILTIN(background_create_from_surface) {
    const Grabbed image(Surface_GrabBitmap(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2),
                                           Int(argc, args, 3), Int(argc, args, 4)));
    // The last flag is true here and false in the screen form, the reverse of the sprite pair.
    Real(result, BackgroundFromImage(image, Bool(argc, args, 5), Bool(argc, args, 6), true));
}
BUILTIN(background_add) {
    const char* file = Text(argc, args, 0);
    Real(result, file ? Background_Add(file, Bool(argc, args, 1), Bool(argc, args, 2), true) : -1);
}
BUILTIN(background_replace) {
    const int id = Int(argc, args, 0);
    const char* file = Text(argc, args, 1);
    if (Missing(Background_Exists(id), result, "Trying to replace non-existing background.", 0)) return;
    // A null file name gives false without a message, as the test stops before the load; only a
    // missing background is reported.
    Flag(result, file && Background_Replace(id, file, Bool(argc, args, 2), Bool(argc, args, 3), true));
}
BUILTIN(background_delete) {
    const int id = Int(argc, args, 0);
    if (Missing(Background_Exists(id), result, "Trying to delete non-existing background.", 0)) return;
    Flag(result, Background_Delete(id));
}
BUILTIN(background_duplicate) {
    const int id = Int(argc, args, 0);
    // The fallback is -1, as a successful call returns an index and 0 could be a real one.
    if (Missing(Background_Exists(id), result, "Trying to duplicate non-existing background.", -1)) return;
    Real(result, Background_Duplicate(id));
}
BUILTIN(background_assign) {
    if (!Background_Assign(Int(argc, args, 0), Int(argc, args, 1))) Error("Error assigning a background.");
}
BUILTIN(background_save) {
    const CBackgroundClass* b = BackgroundArg(argc, args);
    const char* file = Text(argc, args, 1);
    // One message covers three cases: no such background, no file name and an empty file name.
    if (!b || !file || !*file) {
        Error("Trying to save non-existing background bitmap.");
        return;
    }
    const CBitmap32* image = b->image;
    // A background can exist without pixels. The sizes must be above 0 too, because their product
    // sets how many pixels are copied.
    if (!image || !image->pixels || image->width <= 0 || image->height <= 0) {
        g_DebugConsole.Output("background_save() failed - no bitmap data available\n");
        return;
    }
    SavePixelsAsPng(file, image->pixels, image->width, image->height);
}
BUILTIN(background_prefetch) { TouchOne(result, argc, args, TouchBackgroundId, false, kBackgroundPrefetch); }
BUILTIN(background_prefetch_multi) {
    TouchMany(result, argc, args, TouchBackgroundId, false, kBackgroundPrefetchMulti);
}
BUILTIN(background_flush) { TouchOne(result, argc, args, TouchBackgroundId, true, kBackgroundFlush); }
BUILTIN(background_flush_multi) { TouchMany(result, argc, args, TouchBackgroundId, true, kBackgroundFlushMulti); }

// ---- Fonts -------------------------------------------------------------------------------------

BUILTIN(font_exists) { Flag(result, Font_Exists(Int(argc, args, 0))); }
BUILTIN(font_get_name) { Text(result, Font_GetName(Int(argc, args, 0))); }
BUILTIN(font_get_fontname) {
    const CFontKS* f = FontArg(argc, args);
    // Null arises in two ways, from a missing font and from a font without a name, and both end in
    // the empty text.
    const char* name = f ? f->GetName() : nullptr;
    Text(result, name ? name : "");
}
// A query of a live font, `missing` for a missing one.
#define FONT_QUERY(name, missing, field) \
    BUILTIN(name) { FontQuery(result, argc, args, missing, [](const CFontKS* f) { return field; }); }
// A missing font reads as size 0, not bold and not italic, so those answers alone do not show that
// it is missing; the character range gives -1 for that.
FONT_QUERY(font_get_size, 0, f->GetSize())
FONT_QUERY(font_get_bold, 0, f->GetBold() ? 1 : 0)
FONT_QUERY(font_get_italic, 0, f->GetItalic() ? 1 : 0)
FONT_QUERY(font_get_first, -1, f->GetFirst())
FONT_QUERY(font_get_last, -1, f->GetLast())
#undef FONT_QUERY
BUILTIN(font_add_enable_aa) { Font_SetAddAntialias(Bool(argc, args, 0)); }
BUILTIN(font_add_get_enable_aa) { Flag(result, Font_AddAntialias()); }
BUILTIN(font_add) {
    const char* file = Text(argc, args, 0);
    Real(result, file ? Font_Add(file, Int(argc, args, 1), Bool(argc, args, 2), Bool(argc, args, 3),
                                 Int(argc, args, 4), Int(argc, args, 5))
                      : -1);
}
BUILTIN(font_add_sprite) {
    // Argument 0, the sprite, is read by AddFontFromSprite, which runs the lambda only if that
    // sprite exists.
    const int first = Int(argc, args, 1), separation = Int(argc, args, 3);
    const bool proportional = Bool(argc, args, 2);
    AddFontFromSprite(result, argc, args,
                      [&](int sprite) { return Font_AddSprite(sprite, first, proportional, separation); });
}
BUILTIN(font_add_sprite_ext) {
    const char* map = Text(argc, args, 1);
    const int separation = Int(argc, args, 3);
    const bool proportional = Bool(argc, args, 2);
    AddFontFromSprite(result, argc, args, [&](int sprite) {
        // A null map is replaced by the empty text, so the font code is handed a usable pointer.
        return Font_AddSpriteExt(sprite, map ? map : "", proportional, separation);
    });
}
BUILTIN(font_replace_sprite) {
    // The font index comes first in this form, so each value sits one place later than in
    // font_add_sprite: the first character is argument 2 and not 1.
    const int first = Int(argc, args, 2), separation = Int(argc, args, 4);
    const bool proportional = Bool(argc, args, 3);
    ReplaceFontFromSprite(result, argc, args, [&](int font, int sprite) {
        return Font_ReplaceSprite(font, sprite, first, proportional, separation);
    });
}
BUILTIN(font_replace_sprite_ext) {
    // The captured pointer is used only while this call runs, inside the lambda.
    const char* map = Text(argc, args, 2);
    const int separation = Int(argc, args, 4);
    const bool proportional = Bool(argc, args, 3);
    ReplaceFontFromSprite(result, argc, args, [&](int font, int sprite) {
        return Font_ReplaceSpriteExt(font, sprite, map ? map : "", proportional, separation);
    });
}
BUILTIN(font_delete) {
    const int id = Int(argc, args, 0);
    // A missing font ends with the message and 0, so Font_Delete is reached only with an index
    // that exists.
    if (Missing(Font_Exists(id), result, "Trying to delete non-existing font.", 0)) return;
    Flag(result, Font_Delete(id));
}
// The size is held in one global and stored as given; the getter below reads the same variable.
BUILTIN(font_set_dynamic_texture_size) { FontTexturePageSize = Int(argc, args, 0); }
BUILTIN(font_get_dynamic_texture_size) { Real(result, static_cast<double>(FontTexturePageSize)); }


}  // namespace resasset
