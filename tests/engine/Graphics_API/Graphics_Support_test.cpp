/*
 * Checks helpers that need no device: building and inverting 4x4 matrices, packed-colour
 * arithmetic and lookups in the built-in image table. A matrix is 16 floats with its translation
 * in elements 12 to 14, and points multiply from the left, so the left factor of a product is
 * applied first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Graphics_API/Graphics_Support.h"

namespace {

TEST(Matrix, SingularMatricesAreLeftAlone) {
    float m[16] = {};
    EXPECT_FALSE(Matrix_Invert(m));
    for (float v : m) EXPECT_EQ(v, 0.0f);
    float t[16];
    Matrix_Identity(t);
    t[12] = 5;
    t[0] = 2;
    EXPECT_TRUE(Matrix_Invert(t));
    EXPECT_FLOAT_EQ(t[0], 0.5f);
    // The matrix maps x to 2x + 5, so its inverse maps x to 0.5x - 2.5.
    EXPECT_FLOAT_EQ(t[12], -2.5f);
}

TEST(Matrix, DegenerateProjectionsAreIdentity) {
    float m[16], id[16];
    Matrix_Identity(id);
    // Each of the three calls would divide by zero: width 0 here, then near equal to far, then a
    // field of view of 0.
    Matrix_BuildOrtho(m, 0, 480, 1, 32000);
    EXPECT_EQ(std::memcmp(m, id, sizeof(m)), 0);
    Matrix_BuildPerspective(m, 10, 10, 5, 5);
    EXPECT_EQ(std::memcmp(m, id, sizeof(m)), 0);
    Matrix_BuildPerspectiveFov(m, 0, 1, 1, 10);
    EXPECT_EQ(std::memcmp(m, id, sizeof(m)), 0);
}

TEST(Matrix, RotationAndLookAt) {
    float m[16], p[3] = {1, 0, 0}, out[3];
    Matrix_BuildRotationZ(m, 90);
    Matrix_TransformPoint(m, p, out);
    EXPECT_NEAR(out[0], 0, 1e-6);
    // With y growing downwards, a positive angle turns anticlockwise on the screen.
    EXPECT_NEAR(out[1], -1, 1e-6);
    float eye[3] = {320, 240, -16000}, at[3] = {320, 240, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(m, eye, at, up);
    EXPECT_FLOAT_EQ(m[0], 1);
    EXPECT_FLOAT_EQ(m[5], 1);
    EXPECT_FLOAT_EQ(m[10], 1);
    // The eye looks straight along +z, so the axes stay as they are and the translation is just
    // the negated eye.
    EXPECT_FLOAT_EQ(m[12], -320);
    EXPECT_FLOAT_EQ(m[13], -240);
    EXPECT_FLOAT_EQ(m[14], 16000);
    float a[16], b[16], c[16];
    Matrix_BuildRotationX(a, 30);
    Matrix_BuildRotationY(b, 45);
    Matrix_Multiply(c, a, b);  // applying c is applying a, then b
    float q[3] = {0, 1, 0}, qa[3], qab[3], qc[3];
    Matrix_TransformPoint(a, q, qa);
    Matrix_TransformPoint(b, qa, qab);
    Matrix_TransformPoint(c, q, qc);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(qab[i], qc[i], 1e-6);
}

TEST(Colours, PackedColourHelpers) {
    EXPECT_EQ(Colour_ToVertexARGB(0x0000FF, 255), 0xFFFF0000u);
    EXPECT_EQ(Colour_Lerp(0x000000, 0xFFFFFF, 0.5f), 0x808080u);
    EXPECT_EQ(Colour_AlphaToByte(2.0f), 255u);
    EXPECT_EQ(Colour_AlphaToByte(-1.0f), 0u);
    // 127.5 is cut to 127 here, whereas the halfway `Colour_Lerp` above gives 128 (0x80).
    EXPECT_EQ(Colour_AlphaToByte(0.5f), 127u);
    EXPECT_EQ(Colour_AlphaToByte(std::nanf("")), 0u);
    EXPECT_EQ(Colour_SetAlphaByte(0xAB123456u, 0x10), 0x10123456u);
}

TEST(BuiltinImages, TableLookupsStayInsideTheTable) {
    // 4 bytes of count, two 8-byte entries, then 2 + 4 bytes of image data starting at offset 20.
    uint8_t table[4 + 16 + 6] = {};
    uint32_t words[5] = {2, 2, 20, 4, 22};  // count, {size, offset} x 2
    std::memcpy(table, words, sizeof(words));
    BuiltinImages_SetTable(table, sizeof(table));
    uint32_t size;
    EXPECT_EQ(BuiltinImages_Get(1, &size), table + 22);
    EXPECT_EQ(size, 4u);
    // Valid indices are 0 and 1; the count itself is already outside.
    EXPECT_EQ(BuiltinImages_Get(2, &size), nullptr);
    EXPECT_TRUE(BuiltinImages_Contains(table + 5));
    EXPECT_FALSE(BuiltinImages_Contains(table + 6));  // past the sum of sizes
    // The table lives on this stack frame, so it is unregistered before it goes away.
    BuiltinImages_SetTable(nullptr, 0);
}

}  // namespace
