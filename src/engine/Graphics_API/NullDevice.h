#pragma once
// The null device: it draws nothing, keeps textures and surfaces as memory so
// that uploads, locks and copies behave, and records what was asked of it so
// that tests can check what reached the device and benchmarks can run frames
// without a GPU.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics_API/GraphicsDevice.h"

enum NullDeviceOp : uint32_t {
    NULLOP_RENDERSTATE, NULLOP_SAMPLERSTATE, NULLOP_TEXTURESTAGE, NULLOP_TRANSFORM,
    NULLOP_VIEWPORT, NULLOP_FVF, NULLOP_TEXTURE, NULLOP_RENDERTARGET, NULLOP_DEPTHSTENCIL,
    NULLOP_CLEAR, NULLOP_STREAM, NULLOP_DRAW, NULLOP_DRAWUP, NULLOP_PRESENT, NULLOP_RESET,
    NULLOP_BEGINSCENE, NULLOP_ENDSCENE, NULLOP_DECLARATION, NULLOP_LIGHT, NULLOP_LIGHTENABLE,
    NULLOP_MATERIAL,
};

struct NullDeviceCall {
    NullDeviceOp op;
    uint32_t a, b, c;
};

// One register upload to the bound program.
struct NullUniformUpload {
    GfxUniformKind kind;
    int reg;
    uint32_t bits[4];  // the register's four values as stored
    float Float(int i) const;
};

struct NullDeviceStats {
    uint64_t drawCalls = 0, verticesDrawn = 0, renderStateSets = 0, samplerStateSets = 0;
    uint64_t textureSets = 0, clears = 0, presents = 0, resets = 0;
};

class NullDevice;

// Settings read when the next null device is made (tests use them to
// simulate failures and device limits).
struct NullDeviceConfig {
    GfxCaps caps;
    GfxDisplayMode mode{1280, 1024, 60, GFXFMT_A8R8G8B8};
    const char* driverName = "Kestrune null device";
    int failCreateDevice = 0;   // number of device creations to refuse
    bool keepLog = false;       // record every call in the log
    // The uniforms every program built from source reports, in order
    // (names, kinds and shapes; the device numbers the registers).
    std::vector<GfxUniform> programUniforms;
    // A program whose vertex or fragment source holds this text fails to
    // build at that stage, the log naming the text (null: all build).
    const char* programFailsOn = nullptr;
    bool declarationsFail = false;  // vertex declarations cannot be made
};
NullDeviceConfig& NullDevice_Config();

// The live null device, if the renderer made one.
NullDevice* NullDevice_Current();

class NullDevice : public GfxDevice {
public:
    explicit NullDevice(const GfxPresentParams& params);
    ~NullDevice() override;

    NullDeviceStats stats;
    std::vector<NullDeviceCall> log;
    bool keepLog = false;
    // With the log on: the vertex bytes of every draw, in draw order.
    std::vector<uint8_t> drawnVertices;
    std::vector<uint32_t> drawnStrides;
    // Inspectable device state.
    uint32_t renderState[GFXRS_COUNT_LIMIT] = {};
    uint32_t samplerState[8][16] = {};
    uint32_t textureStage[8][8] = {};
    GfxTexture* texture[GFX_TEXTURE_STAGES] = {};
    float transform[3][16] = {};
    uint32_t fvf = 0;
    GfxVertexDeclaration* declaration = nullptr;  // bound in place of the flexible format
    GfxProgram* program = nullptr;                 // bound program, null: fixed function
    std::vector<NullUniformUpload> uniformUploads;  // every register set, in order
    GfxViewport viewport{};
    GfxLight light[GFX_LIGHTS] = {};
    bool lightEnabled[GFX_LIGHTS] = {};
    GfxMaterial material{};
    GfxResult cooperativeLevel = GFX_OK;   // tests set a lost device here
    GfxResult resetResult = GFX_OK;        // tests make resets fail here
    int resetFailures = 0;                 // resets to refuse before succeeding

    GfxResult TestCooperativeLevel() override { return cooperativeLevel; }
    GfxResult Reset(GfxPresentParams* params) override;
    void BeginScene() override { Record(NULLOP_BEGINSCENE, 0, 0, 0); }
    void EndScene() override { Record(NULLOP_ENDSCENE, 0, 0, 0); }
    GfxResult Present() override;
    void GetCaps(GfxCaps* caps) override { *caps = m_caps; }
    GfxResult GetDisplayMode(GfxDisplayMode* mode) override { *mode = m_mode; return GFX_OK; }
    GfxResult GetRasterStatus(bool* inVBlank) override { *inVBlank = true; return GFX_OK; }
    void SetRenderState(GfxRenderState state, uint32_t value) override;
    void SetSamplerState(int stage, GfxSamplerState state, uint32_t value) override;
    void SetTextureStageState(int stage, GfxTextureStageState state, uint32_t value) override;
    void SetTransform(GfxTransform which, const float* m) override;
    void SetViewport(const GfxViewport& vp) override;
    void GetViewport(GfxViewport* vp) override { *vp = viewport; }
    void SetLight(int index, const GfxLight& l) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const GfxMaterial& m) override;
    void SetFVF(uint32_t code) override;
    void SetVertexDeclaration(GfxVertexDeclaration* d) override;
    GfxResult CreateVertexDeclaration(const GfxVertexElement* elements, int count,
                                      GfxVertexDeclaration** out) override;
    void SetTexture(int stage, GfxTexture* tex) override;
    GfxResult CreateTexture(int width, int height, int levels, uint32_t usage, GfxFormat format,
                            GfxPool pool, GfxTexture** out) override;
    GfxResult CreateRenderTarget(int width, int height, GfxFormat format, int multiSample,
                                 bool lockable, GfxSurface** out) override;
    GfxResult CreateDepthStencilSurface(int width, int height, GfxFormat format, int multiSample,
                                        bool discard, GfxSurface** out) override;
    GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, GfxPool pool,
                                 GfxVertexBuffer** out) override;
    GfxResult SetRenderTarget(int index, GfxSurface* surface) override;
    GfxResult GetRenderTarget(int index, GfxSurface** out) override;
    GfxResult SetDepthStencilSurface(GfxSurface* surface) override;
    GfxResult GetDepthStencilSurface(GfxSurface** out) override;
    GfxResult GetBackBuffer(GfxSurface** out) override;
    GfxResult StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst,
                          const GfxRect* dstRect, uint32_t filter) override;
    GfxResult UpdateTexture(GfxTexture* src, GfxTexture* dst) override;
    bool DefersTextureFills() override { return true; }
    void DeferTextureFill(GfxTexture* texture, GfxTextureFill* fill) override;
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void SetStreamSource(GfxVertexBuffer* vb, uint32_t offsetBytes, uint32_t stride) override;
    void DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    void DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount, const void* data,
                         uint32_t stride) override;
    GfxResult CreateProgram(const char* vertex, const char* fragment, GfxProgram** out,
                            GfxProgramError* error) override;
    void SetProgram(GfxProgram* p) override;
    void SetUniformRegisters(GfxUniformKind kind, int firstRegister, const void* values, int count) override;
    const char* DriverName() override { return m_driver; }

    GfxSurface* renderTarget[4] = {};
    GfxSurface* depthStencil = nullptr;
    GfxVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0;

    // Number of calls of one kind in the log.
    size_t CountOps(NullDeviceOp op) const;
    void ClearLog() {
        log.clear();
        drawnVertices.clear();
        drawnStrides.clear();
    }

private:
    void Record(NullDeviceOp op, uint32_t a, uint32_t b, uint32_t c);
    void MakeDefaultTargets();
    GfxPresentParams m_params;
    GfxCaps m_caps;
    GfxDisplayMode m_mode;
    const char* m_driver;
    GfxSurface* m_backBuffer = nullptr;
    GfxSurface* m_autoDepth = nullptr;
};

GfxDevice* NullDevice_Create(GfxPresentParams* params, GfxResult* result);
