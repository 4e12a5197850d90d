/*
 * Keeps a wanted and an applied copy of the render and sampler states and sends the device just
 * the differences. The setters write the wanted copy and raise or clear a pending bit;
 * ApplyPending later walks the bits, converts engine values to device values and copies wanted to
 * applied. The GPU_, Texture_ and D3D_ functions mostly call those setters, some also keeping
 * flags in g_GPUSide. To fill a device afresh, Graphics_RestoreDeviceState records the kept
 * settings again and then sends the whole cache, whatever the bits say.
 */
#include "Graphics_API/RenderStateCache.h"

#include <cstring>

#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"

RenderStateCache g_RenderStateCache;
GPUSideState g_GPUSide;

namespace {

// The cache's methods are static and work on this one global, not on an instance.
RenderStateCache& C = g_RenderStateCache;

// Float states travel as 32-bit words, so the bits are copied unchanged: 1.0f becomes 0x3f800000,
// not 1.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Indexed by the RS_ ids, so order and count must follow that enum. These are engine values,
// before Convert.
const uint32_t kRenderDefaults[RS_COUNT] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0 /*fog start 0.0*/, 0x3f800000 /*fog end 1.0*/,
    0, 0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6,
};
const uint32_t kSamplerDefaults[SS_COUNT] = {1, 1, 0, 0, 1, 0, 0x41800000 /*16.0*/, 0, 16, 2};

// A value out of range becomes a fixed one: a factor of 0 or 18 gives 1. The three below do the
// same with 8, 1 and 3.
uint32_t BlendFactor(uint32_t v) { return v >= 2 && v <= 17 ? v : 1; }
uint32_t CompareFunc(uint32_t v) { return v >= 1 && v <= 7 ? v : 8; }
uint32_t StencilOp(uint32_t v) { return v >= 2 && v <= 8 ? v : 1; }
uint32_t FogMode(uint32_t v) { return v <= 2 ? v : 3; }

enum Conv { AS_IS, FILL, SHADE, BLEND, CULL, CMP, STENCILOP, FOGMODE, LOW4, NONE };
struct Mapping {
    GfxRenderState state;
    Conv conv;
};
// Indexed by engine id. Rows with NONE are cached, pushed and read back, but SendRender drops
// them; RS_SEPARATEALPHA and the two alpha blend factors are among these.
const Mapping kMapping[RS_COUNT] = {
    {GFXRS_COUNT_LIMIT, NONE},      {GFXRS_ZENABLE, AS_IS},        {GFXRS_FILLMODE, FILL},
    {GFXRS_SHADEMODE, SHADE},       {GFXRS_ZWRITEENABLE, AS_IS},   {GFXRS_ALPHATESTENABLE, AS_IS},
    {GFXRS_SRCBLEND, BLEND},        {GFXRS_DESTBLEND, BLEND},      {GFXRS_CULLMODE, CULL},
    {GFXRS_ZFUNC, CMP},             {GFXRS_ALPHAREF, AS_IS},       {GFXRS_ALPHAFUNC, CMP},
    {GFXRS_ALPHABLENDENABLE, AS_IS}, {GFXRS_FOGENABLE, AS_IS},     {GFXRS_COUNT_LIMIT, NONE},
    {GFXRS_FOGCOLOR, AS_IS},        {GFXRS_FOGTABLEMODE, FOGMODE}, {GFXRS_FOGSTART, AS_IS},
    {GFXRS_FOGEND, AS_IS},          {GFXRS_COUNT_LIMIT, NONE},     {GFXRS_RANGEFOGENABLE, AS_IS},
    {GFXRS_LIGHTING, AS_IS},        {GFXRS_COUNT_LIMIT, NONE},     {GFXRS_FOGVERTEXMODE, FOGMODE},
    {GFXRS_COLORWRITEENABLE, LOW4}, {GFXRS_STENCILENABLE, AS_IS},  {GFXRS_STENCILFAIL, STENCILOP},
    {GFXRS_STENCILZFAIL, STENCILOP}, {GFXRS_STENCILPASS, STENCILOP}, {GFXRS_STENCILFUNC, CMP},
    {GFXRS_STENCILREF, AS_IS},      {GFXRS_STENCILMASK, AS_IS},    {GFXRS_STENCILWRITEMASK, AS_IS},
    {GFXRS_COUNT_LIMIT, NONE},      {GFXRS_COUNT_LIMIT, NONE},     {GFXRS_COUNT_LIMIT, NONE},
};

// A value that a case does not list takes its last choice, so a cull value of 7 means no culling.
// AS_IS lands in the default.
uint32_t Convert(Conv conv, uint32_t v) {
    switch (conv) {
    case FILL: return v == 1 ? GFXFILL_POINT : v == 2 ? GFXFILL_WIREFRAME : GFXFILL_SOLID;
    case SHADE: return v == 1 ? GFXSHADE_FLAT : GFXSHADE_GOURAUD;
    case BLEND: return BlendFactor(v);
    case CULL: return v == 1 ? GFXCULL_CW : v == 2 ? GFXCULL_CCW : GFXCULL_NONE;
    case CMP: return CompareFunc(v);
    case STENCILOP: return StencilOp(v);
    case FOGMODE: return FogMode(v);
    case LOW4: return v & 15;
    default: return v;
    }
}

// Without a device the value is dropped, yet ApplyPending still records it as applied. A device
// made later therefore needs the whole cache sent again, as InvalidateAll does.
void SendRender(int id, uint32_t value) {
    GfxDevice* device = Graphics_Device();
    if (!device || kMapping[id].conv == NONE) return;
    device->SetRenderState(kMapping[id].state, Convert(kMapping[id].conv, value));
}

void SendSampler(int stage, int slot, uint32_t value) {
    GfxDevice* device = Graphics_Device();
    if (!device || stage > 7) return;
    switch (slot) {
    case SS_MINLINEAR: device->SetSamplerState(stage, GFXSAMP_MINFILTER, value == 1 ? GFXTEXF_LINEAR : GFXTEXF_POINT); break;
    case SS_MAGLINEAR: device->SetSamplerState(stage, GFXSAMP_MAGFILTER, value == 1 ? GFXTEXF_LINEAR : GFXTEXF_POINT); break;
    case SS_CLAMPU: device->SetSamplerState(stage, GFXSAMP_ADDRESSU, value ? GFXTADDRESS_CLAMP : GFXTADDRESS_WRAP); break;
    case SS_CLAMPV: device->SetSamplerState(stage, GFXSAMP_ADDRESSV, value ? GFXTADDRESS_CLAMP : GFXTADDRESS_WRAP); break;
    default: break;  // mip and anisotropy slots are kept but not sent
    }
}

// Has to follow a change to a pending word, because RenderStateCache_AnyPending reads this one sum
// of them.
void UpdateAny() { C.anyPending = C.renderPending | C.samplerPending[0] | C.samplerPending[1]; }

// The index is stage * 10 + slot; its low six bits pick the bit and the rest the word. Stage 7,
// slot 3 is index 73: word 1, bit 9.
void SetSampler(int index, uint32_t value) {
    if (C.wantedSampler[index] == value) return;
    uint64_t bit = 1ull << (index & 63);
    if (value != C.appliedSampler[index]) C.samplerPending[index >> 6] |= bit;
    else C.samplerPending[index >> 6] &= ~bit;
    C.wantedSampler[index] = value;
    UpdateAny();
}

}  // namespace

void GPU_ApplyRenderState(int id, uint32_t value) {
    if (id > 0 && id < RS_COUNT) SendRender(id, value);
}

void RenderStateCache::SetState(int id, uint32_t value) {
    if (id < 0 || id >= RS_COUNT || C.wantedRender[id] == value) return;
    // Going back to the applied value clears the bit, so a state switched on and off again between
    // two flushes sends nothing.
    if (value != C.appliedRender[id]) C.renderPending |= 1ull << id;
    else C.renderPending &= ~(1ull << id);
    C.wantedRender[id] = value;
    UpdateAny();
}

void RenderStateCache::SetSamplerState(int stage, int slot, uint32_t value) {
    if (stage < 0 || stage >= SS_STAGES || slot < 0 || slot >= SS_COUNT) return;
    SetSampler(stage * SS_COUNT + slot, value);
}

// Answers with the wanted value, which may not have reached the device yet; an id out of range
// gives 0.
uint32_t RenderStateCache::GetState(int id) { return id >= 0 && id < RS_COUNT ? C.wantedRender[id] : 0; }

uint32_t RenderStateCache::GetSamplerState(int stage, int slot) {
    if (stage < 0 || stage >= SS_STAGES || slot < 0 || slot >= SS_COUNT) return 0;
    return C.wantedSampler[stage * SS_COUNT + slot];
}

// Values that SendRender or SendSampler drop are recorded as applied too, so they do not stay
// pending. Nothing is drawn here: vertices batched under the old states have to be out before.
void RenderStateCache::ApplyPending() {
    for (int id = 0; id < RS_COUNT; ++id) {
        if (!(C.renderPending & (1ull << id))) continue;
        SendRender(id, C.wantedRender[id]);
        C.appliedRender[id] = C.wantedRender[id];
    }
    C.renderPending = 0;
    for (int i = 0; i < SS_STAGES * SS_COUNT; ++i) {
        if (!(C.samplerPending[i >> 6] & (1ull << (i & 63)))) continue;
        SendSampler(i / SS_COUNT, i % SS_COUNT, C.wantedSampler[i]);
        C.appliedSampler[i] = C.wantedSampler[i];
    }
    C.samplerPending[0] = C.samplerPending[1] = 0;
    C.anyPending = 0;
}

// Marks everything pending and sends it at once. The 80 sampler slots fill the first word and the
// low 16 bits of the second, so no bit lies past the arrays.
void RenderStateCache::InvalidateAll() {
    C.renderPending = (1ull << RS_COUNT) - 1;
    C.samplerPending[0] = ~0ull;
    C.samplerPending[1] = (1ull << (SS_STAGES * SS_COUNT - 64)) - 1;
    UpdateAny();
    ApplyPending();
}

// Saves the wanted values, so changes not yet sent belong to the snapshot. A push beyond 32
// entries is logged and saves nothing.
void RenderStateCache::PushState() {
    if (C.depth >= kStackSize) {
        Graphics_DebugOutput("GPU state stack has run out of space\n");
        return;
    }
    std::memcpy(C.stack[C.depth].render, C.wantedRender, sizeof(C.wantedRender));
    std::memcpy(C.stack[C.depth].sampler, C.wantedSampler, sizeof(C.wantedSampler));
    ++C.depth;
}

void RenderStateCache::PopState() {
    if (C.depth <= 0) {
        Graphics_DebugOutput("Attempting to drop below bottom of GPU state stack\n");
        C.depth = 0;
    } else {
        --C.depth;
    }
    const Entry& e = C.stack[C.depth];
    // Restoring through the setters, not by copying the arrays, keeps the pending bits right, so
    // just what differs from the device is sent later.
    for (int id = 0; id < RS_COUNT; ++id) SetState(id, e.render[id]);
    for (int i = 0; i < SS_STAGES * SS_COUNT; ++i) SetSampler(i, e.sampler[i]);
}

// The buffer needs 140 bytes. Id 0 is left out, so RS_ZFUNC, id 9, starts at byte 32.
int RenderStateCache::WriteStates(uint8_t* buffer) {
    for (int id = 1; id < RS_COUNT; ++id) {
        uint32_t v = C.wantedRender[id];
        uint8_t* p = buffer + (id - 1) * 4;
        p[0] = v & 255;
        p[1] = (v >> 8) & 255;
        p[2] = (v >> 16) & 255;
        p[3] = v >> 24;
    }
    return RS_COUNT - 1;
}

// Wanted and applied become equal here, so the bits are set by hand to make the next ApplyPending
// send everything. Nothing goes to the device yet, and mode3D keeps its value.
void Graphics_ResetStateDefaults() {
    std::memcpy(C.appliedRender, kRenderDefaults, sizeof(kRenderDefaults));
    for (int s = 0; s < SS_STAGES; ++s)
        std::memcpy(&C.appliedSampler[s * SS_COUNT], kSamplerDefaults, sizeof(kSamplerDefaults));
    std::memcpy(C.wantedRender, C.appliedRender, sizeof(C.wantedRender));
    std::memcpy(C.wantedSampler, C.appliedSampler, sizeof(C.wantedSampler));
    C.renderPending = (1ull << RS_COUNT) - 1;
    C.samplerPending[0] = ~0ull;
    C.samplerPending[1] = (1ull << (SS_STAGES * SS_COUNT - 64)) - 1;
    UpdateAny();
    C.depth = 0;
    g_GPUSide.perspective = g_GPUSide.hidden = true;
    g_GPUSide.fogEnabled = false;
    g_GPUSide.fogColour = 0;
    g_GPUSide.fogStart = 0.0f;
    g_GPUSide.fogEnd = 1.0f;
    for (int s = 0; s < SS_STAGES; ++s) {
        g_GPUSide.interpolation[s] = true;
        g_GPUSide.repeat[s] = false;
    }
}

void Graphics_RestoreDeviceState() {
    if (!Graphics_Device()) return;
    Graphics_EnableNormalize();
    RenderStateCache::SetState(RS_ALPHABLEND, 1);
    RenderStateCache::SetState(RS_ZENABLE, g_GPUSide.mode3D && g_GPUSide.hidden ? 1 : 0);
    GPUSideState& g = g_GPUSide;
    D3D_SetFog(g.fogEnabled, g.fogColour, static_cast<int>(g.fogStart), static_cast<int>(g.fogEnd));
    DeviceTexture_SetStage(0, nullptr);
    Texture_SetInterpolation(g_Display.linearFiltering);
    Batch_Flush();
    TextureStage_SetCombiner(true);
    Texture_SetRepeat(g_GPUSide.repeat[0]);
    // Comes last so that it also sends what the calls above have recorded.
    RenderStateCache::InvalidateAll();
}

// The alpha pair is recorded as well, but kMapping has no device state for it, so just the colour
// pair is sent.
void GPU_SetBlendFactors(int source, int dest) {
    RenderStateCache::SetState(RS_SRCBLEND, static_cast<uint32_t>(source));
    RenderStateCache::SetState(RS_DESTBLEND, static_cast<uint32_t>(dest));
    RenderStateCache::SetState(RS_SRCBLENDALPHA, static_cast<uint32_t>(source));
    RenderStateCache::SetState(RS_DESTBLENDALPHA, static_cast<uint32_t>(dest));
}

// Any mode but 1 to 3 gives ordinary alpha blending. Mode 3 leaves the target times one minus the
// source colour, so a white source turns it black.
void GPU_SetBlendMode(int mode) {
    switch (mode) {
    case 1: GPU_SetBlendFactors(GFXBLEND_SRCALPHA, GFXBLEND_ONE); break;
    case 2: GPU_SetBlendFactors(GFXBLEND_SRCALPHA, GFXBLEND_INVSRCCOLOR); break;
    case 3: GPU_SetBlendFactors(GFXBLEND_ZERO, GFXBLEND_INVSRCCOLOR); break;
    default: GPU_SetBlendFactors(GFXBLEND_SRCALPHA, GFXBLEND_INVSRCALPHA); break;
    }
}

// One bit a channel, red lowest: red and alpha alone give 1 + 8 = 9.
void GPU_SetColourWrite(bool red, bool green, bool blue, bool alpha) {
    RenderStateCache::SetState(RS_COLORWRITE, (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u));
}

void GPU_SetAlphaTest(bool on) {
    if (Graphics_Device()) RenderStateCache::SetState(RS_ALPHATEST, on ? 1 : 0);
}
bool GPU_GetAlphaTest() { return RenderStateCache::GetState(RS_ALPHATEST) != 0; }
void GPU_SetAlphaRef(int value) { RenderStateCache::SetState(RS_ALPHAREF, static_cast<uint32_t>(value)); }
int GPU_GetAlphaRef() { return static_cast<int>(RenderStateCache::GetState(RS_ALPHAREF)); }

void Texture_SetInterpolationStage(int stage, bool on) {
    if (stage < 0 || stage >= SS_STAGES) return;
    g_GPUSide.interpolation[stage] = on;
    RenderStateCache::SetSamplerState(stage, SS_MINLINEAR, on ? 1 : 0);
    RenderStateCache::SetSamplerState(stage, SS_MAGLINEAR, on ? 1 : 0);
}
void Texture_SetInterpolation(bool on) {
    for (int s = 0; s < SS_STAGES; ++s) Texture_SetInterpolationStage(s, on);
}
bool Texture_GetInterpolation() { return g_GPUSide.interpolation[0]; }

// Repeat is the opposite of clamp: on stores 0, which SendSampler turns into wrapping.
void Texture_SetRepeatStage(int stage, bool on) {
    if (stage < 0 || stage >= SS_STAGES) return;
    g_GPUSide.repeat[stage] = on;
    RenderStateCache::SetSamplerState(stage, SS_CLAMPU, on ? 0 : 1);
    RenderStateCache::SetSamplerState(stage, SS_CLAMPV, on ? 0 : 1);
}
void Texture_SetRepeat(bool on) {
    for (int s = 0; s < SS_STAGES; ++s) Texture_SetRepeatStage(s, on);
}
bool Texture_GetRepeat() { return g_GPUSide.repeat[0]; }

// The combiner has no pending bit that would split the batch, so the batch is flushed by hand
// before it changes.
void Texture_SetBlending(bool on) {
    Batch_Flush();
    TextureStage_SetCombiner(on);
}

void D3D_SetPerspective(bool on) { g_GPUSide.perspective = on; }
// Depth testing needs both this flag and 3D mode. The flag is kept outside 3D too, for
// Graphics_RestoreDeviceState to combine them again.
void D3D_SetHidden(bool on) {
    g_GPUSide.hidden = on;
    RenderStateCache::SetState(RS_ZENABLE, g_GPUSide.mode3D && on ? 1 : 0);
}
void D3D_SetCulling(bool on) { RenderStateCache::SetState(RS_CULLMODE, on ? 2 : 0); }
void D3D_SetZWrite(bool on) { RenderStateCache::SetState(RS_ZWRITE, on ? 1 : 0); }
void D3D_SetShading(bool smooth) { RenderStateCache::SetState(RS_SHADEMODE, smooth ? 2 : 1); }
void D3D_SetLighting(bool on) { RenderStateCache::SetState(RS_LIGHTING, on ? 1 : 0); }

// The request is kept in g_GPUSide even when fog is off. The bounds are cut to 16 bits, so 40000
// wraps to -25536.
void D3D_SetFog(bool enabled, uint32_t colour, int start, int end) {
    GPUSideState& g = g_GPUSide;
    g.fogEnabled = enabled;
    g.fogColour = colour;
    g.fogStart = static_cast<float>(static_cast<int16_t>(start));
    g.fogEnd = static_cast<float>(static_cast<int16_t>(end));
    // Swaps the lowest and third bytes and sets full alpha: 0x0000FF becomes 0xFFFF0000.
    uint32_t argb = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    if (!enabled) {
        RenderStateCache::SetState(RS_FOGENABLE, 0);
        return;
    }
    uint32_t rasterCaps = g_Display.caps.rasterCaps;
    RenderStateCache::SetState(RS_FOGENABLE, 1);
    // Table fog is preferred, then vertex fog with range. With neither capability fog goes off
    // again, in the kept flag too, and the 1 recorded above is replaced before anything is sent.
    if (rasterCaps & 1) {
        RenderStateCache::SetState(RS_FOGTABLEMODE, 3);
    } else if (rasterCaps & 2) {
        RenderStateCache::SetState(RS_FOGVERTEXMODE, 3);
        RenderStateCache::SetState(RS_RANGEFOG, 1);
    } else {
        g.fogEnabled = false;
        RenderStateCache::SetState(RS_FOGENABLE, 0);
    }
    RenderStateCache::SetState(RS_FOGCOLOR, argb);
    D3D_UpdateFogRange();
}

// An orthographic projection needs the bounds as fractions of the depth range: with near 0 and far
// 1000, a start of 250 becomes 0.25. The result depends on both planes, so it goes stale when they
// change.
void D3D_UpdateFogRange() {
    const GPUSideState& g = g_GPUSide;
    float start = g.fogStart, end = g.fogEnd;
    if (g_Transforms.orthographic) {
        float n = g_Transforms.nearPlane, f = g_Transforms.farPlane;
        start = (start - n) / (f - n);
        end = (end - n) / (f - n);
    }
    RenderStateCache::SetState(RS_FOGSTART, FloatBits(start));
    RenderStateCache::SetState(RS_FOGEND, FloatBits(end));
}

// Goes straight to the device, as this state has no engine id. InvalidateAll cannot bring it back,
// which is why Graphics_RestoreDeviceState calls this.
void Graphics_EnableNormalize() {
    if (GfxDevice* device = Graphics_Device()) device->SetRenderState(GFXRS_NORMALIZENORMALS, 1);
}
