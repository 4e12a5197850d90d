// SHDR: the "shaders" of game.json, each inline or in shaders/<name>.json:
//   {"name": "shGlow", "type": 2, "vertex": "shaders/glow.vert",
//    "fragment": "shaders/glow.frag", "attributes": ["in_Position", ...]}
// vertex and fragment name GLSL files, written as the entry's third source
// pair (the one the engine compiles); a shader without them has no pair and
// loads as an invalid shader. The other pairs stay empty and the entries are
// plain (no precompiled blocks). A game.json with a "shaders" list, even an
// empty one, gets the chunk. Its dump prints each entry as stored.
#include "Build.h"
#include "DumpReader.h"

namespace kdat {

namespace {

constexpr uint64_t kFixedFields = 44;
constexpr uint32_t kExtendedBit = 0x80000000u;
constexpr int kThirdPair = 2;

std::string SourceText(const GameSources& game, const Node& file) {
    const std::vector<uint8_t> bytes = ReadBytes(NeedSource(game, file.AsString(), file), file);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// A "shaders" list, even an empty one.
bool HasShaders(const GameSources& game) {
    return game.game.Has("shaders");
}

void WriteShdr(GameSources& game, Writer& out) {
    WriteResourceList(out, game.shaders, 4, [&](size_t i) {
        const Node& n = game.shaders[i].node;
        n.AllowOnly({"name", "type", "vertex", "fragment", "attributes"});
        const int32_t type = n.Need("type").AsInt32();
        if (type < 0) n.Get("type").Fail("must not be negative");
        out.U32(static_cast<uint32_t>(type));
        const bool hasPair = n.Has("vertex") || n.Has("fragment");
        for (int pair = 0; pair < 4; ++pair) {
            if (pair == kThirdPair && hasPair) {
                out.String(SourceText(game, n.Need("vertex")));
                out.String(SourceText(game, n.Need("fragment")));
            } else {
                out.U32(0);
                out.U32(0);
            }
        }
        Node attributes = n.Get("attributes");
        const size_t count = attributes.IsNull() ? 0 : attributes.Size();
        out.U32(static_cast<uint32_t>(count));
        for (size_t k = 0; k < count; ++k)
            out.String(attributes.At(k).AsString());
    });
}

void DumpShdr(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "shaders", [&](uint32_t i, uint64_t rec) {
        r.Need(rec, kFixedFields, "shader entry");
        const uint32_t typeWord = r.U32(rec + 4);
        const uint32_t count = r.U32(rec + 40);
        r.Need(rec + kFixedFields, 4ull * count, "attribute names");
        c.Line("[%u] %s type %u%s attributes %u", i, r.TextAt(rec).c_str(), typeWord & ~kExtendedBit,
               typeWord & kExtendedBit ? " extended" : "", count);
        for (int pair = 0; pair < 4; ++pair) {
            c.Line("  target %d: vertex %s, fragment %s", pair + 1, r.TextAt(rec + 8 + 8 * pair).c_str(),
                   r.TextAt(rec + 12 + 8 * pair).c_str());
        }
        for (uint32_t a = 0; a < count; ++a)
            c.Line("  attribute %s", r.TextAt(rec + kFixedFields + 4ull * a).c_str());
        if (!(typeWord & kExtendedBit)) return;
        uint64_t at = rec + kFixedFields + 4ull * count;
        const uint32_t version = r.U32(at);
        c.Line("  version %u", version);
        at += 4;
        if (version >= 1) {
            for (int b = 0; b < 4; ++b) {
                c.Line("  block %d at %u, %u bytes", b + 1, r.U32(at + 8 * b), r.U32(at + 8 * b + 4));
            }
            at += 32;
        }
        if (version >= 2) {
            c.Line("  block 5 at %u", r.U32(at));
            c.Line("  block 6 at %u", r.U32(at + 8));
        }
    });
}

} // namespace kdat
