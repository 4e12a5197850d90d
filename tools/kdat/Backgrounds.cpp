// Backgrounds: the `backgrounds` list of game.json, each in
// backgrounds/<name>.json (or inline with its "name"):
//
//   {"image": "images/sky.png", "transparent": false, "smooth": false, "preload": false}
//
// One PNG and one texture page entry each; rooms and tiles name them. Game
// data of the version-2 mode gets the longer record, its tile set from
//   "tileset": {"tileWidth", "tileHeight", "borderX", "borderY", "columns",
//               "framesPerTile", "tiles": [frame ids, framesPerTile per tile]}
#include "Build.h"
#include "DumpReader.h"

namespace kdat {

namespace {

BackgroundSource LoadBackground(GameSources& game, const Node& n) {
    n.AllowOnly({"name", "image", "transparent", "smooth", "preload", "tileset"});
    BackgroundSource b;
    Node image = n.Need("image");
    b.entry = AddAssetImage(game, ReadPng(NeedSource(game, image.AsString(), image)), false);
    b.transparent = n.Bool("transparent", false);
    b.smooth = n.Bool("smooth", false);
    b.preload = n.Bool("preload", false);
    Node t = n.Get("tileset");
    if (!t.IsNull()) {
        t.AllowOnly({"tileWidth", "tileHeight", "borderX", "borderY", "columns", "framesPerTile", "tiles",
                     "frameTime"});
        b.tileset = true;
        b.tileWords = {t.UInt("tileWidth", 0), t.UInt("tileHeight", 0), t.UInt("borderX", 0), t.UInt("borderY", 0),
                       t.UInt("columns", 0), t.UInt("framesPerTile", 1)};
        Node frameTime = t.Get("frameTime");
        b.frameTime = frameTime.IsNull() ? 0 : frameTime.AsUInt64();
        Node tiles = t.Need("tiles");
        for (size_t i = 0; i < tiles.Size(); ++i) b.tileIds.push_back(tiles.At(i).AsInt32());
        if (b.tileWords[5] == 0 || b.tileIds.size() % b.tileWords[5] != 0)
            tiles.Fail("must hold framesPerTile ids for each tile");
    }
    return b;
}

}  // namespace

void LoadBackgrounds(GameSources& game) {
    for (const Resource& r : game.backgrounds)
        game.backgroundData.push_back(r.name.empty() ? BackgroundSource{} : LoadBackground(game, r.node));
}

void WriteBgnd(GameSources& game, Writer& out) {
    WriteResourceList(out, game.backgrounds, 4, [&](size_t i) {
        const BackgroundSource& b = game.backgroundData[i];
        for (bool flag : {b.transparent, b.smooth, b.preload}) out.U32(flag ? 1 : 0);
        out.Ref(EntryLabel(game, out, b.entry));
        if (game.major < 2) return;
        out.I32(b.tileset ? 2 : 0);
        for (uint32_t w : b.tileWords) out.U32(w);
        out.U32(b.tileset ? static_cast<uint32_t>(b.tileIds.size() / b.tileWords[5]) : 0);  // tile count
        out.Zero(4);  // a word not read
        out.U32(static_cast<uint32_t>(b.frameTime));  // the frame time, low word then high
        out.U32(static_cast<uint32_t>(b.frameTime >> 32));
        for (int32_t id : b.tileIds) out.I32(id);
    });
}

// ---- kdat dump ---------------------------------------------------------------------------

void DumpBgnd(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    const uint64_t end = uint64_t{k.offset} + k.size;
    DumpRecords(c, k, "backgrounds", [&](uint32_t i, uint64_t a) {
        if (a + 20 > end) Reader::Fail("background %u runs past the chunk", i);
        c.Line("[%u] %s transparent %u smooth %u preload %u entry %u", i, r.TextAt(a).c_str(), r.U32(a + 4),
               r.U32(a + 8), r.U32(a + 12), r.U32(a + 16));
        if (c.major < 2) return;
        if (a + 64 > end) Reader::Fail("background %u is too short for its tile set", i);
        int32_t version = r.I32(a + 20);
        if (version < 2) return;
        uint32_t frames = r.U32(a + 44), tiles = r.U32(a + 48);
        const unsigned long long frameTime = uint64_t{r.U32(a + 60)} << 32 | r.U32(a + 56);
        c.Line("  tile set %ux%u border %u,%u columns %u frames per tile %u tiles %u frame time %llu", r.U32(a + 24),
               r.U32(a + 28), r.U32(a + 32), r.U32(a + 36), r.U32(a + 40), frames, tiles, frameTime);
        uint64_t ids = uint64_t{frames} * tiles;
        if (ids > (end - a - 64) / 4) Reader::Fail("background %u: its tile table runs past the chunk", i);
        std::string list;
        for (uint64_t t = 0; t < ids; ++t) list += " " + std::to_string(r.I32(a + 64 + 4 * t));
        c.Line("  tile ids:%s", list.c_str());
    });
}

}  // namespace kdat
