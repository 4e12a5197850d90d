#pragma once
// The skeletal runtime's texture atlas: one page image and the named
// rectangles (regions) packed on it. The text is read by Atlas::FromText;
// the format is in SkeletonFormats.md. Page textures are made and freed by
// the host (AtlasHost), which knows the renderer.

#include <memory>
#include <string>
#include <vector>

namespace skel {

struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    int rendererObject = -1;  // the host's texture, -1 for none
};

struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // left, top, right, bottom on the page
    // Where the packed rectangle lies in the image before trimming: its
    // distance from the left and bottom edges, and that image's size.
    float offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    AtlasPage* page = nullptr;
};

struct AtlasHost {
    // Makes the page's texture from the image file at `path` (an embedded
    // image may stand in for it); may set the page's size.
    void (*createTexture)(AtlasPage* page, const std::string& path) = nullptr;
    void (*freeTexture)(AtlasPage* page) = nullptr;
    // The whole file; false when it cannot be read.
    bool (*readFile)(const std::string& path, std::string* out) = nullptr;
};
extern AtlasHost g_AtlasHost;

class Atlas {
public:
    ~Atlas();  // frees the page texture through the host
    // An atlas of one page from its text; null with `error` set when the
    // text is not one. The page's texture comes from `directory` + its name.
    static std::unique_ptr<Atlas> FromText(const char* text, size_t length, const std::string& directory,
                                           std::string* error);
    // Reads the file through the host first; null when it cannot be read.
    static std::unique_ptr<Atlas> FromFile(const std::string& path, std::string* error);
    // One page and one region, laid out by the caller (attachments made at
    // run time); such an atlas frees no texture.
    static std::unique_ptr<Atlas> Single(const std::string& pageName, const std::string& regionName);

    const AtlasRegion* FindRegion(const std::string& name) const;

    std::unique_ptr<AtlasPage> page;
    std::vector<std::unique_ptr<AtlasRegion>> regions;
    bool ownsTexture = true;
};

}  // namespace skel
