// Fonts: the `fonts` list of game.json, each in fonts/<name>.json:
//
//   {"file": "LiberationSans-Regular.ttf", "package": "fonts-liberation2",
//    "size": 8, "bold": false, "italic": false, "first": 32, "last": 127,
//    "charset": 1, "antialias": true}
//
// The face is looked for in the source folder, then in the search folders
// (the packaged fonts); a face not found fails the build naming the file
// and its package. Glyphs are rendered as the engine renders the faces it
// opens itself (size x 64 at 96 dpi), one per code from first to last (a
// code the face lacks takes its missing-glyph image), drawn from the line's
// top into one atlas that goes on a texture page untrimmed: glyph x and y
// count from the page entry's source corner.
#include <algorithm>

#include "Build.h"
#include "DumpReader.h"
#include "FontFace.h"

namespace kdat {

namespace {

constexpr int kAtlasWidth = 256;
constexpr int kAtlasGap = 1;
constexpr uint32_t kMapEntries = 256;

// Places each glyph image in rows of the atlas; glyphs without an image
// take (0, 0).
Image Atlas(std::vector<GlyphImage>& glyphs, std::vector<std::pair<int, int>>* at) {
    int x = 0, y = 0, rowHeight = 0, width = 1, height = 1;
    for (const GlyphImage& g : glyphs) {
        if (g.image.width == 0 || g.image.height == 0) {
            at->emplace_back(0, 0);
            continue;
        }
        if (x > 0 && x + g.image.width > kAtlasWidth) {
            x = 0;
            y += rowHeight + kAtlasGap;
            rowHeight = 0;
        }
        at->emplace_back(x, y);
        width = std::max(width, x + g.image.width);
        height = std::max(height, y + g.image.height);
        x += g.image.width + kAtlasGap;
        rowHeight = std::max(rowHeight, g.image.height);
    }
    Image atlas;
    atlas.width = width;
    atlas.height = height;
    atlas.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Image& image = glyphs[i].image;
        for (int row = 0; row < image.height && image.width > 0; ++row) {
            const uint8_t* from = &image.rgba[static_cast<size_t>(row) * image.width * 4];
            std::copy(from, from + image.width * 4,
                      &atlas.rgba[(static_cast<size_t>((*at)[i].second + row) * width + (*at)[i].first) * 4]);
        }
    }
    return atlas;
}

FontSource LoadFont(GameSources& game, const Node& n) {
    n.AllowOnly({"name", "file", "package", "size", "bold", "italic", "first", "last", "charset", "antialias"});
    FontSource f;
    std::vector<std::string> folders{game.dir};
    folders.insert(folders.end(), game.searchDirs.begin(), game.searchDirs.end());
    std::string file = n.Need("file").AsString();
    std::string path;
    try {
        path = FindFace(file, folders, n.String("package", "(none named)"));
    } catch (const Error& e) {
        n.Get("file").Fail(e.what());
    }
    f.size = n.Need("size").AsInt32();
    f.bold = n.Bool("bold", false);
    f.italic = n.Bool("italic", false);
    f.first = static_cast<int>(n.Get("first").IsNull() ? 32 : n.Get("first").AsInt(0, 0xFFFF));
    f.last = static_cast<int>(n.Get("last").IsNull() ? 127 : n.Get("last").AsInt(f.first, 0xFFFF));
    f.charset = static_cast<int>(n.Get("charset").IsNull() ? 1 : n.Get("charset").AsInt(0, 255));
    Node aa = n.Get("antialias");
    f.antialias = aa.IsNull() ? 3 : aa.IsNumber() ? static_cast<int>(aa.AsInt(0, 254)) : (aa.AsBool() ? 3 : 0);

    FontFace face(path);
    face.SetPoints(f.size);
    f.face = face.Family();
    std::vector<GlyphImage> glyphs;
    for (int code = f.first; code <= f.last; ++code) glyphs.push_back(face.Render(static_cast<uint32_t>(code), f.antialias != 0));
    std::vector<std::pair<int, int>> at;
    Image atlas = Atlas(glyphs, &at);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphImage& g = glyphs[i];
        f.glyphs.push_back({static_cast<int>(g.code), at[i].first, at[i].second, g.width, g.height, g.shift, g.offset});
    }
    f.entry = AddAssetImage(game, std::move(atlas), true);
    return f;
}

}  // namespace

void LoadFonts(GameSources& game) {
    for (const Resource& r : game.fonts) game.fontData.push_back(r.name.empty() ? FontSource{} : LoadFont(game, r.node));
}

void WriteFont(GameSources& game, Writer& out) {
    WriteResourceList(out, game.fonts, 1, [&](size_t i) {
        const FontSource& f = game.fontData[i];
        out.String(f.face);
        out.I32(f.size);
        out.U32(f.bold ? 1 : 0);
        out.U32(f.italic ? 1 : 0);
        out.U32(static_cast<uint32_t>(f.first & 0xFFFF) | static_cast<uint32_t>(f.charset & 0xFF) << 16 |
                static_cast<uint32_t>((f.antialias + 1) & 0xFF) << 24);
        out.I32(f.last);
        out.Ref(EntryLabel(game, out, f.entry));
        out.F32(1.0f);
        out.F32(1.0f);
        const uint32_t count = static_cast<uint32_t>(f.glyphs.size());
        out.U32(count);
        const uint32_t first = out.Pos() + 4 * count;
        for (uint32_t g = 0; g < count; ++g) out.U32(first + 16 * g);
        for (const FontSource::Glyph& g : f.glyphs) {
            out.U16(static_cast<uint16_t>(g.code));
            for (int v : {g.x, g.y, g.width, g.height, g.shift, g.offset, 0}) out.I16(static_cast<int16_t>(v));
        }
    });
    // The character map of sprite fonts: ASCII as it is, the rest "?".
    for (uint32_t c = 0; c < kMapEntries; ++c) out.U16(static_cast<uint16_t>(c < 128 ? c : '?'));
}

// ---- kdat dump ---------------------------------------------------------------------------

namespace {

// Runs of the character map: entries holding their own index, or one code.
std::string MapRuns(const Reader& r, uint64_t map) {
    std::string runs;
    uint32_t start = 0;
    auto at = [&](uint32_t i) { return r.Get<uint16_t>(map + 2 * i); };
    for (uint32_t i = 1; i <= kMapEntries; ++i) {
        bool own = at(start) == start;
        bool goesOn = i < kMapEntries && (own ? at(i) == i : at(i) == at(start));
        if (goesOn) continue;
        runs += " " + std::to_string(start) + (i - 1 > start ? ".." + std::to_string(i - 1) : "") + ": " +
                (own ? "own" : std::to_string(at(start)));
        start = i;
    }
    return runs;
}

}  // namespace

void DumpFont(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    if (k.size < 4 + 2 * kMapEntries) Reader::Fail("%u bytes hold no font list and character map", k.size);
    const uint64_t map = uint64_t{k.offset} + k.size - 2 * kMapEntries;
    DumpRecords(c, k, "fonts", [&](uint32_t i, uint64_t a) {
        if (a + 44 > map) Reader::Fail("font %u runs into the character map", i);
        uint32_t word = r.U32(a + 20), count = r.U32(a + 40);
        c.Line("[%u] %s face %s size %d bold %u italic %u", i, r.TextAt(a).c_str(), r.TextAt(a + 4).c_str(),
               r.I32(a + 8), r.U32(a + 12), r.U32(a + 16));
        c.Line("  first %u charset %u antialias+1 %u last %d entry %u scale %g,%g glyphs %u", word & 0xFFFF,
               (word >> 16) & 0xFF, word >> 24, r.I32(a + 24), r.U32(a + 28), r.F32(a + 32), r.F32(a + 36), count);
        if (count > (map - a - 44) / 4) Reader::Fail("font %u: %u glyph offsets run into the character map", i, count);
        for (uint32_t g = 0; g < count; ++g) {
            uint64_t at = r.U32(a + 44 + 4ull * g);
            if (at < k.offset || at + 16 > map) Reader::Fail("font %u: glyph %u at %" PRIu64 " lies outside the fonts", i, g, at);
            c.Line("  glyph %u at %d,%d %dx%d shift %d offset %d kerning %d", r.Get<uint16_t>(at),
                   r.Get<int16_t>(at + 2), r.Get<int16_t>(at + 4), r.Get<int16_t>(at + 6), r.Get<int16_t>(at + 8),
                   r.Get<int16_t>(at + 10), r.Get<int16_t>(at + 12), r.Get<int16_t>(at + 14));
        }
    });
    c.Line("character map:%s", MapRuns(r, map).c_str());
}

}  // namespace kdat
