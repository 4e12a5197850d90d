#pragma once
// Matrix, vector and packed-colour helpers shared by views, cameras, the
// transform built-ins and the device layer. Matrices are 16 floats, row-major,
// points as row vectors (translation in m[12..14]), left-handed.

#include <cstdint>

void Matrix_Identity(float* out);
void Matrix_Multiply(float* out, const float* a, const float* b);
bool Matrix_Invert(float* m);
void Matrix_BuildRotationX(float* out, float degrees);
void Matrix_BuildRotationY(float* out, float degrees);
void Matrix_BuildRotationZ(float* out, float degrees);
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees);
void Matrix_BuildLookAt(float* out, const float* eye, const float* at, const float* up);
// A view of the room looking at (cx, cy) from eyeZ, turned by `angle` degrees.
void Matrix_BuildLookAtCentre(float* out, float cx, float cy, float eyeZ, float angle);
void Matrix_BuildOrtho(float* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspective(float* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspectiveFov(float* out, float fovY, float aspect, float znear, float zfar);
// Transforms a point (x, y, z) by the matrix.
void Matrix_TransformPoint(const float* m, const float* in, float* out);

void Vector3_Normalize(float* v);
void Vector3_NormalizeTo(const float* v, float* out);

uint32_t Colour_AlphaToByte(float alpha);
uint32_t Colour_ToVertexARGB(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float t);

// The engine's built-in image table: u32 count, then {u32 size, u32 offset}
// per image, then the images.
void BuiltinImages_SetTable(const uint8_t* table, uint32_t tableSize);
// The engine's own table, generated at build time (kdat builtin-images), and
// the start-up step that installs it.
extern const uint8_t g_BuiltinImageTable[];
extern const uint32_t g_BuiltinImageTableSize;
void BuiltinImages_SetEngineTable();
bool BuiltinImages_Contains(const void* address);
// Image `index` of the table (null and 0 past the count or outside the table).
const uint8_t* BuiltinImages_Get(int index, uint32_t* size);
// A device texture made from built-in image `index` through the image-file
// loader; past the count no data is passed (and no texture made).
struct DeviceTexture;
DeviceTexture* DeviceTexture_FromBuiltinImage(int index);
