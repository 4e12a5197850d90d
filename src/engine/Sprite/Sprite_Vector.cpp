// Vector sprite data: reading the vector body into items, timeline and
// run-length collision masks, with the textures of bitmaps and gradients.
// The body comes from outside: every count and length is checked in 64 bits
// against the bytes that remain, and every index a draw follows against
// what it indexes, so a corrupt body fails the load and nothing is kept.
#include "Sprite/Sprite_Vector.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"

// ---- Records ----------------------------------------------------------------------------------

VectorMatrix VectorMatrix::FromStored(const float s[6]) {
    // The six values are stored as two triples, (a, c, tx) and (b, d, ty), while the matrix keeps
    // its translation in row 3. A point taken as a row vector then gives x' = a*x + c*y + tx and
    // y' = b*x + d*y + ty.
    VectorMatrix r;
    r.m[0][0] = s[0];  // a
    r.m[1][0] = s[1];  // c
    r.m[3][0] = s[2];  // tx
    r.m[0][1] = s[3];  // b
    r.m[1][1] = s[4];  // d
    r.m[3][1] = s[5];  // ty
    r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

namespace {
// Both halves are reset together, so a second call does nothing and a slot of -1 is never passed
// on to be freed.
void FreeTexture(int32_t& texture, DeviceTexture*& device) {
    if (texture >= 0) Texture_Free(texture);
    texture = -1;
    device = nullptr;
}

// A texture-list slot for decoded pixels; -1 and no device when it is not valid.
void MakeTexture(const uint32_t* pixels, int width, int height, int32_t& texture, DeviceTexture*& device) {
    // The last argument is the size of the pixels in bytes, worked out unsigned: 64 x 64 texels
    // give 16,384.
    int id = Texture_CreateFromPixels(width, height, pixels, static_cast<uint32_t>(width) * height * 4);
    if (Texture_IsValid(id)) {
        texture = id;
        device = Texture_GetDevice(id);
    } else if (id >= 0) {
        // A slot was handed out but holds no valid texture, so it is given back here. The outputs
        // are not written on this path, so the caller must pass in a slot that is already empty.
        Texture_Free(id);
    }
}

// Bytes stored as R, G, B, A become a word with alpha on top: 11 22 33 44 gives 0x44112233. Going
// byte by byte also means the source needs no alignment.
uint32_t PackRGBA(const uint8_t* c) {
    return static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 |
           c[2];
}
}  // namespace

// Converting a float that is out of range, or not a number, to an integer is undefined in C++, so
// those cases are settled before the cast. NaN gives 0 and the rest saturate.
int32_t Vector_TruncToInt(float v) {
    if (!(v == v)) return 0;
    // As a float this constant rounds up to 2147483648, so the test catches exactly the values
    // that do not fit. The largest float below it, 2147483520, still goes through the cast.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// The box is cut toward zero, not rounded outward: a left edge of -3.7 becomes -3 and a right edge
// of 20.9 becomes 20.
void Vector_TimelineBox(const VectorTimeline& t, CSprite* sprite) {
    sprite->bbox_left = Vector_TruncToInt(t.left);
    sprite->bbox_right = Vector_TruncToInt(t.right);
    sprite->bbox_top = Vector_TruncToInt(t.top);
    sprite->bbox_bottom = Vector_TruncToInt(t.bottom);
}

// The distance from the origin to the farthest corner of the collision box, so box and origin must
// both be set before the call. A box of 0 to 30 by 0 to 40 with its origin at 0,0 gives 50.
int32_t Vector_CullRadius(const CSprite* sprite) {
    float radius = 0.0f;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the corner number picks right over left and bit 1 picks bottom over top. The
        // values are widened to 64 bits because the box may sit at the 32-bit limits, where
        // subtracting the origin would overflow.
        const int64_t x = corner & 1 ? sprite->bbox_right : sprite->bbox_left;
        const int64_t y = corner & 2 ? sprite->bbox_bottom : sprite->bbox_top;
        const float dx = static_cast<float>(x - sprite->xorigin), dy = static_cast<float>(y - sprite->yorigin);
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
    }
    return Vector_TruncToInt(radius);
}

VectorGradient::~VectorGradient() { FreeTexture(texture, device); }

VectorBitmap::~VectorBitmap() { FreeTexture(texture, device); }

// Finds the two stops around the ratio and blends them channel by channel. Outside the stops the
// nearest end colour holds, and a gradient without stops gives 0, which is fully transparent. The
// search expects the stops in rising order of ratio.
uint32_t VectorGradient::ColourAt(int32_t ratio) const {
    if (stops.empty()) return 0;
    ratio = std::clamp(ratio, 0, 255);
    if (ratio < stops[0].ratio) return stops[0].colour;
    size_t k = 1;
    while (k < stops.size() && stops[k].ratio < ratio) ++k;
    if (k >= stops.size()) return stops.back().colour;
    // For stops at 0 and 200, a ratio of 50 gives a weight of 50 * 256 / 200 = 64. Two stops with
    // the same ratio would divide by zero, so they take weight 0 and the first one's colour.
    const int32_t r0 = stops[k - 1].ratio, r1 = stops[k].ratio;
    const uint32_t c0 = stops[k - 1].colour, c1 = stops[k].colour;
    // Ratios come from outside: the weight in 64 bits.
    const int64_t w = r0 == r1 ? 0 : ((static_cast<int64_t>(ratio) - r0) * 256) / (static_cast<int64_t>(r1) - r0);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
        // With weight 64, channels of 100 and 200 give 75 + 50 = 125. Each product is cut down on
        // its own, so 255 blended with 255 at weight 128 gives 127 + 127 = 254.
        const int64_t channel = ((a * (256 - w)) >> 8) + ((w * b) >> 8);
        // Stops out of order can push the weight outside 0 to 256. The mask keeps such a result
        // from spilling into the neighbouring channels.
        out |= static_cast<uint32_t>(channel & 0xFF) << shift;
    }
    return out;
}

void VectorGradient::BuildTexture() {
    // The old texture goes first, since MakeTexture writes over the slot only on success. A
    // rebuild that fails, or a kind that has no texture, therefore ends with an empty slot and not
    // a stale one.
    FreeTexture(texture, device);
    if (kind != VECTOR_GRADIENT_LINEAR && kind != VECTOR_GRADIENT_RADIAL) return;
    // Every texel is one of the 256 ratios' colours: each is worked out once
    // (a radial texture has 4,096 texels, each a walk of the stops).
    uint32_t ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = ColourAt(i);
    if (kind == VECTOR_GRADIENT_LINEAR) {
        MakeTexture(ramp, 256, 1, texture, device);
        return;
    }
    std::vector<uint32_t> pixels(64 * 64);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            // The centre is texel 31,31 and ratio 255 is reached 31 texels away. A distance of 16
            // gives 16 / 31 * 255, cut to 131; the far corner at 63,63 is about 45.3 away and is
            // clamped to 255.
            const float d = std::sqrt(static_cast<float>((j - 31) * (j - 31) + (i - 31) * (i - 31)));
            pixels[i * 64 + j] = ramp[std::clamp(static_cast<int32_t>(d / 31.0f * 255.0f), 0, 255)];
        }
    MakeTexture(pixels.data(), 64, 64, texture, device);
}

void VectorMask_Decode(const uint8_t* runs, size_t length, uint8_t* mask, size_t size) {
    size_t at = 0;
    for (size_t i = 0; i < length && at < size; ++i) {
        // The low seven bits hold the run length less one and the top bit holds the value: 0x85
        // writes six ones and 0x7F writes 128 zeros. The last run is cut at the end of the mask.
        // If the runs end early, the remaining pixels keep what the caller put there.
        const size_t n = std::min<size_t>((runs[i] & 0x7F) + 1u, size - at);
        std::memset(mask + at, runs[i] >> 7, n);
        at += n;
    }
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

// Little-endian reads over the body. After the first failure every read
// gives 0 and the first error is kept.
class VectorReader {
public:
    // The bytes are not copied, so they must outlive the reader and every pointer that Take hands
    // out. The position never passes the size, which keeps the unsigned subtraction in Remaining
    // from wrapping.
    VectorReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The message itself is the failure flag, so each format given to Fail must produce some text.
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    uint64_t Remaining() const { return m_size - m_pos; }
    uint64_t Position() const { return m_pos; }

    // Always returns false, so a caller can report and leave in one statement. The format
    // attribute counts the hidden object argument, which is why it names 2 and 3. Text over 159
    // characters is cut.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Failed()) return false;
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        m_error = text;
        return false;
    }

    // Whether `count` records of `unit` bytes each remain (a negative count never does).
    bool Need(int64_t count, uint64_t unit, const char* what) {
        if (Failed()) return false;
        if (count < 0) return Fail("%s: a count of %lld", what, static_cast<long long>(count));
        // Counts come from 32-bit words and units are small: the product fits in 64 bits.
        if (static_cast<uint64_t>(count) * unit > Remaining())
            return Fail("%s: %lld of %llu bytes need more than the %llu left at byte %llu", what,
                        static_cast<long long>(count), static_cast<unsigned long long>(unit),
                        static_cast<unsigned long long>(Remaining()), static_cast<unsigned long long>(m_pos));
        return true;
    }

    uint32_t U32() {
        if (!Need(1, 4, "a word")) return 0;
        uint32_t v;
        // Copied and not read through a cast pointer, because the body may start at any address.
        std::memcpy(&v, m_data + m_pos, 4);
        m_pos += 4;
        return v;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    void Floats(float* out, int64_t n) {
        for (int64_t i = 0; i < n; ++i) out[i] = F32();
    }
    uint32_t Colour() {
        if (!Need(1, 4, "a colour")) return 0;
        const uint32_t c = PackRGBA(m_data + m_pos);
        m_pos += 4;
        return c;
    }
    // `length` bytes in place (null when they do not all remain).
    const uint8_t* Take(uint64_t length, const char* what) {
        // A length of 0 succeeds and gives a pointer to the current position, not null, so callers
        // that treat an empty block as absent must test the length themselves.
        if (!Need(static_cast<int64_t>(length), 1, what)) return nullptr;
        const uint8_t* p = m_data + m_pos;
        m_pos += length;
        return p;
    }
    // Padding after `length` bytes up to a multiple of 4; the last block of
    // the body may end without it.
    void Pad(uint64_t length) { m_pos += std::min<uint64_t>((4 - length % 4) % 4, Remaining()); }

private:
    const uint8_t* m_data;
    uint64_t m_size;
    uint64_t m_pos = 0;
    std::string m_error;
};

// An index list of `count` entries of `per` index words, kept as 16-bit
// indices, each below `limit` when a limit is given.
bool ReadIndices(VectorReader& r, std::vector<uint16_t>& out, int64_t count, int per, int64_t limit,
                 const char* what) {
    // The size is checked before the resize, so a made-up count cannot ask for more memory than
    // the body could fill. Two triangles are six words, 24 bytes.
    if (!r.Need(count, 4u * per, what)) return false;
    out.resize(static_cast<size_t>(count) * per);
    for (uint16_t& index : out) {
        // The limit is tested on the low 16 bits, the same value that is kept and later followed.
        index = static_cast<uint16_t>(r.U32() & 0xFFFF);
        if (limit >= 0 && index >= limit) return r.Fail("%s: index %u names no point of %lld", what, static_cast<unsigned>(index),
                                                        static_cast<long long>(limit));
    }
    return true;
}

bool ReadPairs(VectorReader& r, std::vector<float>& out, int64_t count, const char* what) {
    if (!r.Need(count, 8, what)) return false;
    out.resize(static_cast<size_t>(count) * 2);
    r.Floats(out.data(), count * 2);
    return true;
}

// A stored matrix: its six values, then three words that are not read.
VectorMatrix ReadMatrix(VectorReader& r) {
    float stored[6];
    r.Floats(stored, 6);
    // The unread words still have to be consumed: a stored matrix takes 36 bytes, and the next
    // field starts after all of them.
    for (int i = 0; i < 3; ++i) r.U32();
    return VectorMatrix::FromStored(stored);
}

// Left, right, top and bottom in stored units, kept in pixels.
template <class Box>
void ReadBounds(VectorReader& r, Box& b) {
    // The stored order is left, right, top, bottom, with both horizontal edges first.
    b.left = r.F32() * kVectorUnit;
    b.right = r.F32() * kVectorUnit;
    b.top = r.F32() * kVectorUnit;
    b.bottom = r.F32() * kVectorUnit;
}

bool ReadSubshape(VectorReader& r, int32_t version, const VectorStyleGroup& group, VectorSubshape& s) {
    // All the counts come before the arrays: eight words, ten from version 5 and twelve from
    // version 6. ReadShape uses the same sizes as its minimum for a subshape, so the two must
    // change together.
    s.kept_index = r.S32();
    s.fill = r.S32();
    s.line = r.S32();
    s.point_count = r.S32();
    s.edge_count = r.S32();
    s.triangle_count = r.S32();
    s.line_point_count = r.S32();
    s.line_triangle_count = r.S32();
    if (version >= 5) {
        s.fill_edge_count = r.S32();
        s.fill_normal_count = r.S32();
    }
    if (version >= 6) {
        s.line_edge_count = r.S32();
        s.line_normal_count = r.S32();
    }
    if (r.Failed()) return false;
    // Fill and line indices are followed by the draw: they must name a slot.
    if (s.fill >= group.fill_count) return r.Fail("a subshape names fill %d of %d", s.fill, group.fill_count);
    if (s.line >= group.line_count) return r.Fail("a subshape names line %d of %d", s.line, group.line_count);
    // Keeps every normal paired with a point, so an index that is valid for the normals is valid
    // for the points as well.
    if (s.fill_normal_count > s.point_count || s.line_normal_count > s.line_point_count)
        return r.Fail("a subshape has more normals than points");
    // The order of the chain is the order of the arrays in the body, and the first failure stops
    // it. Triangles are checked against the points and fringe edges against the normals, so each
    // count is validated by its own array before it serves as a limit. The plain edges are read
    // without a limit.
    return ReadPairs(r, s.points, s.point_count, "subshape points") &&
           ReadIndices(r, s.edges, s.edge_count, 2, -1, "subshape edges") &&
           ReadIndices(r, s.triangles, s.triangle_count, 3, s.point_count, "subshape triangles") &&
           ReadPairs(r, s.line_points, s.line_point_count, "subshape line points") &&
           ReadIndices(r, s.line_triangles, s.line_triangle_count, 3, s.line_point_count, "subshape line triangles") &&
           ReadIndices(r, s.fill_edges, s.fill_edge_count, 2, s.fill_normal_count, "subshape fill fringe edges") &&
           ReadPairs(r, s.fill_normals, s.fill_normal_count, "subshape fill fringe normals") &&
           ReadIndices(r, s.line_edges, s.line_edge_count, 2, s.line_normal_count, "subshape line fringe edges") &&
           ReadPairs(r, s.line_normals, s.line_normal_count, "subshape line fringe normals");
}

// The index of the first item with the id, -1 when none.
int32_t FindItemById(const VectorData& data, int32_t id) {
    for (size_t i = 0; i < data.items.size(); ++i)
        if (data.items[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

// A null result can mean a failed read or a type that is not handled, and the caller tells them
// apart with Failed. For an unhandled type just the type word has been consumed.
std::unique_ptr<VectorFill> ReadFill(VectorReader& r, const VectorData& data) {
    const int32_t type = r.S32();
    if (type == VECTOR_FILL_SOLID) {
        auto fill = std::make_unique<VectorSolidFill>();
        fill->colour = r.Colour();
        fill->type = type;
        return fill;
    }
    if (type == VECTOR_FILL_GRADIENT) {
        auto fill = std::make_unique<VectorGradient>();
        fill->type = type;
        fill->kind = r.S32();
        if (data.version >= 8) fill->entry = r.S32();
        fill->matrix = ReadMatrix(r);
        fill->stop_count = r.S32();
        if (!r.Need(fill->stop_count, 8, "gradient stops")) return nullptr;
        fill->stops.resize(fill->stop_count);
        for (VectorGradientStop& stop : fill->stops) {
            stop.ratio = r.S32();
            stop.colour = r.Colour();
        }
        if (r.Failed()) return nullptr;
        // The texture is built once every stop is in place, because the colour ramp is sampled
        // from the complete list.
        fill->BuildTexture();
        return fill;
    }
    if (type == VECTOR_FILL_BITMAP) {
        auto fill = std::make_unique<VectorBitmapFill>();
        fill->type = type;
        fill->kind = r.S32();
        fill->bitmap_id = r.S32();
        fill->matrix = ReadMatrix(r);
        // Only items read before this shape count.
        fill->item = FindItemById(data, fill->bitmap_id);
        return fill;
    }
    return nullptr;  // another type: an empty slot
}

bool ReadShape(VectorReader& r, const VectorData& data, VectorShape& shape) {
    for (int32_t& k : shape.kept) k = r.S32();
    shape.group_count = r.S32();
    // A group is at least its three counts.
    if (!r.Need(shape.group_count, 12, "style groups")) return false;
    shape.groups.resize(shape.group_count);
    for (VectorStyleGroup& g : shape.groups) {
        g.fill_count = r.S32();
        g.line_count = r.S32();
        g.subshape_count = r.S32();
        // These are lower bounds that keep the resizes below in proportion to the body: a fill has
        // at least its type word, a colour is one word, and a subshape has at least its counts.
        // The reads that follow make their own exact checks.
        if (!r.Need(g.fill_count, 4, "fill styles") || !r.Need(g.line_count, 4, "line colours") ||
            !r.Need(g.subshape_count, data.version >= 6 ? 48 : data.version >= 5 ? 40 : 32, "subshapes"))
            return false;
        g.fills.resize(g.fill_count);
        for (auto& fill : g.fills) {
            fill = ReadFill(r, data);
            // A null fill is acceptable in a slot, so the reader's state decides here and not the
            // pointer.
            if (r.Failed()) return false;
        }
        g.lines.resize(g.line_count);
        for (uint32_t& colour : g.lines) colour = r.Colour();
        g.subshapes.resize(g.subshape_count);
        for (VectorSubshape& s : g.subshapes)
            if (!ReadSubshape(r, data.version, g, s)) return false;
    }
    return !r.Failed();
}

bool ReadTimeline(VectorReader& r, VectorTimeline& t, int32_t& maskCount, int32_t& maskWidth, int32_t& maskHeight) {
    t.kept = r.S32();
    t.frame_count = r.S32();
    ReadBounds(r, t);
    // The mask counts sit in front of the frames but the mask data follows them, so they are
    // handed back for the caller to use once the timeline is read.
    maskCount = r.S32();
    maskWidth = r.S32();
    maskHeight = r.S32();
    if (!r.Need(t.frame_count, 20, "frames")) return false;
    t.frames.resize(t.frame_count);
    for (VectorFrame& f : t.frames) {
        f.placement_count = r.S32();
        ReadBounds(r, f);
        // A placement is 25 words: twelve integers, four kept values and the nine words of a
        // matrix. The 20 bytes of a frame above are its count and its four bounds.
        if (!r.Need(f.placement_count, 100, "placements")) return false;
        f.placements.resize(f.placement_count);
        for (VectorPlacement& p : f.placements) {
            p.draw = r.S32();
            p.item = r.S32();
            p.depth = r.S32();
            p.clip_depth = r.S32();
            p.mul_r = r.S32();
            p.mul_g = r.S32();
            p.mul_b = r.S32();
            p.mul_a = r.S32();
            // Each added colour is read once and stored twice, so the fringe starts out with the
            // same tint as the body.
            p.add_r = p.fringe_add_r = r.S32();
            p.add_g = p.fringe_add_g = r.S32();
            p.add_b = p.fringe_add_b = r.S32();
            p.add_a = p.fringe_add_a = r.S32();
            for (float& k : p.kept) k = r.F32() * kVectorUnit;
            p.matrix = ReadMatrix(r);
        }
    }
    return !r.Failed();
}

}  // namespace

// ---- The sprite -------------------------------------------------------------------------------

void CSprite::FreeVectorData() {
    delete vector;
    vector = nullptr;
    // The entries themselves live in the game data.
    MemFree(vector_entries);
    vector_entries = nullptr;
    vector_entry_count = 0;
}

namespace {
// The second block is a bare zlib stream: inflated byte i is the alpha of
// pixel i. Bytes past the pixels are not needed, and a stream that ends
// early leaves the rest opaque as decoded.
void InflateAlpha(const uint8_t* block, uint32_t length, uint32_t* pixels, size_t count) {
    std::vector<uint8_t> alpha(count);
    z_stream z{};
    // With no pixels the function leaves before zlib has allocated anything, so there is nothing
    // to end. The stream is zeroed above because inflateInit reads its allocator fields, and zero
    // selects the defaults.
    if (count == 0 || inflateInit(&z) != Z_OK) return;
    z.next_in = const_cast<Bytef*>(block);  // only read
    z.avail_in = length;
    z.next_out = alpha.data();
    z.avail_out = static_cast<uInt>(std::min<size_t>(count, UINT32_MAX));
    inflate(&z, Z_FINISH);
    // The result of inflate is not consulted. What counts is how many bytes came out, so a damaged
    // or short stream still applies the alpha it produced.
    const size_t n = count - z.avail_out;
    inflateEnd(&z);
    for (size_t i = 0; i < n; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | static_cast<uint32_t>(alpha[i]) << 24;
}
}  // namespace

// Turns the stored blocks into one buffer of 32-bit pixels, whichever kind it is, then into a
// texture. The compressed kinds take their size from the decoder; the stored width and height
// matter just for the raw ones. An image that gives no pixels leaves the bitmap without a texture
// and does not fail the load.
void CSprite::LoadVectorBitmap(VectorBitmap* bitmap, int kind, int w, int h, const uint8_t* const blocks[3],
                               const uint32_t lengths[3], const uint8_t* table, uint32_t tableLength) {
    int dw = 0, dh = 0;
    uint32_t* pixels = nullptr;
    switch (kind) {
    case 0:
        if (table && blocks[0]) {
            // The shared tables go in front of the image data.
            std::vector<uint8_t> joined(table, table + tableLength);
            joined.insert(joined.end(), blocks[0], blocks[0] + lengths[0]);
            pixels = JPEG_Decode(joined.data(), joined.size(), &dw, &dh);
        } else if (blocks[0]) {
            pixels = JPEG_Decode(blocks[0], lengths[0], &dw, &dh);
        }
        break;
    case 1:
    case 2:
        if (blocks[0]) pixels = JPEG_Decode(blocks[0], lengths[0], &dw, &dh);
        // The alpha is sized by the decoded image, not by the stored width and height, because it
        // is written into the decoder's buffer.
        if (pixels && kind == 2 && blocks[1]) InflateAlpha(blocks[1], lengths[1], pixels, static_cast<size_t>(dw) * dh);
        break;
    case 3:
        if (blocks[0] && Image_IsPNG(blocks[0], lengths[0])) pixels = Image_Decode(blocks[0], lengths[0], &dw, &dh);
        break;
    case 4:
        if (blocks[0]) pixels = GIF_Decode(blocks[0], lengths[0], &dw, &dh);
        break;
    case 5:
    case 8: {
        // One palette index per pixel, rows padded to 4 bytes; a short block
        // or an index past the palette gives no texture.
        const uint64_t stride = (static_cast<uint64_t>(w) + 3) & ~3ull;
        // Palette entries are 4 bytes, so 1,024 bytes make 256 entries. Without a palette there
        // are none, and the first index read already fails the test below.
        const uint64_t entries = blocks[2] ? lengths[2] / 4 : 0;
        // The size test comes first because it must reject bad dimensions before they enter the
        // length test. For a width of 5 the stride is 8, so three rows need 24 bytes.
        if (!Image_SizeAllowed(w, h) || !blocks[0] || lengths[0] < stride * h) break;
        pixels = static_cast<uint32_t*>(MemAllocNoZero(static_cast<size_t>(w) * h * 4));
        dw = w;
        dh = h;
        for (int y = 0; y < h && pixels; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t index = blocks[0][y * stride + x];
                if (index >= entries) {
                    MemFree(pixels);
                    pixels = nullptr;
                    // Leaves the inner loop; the outer one then stops because the buffer is null,
                    // and the function returns without a texture.
                    break;
                }
                pixels[static_cast<size_t>(y) * w + x] = PackRGBA(blocks[2] + 4 * index);
            }
        break;
    }
    case 6:
    case 7:
    case 9:
        if (!Image_SizeAllowed(w, h) || !blocks[0] || lengths[0] < static_cast<uint64_t>(w) * h * 4) break;
        dw = w;
        dh = h;
        pixels = static_cast<uint32_t*>(MemAllocNoZero(static_cast<size_t>(w) * h * 4));
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) pixels[i] = PackRGBA(blocks[0] + 4 * i);
        break;
    default:
        break;
    }
    if (!pixels) return;
    bitmap->width = dw;
    bitmap->height = dh;
    MakeTexture(pixels, dw, dh, bitmap->texture, bitmap->device);
    MemFree(pixels);
}

void CSprite::LoadVectorMasks(const uint8_t* const* blocks, const uint32_t* lengths, int count) {
    // The old masks go before anything else, so a sprite that is not precise ends up with none.
    // Width, height and the precise flag must already hold their new values, since they decide the
    // mask size and whether masks are made at all.
    FreeMasks();
    if (!precise || count <= 0) return;
    const size_t size = static_cast<size_t>(width) * height;
    masks = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * count));
    mask_count = count;
    for (int i = 0; i < count; ++i) {
        masks[i] = static_cast<uint8_t*>(MemAlloc(size));
        VectorMask_Decode(blocks[i], lengths[i], masks[i], size);
    }
    masks_ready = true;
}

// Reads the entire body into a separate VectorData and touches the sprite's own fields after the
// last check. On failure the sprite keeps what it had and the partial data is freed on return.
bool CSprite::LoadVectorData(const uint8_t* bytes, size_t size, int xo, int yo, std::string* why) {
    if (!bytes) {
        if (why) *why = "no vector data";
        return false;
    }
    VectorReader r(bytes, size);
    auto data = std::make_unique<VectorData>();

    // 1. The JPEG table block.
    const uint32_t lengthWord = r.U32();
    const uint32_t tableLength = lengthWord & 0x7FFFFFFFu;
    // The top bit of the first word says that a version word follows: 0x80000010 means a 16-byte
    // table with a version, 0x00000010 the same table at version 4. The version steers the later
    // reads, so it has to be known before any item.
    data->version = lengthWord & 0x80000000u ? r.S32() : 4;
    const uint8_t* table = r.Take(tableLength, "the JPEG table block");
    r.Pad(tableLength);

    // 2. The items.
    data->item_count = r.S32();
    if (r.Need(data->item_count, 8, "items")) data->items.reserve(data->item_count);
    for (int32_t i = 0; i < data->item_count && !r.Failed(); ++i) {
        // Each declarator is finished before the next begins, so type is read before id. As
        // arguments of one call the two reads would have no fixed order.
        const int32_t type = r.S32(), id = r.S32();
        std::unique_ptr<VectorItem> item;
        if (type == VECTOR_ITEM_SHAPE) {
            auto shape = std::make_unique<VectorShape>();
            // ReadShape returns false with the reader already failed, so leaving the loop here
            // ends in the common error exit below.
            if (!ReadShape(r, *data, *shape)) break;
            item = std::move(shape);
        } else if (type == VECTOR_ITEM_BITMAP) {
            auto bitmap = std::make_unique<VectorBitmap>();
            const int32_t kind = r.S32(), w = r.S32(), h = r.S32();
            if (data->version >= 8) {
                // From version 8 a bitmap holds an entry number in place of its image data, so no
                // blocks follow and no texture is made here.
                bitmap->entry = r.S32();
            } else {
                uint32_t lengths[3];
                for (uint32_t& n : lengths) n = r.U32();
                const uint8_t* blocks[3];
                for (int k = 0; k < 3; ++k) {
                    blocks[k] = r.Take(lengths[k], "bitmap data");
                    // An empty block becomes null, which is how LoadVectorBitmap recognises a
                    // block that is absent.
                    if (lengths[k] < 1) blocks[k] = nullptr;
                }
                // The three blocks are padded once, as a single run: lengths of 5, 6 and 0 make 11
                // bytes and one byte of padding.
                r.Pad(static_cast<uint64_t>(lengths[0]) + lengths[1] + lengths[2]);
                if (r.Failed()) break;
                LoadVectorBitmap(bitmap.get(), kind, w, h, blocks, lengths, tableLength ? table : nullptr,
                                 tableLength);
            }
            item = std::move(bitmap);
        } else {
            // For other types just the type and id are read. The item is still added, so positions
            // in the list match the order in the body.
            item = std::make_unique<VectorItem>();
        }
        item->type = type;
        item->id = id;
        data->items.push_back(std::move(item));
    }

    // 3. The timeline, 4. the masks.
    int32_t maskCount = 0, maskWidth = 0, maskHeight = 0;
    std::vector<const uint8_t*> maskBlocks;
    std::vector<uint32_t> maskLengths;
    if (!r.Failed() && ReadTimeline(r, data->timeline, maskCount, maskWidth, maskHeight) && maskCount > 0) {
        // Every mask is a whole image: no larger than the decoders allow,
        // and all of them together no more than the largest image.
        if (!Image_SizeAllowed(maskWidth, maskHeight) ||
            static_cast<uint64_t>(maskWidth) * maskHeight * maskCount > Image_MaxPixels)
            r.Fail("%d masks of %dx%d pixels", maskCount, maskWidth, maskHeight);
        else if (r.Need(maskCount, 4, "masks"))
            for (int32_t i = 0; i < maskCount && !r.Failed(); ++i) {
                const uint32_t length = r.U32();
                // The runs stay in place in the body and are decoded further down, once the whole
                // load has passed. The body therefore has to stay valid until this function
                // returns.
                maskBlocks.push_back(r.Take(length, "mask data"));
                maskLengths.push_back(length);
                r.Pad(length);
            }
    }
    if (r.Failed()) {
        if (why) *why = r.Error();
        return false;
    }

    // The entry list read before the data stays.
    delete vector;
    // Ownership passes to the sprite here, and nothing below can fail the load.
    vector = data.release();
    if (maskCount > 0) {
        width = maskWidth;
        height = maskHeight;
        // Set before LoadVectorMasks, which makes no masks unless the sprite is precise. For a
        // sprite from the game data the flag stays as it was, so its masks may be skipped even
        // though they were read and checked.
        if (!vector_from_game_data) precise = true;
        LoadVectorMasks(maskBlocks.data(), maskLengths.data(), maskCount);
    } else {
        // Without masks the size is that of the right and bottom edges, measured from zero: a
        // right edge of 120.8 gives a width of 120.
        width = Vector_TruncToInt(vector->timeline.right);
        height = Vector_TruncToInt(vector->timeline.bottom);
        if (!vector_from_game_data) precise = false;
    }
    if (!vector_from_game_data) {
        bbox_mode = SPRITE_BOX_AUTOMATIC;
        preload = true;
    }
    // A sprite from the game data that is not precise keeps the box and origin it already has, and
    // the xo and yo passed in go unused.
    if (!vector_from_game_data || precise) {
        Vector_TimelineBox(vector->timeline, this);
        xorigin = xo;
        yorigin = yo;
    }
    frame_count = vector->timeline.frame_count;
    transparent = true;
    // Comes after the box and origin are settled, because the radius is measured from one to the
    // other.
    cull_radius = Vector_CullRadius(this);
    return true;
}
