// Sprites: the `sprites` list of game.json, each in sprites/<name>.json:
//
//   {"frames": ["sprites/ring.png", ...]}          one PNG per frame, or
//   {"strip": "sprites/walk.png", "frameCount": 4}  one PNG cut into frames,
//   "origin": [x, y], "bboxMode": "automatic" | "full" | "manual" (or 0..2),
//   "bbox": [left, top, right, bottom] (manual), "precise": false,
//   "separateMasks": false, "transparent": true, "smooth": false, "preload": true
//
// Frames go onto the texture pages through the packer; the masks are packed
// from alpha >= 1, the engine's own rule for masks made from images.
//
// A vector sprite gives "vector" (Vectors.cpp) in place of its frames, with
// "origin" and optionally "precise" beside it.
#include <algorithm>

#include "Build.h"
#include "DumpReader.h"
#include "Vectors.h"

namespace kdat {

namespace {

Image ReadSourcePng(const GameSources& game, const Node& where) {
    return ReadPng(NeedSource(game, where.AsString(), where));
}

bool Opaque(const Image& image, int x, int y) {
    // Alpha is the fourth byte of each pixel: in an image 10 wide, pixel (3, 2) has it at (2 * 10
    // + 3) * 4 + 3 = 95.
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] >= 1;
}

// Frame `index` of `count` cut from a strip: equal widths, the rest unused.
Image Cut(const Image& strip, int index, int count) {
    Image frame;
    // Whole division: a strip 100 wide cut into 3 gives frames of 33, and column 99 is dropped.
    frame.width = strip.width / count;
    frame.height = strip.height;
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int y = 0; y < frame.height; ++y) {
        // Rows step by the strip's width, not the frame's. For frame 2 of that strip, row 1 starts
        // at (100 + 2 * 33) * 4 = 664.
        const uint8_t* from = &strip.rgba[(static_cast<size_t>(y) * strip.width + index * frame.width) * 4];
        std::copy(from, from + frame.width * 4, &frame.rgba[static_cast<size_t>(y) * frame.width * 4]);
    }
    return frame;
}

int BoxMode(const Node& n) {
    Node mode = n.Get("bboxMode");
    if (mode.IsNull()) return 0;
    if (mode.IsNumber()) return static_cast<int>(mode.AsInt(0, 2));
    // The order matters: a name's position here is the number stored as the mode, the same 0..2 a
    // description may give directly.
    static const char* const kModes[] = {"automatic", "full", "manual"};
    for (int m = 0; m < 3; ++m)
        if (mode.AsString() == kModes[m]) return m;
    mode.Fail("must be automatic, full or manual");
}

// Adds one mask to s.masks, in which a pixel is solid if it is opaque in at least one of the
// frames. s.width and s.height must be set, and each frame must be of that size.
void AppendMask(SpriteSource& s, const std::vector<const Image*>& frames) {
    // Each row starts on a byte of its own: 10 pixels take 2 bytes, the last 6 bits staying zero.
    const int rowBytes = (s.width + 7) / 8;
    size_t at = s.masks.size();
    s.masks.resize(at + static_cast<size_t>(rowBytes) * s.height, 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of
    // the row. DumpMasks reads the bits in the same order.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (const Image* f : frames)
                if (Opaque(*f, x, y)) s.masks[at + static_cast<size_t>(y) * rowBytes + x / 8] |= 0x80 >> (x % 8);
    ++s.maskCount;
}

// The origin of a sprite description, (0, 0) when absent.
void Origin(SpriteSource& s, const Node& n) {
    Node origin = n.Get("origin");
    if (origin.IsNull()) return;
    if (origin.Size() != 2) origin.Fail("must be [x, y]");
    s.xorigin = origin.At(0).AsInt32();
    s.yorigin = origin.At(1).AsInt32();
}

SpriteSource LoadVectorSprite(GameSources& game, const Node& n) {
    n.AllowOnly({"name", "vector", "origin", "precise"});
    VectorSource v = LoadVector(game, n.Get("vector"));
    SpriteSource s;
    s.vector = true;
    s.vectorVersion = v.version;
    s.vectorData = std::move(v.data);
    s.width = v.width, s.height = v.height;
    s.left = v.left, s.top = v.top, s.right = v.right, s.bottom = v.bottom;
    // The vector source supplies the default here, where a bitmap sprite falls back to false.
    s.precise = n.Bool("precise", v.precise);
    s.frames = v.frames;
    Origin(s, n);
    // Taken before the images are added, so it is the entry number the first of them will get; the
    // rest follow in a row, and WriteSprt counts up from it.
    s.firstEntry = game.images.size() + game.assetImages.size();
    s.vectorEntries = static_cast<int>(v.entryImages.size());
    for (Image& image : v.entryImages) AddAssetImage(game, std::move(image), false);
    return s;
}

SpriteSource LoadSprite(GameSources& game, const Node& n) {
    if (n.Has("vector")) return LoadVectorSprite(game, n);
    n.AllowOnly({"name", "frames", "strip", "frameCount", "origin", "bboxMode", "bbox", "precise", "separateMasks",
                 "transparent", "smooth", "preload"});
    const int boxMode = BoxMode(n);
    std::vector<Image> frames;
    // Equal answers mean both or neither were given; exactly one is needed.
    if (n.Has("strip") == n.Has("frames")) n.Fail("needs either \"frames\" or \"strip\"");
    if (n.Has("strip")) {
        Image strip = ReadSourcePng(game, n.Get("strip"));
        // A count of at most the strip's width leaves each frame at least one pixel wide.
        int count = static_cast<int>(n.Get("frameCount").IsNull() ? 1 : n.Get("frameCount").AsInt(1, strip.width));
        for (int i = 0; i < count; ++i) frames.push_back(Cut(strip, i, count));
    } else {
        Node list = n.Get("frames");
        if (list.Size() == 0) list.Fail("lists no frames");
        for (size_t i = 0; i < list.Size(); ++i) {
            frames.push_back(ReadSourcePng(game, list.At(i)));
            // The box and mask loops below run over the first frame's size for all frames, so a
            // smaller one would be read outside its pixels.
            if (frames.back().width != frames[0].width || frames.back().height != frames[0].height)
                list.At(i).Fail("differs in size from the first frame");
        }
    }

    SpriteSource s;
    s.width = frames[0].width;
    s.height = frames[0].height;
    s.frames = static_cast<int>(frames.size());
    s.precise = n.Bool("precise", false);
    s.transparent = n.Bool("transparent", true);
    s.smooth = n.Bool("smooth", false);
    s.preload = n.Bool("preload", true);
    s.bboxMode = boxMode;
    Origin(s, n);

    // The box as the engine computes it for images: manual as given, the
    // whole frame when full or opaque, else the union of the opaque bounds.
    if (s.bboxMode == 2) {
        Node box = n.Need("bbox");
        if (box.Size() != 4) box.Fail("must be [left, top, right, bottom]");
        s.left = box.At(0).AsInt32(), s.top = box.At(1).AsInt32();
        s.right = box.At(2).AsInt32(), s.bottom = box.At(3).AsInt32();
    } else if (s.bboxMode == 1 || !s.transparent) {
        // The right and bottom edges are inclusive: a 32x16 sprite gets 0, 0, 31, 15.
        s.left = s.top = 0;
        s.right = s.width - 1;
        s.bottom = s.height - 1;
    } else {
        // The box starts inside out, so the first opaque pixel sets all four edges and later ones
        // only widen it. When no pixel is opaque it stays that way: 31, 15, 0, 0 for a 32x16
        // sprite.
        s.left = s.width - 1, s.top = s.height - 1, s.right = 0, s.bottom = 0;
        for (const Image& f : frames)
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (Opaque(f, x, y)) {
                        s.left = std::min(s.left, x), s.top = std::min(s.top, y);
                        s.right = std::max(s.right, x), s.bottom = std::max(s.bottom, y);
                    }
    }

    // These pointers lead into frames, which must not grow or be moved from until the masks are
    // done.
    std::vector<const Image*> all;
    for (const Image& f : frames) all.push_back(&f);
    // Separate masks give one mask per frame, in frame order; otherwise a single mask holds the
    // union of all frames.
    if (n.Bool("separateMasks", false)) {
        for (const Image* f : all) AppendMask(s, {f});
    } else {
        AppendMask(s, all);
    }

    s.firstEntry = game.images.size() + game.assetImages.size();
    // The pixels are moved away here, so this has to come after the box and the masks, which read
    // them.
    for (Image& f : frames) AddAssetImage(game, std::move(f), false);
    return s;
}

}  // namespace

// spriteData runs parallel to game.sprites, and WriteSprt uses one index for both, so an empty
// slot still gets a default SpriteSource.
void LoadSprites(GameSources& game) {
    for (const Resource& r : game.sprites) {
        if (r.name.empty()) game.spriteData.push_back(SpriteSource{});
        else if (r.node.Has("skeleton")) game.spriteData.push_back(LoadSkeletonSprite(game, r.node, r.name));
        else game.spriteData.push_back(LoadSprite(game, r.node));
    }
}

// Entries are numbered with game.images first and the asset images after them: with 3 images and 2
// asset images present, the next one is entry 5. The number holds only while game.images no longer
// grows.
size_t AddAssetImage(GameSources& game, Image image, bool whole) {
    game.assetImages.push_back(std::move(image));
    // Kept in step with assetImages, one flag for each image.
    game.assetImageWhole.push_back(whole);
    return game.images.size() + game.assetImages.size() - 1;
}

// Labels are made on demand up to the entry asked for: with 2 present, asking for entry 5 makes
// those of 2 to 5. Later calls for an entry return the same label, so every reference to it meets
// at one place. The labels belong to the Writer that made them.
int EntryLabel(GameSources& game, Writer& out, size_t entry) {
    while (game.entryLabels.size() <= entry) game.entryLabels.push_back(out.NewLabel());
    return game.entryLabels[entry];
}

// After the name at 0, the fields sit at fixed offsets: size 4, box 12, flags 28, mode 40, precise
// 44, origin 48, and at 56 the frame count or -1. DumpSprt reads by these offsets, so the two must
// change together.
void WriteSprt(GameSources& game, Writer& out) {
    // The masks are raw bytes: each record starts on a word of its own.
    WriteResourceList(out, game.sprites, 4, [&](size_t i) {
        const SpriteSource& s = game.spriteData[i];
        // The box is stored as left, right, bottom, top, unlike the order in the description,
        // which puts top second.
        for (int v : {s.width, s.height, s.left, s.right, s.bottom, s.top}) out.I32(v);
        for (bool b : {s.transparent, s.smooth, s.preload}) out.U32(b ? 1 : 0);
        out.I32(s.bboxMode);
        out.U32(s.precise ? 1 : 0);
        out.I32(s.xorigin);
        out.I32(s.yorigin);
        // The -1 stands where a bitmap sprite has its frame count, and a reader tells the two
        // forms apart by it.
        if (s.vector || s.skeletal) {
            // The extended form: an unread word, the kind, the speed in the
            // version-2 data mode, then the body.
            out.I32(-1);
            out.U32(0);
            out.I32(s.vector ? 1 : 2);
            // These two words move the body from offset 68 to 76, so DumpSprt makes the same test
            // on the major version.
            if (game.major >= 2) {
                out.F32(30.0f);
                out.I32(0);
            }
            // A skeletal sprite refers to no texture page entries: its page travels as a PNG
            // inside the body.
            if (s.skeletal) return WriteSkeletonBody(out, s);
            out.I32(s.vectorVersion);
            // From version 8 on, a counted list of page entries stands between the version and the
            // data; before that the data follows at once.
            if (s.vectorVersion >= 8) {
                out.U32(static_cast<uint32_t>(s.vectorEntries));
                for (int e = 0; e < s.vectorEntries; ++e) out.Ref(EntryLabel(game, out, s.firstEntry + e));
            }
            out.Raw(s.vectorData.data(), s.vectorData.size());
            return;
        }
        out.I32(s.frames);
        // The frames were added one after another, so frame f is entry firstEntry + f.
        for (int f = 0; f < s.frames; ++f) out.Ref(EntryLabel(game, out, s.firstEntry + f));
        out.U32(static_cast<uint32_t>(s.maskCount));
        out.Raw(s.masks.data(), s.masks.size());
    });
    // Mask bytes can end anywhere, and the alignment between records does not cover the end of the
    // last one.
    out.Align(4);
}

// ---- kdat dump ---------------------------------------------------------------------------

namespace {

// The packed masks: each one's solid pixel count and the bounds of its bits.
void DumpMasks(Context& c, uint64_t at, uint32_t count, int32_t width, int32_t height) {
    // The height is widened to an unsigned number here, so callers must have turned down negative
    // sizes, as DumpSprt does.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) + 7) / 8, perMask = rowBytes * height;
    // Dividing the bytes left avoids a product of count and perMask that could overflow, and the
    // min keeps the subtraction from wrapping when the masks start past the end. With 100 bytes
    // left and 32 per mask, 3 masks pass and 4 fail.
    if (perMask != 0 && count > (c.r.Size() - std::min<uint64_t>(at, c.r.Size())) / perMask)
        Reader::Fail("%u masks of %dx%d run past the file", count, width, height);
    c.Line("  masks (%u) of %" PRIu64 " bytes", count, perMask);
    // Masks of no pixels take no bytes: nothing bounds their count.
    for (uint32_t m = 0; perMask != 0 && m < count; ++m) {
        uint64_t solid = 0;
        // Starts outside the mask on every side, so the first solid pixel sets all four bounds.
        // They are printed only if there was one.
        int32_t l = width, t = height, r = -1, b = -1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Undoes the packing of AppendMask: x = 10 is in byte 1 of its row, shifted down
                // by 7 - 2 = 5 to the lowest bit.
                if (!((*c.r.At(at + m * perMask + y * rowBytes + x / 8) >> (7 - x % 8)) & 1)) continue;
                ++solid;
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
        }
        if (solid) c.Line("  mask %u: %" PRIu64 " solid, bounds %d,%d..%d,%d", m, solid, l, t, r, b);
        else c.Line("  mask %u: empty", m);
    }
}

// The frame entry offsets and masks of a bitmap body.
void DumpBitmapBody(Context& c, uint64_t at, int32_t frames, int32_t width, int32_t height) {
    // The extra 4 bytes are the mask count behind the offsets. With 3 frames, 16 bytes are needed:
    // the count is at 12 and the masks start at 16.
    c.r.Need(at, 4ull * frames + 4, "frame list");
    std::string offsets;
    for (int32_t f = 0; f < frames; ++f) offsets += " " + std::to_string(c.r.U32(at + 4ull * f));
    c.Line("  frames (%d):%s", frames, offsets.c_str());
    uint64_t masksAt = at + 4ull * frames;
    DumpMasks(c, masksAt + 4, c.r.U32(masksAt), width, height);
}

// The head of a vector body: its version and, from version 8, its page entries.
void DumpVectorBody(Context& c, uint64_t at) {
    const int32_t version = c.r.I32(at);
    at += 4;
    std::string offsets;
    if (version >= 8) {
        const uint32_t count = c.r.List(at);
        for (uint32_t e = 0; e < count; ++e) offsets += " " + std::to_string(c.r.Entry(at, e));
        c.Line("  vector body version %d, entries (%u):%s", version, count, offsets.c_str());
        // Steps over the count and its offsets, 12 bytes for 2 entries, to where the vector data
        // starts.
        at += 4 + 4ull * count;
    } else {
        c.Line("  vector body version %d", version);
    }
    DumpVectorData(c, at);
}

}  // namespace

// Prints the common head of each record, then chooses the body by the word at 56: zero or more is
// a bitmap's frame count, -1 the extended form, and anything lower is an error.
void DumpSprt(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "sprites", [&](uint32_t i, uint64_t a) {
        // Fifteen words, up to and including the one at 56; what follows differs by form, and the
        // body functions check it themselves.
        r.Need(a, 60, "sprite record");
        int32_t width = r.I32(a + 4), height = r.I32(a + 8), frames = r.I32(a + 56);
        c.Line("[%u] %s %dx%d origin %d,%d box %d,%d..%d,%d mode %d", i, r.TextAt(a).c_str(), width, height,
               r.I32(a + 48), r.I32(a + 52), r.I32(a + 12), r.I32(a + 24), r.I32(a + 16), r.I32(a + 20),
               r.I32(a + 40));
        c.Line("  transparent %u smooth %u preload %u precise %u", r.U32(a + 28), r.U32(a + 32), r.U32(a + 36),
               r.U32(a + 44));
        // Checked before a body is read, because the mask sizes are worked out from these two
        // values.
        if (width < 0 || height < 0) Reader::Fail("sprite %u is %dx%d", i, width, height);
        if (frames >= 0) return DumpBitmapBody(c, a + 60, frames, width, height);
        if (frames < -1) Reader::Fail("sprite %u has %d frames", i, frames);
        // The word at 60 is passed over; WriteSprt fills it with zero.
        int32_t kind = r.I32(a + 64);
        uint64_t body = a + 68;
        if (c.major >= 2) {
            c.Line("  extended form, kind %d, speed %g, speed type %d", kind, r.F32(a + 68), r.I32(a + 72));
            body = a + 76;
        } else {
            c.Line("  extended form, kind %d", kind);
        }
        if (kind == 1) return DumpVectorBody(c, body);
        if (kind == 2) return DumpSkeletonBody(c, body);
        // Of a kind not known here, only the head is printed.
        if (kind != 0) return;
        // Kind 0 is a bitmap in the extended form, which WriteSprt does not write itself. From
        // major version 2 it has its own frame count and offsets before the masks; below that, the
        // mask count comes first.
        if (c.major >= 2) {
            frames = r.I32(body);
            if (frames < 0) Reader::Fail("sprite %u has %d frames", i, frames);
            return DumpBitmapBody(c, body + 4, frames, width, height);
        }
        DumpMasks(c, body + 4, r.U32(body), width, height);
    });
}

}  // namespace kdat
