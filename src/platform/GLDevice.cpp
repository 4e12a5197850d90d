// The OpenGL 3.3 core back end. It reproduces what a Direct3D 9 device gives
// the renderer:
// - every target, the back buffer included, is a texture drawn through a
//   framebuffer object with row 0 at the top (clip-space y is negated), so
//   uploads, render targets and read-back share one top-left origin; Present
//   blits the back buffer to the window upside down;
// - Direct3D 9 samples pixel centres at whole coordinates: vertices move half
//   a pixel right and down, which cancels the renderer's own half-pixel shift
//   and lands unscaled draws exactly on whole pixels;
// - clip depth 0..1, clears limited to the viewport and unmasked, flat shading
//   from the first vertex, alpha test, linear fog and the stage-0 combiner run
//   in our own shaders.
// Below that it shades and copies as few pixels as give the same ones (a
// software rasterizer spends the frame on them): clears go into the texels
// when something needs them, a copy into a texture brings what changed, a
// draw of one colour over the viewport is a clear, and a target cleared and
// then drawn on whole blocks of pixels (a view shown at a whole multiple of
// its size) is drawn at a fraction of its size (GLCoarse.h). The flip of the
// present costs nothing: the window's rows lie top first in memory as ours
// do, and with the texels in the window's byte order (g_colourInternal)
// Mesa's software rasterizer makes the blit a copy of rows.
#include "platform/GLDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "Platform/MemoryManager.h"
#include "platform/GLCoarse.h"
#include "platform/GLCoverage.h"
#include "platform/GLOpaqueTexels.h"
#include "platform/GLProgram.h"
#include "platform/GLRecipe.h"
#include "platform/GraphicsWindow.h"

namespace {

class GLDevice;
GLDevice* g_device = nullptr;

struct GLFormat {
    GLint internal;
    GLenum format, type;
    int bytes;
};

// 32-bit texels take the unsized format where the driver keeps 8 bits a
// channel for it: Mesa then stores them in the order they are given, blue
// first, and its software rasterizer uploads, reads back and presents them
// as plain copies (GL_RGBA8 it keeps red first, and converts every texel
// that crosses). Elsewhere GL_RGBA8.
GLint g_colourInternal = GL_RGBA8;

GLFormat FormatOf(GfxFormat format) {
    switch (format) {
    case GFXFMT_DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case GFXFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
    case GFXFMT_R32F: return {GL_R32F, GL_RED, GL_FLOAT, 4};
    default: return {g_colourInternal, GL_BGRA, GL_UNSIGNED_BYTE, 4};
    }
}

class GLTexture;
class GLSurface;
void MarkBindingsChanged();
// A texture's texels are about to change, or a surface is about to go: a
// target whose draws are being checked against its recipe settles it first
// (GLRecipe.h).
void EndRecipeCheck();
void ForgetRecipeCheck(const GLSurface* s);

// Every change of a texture's texels takes the next number: a texture that
// still has the number it had is as it was, and no two changes share one.
uint64_t g_texelChanges = 0;

// The union of rectangles changed.
void Grow(GfxRect* into, const GfxRect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (into->right <= into->left || into->bottom <= into->top) {
        *into = r;
        return;
    }
    *into = {std::min(into->left, r.left), std::min(into->top, r.top), std::max(into->right, r.right),
             std::max(into->bottom, r.bottom)};
}

// A level's texels in memory. A new copy is zero pages the system hands out
// on first write (a copy is written whole by its first upload, and zeroing
// it first would touch every page twice); a copy may also be a block of
// decoded pixels handed over whole, which the texture then frees.
class TexelCopy {
public:
    TexelCopy() = default;
    TexelCopy(const TexelCopy& other) { *this = other; }
    TexelCopy(TexelCopy&& other) noexcept { Swap(other); }
    TexelCopy& operator=(const TexelCopy& other) {
        if (this != &other) {
            resize(other.m_size);
            if (m_size) std::memcpy(m_bytes, other.m_bytes, m_size);
        }
        return *this;
    }
    TexelCopy& operator=(TexelCopy&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~TexelCopy() { Free(); }
    // `bytes` zero bytes in place of what the copy held.
    void resize(size_t bytes) {
        Free();
        if (bytes == 0) return;
        m_bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (m_bytes == nullptr) throw std::bad_alloc();
        m_size = bytes;
    }
    // A block from MemoryManager of at least `bytes` bytes becomes the copy.
    void Take(void* block, size_t bytes) {
        Free();
        m_bytes = static_cast<uint8_t*>(block);
        m_size = bytes;
        m_taken = true;
    }
    uint8_t* data() { return m_bytes; }
    const uint8_t* data() const { return m_bytes; }
    size_t size() const { return m_size; }

private:
    void Free() {
        if (m_taken) MemFree(m_bytes);
        else std::free(m_bytes);
        m_bytes = nullptr;
        m_size = 0;
        m_taken = false;
    }
    void Swap(TexelCopy& other) noexcept {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_size, other.m_size);
        std::swap(m_taken, other.m_taken);
    }
    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_taken = false;
};

// A surface: a level of a texture, a render target (a texture of its own), or
// a depth-stencil renderbuffer.
class GLSurface : public GfxSurface {
public:
    GLuint tex = 0;         // colour texture (level `level`)
    int level = 0;
    GLuint depth = 0;       // depth-stencil renderbuffer
    GLTexture* parent = nullptr;  // holds a reference when this is a texture level
    bool ownsTex = false;
    std::vector<uint8_t> lockCopy;
    GfxRect lockRect{};
    bool lockedReadOnly = true;
    GLAlphaCover cover;  // of a target with a texture of its own
    // A depth-stencil surface: the values it holds over `rect` since its
    // last clear, while no draw could have changed them.
    struct DepthKnown {
        bool valid = false;
        GfxRect rect{};
        float z = 0;
        uint32_t stencil = 0;
    } known;
    // A colour target with a texture of its own: the colour every pixel of
    // `rect` holds since the last clear, while nothing has drawn there;
    // `unwritten` while the texels are not yet set to it (whatever comes
    // next may replace them all).
    struct Uniform {
        bool valid = false;
        GfxRect rect{};
        uint32_t argb = 0;
        bool unwritten = false;
    } uniform;
    // Drawn at a fraction of its size (GLCoarse.h): while `active`, each
    // pixel of `tex` stands for a block of `block` of `area`, whose own
    // pixels are not yet written.
    // While active, `mask` says which cells hold their pixels in `tex`
    // and which (fine) in the target's own.
    struct Coarse {
        GLuint tex = 0;
        GLCoarseBlock block;
        GfxRect area{};
        bool active = false;
        GLCoarseMask mask;
    } coarse;
    // A target with a texture of its own, last copied whole into `to` (which
    // has not changed since while it keeps `changes`): the pixels changed
    // since, all that a copy into it again need bring.
    struct Copied {
        const GLTexture* to = nullptr;
        uint64_t changes = 0;
        GfxRect since{};
    } copied;
    void Changed(const GfxRect& r) { Grow(&copied.since, r); }
    // A colour target with a texture of its own: the steps that drew it
    // since an area of it was last cleared.
    GLRecipe recipe;
    ~GLSurface() override;
    GfxResult LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) override;
    GfxResult UnlockRect() override;
};

class GLTexture : public GfxTexture {
public:
    GLuint tex = 0;
    // Managed and system-memory textures keep a copy in memory, as Direct3D's
    // managed pool does; locks return it and unlocks upload what changed.
    std::vector<TexelCopy> shadow;
    // A managed texture's texels go to the driver with its first upload, or
    // when it is first used, whichever comes first: most textures are filled
    // whole at once, and their empty texels are then never sent.
    bool specified = true;
    GLuint Tex() {
        if (!specified) Specify();
        return tex;
    }
    GfxRect lockRect[16]{};
    bool locked[16]{};
    // Every texel's alpha is full: known only for a one-level texture of
    // 32-bit texels whose pixels all came through uploads from memory.
    bool opaque = false;
    // Kept for a one-level texture of 32-bit texels (GLCoverage.h); every
    // texture starts with its texels zero.
    GLAlphaCover cover;
    bool Covered() const { return levels == 1 && format == GFXFMT_A8R8G8B8; }
    // Its opaque texels, for a draw that reads part of a texture not opaque
    // as a whole: made at the first such draw after an upload, while the
    // texels are those of the copy in memory (no draw has written them).
    GLOpaqueTexels opaqueTexels;
    bool texelsInMemory = true, opaqueTexelsStale = true;
    // Whether every texel of r has full alpha, as far as is known.
    bool OpaqueIn(const GfxRect& r) {
        if (opaque) return true;
        // The table reads the copy in memory, which a lock may be changing.
        if (!Covered() || shadow.empty() || !texelsInMemory || locked[0]) return false;
        if (opaqueTexelsStale) {
            opaqueTexels.Build(shadow[0].data(), width, height);
            opaqueTexelsStale = false;
        }
        return opaqueTexels.AllOpaque(r);
    }
    // Drawn into by the device: its texels are no longer known.
    void Overwritten() {
        opaque = texelsInMemory = false;
        opaqueTexels.Drop();
        changes = ++g_texelChanges;
    }
    uint64_t changes = ++g_texelChanges;
    ~GLTexture() override {
        if (tex) glDeleteTextures(1, &tex);
    }
    GfxResult GetSurfaceLevel(int i, GfxSurface** out) override {
        if (i < 0 || i >= levels) return GFXERR_INVALIDCALL;
        auto* s = new GLSurface;
        s->width = std::max(1, width >> i);
        s->height = std::max(1, height >> i);
        s->format = format;
        s->tex = Tex();
        s->level = i;
        s->parent = this;
        AddRef();
        *out = s;
        return GFX_OK;
    }
    GfxResult LockRect(int i, GfxLockedRect* out, const GfxRect* rect, uint32_t) override {
        if (i < 0 || i >= levels || i >= 16 || shadow.empty()) return GFXERR_INVALIDCALL;
        EndRecipeCheck();
        int lw = std::max(1, width >> i), lh = std::max(1, height >> i);
        GfxRect r = rect ? *rect : GfxRect{0, 0, lw, lh};
        if (r.left < 0 || r.top < 0 || r.right > lw || r.bottom > lh || r.left > r.right || r.top > r.bottom)
            return GFXERR_INVALIDCALL;
        if (Gfx_IsBlockCompressed(format) && (r.left % 4 != 0 || r.top % 4 != 0)) return GFXERR_INVALIDCALL;
        out->pitch = Gfx_LevelPitch(format, lw);
        out->bits = shadow[i].data() + Gfx_LockOffset(format, out->pitch, r.left, r.top);
        lockRect[i] = r;
        locked[i] = true;
        return GFX_OK;
    }
    GfxResult UnlockRect(int i) override {
        if (i < 0 || i >= levels || i >= 16 || !locked[i]) return GFXERR_INVALIDCALL;
        locked[i] = false;
        Upload(i, lockRect[i]);
        return GFX_OK;
    }
    bool TakeLevel(int i, void* pixels) override {
        if (i < 0 || i >= levels || i >= 16 || shadow.empty() || locked[i] || Gfx_IsBlockCompressed(format)) return false;
        EndRecipeCheck();
        shadow[i].Take(pixels, shadow[i].size());
        Upload(i, GfxRect{0, 0, std::max(1, width >> i), std::max(1, height >> i)});
        return true;
    }
    // Every level from the copy in memory.
    void Specify() {
        specified = true;
        const GLFormat f = FormatOf(format);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < levels; ++i) {
            const int lw = std::max(1, width >> i), lh = std::max(1, height >> i);
            if (Gfx_IsBlockCompressed(format))
                glCompressedTexImage2D(GL_TEXTURE_2D, i, static_cast<GLenum>(f.internal), lw, lh, 0,
                                       static_cast<GLsizei>(shadow[i].size()), shadow[i].data());
            else
                glTexImage2D(GL_TEXTURE_2D, i, f.internal, lw, lh, 0, f.format, f.type, shadow[i].data());
        }
        MarkBindingsChanged();  // unit 0 now holds this texture
    }
    void Upload(int i, const GfxRect& r) {
        if (!tex || r.right <= r.left || r.bottom <= r.top) return;
        changes = ++g_texelChanges;
        GLFormat f = FormatOf(format);
        int lw = std::max(1, width >> i);
        if (!specified) {
            // The first upload hands over every texel.
            if (!Gfx_IsBlockCompressed(format)) {
                NoteOpacity(i, r);
                cover.Add({0, 0, width, height});
            }
            Specify();
            return;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        if (Gfx_IsBlockCompressed(format)) {
            // The whole level: a block level is sent as it is kept.
            int lh = std::max(1, height >> i);
            glCompressedTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, lw, lh, static_cast<GLenum>(f.internal),
                                      static_cast<GLsizei>(shadow[i].size()), shadow[i].data());
            MarkBindingsChanged();
            return;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, lw);
        const uint8_t* p = shadow[i].data() + (static_cast<size_t>(r.top) * lw + r.left) * f.bytes;
        NoteOpacity(i, r);
        cover.Add({0, 0, width, height});
        glTexSubImage2D(GL_TEXTURE_2D, i, r.left, r.top, r.right - r.left, r.bottom - r.top, f.format, f.type, p);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        MarkBindingsChanged();  // unit 0 now holds this texture
    }
    // After an upload of level i's rectangle r: a whole upload decides
    // afresh, a part can only take the opacity away.
    void NoteOpacity(int i, const GfxRect& r) {
        if (i != 0 || levels != 1 || format != GFXFMT_A8R8G8B8) {
            opaque = false;
            return;
        }
        const bool whole = r.left == 0 && r.top == 0 && r.right == width && r.bottom == height;
        opaqueTexelsStale = true;
        if (whole) texelsInMemory = true;
        if (!whole && !opaque) return;
        bool full = true;
        for (int y = r.top; y < r.bottom && full; ++y) {
            const uint8_t* row = shadow[0].data() + (static_cast<size_t>(y) * width + r.left) * 4 + 3;
            for (int x = r.left; x < r.right; ++x, row += 4)
                full &= *row == 255;
        }
        opaque = full;
    }
};

// The alpha cover a surface's pixels belong to; null when none is kept.
GLAlphaCover* CoverOf(GfxSurface* surface) {
    auto* s = static_cast<GLSurface*>(surface);
    if (!s || s->format != GFXFMT_A8R8G8B8) return nullptr;
    if (s->parent) return s->level == 0 && s->parent->Covered() ? &s->parent->cover : nullptr;
    return s->ownsTex ? &s->cover : nullptr;
}

GLSurface::~GLSurface() {
    ForgetRecipeCheck(this);
    if (ownsTex && tex) glDeleteTextures(1, &tex);
    if (coarse.tex) glDeleteTextures(1, &coarse.tex);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (parent) parent->Release();
}

class GLVertexBuffer : public GfxVertexBuffer {
public:
    // A discard moves to the next of a few buffers of the same size, made
    // once: storage that draws still read is left to them, and no new
    // storage is asked of the driver for every frame.
    static constexpr int kNames = 3;
    GLuint names[kNames] = {};
    int current = 0;
    GLuint Buffer() const { return names[current]; }  // the one draws read
    std::vector<uint8_t> shadow;
    uint32_t lockOffset = 0, lockSize = 0, written = 0;
    bool isLocked = false;
    void SetWrittenBytes(uint32_t bytes) override { written = bytes < lockSize ? bytes : lockSize; }
    ~GLVertexBuffer() override {
        for (GLuint& name : names)
            if (name) glDeleteBuffers(1, &name);
    }
    GfxResult Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override {
        if (offset > sizeBytes) return GFXERR_INVALIDCALL;
        if (size == 0 || offset + size > sizeBytes) size = sizeBytes - offset;
        if ((flags & GFXLOCK_DISCARD) && Buffer()) {
            current = (current + 1) % kNames;
            if (!names[current]) {
                glGenBuffers(1, &names[current]);
                glBindBuffer(GL_ARRAY_BUFFER, names[current]);
                glBufferData(GL_ARRAY_BUFFER, sizeBytes, nullptr, GL_STREAM_DRAW);
            }
        }
        lockOffset = offset;
        lockSize = size;
        written = size;
        isLocked = true;
        *out = shadow.data() + offset;
        return GFX_OK;
    }
    GfxResult Unlock() override {
        if (!isLocked) return GFXERR_INVALIDCALL;
        isLocked = false;
        if (Buffer() && written) {
            glBindBuffer(GL_ARRAY_BUFFER, Buffer());
            glBufferSubData(GL_ARRAY_BUFFER, lockOffset, written, shadow.data() + lockOffset);
        }
        return GFX_OK;
    }
};

// Lighting follows GfxDevice's formula, in view space: uLightVector holds a
// point light's position, or the way towards a directional light.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
uniform mat4 uWVP;
uniform vec2 uHalfPixel;
uniform int uFogUseW;
uniform int uLighting;
uniform mat4 uWV;
uniform mat3 uNormalMatrix;
uniform vec3 uSceneAmbient;
uniform int uLightKind[8];          // 0 off, else the light type
uniform vec3 uLightColour[8];
uniform vec3 uLightVector[8];
uniform vec4 uLightAttenuation[8];  // range, a0, a1, a2
out vec4 vColor;
flat out vec4 vColorFlat;
out vec2 vUV;
out float vFogDepth;
vec4 Lit(vec4 colour) {
    vec3 v = (uWV * vec4(aPos, 1.0)).xyz;
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (uLightKind[i] == 0) continue;
        vec3 l = uLightVector[i];
        float attenuation = 1.0;
        if (uLightKind[i] == 1) {
            vec3 d = uLightVector[i] - v;
            float dist = length(d);
            vec4 a = uLightAttenuation[i];
            if (dist > a.x) continue;
            l = dist > 0.0 ? d / dist : vec3(0.0);
            float divisor = a.y + a.z * dist + a.w * dist * dist;
            attenuation = divisor > 0.0 ? 1.0 / divisor : 1.0;
        }
        sum += uLightColour[i] * max(dot(n, l), 0.0) * attenuation;
    }
    return vec4(clamp(colour.rgb * sum + uSceneAmbient, 0.0, 1.0), colour.a);
}
void main() {
    vec4 p = uWVP * vec4(aPos, 1.0);
#ifdef UNLIT
    vFogDepth = 0.0;
#else
    vFogDepth = uFogUseW != 0 ? p.w : p.z / p.w;
#endif
    p.x += uHalfPixel.x * p.w;
    p.y -= uHalfPixel.y * p.w;
    p.y = -p.y;
    p.z = p.z * 2.0 - p.w;
    gl_Position = p;
    gl_PointSize = 1.0;
#ifdef UNLIT
    vec4 colour = aColor;
#else
    vec4 colour = uLighting != 0 ? Lit(aColor) : aColor;
#endif
    vColor = colour;
    vColorFlat = colour;
    vUV = aUV;
}
)";

const char* kFragmentShader = R"(
in vec4 vColor;
flat in vec4 vColorFlat;
in vec2 vUV;
in float vFogDepth;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uFlat;
uniform ivec3 uColorOp;   // op, arg1, arg2
uniform ivec3 uAlphaOp;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
vec4 arg(int a, vec4 tex, vec4 dif) { return (a & 15) == 2 ? tex : dif; }
vec4 combine(ivec3 op, vec4 tex, vec4 dif) {
    vec4 a1 = arg(op.y, tex, dif), a2 = arg(op.z, tex, dif);
    if (op.x == 2) return a1;
    if (op.x == 3) return a2;
    if (op.x == 4) return a1 * a2;
    if (op.x == 5) return min(a1 * a2 * 2.0, 1.0);
    if (op.x == 6) return min(a1 * a2 * 4.0, 1.0);
    if (op.x == 7) return min(a1 + a2, 1.0);
    return dif;
}
void main() {
#if defined(WHITE)
    // Unlit, every vertex white and opaque: the texture as it stands.
    fragColor = texture(uTex, vUV);
    return;
#elif defined(SMOOTH)
    fragColor = texture(uTex, vUV) * vColor;
    return;
#elif defined(FLAT)
    fragColor = texture(uTex, vUV) * vColorFlat;
    return;
#endif
    vec4 dif = uFlat != 0 ? vColorFlat : vColor;
#ifdef FAST
    // The common case: texture times diffuse, no alpha test, no fog.
    fragColor = texture(uTex, vUV) * dif;
    return;
#endif
    vec4 tex = uHasTex != 0 ? texture(uTex, vUV) : vec4(1.0);
    vec4 c = vec4(combine(uColorOp, tex, dif).rgb, combine(uAlphaOp, tex, dif).a);
    if (uAlphaTest != 0 && !ks_Device_AlphaPasses(uAlphaFunc, floor(c.a * 255.0 + 0.5), uAlphaRef)) discard;
    if (uFog != 0) {
        float span = uFogRange.y - uFogRange.x;
        float f = span != 0.0 ? clamp((uFogRange.y - vFogDepth) / span, 0.0, 1.0)
                              : (vFogDepth <= uFogRange.x ? 1.0 : 0.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

GLenum BlendOf(uint32_t v) {
    switch (v) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 12: return GL_SRC_ALPHA;
    case 13: return GL_ONE_MINUS_SRC_ALPHA;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    case 16: return GL_SRC1_COLOR;
    case 17: return GL_ONE_MINUS_SRC1_COLOR;
    default: return GL_ZERO;
    }
}
// Direct3D's "both" factors set the destination factor too.
GLenum DestBlendOf(uint32_t src, uint32_t dst) {
    if (src == 12) return GL_ONE_MINUS_SRC_ALPHA;
    if (src == 13) return GL_SRC_ALPHA;
    return BlendOf(dst);
}

GLenum CompareOf(uint32_t v) {
    static const GLenum table[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v <= 8 ? table[v] : GL_ALWAYS;
}

GLenum StencilOpOf(uint32_t v) {
    static const GLenum table[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return v <= 8 ? table[v] : GL_KEEP;
}

GLenum ModeOf(GfxPrimitive type) {
    switch (type) {
    case GFXPT_POINTLIST: return GL_POINTS;
    case GFXPT_LINELIST: return GL_LINES;
    case GFXPT_LINESTRIP: return GL_LINE_STRIP;
    case GFXPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case GFXPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

void Multiply(float* out, const float* a, const float* b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// What normals turn by: the inverse transpose of the 3x3 of a row-vector
// matrix, i.e. its cofactors over its determinant (the cofactors alone
// when it has none), row-major like the matrix.
void NormalMatrix(const float* m, float* out) {
    auto at = [m](int r, int c) { return m[r * 4 + c]; };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            out[r * 3 + c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const float det = at(0, 0) * out[0] + at(0, 1) * out[1] + at(0, 2) * out[2];
    if (det != 0.0f)
        for (int i = 0; i < 9; ++i) out[i] /= det;
}

GLuint Compile(GLenum kind, const char* const* sources, int count) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, count, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        std::fprintf(stderr, "GL shader: %s\n", log);
    }
    return s;
}

class GLDevice : public GfxDevice {
public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GfxPresentParams params;
    GfxCaps caps;
    char driver[256] = {};

    GLuint vao = 0, upBuffer = 0, drawFbo = 0, readFbo = 0, copyFbo = 0, coarseFbo = 0;
    GLuint sampler[GFX_TEXTURE_STAGES] = {};
    // The general fixed-function program; one for the common textured,
    // untested, unfogged case; and that case unlit (the 2D one), smooth or
    // flat, and for a draw whose vertices are all opaque white.
    struct Program {
        GLuint id;
        GLint wvp, halfPixel, fogUseW, tex, hasTex, flat, colorOp, alphaOp, alphaTest, alphaFunc, alphaRef,
            fog, fogColor, fogRange, lighting, wv, normalMatrix, sceneAmbient, lightKind, lightColour, lightVector,
            lightAttenuation;
    } programs[5]{};
    enum { kGeneral, kFast, kUnlitSmooth, kUnlitFlat, kUnlitWhite };
    GLuint program = 0;
    Program loc{};

    bool Link(Program& p, const char* defines) {
        const char* vertex[3] = {"#version 330 core\n", defines, kVertexShader};
        const char* fragment[4] = {"#version 330 core\n", defines, GLProgram_AlphaTestSource(), kFragmentShader};
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex, 3), fs = Compile(GL_FRAGMENT_SHADER, fragment, 4);
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) return false;
#define LOC(field, name) p.field = glGetUniformLocation(p.id, name)
        LOC(wvp, "uWVP"); LOC(halfPixel, "uHalfPixel"); LOC(fogUseW, "uFogUseW"); LOC(tex, "uTex");
        LOC(hasTex, "uHasTex"); LOC(flat, "uFlat"); LOC(colorOp, "uColorOp"); LOC(alphaOp, "uAlphaOp");
        LOC(alphaTest, "uAlphaTest"); LOC(alphaFunc, "uAlphaFunc"); LOC(alphaRef, "uAlphaRef");
        LOC(fog, "uFog"); LOC(fogColor, "uFogColor"); LOC(fogRange, "uFogRange");
        LOC(lighting, "uLighting"); LOC(wv, "uWV"); LOC(normalMatrix, "uNormalMatrix");
        LOC(sceneAmbient, "uSceneAmbient"); LOC(lightKind, "uLightKind"); LOC(lightColour, "uLightColour");
        LOC(lightVector, "uLightVector"); LOC(lightAttenuation, "uLightAttenuation");
#undef LOC
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
        return true;
    }

    uint32_t rs[GFXRS_COUNT_LIMIT] = {};
    uint32_t samp[GFX_TEXTURE_STAGES][16] = {};
    uint32_t tss[8][8] = {};
    float matrices[3][16] = {};
    GfxViewport viewport{};
    GfxLight lights[GFX_LIGHTS] = {};
    bool lightOn[GFX_LIGHTS] = {};
    GfxMaterial material{};
    GfxTexture* textures[GFX_TEXTURE_STAGES] = {};
    GLProgram* userProgram = nullptr;  // a program from source, null: fixed function
    GfxVertexDeclaration* declaration = nullptr;  // bound in place of the flexible format
    GfxSurface* targets[4] = {};
    GfxSurface* depthSurface = nullptr;
    GLSurface* backBuffer = nullptr;
    GLSurface* autoDepth = nullptr;
    GLVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0, fvf = 0;
    bool targetsDirty = true, stateDirty = true, samplersDirty = true;
    bool clearTexture = false;  // glClearTexSubImage is there

    bool Init(SDL_Window* w, const GfxPresentParams& p) {
        window = w;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context = SDL_GL_CreateContext(window);
        if (!context) return false;
        SDL_GL_MakeCurrent(window, context);
        std::snprintf(driver, sizeof(driver), "%s %s", reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        GLint maxTex = 0, maxBuffers = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
        glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxBuffers);
        caps.maxTextureWidth = caps.maxTextureHeight = maxTex;
        caps.numSimultaneousRTs = maxBuffers < 4 ? maxBuffers : 4;
        caps.vertexShaderVersion = caps.pixelShaderVersion = 0x300;
        caps.rasterCaps = 1 | 2;
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        for (GLint i = 0; i < extensions; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) caps.blockCompression = true;
            if (name && std::strcmp(name, "GL_ARB_clear_texture") == 0) clearTexture = true;
        }

        g_colourInternal = UnsizedKeepsEightBits() ? GL_RGBA : GL_RGBA8;
        if (!Link(programs[kGeneral], "") || !Link(programs[kFast], "#define FAST 1\n") ||
            !Link(programs[kUnlitSmooth], "#define UNLIT 1\n#define SMOOTH 1\n") ||
            !Link(programs[kUnlitFlat], "#define UNLIT 1\n#define FLAT 1\n") ||
            !Link(programs[kUnlitWhite], "#define UNLIT 1\n#define WHITE 1\n"))
            return false;
        program = programs[0].id;
        loc = programs[0];
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &upBuffer);
        glGenFramebuffers(1, &drawFbo);
        glGenFramebuffers(1, &readFbo);
        glGenFramebuffers(1, &copyFbo);
        glGenFramebuffers(1, &coarseFbo);
        glGenSamplers(GFX_TEXTURE_STAGES, sampler);
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        glFrontFace(GL_CCW);
        glEnable(GL_PROGRAM_POINT_SIZE);
        params = p;
        return ApplyPresentParams();
    }

    // Whether a texture of the unsized format, given blue-first bytes, holds
    // 8 bits in every channel.
    static bool UnsizedKeepsEightBits() {
        GLuint probe = 0;
        glGenTextures(1, &probe);
        glBindTexture(GL_TEXTURE_2D, probe);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        bool eight = true;
        for (GLenum size : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
            GLint bits = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, size, &bits);
            eight &= bits == 8;
        }
        glDeleteTextures(1, &probe);
        return eight;
    }

    ~GLDevice() override {
        for (auto*& t : textures)
            if (t) { t->Release(); t = nullptr; }
        for (auto*& t : targets)
            if (t) { t->Release(); t = nullptr; }
        if (depthSurface) depthSurface->Release();
        if (backBuffer) backBuffer->Release();
        if (autoDepth) autoDepth->Release();
        if (stream) stream->Release();
        if (userProgram) userProgram->Release();
        if (declaration) declaration->Release();
        if (context) {
            glDeleteProgram(programs[0].id);
            for (int i = 1; i < 5; ++i) glDeleteProgram(programs[i].id);
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &upBuffer);
            glDeleteFramebuffers(1, &drawFbo);
            glDeleteFramebuffers(1, &readFbo);
            glDeleteFramebuffers(1, &copyFbo);
            glDeleteFramebuffers(1, &coarseFbo);
            if (untestedDepth) glDeleteRenderbuffers(1, &untestedDepth);
            glDeleteSamplers(GFX_TEXTURE_STAGES, sampler);
            SDL_GL_DeleteContext(context);
        }
        checked = nullptr;
        if (g_device == this) g_device = nullptr;
    }

    GLSurface* MakeColourTarget(int w, int h, GfxFormat format) {
        auto* s = new GLSurface;
        s->width = w;
        s->height = h;
        s->format = format;
        s->ownsTex = true;
        GLFormat f = FormatOf(format);
        glGenTextures(1, &s->tex);
        glBindTexture(GL_TEXTURE_2D, s->tex);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, w, h, 0, f.format, f.type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        ClearTexture(s->tex, 0);
        s->cover.KeepTiles(w, h);
        return s;
    }

    GLSurface* MakeDepth(int w, int h, GfxFormat format) {
        auto* s = new GLSurface;
        s->width = w;
        s->height = h;
        s->format = format;
        glGenRenderbuffers(1, &s->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, s->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        return s;
    }

    // New targets start cleared, so nothing depends on undefined contents.
    void ClearTexture(GLuint tex, int level) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, level);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        targetsDirty = stateDirty = true;
    }

    bool ApplyPresentParams() {
        for (auto*& t : targets)
            if (t) { t->Release(); t = nullptr; }
        if (depthSurface) { depthSurface->Release(); depthSurface = nullptr; }
        if (backBuffer) backBuffer->Release();
        if (autoDepth) { autoDepth->Release(); autoDepth = nullptr; }
        backBuffer = MakeColourTarget(params.backBufferWidth, params.backBufferHeight, GFXFMT_A8R8G8B8);
        backBuffer->AddRef();
        targets[0] = backBuffer;
        if (params.autoDepthStencil) {
            autoDepth = MakeDepth(params.backBufferWidth, params.backBufferHeight, params.depthStencilFormat);
            autoDepth->AddRef();
            depthSurface = autoDepth;
        }
        SDL_GL_SetSwapInterval(params.presentationInterval == 0 ? 1 : 0);
        SDL_SetWindowFullscreen(window, params.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        viewport = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
        ResetStates();
        return true;
    }

    // Direct3D's state after device creation and after every reset.
    void ResetStates() {
        std::memset(rs, 0, sizeof(rs));
        rs[GFXRS_ZENABLE] = params.autoDepthStencil ? 1 : 0;
        rs[GFXRS_FILLMODE] = GFXFILL_SOLID;
        rs[GFXRS_SHADEMODE] = GFXSHADE_GOURAUD;
        rs[GFXRS_ZWRITEENABLE] = 1;
        rs[GFXRS_SRCBLEND] = GFXBLEND_ONE;
        rs[GFXRS_DESTBLEND] = GFXBLEND_ZERO;
        rs[GFXRS_CULLMODE] = GFXCULL_CCW;
        rs[GFXRS_ZFUNC] = GFXCMP_LESSEQUAL;
        rs[GFXRS_ALPHAFUNC] = GFXCMP_ALWAYS;
        rs[GFXRS_FOGEND] = 0x3f800000;
        rs[GFXRS_STENCILFAIL] = rs[GFXRS_STENCILZFAIL] = rs[GFXRS_STENCILPASS] = GFXSTENCILOP_KEEP;
        rs[GFXRS_STENCILFUNC] = GFXCMP_ALWAYS;
        rs[GFXRS_STENCILMASK] = rs[GFXRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
        rs[GFXRS_LIGHTING] = 1;
        rs[GFXRS_COLORWRITEENABLE] = 15;
        for (auto& s : samp) {
            s[GFXSAMP_ADDRESSU] = s[GFXSAMP_ADDRESSV] = GFXTADDRESS_WRAP;
            s[GFXSAMP_MAGFILTER] = s[GFXSAMP_MINFILTER] = GFXTEXF_POINT;
        }
        std::memset(tss, 0, sizeof(tss));
        tss[0][GFXTSS_COLOROP] = GFXTOP_MODULATE;
        tss[0][GFXTSS_COLORARG1] = GFXTA_TEXTURE;
        tss[0][GFXTSS_COLORARG2] = 1;
        tss[0][GFXTSS_ALPHAOP] = GFXTOP_SELECTARG1;
        tss[0][GFXTSS_ALPHAARG1] = GFXTA_TEXTURE;
        tss[0][GFXTSS_ALPHAARG2] = 1;
        for (auto& m : matrices) {
            std::memset(m, 0, sizeof(m));
            m[0] = m[5] = m[10] = m[15] = 1.0f;
        }
        for (auto*& t : textures) {
            if (t) t->Release();
            t = nullptr;
        }
        stateDirty = samplersDirty = targetsDirty = true;
    }

    GfxResult TestCooperativeLevel() override { return GFX_OK; }

    GfxResult Reset(GfxPresentParams* p) override {
        EndCheck();
        params = *p;
        return ApplyPresentParams() ? GFX_OK : GFXERR_INVALIDCALL;
    }

    void BeginScene() override {}
    void EndScene() override {}

    GfxResult Present() override {
        EndCheck();
        Settle(backBuffer);
        WriteClear(backBuffer);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer->tex, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        bool same = w == backBuffer->width && h == backBuffer->height;
        glBlitFramebuffer(0, 0, backBuffer->width, backBuffer->height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(window);
        targetsDirty = true;
        return GFX_OK;
    }

    void GetCaps(GfxCaps* c) override { *c = caps; }

    GfxResult GetDisplayMode(GfxDisplayMode* mode) override {
        SDL_DisplayMode m;
        int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDesktopDisplayMode(display, &m) != 0) return GFXERR_INVALIDCALL;
        *mode = {m.w, m.h, m.refresh_rate, GFXFMT_A8R8G8B8};
        return GFX_OK;
    }

    // GL cannot say where the beam is; pacing then relies on the swap interval.
    GfxResult GetRasterStatus(bool* inVBlank) override {
        *inVBlank = true;
        return GFX_OK;
    }

    void SetRenderState(GfxRenderState s, uint32_t v) override {
        if (s < GFXRS_COUNT_LIMIT) rs[s] = v;
        stateDirty = true;
    }
    void SetSamplerState(int stage, GfxSamplerState s, uint32_t v) override {
        if (stage < 0 || stage >= GFX_TEXTURE_STAGES || s >= 16) return;
        samp[stage][s] = v;
        samplersDirty = true;
    }
    void SetTextureStageState(int stage, GfxTextureStageState s, uint32_t v) override {
        if (stage < 0 || stage >= 8 || s >= 8) return;
        tss[stage][s] = v;
        stateDirty = true;
    }
    void SetTransform(GfxTransform which, const float* m) override {
        int i = which == GFXTS_VIEW ? 0 : which == GFXTS_PROJECTION ? 1 : 2;
        std::memcpy(matrices[i], m, sizeof(matrices[i]));
        stateDirty = true;
    }
    void SetViewport(const GfxViewport& vp) override {
        viewport = vp;
        stateDirty = true;
    }
    void GetViewport(GfxViewport* vp) override { *vp = viewport; }
    void SetLight(int index, const GfxLight& light) override {
        if (index < 0 || index >= GFX_LIGHTS) return;
        lights[index] = light;
        stateDirty = true;
    }
    void LightEnable(int index, bool on) override {
        if (index < 0 || index >= GFX_LIGHTS) return;
        lightOn[index] = on;
        stateDirty = true;
    }
    void SetMaterial(const GfxMaterial& m) override {
        material = m;
        stateDirty = true;
    }
    void SetFVF(uint32_t code) override {
        fvf = code;
        SetVertexDeclaration(nullptr);
    }
    void SetVertexDeclaration(GfxVertexDeclaration* d) override {
        if (d) d->AddRef();
        if (declaration) declaration->Release();
        declaration = d;
    }
    GfxResult CreateVertexDeclaration(const GfxVertexElement* elements, int count,
                                      GfxVertexDeclaration** out) override {
        *out = Gfx_NewVertexDeclaration(elements, count);
        return *out ? GFX_OK : GFXERR_INVALIDCALL;
    }
    // A bound texture is held, as Direct3D holds it, so that releasing it
    // elsewhere never leaves the device a dangling stage.
    void SetTexture(int stage, GfxTexture* t) override {
        if (stage < 0 || stage >= GFX_TEXTURE_STAGES) return;
        if (t) t->AddRef();
        if (textures[stage]) textures[stage]->Release();
        textures[stage] = t;
        stateDirty = true;
    }

    GfxResult CreateTexture(int w, int h, int levels, uint32_t usage, GfxFormat format, GfxPool pool,
                            GfxTexture** out) override {
        *out = nullptr;
        if (w < 1 || h < 1 || w > caps.maxTextureWidth || h > caps.maxTextureHeight) return GFXERR_INVALIDCALL;
        if (levels < 1) levels = 1;
        auto* t = new GLTexture;
        t->width = w;
        t->height = h;
        t->levels = levels;
        t->usage = usage;
        t->format = format;
        t->pool = pool;
        GLFormat f = FormatOf(format);
        const bool blocks = Gfx_IsBlockCompressed(format);
        // Block-compressed textures are kept in memory too: they are uploaded whole.
        if (blocks && (!caps.blockCompression || pool == GFXPOOL_SYSTEMMEM)) {
            t->Release();
            return GFXERR_INVALIDCALL;
        }
        if (pool != GFXPOOL_DEFAULT || blocks) {
            t->shadow.resize(levels);
            for (int i = 0; i < levels; ++i)
                t->shadow[i].resize(static_cast<size_t>(Gfx_LevelPitch(format, std::max(1, w >> i))) *
                                    Gfx_LevelRows(format, std::max(1, h >> i)));
        }
        if (pool != GFXPOOL_SYSTEMMEM) {
            glGenTextures(1, &t->tex);
            glBindTexture(GL_TEXTURE_2D, t->tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
            if (t->shadow.empty()) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                for (int i = 0; i < levels; ++i)
                    glTexImage2D(GL_TEXTURE_2D, i, f.internal, std::max(1, w >> i), std::max(1, h >> i), 0, f.format,
                                 f.type, nullptr);
                ClearTexture(t->tex, 0);
            } else {
                t->specified = false;
            }
        }
        if ((usage & GFXUSAGE_RENDERTARGET) && t->Covered()) t->cover.KeepTiles(w, h);
        stateDirty = true;
        *out = t;
        return GFX_OK;
    }

    GfxResult CreateRenderTarget(int w, int h, GfxFormat format, int, bool, GfxSurface** out) override {
        *out = nullptr;
        if (w < 1 || h < 1 || w > caps.maxTextureWidth || h > caps.maxTextureHeight) return GFXERR_INVALIDCALL;
        *out = MakeColourTarget(w, h, format);
        return GFX_OK;
    }

    GfxResult CreateDepthStencilSurface(int w, int h, GfxFormat format, int, bool, GfxSurface** out) override {
        *out = nullptr;
        if (w < 1 || h < 1 || w > caps.maxTextureWidth || h > caps.maxTextureHeight) return GFXERR_INVALIDCALL;
        *out = MakeDepth(w, h, format);
        return GFX_OK;
    }

    GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t code, GfxPool pool,
                                 GfxVertexBuffer** out) override {
        *out = nullptr;
        if (bytes == 0) return GFXERR_INVALIDCALL;
        auto* vb = new GLVertexBuffer;
        vb->sizeBytes = bytes;
        vb->usage = usage;
        vb->fvf = code;
        vb->pool = pool;
        vb->shadow.assign(bytes, 0);
        glGenBuffers(1, &vb->names[0]);
        glBindBuffer(GL_ARRAY_BUFFER, vb->Buffer());
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, (usage & GFXUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        *out = vb;
        return GFX_OK;
    }

    GfxResult SetRenderTarget(int index, GfxSurface* s) override {
        if (index < 0 || index >= caps.numSimultaneousRTs || (index == 0 && !s)) return GFXERR_INVALIDCALL;
        if (s && (static_cast<GLSurface*>(s)->tex == 0)) return GFXERR_INVALIDCALL;
        if (s) s->AddRef();
        if (targets[index]) targets[index]->Release();
        targets[index] = s;
        DrawnInto(s);
        if (index == 0) viewport = {0, 0, s->width, s->height, 0.0f, 1.0f};
        targetsDirty = stateDirty = true;
        return GFX_OK;
    }
    GfxResult GetRenderTarget(int index, GfxSurface** out) override {
        *out = nullptr;
        if (index < 0 || index >= 4 || !targets[index]) return GFXERR_INVALIDCALL;
        targets[index]->AddRef();
        *out = targets[index];
        return GFX_OK;
    }
    GfxResult SetDepthStencilSurface(GfxSurface* s) override {
        if (s) s->AddRef();
        if (depthSurface) depthSurface->Release();
        depthSurface = s;
        targetsDirty = true;
        return GFX_OK;
    }
    GfxResult GetDepthStencilSurface(GfxSurface** out) override {
        *out = nullptr;
        if (!depthSurface) return GFXERR_INVALIDCALL;
        depthSurface->AddRef();
        *out = depthSurface;
        return GFX_OK;
    }
    GfxResult GetBackBuffer(GfxSurface** out) override {
        backBuffer->AddRef();
        *out = backBuffer;
        return GFX_OK;
    }

    // A texture level written by the device: its texels are no longer known.
    static void DrawnInto(GfxSurface* s) {
        if (s && static_cast<GLSurface*>(s)->parent) static_cast<GLSurface*>(s)->parent->Overwritten();
    }

    void AttachColour(GLenum target, GLenum attachment, GLSurface* s) {
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, s ? s->tex : 0, s ? s->level : 0);
    }

    GfxResult StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst, const GfxRect* dstRect,
                          uint32_t filter) override {
        auto* s = static_cast<GLSurface*>(src);
        auto* d = static_cast<GLSurface*>(dst);
        if (!s || !d || !s->tex || !d->tex) return GFXERR_INVALIDCALL;
        EndCheck();
        GfxRect a = srcRect ? *srcRect : GfxRect{0, 0, s->width, s->height};
        GfxRect b = dstRect ? *dstRect : GfxRect{0, 0, d->width, d->height};
        if (a.left < 0 || a.top < 0 || a.right > s->width || a.bottom > s->height || a.left >= a.right ||
            a.top >= a.bottom || b.left < 0 || b.top < 0 || b.right > d->width || b.bottom > d->height ||
            b.left >= b.right || b.top >= b.bottom)
            return GFXERR_INVALIDCALL;
        Settle(s);
        Settle(d);
        WriteClear(s);
        d->recipe.Drop();
        if (d->uniform.unwritten && Inside(d->uniform.rect, b)) d->uniform.unwritten = false;
        WriteClear(d);
        d->uniform.valid = false;
        d->Changed(b);
        bool scaled = (a.right - a.left) != (b.right - b.left) || (a.bottom - a.top) != (b.bottom - b.top);
        // A target copied whole into a texture again, that texture unchanged
        // since the last such copy: only what the target changed since.
        const bool whole = !scaled && d->parent && d->level == 0 && s->ownsTex &&
                           SameRect(a, {0, 0, s->width, s->height}) && SameRect(b, {0, 0, d->width, d->height});
        const bool again = whole && s->copied.to == d->parent && s->copied.changes == d->parent->changes;
        DrawnInto(d);
        if (GLAlphaCover* to = CoverOf(d)) {
            // The copied rectangle takes the source's alpha.
            GLAlphaCover* from = s->format == d->format ? CoverOf(s) : nullptr;
            to->Erase(b);
            const GfxRect held = from ? GLCoverage_Intersect(from->rect, a) : a;
            if (from && !scaled) to->AddCopied(*from, a, b.left - a.left, b.top - a.top);
            else if (held.right > held.left) to->Add(b);  // scaled or unknown: all of it
        }
        if (again) a = b = GLCoverage_Intersect(s->copied.since, a);
        if (whole) s->copied = {d->parent, d->parent->changes, {}};
        if (a.right <= a.left) return GFX_OK;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo);
        AttachColour(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, d);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom, GL_COLOR_BUFFER_BIT,
                          scaled && filter == GFXTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        targetsDirty = stateDirty = true;
        return GFX_OK;
    }

    GfxResult UpdateTexture(GfxTexture* src, GfxTexture* dst) override {
        auto* s = static_cast<GLTexture*>(src);
        auto* d = static_cast<GLTexture*>(dst);
        if (!s || !d || s->shadow.empty() || s->width != d->width || s->height != d->height || !d->tex)
            return GFXERR_INVALIDCALL;
        EndCheck();
        if (!d->shadow.empty()) d->shadow[0] = s->shadow[0];
        d->Tex();  // its other levels are its own
        std::swap(d->shadow, s->shadow);  // upload from the source's pixels
        d->Upload(0, GfxRect{0, 0, d->width, d->height});
        std::swap(d->shadow, s->shadow);
        return GFX_OK;
    }

    // Reads a colour surface's rectangle, rows top to bottom.
    bool ReadSurface(GLSurface* s, const GfxRect& r, uint8_t* out) {
        EndCheck();
        Settle(s);
        WriteClear(s);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        GLFormat f = FormatOf(s->format);
        glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, f.format, f.type, out);
        targetsDirty = true;
        return true;
    }

    void BindTargets() {
        if (!targetsDirty) return;
        targetsDirty = false;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        GLenum buffers[4];
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            auto* s = static_cast<GLSurface*>(targets[i]);
            AttachColour(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, i < caps.numSimultaneousRTs ? s : nullptr);
            buffers[i] = s ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            if (s) n = i + 1;
        }
        glDrawBuffers(n, buffers);
        auto* d = static_cast<GLSurface*>(depthSurface);
        int w = 0, h = 0;
        for (GfxSurface* t : targets)
            if (t) w = std::max(w, t->width), h = std::max(h, t->height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  d ? d->depth : UntestedDepth(w, h));
    }

    // Mesa's software rasterizer shades the tiles of a blue-first target
    // that has no depth-stencil buffer by paths of its own, which round some
    // products of texels and colours and place some texels of large turned
    // quads otherwise than its general path does, the one a red-first
    // target takes. A depth-stencil buffer that no draw tests keeps every
    // draw on the general path: one at least w x h, made as needed; none
    // where the texels are kept red first.
    GLuint untestedDepth = 0;
    int untestedWidth = 0, untestedHeight = 0;
    GLuint UntestedDepth(int w, int h) {
        if (g_colourInternal != GL_RGBA) return 0;
        if (untestedDepth && w <= untestedWidth && h <= untestedHeight) return untestedDepth;
        if (!untestedDepth) glGenRenderbuffers(1, &untestedDepth);
        untestedWidth = std::max(w, untestedWidth);
        untestedHeight = std::max(h, untestedHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, untestedDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, untestedWidth, untestedHeight);
        return untestedDepth;
    }

    GfxRect ViewportRect() const {
        return {viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
    }
    static bool Inside(const GfxRect& inner, const GfxRect& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    static bool SameRect(const GfxRect& a, const GfxRect& b) { return Inside(a, b) && Inside(b, a); }
    // A quad's rectangle whose sides lie on whole pixels (on blocks), as
    // those pixels.
    static GfxRect WholePixels(const GLCoverRect& r) {
        return {static_cast<int>(std::lround(r.x0)), static_cast<int>(std::lround(r.y0)),
                static_cast<int>(std::lround(r.x1)), static_cast<int>(std::lround(r.y1))};
    }

    // Drawing at a fraction of a target's size (GLCoarse.h).
    GLDeviceSavings savings;
    std::vector<uint32_t> coarseColours, coarsePixels, coarseBlocks;
    // The side of a cell of the fine mask, in blocks: a smaller one leaves
    // fewer pixels to shade at full size round a turned quad, and cuts the
    // quads drawn over fine cells into more pieces. Of the sides from 2 to
    // 16, 8 costs the game's rooms least (bench/frame_bench).
    static constexpr int kCellBlocks = 8;

    // Whether the draw at hand tests depth or stencil; whether it has a
    // second target.
    bool DepthOrStencilTested() const { return depthSurface && (rs[GFXRS_ZENABLE] || rs[GFXRS_STENCILENABLE]); }
    bool SeveralTargets() const { return targets[1] || targets[2] || targets[3]; }

    bool CoarseCapable(const GLSurface* t) const {
        return clearTexture && t && t->ownsTex && t->level == 0 && t->format == GFXFMT_A8R8G8B8;
    }

    // Whether the state lets the draw at hand go on blocks of its one
    // target (CoarseBlock), its vertices placed and their colours in
    // coarseColours; *textured when it reads a texture of more than one
    // texel.
    bool CoarseState(GfxPrimitive type, bool* textured) {
        auto* t = static_cast<GLSurface*>(targets[0]);
        if (!CoarseCapable(t) || SeveralTargets() || userProgram || rs[GFXRS_LIGHTING] || rs[GFXRS_FOGENABLE] ||
            DepthOrStencilTested() ||
            rs[GFXRS_CULLMODE] != GFXCULL_NONE || !FilledTriangles(type) ||
            (type != GFXPT_TRIANGLELIST && type != GFXPT_TRIANGLESTRIP))
            return false;
        auto* texture = static_cast<GLTexture*>(textures[0]);
        *textured = texture && texture->tex && (texture->width > 1 || texture->height > 1);
        if (*textured && (samp[0][GFXSAMP_MINFILTER] != GFXTEXF_POINT || samp[0][GFXSAMP_MAGFILTER] != GFXTEXF_POINT))
            return false;
        return Placed() && DrawingColours(&coarseColours);
    }

    // The block size at which this draw, from its first quad on, can be made
    // on its target's blocks, and for how many quads (*leading); none when it
    // cannot: one target that is drawn on blocks of that size, or whose
    // pixels are all of the last clear's colour over the viewport; the
    // fixed-function program unlit and without fog, no depth or stencil
    // test, filled triangles without culling, and point sampling of any
    // texture of more than one texel.
    GLCoarseBlock CoarseBlock(GfxPrimitive type, int* leading, bool* texturedOut) {
        *leading = 0;
        auto* t = static_cast<GLSurface*>(targets[0]);
        bool& textured = *texturedOut;
        if (!CoarseState(type, &textured)) return {};
        const GfxRect area = ViewportRect();
        if (t->coarse.active ? !SameRect(area, t->coarse.area) : !t->uniform.valid || !SameRect(area, t->uniform.rect))
            return {};
        const GLCoarseBlock block = GLCoarse_BlockSize(
            placed.data(), coarseColours.data(), static_cast<int>(placed.size()), type == GFXPT_TRIANGLESTRIP, textured,
            area, t->coarse.active ? t->coarse.block : GLCoarseBlock{}, leading);
        if (!block || t->coarse.active) return block;
        // Filling the blocks in costs about what shading half the area does:
        // a draw that covers less stays whole.
        const int corners = type == GFXPT_TRIANGLESTRIP ? 4 : 6;
        double covered = 0;
        for (int q = 0; q < *leading; ++q) {
            const GfxRect r = GLCoverage_Intersect(GLCoverage_Bounds(placed.data() + q * corners, corners), area);
            covered += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
        }
        if (2 * covered >= static_cast<double>(area.right - area.left) * (area.bottom - area.top)) return block;
        *leading = 0;
        return {};
    }

    // A draw of one quad over the whole viewport in one colour, through
    // opaque white texels, whose pixels come out one colour whatever the
    // target held (no blending, or factors that leave the target out and
    // take the source whole or not at all): the clear it amounts to, which
    // writes where the rasterizer would shade. False for any other draw.
    bool DrawnAsFill(GfxPrimitive type) {
        auto* texture = static_cast<GLTexture*>(textures[0]);
        if (!clearTexture || !modulates || userProgram || rs[GFXRS_LIGHTING] || !FilledTriangles(type) ||
            rs[GFXRS_CULLMODE] != GFXCULL_NONE || rs[GFXRS_COLORWRITEENABLE] != 15 ||
            DepthOrStencilTested() || !texture || texture->width != 1 ||
            texture->height != 1 || !texture->Covered() || texture->shadow.empty() || !texture->texelsInMemory ||
            texture->locked[0] || std::memcmp(texture->shadow[0].data(), "\xff\xff\xff\xff", 4) != 0)
            return false;
        const bool strip = type == GFXPT_TRIANGLESTRIP;
        if (drawing.n != (strip ? 4u : 6u) || (!strip && type != GFXPT_TRIANGLELIST)) return false;
        for (GfxSurface* t : targets)
            if (t && t->format != GFXFMT_A8R8G8B8 && t->format != GFXFMT_X8R8G8B8) return false;
        if (!Placed() || !DrawingColours(&coarseColours)) return false;
        const uint32_t c = coarseColours[0];
        for (uint32_t other : coarseColours)
            if (other != c) return false;
        GLCoverRect quad;
        int corners[6];
        const GfxRect vp = ViewportRect();
        // Every pixel centre of the viewport inside.
        if (!GLCoverage_Rectangle(placed.data(), strip, 1e-3, &quad, corners) || quad.x0 > vp.left + 0.25 ||
            quad.y0 > vp.top + 0.25 || quad.x1 < vp.right - 0.25 || quad.y1 < vp.bottom - 0.25)
            return false;
        uint32_t result = c;
        if (blendWanted) {
            const bool opaque = c >> 24 == 255, clear = c >> 24 == 0;
            const bool targetOut = blendDest == GL_ZERO || (blendDest == GL_ONE_MINUS_SRC_ALPHA && opaque) ||
                                   (blendDest == GL_ONE_MINUS_SRC_COLOR && c == 0xFFFFFFFFu);
            if (!targetOut) return false;
            if (blendSource == GL_ZERO || (blendSource == GL_SRC_ALPHA && clear)) result = 0;
            else if (blendSource != GL_ONE && !(blendSource == GL_SRC_ALPHA && opaque)) return false;
        }
        FillViewport(result);
        ++savings.fills;
        return true;
    }

    // The colour of each vertex of the draw at hand as its four bytes;
    // false for colours not of bytes.
    bool DrawingColours(std::vector<uint32_t>* out) {
        out->assign(drawing.n, 0xFFFFFFFFu);
        Input inputs[GfxVertexDeclaration::kMaxElements];
        const int count = LayoutInputs(inputs);
        for (int i = 0; i < count; ++i) {
            if (inputs[i].location != GLATTR_COLOUR) continue;
            if (inputs[i].size != GL_BGRA || inputs[i].type != GL_UNSIGNED_BYTE) return false;
            const uint8_t* c = drawing.data + static_cast<size_t>(drawing.first) * drawing.stride + inputs[i].offset;
            for (uint32_t v = 0; v < drawing.n; ++v, c += drawing.stride) std::memcpy(&(*out)[v], c, 4);
            return true;
        }
        return true;  // no colour: the constant white
    }

    // The draw at hand on the blocks of its target, its attributes set up.
    // A target whose pixels are all of its clear's colour over `area` goes
    // on blocks: so are they, and every cell is coarse.
    void StartBlocks(GLSurface* t, GLCoarseBlock block, const GfxRect& area) {
        t->recipe.Drop();
        const int w = (area.right - area.left) / block.w, h = (area.bottom - area.top) / block.h;
        if (!t->coarse.tex || t->coarse.block != block || !SameRect(t->coarse.area, area)) {
            if (t->coarse.tex) glDeleteTextures(1, &t->coarse.tex);
            glGenTextures(1, &t->coarse.tex);
            glBindTexture(GL_TEXTURE_2D, t->coarse.tex);
            const GLFormat f = FormatOf(t->format);
            glTexImage2D(GL_TEXTURE_2D, 0, f.internal, w, h, 0, f.format, f.type, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            t->coarse.block = block;
            t->coarse.area = area;
            RebindTexture();
        }
        ClearTexels(t->coarse.tex, 0, {0, 0, w, h}, t->uniform.argb);
        t->coarse.active = true;
        // Cells hold whole blocks both ways.
        t->coarse.mask.Reset(area, std::max(block.w, block.h) * kCellBlocks);
        t->uniform.unwritten = false;  // the blocks fill the area whole
    }

    // The draw at hand, its attributes set up, on the blocks of its target.
    // With `limit`, kept to the blocks of those pixels.
    void DrawCoarse(GfxPrimitive type, uint32_t first, uint32_t n, GLCoarseBlock block,
                    const GfxRect* limit = nullptr) {
        auto* t = static_cast<GLSurface*>(targets[0]);
        const GfxRect area = ViewportRect();
        const int w = (area.right - area.left) / block.w, h = (area.bottom - area.top) / block.h;
        t->uniform.valid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, coarseFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->coarse.tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, UntestedDepth(w, h));
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        // The half-pixel shift stays the full size's: positions scale by the
        // block exactly.
        glViewport(0, 0, w, h);
        if (limit) {
            const int x0 = (limit->left - area.left) / block.w, y0 = (limit->top - area.top) / block.h,
                      x1 = (limit->right - area.left + block.w - 1) / block.w,
                      y1 = (limit->bottom - area.top + block.h - 1) / block.h;
            glScissor(x0, y0, x1 - x0, y1 - y0);
        }
        DrawVertices(type, first, n);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        ApplyViewport();
        ++savings.blockDraws;
    }

    // Fills the blocks of a target drawn on them into its own pixels where
    // its cells are still coarse.
    void Settle(GLSurface* t) {
        if (!t || !t->coarse.active) return;
        t->coarse.active = false;
        FillCells(t, GLCoarseMask::kCoarse);
    }

    // The buffers of blocks and pixels only grow: a resize up writes zeros
    // over the new part.
    static void GrowTo(std::vector<uint32_t>* v, size_t n) {
        if (v->size() < n) v->resize(n);
    }
    // n blocks' values, each `wide` times over: the row of pixels they fill.
    // The common widths are written out, for the compiler to unroll.
    template <int kWide>
    static void WidenBy(uint32_t* out, const uint32_t* in, int n) {
        for (int x = 0; x < n; ++x, out += kWide)
            for (int k = 0; k < kWide; ++k) out[k] = in[x];
    }
    static void Widen(uint32_t* out, const uint32_t* in, int n, int wide) {
        switch (wide) {
        case 1: std::memcpy(out, in, static_cast<size_t>(n) * 4); return;
        case 2: WidenBy<2>(out, in, n); return;
        case 3: WidenBy<3>(out, in, n); return;
        case 4: WidenBy<4>(out, in, n); return;
        default:
            for (int x = 0; x < n; ++x) std::fill_n(out + static_cast<size_t>(x) * wide, wide, in[x]);
        }
    }

    // The pixels of the cells of a target on blocks in `state` (coarse, or
    // marked) from their blocks.
    std::vector<GfxRect> cellRects;
    void FillCells(GLSurface* t, GLCoarseMask::State state) {
        const GfxRect& a = t->coarse.area;
        const GLCoarseBlock block = t->coarse.block;
        t->coarse.mask.Rects(state, a, &cellRects);
        if (cellRects.empty()) return;
        GfxRect all = cellRects[0];
        for (const GfxRect& r : cellRects) Grow(&all, r);
        // Cells are whole blocks, the area too.
        const int bx = (all.left - a.left) / block.w, by = (all.top - a.top) / block.h,
                  bw = (all.right - all.left) / block.w, bh = (all.bottom - all.top) / block.h;
        GrowTo(&coarseBlocks, static_cast<size_t>(bw) * bh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->coarse.tex, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(bx, by, bw, bh, GL_BGRA, GL_UNSIGNED_BYTE, coarseBlocks.data());
        glBindTexture(GL_TEXTURE_2D, t->tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        for (const GfxRect& r : cellRects) {
            const int w = (r.right - r.left) / block.w, h = (r.bottom - r.top) / block.h;
            const size_t row = static_cast<size_t>(w) * block.w;
            GrowTo(&coarsePixels, row * h * block.h);
            for (int y = 0; y < h; ++y) {
                uint32_t* out = coarsePixels.data() + static_cast<size_t>(y) * block.h * row;
                const uint32_t* in = coarseBlocks.data() + static_cast<size_t>((r.top - all.top) / block.h + y) * bw +
                                     (r.left - all.left) / block.w;
                Widen(out, in, w, block.w);
                for (int k = 1; k < block.h; ++k) std::memcpy(out + k * row, out, row * 4);
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, w * block.w, h * block.h, GL_BGRA, GL_UNSIGNED_BYTE,
                            coarsePixels.data());
        }
        RebindTexture();
        targetsDirty = stateDirty = true;
    }

    // The draw's texture on unit 0 again, after binding another there.
    void RebindTexture() {
        auto* tex = static_cast<GLTexture*>(textures[0]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex->tex : 0);
    }

    void ApplyViewport() {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glDepthRange(viewport.minZ, viewport.maxZ);
    }

    // The fixed-function program: transforms, stage 0 and fog from the state.
    void ApplyFixedFunction(float vw, float vh) {
        auto* bound = static_cast<GLTexture*>(textures[0]);
        bool fast = bound && bound->tex && !rs[GFXRS_ALPHATESTENABLE] && !rs[GFXRS_FOGENABLE] &&
                    tss[0][GFXTSS_COLOROP] == GFXTOP_MODULATE && tss[0][GFXTSS_ALPHAOP] == GFXTOP_MODULATE &&
                    tss[0][GFXTSS_COLORARG1] == GFXTA_TEXTURE && tss[0][GFXTSS_ALPHAARG1] == GFXTA_TEXTURE &&
                    tss[0][GFXTSS_COLORARG2] == GFXTA_DIFFUSE && tss[0][GFXTSS_ALPHAARG2] == GFXTA_DIFFUSE;
        unlit = fast && !rs[GFXRS_LIGHTING];
        modulates = fast;
        loc = programs[!fast ? kGeneral : !unlit ? kFast : rs[GFXRS_SHADEMODE] == GFXSHADE_FLAT ? kUnlitFlat : kUnlitSmooth];
        program = usedProgram = loc.id;
        // Transforms: Direct3D multiplies row vectors, so world*view*proj
        // uploaded as it stands is what GLSL's column-major product needs.
        float wv[16];
        Multiply(wv, matrices[2], matrices[0]);
        Multiply(wvp, wv, matrices[1]);
        if (unlit) {
            // The white and the flat program may stand in for this one at
            // any draw.
            for (const Program* other : {&programs[kUnlitWhite], &programs[kUnlitFlat]}) {
                glUseProgram(other->id);
                glUniformMatrix4fv(other->wvp, 1, GL_FALSE, wvp);
                glUniform2f(other->halfPixel, 1.0f / vw, 1.0f / vh);
            }
        }
        glUseProgram(program);
        glUniformMatrix4fv(loc.wvp, 1, GL_FALSE, wvp);
        glUniform1i(loc.lighting, rs[GFXRS_LIGHTING] ? 1 : 0);
        if (rs[GFXRS_LIGHTING]) ApplyLights(wv);
        glUniform2f(loc.halfPixel, 1.0f / vw, 1.0f / vh);
        const float* proj = matrices[1];
        bool ortho = proj[3] == 0.0f && proj[7] == 0.0f && proj[11] == 0.0f && proj[15] == 1.0f;
        glUniform1i(loc.fogUseW, ortho ? 0 : 1);

        auto* tex = static_cast<GLTexture*>(textures[0]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex->Tex() : 0);
        glUniform1i(loc.hasTex, tex && tex->tex ? 1 : 0);
        glUniform3i(loc.colorOp, static_cast<GLint>(tss[0][GFXTSS_COLOROP]), static_cast<GLint>(tss[0][GFXTSS_COLORARG1]),
                    static_cast<GLint>(tss[0][GFXTSS_COLORARG2]));
        glUniform3i(loc.alphaOp, static_cast<GLint>(tss[0][GFXTSS_ALPHAOP]), static_cast<GLint>(tss[0][GFXTSS_ALPHAARG1]),
                    static_cast<GLint>(tss[0][GFXTSS_ALPHAARG2]));
        glUniform1i(loc.flat, rs[GFXRS_SHADEMODE] == GFXSHADE_FLAT ? 1 : 0);
        glUniform1i(loc.alphaTest, rs[GFXRS_ALPHATESTENABLE] ? 1 : 0);
        glUniform1i(loc.alphaFunc, static_cast<GLint>(rs[GFXRS_ALPHAFUNC]));
        glUniform1f(loc.alphaRef, static_cast<float>(rs[GFXRS_ALPHAREF] & 0xFF));
        glUniform1i(loc.fog, rs[GFXRS_FOGENABLE] ? 1 : 0);
        uint32_t fc = rs[GFXRS_FOGCOLOR];
        glUniform3f(loc.fogColor, ((fc >> 16) & 255) / 255.0f, ((fc >> 8) & 255) / 255.0f, (fc & 255) / 255.0f);
        float fs, fe;
        std::memcpy(&fs, &rs[GFXRS_FOGSTART], 4);
        std::memcpy(&fe, &rs[GFXRS_FOGEND], 4);
        glUniform2f(loc.fogRange, fs, fe);
    }

    // The lights in view space, where the vertex program lights.
    void ApplyLights(const float* wv) {
        glUniformMatrix4fv(loc.wv, 1, GL_FALSE, wv);
        float normal[9];
        NormalMatrix(wv, normal);
        glUniformMatrix3fv(loc.normalMatrix, 1, GL_FALSE, normal);
        const uint32_t a = rs[GFXRS_AMBIENT];
        const float ambient[3] = {((a >> 16) & 255) / 255.0f, ((a >> 8) & 255) / 255.0f, (a & 255) / 255.0f};
        glUniform3f(loc.sceneAmbient, material.ambient.r * ambient[0] + material.emissive.r,
                    material.ambient.g * ambient[1] + material.emissive.g,
                    material.ambient.b * ambient[2] + material.emissive.b);
        GLint kind[GFX_LIGHTS];
        float colour[GFX_LIGHTS][3], vector[GFX_LIGHTS][3], attenuation[GFX_LIGHTS][4];
        const float* view = matrices[0];
        for (int i = 0; i < GFX_LIGHTS; ++i) {
            const GfxLight& l = lights[i];
            kind[i] = lightOn[i] ? static_cast<GLint>(l.type) : 0;
            colour[i][0] = l.diffuse.r;
            colour[i][1] = l.diffuse.g;
            colour[i][2] = l.diffuse.b;
            // Row vectors: a direction turns by the view's 3x3, a position
            // takes its translation too.
            const bool point = l.type == GFXLIGHT_POINT;
            const float* p = point ? l.position : l.direction;
            float length = 0.0f;
            for (int c = 0; c < 3; ++c) {
                float v = p[0] * view[c] + p[1] * view[4 + c] + p[2] * view[8 + c] + (point ? view[12 + c] : 0.0f);
                vector[i][c] = point ? v : -v;
                length += v * v;
            }
            length = std::sqrt(length);
            if (!point && length > 0.0f)
                for (float& v : vector[i]) v /= length;
            attenuation[i][0] = l.range;
            attenuation[i][1] = l.attenuation0;
            attenuation[i][2] = l.attenuation1;
            attenuation[i][3] = l.attenuation2;
        }
        glUniform1iv(loc.lightKind, GFX_LIGHTS, kind);
        glUniform3fv(loc.lightColour, GFX_LIGHTS, &colour[0][0]);
        glUniform3fv(loc.lightVector, GFX_LIGHTS, &vector[0][0]);
        glUniform4fv(loc.lightAttenuation, GFX_LIGHTS, &attenuation[0][0]);
    }

    // A program from source: the engine feeds its uniforms; the device adds
    // its target mapping and alpha test and binds every stage's texture.
    void ApplyProgramFromSource(float vw, float vh) {
        userProgram->Use({1.0f / vw, 1.0f / vh, rs[GFXRS_ALPHATESTENABLE] != 0, rs[GFXRS_ALPHAFUNC],
                          rs[GFXRS_ALPHAREF]});
        for (int i = GFX_TEXTURE_STAGES - 1; i >= 0; --i) {
            auto* t = static_cast<GLTexture*>(textures[i]);
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, t ? t->Tex() : 0);
        }
    }

    void ApplyState() {
        BindTargets();
        if (samplersDirty) {
            samplersDirty = false;
            for (int i = 0; i < GFX_TEXTURE_STAGES; ++i) {
                glSamplerParameteri(sampler[i], GL_TEXTURE_MIN_FILTER,
                                    samp[i][GFXSAMP_MINFILTER] == GFXTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
                glSamplerParameteri(sampler[i], GL_TEXTURE_MAG_FILTER,
                                    samp[i][GFXSAMP_MAGFILTER] == GFXTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
                glSamplerParameteri(sampler[i], GL_TEXTURE_WRAP_S,
                                    samp[i][GFXSAMP_ADDRESSU] == GFXTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
                glSamplerParameteri(sampler[i], GL_TEXTURE_WRAP_T,
                                    samp[i][GFXSAMP_ADDRESSV] == GFXTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
                glBindSampler(i, sampler[i]);
            }
        }
        if (!stateDirty) return;
        stateDirty = false;
        glBindVertexArray(vao);
        ApplyViewport();
        glDisable(GL_SCISSOR_TEST);
        float vw = viewport.width > 0 ? static_cast<float>(viewport.width) : 1.0f;
        float vh = viewport.height > 0 ? static_cast<float>(viewport.height) : 1.0f;
        if (userProgram) ApplyProgramFromSource(vw, vh);
        else ApplyFixedFunction(vw, vh);

        blendWanted = rs[GFXRS_ALPHABLENDENABLE] != 0;
        sourceOnlyBlend = false;
        if (blendWanted) {
            glEnable(GL_BLEND);
            const GLenum source = BlendOf(rs[GFXRS_SRCBLEND]);
            const GLenum dest = DestBlendOf(rs[GFXRS_SRCBLEND], rs[GFXRS_DESTBLEND]);
            glBlendFunc(source, dest);
            blendSource = source;
            blendDest = dest;
            auto* bound = static_cast<GLTexture*>(textures[0]);
            sourceOnlyBlend = !userProgram && unlit && bound && (source == GL_ONE || source == GL_SRC_ALPHA) &&
                              (dest == GL_ZERO || dest == GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        blendOn = blendWanted;
        uint32_t cw = rs[GFXRS_COLORWRITEENABLE];
        // Colour write bits are 1 red, 2 green, 4 blue, 8 alpha.
        glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE,
                    cw & 8 ? GL_TRUE : GL_FALSE);
        if (rs[GFXRS_ZENABLE] && depthSurface) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthFunc(CompareOf(rs[GFXRS_ZFUNC]));
        glDepthMask(rs[GFXRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        // Direct3D's clockwise (y down) is GL's counter-clockwise here.
        if (rs[GFXRS_CULLMODE] == GFXCULL_CW) { glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); }
        else if (rs[GFXRS_CULLMODE] == GFXCULL_CCW) { glEnable(GL_CULL_FACE); glCullFace(GL_BACK); }
        else glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, rs[GFXRS_FILLMODE] == GFXFILL_POINT       ? GL_POINT
                                         : rs[GFXRS_FILLMODE] == GFXFILL_WIREFRAME ? GL_LINE
                                                                                   : GL_FILL);
        if (rs[GFXRS_STENCILENABLE] && depthSurface) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(CompareOf(rs[GFXRS_STENCILFUNC]), static_cast<GLint>(rs[GFXRS_STENCILREF]),
                          rs[GFXRS_STENCILMASK]);
            glStencilOp(StencilOpOf(rs[GFXRS_STENCILFAIL]), StencilOpOf(rs[GFXRS_STENCILZFAIL]),
                        StencilOpOf(rs[GFXRS_STENCILPASS]));
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        glStencilMask(rs[GFXRS_STENCILWRITEMASK]);
    }

    // Direct3D clears the viewport of every bound target and ignores the
    // write masks. The colour goes straight into each target's texels (a
    // scissored glClear costs the software rasteriser a drawn quad), and a
    // depth-stencil clear that would write what the surface already holds
    // is left out.
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        if (!replaying) {
            EndCheck();
            if (flags & GFXCLEAR_TARGET) flags &= ~RecipeClear(argb);
        }
        ApplyState();
        GLbitfield bits = 0;
        if ((flags & GFXCLEAR_TARGET) && !FillViewport(argb)) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                         ((argb >> 24) & 255) / 255.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        const bool clearDepth = (flags & GFXCLEAR_ZBUFFER) && depthSurface;
        const bool clearStencil = (flags & GFXCLEAR_STENCIL) && depthSurface;
        if ((clearDepth || clearStencil) && !HoldsAlready(clearDepth, z, clearStencil, stencil)) {
            if (clearDepth) {
                glDepthMask(GL_TRUE);
                glClearDepth(z);
                bits |= GL_DEPTH_BUFFER_BIT;
            }
            if (clearStencil) {
                glStencilMask(0xFFFFFFFFu);
                glClearStencil(static_cast<GLint>(stencil));
                bits |= GL_STENCIL_BUFFER_BIT;
            }
        }
        if (!bits) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
        stateDirty = true;  // the masks above were changed
    }

    // Every bound target's viewport set to one colour: straight into the
    // texels when all of them are of 32 bits (false: the caller clears).
    bool FillViewport(uint32_t argb) {
        bool direct = clearTexture;
        for (GfxSurface* t : targets) {
            if (!t) continue;
            direct &= t->format == GFXFMT_A8R8G8B8 || t->format == GFXFMT_X8R8G8B8;
            GLAlphaCover* c = CoverOf(t);
            if (!c) continue;
            const GfxRect cleared = GLCoverage_Intersect(ViewportRect(), {0, 0, t->width, t->height});
            if (argb >> 24) c->Add(cleared);
            else c->Erase(cleared);
        }
        for (int i = 0; i < caps.numSimultaneousRTs; ++i) {
            auto* t = static_cast<GLSurface*>(targets[i]);
            if (!t) continue;
            const GfxRect r = GLCoverage_Intersect(ViewportRect(), {0, 0, t->width, t->height});
            // Blocks or a clear this one covers whole need not be written.
            if (t->coarse.active && Inside(t->coarse.area, r)) t->coarse.active = false;
            if (t->uniform.unwritten && Inside(t->uniform.rect, r)) t->uniform.unwritten = false;
            Settle(t);
            WriteClear(t);
            const bool valid = r.right > r.left && r.bottom > r.top;
            t->uniform = {valid, r, argb, valid && direct && t->ownsTex};
            t->Changed(r);
            if (t->parent) t->parent->Overwritten();
            if (direct && valid && !t->ownsTex) ClearTexels(t->tex, t->level, r, argb);
        }
        return direct;
    }

    // The texels of a target's clear not yet written, written; about to be
    // read, or changed in part.
    static void WriteClear(GLSurface* t) {
        if (!t || !t->uniform.unwritten) return;
        t->uniform.unwritten = false;
        ClearTexels(t->tex, t->level, t->uniform.rect, t->uniform.argb);
    }

    void WriteClears() {
        for (GfxSurface* t : targets) WriteClear(static_cast<GLSurface*>(t));
    }

    // A rectangle of a level of 32-bit texels set to one colour.
    static void ClearTexels(GLuint tex, int level, const GfxRect& r, uint32_t argb) {
        const uint8_t bgra[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                                 static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
        glClearTexSubImage(tex, level, r.left, r.top, 0, r.right - r.left, r.bottom - r.top, 1, GL_BGRA,
                           GL_UNSIGNED_BYTE, bgra);
    }

    // Whether the depth-stencil surface already holds the values a clear of
    // the viewport would write; if not, what it holds after the clear.
    bool HoldsAlready(bool clearDepth, float z, bool clearStencil, uint32_t stencil) {
        auto* d = static_cast<GLSurface*>(depthSurface);
        const GfxRect r = GLCoverage_Intersect(ViewportRect(), {0, 0, d->width, d->height});
        GLSurface::DepthKnown& k = d->known;
        if (k.valid && (Inside(r, k.rect) || r.right <= r.left || r.bottom <= r.top) && (!clearDepth || k.z == z) &&
            (!clearStencil || k.stencil == stencil))
            return true;
        if (clearDepth && clearStencil) k = {true, r, z, stencil};
        else k.valid = false;
        return false;
    }

    // Before a draw: one that may write depth or stencil makes what the
    // depth-stencil surface holds unknown.
    void NoteDepthStencilUse() {
        auto* d = static_cast<GLSurface*>(depthSurface);
        if (d && ((rs[GFXRS_ZENABLE] && rs[GFXRS_ZWRITEENABLE]) ||
                  (rs[GFXRS_STENCILENABLE] && rs[GFXRS_STENCILWRITEMASK])))
            d->known.valid = false;
    }

    void SetStreamSource(GfxVertexBuffer* vb, uint32_t offsetBytes, uint32_t stride) override {
        if (vb) vb->AddRef();
        if (stream) stream->Release();
        stream = static_cast<GLVertexBuffer*>(vb);
        streamOffset = offsetBytes;
        streamStride = stride;
    }

    // One vertex input read from the stream.
    struct Input {
        int location;
        GLint size;
        GLenum type;
        GLboolean normalised;
        uint32_t offset;
    };

    // The inputs of the bound layout: a declaration's elements, or the
    // flexible format's position, normal, colour and texture coordinate.
    int LayoutInputs(Input* out) {
        int n = 0;
        if (declaration) {
            for (int i = 0; i < declaration->count; ++i) {
                const GfxVertexElement& e = declaration->elements[i];
                int location = GLProgram_AttributeLocation(e.usage, e.usageIndex);
                if (location < 0) continue;
                switch (e.type) {
                case GFXDECLTYPE_COLOR: out[n++] = {location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, e.offset}; break;
                case GFXDECLTYPE_UBYTE4: out[n++] = {location, 4, GL_UNSIGNED_BYTE, GL_FALSE, e.offset}; break;
                default: out[n++] = {location, e.type + 1, GL_FLOAT, GL_FALSE, e.offset}; break;
                }
            }
            return n;
        }
        uint32_t offset = 0;
        out[n++] = {GLATTR_POSITION, 3, GL_FLOAT, GL_FALSE, offset};
        offset += 12;
        if (fvf & GFXFVF_NORMAL) {
            out[n++] = {GLATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, offset};
            offset += 12;
        }
        if (fvf & GFXFVF_DIFFUSE) {
            out[n++] = {GLATTR_COLOUR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset};
            offset += 4;
        }
        if (fvf & GFXFVF_TEX1) out[n++] = {GLATTR_TEXCOORD, 2, GL_FLOAT, GL_FALSE, offset};
        return n;
    }

    // Inputs the layout lacks read constants: white for the colour, 0 else.
    void SetupAttributes(GLuint buffer, uintptr_t base, uint32_t stride) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        Input inputs[GfxVertexDeclaration::kMaxElements];
        const int n = LayoutInputs(inputs);
        bool fed[GLATTR_COUNT] = {};
        for (int i = 0; i < n; ++i) {
            const Input& in = inputs[i];
            if (fed[in.location]) continue;  // the first element of a usage wins
            fed[in.location] = true;
            glEnableVertexAttribArray(in.location);
            glVertexAttribPointer(in.location, in.size, in.type, in.normalised, static_cast<GLsizei>(stride),
                                  reinterpret_cast<void*>(base + in.offset));
        }
        for (GLuint l = 0; l < GLATTR_COUNT; ++l) {
            if (fed[l]) continue;
            glDisableVertexAttribArray(l);
            if (l == GLATTR_COLOUR && rs[GFXRS_LIGHTING] && !userProgram) {
                // Lit vertices without a colour take the material's.
                const GfxColourValue& d = material.diffuse;
                glVertexAttrib4f(l, d.r, d.g, d.b, d.a);
                continue;
            }
            const float c = l == GLATTR_COLOUR ? 1.0f : 0.0f;
            glVertexAttrib4f(l, c, c, c, l == GLATTR_POSITION || l == GLATTR_COLOUR ? 1.0f : 0.0f);
        }
    }

    // Blending whose every pixel is the source's where its alpha is full
    // (the texture-times-colour program, a source factor of one or source
    // alpha and a destination factor of zero or one minus source alpha,
    // alpha blended alike) is left off for a draw whose vertices all have
    // full alpha and whose texels read are all opaque: the same pixels and
    // alpha, without reading the target, the dearest part of a textured
    // quad under a software rasterizer.
    // An unlit textured draw whose vertices are all opaque white takes the
    // white program, which leaves out the colour.
    bool unlit = false, blendWanted = false, blendOn = false, sourceOnlyBlend = false;
    GLuint usedProgram = 0;
    void ChooseForDraw(GfxPrimitive type) {
        if (!unlit || userProgram) return;
        bool white = true, opaque = true, even = true;
        VertexColours(type, &white, &opaque, &even);
        // A triangle whose corners share a colour has it everywhere: its
        // first corner's, without the interpolation.
        const GLuint want = white                                       ? programs[kUnlitWhite].id
                            : even && program == programs[kUnlitSmooth].id ? programs[kUnlitFlat].id
                                                                         : program;
        if (want != usedProgram) glUseProgram(usedProgram = want);
        const Opacity texels = blendWanted && sourceOnlyBlend && opaque ? OpaqueQuads(type) : Opacity::None;
        // Blending stays on for a draw of some opaque quads until they are drawn.
        SetBlending(blendWanted && texels != Opacity::All);
    }
    // Whether the vertices of the draw at hand are all white with full
    // alpha, all of full alpha, and of one colour in each triangle; a colour
    // not of bytes is judged none of these.
    void VertexColours(GfxPrimitive type, bool* white, bool* opaque, bool* even) {
        const uint8_t* vertices = drawing.data;
        const uint32_t first = drawing.first, n = drawing.n, stride = drawing.stride;
        Input inputs[GfxVertexDeclaration::kMaxElements];
        const int count = LayoutInputs(inputs);
        for (int i = 0; i < count; ++i) {
            if (inputs[i].location != GLATTR_COLOUR) continue;
            // The first colour element is the one read.
            if (inputs[i].size != GL_BGRA || inputs[i].type != GL_UNSIGNED_BYTE) {
                *white = *opaque = *even = false;
                return;
            }
            const uint8_t* c = vertices + static_cast<size_t>(first) * stride + inputs[i].offset;
            uint32_t all = 0xFFFFFFFFu, corner = 0;
            uint8_t alpha = 255;
            // A list's triangles each have their own three; any other
            // primitive shares its vertices: all alike.
            const uint32_t group = type == GFXPT_TRIANGLELIST ? 3 : n;
            for (uint32_t v = 0; v < n; ++v, c += stride) {
                uint32_t word;
                std::memcpy(&word, c, 4);
                all &= word;
                alpha &= c[3];
                if (v % group == 0) corner = word;
                *even &= word == corner;
            }
            *white = all == 0xFFFFFFFFu;
            *opaque = alpha == 255;
            return;
        }
        // No colour: the constant white.
    }

    // Alpha covers (GLCoverage.h): what the state says of the draw to come.
    bool modulates = false;  // the fixed-function program multiplies texture and colour
    GLenum blendSource = GL_ONE, blendDest = GL_ZERO;  // for colour and alpha alike
    float wvp[16] = {};
    std::vector<GLCoverVertex> placed;

    // The draw at hand; its vertices are placed (PlaceVertices) only when
    // some use of them may pay.
    struct Drawing {
        const uint8_t* data;
        uint32_t first, n, stride;
    } drawing{};
    enum class Placing { NotYet, Known, Unknown } placing = Placing::NotYet;
    void BeginDraw(const uint8_t* vertices, uint32_t first, uint32_t n, uint32_t stride) {
        drawing = {vertices, first, n, stride};
        placing = Placing::NotYet;
        opaqueRuns.clear();
    }
    bool Placed() {
        if (placing == Placing::NotYet)
            placing = PlaceVertices(drawing.data, drawing.first, drawing.n, drawing.stride,
                                    static_cast<const GLTexture*>(textures[0]))
                          ? Placing::Known
                          : Placing::Unknown;
        return placing == Placing::Known;
    }

    bool FilledTriangles(GfxPrimitive type) const {
        return (type == GFXPT_TRIANGLELIST || type == GFXPT_TRIANGLESTRIP || type == GFXPT_TRIANGLEFAN) &&
               rs[GFXRS_FILLMODE] != GFXFILL_POINT && rs[GFXRS_FILLMODE] != GFXFILL_WIREFRAME;
    }

    // Which quads of the draw read only texels of full alpha on stage 0:
    // none, all, or some, then `opaqueRuns` says which (a batch of sprites
    // and tiles mixes them).
    enum class Opacity { None, All, Some };
    struct Run {
        uint32_t first, count;
        bool opaque;
    };
    std::vector<Run> opaqueRuns;
    static constexpr size_t kMaxRuns = 32;  // beyond, the draws cost more than blending
    Opacity OpaqueQuads(GfxPrimitive type) {
        opaqueRuns.clear();
        auto* texture = static_cast<GLTexture*>(textures[0]);
        if (!texture) return Opacity::None;
        if (texture->opaque) return Opacity::All;
        if (!FilledTriangles(type) || !texture->Covered() || texture->shadow.empty() || !Placed()) return Opacity::None;
        // A list of quads is read quad by quad: each sprite or tile of a
        // batch has a map from window to texels of its own.
        const auto count = static_cast<uint32_t>(placed.size());
        const uint32_t group = type == GFXPT_TRIANGLELIST && count % 6 == 0 ? 6 : count;
        for (uint32_t i = 0; i < count; i += group) {
            const bool opaque = ReadsOpaqueTexels(texture, &placed[i], static_cast<int>(group));
            if (!opaqueRuns.empty() && opaqueRuns.back().opaque == opaque) opaqueRuns.back().count += group;
            else if (opaqueRuns.size() < kMaxRuns) opaqueRuns.push_back({i, group, opaque});
            else {
                opaqueRuns.clear();
                return Opacity::None;
            }
        }
        if (opaqueRuns.size() > 1) return Opacity::Some;
        const bool all = !opaqueRuns.empty() && opaqueRuns[0].opaque;
        opaqueRuns.clear();
        return all ? Opacity::All : Opacity::None;
    }
    // Whether the vertices (window pixels and texels) of a triangle draw
    // read only texels of full alpha of the texture on stage 0, as its
    // sampler reads them.
    bool ReadsOpaqueTexels(GLTexture* texture, const GLCoverVertex* vertices, int count) {
        const bool linear = samp[0][GFXSAMP_MINFILTER] != GFXTEXF_POINT || samp[0][GFXSAMP_MAGFILTER] != GFXTEXF_POINT;
        const GLCoverSampler sampler{texture->width, texture->height, samp[0][GFXSAMP_ADDRESSU] == GFXTADDRESS_CLAMP,
                                     samp[0][GFXSAMP_ADDRESSV] == GFXTADDRESS_CLAMP};
        GfxRect texels;
        return GLCoverage_TexelsRead(vertices, count, sampler, linear, &texels) && texture->OpaqueIn(texels);
    }
    void SetBlending(bool on) {
        if (on == blendOn) return;
        blendOn = on;
        if (on) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
    // The draw's n vertices from `first` of the bound buffer, its opaque
    // runs without blending.
    void DrawVertices(GfxPrimitive type, uint32_t first, uint32_t n) {
        if (opaqueRuns.empty()) {
            glDrawArrays(ModeOf(type), static_cast<GLint>(first), static_cast<GLsizei>(n));
            return;
        }
        for (const Run& r : opaqueRuns) {
            SetBlending(!r.opaque);
            glDrawArrays(ModeOf(type), static_cast<GLint>(first + r.first), static_cast<GLsizei>(r.count));
        }
        opaqueRuns.clear();
    }

    static const Input* InputAt(const Input* inputs, int count, int location) {
        for (int i = 0; i < count; ++i)
            if (inputs[i].location == location) return &inputs[i];
        return nullptr;
    }

    // The n vertices from `first` in window pixels, with their texel
    // coordinates on `texture` (0 without one), into `placed`; false when
    // the fixed-function transform does not place them by one division
    // (a program from source, a position not of floats, a vertex on or
    // behind the eye, w not alike).
    bool PlaceVertices(const uint8_t* vertices, uint32_t first, uint32_t n, uint32_t stride,
                       const GLTexture* texture) {
        placed.clear();
        if (userProgram || viewport.width <= 0 || viewport.height <= 0) return false;
        Input inputs[GfxVertexDeclaration::kMaxElements];
        const int count = LayoutInputs(inputs);
        const Input* position = InputAt(inputs, count, GLATTR_POSITION);
        const Input* uv = InputAt(inputs, count, GLATTR_TEXCOORD);
        if (!position || position->type != GL_FLOAT || (uv && uv->type != GL_FLOAT)) return false;
        const double texelsU = texture ? texture->width : 0, texelsV = texture ? texture->height : 0;
        const double halfX = 1.0 / viewport.width, halfY = 1.0 / viewport.height;
        double w0 = 0;
        for (uint32_t k = 0; k < n; ++k) {
            const uint8_t* vertex = vertices + static_cast<size_t>(first + k) * stride;
            float p[3] = {0, 0, 0}, t[2] = {0, 0};
            std::memcpy(p, vertex + position->offset, 4 * static_cast<size_t>(std::min(position->size, 3)));
            if (uv) std::memcpy(t, vertex + uv->offset, 4 * static_cast<size_t>(std::min(uv->size, 2)));
            double c[4];
            for (int j = 0; j < 4; ++j) c[j] = p[0] * wvp[j] + p[1] * wvp[4 + j] + p[2] * wvp[8 + j] + wvp[12 + j];
            if (!(c[3] > 0)) return false;
            if (k == 0) w0 = c[3];
            else if (std::fabs(c[3] - w0) > 1e-6 * w0) return false;
            // As the vertex program: half a pixel over, y flipped.
            const double x = (c[0] + halfX * c[3]) / c[3], y = -(c[1] - halfY * c[3]) / c[3];
            placed.push_back({viewport.x + (x + 1) * 0.5 * viewport.width, viewport.y + (y + 1) * 0.5 * viewport.height,
                              t[0] * texelsU, t[1] * texelsV});
        }
        return true;
    }

    // Whether a texel of alpha 0 leaves the target as it was in this draw:
    // texture times colour, blended with a source factor of source alpha or
    // zero and a destination factor of one or one minus source alpha, on
    // one target without depth or stencil, filled triangles.
    bool TransparentTexelsKeepTarget(GfxPrimitive type, const GLTexture* texture) const {
        return FilledTriangles(type) && !userProgram && modulates && blendOn && texture && texture->Covered() &&
               (blendSource == GL_SRC_ALPHA || blendSource == GL_ZERO) &&
               (blendDest == GL_ONE || blendDest == GL_ONE_MINUS_SRC_ALPHA) && !DepthOrStencilTested() &&
               !SeveralTargets();
    }

    // Before a draw: a draw that reads an alpha cover shades only the pixels
    // that may sample inside it (through the scissor, *scissored then set),
    // and the pixels it may give alpha join its targets' covers. False when
    // it can change no pixel.
    // With `limit` the draw is not scissored: *limit receives the pixels
    // it may change, for the caller to keep it to.
    bool LimitToCover(GfxPrimitive type, bool* scissored, GfxRect* limit = nullptr) {
        *scissored = false;
        if (limit) *limit = ViewportRect();
        auto* texture = static_cast<GLTexture*>(textures[0]);
        // Where a target's alpha is 0 it stays 0 unless the draw writes alpha
        // with a source factor that can be other than 0 there.
        const bool alphaStays = !(rs[GFXRS_COLORWRITEENABLE] & 8) ||
                                (blendOn && (blendSource == GL_ZERO || blendSource == GL_DST_ALPHA ||
                                             blendSource == GL_DST_COLOR));
        bool coversGrow = false;
        if (!alphaStays)
            for (GfxSurface* t : targets) coversGrow |= CoverOf(t) != nullptr;
        const bool limits = TransparentTexelsKeepTarget(type, texture);
        GfxRect drawn = ViewportRect();
        if ((limits || coversGrow) && Placed())
            drawn = GLCoverage_Intersect(drawn, GLCoverage_Bounds(placed.data(), static_cast<int>(placed.size())));
        GfxRect reading;
        if (limits && Placed() &&
            GLCoverage_PixelsReading(placed.data(), static_cast<int>(placed.size()), texture->cover,
                                     {texture->width, texture->height, samp[0][GFXSAMP_ADDRESSU] == GFXTADDRESS_CLAMP,
                                      samp[0][GFXSAMP_ADDRESSV] == GFXTADDRESS_CLAMP},
                                     &reading)) {
            const GfxRect limited = GLCoverage_Intersect(drawn, reading);
            if (limited.right <= limited.left) return false;
            if (limit) {
                drawn = *limit = limited;
            } else if (std::memcmp(&limited, &drawn, sizeof drawn) != 0) {
                drawn = limited;
                glEnable(GL_SCISSOR_TEST);
                glScissor(drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
                *scissored = true;
            }
        }
        if (coversGrow)
            for (GfxSurface* t : targets)
                if (GLAlphaCover* c = CoverOf(t)) {
                    const GfxRect within = GLCoverage_Intersect(drawn, {0, 0, t->width, t->height});
                    // A target keeping tiles takes each quad of a batch apart.
                    const int count = static_cast<int>(placed.size());
                    if (c->HasTiles() && !c->full && type == GFXPT_TRIANGLELIST && Placed() && count % 6 == 0 &&
                        count > 6) {
                        for (int q = 0; q < count; q += 6)
                            c->Add(GLCoverage_Intersect(within, GLCoverage_Bounds(&placed[q], 6)));
                    } else {
                        c->Add(within);
                    }
                }
        return true;
    }

    // After LimitToCover: an unblended draw of the white program that lands
    // a texture's texels one to one on whole pixels is a copy, which the
    // rasterizer makes by rows where it would shade every pixel. True when
    // the copy stood in for the draw.
    bool DrawnAsCopy(GfxPrimitive type) {
        auto* texture = static_cast<GLTexture*>(textures[0]);
        auto* target = static_cast<GLSurface*>(targets[0]);
        GfxRect texels, pixels;
        if (type != GFXPT_TRIANGLELIST || drawing.n != 6 || userProgram || usedProgram != programs[kUnlitWhite].id ||
            blendOn || !texture || !texture->tex || !target || texture->tex == target->tex ||
            texture->format != target->format || rs[GFXRS_COLORWRITEENABLE] != 15 ||
            rs[GFXRS_CULLMODE] != GFXCULL_NONE || rs[GFXRS_FILLMODE] == GFXFILL_POINT ||
            rs[GFXRS_FILLMODE] == GFXFILL_WIREFRAME || DepthOrStencilTested() || SeveralTargets() ||
            samp[0][GFXSAMP_MINFILTER] != GFXTEXF_POINT ||
            samp[0][GFXSAMP_MAGFILTER] != GFXTEXF_POINT || !Placed() ||
            !GLCoverage_OneToOne(placed.data(), static_cast<int>(placed.size()), texture->width, texture->height,
                                 &texels, &pixels))
            return false;
        const GfxRect shown =
            GLCoverage_Intersect(GLCoverage_Intersect(pixels, ViewportRect()), {0, 0, target->width, target->height});
        if (shown.right <= shown.left) return true;
        if (target->uniform.unwritten && Inside(target->uniform.rect, shown)) target->uniform.unwritten = false;
        WriteClear(target);
        const int dx = texels.left - pixels.left, dy = texels.top - pixels.top;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->Tex(), 0);
        glBlitFramebuffer(shown.left + dx, shown.top + dy, shown.right + dx, shown.bottom + dy, shown.left, shown.top,
                          shown.right, shown.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        targetsDirty = true;
        return true;
    }

    void DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t count) override {
        if (!stream || !count) return;
        DrawFrom(type, count, stream->shadow.data() + streamOffset, startVertex, streamStride,
                 [&] { SetupAttributes(stream->Buffer(), streamOffset, streamStride); });
    }

    void DrawPrimitiveUP(GfxPrimitive type, uint32_t count, const void* data, uint32_t stride) override {
        if (!count || !data) return;
        DrawFrom(type, count, static_cast<const uint8_t*>(data), 0, stride, [&] {
            glBindBuffer(GL_ARRAY_BUFFER, upBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawing.n) * stride, data, GL_STREAM_DRAW);
            SetupAttributes(upBuffer, 0, stride);
        });
    }

    // A draw of `count` primitives from the vertices at hand, `first` on,
    // unless it is the next step of a recipe being checked.
    template <class Attributes>
    void DrawFrom(GfxPrimitive type, uint32_t count, const uint8_t* vertices, uint32_t first, uint32_t stride,
                  Attributes attributes) {
        const uint32_t n = Gfx_VertexCount(type, count);
        BeginDraw(vertices, first, n, stride);
        if (SkippedByRecipe(type, count)) return;
        ApplyState();
        NoteDepthStencilUse();
        BeginDraw(vertices, first, n, stride);  // a recipe's steps drawn since were draws too
        Draw(type, attributes);
        NoteInRecipe(type, count);
    }

    // ---- Recipes (GLRecipe.h) ----
    // The state a draw reads, as a recipe keeps it; zeroed first, so that
    // two equal states are equal byte for byte.
    struct DrawState {
        uint32_t rs[GFXRS_COUNT_LIMIT];
        uint32_t samp[GFX_TEXTURE_STAGES][16];
        uint32_t tss[8][8];
        float matrices[3][16];
        GfxViewport viewport;
        uint32_t fvf;
        GfxVertexDeclaration* declaration;
        GfxTexture* textures[GFX_TEXTURE_STAGES];
        uint64_t changes[GFX_TEXTURE_STAGES];  // of each texture's texels
    };
    void CaptureState(DrawState* d) const {
        std::memset(d, 0, sizeof *d);
        std::memcpy(d->rs, rs, sizeof rs);
        std::memcpy(d->samp, samp, sizeof samp);
        std::memcpy(d->tss, tss, sizeof tss);
        std::memcpy(d->matrices, matrices, sizeof matrices);
        d->viewport = viewport;
        d->fvf = fvf;
        d->declaration = declaration;
        for (int i = 0; i < GFX_TEXTURE_STAGES; ++i) {
            d->textures[i] = textures[i];
            d->changes[i] = textures[i] ? static_cast<GLTexture*>(textures[i])->changes : 0;
        }
    }
    // Puts a captured state in place, its references not taken: the caller
    // puts back the one it replaced.
    void PutState(const DrawState& d) {
        std::memcpy(rs, d.rs, sizeof rs);
        std::memcpy(samp, d.samp, sizeof samp);
        std::memcpy(tss, d.tss, sizeof tss);
        std::memcpy(matrices, d.matrices, sizeof matrices);
        viewport = d.viewport;
        fvf = d.fvf;
        declaration = d.declaration;
        for (int i = 0; i < GFX_TEXTURE_STAGES; ++i) textures[i] = d.textures[i];
        stateDirty = samplersDirty = targetsDirty = true;
    }

    // The target a recipe may follow the draw at hand into: one colour
    // target with a texture of its own, drawn whole (not on blocks), by the
    // fixed function unlit, with no depth or stencil test.
    GLSurface* RecipeTarget() const {
        auto* t = static_cast<GLSurface*>(targets[0]);
        if (!t || !t->ownsTex || t->coarse.active || SeveralTargets() || userProgram || rs[GFXRS_LIGHTING] ||
            DepthOrStencilTested())
            return nullptr;
        return t;
    }

    // A clear of the viewport of the bound targets to argb: one target
    // alone starts a recipe for the area or, holding one from a clear of the
    // same area to the same colour, has its draws checked against it while
    // the clear waits (then GFXCLEAR_TARGET, to leave out of this clear).
    // Any other target's pixels are no recipe's.
    GLSurface* checked = nullptr;
    bool replaying = false;
    uint32_t RecipeClear(uint32_t argb) {
        auto* t = static_cast<GLSurface*>(targets[0]);
        const GfxRect area = t ? GLCoverage_Intersect(ViewportRect(), {0, 0, t->width, t->height}) : GfxRect{};
        const bool alone = t && t->ownsTex && !SeveralTargets() && area.right > area.left && area.bottom > area.top;
        for (GfxSurface* s : targets)
            if (s && (!alone || s != t)) static_cast<GLSurface*>(s)->recipe.Drop();
        if (!alone) return 0;
        GLRecipe& r = t->recipe;
        if (r.valid() && r.argb() == argb && SameRect(r.area(), area) && !t->coarse.active) {
            checked = t;
            r.matched = 0;
            return GFXCLEAR_TARGET;
        }
        r.Start(argb, area);
        return 0;
    }

    const uint8_t* DrawnBytes() const { return drawing.data + static_cast<size_t>(drawing.first) * drawing.stride; }
    size_t DrawnByteCount() const { return static_cast<size_t>(drawing.n) * drawing.stride; }

    // Whether the draw at hand is the next step of the recipe being checked
    // (then it is not drawn); else the check ends first.
    DrawState drawState;
    bool SkippedByRecipe(GfxPrimitive type, uint32_t primitives) {
        if (replaying || !checked) return false;
        GLSurface* t = RecipeTarget();
        if (t == checked) {
            CaptureState(&drawState);
            if (t->recipe.Matches(t->recipe.matched, &drawState, sizeof drawState, type, primitives, DrawnBytes(),
                                  DrawnByteCount(), drawing.stride)) {
                ++t->recipe.matched;
                ++savings.recipeSkips;
                return true;
            }
        }
        EndCheck();
        return false;
    }

    // After a draw: a step of its target's recipe, or the end of the
    // recipes of the targets it drew into. Only triangles filled inside the
    // cleared area leave the pixels outside it as they were.
    void NoteInRecipe(GfxPrimitive type, uint32_t primitives) {
        if (replaying) return;
        GLSurface* t = RecipeTarget();
        if (t && t->recipe.valid() && (!FilledTriangles(type) || !Inside(ViewportRect(), t->recipe.area())))
            t = nullptr;
        for (GfxSurface* s : targets)
            if (s && s != t) static_cast<GLSurface*>(s)->recipe.Drop();
        if (!t || !t->recipe.valid()) return;
        CaptureState(&drawState);
        GfxResource* held[GFX_TEXTURE_STAGES + 1];
        int n = 0;
        for (GfxTexture* tex : drawState.textures) held[n++] = tex;
        held[n++] = drawState.declaration;
        t->recipe.Add(&drawState, sizeof drawState, held, n, type, primitives, DrawnBytes(), DrawnByteCount(),
                      drawing.stride);
    }

    // The check of a target against its recipe ends. Every step matched:
    // the target holds what it held, and nothing is drawn. Else the clear
    // and the steps that matched are drawn now, and the recipe keeps them.
    void EndCheck() {
        GLSurface* t = checked;
        if (!t) return;
        checked = nullptr;
        GLRecipe& r = t->recipe;
        const size_t matched = r.matched;
        if (matched == r.steps().size()) return;
        replaying = true;
        DrawState saved;
        CaptureState(&saved);
        GfxSurface* savedTargets[4];
        std::memcpy(savedTargets, targets, sizeof targets);
        GfxSurface* savedDepth = depthSurface;
        targets[0] = t;
        targets[1] = targets[2] = targets[3] = nullptr;
        depthSurface = nullptr;
        const GfxRect& a = r.area();
        viewport = {a.left, a.top, a.right - a.left, a.bottom - a.top, 0.0f, 1.0f};
        targetsDirty = stateDirty = true;
        Clear(GFXCLEAR_TARGET, r.argb(), 0.0f, 0);
        DrawState step;
        for (size_t k = 0; k < matched; ++k) {
            const GLRecipe::Step& s = r.steps()[k];
            std::memcpy(&step, s.state.data(), sizeof step);
            PutState(step);
            ++savings.recipeReplays;
            DrawPrimitiveUP(static_cast<GfxPrimitive>(s.type), s.primitives, s.vertices.data(), s.stride);
        }
        PutState(saved);
        std::memcpy(targets, savedTargets, sizeof targets);
        depthSurface = savedDepth;
        replaying = false;
        r.Truncate(matched);
    }


    // The draw at hand, once its state is applied; `attributes` sets up its
    // vertices' inputs.
    template <class Attributes>
    void Draw(GfxPrimitive type, Attributes attributes) {
        ChooseForDraw(type);
        const GfxRect touched =
            Placed() ? GLCoverage_Intersect(ViewportRect(), GLCoverage_Bounds(placed.data(), static_cast<int>(placed.size())))
                     : ViewportRect();
        for (GfxSurface* t : targets)
            if (auto* s = static_cast<GLSurface*>(t)) {
                s->Changed(touched);
                if (s->parent) s->parent->Overwritten();
            }
        if (DrawnAsFill(type) || DrawnOnBlocks(type, attributes)) return;
        bool settled = false;
        for (GfxSurface* t : targets) {
            auto* s = static_cast<GLSurface*>(t);
            if (!s) continue;
            if (s->coarse.active) {
                Settle(s);
                settled = true;
            }
            s->uniform.valid = false;
        }
        if (settled) {
            ApplyState();
            ChooseForDraw(type);
        }
        // A copy that covers a clear not yet written replaces it; a draw
        // needs it.
        bool scissored = false;
        if (!LimitToCover(type, &scissored) || DrawnAsCopy(type)) return;
        WriteClears();
        attributes();
        DrawVertices(type, drawing.first, drawing.n);
        if (scissored) glDisable(GL_SCISSOR_TEST);
    }

    // A draw of quads on a target drawn on blocks, or that may start to be:
    // on the blocks for the cells still coarse, at full size for the fine
    // ones. A quad off the blocks turns the cells it may touch fine first.
    // False when the draw is for the target's own pixels.
    std::vector<uint8_t> quadFits;
    template <class Attributes>
    bool DrawnOnBlocks(GfxPrimitive type, Attributes attributes) {
        auto* t = static_cast<GLSurface*>(targets[0]);
        if (!t) return false;
        GLCoarseBlock block;
        bool textured = false;
        if (t->coarse.active) {
            if (!CoarseState(type, &textured) || !SameRect(ViewportRect(), t->coarse.area)) return false;
            block = t->coarse.block;
        } else {
            int leading = 0;
            block = CoarseBlock(type, &leading, &textured);
            if (!block) return false;
        }
        const bool strip = type == GFXPT_TRIANGLESTRIP;
        const int corners = strip ? 4 : 6, count = static_cast<int>(placed.size());
        if (strip ? count != 4 : count % 6 != 0) return false;
        const GfxRect area = ViewportRect();
        quadFits.resize(static_cast<size_t>(count / corners));
        for (int q = 0; q < count / corners; ++q)
            quadFits[q] = GLCoarse_QuadFits(&placed[q * corners], &coarseColours[q * corners], strip, textured, area, block);
        if (!t->coarse.active) StartBlocks(t, block, area);
        GLCoarseMask& mask = t->coarse.mask;
        bool scissored = false;
        GfxRect limit;
        if (!LimitToCover(type, &scissored, &limit)) return true;
        const bool limited = !SameRect(limit, area);
        // In order, a part from each quad off the blocks that follows one on
        // them: the cells of its quads off the blocks turn fine before it,
        // the quads before on blocks go as they were (a layer under a turned
        // quad on the blocks still). Past kMaxParts the last takes the rest.
        constexpr int kMaxParts = 8;
        int ends[kMaxParts], parts = 0;
        for (int q = 1; q <= count / corners; ++q)
            if (q == count / corners || (!quadFits[q] && quadFits[q - 1] && parts < kMaxParts - 1)) ends[parts++] = q;
        bool attributesSet = false;
        for (int part = 0, from = 0; part < parts; from = ends[part++]) {
            const int to = ends[part];
            bool marked = false;
            for (int q = from; q < to; ++q)
                if (!quadFits[q]) {
                    mask.MarkTriangle(&placed[q * corners]);
                    mask.MarkTriangle(&placed[q * corners + (strip ? 1 : 3)]);
                    marked = true;
                }
            if (marked && mask.Count(GLCoarseMask::kMarked)) {
                FillCells(t, GLCoarseMask::kMarked);
                mask.Change(GLCoarseMask::kMarked, GLCoarseMask::kFine);
                ApplyState();
                ChooseForDraw(type);
                attributesSet = false;
            }
            const bool fine = mask.Count(GLCoarseMask::kFine) > 0, coarse = mask.Count(GLCoarseMask::kCoarse) > 0;
            if (!attributesSet) attributes();
            attributesSet = true;
            // The blocks need only the quads from the first on them to the
            // last: those off them land on fine cells.
            int fitFrom = from, fitTo = to;
            while (fitFrom < to && !quadFits[fitFrom]) ++fitFrom;
            while (fitTo > fitFrom && !quadFits[fitTo - 1]) --fitTo;
            if (fine || fitFrom != 0 || fitTo != count / corners) {
                // A draw in pieces: blending throughout gives the pixels the
                // opaque runs would.
                opaqueRuns.clear();
                SetBlending(blendWanted);
            }
            if (limited) glEnable(GL_SCISSOR_TEST);
            const bool onBlocks = coarse && fitFrom < fitTo;
            if (onBlocks) {
                DrawCoarse(type, drawing.first + static_cast<uint32_t>(fitFrom * corners),
                           static_cast<uint32_t>((fitTo - fitFrom) * corners), block, limited ? &limit : nullptr);
            }
            if (fine) {
                if (limited) glScissor(limit.left, limit.top, limit.right - limit.left, limit.bottom - limit.top);
                DrawOnFineCells(type, strip, from, to);
                attributesSet = false;
                // Only blocks this part was drawn on hold its quads.
                if (onBlocks) CoarsenUnder(from, to, corners, textured, limited ? limit : area);
            }
            if (limited) glDisable(GL_SCISSOR_TEST);
        }
        if (!mask.Count(GLCoarseMask::kCoarse)) t->coarse.active = false;  // every pixel is the target's own
        return true;
    }

    // After a part of a draw on blocks, quads from..to: the fine cells that
    // an opaque quad on the blocks covers whole, after the part's last quad
    // off them, hold one value a block again, the one their blocks have.
    void CoarsenUnder(int from, int to, int corners, bool textured, const GfxRect& limit) {
        auto* texture = static_cast<GLTexture*>(textures[0]);
        // Texels times colour: full alpha from both.
        if (!modulates || userProgram || rs[GFXRS_COLORWRITEENABLE] != 15 ||
            (blendWanted && !(blendSource == GL_SRC_ALPHA && blendDest == GL_ONE_MINUS_SRC_ALPHA)) || !texture->Covered())
            return;
        GLCoarseMask& mask = static_cast<GLSurface*>(targets[0])->coarse.mask;
        int q = to;
        while (q > from && quadFits[q - 1]) --q;
        for (; q < to; ++q) {
            const GLCoverVertex* quad = &placed[static_cast<size_t>(q) * corners];
            GLCoverRect rect;
            int corner[6];
            // A texture of one texel gives that texel everywhere.
            if (coarseColours[static_cast<size_t>(q) * corners] >> 24 != 0xFF ||
                !(textured ? ReadsOpaqueTexels(texture, quad, corners) : texture->OpaqueIn({0, 0, 1, 1})) ||
                !GLCoverage_Rectangle(quad, corners == 4, 1e-4, &rect, corner))
                continue;
            savings.coarsenedCells += mask.Coarsen(GLCoverage_Intersect(limit, WholePixels(rect)));
        }
    }

    // The parts of a quad on blocks, cut to the pixels that may read a tile
    // of its texture holding alpha: elsewhere every texel read has alpha 0,
    // which leaves the target as it was. `quad` is the placed quad, `rect`
    // and `corner` its rectangle and corners. False when the cut cannot be
    // made: no tiles, a draw for which such texels count, texels that do not
    // follow the quad's axes or lie outside the texture.
    std::vector<int> tileSpan;  // per pixel column, then per row: first and last tile read
    std::vector<GfxRect> tileCut;
    bool CutToTiles(GfxPrimitive type, const GLCoverVertex* quad, const GLCoverRect& rect, const int* corner,
                    int corners, std::vector<GfxRect>* parts) {
        auto* texture = static_cast<GLTexture*>(textures[0]);
        // Layers on blocks are point sampled: each pixel centre reads the
        // texel it falls in, here a hair either side of it.
        if (!texture || !texture->cover.HasTiles() || texture->cover.full ||
            !TransparentTexelsKeepTarget(type, texture) || samp[0][GFXSAMP_MINFILTER] != GFXTEXF_POINT ||
            samp[0][GFXSAMP_MAGFILTER] != GFXTEXF_POINT)
            return false;
        constexpr double kReach = 1e-3;
        const GLCoverVertex* at[3] = {};
        for (int k = 0; k < corners; ++k)
            if (corner[k] < 3 && !at[corner[k]]) at[corner[k]] = &quad[k];
        if (!at[0] || !at[1] || !at[2] || rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return false;
        const double w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
        const double dudx = (at[1]->u - at[0]->u) / w, dvdx = (at[1]->v - at[0]->v) / w;
        const double dudy = (at[2]->u - at[0]->u) / h, dvdy = (at[2]->v - at[0]->v) / h;
        if (std::fabs(dvdx) > 1e-9 || std::fabs(dudy) > 1e-9) return false;
        GfxRect whole = GLCoverage_Intersect(WholePixels(rect), (*parts)[0]);
        for (const GfxRect& part : *parts) Grow(&whole, GLCoverage_Intersect(WholePixels(rect), part));
        const int columns = whole.right - whole.left, rows = whole.bottom - whole.top;
        if (columns <= 0 || rows <= 0) return false;
        tileSpan.resize(2 * static_cast<size_t>(columns + rows));
        // The tiles of the texels each column (row) of pixels may read, kept
        // inside the texture by clamping, or else unknown.
        auto spans = [&](int count, int first, double origin, double t0, double step, int size, bool clamp, int* out) {
            for (int i = 0; i < count; ++i) {
                const double t = t0 + (first + i + 0.5 - origin) * step;
                double lo = std::floor(t - kReach), hi = std::floor(t + kReach);
                if (clamp) lo = std::clamp(lo, 0.0, size - 1.0), hi = std::clamp(hi, 0.0, size - 1.0);
                if (lo < 0 || hi >= size) return false;
                out[2 * i] = static_cast<int>(lo) >> GLAlphaCover::kTileShift;
                out[2 * i + 1] = static_cast<int>(hi) >> GLAlphaCover::kTileShift;
            }
            return true;
        };
        int* columnSpan = tileSpan.data();
        int* rowSpan = tileSpan.data() + 2 * static_cast<size_t>(columns);
        if (!spans(columns, whole.left, rect.x0, at[0]->u, dudx, texture->width,
                   samp[0][GFXSAMP_ADDRESSU] == GFXTADDRESS_CLAMP, columnSpan) ||
            !spans(rows, whole.top, rect.y0, at[0]->v, dvdy, texture->height,
                   samp[0][GFXSAMP_ADDRESSV] == GFXTADDRESS_CLAMP, rowSpan))
            return false;
        const GLAlphaCover& cover = texture->cover;
        auto holds = [&](int x, int y) {
            const int* c = &columnSpan[2 * static_cast<size_t>(x - whole.left)];
            const int* r = &rowSpan[2 * static_cast<size_t>(y - whole.top)];
            for (int ty = r[0]; ty <= r[1]; ++ty)
                for (int tx = c[0]; tx <= c[1]; ++tx)
                    if (cover.TileMayHold(tx, ty)) return true;
            return false;
        };
        auto sameRow = [&](int a, int b) {
            return rowSpan[2 * (a - whole.top)] == rowSpan[2 * (b - whole.top)] &&
                   rowSpan[2 * (a - whole.top) + 1] == rowSpan[2 * (b - whole.top) + 1];
        };
        auto sameColumn = [&](int a, int b) {
            return columnSpan[2 * (a - whole.left)] == columnSpan[2 * (b - whole.left)] &&
                   columnSpan[2 * (a - whole.left) + 1] == columnSpan[2 * (b - whole.left) + 1];
        };
        tileCut.clear();
        for (const GfxRect& part : *parts) {
            const GfxRect p = GLCoverage_Intersect(part, whole);
            // Rows reading the same tiles, then columns reading the same
            // tiles, as bands: a run of bands that may read alpha is a piece.
            for (int y = p.top, y1; y < p.bottom; y = y1) {
                for (y1 = y + 1; y1 < p.bottom && sameRow(y1, y);) ++y1;
                int runFrom = -1;
                for (int x = p.left, x1; x < p.right; x = x1) {
                    for (x1 = x + 1; x1 < p.right && sameColumn(x1, x);) ++x1;
                    const bool held = holds(x, y);
                    if (held && runFrom < 0) runFrom = x;
                    if (!held && runFrom >= 0) {
                        tileCut.push_back({runFrom, y, x, y1});
                        runFrom = -1;
                    }
                }
                if (runFrom >= 0) tileCut.push_back({runFrom, y, p.right, y1});
            }
        }
        long before = 0, after = 0;
        for (const GfxRect& r : *parts) before += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
        for (const GfxRect& r : tileCut) after += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
        savings.tileCutPixels += static_cast<uint64_t>(before - after);
        parts->swap(tileCut);
        return true;
    }

    // After DrawCoarse: the draw at hand at full size over the fine cells of
    // its target, each quad on blocks cut to them (quadFits says which), and
    // to the tiles of its texture that may hold alpha.
    std::vector<uint8_t> fineVertices;
    void DrawOnFineCells(GfxPrimitive type, bool strip, int from, int to) {
        auto* t = static_cast<GLSurface*>(targets[0]);
        const GLCoarseMask& mask = t->coarse.mask;
        const uint32_t stride = drawing.stride;
        const int corners = strip ? 4 : 6;
        if (strip && !quadFits[0]) {
            DrawVertices(type, drawing.first, drawing.n);
            return;
        }
        Input inputs[GfxVertexDeclaration::kMaxElements];
        const int inputCount = LayoutInputs(inputs);
        const Input* position = InputAt(inputs, inputCount, GLATTR_POSITION);
        const Input* uv = InputAt(inputs, inputCount, GLATTR_TEXCOORD);
        const size_t positionBytes = 4 * static_cast<size_t>(std::min(position->size, 3)),
                     uvBytes = uv ? 4 * static_cast<size_t>(std::min(uv->size, 2)) : 0;
        auto vertexAt = [&](uint32_t k) { return drawing.data + static_cast<size_t>(drawing.first + k) * stride; };
        fineVertices.clear();
        auto append = [&](const uint8_t* v) { fineVertices.insert(fineVertices.end(), v, v + stride); };
        std::vector<GfxRect>& parts = cellRects;
        for (int q = from; q < to; ++q) {
            const uint32_t base = static_cast<uint32_t>(q * corners);
            if (!quadFits[q]) {
                for (int k = 0; k < corners; ++k) append(vertexAt(base + k));
                continue;
            }
            GLCoverRect rect;
            int corner[6];
            GLCoverage_Rectangle(&placed[base], strip, 1e-4, &rect, corner);
            const GfxRect whole = WholePixels(rect);
            mask.Rects(GLCoarseMask::kFine, whole, &parts);
            if (parts.empty()) continue;
            const bool cut = CutToTiles(type, &placed[base], rect, corner, corners, &parts);
            if (parts.empty()) continue;
            if (!cut && !strip && parts.size() == 1 && SameRect(parts[0], whole)) {
                for (int k = 0; k < corners; ++k) append(vertexAt(base + k));
                continue;
            }
            // Its corners' vertices: a piece's follow them along each axis.
            int at[4] = {-1, -1, -1, -1};
            for (int k = 0; k < corners; ++k)
                if (at[corner[k]] < 0) at[corner[k]] = k;
            float p[3][3] = {}, tc[3][2] = {};
            for (int c = 0; c < 3; ++c) {
                const uint8_t* v = vertexAt(base + static_cast<uint32_t>(at[c]));
                std::memcpy(p[c], v + position->offset, positionBytes);
                if (uv) std::memcpy(tc[c], v + uv->offset, uvBytes);
            }
            const uint8_t* model = vertexAt(base + static_cast<uint32_t>(at[0]));
            auto emit = [&](double x, double y) {
                const double fx = (x - rect.x0) / (rect.x1 - rect.x0), fy = (y - rect.y0) / (rect.y1 - rect.y0);
                const size_t o = fineVertices.size();
                append(model);
                float fp[3], ft[2];
                for (int i = 0; i < 3; ++i)
                    fp[i] = static_cast<float>(p[0][i] + fx * (static_cast<double>(p[1][i]) - p[0][i]) +
                                               fy * (static_cast<double>(p[2][i]) - p[0][i]));
                for (int i = 0; i < 2; ++i)
                    ft[i] = static_cast<float>(tc[0][i] + fx * (static_cast<double>(tc[1][i]) - tc[0][i]) +
                                               fy * (static_cast<double>(tc[2][i]) - tc[0][i]));
                std::memcpy(&fineVertices[o + position->offset], fp, positionBytes);
                if (uv) std::memcpy(&fineVertices[o + uv->offset], ft, uvBytes);
            };
            for (const GfxRect& r : parts) {
                emit(r.left, r.top), emit(r.right, r.top), emit(r.right, r.bottom);
                emit(r.right, r.bottom), emit(r.left, r.bottom), emit(r.left, r.top);
            }
        }
        if (fineVertices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, upBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fineVertices.size()), fineVertices.data(), GL_STREAM_DRAW);
        SetupAttributes(upBuffer, 0, stride);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fineVertices.size() / stride));
    }

    GfxResult CreateProgram(const char* vertex, const char* fragment, GfxProgram** out,
                            GfxProgramError* error) override {
        *out = GLProgram_Create(vertex, fragment, error);
        stateDirty = true;  // building it changed the bound program
        return *out ? GFX_OK : GFXERR_INVALIDCALL;
    }
    void SetProgram(GfxProgram* p) override {
        if (p) p->AddRef();
        if (userProgram) userProgram->Release();
        userProgram = static_cast<GLProgram*>(p);
        stateDirty = true;
    }
    void SetUniformRegisters(GfxUniformKind kind, int first, const void* values, int count) override {
        if (!userProgram) return;
        userProgram->SetRegisters(kind, first, values, count);
        stateDirty = true;
    }
    const char* DriverName() override { return driver; }
};

void MarkBindingsChanged() {
    if (g_device) g_device->stateDirty = true;
}

void EndRecipeCheck() {
    if (g_device) g_device->EndCheck();
}

void ForgetRecipeCheck(const GLSurface* s) {
    if (g_device && g_device->checked == s) g_device->checked = nullptr;
}

GfxResult GLSurface::LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    if (parent) {
        GfxResult r = parent->LockRect(level, out, rect, flags);
        if (r == GFX_OK) return r;
    }
    if (!tex || !g_device) return GFXERR_INVALIDCALL;
    GfxRect r = rect ? *rect : GfxRect{0, 0, width, height};
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom)
        return GFXERR_INVALIDCALL;
    int bpp = FormatOf(format).bytes;
    lockCopy.assign(static_cast<size_t>(r.right - r.left) * (r.bottom - r.top) * bpp, 0);
    g_device->ReadSurface(this, r, lockCopy.data());
    lockRect = r;
    lockedReadOnly = (flags & GFXLOCK_READONLY) != 0;
    out->pitch = (r.right - r.left) * bpp;
    out->bits = lockCopy.data();
    return GFX_OK;
}

GfxResult GLSurface::UnlockRect() {
    if (parent && !parent->shadow.empty()) return parent->UnlockRect(level);
    if (lockCopy.empty()) return GFXERR_INVALIDCALL;
    if (!lockedReadOnly && g_device) {
        GLFormat f = FormatOf(format);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, level, lockRect.left, lockRect.top, lockRect.right - lockRect.left,
                        lockRect.bottom - lockRect.top, f.format, f.type, lockCopy.data());
        if (GLAlphaCover* c = CoverOf(this)) c->Add(lockRect);
        uniform.valid = false;
        recipe.Drop();
        Changed(lockRect);
        g_device->stateDirty = true;
    }
    lockCopy.clear();
    lockCopy.shrink_to_fit();
    return GFX_OK;
}

}  // namespace

GfxDevice* GLDevice_Create(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result) {
    *result = GFXERR_INVALIDCALL;
    if (!window || !window->sdl || g_device) return nullptr;
    auto* device = new GLDevice;
    if (!device->Init(window->sdl, *params)) {
        device->Release();
        return nullptr;
    }
    g_device = device;
    *result = GFX_OK;
    return device;
}

GLDeviceSavings GLDevice_Savings() { return g_device ? g_device->savings : GLDeviceSavings{}; }
