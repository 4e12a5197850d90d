/*
 * Keeps the game's sprites in numbered slots beside an index of their names, and offers them to
 * instances and rooms by number. A slot gets its sprite from the game data chunk, an image or
 * vector file, a download or a copy of another sprite; Register then ties the sprite to its number
 * and name, so it has to follow the naming of the slot. A download takes its slot at once and
 * fills it later, when Sprite_OnImageLoaded looks the sprite up again by number. Collision and
 * room code reaches the sprites through function pointers installed during static initialisation.
 */
#include "Sprite/Sprite_Main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "Code/Console.h"
#include "Core/AssetSlots.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Core/TexturePages.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Platform/CProbeMap.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

namespace {

// Being constinit, the list is ready before any dynamic initialiser of the program runs.
constinit AssetList<CSprite> g_Sprites("__newsprite");
// Find looks names up here; a sprite's name goes in once its slot is set.
CProbeMap* g_NameIndex = nullptr;

// Made on first use, so lookups and inserts work again after Sprite_DeleteAll has dropped the
// index. A reference must not be kept across that call.
CProbeMap& NameIndex() {
    if (!g_NameIndex) g_NameIndex = new CProbeMap();
    return *g_NameIndex;
}

// A new slot holding a new empty sprite.
int AppendSlot() { return g_Sprites.Append(new CSprite); }

// The sprite's own view of its slot, and its name in the index.
void Register(int index) {
    // The slot must already hold a sprite, as the pointer is used unchecked. The sprite's name is
    // the pointer the list hands out, not a copy made here. Running this after a load or a
    // CopyFrom leaves the sprite with its own slot's number and name, whatever was in those fields
    // before.
    CSprite* sprite = g_Sprites.Get(index);
    sprite->index = index;
    sprite->name = g_Sprites.Name(index);
    NameIndex().Insert(sprite->name, index);
}

// An empty slot made ready for a sprite of its own: true when it was empty.
bool Fill(int index) {
    // Callers check the range first. A sprite already in the slot is left as it is, and the result
    // tells Sprite_Replace whether a new one needs registering.
    if (g_Sprites.Get(index)) return false;
    g_Sprites.Put(index, new CSprite);
    g_Sprites.NameIfUnnamed(index);
    return true;
}

bool HasExtension(const char* path, const char* extension) {
    size_t n = std::strlen(path), e = std::strlen(extension);
    // The length test keeps n - e from wrapping below zero, and a path that is nothing but the
    // extension does not match. For "a.VXS" and ".vxs" the comparison starts at offset 1 and
    // ignores case.
    return n > e && strcasecmp(path + n - e, extension) == 0;
}

void StartDownload(int index, const char* url, int frames, bool precise, bool transparent, bool smooth,
                   bool preload, int xo, int yo) {
    // The request carries the slot number, not the sprite, which may be deleted while the download
    // runs. It lives until Sprite_FreeRequestData. The switches are packed into bits: precise and
    // smooth together give 1 | 4 = 5.
    auto* request = new SpriteLoadRequest{index, frames, xo, yo,
                                          (precise ? 1u : 0u) | (transparent ? 2u : 0u) | (smooth ? 4u : 0u) |
                                              (preload ? 8u : 0u)};
    AssetImage_StartDownload(url, Sprite_OnImageLoaded, Sprite_FreeRequestData, request);
}

// A copy of a sprite whose frames lie on the game data's pages takes its
// frames back from the device, so that it can be changed on its own. A page
// that holds an image scaled down still draws at the source's size.
void TakeFramesFromPages(CSprite* copy) {
    // The grab comes last because it does the work, and only for a copy without images of its own
    // that uses game data entries. If it fails, the copy goes on using the shared entries.
    if (copy->image_count != 0 || !copy->UsesGameDataEntries() || !copy->GrabFramesFromTextures()) return;
    std::vector<TexturePageEntry> shared(copy->frame_count);
    // The old sizes are saved by value, since the array that leads to them is freed next. Only
    // that array is freed, not the entries it points to.
    for (int i = 0; i < copy->frame_count; ++i) shared[i] = *copy->entries[i];
    MemFree(copy->entries);
    copy->entries = nullptr;
    copy->CreateTextures();
    copy->BuildOwnTexturePageEntries();
    for (int i = 0; i < copy->owned_entry_count && i < copy->frame_count; ++i) {
        // The scale is the whole number of target pixels per source pixel, taken from the width
        // and used for both axes. A shared entry 128 wide from a source of 64 gives 2, so an own
        // entry of 64 by 32 becomes 128 by 64. The inner max avoids a division by zero and the
        // outer one keeps the scale from falling below 1.
        int s = std::max(1, shared[i].targetWidth / std::max<int>(1, shared[i].sourceWidth));
        TexturePageEntry* e = copy->entries[i];
        e->targetWidth = e->boundingWidth = static_cast<int16_t>(e->targetWidth * s);
        e->targetHeight = e->boundingHeight = static_cast<int16_t>(e->targetHeight * s);
    }
}

}  // namespace

// ---- The list ------------------------------------------------------------------------------

void Sprite_DeleteAll() {
    delete g_NameIndex;
    g_NameIndex = nullptr;
    g_Sprites.Clear();
}

void Sprite_Init() { Sprite_DeleteAll(); }

bool Sprite_LoadChunk(const GameDataChunk& chunk) {
    Sprite_Init();
    std::string error;
    ChunkReader r(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, "SPRT", &error);
    int n = r.List(chunk.offset, "sprite list");
    if (n < 0) return ChunkReader::Report(chunk, error);
    // entryOffsets only points into this vector, so the vector has to outlive the loop.
    std::vector<uint32_t> offsets = GameData_TexturePageEntryOffsets(chunk.block);
    SpriteEntryOffsets entryOffsets{offsets.data(), offsets.size()};
    g_Sprites.Resize(n);
    for (int i = 0; i < n; ++i) {
        // A count comes first and the record offsets follow, four bytes each, so sprite 3 is read
        // at chunk.offset + 16. An offset of 0 leaves the slot empty but keeps the numbers of the
        // sprites after it.
        uint32_t record = r.U32(chunk.offset + 4 + 4 * i);
        if (record == 0) continue;
        auto* sprite = new CSprite;
        // Stored before it is loaded, so that a failure below deletes it with the rest of the
        // list. One bad record discards every sprite read so far.
        g_Sprites.Put(i, sprite);
        std::string name;
        if (!sprite->LoadFromChunk(r, record, entryOffsets) || !r.Text(r.U32(record), &name, "sprite name")) {
            Sprite_Init();
            return ChunkReader::Report(chunk, error);
        }
        // Register reads the name back from the slot, so it must be set first.
        g_Sprites.SetName(i, name.c_str());
        Register(i);
    }
    return true;
}

void Sprite_RegisterChunkReader() { GameData_RegisterChunk("SPRT", Sprite_LoadChunk, Sprite_Init); }

int Sprite_Count() { return g_Sprites.Count(); }
bool Sprite_Exists(int index) { return g_Sprites.Exists(index); }
CSprite* Sprite_Get(int index) { return g_Sprites.Get(index); }
const char* Sprite_GetName(int index) { return g_Sprites.NameOrUndefined(index); }

int Sprite_Find(const char* name) {
    if (!name) return -1;
    const int32_t* index = NameIndex().Find(name);
    return index ? *index : -1;
}

// ---- Adding and changing sprites -----------------------------------------------------------

int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload, int xo,
               int yo) {
    if (!path) return -1;
    int index = AppendSlot();
    // A URL returns its number straight away. The sprite is registered but stays empty until the
    // download completes.
    if (AssetImage_IsUrl(path)) {
        StartDownload(index, path, frames, precise, transparent, smooth, preload, xo, yo);
        Register(index);
        return index;
    }
    CSprite* sprite = g_Sprites.Get(index);
    bool ok = AssetImage_FileExists(path) &&
              (HasExtension(path, ".vxs") ? sprite->LoadVectorFile(path, xo, yo)
                                          : sprite->LoadFromFile(path, frames, precise, transparent, smooth, preload,
                                                                 xo, yo, !transparent));
    // Registration waits for a successful load, so a failed one has only the slot to hand back and
    // no name to remove from the index.
    if (!ok) {
        g_Sprites.GiveBack(index);
        return -1;
    }
    Register(index);
    return index;
}

int Sprite_AddEmpty() {
    int index = AppendSlot();
    Register(index);
    return index;
}

bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xo, int yo) {
    // Being in range is enough: an empty slot, such as one left by Sprite_Delete, gets a new
    // sprite. That sprite stays there even if the file turns out to be missing.
    if (!g_Sprites.InRange(index) || !path) return false;
    if (Fill(index)) Register(index);
    if (AssetImage_IsUrl(path)) {
        StartDownload(index, path, frames, precise, transparent, smooth, preload, xo, yo);
        // False because nothing has been replaced yet, although the download is under way.
        return false;
    }
    if (!AssetImage_FileExists(path)) return false;
    bool ok = g_Sprites.Get(index)->LoadFromFile(path, frames, precise, transparent, smooth, preload, xo, yo,
                                                 !transparent);
    // Done whether or not the load worked, as the sprite stays in its slot either way.
    Register(index);
    return ok;
}

int Sprite_Duplicate(int index) {
    if (!Sprite_Exists(index)) return -1;
    int copy = AppendSlot();
    g_Sprites.Get(copy)->CopyFrom(g_Sprites.Get(index));
    // Gives the copy frames of its own where it can. Sprite_Assign leaves this step out.
    TakeFramesFromPages(g_Sprites.Get(copy));
    Register(copy);
    return copy;
}

bool Sprite_Assign(int target, int source) {
    // The source must hold a sprite, but the target may be an empty slot, which Fill supplies.
    if (!Sprite_Exists(source) || !g_Sprites.InRange(target)) return false;
    Fill(target);
    g_Sprites.Get(target)->CopyFrom(g_Sprites.Get(source));
    Register(target);
    return true;
}

bool Sprite_Delete(int index) {
    if (!Sprite_Exists(index)) return false;
    // The name is fetched through the slot, so it leaves the index before the slot is emptied.
    if (const char* name = g_Sprites.Name(index)) NameIndex().Erase(name);
    return g_Sprites.Delete(index);
}

// ---- Downloads -----------------------------------------------------------------------------

int32_t Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* user, int32_t* mapId) {
    const SpriteLoadRequest* load = static_cast<const SpriteLoadRequest*>(user);
    size_t size = 0;
    // Called before the sprite is checked, so that mapId is passed on even when the sprite has
    // gone.
    const uint8_t* data = AssetImage_DownloadResult(request, load->index, mapId, &size);
    CSprite* sprite = Sprite_Get(load->index);
    if (data && sprite) {
        bool precise = load->flags & 1, transparent = load->flags & 2, smooth = load->flags & 4;
        bool ok = false;
        // The format is judged from the downloaded bytes, not from the URL. An unknown one leaves
        // ok false and is reported like a failed decode.
        switch (AssetImage_KindOf(data, size)) {
        case AssetImageKind::JPEG:
            ok = sprite->LoadJPEG(data, size, load->frames, precise, transparent, smooth, load->xorigin,
                                  load->yorigin, !transparent);
            break;
        case AssetImageKind::GIF:
            ok = sprite->LoadGIF(data, size, load->frames, precise, transparent, smooth, load->xorigin,
                                 load->yorigin, !transparent);
            break;
        case AssetImageKind::PNG:
            ok = sprite->LoadPNG(data, size, load->frames, precise, transparent, smooth, load->xorigin,
                                 load->yorigin, !transparent);
            break;
        case AssetImageKind::None: break;
        }
        if (!ok) g_OutputConsole.Output("Failed to decode data in Sprite_Add %s\n", request->url.c_str());
        Register(load->index);
    }
    // The same event is returned for a good image, a failed one and a deleted sprite.
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Sprite_FreeRequestData(HTTP_REQ_CONTEXT* request) {
    // Matches the new in StartDownload; the completion only reads the request.
    delete static_cast<SpriteLoadRequest*>(request->userData);
    request->userData = nullptr;
}

// ---- Start and end -------------------------------------------------------------------------

void Sprite_PrepareAll() {
    g_Sprites.ForEach([](CSprite* sprite) {
        // Textures are made before entries, the same order as in TakeFramesFromPages.
        sprite->CreateTextures();
        sprite->BuildOwnTexturePageEntries();
    });
}

void Sprite_Shutdown() {
    g_Sprites.ForEach([](CSprite* sprite) {
        // The name belongs to the list, which is about to be cleared. Textures are freed while the
        // sprites still exist.
        sprite->name = nullptr;
        sprite->FreeFrameTextures();
    });
    Sprite_DeleteAll();
}

namespace {

bool MaskInfo(int sprite, SpriteMaskInfo* out) {
    const CSprite* s = Sprite_Get(sprite);
    // On false the output is left untouched.
    if (!s) return false;
    out->frames = s->frame_count;
    // The edges are inclusive: a full box on a sprite 32 wide runs from 0 to 31.
    out->bbox = IntRect{s->bbox_left, s->bbox_top, s->bbox_right, s->bbox_bottom};
    out->xorigin = s->xorigin;
    out->yorigin = s->yorigin;
    out->precise = s->precise;
    out->skeletal = s->kind == SPRITE_SKELETAL;
    return true;
}

bool CollidePoint(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                  int px, int py) {
    // This and the other collision forwards use the first sprite unchecked, so its slot must hold
    // one.
    return Sprite_Get(sprite)->CollidePoint(frame, box, x, y, xscale, yscale, angle, px, py);
}

bool CollideRect(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                 const IntRect& r) {
    return Sprite_Get(sprite)->CollideRect(frame, box, x, y, xscale, yscale, angle, r);
}

bool CollideEllipse(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                    const IntRect& r) {
    return Sprite_Get(sprite)->CollideEllipse(frame, box, x, y, xscale, yscale, angle, r);
}

bool CollideLine(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                 int x1, int y1, int x2, int y2) {
    return Sprite_Get(sprite)->CollideLine(frame, box, x, y, xscale, yscale, angle, x1, y1, x2, y2);
}

bool CollideMask(int sprite, int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                 int other, int otherFrame, const IntRect& otherBox, int ox, int oy, float oxscale, float oyscale,
                 float oangle) {
    // The other sprite may be missing: CollideSprite answers false for a null one.
    return Sprite_Get(sprite)->CollideSprite(frame, box, x, y, xscale, yscale, angle, Sprite_Get(other), otherFrame,
                                             otherBox, ox, oy, oxscale, oyscale, oangle);
}

// The frames a layer's animation wraps at: one for a skeleton.
bool SpriteFramesForRoom(int32_t sprite, float* frames) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return false;
    *frames = s->skeleton ? 1.0f : static_cast<float>(s->frame_count);
    return true;
}

// Instances take their frames, boxes and masks from the sprites from the
// start of the program, and rooms their layers' frame counts.
const ServiceInstaller s_spriteMainServices([] {
    // Only function pointers are stored, and each looks its sprite up by number when called, so
    // they stay valid when the list is cleared and loaded again.
    g_RoomAssets.spriteFrames = SpriteFramesForRoom;
    InstanceServices& sv = g_InstanceServices;
    sv.spriteMask = MaskInfo;
    sv.maskCollidePoint = CollidePoint;
    sv.maskCollideRect = CollideRect;
    sv.maskCollideEllipse = CollideEllipse;
    sv.maskCollideLine = CollideLine;
    sv.maskCollideMask = CollideMask;
});

}  // namespace
