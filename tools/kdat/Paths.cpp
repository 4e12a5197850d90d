// PATH: the "paths" of game.json, each inline or in paths/<name>.json:
//   {"name": "pLoop", "kind": "smooth", "closed": true, "precision": 4,
//    "points": [[x, y], [x, y, speed], ...]}
// kind is "straight" (the default), "smooth", 0 or 1; a point's speed is
// 100 unless given. Its dump prints each record as stored.
#include "Build.h"
#include "DumpReader.h"

namespace kdat {

namespace {

// Five four-byte fields come before the points: name, kind, closed, precision and point count.
// Point p therefore starts 20 + 12 * p bytes into the record, the third one at 44. WritePath and
// DumpPath must agree on this.
constexpr uint64_t kRecordHeader = 20;
constexpr uint64_t kPointSize = 12;

// A missing kind gives 0. The function has no return after its last line, so it relies on Fail not
// returning.
int32_t PathKind(const Node& kind) {
    if (kind.IsNull()) return 0;
    if (kind.IsNumber()) {
        int32_t k = kind.AsInt32();
        if (k != 0 && k != 1) kind.Fail("must be 0 (straight) or 1 (smooth)");
        return k;
    }
    std::string text = kind.AsString();
    if (text == "straight") return 0;
    if (text == "smooth") return 1;
    kind.Fail("must be \"straight\" or \"smooth\"");
}

void WritePoint(const Node& point, Writer& out) {
    if (point.Size() != 2 && point.Size() != 3) point.Fail("must be [x, y] or [x, y, speed]");
    out.F32(static_cast<float>(point.At(0).AsDouble()));
    out.F32(static_cast<float>(point.At(1).AsDouble()));
    out.F32(point.Size() == 3 ? static_cast<float>(point.At(2).AsDouble()) : 100.0f);
}

}  // namespace

bool HasPaths(const GameSources& game) { return !game.paths.empty(); }

void WritePath(GameSources& game, Writer& out) {
    WriteList(out, game.paths.size(), [&](size_t i) {
        const Resource& p = game.paths[i];
        // A nameless resource leaves before anything is written, so no part of a record goes out
        // for it.
        if (p.name.empty()) return false;
        const Node& n = p.node;
        n.AllowOnly({"name", "kind", "closed", "precision", "points"});
        Node points = n.Get("points");
        const size_t count = points.IsNull() ? 0 : points.Size();
        out.String(p.name);
        out.I32(PathKind(n.Get("kind")));
        out.I32(n.Bool("closed", false) ? 1 : 0);
        const int32_t precision = n.Int("precision", 4);
        // The default of 4 passes this test, so the precision node fetched for the message is one
        // the source really gave.
        if (precision < 0 || precision > 8) n.Get("precision").Fail("must lie in 0..8");
        out.I32(precision);
        out.I32(static_cast<int32_t>(count));
        for (size_t k = 0; k < count; ++k) WritePoint(points.At(k), out);
        return true;
    });
}

void DumpPath(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "paths", [&](uint32_t i, uint64_t rec) {
        r.Need(rec, kRecordHeader, "path record");
        const int32_t count = r.I32(rec + 16);
        // This must come before the cast below: a count of -1 would turn into a huge unsigned
        // number, and its product with 12 would wrap. A count that passes cannot overflow 64 bits;
        // 3 points need 36 bytes after the header.
        if (count < 0) Reader::Fail("path record at offset %" PRIu64 " has a negative point count %d", rec, count);
        r.Need(rec + kRecordHeader, kPointSize * static_cast<uint64_t>(count), "path points");
        c.Line("[%u] %s kind %u closed %u precision %d points %d", i, r.TextAt(rec).c_str(), r.U32(rec + 4),
               r.U32(rec + 8), r.I32(rec + 12), count);
        for (int32_t p = 0; p < count; ++p) {
            const uint64_t at = rec + kRecordHeader + kPointSize * static_cast<uint64_t>(p);
            c.Line("  %g,%g speed %g", r.F32(at), r.F32(at + 4), r.F32(at + 8));
        }
    });
}

}  // namespace kdat
