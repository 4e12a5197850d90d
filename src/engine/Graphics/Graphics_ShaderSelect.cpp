#include "Graphics/Graphics_ShaderSelect.h"

#include "Graphics_API/ShaderM.h"
#include "Graphics_API/VertexBatch.h"

namespace {

// Binds the request when it differs from the shader already bound.
void Request(CShader* shader) {
    Shader_SetPending(shader);
    if (Shader_IsDirty()) Shader_Apply();
}

}  // namespace

void Shader_Select(int shader) { Request(Shader_Get(shader)); }

void Shader_Reset() {
    Batch_Flush();
    Request(nullptr);
}
