/*
 * Keeps the engine's texture records, makes their device textures, binds them to stages and saves
 * and restores render targets. A record is linked into one global list and remembers where its
 * pixels come from: file data, a copy in system memory, or nothing for a render target. Device
 * objects are made either at creation or, on demand, at first use by SetupD3DTexture, which picks
 * the path from that source. Drawing into a target marks its record, and the next binding as a
 * texture first copies the drawn surface into the texture. Eviction drops the device objects but
 * keeps the record, so a later use can make them again.
 */
#include "Graphics_API/TexturesM.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/TextureCompress.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"

// When set, creation makes records without device objects and leaves sides unrounded; the first
// use makes the texture.
bool g_TexturesOnDemand = false;
bool g_CompressTextures = false;
int g_TextureGlobalScale = 1;
// Counts bindings whose texture differs from the one bound before, whichever stage either went to.
uint64_t g_TextureChanges = 0;
// Head of the list linked through each record's next pointer, newest first.
DeviceTexture* g_DeviceTextures = nullptr;
// The record bound to each target slot, null when unknown. It holds no reference, so freeing or
// evicting a record clears it here.
DeviceTexture* g_CurrentTargetTexture[4] = {};

namespace {

constexpr uint32_t kRawTag = 0x20574152;  // "RAW "
// Compared by address only and holds no reference. ReleaseDevice clears it, or a new texture at
// the same address would pass for the old one.
GfxTexture* g_lastBound = nullptr;

// One saved set of targets. The surfaces and the depth surface are references to be released by
// RenderTarget_Pop; the records are plain pointers, which DeviceTexture_Evict may clear while the
// level is saved.
struct RTLevel {
    GfxSurface* surface[4];
    DeviceTexture* texture[4];
    GfxSurface* depth;
};
RTLevel g_rtStack[RenderTarget_MaxLevels];
int g_rtDepth = 0;

// Between 1 and 4, the size of the slot arrays; a device that reports none still counts as having
// one.
int UsableSlots() { return g_Display.simultaneousRTs > 0 ? (g_Display.simultaneousRTs < 4 ? g_Display.simultaneousRTs : 4) : 1; }

// The power of two at or above a side, within the device's largest texture.
int PowerOfTwoSide(int side) { return std::min(Texture_PowerOfTwoAtLeast(side), Texture_MaxSize()); }

// Without on-demand creation a side of 300 becomes 512, if the device allows it. Rounding a
// rounded side again changes nothing.
int RoundSide(int side) { return g_TexturesOnDemand ? side : PowerOfTwoSide(side); }

int BytesPerPixel(int kind) { return kind == 11 ? 2 : 4; }

DeviceTexture* NewRecord(int width, int height, int kind) {
    // The fields not set here, flags and device pointers among them, are read later as they are,
    // so the block has to arrive cleared.
    auto* r = static_cast<DeviceTexture*>(MemAlloc(sizeof(DeviceTexture)));
    r->kind = kind;
    r->width = width;
    r->height = height;
    r->mipLevels = 1;
    r->next = g_DeviceTextures;
    g_DeviceTextures = r;
    return r;
}

void AllocSystem(DeviceTexture* r) {
    // Four bytes a pixel whatever the kind, plus 16 so that the start can be moved up to a 16-byte
    // boundary: a block at 0x1008 has its pixels at 0x1010. The block's own address is kept, since
    // that is the one to free.
    size_t bytes = static_cast<size_t>(r->width) * r->height * 4 + 16;
    r->systemBlock = MemAlloc(bytes);
    auto addr = reinterpret_cast<uintptr_t>(r->systemBlock);
    r->systemPixels = reinterpret_cast<uint32_t*>((addr + 15) & ~static_cast<uintptr_t>(15));
}

// Drops the device objects and leaves the record and its pixel source, so SetupD3DTexture can run
// again. The last-bound test must come before the texture pointer is cleared.
void ReleaseDevice(DeviceTexture* r) {
    if (r->surface) r->surface->Release();
    if (r->depth) r->depth->Release();
    if (r->texture) r->texture->Release();
    if (g_lastBound == r->texture) g_lastBound = nullptr;
    r->surface = r->depth = nullptr;
    r->texture = nullptr;
}

// A target has three objects: a texture to sample from, a separate colour surface to draw into,
// which may be multisampled, and a matching depth surface. DeviceTexture_Resolve carries the
// drawing from the surface to the texture. If one cannot be made, those already made are released.
bool CreateRenderTargetObjects(DeviceTexture* r, const char* failText) {
    GfxDevice* device = Graphics_Device();
    GfxFormat format = Texture_FormatOfKind(r->kind);
    int ms = g_Display.present.multiSample;
    GfxResult res = device->CreateTexture(r->width, r->height, 1, GFXUSAGE_RENDERTARGET, format, GFXPOOL_DEFAULT, &r->texture);
    if (res == GFX_OK) res = device->CreateRenderTarget(r->width, r->height, format, ms, false, &r->surface);
    if (res == GFX_OK)
        res = device->CreateDepthStencilSurface(r->width, r->height, g_Display.present.depthStencilFormat, ms, true, &r->depth);
    if (res != GFX_OK) {
        Graphics_DebugOutput(failText, static_cast<unsigned>(res));
        ReleaseDevice(r);
        return false;
    }
    return true;
}

// Copies rows of pixels into a level of the record's texture (never into
// blocks: those are written whole, CopyBlocksToTexture).
bool CopyToTexture(DeviceTexture* r, int level, const uint8_t* pixels, int srcStride) {
    if (!r->texture || Gfx_IsBlockCompressed(r->texture->format)) return false;
    GfxLockedRect lr;
    if (r->texture->LockRect(level, &lr, nullptr, 0) != GFX_OK) return false;
    // Sides halve with the level but stop at 1: level 3 of a 16 x 4 texture is 2 x 1.
    int w = r->width >> level, h = r->height >> level;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    size_t rowBytes = static_cast<size_t>(w) * BytesPerPixel(r->kind);
    // Copied row by row because the locked pitch may be larger than a row of pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch, pixels + static_cast<size_t>(y) * srcStride,
                    rowBytes);
    r->texture->UnlockRect(level);
    return true;
}

// Upload of packed rows through the pool's path: managed textures are locked
// directly, default-pool ones go through a system-memory texture.
bool UploadRows(DeviceTexture* r, int level, const uint8_t* pixels, int srcStride) {
    if (!r->texture) return false;
    if (r->flags & DeviceTexture::POOL_MANAGED) return CopyToTexture(r, level, pixels, srcStride);
    GfxTexture* sys = nullptr;
    if (Graphics_Device()->CreateTexture(r->width, r->height, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_SYSTEMMEM, &sys) != GFX_OK) {
        Graphics_DebugOutput("Failed CreateTexture on SystemMem");
        return false;
    }
    GfxTexture* keep = r->texture;
    // CopyToTexture writes to whatever the record holds, so the system-memory texture takes that
    // place during the copy. The real one is put back before the transfer, whether or not the copy
    // worked.
    r->texture = sys;
    bool ok = CopyToTexture(r, 0, pixels, srcStride);
    r->texture = keep;
    keep->AddDirtyRect(nullptr);
    if (ok) Graphics_Device()->UpdateTexture(sys, keep);
    sys->Release();
    return ok;
}

// Decodes an image file at the scaled size of the one global-scale rule, or,
// for a deferred page, at the size that rule gave it when it was measured.
uint32_t* DecodeScaled(const uint8_t* data, uint32_t size, int* width, int* height, int* imageWidth, int* imageHeight,
                       const DeviceTexture* deferred = nullptr) {
    // The caller frees the returned pixels. When decoding fails the output sizes are left
    // untouched, so callers set them beforehand.
    int w = 0, h = 0;
    uint32_t* px = Image_Decode(data, size, &w, &h);
    if (!px) return nullptr;
    *imageWidth = w;
    *imageHeight = h;
    // The stored size is used instead of the global scale, so that the pixels fit what was already
    // reported and measured for the page.
    if (deferred) Pixels_HalveTo(px, &w, &h, deferred->width, deferred->height);
    else Pixels_ApplyGlobalScale(px, &w, &h);
    *width = w;
    *height = h;
    return px;
}

// True for records whose device texture may be missing until used. DeviceTexture_Evict relies on
// the same test to leave alone those that would not be made again.
bool MadeOnUse(const DeviceTexture* r) { return g_TexturesOnDemand || (r->flags & DeviceTexture::DEFERRED); }

// "-compresstextures" where the device can make the block format: image
// files become compressed pages.
bool CompressImages() { return g_CompressTextures && g_Display.caps.blockCompression; }

// A level of blocks copied into the record's locked texture.
bool CopyBlocksToTexture(DeviceTexture* r, int level, const uint8_t* blocks, int w, int h) {
    GfxLockedRect lr;
    if (!r->texture || r->texture->LockRect(level, &lr, nullptr, 0) != GFX_OK) return false;
    const size_t rowBytes = static_cast<size_t>(Gfx_LevelPitch(GFXFMT_DXT5, w));
    // Counted in rows of blocks, not pixels: a 64 x 64 level is 16 rows of 256 bytes. The encoder
    // packs them without gaps, while the texture has its own pitch.
    for (int row = 0; row < Gfx_LevelRows(GFXFMT_DXT5, h); ++row)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(row) * lr.pitch, blocks + row * rowBytes,
                    rowBytes);
    r->texture->UnlockRect(level);
    return true;
}

// One level of an image, as pixels or, compressed, as blocks.
bool UploadLevel(DeviceTexture* r, int level, const uint32_t* px, int w, int h, bool compress) {
    // For pixels, level 0 takes the pool's upload path and the smaller levels are locked directly.
    if (!compress) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(px);
        return level == 0 ? UploadRows(r, 0, bytes, w * 4) : CopyToTexture(r, level, bytes, w * 4);
    }
    auto* blocks = static_cast<uint8_t*>(MemAllocNoZero(Dxt5_Size(w, h)));
    Dxt5_Encode(px, w, h, blocks);
    const bool ok = CopyBlocksToTexture(r, level, blocks, w, h);
    MemFree(blocks);
    return ok;
}

// Makes the device texture of a record whose source is an image of w x h
// pixels, with `levels` mip levels (0: a full chain). A compressed texture
// has power-of-two sides.
bool MakeImageTexture(DeviceTexture* r, int w, int h, int levels) {
    // The record's width and height become the texture's sides here. Compressed, a 300 x 200 image
    // turns the record into 512 x 256, so a caller that still needs the image's size must save it
    // first.
    const bool compress = CompressImages();
    if (compress) {
        w = PowerOfTwoSide(w);
        h = PowerOfTwoSide(h);
    }
    // Counted after the rounding, since the chain belongs to the texture's sides: 512 x 256 has 10
    // levels.
    if (levels < 1) levels = Texture_FullMipCount(w, h);
    r->width = w;
    r->height = h;
    r->mipLevels = levels;
    GfxResult res = Graphics_Device()->CreateTexture(w, h, levels, 0, compress ? GFXFMT_DXT5 : Texture_FormatOfKind(r->kind),
                                                     g_Display.resourcePool, &r->texture);
    if (res != GFX_OK) {
        Graphics_DebugOutput("SetupD3DTexture failed - %08x\n", static_cast<unsigned>(res));
        r->texture = nullptr;
        return false;
    }
    // Must be set before any upload, because UploadRows chooses its path by this flag.
    DeviceTexture_SetPoolFlag(r, g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
    return true;
}

// Fills the levels of the texture MakeImageTexture made for the image, each
// level the one before halved by a 2 x 2 box; compressed, the image is
// first resampled onto the texture's sides by a linear filter, as the image
// library made them.
bool UploadImage(DeviceTexture* r, const uint32_t* px, int w, int h) {
    // Asks the texture itself instead of CompressImages, so the data matches the format the
    // texture was really made in.
    const bool compress = Gfx_IsBlockCompressed(r->texture->format);
    uint32_t* resized = nullptr;
    if (compress) {
        if (r->width != w || r->height != h) px = resized = Pixels_ResizeLinear(px, w, h, r->width, r->height);
        w = r->width;
        h = r->height;
    }
    bool ok = UploadLevel(r, 0, px, w, h, compress);
    uint32_t* previous = nullptr;
    // Level 1 is made from the full pixels and later ones from the level before, which is freed
    // only once its successor exists. A 5 x 3 image gives 2 x 1 and then 1 x 1. A failed upload
    // ends the loop, and the buffers are still freed below.
    for (int level = 1; level < r->mipLevels && ok; ++level) {
        const int lw = std::max(1, w >> level), lh = std::max(1, h >> level);
        auto* next = static_cast<uint32_t*>(MemAllocNoZero(static_cast<size_t>(lw) * lh * 4));
        Pixels_DownscaleBox(lw, lh, next, std::max(1, w >> (level - 1)), std::max(1, h >> (level - 1)),
                            previous != nullptr ? previous : px);
        MemFree(previous);
        previous = next;
        ok = UploadLevel(r, level, next, lw, lh, compress);
    }
    MemFree(previous);
    MemFree(resized);
    return ok;
}

bool CreateFromPixels(DeviceTexture* r, const uint32_t* px, int w, int h, int levels) {
    // The upload reads the texture's format, so it may run only after the texture was made.
    return MakeImageTexture(r, w, h, levels) && UploadImage(r, px, w, h);
}

// The same for pixels decoded for the texture alone: a texture of one level
// that keeps its texels in memory takes the block itself (*px is then null)
// instead of a copy.
bool CreateFromDecoded(DeviceTexture* r, uint32_t** px, int w, int h, int levels) {
    if (!MakeImageTexture(r, w, h, levels)) return false;
    // The block fits as it is only when one uncompressed 32-bit level in managed memory is wanted.
    // Clearing the caller's pointer matters because the caller frees it afterwards; a block the
    // texture has taken must not be freed there.
    if (r->mipLevels == 1 && r->texture->format == GFXFMT_A8R8G8B8 && (r->flags & DeviceTexture::POOL_MANAGED) &&
        r->texture->TakeLevel(0, *px)) {
        *px = nullptr;
        return true;
    }
    return UploadImage(r, *px, w, h);
}

// A game data page decoded into its texture, on a copy of its record: the
// record may be gone before a device that defers the fill runs it.
class PageFill : public GfxTextureFill {
public:
    // The record is copied after MakeImageTexture, so its sides are the texture's. The image's own
    // scaled size comes separately, as compression may have rounded the sides. The file bytes are
    // shared and not copied, so they must last until the fill has run.
    PageFill(const DeviceTexture& page, int measuredWidth, int measuredHeight)
        : m_page(page), m_width(measuredWidth), m_height(measuredHeight) {}
    void Fill(GfxTexture* texture) override {
        if (!Graphics_Device()) return;  // a default-pool upload goes through the device
        // The decoder must halve to the image's size, while the upload needs the texture's sides,
        // so a second copy carries the former.
        DeviceTexture measured = m_page;
        measured.width = m_width;
        measured.height = m_height;
        int w = 0, h = 0, iw = 0, ih = 0;
        uint32_t* px = DecodeScaled(m_page.fileData, m_page.fileSize, &w, &h, &iw, &ih, &measured);
        m_page.texture = texture;
        // Pixels that failed to decode or came out at another size than measured are not uploaded.
        if (px && w == m_width && h == m_height) UploadImage(&m_page, px, w, h);
        MemFree(px);
    }

private:
    DeviceTexture m_page;
    int m_width, m_height;  // the image's, at the global scale
};

// Red and blue trade places in a 32-bit RAW block; 16-bit pixels have their
// four fields reversed. Done once, in the block itself.
bool ConvertRaw(uint8_t* block, uint32_t size, int* kind) {
    uint32_t w = LittleEndian_Read32(block + 4), h = LittleEndian_Read32(block + 8);
    uint32_t format = LittleEndian_Read32(block + 12);
    // Computed in 64 bits because the product of two 32-bit sides can exceed 32 bits.
    uint64_t count = static_cast<uint64_t>(w) * h;
    uint64_t bytes = count * (format == 1 ? 2 : 4);
    // The subtraction is unsigned, so the caller must have made sure of the 16 header bytes.
    if (format > 1 || bytes > size - 16) return false;
    uint8_t* p = block + 16;
    if (format == 0) {
        for (uint64_t i = 0; i < count; ++i, p += 4) std::swap(p[0], p[2]);
        *kind = 6;
    } else {
        for (uint64_t i = 0; i < count; ++i, p += 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            // Reverses the four 4-bit fields: 0x1234 becomes 0x4321.
            v = static_cast<uint16_t>(((v & 0xF) << 12) | ((v & 0xF0) << 4) | ((v >> 4) & 0xF0) | (v >> 12));
            std::memcpy(p, &v, 2);
        }
        *kind = 11;
    }
    return true;
}

}  // namespace

void Texture_ScaledSize(int width, int height, int* outWidth, int* outHeight) {
    // Both sides halve together, and halving stops once either is below 2. At a scale of 4, 100 x
    // 50 becomes 50 x 25 and then 25 x 12; 100 x 1 stays as it is.
    for (int s = g_TextureGlobalScale; s >= 2 && width >= 2 && height >= 2; s /= 2) {
        width /= 2;
        height /= 2;
    }
    *outWidth = width;
    *outHeight = height;
}

int Texture_MaxSize() {
    int w = g_Display.caps.maxTextureWidth, h = g_Display.caps.maxTextureHeight;
    // Without reported limits 8192 is assumed; otherwise the smaller limit serves for both sides.
    if (w == 0 || h == 0) return 8192;
    return w < h ? w : h;
}

GfxFormat Texture_FormatOfKind(int kind) {
    switch (kind) {
    case 6: return GFXFMT_A8R8G8B8;
    case 7: return GFXFMT_D32;
    case 8: return GFXFMT_D24S8;
    case 9: return GFXFMT_R16F;
    case 10: return GFXFMT_R32F;
    case 11: return GFXFMT_A4R4G4B4;
    default: return GFXFMT_A8R8G8B8;  // the file's own, DXT and unknown kinds: 32-bit here
    }
}

// Clears both flags first, so exactly one is set afterwards: 0 means the default pool, any other
// number the managed one.
void DeviceTexture_SetPoolFlag(DeviceTexture* r, int pool) {
    r->flags &= ~(DeviceTexture::POOL_DEFAULT | DeviceTexture::POOL_MANAGED);
    r->flags |= pool == 0 ? DeviceTexture::POOL_DEFAULT : DeviceTexture::POOL_MANAGED;
}

DeviceTexture* DeviceTexture_Create(int width, int height, uint32_t flags, int kind) {
    if (width < 1 || height < 1) return nullptr;
    // The record can end up larger than asked for, so callers must use its own width and height.
    width = RoundSide(width);
    height = RoundSide(height);
    bool target = (flags & 2) != 0;
    DeviceTexture* r = NewRecord(width, height, kind);
    if (target) r->flags |= DeviceTexture::RENDER_TARGET;
    // A render target's pixels live on the device, drawn and read back
    // there: a cleared copy here (megabytes at every surface's creation)
    // would never be read.
    if (!target) AllocSystem(r);
    // In on-demand mode the record is returned without device objects, and failures show up at
    // first use instead.
    if (!g_TexturesOnDemand) {
        GfxDevice* device = Graphics_Device();
        bool ok;
        if (!device) ok = false;
        else if (target) ok = CreateRenderTargetObjects(r, "CreateTexture failed - %08x\n");
        else {
            GfxResult res = device->CreateTexture(width, height, 1, 0, Texture_FormatOfKind(kind), g_Display.resourcePool, &r->texture);
            ok = res == GFX_OK;
            if (!ok) Graphics_DebugOutput("CreateTexture failed - %08x\n", static_cast<unsigned>(res));
        }
        if (!ok) {
            // Also unlinks the record and frees its system copy.
            DeviceTexture_Free(r);
            return nullptr;
        }
        // A target already has its separate drawing surface; a plain texture uses its level 0.
        if (!r->surface && r->texture) r->texture->GetSurfaceLevel(0, &r->surface);
    }
    // Targets are made in the default pool whatever the configured one is.
    DeviceTexture_SetPoolFlag(r, target || g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
    return r;
}

DeviceTexture* DeviceTexture_CreateFromRaw(const void* pixels, int width, int height, TextureImageInfo* info) {
    int w = RoundSide(width), h = RoundSide(height);
    if (info) *info = {w, h, 32, 0, 6, -1, 6};
    DeviceTexture* r = DeviceTexture_Create(w, h, 0, 6);
    // The upload gets the unrounded size, because that is how the source rows are laid out. The
    // info reports the rounded one.
    if (r) DeviceTexture_Upload(r, 0, width, height, pixels);
    return r;
}

DeviceTexture* DeviceTexture_CreateFromFileData(const uint8_t* data, uint32_t size, TextureImageInfo* info, int kind, int) {
    TextureImageInfo local{};
    if (!info) info = &local;
    // Sixteen bytes are the RAW header: tag, width, height and format. The later size arithmetic
    // depends on this check.
    if (!data || size < 16) return nullptr;
    if (LittleEndian_Read32(data) == kRawTag) {
        uint32_t w = LittleEndian_Read32(data + 4), h = LittleEndian_Read32(data + 8);
        // Tested while still unsigned, so that the casts to int below cannot turn a huge side
        // negative.
        if (w < 1 || h < 1 || w > Image_MaxSide || h > Image_MaxSide) return nullptr;
        int rawKind = 6;
        // The block is converted in place: it must be ours to write.
        if (!ConvertRaw(const_cast<uint8_t*>(data), size, &rawKind)) return nullptr;
        *info = {static_cast<int>(w), static_cast<int>(h), rawKind == 11 ? 16 : 32, 0, rawKind, -1, rawKind};
        if (g_TexturesOnDemand) {
            DeviceTexture* r = NewRecord(static_cast<int>(w), static_cast<int>(h), rawKind);
            // The record points into the caller's bytes, already converted, so they must stay in
            // place for as long as the texture may be made from them.
            r->fileData = data;
            r->fileSize = size;
            DeviceTexture_SetPoolFlag(r, g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
            return r;
        }
        DeviceTexture* r = DeviceTexture_Create(static_cast<int>(w), static_cast<int>(h), 0, rawKind);
        if (r) DeviceTexture_Upload(r, 0, static_cast<int>(w), static_cast<int>(h), data + 16);
        return r;
    }
    if (g_TexturesOnDemand) {
        // Only the size is read now; the image is decoded when first used.
        int w = 0, h = 0;
        // The size is a placeholder until the image has been measured below.
        DeviceTexture* r = NewRecord(1, 1, kind);
        r->fileData = data;
        r->fileSize = size;
        if (Image_IsPNG(data, size)) {
            if (!PNG_ReadSize(data, size, &w, &h, false)) {
                // An unreadable PNG header still yields a record, of 1 x 1, whereas another format
                // that fails to decode yields null.
                Graphics_DebugOutput("an error occured");
                w = h = 1;
            }
        } else {
            // Other formats are decoded in full just to learn their size, and the pixels are
            // thrown away.
            uint32_t* px = Image_Decode(data, size, &w, &h);
            if (!px) {
                DeviceTexture_Free(r);
                return nullptr;
            }
            MemFree(px);
        }
        // The record gets the scaled size, while the info keeps the image's own.
        Texture_ScaledSize(w, h, &r->width, &r->height);
        *info = {w, h, kind == 6 ? 32 : 16, 0, kind, 0, kind};
        DeviceTexture_SetPoolFlag(r, g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
        return r;
    }
    // Made at once: a full mip chain.
    int w = 0, h = 0, iw = 0, ih = 0;
    uint32_t* px = DecodeScaled(data, size, &w, &h, &iw, &ih);
    // A record comes back even when decoding fails: 1 x 1, without a texture, and with a size of 0
    // x 0 in the info. The file data is not kept on this path.
    DeviceTexture* r = NewRecord(w > 0 ? w : 1, h > 0 ? h : 1, kind == 0 ? 6 : kind);
    *info = {px ? iw : 0, px ? ih : 0, 32, 1, kind, 0, kind};
    if (px && Graphics_Device()) {
        CreateFromPixels(r, px, w, h, 0);
        info->mipLevels = r->mipLevels;
        if (r->texture) r->texture->GetSurfaceLevel(0, &r->surface);
    }
    MemFree(px);
    DeviceTexture_SetPoolFlag(r, g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
    return r;
}

DeviceTexture* DeviceTexture_CreateDeferred(const uint8_t* data, uint32_t size, TextureImageInfo* info) {
    int w = 0, h = 0;
    const bool measured =
        Image_IsPNG(data, size) && PNG_ReadSize(data, size, &w, &h, false) && Image_SizeAllowed(w, h);
    // What the decoder would refuse is refused now, as before.
    if (!measured) return DeviceTexture_CreateFromFileData(data, size, info, 6, 0);
    // The flag makes this one record behave as on demand even when the global switch is off. The
    // size stored below is what decoding will later halve to.
    DeviceTexture* r = NewRecord(1, 1, 6);
    r->fileData = data;
    r->fileSize = size;
    r->flags |= DeviceTexture::DEFERRED;
    Texture_ScaledSize(w, h, &r->width, &r->height);
    *info = {w, h, 32, 1, 6, 0, 6};
    DeviceTexture_SetPoolFlag(r, g_Display.resourcePool == GFXPOOL_DEFAULT ? 0 : 1);
    return r;
}

// Measures the record's file again and updates size and kind without touching any device object.
// On failure the record stays as it was.
bool DeviceTexture_ReadPNGHeader(DeviceTexture* r) {
    int w, h;
    if (!PNG_ReadSize(r->fileData, r->fileSize, &w, &h, false)) {
        Graphics_DebugOutput("an error occured");
        return false;
    }
    Texture_ScaledSize(w, h, &r->width, &r->height);
    r->kind = 6;
    return true;
}

// Makes the device objects from the first source that applies: RAW data, a deferred page on a
// device that postpones fills, any other file data, the system copy, or none, which means a render
// target.
bool SetupD3DTexture(DeviceTexture* r) {
    GfxDevice* device = Graphics_Device();
    if (!r || !device) return false;
    bool ok = false;
    if (r->fileData && LittleEndian_Read32(r->fileData) == kRawTag) {
        GfxResult res = device->CreateTexture(r->width, r->height, r->mipLevels, 0, Texture_FormatOfKind(r->kind),
                                              g_Display.resourcePool, &r->texture);
        if (res != GFX_OK) {
            Graphics_DebugOutput("SetupD3DTexture failed - %08x\n", static_cast<unsigned>(res));
            r->texture = nullptr;
            return false;  // the copy below needs a texture
        }
        // The pixels follow the 16-byte header and were put into the device's order when the
        // record was made.
        ok = UploadRows(r, 0, r->fileData + 16, r->width * BytesPerPixel(r->kind));
    } else if (r->fileData && (r->flags & DeviceTexture::DEFERRED) && device->DefersTextureFills()) {
        // Measured when it was made: the texture needs no decoding first.
        const int w = r->width, h = r->height;
        ok = MakeImageTexture(r, w, h, r->mipLevels);
        if (ok) device->DeferTextureFill(r->texture, new PageFill(*r, w, h));
    } else if (r->fileData) {
        int w = 0, h = 0, iw = 0, ih = 0;
        uint32_t* px = DecodeScaled(r->fileData, r->fileSize, &w, &h, &iw, &ih,
                                    r->flags & DeviceTexture::DEFERRED ? r : nullptr);
        // May take the pixels over and set the pointer to null; otherwise they are freed below.
        if (px) ok = CreateFromDecoded(r, &px, w, h, r->mipLevels);
        MemFree(px);
    } else if (r->systemPixels) {
        GfxResult res = device->CreateTexture(r->width, r->height, 1, 0, Texture_FormatOfKind(r->kind), g_Display.resourcePool,
                                              &r->texture);
        if (res != GFX_OK) {
            Graphics_DebugOutput("SetupD3DTexture failed - %08x\n", static_cast<unsigned>(res));
            r->texture = nullptr;
            return false;
        }
        ok = UploadRows(r, 0, reinterpret_cast<const uint8_t*>(r->systemPixels), r->width * 4);
    } else {
        // DeviceTexture_Create gives targets no system copy, which is how they arrive here.
        ok = CreateRenderTargetObjects(r, "SetupD3DTexture failed - %08x\n");
    }
    if (!r->surface && r->texture) r->texture->GetSurfaceLevel(0, &r->surface);
    return ok;
}

// Does nothing when the texture exists. A failure is not reported, so the texture may still be
// null afterwards.
void DeviceTexture_EnsureCreated(DeviceTexture* r) {
    if (r && !r->texture) SetupD3DTexture(r);
}

void DeviceTexture_MakeOnUse(DeviceTexture* r) {
    if (r && MadeOnUse(r)) DeviceTexture_EnsureCreated(r);
}

void DeviceTexture_Prefetch(DeviceTexture* r) { DeviceTexture_MakeOnUse(r); }

// Writes the system copy first, if there is one, and then brings the device texture up to date
// from that copy.
bool DeviceTexture_Upload(DeviceTexture* r, int level, int width, int height, const void* pixels) {
    if (!r || !pixels || width < 1 || height < 1) return false;
    auto* src = static_cast<const uint8_t*>(pixels);
    if (r->systemPixels) {
        auto* dst = reinterpret_cast<uint8_t*>(r->systemPixels);
        if (r->kind == 11) {
            size_t bytes = static_cast<size_t>(width) * height * 2;
            size_t room = static_cast<size_t>(r->width) * r->height * 4;
            std::memcpy(dst, src, bytes < room ? bytes : room);
        } else {
            // Clipped to the smaller of both sizes, with each side keeping its own row length: a
            // 300-wide image in a 512-wide record copies 300 pixels a row and starts the next row
            // 512 pixels on.
            int rows = height < r->height ? height : r->height;
            int cols = width < r->width ? width : r->width;
            for (int y = 0; y < rows; ++y)
                std::memcpy(dst + static_cast<size_t>(y) * r->width * 4, src + static_cast<size_t>(y) * width * 4,
                            static_cast<size_t>(cols) * 4);
        }
    }
    // Making the texture uploads the system copy just written, so nothing more is left to do.
    if (g_TexturesOnDemand && !r->texture) return SetupD3DTexture(r);
    if (!r->texture) return false;
    if (r->systemPixels) return UploadRows(r, level, reinterpret_cast<const uint8_t*>(r->systemPixels), r->width * BytesPerPixel(r->kind));
    // With no system copy the source goes straight to the device, and it must cover the whole
    // level, since the copy takes its size from the record.
    return UploadRows(r, level, src, width * BytesPerPixel(r->kind));
}

// Sends a changed part of the system copy to the device; the caller must have altered that copy
// beforehand.
bool DeviceTexture_UpdateRegion(DeviceTexture* r, int x, int y, int width, int height) {
    if (!r || !r->systemPixels) return false;
    // Counts as success: a texture made later is filled from the whole copy.
    if (!r->texture) return true;
    // Clips to the texture: x = -5 with a width of 20 becomes columns 0 to 14. A region wholly
    // outside is a success with nothing done.
    int x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
    int x1 = x + width < r->width ? x + width : r->width, y1 = y + height < r->height ? y + height : r->height;
    if (x1 <= x0 || y1 <= y0) return true;
    if (!(r->flags & DeviceTexture::POOL_MANAGED))
        return UploadRows(r, 0, reinterpret_cast<const uint8_t*>(r->systemPixels), r->width * 4);
    GfxRect rect{x0, y0, x1, y1};
    GfxLockedRect lr;
    if (r->texture->LockRect(0, &lr, &rect, 0) != GFX_OK) return false;
    // The locked pointer starts at the region's corner, so its rows count from 0, while the source
    // is addressed in full-image coordinates.
    for (int row = y0; row < y1; ++row)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(row - y0) * lr.pitch,
                    r->systemPixels + static_cast<size_t>(row) * r->width + x0, static_cast<size_t>(x1 - x0) * 4);
    r->texture->UnlockRect(0);
    return true;
}

void DeviceTexture_Resolve(DeviceTexture* r) {
    if (!r || !r->texture) return;
    r->flags &= ~DeviceTexture::RENDERED;
    GfxSurface* level0 = nullptr;
    if (r->texture->GetSurfaceLevel(0, &level0) != GFX_OK) return;
    // Where the surface is the texture's own level 0, the drawing is already there and no copy is
    // needed.
    if (r->surface && r->surface != level0) {
        GfxRect rect{0, 0, r->width, r->height};
        Graphics_Device()->StretchRect(r->surface, &rect, level0, &rect, GFXTEXF_LINEAR);
    }
    level0->Release();
}

int32_t g_FrameTextureBinds = 0;

void DeviceTexture_SetStage(int stage, DeviceTexture* r) {
    GfxDevice* device = Graphics_Device();
    if (stage < 0 || stage >= GFX_TEXTURE_STAGES || !device) return;
    // Counted for unbinding too, but not for a bad stage or a missing device.
    ++g_FrameTextureBinds;
    if (!r) {
        device->SetTexture(stage, nullptr);
        return;
    }
    DeviceTexture_MakeOnUse(r);
    // The drawing sits in the target's separate surface until it is resolved, so sampling without
    // this step would show the texture's earlier contents.
    if (r->flags & DeviceTexture::RENDERED) DeviceTexture_Resolve(r);
    device->SetTexture(stage, r->texture);
    if (r->texture != g_lastBound) {
        ++g_TextureChanges;
        g_lastBound = r->texture;
    }
}

namespace {
void ForgetAsTarget(DeviceTexture* r) {
    for (auto& t : g_CurrentTargetTexture)
        if (t == r) t = nullptr;
}
}  // namespace

// Frees device memory for a record that can be made again and keeps the record itself. A render
// target has no pixel source, so what was drawn in it is lost.
void DeviceTexture_Evict(DeviceTexture* r) {
    if (!r || !MadeOnUse(r)) return;
    // Done while the texture still exists, before anything the batch may refer to is released.
    Batch_ForgetTexture(r);
    // The saved levels keep their own surface references; only the record is forgotten, so
    // RenderTarget_Pop will not make it again.
    for (int i = 0; i < g_rtDepth; ++i)
        for (auto& t : g_rtStack[i].texture)
            if (t == r) t = nullptr;
    ForgetAsTarget(r);
    if (r->texture || r->surface) ReleaseDevice(r);
}

void DeviceTexture_Free(DeviceTexture* r) {
    if (!r) return;
    Batch_ForgetTexture(r);
    // A saved level still points at the record and would use it when popped, so the record is kept
    // and the error reported.
    if (RenderTarget_IsSaved(r)) {
        Graphics_ReportError("Cannot free this surface - call surface_reset_target before calling surface_free\n");
        return;
    }
    ForgetAsTarget(r);
    ReleaseDevice(r);
    // File bytes are freed only when the record owns them and they are not one of the built-in
    // images.
    if (r->ownsFileData && !BuiltinImages_Contains(r->fileData)) MemFree(const_cast<uint8_t*>(r->fileData));
    MemFree(r->systemBlock);
    // Walking the links instead of the records lets the head be removed like any other entry.
    for (DeviceTexture** p = &g_DeviceTextures; *p; p = &(*p)->next) {
        if (*p == r) {
            *p = r->next;
            break;
        }
    }
    MemFree(r);
}

void TextureStage_SetCombiner(bool textured) {
    GfxDevice* device = Graphics_Device();
    if (!device) return;
    if (textured) {
        // Texel and vertex colour are multiplied, alpha likewise: a texel alpha of 0.5 under a
        // vertex alpha of 0.5 draws at 0.25.
        device->SetTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->SetTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->SetTextureStageState(0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
        device->SetTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        device->SetTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        device->SetTextureStageState(0, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
    } else {
        device->SetTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
        device->SetTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    }
}

// Saves the current targets without changing them. Each successful push must be matched by a pop,
// which releases the references taken here. A full stack returns false and saves nothing.
bool RenderTarget_Push() {
    GfxDevice* device = Graphics_Device();
    if (!device || g_rtDepth >= RenderTarget_MaxLevels) return false;
    RTLevel& level = g_rtStack[g_rtDepth];
    for (int i = 0; i < UsableSlots(); ++i) {
        // A slot that cannot be read is saved as null, so the pop has nothing to release for it.
        if (device->GetRenderTarget(i, &level.surface[i]) != GFX_OK) level.surface[i] = nullptr;
        level.texture[i] = g_CurrentTargetTexture[i];
    }
    if (device->GetDepthStencilSurface(&level.depth) != GFX_OK) level.depth = nullptr;
    ++g_rtDepth;
    return true;
}

bool RenderTarget_Set(int slot, DeviceTexture* r) {
    GfxDevice* device = Graphics_Device();
    if (!device || !r) return false;
    // Vertices still in the batch belong to the old target and must be drawn before it changes.
    Batch_Flush();
    if (g_TexturesOnDemand) DeviceTexture_EnsureCreated(r);
    if (slot < 0 || slot >= UsableSlots()) return false;
    GfxResult res = device->SetRenderTarget(slot, r->surface);
    // The depth surface goes with slot 0; the other slots leave it alone.
    if (slot == 0) res = device->SetDepthStencilSurface(r->depth);
    g_CurrentTargetTexture[slot] = r;
    // Makes the next DeviceTexture_SetStage resolve the surface before the texture is sampled.
    r->flags |= DeviceTexture::RENDERED;
    return res == GFX_OK;
}

bool RenderTarget_Pop() {
    GfxDevice* device = Graphics_Device();
    if (!device || g_rtDepth == 0) return false;
    Batch_Flush();
    // Lowered first: the index then names the level to restore, and that level no longer counts as
    // saved.
    --g_rtDepth;
    RTLevel& level = g_rtStack[g_rtDepth];
    bool ok = true;
    for (int i = 0; i < UsableSlots(); ++i) {
        // After a first failure no further surface is set, but the loop goes on so that the
        // remaining references are released and the records restored.
        if (ok && device->SetRenderTarget(i, level.surface[i]) != GFX_OK) ok = false;
        if (level.surface[i]) level.surface[i]->Release();
        level.surface[i] = nullptr;
        g_CurrentTargetTexture[i] = level.texture[i];
        if (DeviceTexture* t = level.texture[i]) {
            if (g_TexturesOnDemand) DeviceTexture_EnsureCreated(t);
            // Drawing may continue in the restored target, so it needs resolving again before it
            // is next sampled.
            t->flags |= DeviceTexture::RENDERED;
        }
        level.texture[i] = nullptr;
    }
    if (ok && device->SetDepthStencilSurface(level.depth) != GFX_OK) ok = false;
    if (level.depth) level.depth->Release();
    level.depth = nullptr;
    return ok;
}

void RenderTarget_PopAll() {
    while (g_rtDepth > 0) RenderTarget_Pop();
}

int RenderTarget_Depth() { return g_rtDepth; }

// Looks at the pushed levels, not at the targets bound now. Unused slots hold null, so a null
// record is explicitly not a match.
bool RenderTarget_IsSaved(const DeviceTexture* r) {
    for (int i = 0; i < g_rtDepth; ++i)
        for (DeviceTexture* t : g_rtStack[i].texture)
            if (t == r && r) return true;
    return false;
}
