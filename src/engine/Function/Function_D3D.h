#pragma once
// The 3D family of built-ins.

// Registers the 3D family: the d3d_* built-ins for older data, the matrix,
// frustum and flush built-ins always, the matrix stack, gpu_* and
// draw_light_* built-ins for newer data. The matrix stack starts empty.
void D3D_RegisterBuiltins();
