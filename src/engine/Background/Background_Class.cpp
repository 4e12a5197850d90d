/*
 * Keeps one background as up to three linked things: an image in memory, a texture made from it,
 * and a page entry that says what to draw. Game data supplies only an entry, while files, pixel
 * buffers and fills produce an image that TakeImage turns into a texture and then an entry. That
 * order matters, because the entry is filled with the texture's id. An entry is either shared game
 * data or the object's own, as owns_entry tells, and only the latter is freed or refilled. Drawing
 * goes through the entry when there is one and otherwise uses the bare texture.
 */
#include "Background/Background_Class.h"

#include <algorithm>
#include <cstring>

#include "Code/Console.h"
#include "Core/GameDataView.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TBitmap.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t kRecordSize = 20;        // every record
constexpr uint32_t kTilesetRecordSize = 64;  // a record of the version-2 data mode, before its tile-id table
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Checks the signature first, so that other data never reaches the decoder. The pixels returned
// are freed by LoadDecoded with MemFree.
uint32_t* DecodePNG(const uint8_t* data, size_t size, int* w, int* h) {
    return Image_IsPNG(data, size) ? Image_Decode(data, size, w, h) : nullptr;
}

}  // namespace

CBackgroundClass::~CBackgroundClass() { Clear(); }

void CBackgroundClass::Clear() {
    delete image;
    image = nullptr;
    // An entry of the game data is only let go, since other users may still draw with it. The same
    // holds for tile_ids below, which points into the game data.
    if (owns_entry) TexturePageEntry_Free(entry);
    entry = nullptr;
    owns_entry = false;
    FreeTexture();
    width = height = 0;
    transparent = smooth = preload = false;
    tile_width = tile_height = border_x = border_y = tile_columns = 0;
    frames_per_tile = tile_count = 0;
    further[0] = further[1] = 0;
    tile_ids = nullptr;
}

// Reads three flags at bytes 4, 8 and 12 of the record; the entry itself is found by the caller.
// Everything is cleared first, so a failure part of the way leaves only the fields read so far.
bool CBackgroundClass::LoadFromChunk(const GameDataView& block, uint32_t record, uint32_t chunkEnd,
                                     TexturePageEntry* entryAt, bool version2) {
    Clear();
    // Comparing the room left, once record is known not to pass the end, avoids the wrap-around
    // that record + 20 could suffer near the top of 32 bits.
    if (record > chunkEnd || chunkEnd - record < kRecordSize) {
        return GameData_Fail("background record at offset %u runs past the chunk", record);
    }
    uint32_t flags[3];
    for (int i = 0; i < 3; ++i)
        if (!block.U32(record + 4 + 4 * i, &flags[i])) return false;
    entry = entryAt;
    // The entry may be null; width and height then stay 0.
    if (entry) {
        width = entry->boundingWidth;
        height = entry->boundingHeight;
    }
    transparent = flags[0] != 0;
    smooth = flags[1] != 0;
    preload = flags[2] != 0;
    if (!version2) return true;

    int32_t version = 0;
    if (chunkEnd - record < kTilesetRecordSize) {
        return GameData_Fail("background record at offset %u is too short for its tile set", record);
    }
    if (!block.I32(record + 20, &version)) return false;
    // An older record is still a valid background: it succeeds with all tile fields left at 0.
    if (version < 2) return true;
    // Listed in file order: these seven words fill bytes 24 to 51. The two further words stand at
    // 56 and 60, and the tile ids start at 64.
    uint32_t* words[] = {&tile_width, &tile_height, &border_x, &border_y, &tile_columns, &frames_per_tile, &tile_count};
    for (int i = 0; i < 7; ++i)
        if (!block.U32(record + 24 + 4 * i, words[i])) return false;
    if (!block.U32(record + 56, &further[0]) || !block.U32(record + 60, &further[1])) return false;
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32 and pass the test. With 1000
    // bytes left there is room for 250 ids, so 64 tiles of 4 frames (256) are refused.
    uint64_t ids = uint64_t{frames_per_tile} * tile_count;
    if (ids > (chunkEnd - record - kTilesetRecordSize) / 4) {
        return GameData_Fail("background record at offset %u: its tile table of %u x %u runs past the chunk", record,
                             tile_count, frames_per_tile);
    }
    // Read in place as 32-bit words: the table must stand on a word boundary.
    if ((record + kTilesetRecordSize) % 4 != 0) {
        return GameData_Fail("background record at offset %u is not on a 4-byte boundary", record);
    }
    // No copy is made, so the game data must outlive this background and any background copied
    // from it.
    tile_ids = reinterpret_cast<const int32_t*>(block.At(record + kTilesetRecordSize));
    return true;
}

// ---- Texture and entry -------------------------------------------------------------------------

void CBackgroundClass::CreateTexture() {
    // The old texture goes first, or its id would be lost when overwritten. Without an image the
    // result is -1, no texture.
    FreeTexture();
    if (image) texture = AssetImage_CreateTexture(image, preload);
}

void CBackgroundClass::FreeTexture() {
    if (texture != -1) Texture_Free(texture);
    texture = -1;
}

void CBackgroundClass::BuildOwnTexturePageEntry() {
    // An entry of the game data stays; without an image there is nothing to cover.
    if ((entry && !owns_entry) || !image) return;
    // An entry already owned is refilled in place, so its address stays the same when the image
    // changes.
    if (!entry) {
        entry = static_cast<TexturePageEntry*>(MemAlloc(sizeof(TexturePageEntry)));
        owns_entry = true;
    }
    // Has to follow CreateTexture, since the entry takes the current texture id.
    AssetImage_FillEntry(entry, image->width, image->height, texture);
}

// With neither an entry nor a texture this gives -1.
int64_t CBackgroundClass::GetTexture() const { return entry ? TexturePageEntry_ToHandle(entry) : texture; }

// ---- Images ------------------------------------------------------------------------------------

void CBackgroundClass::TakeImage(CBitmap32* made) {
    // Takes ownership of made, which must not be the image already held, as that one is deleted
    // first. A game data entry still in place would survive this and go on being drawn, so callers
    // clear it beforehand.
    delete image;
    image = made;
    CreateTexture();
    BuildOwnTexturePageEntry();
}

// The source must be another object, because Clear empties this one before anything is read. Image
// and texture are duplicated, while the tile table and a game data entry are shared.
void CBackgroundClass::CopyFrom(const CBackgroundClass* source) {
    Clear();
    width = source->width;
    height = source->height;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    tile_width = source->tile_width, tile_height = source->tile_height;
    border_x = source->border_x, border_y = source->border_y, tile_columns = source->tile_columns;
    frames_per_tile = source->frames_per_tile, tile_count = source->tile_count;
    further[0] = source->further[0], further[1] = source->further[1];
    tile_ids = source->tile_ids;
    // An entry of the game data is shared, never copied.
    if (source->entry && !source->owns_entry) entry = source->entry;
    if (source->image) {
        image = new CBitmap32;
        image->CopyConstruct(*source->image);
    }
    CreateTexture();
    // Does nothing when a game data entry was taken over above; otherwise the copy gets an entry
    // of its own for its new texture.
    BuildOwnTexturePageEntry();
}

// Turns a background that is only an entry into one with its own image, texture and entry. It
// refuses when an image is already held, and on false nothing has changed.
bool CBackgroundClass::GrabImageFromTexture() {
    if (image || !entry) return false;
    int w = 0, h = 0, scale = 1;
    uint32_t* pixels = AssetImage_ReadEntry(entry, &w, &h, &scale);
    if (!pixels) return false;
    auto* made = new CBitmap32;
    made->ConstructFilled(w, h, 0);
    // The width is widened to size_t first, so the byte count is not worked out in int.
    std::memcpy(made->pixels, pixels, static_cast<size_t>(w) * h * 4);
    MemFree(pixels);
    // If the game data entry stayed, BuildOwnTexturePageEntry would leave it alone and drawing
    // would still use the shared page. With it gone, TakeImage is sure to make a new one, so entry
    // is not null below.
    if (!owns_entry) entry = nullptr;
    TakeImage(made);
    // A page that holds the image scaled down still draws it at the source's size.
    entry->targetWidth = entry->boundingWidth = static_cast<int16_t>(entry->targetWidth * scale);
    // A target height of 128 with a scale of 2 becomes 256, while the texture keeps its 128 rows.
    entry->targetHeight = entry->boundingHeight = static_cast<int16_t>(entry->targetHeight * scale);
    return true;
}

void CBackgroundClass::CreateFromBitmap(const TBitmap* picture, bool transparent_, bool smooth_, bool preload_,
                                        bool keepAlpha) {
    Clear();
    transparent = transparent_;
    smooth = smooth_;
    preload = preload_;
    int w = picture->GetWidth(), h = picture->GetHeight(), max = Texture_MaxSize();
    auto* made = new CBitmap32;
    // A picture that is too large is neither cropped nor shrunk but replaced by plain red: with a
    // limit of 4096, one of 5000 x 300 becomes a red image of 4096 x 300.
    if (w > max || h > max) {
        g_OutputConsole.Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                               max);
        made->ConstructFilled(std::min(w, max), std::min(h, max), 0x0000FF);  // pixels of FFFF0000: opaque red
    } else {
        AssetImage_MakeFrame(made, picture, transparent_, smooth_, keepAlpha);
    }
    width = made->width;
    height = made->height;
    TakeImage(made);
}

namespace {
// The size of a made image: each side cut to the device's largest texture,
// as an image from a file is; false, with a console line, when even that
// holds more pixels than any image may.
bool MadeImageSize(int* w, int* h) {
    const int max = Texture_MaxSize();
    if (*w > max || *h > max) {
        g_OutputConsole.Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                               max);
        *w = std::min(*w, max);
        *h = std::min(*h, max);
    }
    // Counted in 64 bits so that the product can't overflow; a side of 0 counts as 1.
    if (static_cast<uint64_t>(std::max(*w, 1)) * static_cast<uint64_t>(std::max(*h, 1)) <= Image_MaxPixels) return true;
    g_OutputConsole.Output("Error creating background: %d x %d is larger than an image may be\n", *w, *h);
    return false;
}
}  // namespace

bool CBackgroundClass::CreateColour(int w, int h, uint32_t colour, bool preload_) {
    Clear();
    // Set before TakeImage, because CreateTexture reads it. Clear has to come earlier still, as it
    // resets the flag.
    preload = preload_;
    // May reduce w and h, and the reduced values are what the image and the fields get. On false
    // the background is left empty.
    if (!MadeImageSize(&w, &h)) return false;
    auto* made = new CBitmap32;
    made->ConstructFilled(w, h, colour);
    TakeImage(made);
    width = w;
    height = h;
    return true;
}

bool CBackgroundClass::CreateGradient(int w, int h, uint32_t colour1, uint32_t colour2, int kind, bool preload_) {
    Clear();
    preload = preload_;
    if (!MadeImageSize(&w, &h)) return false;
    auto* made = new CBitmap32;
    made->ConstructGradient(w, h, colour1, colour2, kind);
    TakeImage(made);
    width = w;
    height = h;
    return true;
}

// Both backgrounds must hold an image in memory, which one loaded from game data lacks until
// GrabImageFromTexture has run.
void CBackgroundClass::SetAlphaFromBackground(const CBackgroundClass* source) {
    if (!image || !source || !source->image) {
        g_OutputConsole.Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    image->SetAlphaFromBitmap(*source->image);
    // The alpha was changed only in the image in memory; a new texture carries it to drawing, and
    // the entry is refilled with the new id.
    CreateTexture();
    BuildOwnTexturePageEntry();
}

bool CBackgroundClass::LoadFromFile(const char* path, bool transparent_, bool smooth_, bool preload_, bool keepAlpha) {
    FreeTexture();
    int size = 0;
    uint8_t* data = AssetImage_ReadFile(path, &size);
    if (!data) return false;
    bool ok = LoadFromData(path, data, static_cast<size_t>(size), transparent_, smooth_, preload_, keepAlpha);
    // The file's bytes can go now, because decoding wrote its pixels to a buffer of its own.
    MemFree(data);
    return ok;
}

bool CBackgroundClass::LoadFromData(const char* path, const uint8_t* data, size_t size, bool transparent_,
                                    bool smooth_, bool preload_, bool keepAlpha) {
    bool ok = false;
    // The format is judged from the bytes, not from the file's extension; path serves only the
    // message below.
    switch (AssetImage_KindOf(data, size)) {
    case AssetImageKind::JPEG: ok = LoadJPEG(data, size, transparent_, smooth_, preload_, keepAlpha); break;
    case AssetImageKind::GIF: ok = LoadGIF(data, size, transparent_, smooth_, preload_, keepAlpha); break;
    case AssetImageKind::PNG: ok = LoadPNG(data, size, transparent_, smooth_, preload_, keepAlpha); break;
    case AssetImageKind::None: break;
    }
    if (ok) return true;
    g_OutputConsole.Output("Failed to decode background data in %s\n", path ? path : "");
    return false;
}

// The common part of the three formats: decode, build the background, free the pixels. The decoder
// must return memory that MemFree accepts, or null on failure.
bool CBackgroundClass::LoadDecoded(Decoder decode, const uint8_t* data, size_t size, bool transparent_, bool smooth_,
                                   bool preload_, bool keepAlpha) {
    int w = 0, h = 0;
    uint32_t* pixels = decode(data, size, &w, &h);
    if (!pixels) return false;
    bool ok = LoadFromPixels(pixels, w, h, transparent_, smooth_, preload_, keepAlpha);
    MemFree(pixels);
    return ok;
}

bool CBackgroundClass::LoadPNG(const uint8_t* data, size_t size, bool t, bool s, bool p, bool keepAlpha) {
    return LoadDecoded(DecodePNG, data, size, t, s, p, keepAlpha);
}

bool CBackgroundClass::LoadJPEG(const uint8_t* data, size_t size, bool t, bool s, bool p, bool keepAlpha) {
    return LoadDecoded(JPEG_Decode, data, size, t, s, p, keepAlpha);
}

bool CBackgroundClass::LoadGIF(const uint8_t* data, size_t size, bool t, bool s, bool p, bool keepAlpha) {
    return LoadDecoded(GIF_Decode, data, size, t, s, p, keepAlpha);
}

bool CBackgroundClass::LoadFromPixels(const uint32_t* pixels, int w, int h, bool transparent_, bool smooth_,
                                      bool preload_, bool keepAlpha) {
    BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
    TBitmap* picture = loader ? loader->NewBitmap(0) : nullptr;
    // Clear runs inside this call, so pixels that can't be made into a bitmap leave the image and
    // fields as they were.
    if (picture) CreateFromBitmap(picture, transparent_, smooth_, preload_, keepAlpha);
    delete picture;
    delete loader;
    return picture != nullptr;
}

// ---- Drawing -----------------------------------------------------------------------------------

void CBackgroundClass::Draw(float x, float y) {
    // A background straight from game data has no texture of its own (-1), so the entry must be
    // tried first.
    if (entry) TexturePageEntry_Draw(entry, x, y);
    else Texture_Draw(texture, x, y);
}

void CBackgroundClass::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                               float alpha) {
    // Callers give degrees and the drawing functions take radians: 90 becomes about 1.5708. The
    // origin is 0, 0, so the turn is about the top left corner.
    float a = angle * kDegreesToRadians;
    if (entry) TexturePageEntry_DrawExt(entry, 0, 0, x, y, xscale, yscale, a, colour, alpha);
    else Texture_DrawExt(texture, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

void CBackgroundClass::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) {
    // Prevents a division by zero for an empty background; a target size of zero or less draws
    // nothing.
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    // The scale is the wanted size over the background's own: a width of 64 drawn 160 wide gives
    // 2.5.
    DrawExt(x, y, w / static_cast<float>(width), h / static_cast<float>(height), 0, colour, alpha);
}

void CBackgroundClass::DrawPart(float left, float top, float w, float h, float x, float y, float xscale,
                                float yscale, uint32_t colour, float alpha) {
    if (entry) TexturePageEntry_DrawPart(entry, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
    else Texture_DrawPart(texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

bool CBackgroundClass::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha) {
    float a = angle * kDegreesToRadians;
    if (entry) return TexturePageEntry_DrawGeneral(entry, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
    return Texture_DrawGeneral(texture, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
}

void CBackgroundClass::DrawTiled(float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                                 float top, float w, float h, uint32_t colour, float alpha) {
    // The area given by left, top, w and h goes only to the bare texture call; the entry call
    // takes no area.
    if (entry) TexturePageEntry_DrawTiled(entry, 0, 0, x, y, xscale, yscale, tileH, tileV, colour, alpha);
    else Texture_DrawTiled(texture, 0, 0, x, y, xscale, yscale, tileH, tileV, left, top, w, h, colour, alpha);
}
