#pragma once
// The in-memory records of a vector sprite: a dictionary of items (shapes
// and bitmaps) and a timeline of frames that place items with a matrix, a
// colour transform, a depth and an optional clip depth. Shapes arrive
// already triangulated; nothing is tessellated here.
//
// Stored coordinates are in twentieths of a pixel; colours in memory are
// packed alpha << 24 | red << 16 | green << 8 | blue.

#include <cstdint>
#include <memory>
#include <vector>

class CSprite;
struct DeviceTexture;

// One pixel is this many stored units.
constexpr float kVectorUnit = 0.05f;

enum VectorItemType : int32_t { VECTOR_ITEM_SHAPE = 1, VECTOR_ITEM_BITMAP = 2 };
enum VectorFillType : int32_t { VECTOR_FILL_SOLID = 1, VECTOR_FILL_GRADIENT = 2, VECTOR_FILL_BITMAP = 3 };
enum VectorGradientKind : int32_t { VECTOR_GRADIENT_LINEAR = 0, VECTOR_GRADIENT_RADIAL = 1 };

// A row-vector 4 x 4 matrix: x' = m[0][0] x + m[1][0] y + m[3][0].
struct VectorMatrix {
    float m[4][4] = {};
    // From the stored a, c, tx, b, d, ty.
    static VectorMatrix FromStored(const float stored[6]);
};

struct VectorFill {
    int32_t type = 0;
    virtual ~VectorFill() = default;
};

struct VectorSolidFill : VectorFill {
    uint32_t colour = 0;
};

struct VectorGradientStop {
    int32_t ratio = 0;
    uint32_t colour = 0;
};

struct VectorGradient : VectorFill {
    int32_t kind = 0;
    int32_t entry = -1;  // texture page entry index, -1 none
    VectorMatrix matrix;
    int32_t stop_count = 0;
    std::vector<VectorGradientStop> stops;
    int32_t texture = -1;  // texture-list slot, -1 none
    DeviceTexture* device = nullptr;

    ~VectorGradient() override;
    // Makes the texture of a linear (256 x 1) or radial (64 x 64) gradient.
    void BuildTexture();
    // The colour at a ratio (clamped to 0..255); 0 without stops.
    uint32_t ColourAt(int32_t ratio) const;
};

struct VectorBitmapFill : VectorFill {
    int32_t kind = 0;  // 0 and 2 repeat, 1 and 3 clamp
    int32_t bitmap_id = 0;
    int32_t item = -1;  // index of the earlier item with that id, -1 none
    VectorMatrix matrix;
};

struct VectorSubshape {
    std::vector<float> points;             // P x, y pairs
    std::vector<uint16_t> edges;           // E pairs, kept
    std::vector<uint16_t> triangles;       // T triples into the points
    std::vector<float> line_points;        // LP pairs
    std::vector<uint16_t> line_triangles;  // LT triples into the line points
    std::vector<uint16_t> fill_edges;      // FE pairs into the points
    std::vector<float> fill_normals;       // FN pairs, normal k of point k
    std::vector<uint16_t> line_edges;      // LE pairs into the line points
    std::vector<float> line_normals;       // LN pairs, normal k of line point k
    int32_t kept_index = 0;
    int32_t fill = -1;  // negative: no fill
    int32_t line = -1;  // negative: no outline
    int32_t point_count = 0, edge_count = 0, triangle_count = 0, line_point_count = 0, line_triangle_count = 0;
    int32_t fill_edge_count = 0, fill_normal_count = 0, line_edge_count = 0, line_normal_count = 0;
};

struct VectorStyleGroup {
    std::vector<VectorSubshape> subshapes;
    std::vector<std::unique_ptr<VectorFill>> fills;  // null: an empty slot
    std::vector<uint32_t> lines;
    int32_t subshape_count = 0, fill_count = 0, line_count = 0;
};

struct VectorItem {
    int32_t type = 0;
    int32_t id = 0;
    virtual ~VectorItem() = default;
};

struct VectorShape : VectorItem {
    std::vector<VectorStyleGroup> groups;
    int32_t kept[4] = {};
    int32_t group_count = 0;
};

struct VectorBitmap : VectorItem {
    int32_t texture = -1;
    DeviceTexture* device = nullptr;
    int32_t entry = -1;  // texture page entry index, -1 none
    int32_t width = 0, height = 0;
    ~VectorBitmap() override;
};

struct VectorPlacement {
    int32_t draw = 0, item = 0, depth = 0, clip_depth = 0;
    int32_t mul_b = 256, mul_g = 256, mul_r = 256, mul_a = 256;
    int32_t add_b = 0, add_g = 0, add_r = 0, add_a = 0;
    int32_t fringe_add_b = 0, fringe_add_g = 0, fringe_add_r = 0, fringe_add_a = 0;
    float kept[4] = {};
    VectorMatrix matrix;
};

struct VectorFrame {
    std::vector<VectorPlacement> placements;
    float left = 0, right = 0, top = 0, bottom = 0;
    int32_t placement_count = 0;
};

struct VectorTimeline {
    std::vector<VectorFrame> frames;
    int32_t kept = 0;
    float left = 0, right = 0, top = 0, bottom = 0;
    int32_t frame_count = 0;
};

// Everything a vector sprite holds besides the sprite's own fields.
struct VectorData {
    int32_t version = 4;
    int32_t item_count = 0;
    std::vector<std::unique_ptr<VectorItem>> items;  // an item of another type is a bare VectorItem
    VectorTimeline timeline;
};

// A colour as four integer channels in the order blue, green, red, alpha.
struct VectorColour {
    int32_t b = 0, g = 0, r = 0, a = 0;
    int32_t At(int i) const { return i == 0 ? b : i == 1 ? g : i == 2 ? r : a; }
};

// How one shape is drawn: where, with which fringe, colours and texture.
struct VectorShapeDraw {
    VectorMatrix transform;
    float fringe_width = 1.0f;  // in stored units
    bool antialias = false;
    // Textured: solid colours go out as 24-byte vertices at (tu, tv) of `texture`.
    bool textured = false;
    VectorMatrix tex_base;  // maps the gradient square onto 0..1
    VectorColour tint, fringe_tint, mul, add, fringe_add;
    DeviceTexture* texture = nullptr;
    float tu = 0.0f, tv = 0.0f;
};

// Expands mask runs: byte b writes (b & 0x7F) + 1 copies of b >> 7, up to
// `size` bytes of `mask` (the rest stays as it was).
void VectorMask_Decode(const uint8_t* runs, size_t length, uint8_t* mask, size_t size);

// Truncation toward zero that stays defined for any float: NaN is 0 and
// values past the 32-bit range stop at its ends.
int32_t Vector_TruncToInt(float v);

// The distance from the origin to the farthest corner of the sprite's
// bounding box, truncated: a vector sprite's cull radius.
int32_t Vector_CullRadius(const CSprite* sprite);

// Vector-sprite anti-aliasing (draw_enable_swf_aa, draw_set_swf_aa_level),
// read by vector sprite drawing. The level stays within 0..1.
extern bool SwfAA_Enabled;
extern float SwfAA_Level;

// The point-in-triangle test of vector shapes, shared with point_in_triangle.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// Sets the sprite's bounding box to the timeline's bounds, cut toward zero.
void Vector_TimelineBox(const VectorTimeline& timeline, CSprite* sprite);
