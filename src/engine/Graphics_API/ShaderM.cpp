#include "Graphics_API/ShaderM.h"

#include <memory>

#include "Code/Console.h"
#include "Object/ChunkReader.h"
#include "Runner/Runner_Form.h"

namespace {

std::vector<std::unique_ptr<CShader>> g_Shaders;

constexpr uint32_t kExtendedBit = 0x80000000u;
constexpr uint32_t kFixedFields = 44; // name, type word, eight texts, attribute count

const char* const kSourceNames[8] = {"first vertex", "first fragment", "second vertex", "second fragment",
                                     "third vertex", "third fragment", "fourth vertex", "fourth fragment"};

// Blocks 1 to 4 (offset, length), then block 5 and 6 offsets each followed by
// a word that is not read. The blocks are not read here, but what they claim
// must lie in the game data all the same.
bool ReadBlocks(ChunkReader& r, const GameDataView& data, uint32_t at, uint32_t entry, CShader* s) {
    if (s->version >= 1) {
        if (!r.Require(at, 32, "shader blocks")) return false;
        for (int b = 0; b < 4; ++b) {
            s->blocks.offset[b] = r.U32(at + 8 * b);
            s->blocks.length[b] = r.U32(at + 8 * b + 4);
        }
        at += 32;
    }
    if (s->version >= 2) {
        if (!r.Require(at, 16, "shader blocks")) return false;
        s->blocks.offset[4] = r.U32(at);
        s->blocks.offset[5] = r.U32(at + 8);
    }
    for (int b = 0; b < 6; ++b) {
        const uint32_t length = b < 4 ? s->blocks.length[b] : 0;
        if (s->blocks.offset[b] != 0 && !data.Contains(s->blocks.offset[b], length)) {
            return r.Fail("shader entry at offset %u has block %d at %u (%u bytes) outside the game data",
                          entry, b + 1, s->blocks.offset[b], length);
        }
    }
    return true;
}

bool ReadEntry(ChunkReader& r, const GameDataView& data, uint32_t at, CShader* s) {
    if (!r.Require(at, kFixedFields, "shader entry")) return false;
    const uint32_t typeWord = r.U32(at + 4);
    s->extended = (typeWord & kExtendedBit) != 0;
    s->type = typeWord & ~kExtendedBit;
    if (!r.Text(r.U32(at), &s->name, "shader name")) return false;
    for (int t = 0; t < 8; ++t) {
        if (!r.Text(r.U32(at + 8 + 4 * t), &s->source[t], kSourceNames[t])) return false;
    }
    const uint32_t count = r.U32(at + 40);
    if (!r.InChunk(at + kFixedFields, 4 * static_cast<size_t>(count))) {
        return r.Fail("shader entry at offset %u has %u attribute names that run past the chunk", at, count);
    }
    s->attributes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!r.Text(r.U32(at + kFixedFields + 4 * static_cast<size_t>(i)), &s->attributes[i],
                    "attribute name")) {
            return false;
        }
    }
    if (!s->extended) return true;
    const uint32_t versionAt = at + kFixedFields + 4 * count;
    if (!r.Require(versionAt, 4, "shader version")) return false;
    s->version = r.U32(versionAt);
    return ReadBlocks(r, data, versionAt + 4, at, s);
}

// Stand-in until the device layer builds programs from source: a shader with
// a GLSL pair stays uncompiled with this reason, so that nothing selects it
// as if it worked.
constexpr const char* kNoCompiler = "no shader compiler on this device";

// Compiles the third pair; false with no error text when there is no pair.
bool NativeShader_Compile(CShader* s) {
    if (s->Vertex().empty() || s->Fragment().empty()) return false;
    s->errorText = kNoCompiler;
    s->failed = true;
    s->failingStage = 0;
    return false;
}

void Compile(CShader* s) {
    if (NativeShader_Compile(s) || s->failed) return;
    g_OutputConsole.Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                           s->name.c_str());
    s->errorText = "Invalid shader";
    s->failed = true;
}

} // namespace

void Shader_FreeAll() {
    g_Shaders.clear();
}

bool Shader_LoadChunk(const GameDataChunk& chunk) {
    Shader_FreeAll();
    std::string error;
    ChunkReader r(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, "SHDR", &error);
    const int32_t n = r.ok() ? r.List(chunk.offset, "shader list") : -1;
    if (n < 0) return ChunkReader::Report(chunk, error);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = r.U32(chunk.offset + 4 + 4 * static_cast<size_t>(i));
        if (at == 0) continue;
        auto shader = std::make_unique<CShader>();
        shader->index = static_cast<int32_t>(g_Shaders.size());
        if (!ReadEntry(r, chunk.block, at, shader.get())) {
            Shader_FreeAll();
            return ChunkReader::Report(chunk, error);
        }
        g_Shaders.push_back(std::move(shader));
    }
    // Compiled once every entry was read, so a bad entry fails the load
    // before anything is compiled or reported.
    for (auto& shader : g_Shaders)
        Compile(shader.get());
    return true;
}

void Shader_RegisterChunkReader() {
    GameData_RegisterChunk("SHDR", Shader_LoadChunk, Shader_FreeAll);
}

int Shader_Count() {
    return static_cast<int>(g_Shaders.size());
}

CShader* Shader_Get(int index) {
    return Shader_Exists(index) ? g_Shaders[index].get() : nullptr;
}

bool Shader_Exists(int index) {
    return index >= 0 && index < Shader_Count();
}

int Shader_Find(const char* name) {
    if (name == nullptr) return -1;
    for (const auto& shader : g_Shaders) {
        if (shader->name == name) return shader->index;
    }
    return -1;
}
