#pragma once
// One cache for every render and sampler state. Callers record what they
// want; what differs from the device is marked pending and reaches the device
// in one pass at the next batch flush. The batch never appends while anything
// is pending, so a state change splits the run exactly where it happens.

#include <cstdint>

// Engine render state ids.
enum : int {
    RS_NONE = 0, RS_ZENABLE = 1, RS_FILLMODE = 2, RS_SHADEMODE = 3, RS_ZWRITE = 4, RS_ALPHATEST = 5,
    RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8, RS_ZFUNC = 9, RS_ALPHAREF = 10, RS_ALPHAFUNC = 11,
    RS_ALPHABLEND = 12, RS_FOGENABLE = 13, RS_FOGCOLOR = 15, RS_FOGTABLEMODE = 16, RS_FOGSTART = 17,
    RS_FOGEND = 18, RS_RANGEFOG = 20, RS_LIGHTING = 21, RS_FOGVERTEXMODE = 23, RS_COLORWRITE = 24,
    RS_STENCILENABLE = 25, RS_STENCILFAIL = 26, RS_STENCILZFAIL = 27, RS_STENCILPASS = 28,
    RS_STENCILFUNC = 29, RS_STENCILREF = 30, RS_STENCILMASK = 31, RS_STENCILWRITEMASK = 32,
    RS_SEPARATEALPHA = 33, RS_SRCBLENDALPHA = 34, RS_DESTBLENDALPHA = 35,
    RS_COUNT = 36,
};
// Sampler slots, the same ten for each of the 8 stages.
enum : int {
    SS_MINLINEAR = 0, SS_MAGLINEAR = 1, SS_CLAMPU = 2, SS_CLAMPV = 3, SS_MIPFILTER = 4, SS_MINMIP = 5,
    SS_MAXMIP = 6, SS_MIPBIAS = 7, SS_MAXANISO = 8, SS_MIPENABLE = 9,
    SS_COUNT = 10, SS_STAGES = 8,
};

struct RenderStateCache {
    static constexpr int kStackSize = 32;

    uint64_t renderPending;      // bit per render id
    uint64_t samplerPending[2];  // bit per stage*10+slot (0..79)
    uint64_t anyPending;         // non-zero while anything is pending
    uint32_t appliedRender[RS_COUNT];
    uint32_t appliedSampler[SS_STAGES * SS_COUNT];
    uint32_t wantedRender[RS_COUNT];
    uint32_t wantedSampler[SS_STAGES * SS_COUNT];
    struct Entry {
        uint32_t render[RS_COUNT];
        uint32_t sampler[SS_STAGES * SS_COUNT];
    } stack[kStackSize];
    int depth;

    static void SetState(int id, uint32_t value);
    static void SetSamplerState(int stage, int slot, uint32_t value);
    static uint32_t GetState(int id);
    static uint32_t GetSamplerState(int stage, int slot);
    static void ApplyPending();
    static void InvalidateAll();
    static void PushState();
    static void PopState();
    // Writes the wanted render states 1..35 as little-endian words; returns 35.
    static int WriteStates(uint8_t* buffer);
};

extern RenderStateCache g_RenderStateCache;

inline bool RenderStateCache_AnyPending() { return g_RenderStateCache.anyPending != 0; }

// Sends one engine render state straight to the device, leaving the cache
// as it is (InvalidateAll sends the cached values again).
void GPU_ApplyRenderState(int id, uint32_t value);

void Graphics_ResetStateDefaults();
void Graphics_RestoreDeviceState();

// Per-stage flags and 3D switches kept beside the cache.
struct GPUSideState {
    bool interpolation[SS_STAGES];
    bool repeat[SS_STAGES];
    bool mode3D, perspective, hidden;
    bool fogEnabled;
    uint32_t fogColour;
    float fogStart, fogEnd;
};
extern GPUSideState g_GPUSide;

void GPU_SetBlendFactors(int source, int dest);
void GPU_SetBlendMode(int mode);
void GPU_SetColourWrite(bool red, bool green, bool blue, bool alpha);
void GPU_SetAlphaTest(bool on);
bool GPU_GetAlphaTest();
void GPU_SetAlphaRef(int value);
int GPU_GetAlphaRef();
void Texture_SetInterpolation(bool on);
void Texture_SetInterpolationStage(int stage, bool on);
bool Texture_GetInterpolation();
void Texture_SetRepeat(bool on);
void Texture_SetRepeatStage(int stage, bool on);
bool Texture_GetRepeat();
void Texture_SetBlending(bool on);
void D3D_SetPerspective(bool on);
void D3D_SetHidden(bool on);
void D3D_SetCulling(bool on);
void D3D_SetZWrite(bool on);
void D3D_SetShading(bool smooth);
void D3D_SetLighting(bool on);
void D3D_SetFog(bool enabled, uint32_t colour, int start, int end);
void D3D_UpdateFogRange();
void Graphics_EnableNormalize();
