#include "Graphics/Graphics_ShaderSelect.h"

// Stand-in until the shaders work lands (see the header).
void Shader_Select(int) {}
void Shader_Reset() {}
