// A skeletal sprite's shared skeleton: loading from the game data's record
// (texts unscrambled into copies, the page image embedded) and from files
// through the save area, the runtime's host callbacks, and the lists of
// animations, skins and slots.
#include "Animation/SkeletonAnimation_Class.h"

#include <cstring>

#include "Code/Console.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelJson.h"
#include "platform/SkelScramble.h"

namespace {

// The host's state during one load or free (main thread).
struct HostState {
    bool embedded = false;  // loading from a record, not from files
    const uint8_t* pageImage = nullptr;
    uint32_t pageImageLength = 0;
    int pageWidth = 0, pageHeight = 0;
    bool freeingAtlasTextures = false;
} g_Host;

void MakePageTexture(skel::AtlasPage* page, uint32_t* pixels, int width, int height) {
    if (!pixels) return;
    page->rendererObject =
        Texture_CreateFromPixels(width, height, pixels, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4);
}

void Skeleton_CreateAtlasPageTexture(skel::AtlasPage* page, const std::string& path) {
    int width = 0, height = 0;
    if (g_Host.embedded) {
        // The record's image; the page keeps the record's size, which the
        // texture coordinates follow, whatever size the image has.
        page->width = g_Host.pageWidth;
        page->height = g_Host.pageHeight;
        // Made as the game data's texture pages are: the image is read from
        // the game data when first drawn, so that it may load before the
        // device exists.
        if (Image_IsPNG(g_Host.pageImage, g_Host.pageImageLength) &&
            PNG_ReadSize(g_Host.pageImage, g_Host.pageImageLength, &width, &height, false) &&
            Image_SizeAllowed(width, height))
            page->rendererObject = Texture_CreateFromChunk(g_Host.pageImage, g_Host.pageImageLength, 0);
        return;
    }
    int size = 0;
    uint8_t* file = AssetImage_ReadFile(path.c_str(), &size);
    if (!file) return;
    uint32_t* pixels = PNG_DecodeToPixels(file, static_cast<size_t>(size), &width, &height, false);
    if (pixels) {
        page->width = width;
        page->height = height;
    }
    MakePageTexture(page, pixels, width, height);
    PNG_ReleaseDecoder();
    MemFree(file);
}

void Skeleton_FreeAtlasPageTexture(skel::AtlasPage* page) {
    if (!g_Host.freeingAtlasTextures || page->rendererObject < 0) return;
    Texture_Free(page->rendererObject);
    page->rendererObject = -1;
}

bool Skeleton_ReadFileCallback(const std::string& path, std::string* out) {
    int size = 0;
    uint8_t* data = AssetImage_ReadFile(path.c_str(), &size);
    if (!data) return false;
    out->assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    MemFree(data);
    return true;
}

}  // namespace

void Spine_ReportError(const char* text) { g_DebugConsole.Output("Spine Error:%s\n", text); }

void SkeletonAnimation_InstallHost() {
    skel::g_AtlasHost.createTexture = Skeleton_CreateAtlasPageTexture;
    skel::g_AtlasHost.freeTexture = Skeleton_FreeAtlasPageTexture;
    skel::g_AtlasHost.readFile = Skeleton_ReadFileCallback;
}

SkeletonAssets::~SkeletonAssets() = default;

SkeletonAnimationClass::SkeletonAnimationClass() = default;
SkeletonAnimationClass::~SkeletonAnimationClass() { Free(); }

const skel::SkeletonData* SkeletonAnimationClass::data() const { return assets_ ? assets_->data.get() : nullptr; }

bool SkeletonAnimationClass::IsValid() const { return json_ && assets_ && assets_->data && assets_->atlas; }

SkeletonAnimationClass* SkeletonAnimationClass::Load(const uint8_t* body, uint32_t J, uint32_t A, uint32_t P,
                                                     int pageWidth, int pageHeight) {
    SkeletonAnimationClass* made = new SkeletonAnimationClass();
    made->assets_ = std::make_shared<SkeletonAssets>();
    // Copies: the game data stays as read, so that it loads again the same.
    std::string skeletonText = skel::Unscramble(body, J);
    std::string atlasText = skel::Unscramble(body + J, A);
    SkeletonAnimation_InstallHost();
    g_Host.embedded = true;
    g_Host.pageImage = body + J + A;
    g_Host.pageImageLength = P;
    g_Host.pageWidth = pageWidth;
    g_Host.pageHeight = pageHeight;
    made->assets_->atlas = skel::Atlas::FromText(atlasText.data(), atlasText.size(), "", &made->error_);
    g_Host = HostState{};
    if (!made->assets_->atlas) return made;
    made->json_ = std::make_unique<skel::SkeletonJson>(made->assets_->atlas.get());
    made->assets_->data = made->json_->ReadSkeletonData(skeletonText.data(), skeletonText.size());
    if (!made->assets_->data) made->error_ = made->json_->error();
    return made;
}

SkeletonAnimationClass* SkeletonAnimationClass::LoadFromFile(const char* path) {
    SkeletonAnimationClass* made = new SkeletonAnimationClass();
    made->assets_ = std::make_shared<SkeletonAssets>();
    // DIR/NAME.EXT: the directory keeps its separator; a path without one has none.
    std::string p = path ? path : "";
    size_t slash = p.find_last_of("/\\");
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = p.find_last_of('.');
    if (dot == std::string::npos || dot < nameAt) dot = p.size();
    std::string directory = p.substr(0, nameAt), name = p.substr(nameAt, dot - nameAt);
    SkeletonAnimation_InstallHost();
    g_Host = HostState{};  // no embedded image: pages come from files
    made->assets_->atlas = skel::Atlas::FromFile(directory + name + ".atlas", &made->error_);
    if (!made->assets_->atlas) {
        Spine_ReportError(made->error_.c_str());
        return made;
    }
    const skel::Atlas& atlas = *made->assets_->atlas;
    if (!atlas.regions.empty())
        g_DebugConsole.Output("First region name: %s, x: %d, y: %d\n", atlas.regions[0]->name.c_str(),
                              atlas.regions[0]->x, atlas.regions[0]->y);
    g_DebugConsole.Output("First page name: %s, size: %d, %d\n", atlas.page->name.c_str(), atlas.page->width,
                          atlas.page->height);
    made->json_ = std::make_unique<skel::SkeletonJson>(made->assets_->atlas.get());
    made->assets_->data = made->json_->ReadSkeletonDataFile(directory + name + ".json");
    if (made->assets_->data) {
        if (made->assets_->data->defaultSkin)
            g_DebugConsole.Output("Default skin name: %s\n", made->assets_->data->defaultSkin->name.c_str());
    } else {
        made->error_ = made->json_->error();
        g_DebugConsole.Output("Error: %s\n", made->error_.c_str());
    }
    return made;
}

void SkeletonAnimationClass::Free() {
    if (!assets_) return;
    json_.reset();
    // The page texture goes with the sprite, even while instances still
    // hold the data (they then draw untextured until they are dropped).
    if (assets_->atlas) {
        g_Host.freeingAtlasTextures = true;
        if (skel::g_AtlasHost.freeTexture && assets_->atlas->page) skel::g_AtlasHost.freeTexture(assets_->atlas->page.get());
        g_Host.freeingAtlasTextures = false;
    }
    assets_.reset();
}

// ---- Lists ----------------------------------------------------------------------------------------

namespace {

void AddText(int list, const std::string& text) {
    DsMutexScope lock;
    CDS_List* l = g_DsLists.Get(list);
    if (!l) return;
    ScriptValue v;
    ScriptValue_InitString(&v, text.c_str());
    l->Add(&v);
    ScriptValue_Free(&v);
}

}  // namespace

void SkeletonAnimationClass::ListAnimations(int list) {
    if (const skel::SkeletonData* d = data())
        for (auto& a : d->animations) AddText(list, a->name);
}

void SkeletonAnimationClass::ListSkins(int list) {
    if (const skel::SkeletonData* d = data())
        for (auto& s : d->skins) AddText(list, s->name);
}

void SkeletonAnimationClass::ListSlots(int list) {
    const skel::SkeletonData* d = data();
    if (!d) return;
    for (auto& slot : d->slots) {
        const char* attachment = slot->attachmentName.empty() ? "(none)" : slot->attachmentName.c_str();
        const DsMapPair pairs[3] = {{"name", 0, slot->name.c_str()},
                                    {"bone", 0, slot->boneData->name.c_str()},
                                    {"attachment", 0, attachment}};
        int32_t map = DsMap_CreateFromPairs(3, pairs);
        DsMutexScope lock;
        CDS_List* l = g_DsLists.Get(list);
        if (!l) continue;
        ScriptValue v;
        ScriptValue_InitReal(&v, map);
        l->Add(&v);
    }
}
