#pragma once
// The shader built-ins (shader_*, texture_set_stage, texture_get_texel_*,
// shaders_are_supported).

void Shader_RegisterBuiltins();
