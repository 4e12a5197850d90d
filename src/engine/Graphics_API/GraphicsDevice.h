#pragma once
// The device interface the renderer draws through. It keeps the shape of the
// Direct3D 9 device the renderer was written against (render and sampler
// states, flexible vertex formats, streams, render targets, locks), but holds
// only what the renderer calls. Back ends: OpenGL 3.3 (src/platform) and a
// null device that draws nothing and records calls (tests, benchmarks).
//
// Enumeration values follow Direct3D 9's numbering, so the state cache's
// conversions produce the same numbers the renderer was designed around.

#include <cstddef>
#include <cstdint>

// Render states (the subset the state cache maps).
enum GfxRenderState : uint32_t {
    GFXRS_ZENABLE = 7,
    GFXRS_FILLMODE = 8,
    GFXRS_SHADEMODE = 9,
    GFXRS_ZWRITEENABLE = 14,
    GFXRS_ALPHATESTENABLE = 15,
    GFXRS_SRCBLEND = 19,
    GFXRS_DESTBLEND = 20,
    GFXRS_CULLMODE = 22,
    GFXRS_ZFUNC = 23,
    GFXRS_ALPHAREF = 24,
    GFXRS_ALPHAFUNC = 25,
    GFXRS_ALPHABLENDENABLE = 27,
    GFXRS_FOGENABLE = 28,
    GFXRS_FOGCOLOR = 34,
    GFXRS_FOGTABLEMODE = 35,
    GFXRS_FOGSTART = 36,
    GFXRS_FOGEND = 37,
    GFXRS_RANGEFOGENABLE = 48,
    GFXRS_STENCILENABLE = 52,
    GFXRS_STENCILFAIL = 53,
    GFXRS_STENCILZFAIL = 54,
    GFXRS_STENCILPASS = 55,
    GFXRS_STENCILFUNC = 56,
    GFXRS_STENCILREF = 57,
    GFXRS_STENCILMASK = 58,
    GFXRS_STENCILWRITEMASK = 59,
    GFXRS_LIGHTING = 137,
    GFXRS_AMBIENT = 139,  // the ambient light, 0xAARRGGBB
    GFXRS_FOGVERTEXMODE = 140,
    GFXRS_NORMALIZENORMALS = 143,
    GFXRS_COLORWRITEENABLE = 168,
    GFXRS_COUNT_LIMIT = 256
};

// Values of the render states.
enum : uint32_t {
    GFXFILL_POINT = 1, GFXFILL_WIREFRAME = 2, GFXFILL_SOLID = 3,
    GFXSHADE_FLAT = 1, GFXSHADE_GOURAUD = 2,
    GFXCULL_NONE = 1, GFXCULL_CW = 2, GFXCULL_CCW = 3,
    GFXFOG_NONE = 0, GFXFOG_EXP = 1, GFXFOG_EXP2 = 2, GFXFOG_LINEAR = 3,
};
// Blend factors 1..17 and compare functions 1..8 as Direct3D numbers them.
enum : uint32_t {
    GFXBLEND_ZERO = 1, GFXBLEND_ONE = 2, GFXBLEND_SRCCOLOR = 3, GFXBLEND_INVSRCCOLOR = 4,
    GFXBLEND_SRCALPHA = 5, GFXBLEND_INVSRCALPHA = 6, GFXBLEND_DESTALPHA = 7,
    GFXBLEND_INVDESTALPHA = 8, GFXBLEND_DESTCOLOR = 9, GFXBLEND_INVDESTCOLOR = 10,
    GFXBLEND_SRCALPHASAT = 11, GFXBLEND_BOTHSRCALPHA = 12, GFXBLEND_BOTHINVSRCALPHA = 13,
    GFXBLEND_BLENDFACTOR = 14, GFXBLEND_INVBLENDFACTOR = 15,
    GFXCMP_NEVER = 1, GFXCMP_LESS = 2, GFXCMP_EQUAL = 3, GFXCMP_LESSEQUAL = 4,
    GFXCMP_GREATER = 5, GFXCMP_NOTEQUAL = 6, GFXCMP_GREATEREQUAL = 7, GFXCMP_ALWAYS = 8,
    GFXSTENCILOP_KEEP = 1, GFXSTENCILOP_ZERO = 2, GFXSTENCILOP_REPLACE = 3,
    GFXSTENCILOP_INCRSAT = 4, GFXSTENCILOP_DECRSAT = 5, GFXSTENCILOP_INVERT = 6,
    GFXSTENCILOP_INCR = 7, GFXSTENCILOP_DECR = 8,
};

enum GfxSamplerState : uint32_t {
    GFXSAMP_ADDRESSU = 1, GFXSAMP_ADDRESSV = 2, GFXSAMP_MAGFILTER = 5, GFXSAMP_MINFILTER = 6,
};
enum : uint32_t { GFXTADDRESS_WRAP = 1, GFXTADDRESS_CLAMP = 3, GFXTEXF_POINT = 1, GFXTEXF_LINEAR = 2 };

// Texture stage states of the fixed-function combiner (stage 0 is emulated).
enum GfxTextureStageState : uint32_t {
    GFXTSS_COLOROP = 1, GFXTSS_COLORARG1 = 2, GFXTSS_COLORARG2 = 3,
    GFXTSS_ALPHAOP = 4, GFXTSS_ALPHAARG1 = 5, GFXTSS_ALPHAARG2 = 6,
};
enum : uint32_t {
    GFXTOP_SELECTARG1 = 2, GFXTOP_SELECTARG2 = 3, GFXTOP_MODULATE = 4,
    GFXTA_DIFFUSE = 0, GFXTA_TEXTURE = 2,
};

// Texture stages a texture can be bound to (0 to 8).
constexpr int GFX_TEXTURE_STAGES = 9;

enum GfxTransform : uint32_t { GFXTS_VIEW = 2, GFXTS_PROJECTION = 3, GFXTS_WORLD = 256 };

enum GfxPrimitive : uint32_t {
    GFXPT_POINTLIST = 1, GFXPT_LINELIST = 2, GFXPT_LINESTRIP = 3,
    GFXPT_TRIANGLELIST = 4, GFXPT_TRIANGLESTRIP = 5, GFXPT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits.
enum : uint32_t {
    GFXFVF_XYZ = 0x2, GFXFVF_NORMAL = 0x10, GFXFVF_DIFFUSE = 0x40, GFXFVF_TEX1 = 0x100,
};

enum GfxFormat : uint32_t {
    GFXFMT_UNKNOWN = 0, GFXFMT_A8R8G8B8 = 21, GFXFMT_X8R8G8B8 = 22, GFXFMT_A4R4G4B4 = 26,
    GFXFMT_D32 = 71, GFXFMT_D24S8 = 75, GFXFMT_D16 = 80, GFXFMT_R16F = 111, GFXFMT_R32F = 114,
    // Block compressed, named by its four characters: 16 bytes for each 4 x 4
    // block; a level locks as rows of blocks.
    GFXFMT_DXT5 = 0x35545844,
};

enum GfxPool : uint32_t { GFXPOOL_DEFAULT = 0, GFXPOOL_MANAGED = 1, GFXPOOL_SYSTEMMEM = 2 };

enum : uint32_t {
    GFXUSAGE_RENDERTARGET = 0x1, GFXUSAGE_DEPTHSTENCIL = 0x2,
    GFXUSAGE_WRITEONLY = 0x8, GFXUSAGE_DYNAMIC = 0x200,
};
enum : uint32_t {
    GFXLOCK_READONLY = 0x10, GFXLOCK_NOOVERWRITE = 0x1000, GFXLOCK_DISCARD = 0x2000,
    GFXLOCK_NO_DIRTY_UPDATE = 0x8000,
};
enum : uint32_t { GFXCLEAR_TARGET = 1, GFXCLEAR_ZBUFFER = 2, GFXCLEAR_STENCIL = 4 };

// Result codes; 0 is success, the rest fail.
enum GfxResult : int32_t {
    GFX_OK = 0,
    GFXERR_INVALIDCALL = (int32_t)0x8876086C,
    GFXERR_OUTOFVIDEOMEMORY = (int32_t)0x8876017C,
    GFXERR_DEVICELOST = (int32_t)0x88760868,
    GFXERR_DEVICENOTRESET = (int32_t)0x88760869,
};

struct GfxRect { int left, top, right, bottom; };
struct GfxViewport { int x, y, width, height; float minZ, maxZ; };
struct GfxLockedRect { int pitch; void* bits; };
struct GfxDisplayMode { int width, height, refreshRate; GfxFormat format; };

struct GfxPresentParams {
    int backBufferWidth = 0, backBufferHeight = 0;
    GfxFormat backBufferFormat = GFXFMT_A8R8G8B8;
    int backBufferCount = 1;
    int multiSample = 0;
    int swapEffect = 3;                        // 1 discard, 3 copy, 5 flip-ex
    bool windowed = true;
    bool autoDepthStencil = true;
    GfxFormat depthStencilFormat = GFXFMT_D24S8;
    uint32_t presentationInterval = 0x80000000u;  // immediate; 0 = wait for the blank
};

struct GfxCaps {
    int maxTextureWidth = 8192, maxTextureHeight = 8192;
    int numSimultaneousRTs = 4;
    uint32_t vertexShaderVersion = 0, pixelShaderVersion = 0;  // major*256+minor
    uint32_t rasterCaps = 1;                                  // 1 table fog, 2 vertex fog
    bool blockCompression = false;                            // GFXFMT_DXT5 textures can be made
};

// Direct3D-style reference counting: a new object has one reference.
class GfxResource {
public:
    void AddRef() { ++m_refs; }
    int Release();
protected:
    virtual ~GfxResource() = default;
private:
    int m_refs = 1;
};

class GfxSurface : public GfxResource {
public:
    int width = 0, height = 0;
    GfxFormat format = GFXFMT_A8R8G8B8;
    // Only lockable surfaces (system memory, lockable render targets) lock.
    virtual GfxResult LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) = 0;
    virtual GfxResult UnlockRect() = 0;
};

class GfxTexture;

// What fills a texture's levels from its source (an image file).
class GfxTextureFill {
public:
    virtual ~GfxTextureFill() = default;
    virtual void Fill(GfxTexture* texture) = 0;
};

class GfxTexture : public GfxResource {
public:
    int width = 0, height = 0, levels = 1;
    GfxFormat format = GFXFMT_A8R8G8B8;
    GfxPool pool = GFXPOOL_MANAGED;
    uint32_t usage = 0;
    virtual GfxResult GetSurfaceLevel(int level, GfxSurface** out) = 0;  // adds a reference
    virtual GfxResult LockRect(int level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) = 0;
    virtual GfxResult UnlockRect(int level) = 0;
    // A texture that keeps its texels in memory may take a block from
    // MemoryManager that holds a whole level, packed at the level's pitch,
    // in place of a copy: as a lock of the level, a copy and an unlock. True
    // when it took the block, which it then frees; false leaves it the
    // caller's.
    virtual bool TakeLevel(int, void*) { return false; }
    virtual void AddDirtyRect(const GfxRect*) {}
    virtual void PreLoad() {}
    virtual void SetPriority(uint32_t) {}
};

class GfxVertexBuffer : public GfxResource {
public:
    uint32_t sizeBytes = 0, usage = 0, fvf = 0;
    GfxPool pool = GFXPOOL_DEFAULT;
    virtual GfxResult Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) = 0;
    virtual GfxResult Unlock() = 0;
    // How much of the locked range was written (from its start); the rest
    // need not reach the GPU. Reset by every Lock.
    virtual void SetWrittenBytes(uint32_t) {}
};

// Vertex declarations: a layout of elements in stream 0, numbered as
// Direct3D 9 numbers its declaration types and usages.
enum GfxDeclType : uint8_t {
    GFXDECLTYPE_FLOAT1 = 0, GFXDECLTYPE_FLOAT2 = 1, GFXDECLTYPE_FLOAT3 = 2, GFXDECLTYPE_FLOAT4 = 3,
    GFXDECLTYPE_COLOR = 4, GFXDECLTYPE_UBYTE4 = 5,
};
enum GfxDeclUsage : uint8_t {
    GFXDECLUSAGE_POSITION = 0, GFXDECLUSAGE_BLENDWEIGHT = 1, GFXDECLUSAGE_BLENDINDICES = 2,
    GFXDECLUSAGE_NORMAL = 3, GFXDECLUSAGE_PSIZE = 4, GFXDECLUSAGE_TEXCOORD = 5, GFXDECLUSAGE_TANGENT = 6,
    GFXDECLUSAGE_BINORMAL = 7, GFXDECLUSAGE_TESSFACTOR = 8, GFXDECLUSAGE_POSITIONT = 9, GFXDECLUSAGE_COLOR = 10,
    GFXDECLUSAGE_FOG = 11, GFXDECLUSAGE_DEPTH = 12, GFXDECLUSAGE_SAMPLE = 13,
};
struct GfxVertexElement {
    uint32_t offset;
    GfxDeclType type;
    GfxDeclUsage usage;
    uint8_t usageIndex;
};
class GfxVertexDeclaration : public GfxResource {
public:
    static constexpr int kMaxElements = 32;
    int count = 0;
    GfxVertexElement elements[kMaxElements] = {};
};

// A declaration holding a copy of the elements; null for no element or more
// than it can hold.
GfxVertexDeclaration* Gfx_NewVertexDeclaration(const GfxVertexElement* elements, int count);

// A program's uniforms as registers: a register is one 4-component vector
// of a uniform, an array element or a matrix column. Registers are numbered
// through the program in uniform order; samplers take the units 0, 1, ... in
// order instead, their register index being the unit.
enum GfxUniformKind : uint32_t { GFXUNIFORM_FLOAT, GFXUNIFORM_INT, GFXUNIFORM_BOOL, GFXUNIFORM_SAMPLER };
struct GfxUniform {
    const char* name;  // owned by the program
    GfxUniformKind kind;
    int registerIndex, registerCount;
    int columns, rows;  // of one element; a vector has one row
    int elements;       // array length, 1 for a single value
};

// Numbers the registers of a program's uniforms in order: a value uniform
// takes rows x elements registers, a sampler the next unit (one per element).
void Gfx_NumberUniformRegisters(GfxUniform* uniforms, int count);

// A vertex and fragment program built from source.
class GfxProgram : public GfxResource {
public:
    virtual int UniformCount() const = 0;
    virtual const GfxUniform& Uniform(int index) const = 0;
};

// Fixed-function lighting (with GFXRS_LIGHTING on): per vertex as Direct3D 9
// lights, in view space, normals through world and view and normalised:
//   colour = vertex colour x sum(light diffuse x max(0, N.L) x attenuation)
//            + material ambient x GFXRS_AMBIENT + material emissive,
// clamped; alpha from the vertex. Point lights are attenuated by
// 1 / (a0 + a1 d + a2 d^2) and dark beyond their range.
constexpr int GFX_LIGHTS = 8;
enum GfxLightType : uint32_t { GFXLIGHT_POINT = 1, GFXLIGHT_DIRECTIONAL = 3 };
struct GfxColourValue {
    float r, g, b, a;
};
struct GfxLight {
    GfxLightType type;
    GfxColourValue diffuse;
    float position[3];   // point light, world space
    float direction[3];  // directional light: the way its light travels, world space
    float range;
    float attenuation0, attenuation1, attenuation2;
};
struct GfxMaterial {
    GfxColourValue diffuse, ambient, specular, emissive;
    float power;
};

// Why a program could not be built: the compiler's or linker's text and the
// stage it concerns (0 vertex, 1 fragment; a link failure counts as fragment).
struct GfxProgramError {
    char text[2048];
    int stage;
};

class GfxDevice : public GfxResource {
public:
    // Device and frame.
    virtual GfxResult TestCooperativeLevel() = 0;
    virtual GfxResult Reset(GfxPresentParams* params) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual GfxResult Present() = 0;
    virtual void GetCaps(GfxCaps* caps) = 0;
    virtual GfxResult GetDisplayMode(GfxDisplayMode* mode) = 0;
    virtual GfxResult GetRasterStatus(bool* inVBlank) = 0;
    // Fixed-function state.
    virtual void SetRenderState(GfxRenderState state, uint32_t value) = 0;
    virtual void SetSamplerState(int stage, GfxSamplerState state, uint32_t value) = 0;
    virtual void SetTextureStageState(int stage, GfxTextureStageState state, uint32_t value) = 0;
    virtual void SetTransform(GfxTransform which, const float* matrix16) = 0;
    virtual void SetViewport(const GfxViewport& vp) = 0;
    // Lights 0 to GFX_LIGHTS - 1 (others are ignored); all start disabled.
    virtual void SetLight(int index, const GfxLight& light) = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual void SetMaterial(const GfxMaterial& material) = 0;
    virtual void GetViewport(GfxViewport* vp) = 0;
    // The layout of what is drawn: a flexible format code, or a declaration
    // (each replaces the other).
    virtual void SetFVF(uint32_t fvf) = 0;
    virtual void SetVertexDeclaration(GfxVertexDeclaration* declaration) = 0;
    virtual void SetTexture(int stage, GfxTexture* texture) = 0;
    // Resources.
    virtual GfxResult CreateTexture(int width, int height, int levels, uint32_t usage,
                                    GfxFormat format, GfxPool pool, GfxTexture** out) = 0;
    virtual GfxResult CreateRenderTarget(int width, int height, GfxFormat format, int multiSample,
                                         bool lockable, GfxSurface** out) = 0;
    virtual GfxResult CreateDepthStencilSurface(int width, int height, GfxFormat format,
                                                int multiSample, bool discard, GfxSurface** out) = 0;
    virtual GfxResult CreateVertexDeclaration(const GfxVertexElement* elements, int count,
                                              GfxVertexDeclaration** out) = 0;
    virtual GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, GfxPool pool,
                                         GfxVertexBuffer** out) = 0;
    // Targets; Get* add a reference.
    virtual GfxResult SetRenderTarget(int index, GfxSurface* surface) = 0;
    virtual GfxResult GetRenderTarget(int index, GfxSurface** out) = 0;
    virtual GfxResult SetDepthStencilSurface(GfxSurface* surface) = 0;
    virtual GfxResult GetDepthStencilSurface(GfxSurface** out) = 0;
    virtual GfxResult GetBackBuffer(GfxSurface** out) = 0;
    // Copies between surfaces (rectangles may be null for the whole surface).
    virtual GfxResult StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst,
                                  const GfxRect* dstRect, uint32_t filter) = 0;
    virtual GfxResult UpdateTexture(GfxTexture* src, GfxTexture* dst) = 0;
    // A device that keeps pixels only to give them back (the null device)
    // fills a texture from its image when its pixels are first read or
    // written: it says so, and takes the fill (then its own to delete).
    virtual bool DefersTextureFills() { return false; }
    virtual void DeferTextureFill(GfxTexture* texture, GfxTextureFill* fill) {
        fill->Fill(texture);
        delete fill;
    }
    // Drawing. Clear clears the current viewport of the bound targets.
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void SetStreamSource(GfxVertexBuffer* vb, uint32_t offsetBytes, uint32_t stride) = 0;
    virtual void DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual void DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount, const void* data,
                                 uint32_t stride) = 0;
    // Programs from source. A failure leaves *out null and fills *error.
    virtual GfxResult CreateProgram(const char* vertex, const char* fragment, GfxProgram** out,
                                    GfxProgramError* error) = 0;
    // Null: back to the device's own fixed-function drawing.
    virtual void SetProgram(GfxProgram* program) = 0;
    // Sets `count` registers of the bound program from `count` x 4 values
    // (floats for GFXUNIFORM_FLOAT, 32-bit integers otherwise).
    virtual void SetUniformRegisters(GfxUniformKind kind, int firstRegister, const void* values, int count) = 0;
    // What the device names itself (the driver check reads it).
    virtual const char* DriverName() = 0;
};

// Bytes per vertex of a flexible vertex format code.
uint32_t Gfx_StrideOfFVF(uint32_t fvf);
// A level's lock layout in a format: bytes a row and rows, of pixels or,
// for a block-compressed format, of blocks.
bool Gfx_IsBlockCompressed(GfxFormat format);
int Gfx_LevelPitch(GfxFormat format, int width);
int Gfx_LevelRows(GfxFormat format, int height);
// Bytes from a locked level's start to the pixel (x, y), rows `pitch` bytes
// apart; in a block-compressed level, to the block that holds it.
size_t Gfx_LockOffset(GfxFormat format, int pitch, int x, int y);
// Vertices a primitive run of that count draws.
uint32_t Gfx_VertexCount(GfxPrimitive type, uint32_t primitiveCount);
