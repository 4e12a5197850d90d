/*
 * Helpers shared by the device back ends: reference counting, vertex and texture level sizes,
 * uniform numbering and vertex declarations. The size functions build on each other, with
 * Gfx_LockOffset using the pitch and row counts to find a pixel or block.
 */
#include "Graphics_API/GraphicsDevice.h"

#include <algorithm>

int GfxResource::Release() {
    // At zero the object deletes itself, so the count is kept in a local for the return.
    int left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// For example, 0x142 (position, colour, one texture coordinate) gives 12 + 4 + 8 = 24 bytes.
uint32_t Gfx_StrideOfFVF(uint32_t fvf) {
    uint32_t stride = 0;
    if (fvf & 0x2) stride += 12;
    if (fvf & 0x4) stride += 16;
    if ((fvf & 0x4002) == 0x4002) stride += 16;
    if (fvf & 0x10) stride += 12;
    if (fvf & 0x40) stride += 4;
    if (fvf & 0x100) stride += 8;
    return stride;
}

bool Gfx_IsBlockCompressed(GfxFormat format) { return format == GFXFMT_DXT5; }

int Gfx_LevelPitch(GfxFormat format, int width) {
    // Rounds up to whole blocks: width 5 takes 2 blocks, 32 bytes.
    if (Gfx_IsBlockCompressed(format)) return (width + 3) / 4 * 16;
    return width * (format == GFXFMT_A4R4G4B4 ? 2 : 4);
}

int Gfx_LevelRows(GfxFormat format, int height) { return Gfx_IsBlockCompressed(format) ? (height + 3) / 4 : height; }

size_t Gfx_LockOffset(GfxFormat format, int pitch, int x, int y) {
    if (Gfx_IsBlockCompressed(format)) {
        x -= x % 4;  // the block that holds the pixel
        y -= y % 4;
    }
    // In DXT5 with pitch 32, pixel (6, 5) snaps to (4, 4): one row plus one block, 48 bytes.
    return static_cast<size_t>(Gfx_LevelRows(format, y)) * pitch + static_cast<size_t>(Gfx_LevelPitch(format, x));
}

uint32_t Gfx_VertexCount(GfxPrimitive type, uint32_t count) {
    switch (type) {
    case GFXPT_LINELIST: return count * 2;
    case GFXPT_LINESTRIP: return count + 1;
    case GFXPT_TRIANGLELIST: return count * 3;
    case GFXPT_TRIANGLESTRIP:
    case GFXPT_TRIANGLEFAN: return count + 2;
    default: return count;
    }
}

void Gfx_NumberUniformRegisters(GfxUniform* uniforms, int count) {
    // Separate counters, so samplers leave no gaps among the value registers.
    int reg = 0, unit = 0;
    for (int i = 0; i < count; ++i) {
        GfxUniform& u = uniforms[i];
        if (u.kind == GFXUNIFORM_SAMPLER) {
            u.registerIndex = unit;
            u.registerCount = u.elements;
            unit += u.elements;
        } else {
            u.registerIndex = reg;
            u.registerCount = u.rows * u.elements;
            reg += u.registerCount;
        }
    }
}

GfxVertexDeclaration* Gfx_NewVertexDeclaration(const GfxVertexElement* elements, int count) {
    if (count < 1 || count > GfxVertexDeclaration::kMaxElements) return nullptr;
    auto* d = new GfxVertexDeclaration;
    d->count = count;
    std::copy(elements, elements + count, d->elements);
    return d;
}
