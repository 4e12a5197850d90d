// Skeletal sprites: a sprite source with "skeleton" (the skeleton text) and
// "regions" (its region images, named by their file names without ".png"):
//
//   {"skeleton": "sprites/hero/hero.json", "regions": ["sprites/hero/body.png", ...],
//    "precise": true, "origin": [x, y]}
//
// The images are trimmed and packed onto one page, the smallest square that
// holds them; what trimming took off becomes each region's offset and size
// before packing in the atlas text. The record's body holds the two texts,
// scrambled, and the page as PNG; `kdat skeleton-files` writes the same as
// NAME.json, NAME.atlas and NAME.png for sprite_add.
#include <fstream>
#include <stdexcept>

#include "Build.h"
#include "DumpReader.h"
#include "platform/SkelScramble.h"

namespace kdat {

namespace {

std::string Stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

SpriteSource LoadSkeletonSprite(const GameSources& game, const Node& n, const std::string& name) {
    n.AllowOnly({"name", "skeleton", "regions", "origin", "precise"});
    SpriteSource s;
    s.skeletal = true;
    s.precise = n.Bool("precise", true);
    s.width = s.height = 1;
    Node origin = n.Get("origin");
    if (!origin.IsNull()) {
        if (origin.Size() != 2) origin.Fail("must be [x, y]");
        s.xorigin = origin.At(0).AsInt32();
        s.yorigin = origin.At(1).AsInt32();
    }
    std::vector<uint8_t> text = ReadBytes(NeedSource(game, n.Need("skeleton").AsString(), n.Get("skeleton")), n);
    s.skeletonText.assign(text.begin(), text.end());

    Node regions = n.Need("regions");
    std::vector<Image> images;
    std::vector<std::string> names;
    for (size_t i = 0; i < regions.Size(); ++i) {
        images.push_back(ReadPng(NeedSource(game, regions.At(i).AsString(), regions.At(i))));
        names.push_back(Stem(regions.At(i).AsString()));
        for (size_t j = 0; j < i; ++j)
            if (names[j] == names[i]) regions.At(i).Fail("repeats the region name \"" + names[i] + "\"");
    }
    // The smallest square page that holds every region.
    std::vector<Placement> placements;
    std::vector<Image> pages;
    int size = 16;
    for (;; size *= 2) {
        if (size > kPageSize) regions.Fail("do not fit on one page of " + std::to_string(kPageSize));
        try {
            pages = PackImages(images, &placements, size);
        } catch (const std::exception&) {
            continue;  // an image wider than the page: a larger one
        }
        if (pages.size() <= 1) break;
    }
    Image page = pages.empty() ? Image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)}
                               : pages[0];
    s.pageWidth = page.width;
    s.pageHeight = page.height;
    s.pageImage = EncodePng(page);
    s.pageName = name + ".png";
    std::string atlas = s.pageName + "\n  size: " + std::to_string(page.width) + ", " + std::to_string(page.height) + "\n";
    for (size_t i = 0; i < images.size(); ++i) {
        const Placement& p = placements[i];
        auto pair = [](int a, int b) { return std::to_string(a) + ", " + std::to_string(b) + "\n"; };
        atlas += names[i] + "\n  xy: " + pair(p.x, p.y) + "  size: " + pair(p.width, p.height) +
                 "  orig: " + pair(p.boundWidth, p.boundHeight) +
                 "  offset: " + pair(p.targetX, p.boundHeight - p.targetY - p.height);
    }
    s.atlasText = atlas;
    return s;
}

void WriteSkeletonBody(Writer& out, const SpriteSource& s) {
    std::string skeleton = skel::Scramble(s.skeletonText), atlas = skel::Scramble(s.atlasText);
    out.U32(0);
    out.U32(static_cast<uint32_t>(skeleton.size()));
    out.U32(static_cast<uint32_t>(atlas.size()));
    out.U32(static_cast<uint32_t>(s.pageImage.size()));
    out.I32(s.pageWidth);
    out.I32(s.pageHeight);
    out.Raw(skeleton.data(), skeleton.size());
    out.Raw(atlas.data(), atlas.size());
    out.Raw(s.pageImage.data(), s.pageImage.size());
}

void DumpSkeletonBody(Context& c, uint64_t at) {
    c.r.Need(at, 24, "skeleton body");
    uint32_t J = c.r.U32(at + 4), A = c.r.U32(at + 8), P = c.r.U32(at + 12);
    c.r.Need(at + 24, static_cast<uint64_t>(J) + A + P, "skeleton texts and page");
    c.Line("  skeleton text %u bytes, atlas text %u bytes, page image %u bytes, page %dx%d", J, A, P,
           c.r.I32(at + 16), c.r.I32(at + 20));
    auto print = [&](const char* what, uint64_t from, uint32_t length) {
        c.Line("  %s:", what);
        std::string text = skel::Unscramble(c.r.At(from), length);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            c.Line("    %s", text.substr(start, end - start).c_str());
            start = end + 1;
        }
    };
    print("skeleton", at + 24, J);
    print("atlas", at + 24 + J, A);
}

int WriteSkeletonFiles(const std::string& sourceDir, const std::string& sprite, const std::string& outDir) {
    try {
        GameSources game;
        game.dir = sourceDir;
        auto doc = std::make_unique<JsonDoc>(sourceDir + "/sprites/" + sprite + ".json");
        SpriteSource s = LoadSkeletonSprite(game, doc->Root(), sprite);
        std::string base = outDir + "/" + sprite;
        std::ofstream(base + ".json", std::ios::binary) << s.skeletonText;
        std::ofstream(base + ".atlas", std::ios::binary) << s.atlasText;
        std::ofstream(base + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(s.pageImage.data()), static_cast<std::streamsize>(s.pageImage.size()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kdat: %s\n", e.what());
        return 1;
    }
}

}  // namespace kdat
