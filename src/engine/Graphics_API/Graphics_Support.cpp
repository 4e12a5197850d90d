/*
 * Builds and combines view, projection and rotation matrices, normalises vectors, packs colours
 * and serves images out of one binary table. The matrix, vector and colour functions keep no state
 * and write to storage the caller supplies. The image functions share the table pointer and sizes
 * that BuiltinImages_SetTable installs, so it has to run before a lookup can succeed.
 */
#include "Graphics_API/Graphics_Support.h"

#include <cmath>
#include <cstring>

#include "Graphics_API/TexturesM.h"

namespace {
constexpr float kDegToRad = 0.017453292f;

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Points into the caller's memory without copying it, so the table must stay alive while it is
// installed.
const uint8_t* g_table = nullptr;
uint32_t g_tableSize = 0;
uint32_t g_imagesSize = 0;
}  // namespace

void Matrix_Identity(float* out) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// With row vectors the product applies a first and b second. Elements are written while a and b
// are still being read, so out must not overlap either input.
void Matrix_Multiply(float* out, const float* a, const float* b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// Inverts in place by dividing the matrix of cofactors by the determinant, working in double to
// limit rounding loss. A determinant of exactly zero returns false and leaves m as it was.
bool Matrix_Invert(float* m) {
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column of cofactors is reused to expand the determinant along the first row.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0) return false;
    double s = 1.0 / det;
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(inv[i] * s);
    return true;
}

// At 90 degrees the point (0, 1, 0) becomes (0, 0, -1), as row 1 holds (0, c, -s).
void Matrix_BuildRotationX(float* out, float degrees) {
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    Matrix_Identity(out);
    out[5] = c; out[6] = -s; out[9] = s; out[10] = c;
}

void Matrix_BuildRotationY(float* out, float degrees) {
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    Matrix_Identity(out);
    out[0] = c; out[2] = s; out[8] = -s; out[10] = c;
}

void Matrix_BuildRotationZ(float* out, float degrees) {
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    Matrix_Identity(out);
    out[0] = c; out[1] = -s; out[4] = s; out[5] = c;
}

// Normalises the caller's axis in place, so the axis must not have zero length and is changed on
// return. The sine signs are the reverse of those in the X, Y and Z builders: 90 degrees about (1,
// 0, 0) takes (0, 1, 0) to (0, 0, 1).
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees) {
    Vector3_Normalize(axis);
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r), t = 1.0f - c;
    float x = axis[0], y = axis[1], z = axis[2];
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = c + t * x * x; out[1] = t * x * y + s * z; out[2] = t * x * z - s * y;
    out[4] = t * x * y - s * z; out[5] = c + t * y * y; out[6] = t * y * z + s * x;
    out[8] = t * x * z + s * y; out[9] = t * y * z - s * x; out[10] = c + t * z * z;
    out[15] = 1.0f;
}

// Derives the camera axes by cross products: z points from eye to target, x is up cross z, and y
// is z cross x, which makes it perpendicular even if up was tilted. The eye and target must
// differ, and up must not be parallel to the view direction, or a zero vector would be normalised.
void Matrix_BuildLookAt(float* out, const float* eye, const float* at, const float* up) {
    float d[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]}, z[3], u[3], xr[3], x[3], yr[3], y[3];
    Vector3_NormalizeTo(d, z);
    Vector3_NormalizeTo(up, u);
    Cross(u, z, xr);
    Vector3_NormalizeTo(xr, x);
    Cross(z, x, yr);
    Vector3_NormalizeTo(yr, y);
    // The axes go into columns, which inverts the camera's rotation, and the last row moves the
    // eye to the origin. Building in a local array lets out share memory with an input.
    float m[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
                   -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    std::memcpy(out, m, sizeof(m));
}

void Matrix_BuildLookAtCentre(float* out, float cx, float cy, float eyeZ, float angle) {
    // The angle is negated before it turns the up vector, so 90 degrees gives an up of about (-1,
    // 0, 0). eyeZ must not be 0, as eye and target would then coincide.
    float r = -angle * kDegToRad;
    float eye[3] = {cx, cy, eyeZ}, at[3] = {cx, cy, 0}, up[3] = {std::sin(r), std::cos(r), 0};
    Matrix_BuildLookAt(out, eye, at, up);
}

// Maps depth znear to 0 and zfar to 1. A negative height is accepted and flips the y axis; a zero
// extent or an empty depth range yields identity instead of a division by zero.
void Matrix_BuildOrtho(float* out, float width, float height, float znear, float zfar) {
    if (width == 0.0f || height == 0.0f || znear == zfar) return Matrix_Identity(out);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f / width;
    out[5] = 2.0f / height;
    out[10] = 1.0f / (zfar - znear);
    out[14] = znear / (znear - zfar);
    out[15] = 1.0f;
}

// Width and height are the size of the visible area at the near plane, so the area seen grows in
// proportion to distance.
void Matrix_BuildPerspective(float* out, float width, float height, float znear, float zfar) {
    if (width == 0.0f || height == 0.0f || znear == zfar) return Matrix_Identity(out);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f * znear / width;
    out[5] = 2.0f * znear / height;
    out[10] = zfar / (zfar - znear);
    // Copies view-space z into w, so the later divide by w shrinks distant points. Depth after
    // that divide is 0 at znear and 1 at zfar.
    out[11] = 1.0f;
    out[14] = -znear * zfar / (zfar - znear);
}

// Takes fovY in radians, unlike the rotation builders, which take degrees.
void Matrix_BuildPerspectiveFov(float* out, float fovY, float aspect, float znear, float zfar) {
    if (fovY == 0.0f || aspect == 0.0f || znear == zfar) return Matrix_Identity(out);
    float h = 1.0f / std::tan(fovY / 2.0f);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = h / aspect;
    out[5] = h;
    out[10] = zfar / (zfar - znear);
    out[11] = 1.0f;
    out[14] = -znear * zfar / (zfar - znear);
}

void Matrix_TransformPoint(const float* m, const float* in, float* out) {
    // Reading the input first allows in and out to be the same array. The result is not divided by
    // w, so a perspective matrix gives undivided values.
    float x = in[0], y = in[1], z = in[2];
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void Vector3_Normalize(float* v) { Vector3_NormalizeTo(v, v); }

void Vector3_NormalizeTo(const float* v, float* out) {
    // The scale is fixed before out is written, which is what lets Vector3_Normalize pass the same
    // array twice. The vector must not have zero length.
    float k = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    out[0] = v[0] * k;
    out[1] = v[1] * k;
    out[2] = v[2] * k;
}

uint32_t Colour_AlphaToByte(float alpha) {
    if (!(alpha > 0.0f)) return 0;  // NaN too
    if (alpha >= 1.0f) return 255;
    // Truncates instead of rounding, so 0.5 gives 127.
    return static_cast<uint32_t>(alpha * 255.0f);
}

// Swaps the lowest and third bytes and replaces the top one: 0x123456 with alpha 255 becomes
// 0xFF563412.
uint32_t Colour_ToVertexARGB(uint32_t colour, uint32_t alphaByte) {
    return (alphaByte << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte) { return (alphaByte << 24) | (colour & 0xFFFFFF); }

// Blends the three low bytes separately and leaves the top byte 0, so alpha has to be added
// afterwards. Halfway from 0 to 255 is 127.5, which rounds to 128. Keep t within 0 to 1, since a
// channel outside 0 to 255 wraps in the mask.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 255), cb = static_cast<float>((b >> shift) & 255);
        auto v = static_cast<uint32_t>(std::lround(cb * t + ca * (1.0f - t)));
        out |= (v & 255) << shift;
    }
    return out;
}

void BuiltinImages_SetTable(const uint8_t* table, uint32_t tableSize) {
    g_table = table;
    g_tableSize = tableSize;
    g_imagesSize = 0;
    uint32_t count = 0;
    if (!table || tableSize < 4) return;
    std::memcpy(&count, table, 4);
    // Limits the count to the entries that fit after the 4-byte header, so a 20-byte table is read
    // for at most 2. This keeps the loop inside the table whatever count it declares.
    if (count > (tableSize - 4) / 8) count = (tableSize - 4) / 8;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size;
        std::memcpy(&size, table + 4 + i * 8, 4);
        g_imagesSize += size;
    }
    if (g_imagesSize > tableSize) g_imagesSize = tableSize;
}

void BuiltinImages_SetEngineTable() { BuiltinImages_SetTable(g_BuiltinImageTable, g_BuiltinImageTableSize); }

bool BuiltinImages_Contains(const void* address) {
    auto* p = static_cast<const uint8_t*>(address);
    return g_table && p >= g_table && p < g_table + g_imagesSize;
}

const uint8_t* BuiltinImages_Get(int index, uint32_t* size) {
    *size = 0;
    if (!g_table || g_tableSize < 4 || index < 0) return nullptr;
    uint32_t count, entrySize, offset;
    std::memcpy(&count, g_table, 4);
    // The sum is done in 64 bits so that a large index cannot wrap round and pass the test.
    if (static_cast<uint32_t>(index) >= count || 4 + (static_cast<uint64_t>(index) + 1) * 8 > g_tableSize) return nullptr;
    std::memcpy(&entrySize, g_table + 4 + index * 8, 4);
    std::memcpy(&offset, g_table + 8 + index * 8, 4);
    // Offsets count from the start of the table. Testing the offset first keeps the subtraction
    // from going below zero, and avoids an offset plus size sum that could overflow.
    if (offset > g_tableSize || entrySize > g_tableSize - offset) return nullptr;
    *size = entrySize;
    return g_table + offset;
}

DeviceTexture* DeviceTexture_FromBuiltinImage(int index) {
    uint32_t size = 0;
    const uint8_t* data = BuiltinImages_Get(index, &size);
    TextureImageInfo info{};
    return DeviceTexture_CreateFromFileData(data, size, &info, 6, 0);
}
