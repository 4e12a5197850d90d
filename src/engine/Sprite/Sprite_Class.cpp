// The sprite asset: its record in the game data, frames made from images,
// copies and merges, the textures and entries of its own frames, and its
// bounding box.
#include "Sprite/Sprite_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "Animation/SkeletonAnimation_Class.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TBitmap.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Vector.h"

// `sorted` must be in ascending order for the binary search. The loaders turn an offset into a
// pointer only after this confirms that an entry starts there.
bool SpriteEntryOffsets::Contains(uint32_t offset) const {
    return std::binary_search(sorted, sorted + count, offset);
}

CSprite::CSprite() = default;

CSprite::~CSprite() { FreeData(); }

// ---- Release ------------------------------------------------------------------------------

void CSprite::FreeImages() {
    // Each image belongs to this sprite alone; copying and merging duplicate images instead of
    // sharing them.
    for (int i = 0; i < image_count; ++i) delete images[i];
    MemFree(images);
    images = nullptr;
    image_count = 0;
}

void CSprite::FreeOwnedEntries() {
    // The array is the sprite's own in either case, but its elements are only when owns_entries is
    // set. Otherwise they point into the game data and must not be freed.
    if (owns_entries && entries) {
        for (int i = 0; i < owned_entry_count; ++i) MemFree(entries[i]);
    }
    MemFree(entries);
    entries = nullptr;
    owns_entries = false;
    owned_entry_count = 0;
}

// Brings the sprite back to an empty bitmap one. Loaders call it before setting fields, since
// anything set earlier would be reset here.
void CSprite::FreeData() {
    FreeOwnedEntries();
    FreeImages();
    // Walks the texture array, so it runs before that array is freed; the null pointer left behind
    // lets CreateTextures start afresh with MemRealloc.
    FreeFrameTextures();
    MemFree(textures);
    textures = nullptr;
    texture_count = 0;
    FreeMasks();
    FreeVectorData();
    delete skeleton;
    skeleton = nullptr;
    name = nullptr;
    index = 0;
    bbox_mode = SPRITE_BOX_AUTOMATIC;
    bbox_left = bbox_top = bbox_right = bbox_bottom = 0;
    frame_count = 0;
    width = height = 1;
    xorigin = yorigin = 0;
    cull_radius = 0;
    precise = transparent = preload = mask_per_frame = true;
    smooth = false;
    kind = SPRITE_BITMAP;
    vector_from_game_data = false;
    // The record's packed masks describe the frames just freed: decoding them
    // for whatever is loaded next would read past them.
    stored_mask_count = 0;
    stored_masks = nullptr;
}

// ---- The SPRT record ------------------------------------------------------------------------

bool CSprite::LoadFromChunk(ChunkReader& r, uint32_t record, const SpriteEntryOffsets& entryOffsets) {
    // Whatever the sprite held goes first, so a record that fails to read leaves it partly filled
    // and not as it was.
    FreeData();
    // Fifteen 4-byte words, the last of them the frame count at offset 56. The name's offset in
    // the first word is not read here.
    if (!r.Require(record, 60, "sprite record")) return false;
    width = r.S32(record + 4);
    height = r.S32(record + 8);
    bbox_left = r.S32(record + 12);
    bbox_right = r.S32(record + 16);
    bbox_bottom = r.S32(record + 20);
    bbox_top = r.S32(record + 24);
    transparent = r.U32(record + 28) != 0;
    smooth = r.U32(record + 32) != 0;
    preload = r.U32(record + 36) != 0;
    bbox_mode = r.S32(record + 40);
    precise = r.U32(record + 44) != 0;
    xorigin = r.S32(record + 48);
    yorigin = r.S32(record + 52);
    int32_t frames = r.S32(record + 56);
    if (width < 0 || height < 0) return r.Fail("the sprite at %u is %dx%d pixels", record, width, height);
    // -1 is the one negative value allowed: it marks the extended form handled below.
    if (frames < -1) return r.Fail("the sprite at %u has a frame count of %d", record, frames);

    uint32_t body = record + 60;
    if (frames == -1) {
        // The extended form: a kind and, in the version-2 data mode, the speed.
        if (!r.Require(record + 60, 8, "extended sprite record")) return false;
        kind = r.S32(record + 64);
        // `body` moves along as fields are read. In layer mode an extended record has its speed at
        // 68 and 72, its frame count at 76 and its first frame offset at 80.
        body = record + 68;
        if (GameData_State().layerMode) {
            if (!r.Require(record + 68, 8, "sprite speed")) return false;
            playback_speed = r.F32(record + 68);
            speed_type = r.S32(record + 72);
            body = record + 76;
        }
        // These two kinds have bodies of their own and return here, so the frame list and mask
        // code below sees bitmap sprites only.
        if (kind == SPRITE_VECTOR) return LoadVectorBody(r, record, body, entryOffsets);
        if (kind == SPRITE_SKELETAL) return LoadSkeletonBody(r, record, body);
        if (kind != SPRITE_BITMAP) return r.Fail("the sprite at %u is of kind %d", record, kind);
        // Replaces the -1 marker. Outside layer mode an extended bitmap record has no frame count
        // to read and ends up with no frames.
        frames = 0;
        if (GameData_State().layerMode) {
            if (!r.Require(body, 4, "sprite frame count")) return false;
            frames = r.S32(body);
            if (frames < 0) return r.Fail("the sprite at %u has a frame count of %d", record, frames);
            body += 4;
        }
    }

    // The extra 4 bytes are the mask count that follows the frame offsets, read further down
    // without another check.
    if (!r.Require(body, 4 * static_cast<size_t>(frames) + 4, "sprite frame list")) return false;
    frame_count = frames;
    if (frames > 0) entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*) * frames));
    for (int i = 0; i < frames; ++i) {
        uint32_t offset = r.U32(body + 4 * i);
        if (offset != 0 && !entryOffsets.Contains(offset))
            return r.Fail("frame %d of the sprite at %u names offset %u, which holds no texture page entry", i, record,
                          offset);
        // The entry stays in the game data and is shared, which is why owns_entries remains false.
        // A zero offset gives a frame without an entry.
        entries[i] = offset ? reinterpret_cast<TexturePageEntry*>(const_cast<uint8_t*>(r.base()) + offset) : nullptr;
    }

    // The packed masks: count x height rows of ceil(width / 8) bytes.
    uint32_t maskAt = body + 4 * frames;
    uint32_t masks = r.U32(maskAt);
    // In 64 bits, as both sizes come from the data. A 10 x 6 sprite has rows of (10 + 7) / 8 = 2
    // bytes, so 12 bytes a mask.
    uint64_t perMask = static_cast<uint64_t>(height) * ((static_cast<uint64_t>(width) + 7) / 8);
    size_t room = r.chunkEnd() - (maskAt + 4);
    // Dividing the room, instead of multiplying the mask count, keeps a huge count from
    // overflowing past the test.
    if (perMask != 0 && masks > room / perMask)
        return r.Fail("the %u masks of the sprite at %u run past the chunk", masks, record);
    // Masks of no pixels take no bytes, so the chunk does not bound them.
    if (perMask == 0 && masks > static_cast<uint32_t>(std::max(frames, 1)))
        return r.Fail("the sprite at %u claims %u masks of no pixels", record, masks);
    stored_mask_count = static_cast<int32_t>(masks);
    // Points into the chunk without copying, so the game data must stay loaded as long as the
    // masks may be decoded.
    stored_masks = masks ? r.base() + maskAt + 4 : nullptr;
    // One mask for 8 frames is shared by all of them, 8 masks are one each. Without stored masks
    // the default from FreeData stands.
    if (masks) mask_per_frame = static_cast<int32_t>(masks) == frame_count;
    // Needs the size and the origin, both read above.
    ComputeCullRadius();
    return true;
}

// The vector body: its version, from version 8 the texture page entries its
// gradients and bitmaps name (checked as frame entries are), then the vector
// data up to the end of the chunk.
bool CSprite::LoadVectorBody(ChunkReader& r, uint32_t record, uint32_t body, const SpriteEntryOffsets& entryOffsets) {
    frame_count = 0;
    if (!r.Require(body, 4, "vector sprite version")) return false;
    const int32_t version = r.S32(body);
    body += 4;
    // Older versions have no entry list, so their vector data follows the version word directly.
    if (version >= 8) {
        const int32_t count = r.List(body, "vector sprite entry list");
        if (count < 0) return false;
        if (count > 0)
            vector_entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*) * count));
        vector_entry_count = count;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t offset = r.U32(body + 4 + 4 * static_cast<size_t>(i));
            if (offset != 0 && !entryOffsets.Contains(offset))
                return r.Fail("entry %d of the vector sprite at %u names offset %u, which holds no texture page entry",
                              i, record, offset);
            vector_entries[i] =
                offset ? reinterpret_cast<TexturePageEntry*>(const_cast<uint8_t*>(r.base()) + offset) : nullptr;
        }
        // Steps over the count and its offsets: 3 entries take 4 + 4 * 3 = 16 bytes.
        body += 4 + 4 * static_cast<uint32_t>(count);
    }
    vector_from_game_data = true;
    std::string why;
    if (!LoadVectorData(r.base() + body, r.chunkEnd() - body, xorigin, yorigin, &why))
        return r.Fail("the vector sprite at %u: %s", record, why.c_str());
    return true;
}

bool CSprite::LoadSkeletonBody(ChunkReader& r, uint32_t record, uint32_t body) {
    // A word not read, the three lengths and the page size, then the texts
    // and the page image.
    if (!r.Require(body, 24, "skeleton body")) return false;
    // Read only to name the sprite in the error messages.
    std::string label;
    r.Text(r.U32(record), &label, "sprite name");
    uint32_t J = r.U32(body + 4), A = r.U32(body + 8), P = r.U32(body + 12);
    int32_t pageWidth = r.S32(body + 16), pageHeight = r.S32(body + 20);
    // Summed in 64 bits: three lengths near the 32-bit limit would otherwise wrap to a small end
    // that passes the test.
    uint64_t end = static_cast<uint64_t>(body) + 24 + J + A + P;
    if (end > r.chunkEnd())
        return r.Fail("the skeleton of sprite %s (%u + %u + %u bytes) runs past the chunk", label.c_str(), J, A, P);
    if (pageWidth <= 0 || pageHeight <= 0)
        return r.Fail("the skeleton of sprite %s has a page of %d x %d", label.c_str(), pageWidth, pageHeight);
    SkeletonAnimationClass* loaded =
        SkeletonAnimationClass::Load(r.base() + body + 24, J, A, P, pageWidth, pageHeight);
    // Stored before the validity test, so the sprite owns the object and FreeData deletes it even
    // when the data did not read.
    skeleton = loaded;
    if (!loaded->IsValid())
        return r.Fail("the skeleton of sprite %s does not read: %s", label.c_str(), loaded->error().c_str());
    // Skeletal sprites take a fixed frame count, as there is no frame list to count.
    frame_count = kSkeletalFrameCount;
    return true;
}

// ---- Frames from images ---------------------------------------------------------------------

bool CSprite::LoadFromFile(const char* path, int frames, bool precise_, bool transparent_, bool smooth_, bool,
                           int xo, int yo, bool keepAlpha) {
    size_t length = path ? std::strlen(path) : 0;
    // The length test keeps path + length - 5 inside the text, and it also covers a null path,
    // whose length is 0. Case does not matter here: ".JSON" is accepted.
    if (length > 4 && strcasecmp(path + length - 5, ".json") == 0) {
        SkeletonAnimationClass* loaded = SkeletonAnimationClass::LoadFromFile(path);
        if (loaded->IsValid()) {
            // Only a valid skeleton replaces the old contents. The kind is set afterwards because
            // FreeData puts it back to bitmap.
            FreeData();
            skeleton = loaded;
            kind = SPRITE_SKELETAL;
            frame_count = kSkeletalFrameCount;
            return true;
        }
        // A file that does not read as a skeleton goes on to the image decoders below, with the
        // sprite still unchanged.
        delete loaded;
    }
    int size = 0;
    uint8_t* data = AssetImage_ReadFile(path, &size);
    if (!data) return false;
    bool ok = LoadFromData(data, static_cast<size_t>(size), frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
    MemFree(data);
    return ok;
}

bool CSprite::LoadFromData(const uint8_t* data, size_t size, int frames, bool precise_, bool transparent_,
                           bool smooth_, int xo, int yo, bool keepAlpha) {
    // The first bytes pick the decoder, and the size tests keep the comparison inside the data. A
    // decoder that fails lets the next be tried; PNG comes last and checks its own signature. When
    // nothing decodes, the sprite keeps its old contents.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF &&
        LoadJPEG(data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha))
        return true;
    if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0 &&
        LoadGIF(data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha))
        return true;
    return LoadPNG(data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
}

namespace {

uint32_t* DecodePNG(const uint8_t* data, size_t size, int* w, int* h) {
    return Image_IsPNG(data, size) ? Image_Decode(data, size, w, h) : nullptr;
}

}  // namespace

bool CSprite::LoadDecoded(SpriteDecoder decode, const uint8_t* data, size_t size, int frames, bool precise_,
                          bool transparent_, bool smooth_, int xo, int yo, bool keepAlpha) {
    int w = 0, h = 0;
    // The decoder hands over a buffer that is freed here once the frames are made from it. On null
    // the function returns before the sprite is touched.
    uint32_t* pixels = decode(data, size, &w, &h);
    if (!pixels) return false;
    bool ok = LoadFromPixels(pixels, w, h, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
    MemFree(pixels);
    return ok;
}

bool CSprite::LoadPNG(const uint8_t* data, size_t size, int frames, bool precise_, bool transparent_, bool smooth_,
                      int xo, int yo, bool keepAlpha) {
    return LoadDecoded(DecodePNG, data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
}

bool CSprite::LoadJPEG(const uint8_t* data, size_t size, int frames, bool precise_, bool transparent_, bool smooth_,
                       int xo, int yo, bool keepAlpha) {
    return LoadDecoded(JPEG_Decode, data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
}

bool CSprite::LoadGIF(const uint8_t* data, size_t size, int frames, bool precise_, bool transparent_, bool smooth_,
                      int xo, int yo, bool keepAlpha) {
    return LoadDecoded(GIF_Decode, data, size, frames, precise_, transparent_, smooth_, xo, yo, keepAlpha);
}

bool CSprite::LoadFromPixels(const uint32_t* pixels, int w, int h, int frames, bool precise_, bool transparent_,
                             bool smooth_, int xo, int yo, bool keepAlpha) {
    BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
    // An animated image brings its own frames, and `frames` is then ignored; any other is cut into
    // `frames` parts side by side. A null loader goes to LoadStrip, which prints a line and leaves
    // the sprite empty.
    if (loader && loader->IsAnimation()) LoadFrames(loader, transparent_, smooth_);
    else LoadStrip(loader, transparent_, smooth_, frames, keepAlpha);
    delete loader;
    // These follow the loading step because both loaders begin with FreeData, which would reset
    // them.
    xorigin = xo;
    yorigin = yo;
    precise = precise_;
    bbox_mode = SPRITE_BOX_AUTOMATIC;
    preload = true;
    RebuildFromImages();
    return true;
}

// Takes ownership of the image. frame_count is left to the caller, which must bring it in line
// with image_count.
void CSprite::AppendImage(CBitmap32* image) {
    images = static_cast<CBitmap32**>(MemRealloc(images, sizeof(CBitmap32*) * (image_count + 1)));
    images[image_count++] = image;
}

void CSprite::LoadStrip(const IBitmapLoader* loader, bool transparent_, bool smooth_, int frames, bool keepAlpha) {
    // Made before FreeData, which clears the sprite whether or not there is a picture.
    TBitmap* picture = loader ? loader->NewBitmap(0) : nullptr;
    FreeData();
    transparent = transparent_;
    smooth = smooth_;
    if (!picture) {
        g_OutputConsole.Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    if (frames < 1) frames = 1;
    CBitmap32 whole;
    AssetImage_MakeFrame(&whole, picture, transparent_, smooth_, keepAlpha);
    delete picture;
    // A picture 128 pixels wide with 4 frames gives frames of 32, the third starting at x = 64.
    // The division rounds down, so a width of 130 leaves its last 2 columns unused.
    width = whole.width / frames;
    height = whole.height;
    frame_count = frames;
    for (int i = 0; i < frames; ++i) {
        auto* frame = new CBitmap32;
        frame->ConstructFromArea(whole, i * width, 0, width, height);
        AppendImage(frame);
    }
}

void CSprite::LoadFrames(const IBitmapLoader* loader, bool transparent_, bool smooth_) {
    FreeData();
    transparent = transparent_;
    smooth = smooth_;
    for (int i = 0; loader && i < loader->GetFrameCount(); ++i) {
        TBitmap* picture = loader->NewBitmap(i);
        auto* frame = new CBitmap32;
        AssetImage_MakeFrame(frame, picture, transparent_, smooth_, false);
        delete picture;
        // The first frame sets the sprite's size and later ones are resized to it, since a sprite
        // has one width and height for all its frames.
        if (i == 0) {
            width = frame->width;
            height = frame->height;
        }
        frame->Resize(width, height);
        AppendImage(frame);
    }
    frame_count = image_count;
}

bool CSprite::LoadVectorFile(const char* path, int xo, int yo) {
    int size = 0;
    uint8_t* data = AssetImage_ReadFile(path, &size);
    if (!data) return false;
    // A file that cannot be read leaves the sprite alone, but one that is read and then rejected
    // has already cost it its old contents.
    FreeData();
    std::string why;
    bool ok = LoadVectorData(data, static_cast<size_t>(size), xo, yo, &why);
    // The bytes go right after parsing, so LoadVectorData must not leave pointers into them in the
    // sprite.
    MemFree(data);
    if (!ok) {
        g_OutputConsole.Output("Sprite_Add: %s is not a vector sprite: %s\n", path, why.c_str());
        return false;
    }
    // Set on success only; until then the kind is the bitmap default from FreeData.
    kind = SPRITE_VECTOR;
    return true;
}

void CSprite::CreateFromBitmap(const TBitmap* picture, bool precise_, bool transparent_, bool smooth_, bool preload_,
                               int xo, int yo, bool keepAlpha) {
    FreeData();
    auto* frame = new CBitmap32;
    AssetImage_MakeFrame(frame, picture, transparent_, smooth_, keepAlpha);
    AppendImage(frame);
    frame_count = 1;
    width = frame->width;
    // Size, options and origin are filled in after FreeData and before RebuildFromImages, which
    // computes the radius, box and masks from them.
    height = frame->height;
    transparent = transparent_;
    smooth = smooth_;
    preload = preload_;
    precise = precise_;
    xorigin = xo;
    yorigin = yo;
    bbox_mode = SPRITE_BOX_AUTOMATIC;
    RebuildFromImages();
}

bool CSprite::AddFrameFromBitmap(const TBitmap* picture, bool transparent_, bool smooth_, bool keepAlpha,
                                 const char* builtin) {
    // The game data's entries are shared and never changed.
    if (UsesGameDataEntries()) {
        std::string message = std::string(builtin) + "() requires the destination sprite to have been duplicated";
        Error_ReportRuntime(message.c_str(), false);
        return false;
    }
    auto* frame = new CBitmap32;
    AssetImage_MakeFrame(frame, picture, transparent_, smooth_, keepAlpha);
    // An empty sprite takes the size of its first picture; otherwise the new frame is resized to
    // the sprite.
    if (frame_count <= 0) {
        width = frame->width;
        height = frame->height;
    }
    frame->Resize(width, height);
    AppendImage(frame);
    frame_count = image_count;
    // Textures, entries, box and masks are rebuilt for all frames, so adding many frames one at a
    // time repeats that work each time.
    RebuildFromImages();
    return true;
}

void CSprite::CopyFrom(const CSprite* source) {
    // Only bitmap sprites are copied. Copying a sprite onto itself must stop here, as FreeData
    // would destroy the source.
    if (!source || source == this || source->kind != SPRITE_BITMAP) return;
    FreeData();
    width = source->width;
    height = source->height;
    bbox_left = source->bbox_left;
    bbox_top = source->bbox_top;
    bbox_right = source->bbox_right;
    bbox_bottom = source->bbox_bottom;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    bbox_mode = source->bbox_mode;
    precise = source->precise;
    xorigin = source->xorigin;
    yorigin = source->yorigin;
    frame_count = source->frame_count;
    cull_radius = source->cull_radius;
    if (source->UsesGameDataEntries()) {
        entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*) * source->frame_count));
        // Copies the pointers, not the entries: both sprites then refer to the same game data
        // entries, and neither frees them.
        std::memcpy(entries, source->entries, sizeof(TexturePageEntry*) * source->frame_count);
    }
    for (int i = 0; i < source->image_count; ++i) {
        auto* copy = new CBitmap32;
        copy->CopyConstruct(*source->images[i]);
        AppendImage(copy);
    }
    // Returns at once when the copy uses game data entries. RebuildFromImages is not called here
    // because it would drop those entries and recompute the copied box.
    CreateTextures();
    if (!UsesGameDataEntries()) BuildOwnTexturePageEntries();
    BuildMasks();
}

void CSprite::Merge(const CSprite* source) {
    if (!source || source == this) return;
    if (frame_count <= 0) {
        width = source->width;
        height = source->height;
    }
    // Frames without images live on the game data's pages, and there is nothing to append to until
    // the sprite has images of its own.
    if (frame_count > 0 && image_count == 0) {
        Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (source->image_count == 0) {
        Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    for (int i = 0; i < source->image_count; ++i) {
        auto* copy = new CBitmap32;
        copy->CopyConstruct(*source->images[i]);
        // The copy is resized, not the source's image, so the source stays as it was.
        copy->Resize(width, height);
        AppendImage(copy);
    }
    frame_count = image_count;
    RebuildFromImages();
}

void CSprite::SetAlphaFromSprite(const CSprite* source) {
    if (!source || source->frame_count <= 0) return;
    if (UsesGameDataEntries()) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    if (source->UsesGameDataEntries()) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
        return;
    }
    if (source->image_count == 0) return;
    // A shorter source repeats: with 3 source frames, frame 4 takes its alpha from 4 % 3 = 1.
    for (int i = 0; i < image_count; ++i) images[i]->SetAlphaFromBitmap(*source->images[i % source->image_count]);
    // The pixels changed, so new textures are made, and then entries that refer to them. The box
    // and the masks are not recomputed here.
    CreateTextures();
    BuildOwnTexturePageEntries();
}

bool CSprite::GrabFramesFromTextures() {
    if (kind != SPRITE_BITMAP) return false;
    // Room for at least one pointer, so a sprite without frames does not ask for zero bytes.
    CBitmap32** grabbed = static_cast<CBitmap32**>(MemAlloc(sizeof(CBitmap32*) * (frame_count > 0 ? frame_count : 1)));
    int made = 0;
    bool ok = true;
    for (; made < frame_count; ++made) {
        int w = 0, h = 0, scale = 1;
        // Reads the frame's pixels back through its entry; null, which ends the loop, means this
        // frame could not be had.
        uint32_t* pixels = AssetImage_ReadEntry(entries ? entries[made] : nullptr, &w, &h, &scale);
        if (!pixels) {
            ok = false;
            break;
        }
        BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
        TBitmap* picture = loader->NewBitmap(0);
        grabbed[made] = new CBitmap32;
        AssetImage_MakeFrame(grabbed[made], picture, false, false, true);
        delete picture;
        delete loader;
        MemFree(pixels);
    }
    if (!ok) {
        // All or nothing: `made` is the count of finished frames, and just these are deleted,
        // while the sprite's old images stay untouched.
        for (int i = 0; i < made; ++i) delete grabbed[i];
        MemFree(grabbed);
        return false;
    }
    FreeImages();
    // The sprite takes over the new array. Its entries and textures are unchanged, so it goes on
    // drawing from them until they are rebuilt.
    images = grabbed;
    image_count = made;
    return true;
}

// ---- Frames, textures and entries ----------------------------------------------------------

void CSprite::RebuildFromImages() {
    // Must come first: it also lets go of an array of game data entries, whose presence makes the
    // next two steps return without doing anything. Textures come before entries because each
    // entry is given its texture's number.
    FreeOwnedEntries();
    CreateTextures();
    BuildOwnTexturePageEntries();
    ComputeBoundingBox();
    BuildMasks();
}

void CSprite::CreateTextures() {
    if (UsesGameDataEntries()) return;
    // Runs while texture_count still matches the old array; after the resize a shorter array would
    // lose the numbers of textures still to be freed.
    FreeFrameTextures();
    textures = static_cast<int32_t*>(MemRealloc(textures, sizeof(int32_t) * (image_count > 0 ? image_count : 1)));
    texture_count = image_count;
    for (int i = 0; i < image_count; ++i) textures[i] = AssetImage_CreateTexture(images[i], preload);
}

void CSprite::FreeFrameTextures() {
    for (int i = 0; i < texture_count; ++i) {
        if (textures[i] >= 0) Texture_Free(textures[i]);
        // Marked as gone, so a second call does not free the same texture twice.
        textures[i] = -1;
    }
}

void CSprite::BuildOwnTexturePageEntries() {
    if (UsesGameDataEntries()) return;
    FreeOwnedEntries();
    if (image_count == 0) return;
    entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*) * image_count));
    for (int i = 0; i < image_count; ++i) {
        entries[i] = static_cast<TexturePageEntry*>(MemAlloc(sizeof(TexturePageEntry)));
        // An image without a matching texture gets an entry with page -1.
        int page = i < texture_count ? textures[i] : -1;
        AssetImage_FillEntry(entries[i], images[i]->width, images[i]->height, page);
    }
    // Tells FreeOwnedEntries that the elements were allocated here and are to be freed along with
    // the array.
    owns_entries = true;
    owned_entry_count = image_count;
}

int CSprite::WrapFrame(int frame) const {
    if (frame_count <= 0) return 0;
    // The remainder keeps the sign of `frame`: with 4 frames, 9 gives 1, while -1 gives -1 and the
    // next line makes it 3.
    int f = frame % frame_count;
    return f < 0 ? f + frame_count : f;
}

int64_t CSprite::GetFrameTexture(int frame) const {
    if (kind == SPRITE_VECTOR || frame_count <= 0) return -1;
    int f = WrapFrame(frame);
    // The result is one of two things: a handle made from the game data entry, or, below, the
    // number of the sprite's own texture.
    if (UsesGameDataEntries()) return TexturePageEntry_ToHandle(entries[f]);
    return f < texture_count ? textures[f] : -1;
}

TBitmap* CSprite::GetFrameImage(int frame) const {
    // Unlike GetFrameTexture this does not wrap: a frame outside the images gives null, as does a
    // sprite that has only game data entries.
    if (kind != SPRITE_BITMAP || frame < 0 || frame >= image_count) return nullptr;
    return images[frame]->ToTBitmap();
}

void CSprite::GetFrameBounds(int frame, int32_t out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    if (kind == SPRITE_SKELETAL || frame < 0 || frame >= frame_count) return;
    if (kind == SPRITE_VECTOR) {
        if (!vector || frame >= vector->timeline.frame_count) return;
        const VectorFrame& f = vector->timeline.frames[frame];
        out[0] = Vector_TruncToInt(f.left), out[1] = Vector_TruncToInt(f.top);
        out[2] = Vector_TruncToInt(f.right), out[3] = Vector_TruncToInt(f.bottom);
    } else if (frame < image_count) {
        CBitmap32::Rect r = images[frame]->FindOpaqueBounds();
        out[0] = r.left, out[1] = r.top, out[2] = r.right, out[3] = r.bottom;
    } else if (entries && entries[frame]) {
        const TexturePageEntry* e = entries[frame];
        out[0] = e->targetX, out[1] = e->targetY;
        // Without images the entry's placed area stands in: targetX 3 and sourceWidth 10 give a
        // right edge of 13. A missing entry leaves all four values at 0.
        out[2] = e->targetX + e->sourceWidth, out[3] = e->targetY + e->sourceHeight;
    }
}

// ---- Bounding box and precision ------------------------------------------------------------

void CSprite::ComputeCullRadius() {
    if (vector) {
        // Vector frames lie in their box, which need not start at (0, 0).
        cull_radius = Vector_CullRadius(this);
        return;
    }
    // The radius is the distance from the origin to the farthest corner, so it covers the sprite
    // at any rotation. Bit 0 of `corner` picks the right side and bit 1 the bottom. For 32 x 32
    // with origin (16, 16) each corner is 22.63 away, which rounds up to 23.
    int32_t radius = 0;
    for (int corner = 0; corner < 4; ++corner) {
        // Sizes and origins from outside bytes: differences in 64 bits, and a
        // radius past the 32-bit range kept at its largest value.
        float dx = static_cast<float>(static_cast<int64_t>(corner & 1 ? width : 0) - xorigin);
        float dy = static_cast<float>(static_cast<int64_t>(corner & 2 ? height : 0) - yorigin);
        const float r = std::ceil(std::sqrt(dx * dx + dy * dy));
        // 2147483520 is the largest float below 2^31. Converting a float beyond the int32 range is
        // undefined, so larger values take INT32_MAX without a cast.
        radius = std::max(radius, r < 2147483520.0f ? static_cast<int32_t>(r) : INT32_MAX);
    }
    cull_radius = radius;
}

void CSprite::ComputeBoundingBox() {
    // Done before the early returns, since the radius depends on size and origin even when the box
    // is manual.
    ComputeCullRadius();
    if (bbox_mode == SPRITE_BOX_MANUAL) return;
    if (frame_count <= 0) {
        bbox_left = bbox_top = bbox_right = bbox_bottom = 0;
        return;
    }
    if (kind == SPRITE_VECTOR) {
        if (vector) Vector_TimelineBox(vector->timeline, this);
        ComputeCullRadius();  // it follows the box
        return;
    }
    if (bbox_mode == SPRITE_BOX_FULL || !transparent) {
        bbox_left = bbox_top = 0;
        // The right and bottom edges are inclusive: a width of 32 gives 31.
        bbox_right = width - 1;
        bbox_bottom = height - 1;
        return;
    }
    // Without frame images (frames on the game data's pages) the record's
    // box stands: the opaque bounds come only from images.
    if (image_count == 0) return;
    // Starts inside out, left at the far right and right at 0, so that the first frame's bounds
    // take over. The box then grows to the union: frames spanning 4 to 10 and 2 to 8 give 2 to 10.
    bbox_left = width - 1;
    bbox_top = height - 1;
    bbox_right = bbox_bottom = 0;
    for (int i = 0; i < image_count; ++i) {
        CBitmap32::Rect r = images[i]->FindOpaqueBounds();
        bbox_left = std::min(bbox_left, r.left);
        bbox_top = std::min(bbox_top, r.top);
        bbox_right = std::max(bbox_right, r.right);
        bbox_bottom = std::max(bbox_bottom, r.bottom);
    }
}

void CSprite::SetBoundingBox(int left, int top, int right, int bottom) {
    // In the other modes the box is computed, and a value set by hand would be lost at the next
    // rebuild, so the call is ignored.
    if (bbox_mode != SPRITE_BOX_MANUAL) return;
    bbox_left = left;
    bbox_top = top;
    bbox_right = right;
    bbox_bottom = bottom;
}

void CSprite::SetBoundingBoxMode(int mode) {
    // The range test relies on automatic being the lowest mode value and manual the highest.
    // Changing to manual keeps the present box, as ComputeBoundingBox then returns before touching
    // it.
    if (mode < SPRITE_BOX_AUTOMATIC || mode > SPRITE_BOX_MANUAL || mode == bbox_mode) return;
    bbox_mode = mode;
    ComputeBoundingBox();
}

void CSprite::SetPrecise(bool flag) {
    if (flag == precise) return;
    precise = flag;
    // The masks depend on this flag, so a change rebuilds them, for bitmap sprites only; an
    // unchanged flag returns above and saves that work.
    if (kind == SPRITE_BITMAP) BuildMasks();
}
