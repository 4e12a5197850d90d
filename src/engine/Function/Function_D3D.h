#pragma once
// The 3D built-ins.

// Registers the d3d_* built-ins.
void D3D_RegisterFunctions();
