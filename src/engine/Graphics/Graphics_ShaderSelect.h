#pragma once
// Selecting a shader for what follows and going back to the default one.
// Stand-in until the shaders work lands: nothing is selected yet, and that
// work replaces these two with the real selection of shader_set and
// shader_reset.

void Shader_Select(int shader);
void Shader_Reset();
