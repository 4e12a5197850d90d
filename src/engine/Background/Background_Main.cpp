/*
 * Keeps the running game's backgrounds in one indexed list that the functions here fill, change
 * and look up. Game data enters through the BGND chunk reader, which empties the list first and
 * leaves it empty when a check fails. Scripts add or change backgrounds from files, URLs or other
 * backgrounds. A URL fills its slot later: a heap-allocated request carries the slot and options
 * to Background_OnImageLoaded, and Background_FreeRequestData deletes it. Room code gets sizes and
 * tile timing through two function pointers set at the end.
 */
#include "Background/Background_Main.h"

#include <algorithm>
#include <vector>

#include "Background/Background_Class.h"
#include "Code/Console.h"
#include "Core/AssetSlots.h"
#include "Core/GameData.h"
#include "Core/TexturePages.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

namespace {

// A slot can hold null, so code that looks a background up by index tests the result first.
constinit AssetList<CBackgroundClass> g_Backgrounds("__newbackground");

// The user data of a download: its slot and option bits.
struct BackgroundLoadRequest {
    // An index rather than a pointer, because the background can be deleted while its download is
    // still running.
    int index;
    uint32_t flags;  // 1 transparent, 2 smooth, 4 preload
};

void StartDownload(int index, const char* url, bool transparent, bool smooth, bool preload) {
    // On the heap because it must outlive this call. Transparent and preload without smooth give 1
    // | 4 = 5.
    auto* request = new BackgroundLoadRequest{
        index, (transparent ? 1u : 0u) | (smooth ? 2u : 0u) | (preload ? 4u : 0u)};
    AssetImage_StartDownload(url, Background_OnImageLoaded, Background_FreeRequestData, request);
}

// An empty slot made ready for a background of its own.
CBackgroundClass* Fill(int index) {
    // A background already in the slot is kept with its contents. Callers check the range first.
    if (!g_Backgrounds.Get(index)) g_Backgrounds.Put(index, new CBackgroundClass);
    g_Backgrounds.NameIfUnnamed(index);
    return g_Backgrounds.Get(index);
}

}  // namespace

// ---- The list ------------------------------------------------------------------------------

void Background_FreeAll() { g_Backgrounds.Clear(); }
void Background_Init() { Background_FreeAll(); }

bool Background_LoadChunk(const GameDataChunk& chunk) {
    Background_Init();
    const GameDataView& block = chunk.block;
    uint32_t count = 0;
    // Makes sure the count word fits, and keeps the size - 4 below from wrapping round.
    if (chunk.size < 4) return GameData_Fail("the background list is cut off");
    if (!block.List(chunk.offset, &count)) return false;
    // Dividing avoids the overflow that 4 * count could have: a 20-byte chunk has room for (20 -
    // 4) / 4 = 4 offsets.
    if (count > (chunk.size - 4) / 4) return GameData_Fail("%u background offsets run past the chunk", count);
    // The first byte after the offset table: with the chunk at 100 and 3 offsets, 100 + 4 + 12 =
    // 116.
    const uint32_t recordsStart = chunk.offset + 4 + 4 * count;
    const bool version2 = GameData_State().layerMode;
    // Must be in ascending order for the binary search below.
    std::vector<uint32_t> entries = GameData_TexturePageEntryOffsets(block);
    g_Backgrounds.Resize(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = block.Entry(chunk.offset, i);
        // A zero offset leaves the slot empty, so later backgrounds keep their indices.
        if (record == 0) continue;
        const char* name = nullptr;
        uint32_t entry = 0;
        bool ok = record >= recordsStart && record < chunk.End();
        if (!ok) GameData_Fail("background %u at offset %u lies outside the records", i, record);
        ok = ok && block.StringAt(record, &name) && block.U32(record + 16, &entry);
        // Entry 0 means no texture page entry and skips the search; LoadFromChunk then gets null.
        if (ok && entry != 0 && !std::binary_search(entries.begin(), entries.end(), entry)) {
            ok = GameData_Fail("background %u names a texture page entry at offset %u that TPAG does not hold", i,
                               entry);
        }
        // Put in the list before loading, so that clearing the list on failure deletes this one
        // too.
        auto* background = new CBackgroundClass;
        g_Backgrounds.Put(i, background);
        auto* page = entry ? reinterpret_cast<TexturePageEntry*>(block.At(entry)) : nullptr;
        if (!ok || !background->LoadFromChunk(block, record, chunk.End(), page, version2)) {
            // One bad record drops the backgrounds already loaded, so a partly filled list is
            // never left behind.
            Background_Init();
            return false;
        }
        g_Backgrounds.SetName(i, name ? name : "");
    }
    return true;
}

void Background_RegisterChunkReader() { GameData_RegisterChunk("BGND", Background_LoadChunk, Background_Init); }

void Background_CreateAllTextures() {
    g_Backgrounds.ForEach([](CBackgroundClass* background) {
        background->CreateTexture();
        background->BuildOwnTexturePageEntry();
    });
}

int Background_Count() { return g_Backgrounds.Count(); }
bool Background_Exists(int index) { return g_Backgrounds.Exists(index); }
CBackgroundClass* Background_Get(int index) { return g_Backgrounds.Get(index); }
const char* Background_GetName(int index) { return g_Backgrounds.NameOrUndefined(index); }
int Background_Find(const char* name) { return g_Backgrounds.Find(name); }

// On false, out is left untouched. The tile ids are passed on as a pointer into the game data, so
// out does not own them.
bool Background_Tileset(int index, TilesetInfo* out) {
    const CBackgroundClass* b = Background_Get(index);
    if (!b) return false;
    *out = TilesetInfo{b->width,
                       b->height,
                       b->GetTexture(),
                       static_cast<int>(b->tile_width),
                       static_cast<int>(b->tile_height),
                       static_cast<int>(b->border_x),
                       static_cast<int>(b->border_y),
                       static_cast<int>(b->tile_columns),
                       static_cast<int>(b->frames_per_tile),
                       static_cast<int>(b->tile_count),
                       b->tile_ids};
    return true;
}

// ---- Adding and changing backgrounds ---------------------------------------------------------

int Background_AppendSlot() { return g_Backgrounds.Append(nullptr); }
int Background_AddEmpty() { return g_Backgrounds.Append(new CBackgroundClass); }

int Background_Add(const char* path, bool transparent, bool smooth, bool preload) {
    if (!path) return -1;
    if (AssetImage_IsUrl(path)) {
        // The index is returned at once, with the background still empty until the download
        // arrives.
        int index = Background_AddEmpty();
        StartDownload(index, path, transparent, smooth, preload);
        return index;
    }
    // Tested before a slot is appended, so a missing file uses up no index.
    if (!AssetImage_FileExists(path)) return -1;
    int index = Background_AddEmpty();
    // The last argument is keepAlpha: the image's own alpha is asked for just when transparent is
    // off.
    if (!g_Backgrounds.Get(index)->LoadFromFile(path, transparent, smooth, preload, !transparent)) {
        g_Backgrounds.GiveBack(index);
        return -1;
    }
    return index;
}

bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload) {
    if (!g_Backgrounds.InRange(index) || !path) return false;
    // Filled before the path is looked at, so an empty slot in range holds a background afterwards
    // even when the result is false.
    CBackgroundClass* background = Fill(index);
    if (AssetImage_IsUrl(path)) {
        StartDownload(index, path, transparent, smooth, preload);
        return false;
    }
    if (!AssetImage_FileExists(path)) return false;
    return background->LoadFromFile(path, transparent, smooth, preload, !transparent);
}

int Background_Duplicate(int index) {
    if (!Background_Exists(index)) return -1;
    int copy = Background_AddEmpty();
    g_Backgrounds.Get(copy)->CopyFrom(g_Backgrounds.Get(index));
    // Gives the copy an image of its own, read back from its page. The result is ignored, since
    // false also means that it holds an image already.
    g_Backgrounds.Get(copy)->GrabImageFromTexture();
    return copy;
}

bool Background_Assign(int target, int source) {
    if (!Background_Exists(source) || !g_Backgrounds.InRange(target)) return false;
    // Returns early so that a background is never copied onto itself.
    if (target == source) return true;
    Fill(target)->CopyFrom(g_Backgrounds.Get(source));
    return true;
}

bool Background_Delete(int index) { return g_Backgrounds.Delete(index); }
void Background_Shutdown() { Background_FreeAll(); }

// ---- Downloads -----------------------------------------------------------------------------

int32_t Background_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* user, int32_t* mapId) {
    const auto* load = static_cast<const BackgroundLoadRequest*>(user);
    size_t size = 0;
    const uint8_t* data = AssetImage_DownloadResult(request, load->index, mapId, &size);
    // Null when the background was deleted meanwhile: the data is then dropped, but the event is
    // still returned.
    CBackgroundClass* background = Background_Get(load->index);
    if (data && background) {
        // Undoes the packing of StartDownload: 5 gives transparent and preload, without smooth.
        bool transparent = load->flags & 1, smooth = load->flags & 2, preload = load->flags & 4;
        // Only the decoder the first bytes name is tried, as for sprites.
        bool ok = false;
        switch (AssetImage_KindOf(data, size)) {
        case AssetImageKind::JPEG: ok = background->LoadJPEG(data, size, transparent, smooth, preload, !transparent); break;
        case AssetImageKind::GIF: ok = background->LoadGIF(data, size, transparent, smooth, preload, !transparent); break;
        case AssetImageKind::PNG: ok = background->LoadPNG(data, size, transparent, smooth, preload, !transparent); break;
        case AssetImageKind::None: break;
        }
        if (!ok) g_OutputConsole.Output("Failed to decode data in Sprite_Add %s\n", request->url.c_str());
    }
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Background_FreeRequestData(HTTP_REQ_CONTEXT* request) {
    delete static_cast<BackgroundLoadRequest*>(request->userData);
    // With the pointer cleared, a second call deletes null, which does nothing.
    request->userData = nullptr;
}

namespace {

bool BackgroundSizeForRoom(int32_t index, int32_t* width, int32_t* height) {
    const CBackgroundClass* b = Background_Get(index);
    if (!b) return false;
    *width = b->width;
    *height = b->height;
    return true;
}

bool TilesetTimingForRoom(int32_t index, uint64_t* frameTime, uint32_t* framesPerTile) {
    const CBackgroundClass* b = Background_Get(index);
    if (!b) return false;
    *frameTime = static_cast<uint64_t>(b->further[1]) << 32 | b->further[0];
    *framesPerTile = b->frames_per_tile;
    return true;
}

// Rooms scale their stretched backgrounds and step their tile sets' frames
// from the start of the program.
const ServiceInstaller s_backgroundMainServices([] {
    g_RoomAssets.backgroundSize = BackgroundSizeForRoom;
    g_RoomAssets.tilesetTiming = TilesetTimingForRoom;
});

}  // namespace
