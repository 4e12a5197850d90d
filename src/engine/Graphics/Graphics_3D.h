#pragma once
// 3D mode, the draw depth, the four projection set-ups and the world
// transform with its stack: the operations behind the d3d_* built-ins, also
// used by the frame drawing (3D mode off for the GUI pass) and the room
// drawing (the depth of each item).

#include <cstdint>

// The projection is a plain 2D orthographic one: sprite drawing culls
// against the view rectangle only then.
extern bool g_ViewIs2D;

bool D3D_SetMode(bool on);  // d3d_start (true), d3d_end (false)
bool D3D_GetMode();
// Draw depth: z of every 2D vertex; 0 unless 3D mode or the version-2 data
// mode is on.
void D3D_SetDepth(float z);
float D3D_GetDepth();
void D3D_SetProjection(const float* from, const float* to, const float* up);
void D3D_SetProjectionExt(const float* from, const float* to, const float* up, float angle, float aspect, float znear,
                          float zfar);
void D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle);

void D3D_TransformSetIdentity();
void D3D_TransformSetTranslation(float x, float y, float z);
void D3D_TransformSetScaling(float x, float y, float z);
void D3D_TransformSetRotationX(float degrees);
void D3D_TransformSetRotationY(float degrees);
void D3D_TransformSetRotationZ(float degrees);
void D3D_TransformSetRotationAxis(float x, float y, float z, float degrees);
void D3D_TransformAddTranslation(float x, float y, float z);
void D3D_TransformAddScaling(float x, float y, float z);
void D3D_TransformAddRotationX(float degrees);
void D3D_TransformAddRotationY(float degrees);
void D3D_TransformAddRotationZ(float degrees);
void D3D_TransformAddRotationAxis(float x, float y, float z, float degrees);

constexpr int D3D_TransformStackSlots = 51;
void D3D_TransformStackClear();
bool D3D_TransformStackEmpty();
bool D3D_TransformStackPush();
bool D3D_TransformStackPop();
bool D3D_TransformStackTop();
bool D3D_TransformStackDiscard();
// (x, y, z, 1) x world.
void D3D_TransformVertex(float* x, float* y, float* z);
