#pragma once
// Selecting a shader for what a layer draws and going back to none. Any
// number may stand in a layer: one that names no shader selects none.

void Shader_Select(int shader);
void Shader_Reset();
