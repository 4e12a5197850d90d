/*
 * Turns the bytes a script names into pixels, frame images, texture slots and page entries, and
 * reads an image back from its texture page. Bytes come from AssetImage_ReadFile or from a
 * download started by AssetImage_StartDownload and collected by AssetImage_DownloadResult; both
 * lead to AssetImage_Decode. Failure is reported by a null pointer or a negative slot, with the
 * output sizes set to 0. The code holds no state of its own apart from switching on the HTTP
 * layer's error printing.
 */
#include "Graphics/AssetImage.h"

#include <algorithm>
#include <cstring>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"
#include "platform/Http.h"

bool AssetImage_IsUrl(const char* name) {
    return name && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

bool AssetImage_FileExists(const char* name) {
    return name && (LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name));
}

uint8_t* AssetImage_ReadFile(const char* name, int* size) {
    *size = 0;
    if (!name) return nullptr;
    return LoadSave_ReadSaveOrBundleFile(name, size);
}

// Each signature is compared only once the size covers it, so short or empty data falls through to
// None.
AssetImageKind AssetImage_KindOf(const uint8_t* data, size_t size) {
    if (!data) return AssetImageKind::None;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return AssetImageKind::JPEG;
    if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) return AssetImageKind::GIF;
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0) return AssetImageKind::PNG;
    return AssetImageKind::None;
}

uint32_t* AssetImage_Decode(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = 0;
    // The signature tests below read up to four bytes without looking at the size again, so this
    // check has to come first.
    if (!data || size < 4) return nullptr;
    bool jpeg = data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    bool gif = std::memcmp(data, "GIF8", 4) == 0;
    if (!jpeg && !gif && !Image_IsPNG(data, size)) return nullptr;
    return Image_Decode(data, size, width, height);
}

void AssetImage_MakeFrame(CBitmap32* out, const TBitmap* picture, bool transparent, bool smooth, bool keepAlpha) {
    // An image with its own alpha needs no background removed.
    if (keepAlpha) out->ConstructFromImage(picture, false, false, true);
    else out->ConstructFromImage(picture, transparent, smooth, false);
}

int AssetImage_CreateTexture(const CBitmap32* image, bool preload) {
    int id = Texture_FromBitmap32(image);
    // A negative id means no slot was made, and it goes back to the caller without a preload.
    if (id >= 0 && preload) Texture_Preload(id);
    return id;
}

void AssetImage_FillEntry(TexturePageEntry* e, int width, int height, int page) {
    *e = TexturePageEntry{};
    e->sourceWidth = e->targetWidth = e->boundingWidth = static_cast<int16_t>(width);
    e->sourceHeight = e->targetHeight = e->boundingHeight = static_cast<int16_t>(height);
    e->page = static_cast<int16_t>(page);
}

// Example: source 50 x 20, target width 100, bounding 128 x 64 and targetX 10 give s = 2, a 64 x
// 32 result and x0 = 5. The scale comes from the widths alone and serves both axes. On success the
// caller owns the returned block.
uint32_t* AssetImage_ReadEntry(const TexturePageEntry* e, int* width, int* height, int* scale) {
    *width = *height = 0;
    *scale = 1;
    DeviceTexture* device = e ? Texture_GetDevice(e->page) : nullptr;
    if (!device || e->sourceWidth <= 0 || e->sourceHeight <= 0) return nullptr;
    uint32_t* source = Texture_ReadPixelsForward(device, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    if (!source) return nullptr;
    int s = std::max(1, e->targetWidth / e->sourceWidth);
    int w = std::max(1, e->boundingWidth / s), h = std::max(1, e->boundingHeight / s);
    auto* out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(w) * h * 4));
    // The trimmed rectangle goes back where the trim took it from; what would
    // fall outside the frame is cut.
    int x0 = e->targetX / s, y0 = e->targetY / s;
    for (int row = 0; row < e->sourceHeight; ++row) {
        int y = y0 + row;
        if (y < 0 || y >= h) continue;
        // Columns are clipped on both sides: x0 = -3 starts copying at source column 3, which
        // lands in column 0 of the result.
        int from = std::max(0, -x0), to = std::min<int>(e->sourceWidth, w - x0);
        // The column range is the same for every row, so an empty one ends the loop, while a row
        // outside the frame is merely skipped.
        if (to <= from) break;
        std::memcpy(out + static_cast<size_t>(y) * w + x0 + from,
                    source + static_cast<size_t>(row) * e->sourceWidth + from, static_cast<size_t>(to - from) * 4);
    }
    MemFree(source);
    *width = w;
    *height = h;
    *scale = s;
    return out;
}

int32_t AssetImage_StartDownload(const char* url, AsyncCompletion completion, AsyncCleanup cleanup, void* userData) {
    Http_ReportErrors = true;
    DsMutexScope lock;
    HttpRequest* request = new HttpRequest(url, nullptr, completion);
    // Cleanup and user data are filled in before Http_Start, after which the request is no longer
    // touched here.
    request->cleanup = cleanup;
    request->userData = userData;
    return Http_Start(request);
}

const uint8_t* AssetImage_Downloaded(HTTP_REQ_CONTEXT* record, int32_t* length) {
    // The record must be the base of an HttpRequest, as those made by AssetImage_StartDownload
    // are.
    HttpRequest* request = static_cast<HttpRequest*>(record);
    *length = 0;
    // The HTTP layer has printed the failure when it collected the worker.
    if (!request->error.empty()) return nullptr;
    if (!request->data || request->dataLength.load() <= 0) return nullptr;
    *length = request->dataLength.load();
    return request->data;
}

// The map is made for failures too. A 404 that arrives with a body gives "status" 0 and
// "http_status" 404, yet returns null with size 0, so callers must test the pointer and not the
// map's "status".
const uint8_t* AssetImage_DownloadResult(HTTP_REQ_CONTEXT* request, int index, int32_t* mapId, size_t* size) {
    int32_t length = 0;
    const uint8_t* data = AssetImage_Downloaded(request, &length);
    const int32_t status = request->httpStatus.load();
    const DsMapPair pairs[] = {{"filename", 0, request->url.c_str()},
                               {"id", static_cast<double>(index), nullptr},
                               {"http_status", static_cast<double>(status), nullptr},
                               {"status", data ? 0.0 : -1.0, nullptr}};
    *mapId = DsMap_CreateFromPairs(4, pairs);
    *size = status == 200 && data ? static_cast<size_t>(length) : 0;
    return *size ? data : nullptr;
}
