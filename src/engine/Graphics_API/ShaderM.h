#pragma once
// Shaders from the game data's SHDR chunk: one record per entry, in list
// order (the list index is the shader's index that scripts use). Each entry
// carries source texts for four targets; this engine compiles the third pair
// (GLSL, vertex and fragment) and keeps the others as they are.
//
// SHDR: a count and that many entry offsets (0: skipped, takes no index).
// An entry: name, type word (bit 31: extended), eight source texts, the
// attribute names, and in an extended entry a version with precompiled
// blocks (not read here). Every offset, count and text is checked against
// the chunk and the game data; a bad one fails the load naming SHDR.

#include <cstdint>
#include <string>
#include <vector>

struct GameDataChunk;

// The precompiled blocks of an extended entry: offsets of blocks 1 to 6 and
// the lengths of blocks 1 to 4 (0 when the entry has none).
struct ShaderBlocks {
    uint32_t offset[6] = {};
    uint32_t length[4] = {};
};

struct CShader {
    int32_t index = 0;
    std::string name;
    uint32_t type = 0; // the type word without bit 31
    bool extended = false;
    uint32_t version = 0; // of an extended entry
    // Vertex and fragment text of the four targets, in entry order; empty
    // where the entry has none.
    std::string source[8];
    ShaderBlocks blocks;
    std::vector<std::string> attributes;
    // Empty while the shader is usable; otherwise why it is not.
    std::string errorText;
    bool failed = false;
    int failingStage = 0; // 0 vertex, 1 fragment (with an error)

    const std::string& Vertex() const { return source[4]; }
    const std::string& Fragment() const { return source[5]; }
};

// Frees every shader, then reads one record per entry and compiles it.
// False (after GameData_Fail) when the chunk does not fit; nothing is kept.
bool Shader_LoadChunk(const GameDataChunk& chunk);
void Shader_FreeAll();
// Registers the SHDR reader with the game data walk.
void Shader_RegisterChunkReader();

int Shader_Count();
// Null outside the list.
CShader* Shader_Get(int index);
bool Shader_Exists(int index);
// Index of the first shader of exactly that name, -1 when none.
int Shader_Find(const char* name);
