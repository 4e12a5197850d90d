/*
 * Moves 32-bit pixels between device textures, surfaces or the back buffer and plain memory
 * blocks. A request is clipped, batched drawing is flushed and the texture is made if needed, then
 * the pixels take one of three routes: decoding a compressed level, locking a managed texture, or
 * copying a render surface through a temporary lockable target. The read functions return a new
 * block that the caller frees with MemFree, and the bitmap functions pass theirs to
 * BitmapFromBlock, which frees it. The last part offers whole-surface reads and writes to byte
 * buffers.
 */
#include "Graphics/Graphics_Readback.h"

#include <algorithm>
#include <cstring>

#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TBitmap.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/TextureCompress.h"
#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

namespace {

// Copies `rows` rows of `columns` pixels between blocks whose rows lie
// `toPitch` and `fromPitch` bytes apart.
void CopyRows(void* to, size_t toPitch, const void* from, size_t fromPitch, int columns, int rows) {
    // The pitches are in bytes and may exceed the row: 3 columns copy 12 bytes even if the rows
    // lie 256 apart, and the padding is left alone. Nothing is clipped here, so callers pass
    // counts that fit both blocks.
    for (int row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8_t*>(to) + static_cast<size_t>(row) * toPitch,
                    static_cast<const uint8_t*>(from) + static_cast<size_t>(row) * fromPitch, static_cast<size_t>(columns) * 4);
}

// Reading and writing need a device that answers.
GfxDevice* LiveDevice() {
    // The display mode itself is not used; asking for it is the test that the device still
    // responds.
    GfxDevice* device = Graphics_Device();
    GfxDisplayMode mode;
    if (!device || device->GetDisplayMode(&mode) != GFX_OK) return nullptr;
    return device;
}

// Wraps a block of read pixels in a new bitmap; frees the block.
TBitmap* BitmapFromBlock(uint32_t* block, int width, int height) {
    // The block is copied in one run, so it must hold width * height pixels with no gaps between
    // rows. It must not be used after this call.
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetPixelFormat(7);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    uint8_t* pixels = bitmap->GetScanLine(0, nullptr, nullptr);
    std::memcpy(pixels, block, static_cast<size_t>(width) * height * 4);
    bitmap->EndScanLine(pixels);
    MemFree(block);
    return bitmap;
}

// Copies a rectangle of `src` into a new lockable target and reads it.
bool ReadThroughTarget(GfxDevice* device, GfxSurface* src, const GfxRect& rect, int targetW, int targetH, uint32_t* out,
                       int outStride) {
    // An ordinary render target cannot be locked, hence the detour. The target must be at least as
    // large as `rect`, and `outStride` counts pixels, not bytes.
    GfxSurface* temp = nullptr;
    if (device->CreateRenderTarget(targetW, targetH, GFXFMT_A8R8G8B8, 0, true, &temp) != GFX_OK) return false;
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    GfxRect to{0, 0, w, h};
    // Source and destination have the same size, so the linear filter has nothing to scale.
    bool ok = device->StretchRect(src, &rect, temp, &to, GFXTEXF_LINEAR) == GFX_OK;
    GfxLockedRect lr;
    if (ok && temp->LockRect(&lr, &to, GFXLOCK_READONLY) == GFX_OK) {
        CopyRows(out, static_cast<size_t>(outStride) * 4, lr.bits, static_cast<size_t>(lr.pitch), w, h);
        temp->UnlockRect();
    } else {
        ok = false;
    }
    temp->Release();
    return ok;
}

// A block-compressed texture's first level as pixels: a new block, or null.
uint32_t* DecodeLevel0(DeviceTexture* t) {
    // The caller frees the block with MemFree. The whole level is decoded even when a small
    // rectangle is wanted.
    GfxLockedRect lr;
    if (t->texture->LockRect(0, &lr, nullptr, GFXLOCK_READONLY) != GFX_OK) return nullptr;
    auto* px = static_cast<uint32_t*>(MemAllocNoZero(static_cast<size_t>(t->width) * t->height * 4));
    Dxt5_Decode(static_cast<const uint8_t*>(lr.bits), t->width, t->height, px);
    t->texture->UnlockRect(0);
    return px;
}

// Compresses a full level of width * height pixels back into the texture; false when the level
// cannot be locked.
bool EncodeLevel0(DeviceTexture* t, const uint32_t* px) {
    GfxLockedRect lr;
    if (t->texture->LockRect(0, &lr, nullptr, 0) != GFX_OK) return false;
    Dxt5_Encode(px, t->width, t->height, static_cast<uint8_t*>(lr.bits));
    t->texture->UnlockRect(0);
    return true;
}

// False as well for a texture that has no device texture object, so callers may dereference
// `texture` after it returns true.
bool Compressed(const DeviceTexture* t) { return t->texture && Gfx_IsBlockCompressed(t->texture->format); }

}  // namespace

// `width` and `height` go in as the wanted size and come out as the size read, which is also the
// block's row length. They may have been reduced even when the result is null. A negative corner
// moves to 0 without shortening the size: x = -10 with width 100 reads columns 0 to 99.
uint32_t* Graphics_ReadScreen(int screenWidth, int screenHeight, int x, int y, int* width, int* height) {
    Batch_Flush();
    if (x < 0) x = 0;
    if (*width > screenWidth - x) *width = screenWidth - x;
    if (y < 0) y = 0;
    if (*height > screenHeight - y) *height = screenHeight - y;
    if (*width <= 0 || *height <= 0) return nullptr;
    GfxDevice* device = LiveDevice();
    if (!device) return nullptr;
    GfxSurface* src = nullptr;
    int srcW, srcH;
    // With no surface set as target 0 the back buffer is read, otherwise that surface.
    bool backBuffer = g_SurfaceTarget[0] < 0;
    if (backBuffer) {
        if (device->GetBackBuffer(&src) != GFX_OK) return nullptr;
        srcW = g_Display.backBufferWidth;
        srcH = g_Display.backBufferHeight;
    } else {
        CSurface* s = Surface_Find(g_SurfaceTarget[0]);
        DeviceTexture* t = s ? Texture_GetDevice(s->texture) : nullptr;
        if (!t) return nullptr;
        // Must come before `surface` is read, as making the texture can be what fills it in.
        DeviceTexture_MakeOnUse(t);
        src = t->surface;
        // The texture may be larger than the surface (sides rounded up);
        // what lies beyond the surface is not part of it.
        srcW = s->width < t->width ? s->width : t->width;
        srcH = s->height < t->height ? s->height : t->height;
    }
    // Clipped again, now to the real source, which may be smaller than the screen size passed in.
    // With x = 300 and a surface 320 wide, a width of 100 becomes 20.
    if (*width > srcW - x) *width = srcW - x;
    if (*height > srcH - y) *height = srcH - y;
    uint32_t* out = nullptr;
    if (src && *width > 0 && *height > 0) {
        out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(*width) * *height * 4));
        GfxRect rect{x, y, x + *width, y + *height};
        // The temporary target's sides are rounded up to a multiple of 8, so 20 gives 24. The rows
        // in `out` stay *width long.
        if (!ReadThroughTarget(device, src, rect, (*width + 7) & ~7, (*height + 7) & ~7, out, *width)) {
            MemFree(out);
            out = nullptr;
        }
    }
    // GetBackBuffer hands over a reference that has to be released; a surface's target belongs to
    // its texture and is not.
    if (backBuffer && src) src->Release();
    return out;
}

// The block always has the full width * height asked for, whatever the clipping leaves. Null means
// bad arguments, no overlap, no working device or a failed read.
uint32_t* Texture_ReadPixels(DeviceTexture* t, int x, int y, int width, int height) {
    Batch_Flush();
    if (y < 0) y = 0;
    if (!t || width <= 0 || height <= 0) return nullptr;
    GfxDevice* device = LiveDevice();
    if (!device) return nullptr;
    DeviceTexture_MakeOnUse(t);
    if (x < 0) x = 0;
    // Added in 64 bits so that a large x and width cannot wrap. In a texture 64 wide, x = 60 with
    // width 10 leaves cw = 4.
    int cw = int64_t(x) + width > t->width ? t->width - x : width;
    int ch = int64_t(y) + height > t->height ? t->height - y : height;
    if (cw <= 0 || ch <= 0) return nullptr;
    auto* out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(width) * height * 4));
    GfxRect rect{x, y, x + cw, y + ch};
    bool ok = false;
    // Tested before the plain lock, because a locked compressed level holds blocks that cannot be
    // copied as rows of pixels. In all three branches the rows of `out` keep the full width as
    // their stride, so clipped columns are skipped over.
    if ((t->flags & DeviceTexture::POOL_MANAGED) && Compressed(t)) {
        // Blocks read back as the pixels they decode to.
        if (uint32_t* all = DecodeLevel0(t)) {
            CopyRows(out, static_cast<size_t>(width) * 4, all + static_cast<size_t>(y) * t->width + x,
                     static_cast<size_t>(t->width) * 4, cw, ch);
            MemFree(all);
            ok = true;
        }
    } else if ((t->flags & DeviceTexture::POOL_MANAGED) && t->texture) {
        // Locking with a rectangle makes `bits` point at its first pixel, so no offset is added.
        GfxLockedRect lr;
        if (t->texture->LockRect(0, &lr, &rect, GFXLOCK_READONLY) == GFX_OK) {
            CopyRows(out, static_cast<size_t>(width) * 4, lr.bits, static_cast<size_t>(lr.pitch), cw, ch);
            t->texture->UnlockRect(0);
            ok = true;
        }
    } else if (t->surface) {
        // The target has the unclipped size, which is never smaller than the clipped rectangle.
        ok = ReadThroughTarget(device, t->surface, rect, width, height, out, width);
    }
    if (!ok) {
        MemFree(out);
        return nullptr;
    }
    return out;
}

uint32_t* Texture_ReadPixelsForward(DeviceTexture* t, int x, int y, int width, int height) {
    return Texture_ReadPixels(t, x, y, width, height);
}

// `pixels` must hold width * height pixels. Clipping at the right and bottom drops the far columns
// and rows, but a negative corner moves the whole block to 0 instead of cutting it. There is no
// result: a write that cannot be done is dropped.
void Texture_WritePixels(const uint32_t* pixels, DeviceTexture* t, int x, int y, int width, int height) {
    Batch_Flush();
    if (y < 0) y = 0;
    if (!t || !pixels || width < 1 || height < 1) return;
    GfxDevice* device = LiveDevice();
    if (!device) return;
    DeviceTexture_MakeOnUse(t);
    if (x < 0) x = 0;
    int cw = int64_t(x) + width > t->width ? t->width - x : width;
    int ch = int64_t(y) + height > t->height ? t->height - y : height;
    if (cw <= 0 || ch <= 0) return;
    GfxRect rect{x, y, x + cw, y + ch};
    GfxLockedRect lr;
    if ((t->flags & DeviceTexture::POOL_MANAGED) && Compressed(t)) {
        // Written into the decoded level, which is compressed again.
        if (uint32_t* all = DecodeLevel0(t)) {
            CopyRows(all + static_cast<size_t>(y) * t->width + x, static_cast<size_t>(t->width) * 4, pixels,
                     static_cast<size_t>(width) * 4, cw, ch);
            // The whole level is compressed again, and since DXT5 is lossy, pixels outside the
            // written rectangle can shift slightly too.
            EncodeLevel0(t, all);
            MemFree(all);
        }
        return;
    }
    if ((t->flags & DeviceTexture::POOL_MANAGED) && t->texture) {
        if (t->texture->LockRect(0, &lr, &rect, 0) != GFX_OK) return;
        CopyRows(lr.bits, static_cast<size_t>(lr.pitch), pixels, static_cast<size_t>(width) * 4, cw, ch);
        t->texture->UnlockRect(0);
        return;
    }
    if (!t->surface) return;
    GfxSurface* temp = nullptr;
    if (device->CreateRenderTarget(width, height, GFXFMT_A8R8G8B8, 0, true, &temp) != GFX_OK) return;
    if (temp->LockRect(&lr, nullptr, 0) == GFX_OK) {
        // The full block goes into the temporary target, which has its size; the clipping takes
        // effect in the StretchRect below.
        CopyRows(lr.bits, static_cast<size_t>(lr.pitch), pixels, static_cast<size_t>(width) * 4, width, height);
        temp->UnlockRect();
        GfxRect from{0, 0, cw, ch};
        device->StretchRect(temp, &from, t->surface, &rect, GFXTEXF_LINEAR);
        // Set only on this route, where the pixels land in the render surface; the managed routes
        // have returned by now.
        t->flags |= DeviceTexture::RENDERED;
    }
    temp->Release();
}

// Copies on the device without passing through memory. False when there is no overlap or either
// texture lacks a render surface.
bool Texture_CopyRegion(DeviceTexture* dest, int dx, int dy, DeviceTexture* src, int sx, int sy, int width, int height) {
    Batch_Flush();
    GfxDevice* device = Graphics_Device();
    if (!device || !dest || !src) return false;
    if (g_TexturesOnDemand) {
        DeviceTexture_EnsureCreated(dest);
        DeviceTexture_EnsureCreated(src);
    }
    // Clipped in 64 bits: a script's corner may be anywhere in the int range.
    int64_t w = width, h = height, x = dx, y = dy, fromX = sx, fromY = sy;
    // Cutting one side moves the other by the same amount, so pixels keep their places: sx = -5,
    // dx = 10, width 20 becomes fromX = 0, x = 15, w = 15. The destination steps that follow can
    // only raise fromX and fromY, so the source corner stays in range.
    if (fromX < 0) { w += fromX; x -= fromX; fromX = 0; }
    if (fromY < 0) { h += fromY; y -= fromY; fromY = 0; }
    if (x < 0) { w += x; fromX -= x; x = 0; }
    if (y < 0) { h += y; fromY -= y; y = 0; }
    // The far edges are limited by whichever texture ends first; a corner beyond either one gives
    // zero or less and is refused below.
    w = std::min({w, dest->width - x, src->width - fromX});
    h = std::min({h, dest->height - y, src->height - fromY});
    if (w <= 0 || h <= 0 || !src->surface || !dest->surface) return false;
    // What was drawn into the source is in its render surface already.
    const GfxRect from{int(fromX), int(fromY), int(fromX + w), int(fromY + h)};
    const GfxRect to{int(x), int(y), int(x + w), int(y + h)};
    bool ok = device->StretchRect(src->surface, &from, dest->surface, &to, GFXTEXF_LINEAR) == GFX_OK;
    dest->flags |= DeviceTexture::RENDERED;
    return ok;
}

// The bitmap has the size asked for even where the rectangle leaves the texture.
TBitmap* Surface_GrabBitmap(int id, int x, int y, int width, int height) {
    if (!Graphics_Device() || width < 1 || height < 1) return nullptr;
    CSurface* s = Surface_Find(id);
    DeviceTexture* t = s ? Texture_GetDevice(s->texture) : nullptr;
    if (!t) return nullptr;
    // Multiplied in 64 bits, so a huge request cannot wrap to a small number and pass.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > Image_MaxPixels) {
        g_OutputConsole.Output("Trying to grab %d x %d pixels from a surface, more than an image may hold\n", width,
                               height);
        return nullptr;
    }
    uint32_t* block;
    const int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
    // Only the overlapping part is read, then placed in a full-size block. For x = -8 and width 32
    // on a texture 64 wide, columns 0 to 23 are read and land at column 8. With no overlap, or a
    // failed read, the block is used with nothing copied in.
    if (x < 0 || y < 0 || right > t->width || bottom > t->height) {
        Graphics_DebugOutput("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, width,
                             height);
        block = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(width) * height * 4));
        int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
        int x1 = static_cast<int>(std::min<int64_t>(right, t->width));
        int y1 = static_cast<int>(std::min<int64_t>(bottom, t->height));
        if (x1 > x0 && y1 > y0) {
            uint32_t* part = Texture_ReadPixels(t, x0, y0, x1 - x0, y1 - y0);
            if (part) {
                CopyRows(block + static_cast<size_t>(y0 - y) * width + (x0 - x), static_cast<size_t>(width) * 4, part,
                         static_cast<size_t>(x1 - x0) * 4, x1 - x0, y1 - y0);
                MemFree(part);
            }
        }
    } else {
        block = Texture_ReadPixels(t, x, y, width, height);
    }
    if (!block) return nullptr;
    return BitmapFromBlock(block, width, height);
}

uint32_t Graphics_GetPixel(int x, int y) {
    int w = 1, h = 1;
    // Tested here because Graphics_ReadScreen would move a negative position to 0 and return the
    // edge pixel. A result of 0 can also be a real pixel of that value.
    if (x < 0 || y < 0) return 0;
    uint32_t* p = Graphics_ReadScreen(g_Display.screenWidth, g_Display.screenHeight, x, y, &w, &h);
    if (!p) return 0;
    uint32_t c = p[0];
    MemFree(p);
    // Swaps the lowest byte with the third and keeps alpha and green: 0xFF112233 becomes
    // 0xFF332211.
    return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

// The rectangle is limited to the current drawing area, whose size stands in for the screen size.
TBitmap* Display_GrabBitmap(int x, int y, int width, int height) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    const TransformState& t = g_Transforms;
    int areaW = t.areaRight - t.areaLeft, areaH = t.areaBottom - t.areaTop;
    if (width > areaW - x) width = areaW - x;
    if (height > areaH - y) height = areaH - y;
    if (width < 1 || height < 1) return nullptr;
    // The size may shrink further in this call, so the bitmap must be made with the updated
    // values.
    uint32_t* block = Graphics_ReadScreen(areaW, areaH, x, y, &width, &height);
    if (!block) return nullptr;
    return BitmapFromBlock(block, width, height);
}

namespace {

// Null for an unknown surface id or one without a device texture.
DeviceTexture* SurfaceTexture(int32_t surface) {
    CSurface* s = Surface_Find(surface);
    return s ? Texture_GetDevice(s->texture) : nullptr;
}

// Byte buffers read and write whole surfaces (buffer_get_surface and
// buffer_set_surface) through these.
const ServiceInstaller s_bufferSurfaces([] {
    // The size outputs are left unwritten when the surface does not exist.
    g_BufferSurfaceServices.getSize = [](int32_t surface, int32_t* width, int32_t* height) {
        if (!Surface_Exists(surface)) return false;
        *width = Surface_GetWidth(surface);
        *height = Surface_GetHeight(surface);
        return true;
    };
    // The block comes from Texture_ReadPixels, so the receiver has to free it.
    g_BufferSurfaceServices.readPixels = [](int32_t surface) -> uint32_t* {
        DeviceTexture* t = SurfaceTexture(surface);
        return t ? Texture_ReadPixels(t, 0, 0, Surface_GetWidth(surface), Surface_GetHeight(surface)) : nullptr;
    };
    // `pixels` must cover the surface's full width and height; an unknown surface is ignored.
    g_BufferSurfaceServices.writePixels = [](int32_t surface, const uint32_t* pixels) {
        if (DeviceTexture* t = SurfaceTexture(surface))
            Texture_WritePixels(pixels, t, 0, 0, Surface_GetWidth(surface), Surface_GetHeight(surface));
    };
});

}  // namespace
