// Vector sprites: a sprite description with "vector" in place of its frames.
// Shapes come already triangulated; nothing is tessellated here.
//
//   "vector": {
//     "version": 8,                          data version 4 to 8
//     "entries": ["images/g.png", ...],      version 8: page entries, packed as frames are
//     "jpegTables": "images/tables.bin",     shared JPEG tables (optional)
//     "items": [
//       {"type": "shape", "id": 10, "kept": [0, 0, 0, 0], "groups": [
//         {"fills": [{"solid": [r, g, b, a]},
//                    {"gradient": "linear" | "radial" | n, "entry": -1, "matrix": [a, c, tx, b, d, ty],
//                     "stops": [[ratio, [r, g, b, a]], ...]},
//                    {"bitmap": id, "kind": 0, "matrix": [...]},
//                    {"type": n}],                      another type: an empty slot
//          "lines": [[r, g, b, a], ...],
//          "subshapes": [{"fill": 0, "line": -1, "kept": 0, "points": [x, y, ...], "edges": [...],
//                         "triangles": [...], "linePoints": [...], "lineTriangles": [...],
//                         "fillEdges": [...], "fillNormals": [...], "lineEdges": [...], "lineNormals": [...]}]}]},
//       {"type": "bitmap", "id": 20, "png": "images/b.png" | "jpeg": "images/b.jpg" | "rgba": "images/b.png"},
//       {"type": "bitmap", "id": 21, "entry": 0, "kind": 3, "width": 4, "height": 4},   version 8
//       {"type": 99, "id": 30}
//     ],
//     "timeline": {"kept": 0, "bounds": [left, right, top, bottom], "frames": [
//       {"bounds": [...], "placements": [{"item": 0, "depth": 1, "clip": 0, "draw": 1,
//         "multiply": [r, g, b, a], "add": [r, g, b, a], "kept": [0, 0, 0, 0], "matrix": [a, c, tx, b, d, ty]}]}]},
//     "masks": ["masks/m0.png", ...]          one per frame or one for all; alpha >= 1 is solid
//   }
//
// Coordinates, bounds and translations are in stored units (20 a pixel).
// `kdat vxs` writes the same data as a vector sprite file.
#include <algorithm>
#include <cmath>

#include "Build.h"
#include "DumpReader.h"
#include "Vectors.h"

namespace kdat {

namespace {

// Turns stored units into pixels, so a bound of 5120 becomes 256.
constexpr float kUnit = 0.05f;

// Writes four bytes in the order red, green, blue, alpha. Solid fills, gradient stops and line
// styles share this form, and Rgba in the dump reads it back.
void WriteColour(Writer& out, const Node& c) {
    if (c.Size() != 4) c.Fail("must be [red, green, blue, alpha]");
    for (size_t i = 0; i < 4; ++i) out.U8(static_cast<uint8_t>(c.At(i).AsInt(0, 255)));
}

// Six floats a, c, tx, b, d, ty (identity when absent), then three unused words.
void Matrix(Writer& out, const Node& m, bool unusedWords) {
    // The order is row by row, so the two ones sit at a and d (positions 0 and 4) and the
    // translations at positions 2 and 5.
    const float identity[6] = {1, 0, 0, 0, 1, 0};
    if (!m.IsNull() && m.Size() != 6) m.Fail("must be [a, c, tx, b, d, ty]");
    for (size_t i = 0; i < 6; ++i) out.F32(m.IsNull() ? identity[i] : static_cast<float>(m.At(i).AsDouble()));
    // Six floats and three zero words make 36 bytes, the step VectorDumper takes over each matrix.
    if (unusedWords) out.Zero(12);
}

// An absent list gives an empty vector, so callers can loop over it without testing for null
// first.
std::vector<double> Numbers(const Node& list) {
    std::vector<double> v;
    for (size_t i = 0; !list.IsNull() && i < list.Size(); ++i) v.push_back(list.At(i).AsDouble());
    return v;
}

// A list of index words in groups of `per`; its count of groups.
int32_t Groups(const Node& list, size_t per) {
    // Six values with `per` 2 give 3 groups and an absent list gives 0. A remainder fails, because
    // the stored count could not describe a part of a group.
    const size_t n = list.IsNull() ? 0 : list.Size();
    if (n % per) list.Fail("needs a multiple of " + std::to_string(per) + " values");
    return static_cast<int32_t>(n / per);
}

// Writes one fill style as a type word (1 solid, 2 gradient, 3 bitmap) and then the fields of that
// type. The first key found among solid, gradient and bitmap decides the type, and AllowOnly then
// names the keys that may stand beside it.
void Fill(Writer& out, const Node& f, int version) {
    if (f.Has("solid")) {
        f.AllowOnly({"solid"});
        out.I32(1);
        WriteColour(out, f.Get("solid"));
    } else if (f.Has("gradient")) {
        f.AllowOnly({"gradient", "entry", "matrix", "stops"});
        out.I32(2);
        Node kind = f.Get("gradient");
        // A number passes through as it is, while the names map to 0 and 1. The 0 after Fail gives
        // the failing branch an int value, so that the whole conditional has one type.
        out.I32(kind.IsNumber() ? kind.AsInt32() : kind.AsString() == "linear" ? 0 : kind.AsString() == "radial" ? 1
                                                                                   : (kind.Fail("must be linear, radial or a number"), 0));
        // This word exists from version 8 on only. The reader must skip it for older data, or the
        // matrix behind it would be read four bytes off.
        if (version >= 8) out.I32(f.Int("entry", -1));
        else if (f.Has("entry")) f.Get("entry").Fail("needs data version 8");
        Matrix(out, f.Get("matrix"), true);
        Node stops = f.Need("stops");
        // The count precedes the stops, and each stop takes 8 bytes: the ratio as an integer, then
        // the four colour bytes.
        out.U32(static_cast<uint32_t>(stops.Size()));
        for (size_t i = 0; i < stops.Size(); ++i) {
            Node s = stops.At(i);
            if (s.Size() != 2) s.Fail("must be [ratio, [red, green, blue, alpha]]");
            out.I32(s.At(0).AsInt32());
            WriteColour(out, s.At(1));
        }
    } else if (f.Has("bitmap")) {
        f.AllowOnly({"bitmap", "kind", "matrix"});
        out.I32(3);
        out.I32(f.Int("kind", 0));
        out.I32(f.Get("bitmap").AsInt32());
        Matrix(out, f.Get("matrix"), true);
    } else {
        // Such a fill is a lone type word with no fields. It still takes a place in the list, so
        // the fills after it keep their indices.
        f.AllowOnly({"type"});
        out.I32(f.Need("type").AsInt32());
    }
}

// Writes three words, then the counts of all lists, then the lists themselves. In version 5, 8
// point values and 6 triangle values alone give the counts 4, 0, 2, 0, 0, 0, 0, and the record
// takes 3 + 7 + 8 + 6 = 24 words.
void Subshape(Writer& out, const Node& s, int version) {
    s.AllowOnly({"fill", "line", "kept", "points", "edges", "triangles", "linePoints", "lineTriangles", "fillEdges",
                 "fillNormals", "lineEdges", "lineNormals"});
    const char* pairs[] = {"points", "edges", "linePoints", "fillEdges", "fillNormals", "lineEdges", "lineNormals"};
    // Called only for its check: these lists hold pairs, so an odd number of values fails before
    // anything of the subshape is written.
    for (const char* key : pairs) Groups(s.Get(key), 2);
    // Older layouts have no count word for these lists. Their values would follow the others
    // uncounted and be taken for the next record, so giving them is an error.
    if (version < 5)
        for (const char* key : {"fillEdges", "fillNormals"})
            if (s.Has(key)) s.Get(key).Fail("needs data version 5");
    if (version < 6)
        for (const char* key : {"lineEdges", "lineNormals"})
            if (s.Has(key)) s.Get(key).Fail("needs data version 6");
    out.I32(s.Int("kept", 0));
    // The default of -1 stands for no fill, and likewise for no line. Other values are indices
    // into the lists of the same group.
    out.I32(s.Int("fill", -1));
    out.I32(s.Int("line", -1));
    // The order here must match `lists` below and the array `n` in VectorDumper::Subshape, since a
    // count is tied to its list by position alone.
    const int32_t counts[] = {Groups(s.Get("points"), 2),        Groups(s.Get("edges"), 2),
                              Groups(s.Get("triangles"), 3),     Groups(s.Get("linePoints"), 2),
                              Groups(s.Get("lineTriangles"), 3), Groups(s.Get("fillEdges"), 2),
                              Groups(s.Get("fillNormals"), 2),   Groups(s.Get("lineEdges"), 2),
                              Groups(s.Get("lineNormals"), 2)};
    // Version 5 added the two fill fringe counts and version 6 the two for lines. The counts cut
    // off here are 0, as the checks above refused their lists.
    const int stored = version >= 6 ? 9 : version >= 5 ? 7 : 5;
    for (int i = 0; i < stored; ++i) out.I32(counts[i]);
    const struct {
        const char* key;
        bool floats;
    } lists[] = {{"points", true},      {"edges", false},     {"triangles", false},  {"linePoints", true},
                 {"lineTriangles", false}, {"fillEdges", false}, {"fillNormals", true}, {"lineEdges", false},
                 {"lineNormals", true}};
    for (const auto& l : lists)
        for (double v : Numbers(s.Get(l.key))) {
            // Coordinates and normals are stored as floats, indices as 32-bit words. The step
            // through int64_t keeps a negative value defined, as a direct cast from a negative
            // double to an unsigned type is not: -1 becomes 0xFFFFFFFF.
            if (l.floats) out.F32(static_cast<float>(v));
            else out.U32(static_cast<uint32_t>(static_cast<int64_t>(v)));
        }
}

// Writes the body of a shape; LoadVector has already written its type and id. Four kept words come
// first, then the groups.
void Shape(Writer& out, const Node& item, int version) {
    item.AllowOnly({"type", "id", "kept", "groups"});
    Node kept = item.Get("kept");
    for (size_t i = 0; i < 4; ++i) out.I32(kept.IsNull() ? 0 : kept.At(i).AsInt32());
    Node groups = item.Need("groups");
    out.U32(static_cast<uint32_t>(groups.Size()));
    for (size_t g = 0; g < groups.Size(); ++g) {
        Node group = groups.At(g);
        group.AllowOnly({"fills", "lines", "subshapes"});
        Node fills = group.Get("fills"), lines = group.Get("lines"), subshapes = group.Get("subshapes");
        // All three counts stand ahead of the three lists, and an absent list counts as 0. The
        // lists must follow in the same order, since nothing in the data marks where one ends.
        out.U32(static_cast<uint32_t>(fills.IsNull() ? 0 : fills.Size()));
        out.U32(static_cast<uint32_t>(lines.IsNull() ? 0 : lines.Size()));
        out.U32(static_cast<uint32_t>(subshapes.IsNull() ? 0 : subshapes.Size()));
        for (size_t i = 0; !fills.IsNull() && i < fills.Size(); ++i) Fill(out, fills.At(i), version);
        for (size_t i = 0; !lines.IsNull() && i < lines.Size(); ++i) WriteColour(out, lines.At(i));
        for (size_t i = 0; !subshapes.IsNull() && i < subshapes.Size(); ++i) Subshape(out, subshapes.At(i), version);
    }
}

// Writes the body of a bitmap in one of two layouts. From version 8 on it is four words, the last
// being the index of a page entry; below that the image bytes lie in the data itself.
void Bitmap(const GameSources& game, Writer& out, const Node& item, int version) {
    item.AllowOnly({"type", "id", "entry", "kind", "width", "height", "png", "jpeg", "rgba"});
    if (version >= 8) {
        out.I32(item.Int("kind", 3));
        out.I32(item.Int("width", 0));
        out.I32(item.Int("height", 0));
        out.I32(item.Need("entry").AsInt32());
        return;
    }
    std::vector<uint8_t> block;
    int kind = 0, width = 0, height = 0;
    if (item.Has("rgba")) {
        // Stores the decoded pixels, where the \"png\" branch stores the file as it is.
        const Image image = ReadPng(NeedSource(game, item.Get("rgba").AsString(), item.Get("rgba")));
        kind = 6, width = image.width, height = image.height;
        block = image.rgba;
    } else if (item.Has("png") || item.Has("jpeg")) {
        const Node file = item.Has("png") ? item.Get("png") : item.Get("jpeg");
        // A PNG is decoded only to learn its size, for the block holds the bytes of the file. A
        // JPEG is not decoded, so its size has to come from the item's \"width\" and \"height\".
        const Image image = item.Has("png") ? ReadPng(NeedSource(game, file.AsString(), file)) : Image{};
        kind = item.Has("png") ? 3 : 1, width = image.width, height = image.height;
        block = ReadBytes(NeedSource(game, file.AsString(), file), file);
    } else {
        item.Fail("needs \"png\", \"jpeg\" or \"rgba\" below data version 8");
    }
    out.I32(kind);
    // A size given in the description wins over the one found in the image.
    out.I32(item.Int("width", width));
    out.I32(item.Int("height", height));
    out.U32(static_cast<uint32_t>(block.size()));
    // The layout has room for three block lengths. Only the first block is filled here, so the
    // other two lengths are zero, and VectorDumper::Item adds up all three to find the end.
    out.U32(0);
    out.U32(0);
    out.Raw(block.data(), block.size());
    // Pads to a whole word so that the next item starts on a multiple of 4; the length word keeps
    // the unpadded size.
    out.Align(4);
}

// Writes 16 bytes in any case, with zeros for absent bounds, because the reader steps over a fixed
// size.
void Bounds(Writer& out, const Node& b) {
    if (!b.IsNull() && b.Size() != 4) b.Fail("must be [left, right, top, bottom]");
    for (size_t i = 0; i < 4; ++i) out.F32(b.IsNull() ? 0.0f : static_cast<float>(b.At(i).AsDouble()));
}

// Writes a record of exactly 100 bytes: 4 words, 8 colour words, 4 kept floats, and the 36 bytes
// of the matrix, which thus starts at byte 64. VectorDumper::Timeline relies on both numbers, so a
// field added here has to be added there too.
void WritePlacement(Writer& out, const Node& p) {
    p.AllowOnly({"item", "depth", "clip", "draw", "multiply", "add", "kept", "matrix"});
    out.I32(p.Int("draw", 1));
    out.I32(p.Need("item").AsInt32());
    out.I32(p.Int("depth", 0));
    out.I32(p.Int("clip", 0));
    for (const char* key : {"multiply", "add"}) {
        Node c = p.Get(key);
        if (!c.IsNull() && c.Size() != 4) c.Fail("must be [red, green, blue, alpha]");
        // The first letter tells the two keys apart: a missing \"multiply\" becomes 256 in all
        // four channels, a missing \"add\" becomes 0. These are 32-bit words, unlike the byte
        // colours of fills.
        for (size_t i = 0; i < 4; ++i) out.I32(c.IsNull() ? (key[0] == 'm' ? 256 : 0) : c.At(i).AsInt32());
    }
    Node kept = p.Get("kept");
    for (size_t i = 0; i < 4; ++i) out.F32(kept.IsNull() ? 0.0f : static_cast<float>(kept.At(i).AsDouble()));
    Matrix(out, p.Get("matrix"), true);
}

// Alpha >= 1 is solid; runs of at most 128 equal bits, one byte each.
std::vector<uint8_t> MaskRuns(const Image& image) {
    std::vector<uint8_t> runs;
    const size_t n = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < n;) {
        const uint8_t bit = image.rgba[i * 4 + 3] >= 1;
        size_t length = 1;
        while (length < 128 && i + length < n && (image.rgba[(i + length) * 4 + 3] >= 1) == bit) ++length;
        // The length lies between 1 and 128, so length - 1 fits in seven bits and cannot touch the
        // flag.
        runs.push_back(static_cast<uint8_t>(bit << 7 | (length - 1)));
        i += length;
    }
    return runs;
}

}  // namespace

// Builds the data in the order VectorDumper reads it back: head word and JPEG tables, items,
// timeline header, frames, masks. It then derives the sprite's fields from the same bounds and
// masks.
VectorSource LoadVector(const GameSources& game, const Node& v) {
    v.AllowOnly({"version", "entries", "jpegTables", "items", "timeline", "masks"});
    VectorSource s;
    s.version = static_cast<int>(v.Get("version").IsNull() ? 8 : v.Get("version").AsInt(4, 8));
    Node entries = v.Get("entries");
    if (!entries.IsNull() && s.version < 8) entries.Fail("needs data version 8");
    // Entry images are handed back beside the data and not written into it; bitmaps and gradients
    // refer to them by index.
    for (size_t i = 0; !entries.IsNull() && i < entries.Size(); ++i)
        s.entryImages.push_back(ReadPng(NeedSource(game, entries.At(i).AsString(), entries.At(i))));

    Writer out;
    std::vector<uint8_t> tables;
    if (v.Has("jpegTables")) tables = ReadBytes(NeedSource(game, v.Get("jpegTables").AsString(), v.Get("jpegTables")), v.Get("jpegTables"));
    // Version 4 starts with the bare table length. Later versions set the top bit of that word to
    // announce a version word after it: 574 bytes of tables in version 8 give 0x8000023E, then 8.
    // The length is therefore limited to 31 bits.
    if (s.version == 4) {
        out.U32(static_cast<uint32_t>(tables.size()));
    } else {
        out.U32(0x80000000u | static_cast<uint32_t>(tables.size()));
        out.I32(s.version);
    }
    out.Raw(tables.data(), tables.size());
    out.Align(4);

    Node items = v.Need("items");
    out.U32(static_cast<uint32_t>(items.Size()));
    for (size_t i = 0; i < items.Size(); ++i) {
        Node item = items.At(i), type = item.Need("type");
        // The names shape and bitmap stand for 1 and 2, and either form leads to the same branch
        // below.
        const int32_t kind = type.IsNumber() ? type.AsInt32() : type.AsString() == "shape" ? 1
                                                             : type.AsString() == "bitmap" ? 2
                                                                                           : (type.Fail("must be shape, bitmap or a number"), 0);
        out.I32(kind);
        out.I32(item.Need("id").AsInt32());
        if (kind == 1) Shape(out, item, s.version);
        else if (kind == 2) Bitmap(game, out, item, s.version);
        else item.AllowOnly({"type", "id"});
    }

    Node timeline = v.Need("timeline");
    timeline.AllowOnly({"kept", "bounds", "frames"});
    Node frames = timeline.Need("frames"), masks = v.Get("masks");
    // The masks are loaded before the timeline header is written, because the header carries their
    // number and size while their runs come after the last frame.
    std::vector<Image> maskImages;
    for (size_t i = 0; !masks.IsNull() && i < masks.Size(); ++i) {
        maskImages.push_back(ReadPng(NeedSource(game, masks.At(i).AsString(), masks.At(i))));
        // The header holds one size for all masks, so each must match the first; the first is
        // compared with itself and passes.
        if (maskImages.back().width != maskImages[0].width || maskImages.back().height != maskImages[0].height)
            masks.At(i).Fail("differs in size from the first mask");
    }
    out.I32(timeline.Int("kept", 0));
    out.U32(static_cast<uint32_t>(frames.Size()));
    Bounds(out, timeline.Get("bounds"));
    out.U32(static_cast<uint32_t>(maskImages.size()));
    out.I32(maskImages.empty() ? 0 : maskImages[0].width);
    out.I32(maskImages.empty() ? 0 : maskImages[0].height);
    for (size_t f = 0; f < frames.Size(); ++f) {
        Node frame = frames.At(f);
        frame.AllowOnly({"bounds", "placements"});
        Node placements = frame.Get("placements");
        // The placement count stands before the frame's bounds, whereas the timeline header above
        // has further words between its frame count and the frames.
        out.U32(static_cast<uint32_t>(placements.IsNull() ? 0 : placements.Size()));
        Bounds(out, frame.Get("bounds"));
        for (size_t p = 0; !placements.IsNull() && p < placements.Size(); ++p) WritePlacement(out, placements.At(p));
    }
    for (const Image& m : maskImages) {
        const std::vector<uint8_t> runs = MaskRuns(m);
        // The length counts run bytes without the padding; the reader rounds it up to find the
        // next mask.
        out.U32(static_cast<uint32_t>(runs.size()));
        out.Raw(runs.data(), runs.size());
        out.Align(4);
    }
    // The data holds no label references, so the bytes are complete without a call to Resolve.
    s.data = out.Bytes();

    // The sprite's fields as the engine sets them from the data.
    const std::vector<double> b = Numbers(timeline.Get("bounds"));
    // The cast to int drops the fraction toward zero: 110 units are 5.5 pixels and give 5, and -30
    // give -1. Absent bounds give 0 on all sides.
    auto pixels = [&](size_t i) { return b.size() == 4 ? static_cast<int>(static_cast<float>(b[i]) * kUnit) : 0; };
    s.left = pixels(0), s.right = pixels(1), s.top = pixels(2), s.bottom = pixels(3);
    // Masks settle the size if there are any. Otherwise it is the right and bottom bounds
    // themselves, not a difference: [0, 5120, 0, 2560] gives 256 by 128.
    s.width = maskImages.empty() ? s.right : maskImages[0].width;
    s.height = maskImages.empty() ? s.bottom : maskImages[0].height;
    s.precise = !maskImages.empty();
    s.frames = static_cast<int>(frames.Size());
    return s;
}

// Returns the bytes of LoadVector unchanged, with no header around them, which is why
// DumpVectorFile can start reading at 0.
std::vector<uint8_t> VectorFile(const std::string& sourceDir, const std::string& sprite) {
    GameSources game;
    game.dir = sourceDir;
    JsonDoc doc(sourceDir + "/sprites/" + sprite + ".json");
    Node vector = doc.Root().Need("vector");
    const VectorSource s = LoadVector(game, vector);
    // The entry images live outside the data, so a file made of the data alone would lose them.
    if (!s.entryImages.empty()) vector.Get("entries").Fail("names page entries, which a vector file cannot hold");
    return s.data;
}

// ---- kdat dump ---------------------------------------------------------------------------

namespace {

std::string Rgba(const Reader& r, uint64_t at) {
    // Checks all four bytes at once, since they are then read through a plain pointer. The
    // position is passed by value, so callers move past the colour themselves.
    r.Need(at, 4, "colour");
    const uint8_t* c = r.At(at);
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

// Joins `n` floats with commas, an identity matrix giving \"1,0,0,0,1,0\". Like Rgba it does not
// move the reading position.
std::string Floats(const Reader& r, uint64_t at, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%g", i ? "," : "", r.F32(at + 4ull * i));
        s += text;
    }
    return s;
}

// Walks the data as the engine reads it, one line per record; a count that
// runs past the data ends the dump with an error.
class VectorDumper {
public:
    // Holds references to the context and its reader, so both must outlive the dumper.
    VectorDumper(Context& c, uint64_t at) : c(c), r(c.r), pos(at) {}

    void Run() {
        const uint32_t word = U32();
        const uint32_t tables = word & 0x7FFFFFFFu;
        // The top bit tells whether a version word follows. Without it the data is version 4, and
        // the next bytes already belong to the tables.
        version = word & 0x80000000u ? I32() : 4;
        r.Need(pos, tables, "JPEG tables");
        // Steps over the padding too: 574 bytes of tables take up 576.
        pos += (tables + 3ull) & ~3ull;
        // Every item has at least a type and an id, hence 8 bytes as the smallest size.
        const uint32_t items = Count(8, "items");
        c.Line("  vector data version %d, JPEG tables %u bytes, items (%u)", version, tables, items);
        for (uint32_t i = 0; i < items; ++i) Item(i);
        Timeline();
    }

private:
    Context& c;
    const Reader& r;
    // The one reading position, shared by all methods. Each starts at its record and must leave
    // `pos` just behind it, or everything after is misread.
    uint64_t pos;
    // Set by Run before any item is read; Item, Fill and Subshape choose their layout by it.
    int32_t version = 4;

    uint32_t U32() {
        const uint32_t v = r.U32(pos);
        pos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Reads a count and checks that so many records of at least `unit` bytes can still follow, so
    // an absurd count stops here and not after a long loop. The product is 64 bits wide and cannot
    // overflow.
    uint32_t Count(uint64_t unit, const char* what) {
        const uint32_t n = U32();
        r.Need(pos, n * unit, what);
        return n;
    }

    void Item(uint32_t i) {
        const int32_t type = I32(), id = I32();
        if (type == 1) {
            // Skips the four kept words that Shape writes first.
            pos += 16;
            const uint32_t groups = Count(12, "style groups");
            c.Line("  [%u] shape id %d, groups (%u)", i, id, groups);
            for (uint32_t g = 0; g < groups; ++g) Group(g);
        } else if (type == 2) {
            const int32_t kind = I32(), w = I32(), h = I32();
            if (version >= 8) {
                // The entry is the only word read inside the call; the other values were read
                // before, so the order in which arguments are evaluated does not matter.
                c.Line("  [%u] bitmap id %d kind %d %dx%d entry %d", i, id, kind, w, h, I32());
                return;
            }
            uint64_t total = 0;
            uint32_t lengths[3];
            // Stores each length and adds it to a 64-bit total, which three 32-bit lengths cannot
            // overflow. The blocks lie back to back and are padded once, after the last.
            for (uint32_t& n : lengths) total += n = U32();
            r.Need(pos, total, "bitmap data");
            pos += (total + 3) & ~3ull;
            c.Line("  [%u] bitmap id %d kind %d %dx%d blocks %u %u %u bytes", i, id, kind, w, h, lengths[0], lengths[1],
                   lengths[2]);
        } else {
            c.Line("  [%u] item of type %d id %d", i, type, id);
        }
    }

    void Group(uint32_t g) {
        const uint32_t fills = U32(), lines = U32(), subshapes = U32();
        c.Line("    group %u: fills (%u), lines (%u), subshapes (%u)", g, fills, lines, subshapes);
        for (uint32_t f = 0; f < fills; ++f) Fill(f);
        for (uint32_t l = 0; l < lines; ++l) {
            c.Line("      line %u: %s", l, Rgba(r, pos).c_str());
            pos += 4;
        }
        for (uint32_t s = 0; s < subshapes; ++s) Subshape(s);
    }

    void Fill(uint32_t f) {
        const int32_t type = I32();
        if (type == 1) {
            c.Line("      fill %u: solid %s", f, Rgba(r, pos).c_str());
            pos += 4;
        } else if (type == 2) {
            // The declarations run from left to right, so kind is read before entry. Below version
            // 8 no word is read for the entry and -1 is shown.
            const int32_t kind = I32(), entry = version >= 8 ? I32() : -1;
            const std::string matrix = Floats(r, pos, 6);
            // Skips the 24 bytes just printed and the 12 unused ones after them.
            pos += 36;
            const uint32_t stops = Count(8, "gradient stops");
            std::string list;
            for (uint32_t s = 0; s < stops; ++s, pos += 8) list += " " + std::to_string(r.I32(pos)) + ":" + Rgba(r, pos + 4);
            c.Line("      fill %u: gradient kind %d entry %d matrix %s stops (%u):%s", f, kind, entry, matrix.c_str(), stops,
                   list.c_str());
        } else if (type == 3) {
            const int32_t kind = I32(), id = I32();
            c.Line("      fill %u: bitmap id %d kind %d matrix %s", f, id, kind, Floats(r, pos, 6).c_str());
            pos += 36;
        } else {
            c.Line("      fill %u: empty (type %d)", f, type);
        }
    }

    void Subshape(uint32_t s) {
        const int32_t kept = I32(), fill = I32(), line = I32();
        // Counts that an older version does not store stay 0 and so add nothing to the size below.
        int32_t n[9] = {};
        const int stored = version >= 6 ? 9 : version >= 5 ? 7 : 5;
        for (int i = 0; i < stored; ++i) n[i] = I32();
        c.Line("      subshape %u: kept %d fill %d line %d points %d edges %d triangles %d line points %d line triangles %d "
               "fringes %d/%d line fringes %d/%d",
               s, kept, fill, line, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
        // Words per element of each list, in the order of the counts: triangles take three
        // indices, all others are pairs.
        const int per[9] = {2, 2, 3, 2, 3, 2, 2, 2, 2};
        uint64_t words = 0;
        for (int i = 0; i < 9; ++i) {
            // A negative count would turn into a huge number when cast to unsigned, so it is
            // refused before the sum.
            if (n[i] < 0) Reader::Fail("subshape %u has a count of %d", s, n[i]);
            words += static_cast<uint64_t>(n[i]) * per[i];
        }
        r.Need(pos, words * 4, "subshape lists");
        if (n[2] > 0) {
            std::string first;
            // The triangles come after the points and edges, both 8 bytes an element: with 4
            // points and 4 edges they start 64 bytes in. Only the low 16 bits of each index are
            // printed.
            const uint64_t at = pos + 8ull * n[0] + 8ull * n[1];
            for (int k = 0; k < 3; ++k) first += (k ? "," : "") + std::to_string(r.U32(at + 4ull * k) & 0xFFFF);
            c.Line("        first point %s, first triangle %s", Floats(r, pos, 2).c_str(), first.c_str());
        }
        pos += words * 4;
    }

    void Timeline() {
        const int32_t kept = I32();
        const uint32_t frames = U32();
        const std::string bounds = Floats(r, pos, 4);
        pos += 16;
        const int32_t masks = I32(), w = I32(), h = I32();
        c.Line("  timeline kept %d, frames (%u), bounds %s, masks (%d) of %dx%d", kept, frames, bounds.c_str(), masks, w,
               h);
        for (uint32_t f = 0; f < frames; ++f) {
            const uint32_t placements = U32();
            c.Line("  frame %u: bounds %s, placements (%u)", f, Floats(r, pos, 4).c_str(), placements);
            pos += 16;
            // One check covers all placements of the frame, at the fixed 100 bytes WritePlacement
            // produces.
            r.Need(pos, placements * 100ull, "placements");
            for (uint32_t p = 0; p < placements; ++p, pos += 100) {
                int32_t w32[12];
                // The first 12 words are the four integers and two colours. The kept floats at
                // bytes 48 to 63 are not printed, and the matrix follows at 64.
                for (int i = 0; i < 12; ++i) w32[i] = r.I32(pos + 4ull * i);
                c.Line("    draw %d item %d depth %d clip %d multiply %d,%d,%d,%d add %d,%d,%d,%d matrix %s", w32[0],
                       w32[1], w32[2], w32[3], w32[4], w32[5], w32[6], w32[7], w32[8], w32[9], w32[10], w32[11],
                       Floats(r, pos + 64, 6).c_str());
            }
        }
        for (int32_t m = 0; m < masks; ++m) {
            const uint32_t length = Count(1, "mask data");
            uint64_t solid = 0, pixels = 0;
            for (uint32_t i = 0; i < length; ++i) {
                const uint8_t b = *r.At(pos + i);
                // Undoes the packing of MaskRuns: 0xAB counts 44 pixels, all solid. For a mask
                // written there, the total equals width times height.
                pixels += (b & 0x7F) + 1u;
                if (b >> 7) solid += (b & 0x7F) + 1u;
            }
            c.Line("  mask %d: %u bytes, runs of %" PRIu64 " pixels, %" PRIu64 " solid", m, length, pixels, solid);
            pos += (length + 3ull) & ~3ull;
        }
    }
};

}  // namespace

void DumpVectorData(Context& c, uint64_t at) { VectorDumper(c, at).Run(); }

// Returns 0 if the whole file could be read and 1 on bad data. Lines are printed as the records
// are read, so the output up to the error shows how far the data made sense.
int DumpVectorFile(const uint8_t* data, size_t size, FILE* out) {
    Reader r(data, size);
    Context c{r, out};
    std::fprintf(out, "vector file, %zu bytes\n", size);
    try {
        DumpVectorData(c, 0);
    } catch (const BadData& bad) {
        std::fprintf(out, "error: %s\n", bad.message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kdat
