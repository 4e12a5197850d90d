#pragma once
// What the scripts' matrix built-ins keep and compute beside the device's
// transforms: the matrix stack of 51 slots, the composite transform of
// matrix_build, and the view frustum for sphere tests. Matrices are 16
// floats, row-major, points as row vectors (see Graphics_Support.h).

constexpr int MatrixStack_Slots = 51;

// Slot 0 = identity, depth 0 (at registration and by matrix_stack_clear).
void MatrixStack_Clear();
int MatrixStack_Depth();
// False, changing nothing, when the stack is full. Otherwise one slot
// deeper: the new top is m x the slot below, or a copy of that slot when m
// is null.
bool MatrixStack_Push(const float* m);
// One slot deeper, the new top left as the slot held it (a push whose
// matrix was refused keeps pushes and pops paired). False when full.
bool MatrixStack_PushUnchanged();
// One slot shallower; popping the last slot resets the stack.
void MatrixStack_Pop();
float* MatrixStack_Top();

// RotY(-yrot) x RotX(-xrot) x RotZ(-zrot) x Scale(sx, sy, sz), translated by
// (x, y, z); angles in degrees.
void Matrix_BuildTransform(float* out, float x, float y, float z, float xrot, float yrot, float zrot, float sx,
                           float sy, float sz);

// The six planes (left, right, top, bottom, near, far) of view x projection,
// each scaled to a unit normal; kept until the next build.
void Frustum_Build(const float* view, const float* projection);
// False only when the sphere lies wholly outside one of the planes.
bool Frustum_TestSphere(float x, float y, float z, float radius);
