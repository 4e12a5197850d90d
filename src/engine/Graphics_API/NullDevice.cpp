/*
 * Backs the graphics device interface with plain memory blocks and reference counts. Creation
 * calls hand out MemSurface, MemTexture, MemVertexBuffer and NullProgram objects, and the device's
 * methods cast the base pointers they are given back to those types, so objects from another
 * device must not be mixed in. Set calls keep a reference to what they bind and store the value
 * where it can be inspected; many also log the call. Pixels come into being on first access
 * through MemSurface::Pixels, which first runs any image fill waiting on the owning texture.
 * Version numbers on surfaces let StretchRect skip repeated copies.
 */
#include "Graphics_API/NullDevice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/MemoryManager.h"

namespace {


// Versions come from one clock, so a surface made where a freed one lay
// never shares a version with it.
uint64_t g_SurfaceClock = 0;

// Declared ahead because MemSurface::Pixels has to start the owning texture's fill, while
// MemTexture in turn needs the complete MemSurface.
class MemTexture;
void RunPendingFill(MemTexture* texture);

// A surface kept in memory: texture levels, render targets and depth alike.
// Its zero-filled pixels are made when something first reads or writes
// them: the back buffer and depth surface of a headless run mostly never
// are, and clearing them was a fifth of its start.
class MemSurface : public GfxSurface {
public:
    // Only the size and pitch are worked out here; no pixel memory is taken until Pixels is
    // called.
    MemSurface(int w, int h, GfxFormat fmt) : version(++g_SurfaceClock) {
        width = w;
        height = h;
        format = fmt;
        pitch = Gfx_LevelPitch(fmt, w);
    }
    ~MemSurface() override { MemFree(m_pixels); }
    // The version moves when the lock is taken, not in UnlockRect, so a lock without
    // GFXLOCK_READONLY counts as a change even if nothing is written. Writes made later through a
    // kept pointer are not noticed by StretchRect; take a new lock for them. A null rect locks
    // from the top left corner.
    GfxResult LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) override {
        if (!(flags & GFXLOCK_READONLY)) Touch();   // any other lock may write
        int x = rect ? rect->left : 0, y = rect ? rect->top : 0;
        out->pitch = pitch;
        out->bits = Pixels() + Gfx_LockOffset(format, pitch, x, y);
        return GFX_OK;
    }
    GfxResult UnlockRect() override { return GFX_OK; }
    uint8_t* Pixels() {
        // The texture's image goes in when its pixels are first wanted.
        if (!m_pixels && owner) RunPendingFill(owner);
        // Tested again because the fill may already have made this level's pixels by locking it.
        // The extra byte keeps the request above zero.
        if (!m_pixels) m_pixels = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(pitch) * Gfx_LevelRows(format, height) + 1));
        return m_pixels;
    }
    bool HasPixels() const { return m_pixels != nullptr; }
    void Touch() { version = ++g_SurfaceClock; }
    int pitch;
    uint64_t version;
    // Not a counted reference: the texture owns its levels, and its destructor clears this pointer
    // before letting go of them.
    MemTexture* owner = nullptr;  // the texture this is a level of, while it lives
    // The last unscaled copy into this surface, to skip repeating it.
    struct {
        // Zero matches no surface, since the clock is incremented before use and the first version
        // is 1. The first copy is therefore never skipped.
        uint64_t srcVersion = 0, ownVersion = 0;
        GfxRect s{}, d{};
    } lastCopy;

private:
    uint8_t* m_pixels = nullptr;
};

bool SameRect(const GfxRect& a, const GfxRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Owns one reference to each level surface and, until it runs or is dropped, the pending fill. One
// fill serves the whole texture, whichever level is touched first.
class MemTexture : public GfxTexture {
public:
    MemTexture(int w, int h, int lv, GfxFormat fmt) {
        width = w;
        height = h;
        // A request for zero levels gives a single level, not a full chain down to 1x1.
        levels = lv < 1 ? 1 : lv;
        format = fmt;
        // At most 16 surfaces are made although levels keeps the requested number, which is why
        // the accessors test against both.
        for (int i = 0; i < levels && i < 16; ++i) {
            int lw = w >> i, lh = h >> i;
            // Sides are halved per level and held at 1 or more: a 256x64 texture has a level 6 of
            // 4x1, and at level 7 the height 64 >> 7 is 0 and becomes 1, giving 2x1.
            level[i] = new MemSurface(lw < 1 ? 1 : lw, lh < 1 ? 1 : lh, fmt);
            level[i]->owner = this;
        }
    }
    ~MemTexture() override {
        // A fill still waiting is discarded without running, as nobody asked for the pixels.
        delete fill;
        for (auto* s : level)
            if (s) {
                // Someone may still hold this level through GetSurfaceLevel. With no owner it
                // stays usable alone, and Pixels will not reach into the destroyed texture.
                s->owner = nullptr;
                s->Release();
            }
    }
    GfxResult GetSurfaceLevel(int i, GfxSurface** out) override {
        if (i < 0 || i >= levels || i >= 16) return GFXERR_INVALIDCALL;
        // The caller receives its own reference and must release it.
        level[i]->AddRef();
        *out = level[i];
        return GFX_OK;
    }
    GfxResult LockRect(int i, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) override {
        if (i < 0 || i >= levels || i >= 16) return GFXERR_INVALIDCALL;
        return level[i]->LockRect(out, rect, flags);
    }
    GfxResult UnlockRect(int) override { return GFX_OK; }
    MemSurface* level[16] = {};
    GfxTextureFill* fill = nullptr;
};

void RunPendingFill(MemTexture* texture) {
    GfxTextureFill* fill = texture->fill;
    if (!fill) return;
    // Cleared before Fill runs for a second reason: a lock made inside Fill comes back through
    // Pixels, and a fill still set there would start itself again without end.
    texture->fill = nullptr;  // its writes reach the levels' pixels
    fill->Fill(texture);
    delete fill;
}

// All zero: its pixels were never made and no image waits to go in.
bool IsBlank(const MemSurface* s) { return !s->HasPixels() && !(s->owner && s->owner->fill); }

class MemVertexBuffer : public GfxVertexBuffer {
public:
    // sizeBytes is not set here; CreateVertexBuffer fills it in straight after construction, and
    // Lock depends on it.
    explicit MemVertexBuffer(uint32_t bytes) { data = static_cast<uint8_t*>(MemAlloc(bytes + 1)); }
    ~MemVertexBuffer() override { MemFree(data); }
    GfxResult Lock(uint32_t offset, uint32_t, void** out, uint32_t) override {
        // An offset equal to the size is accepted and points at the one extra byte allocated
        // behind the data. The requested length is not looked at.
        if (offset > sizeBytes) return GFXERR_INVALIDCALL;
        *out = data + offset;
        return GFX_OK;
    }
    GfxResult Unlock() override { return GFX_OK; }
    uint8_t* data;
};

// The most recently constructed device, not an owning pointer.
NullDevice* g_current = nullptr;

// A program keeps its own copy of the configured uniforms with their
// registers numbered.
class NullProgram : public GfxProgram {
public:
    // The name pointers are redirected to strings held by the program, so it does not depend on
    // the configuration's text staying alive. m_names gets its full size first because growing it
    // later could move the strings and leave the c_str pointers dangling.
    explicit NullProgram(const std::vector<GfxUniform>& uniforms)
        : m_names(uniforms.size()), m_uniforms(uniforms) {
        for (size_t i = 0; i < uniforms.size(); ++i) {
            m_names[i] = uniforms[i].name;
            m_uniforms[i].name = m_names[i].c_str();
        }
        // Numbers the program's own copy, leaving the configured list as it was.
        Gfx_NumberUniformRegisters(m_uniforms.data(), static_cast<int>(m_uniforms.size()));
    }
    int UniformCount() const override { return static_cast<int>(m_uniforms.size()); }
    const GfxUniform& Uniform(int index) const override { return m_uniforms[index]; }

private:
    std::vector<std::string> m_names;
    std::vector<GfxUniform> m_uniforms;
};

}  // namespace

// One shared instance, made on first use. The constructor copies caps, mode, driver name and
// keepLog, so later changes to those miss a living device, whereas the program and declaration
// settings are read again at each creation call.
NullDeviceConfig& NullDevice_Config() {
    static NullDeviceConfig config;
    return config;
}

NullDevice* NullDevice_Current() { return g_current; }

// The driver name is kept as a pointer, so its text must outlive the device.
NullDevice::NullDevice(const GfxPresentParams& params)
    : m_params(params), m_caps(NullDevice_Config().caps), m_mode(NullDevice_Config().mode),
      m_driver(NullDevice_Config().driverName) {
    keepLog = NullDevice_Config().keepLog;
    MakeDefaultTargets();
    g_current = this;
}

NullDevice::~NullDevice() {
    for (auto*& t : texture)
        if (t) { t->Release(); t = nullptr; }
    for (auto*& rt : renderTarget)
        if (rt) { rt->Release(); rt = nullptr; }
    // The back buffer and automatic depth surface carry two references while bound, one for the
    // binding and one for the device's own member, so each is released in both places.
    if (depthStencil) depthStencil->Release();
    if (stream) stream->Release();
    if (program) program->Release();
    if (declaration) declaration->Release();
    if (m_backBuffer) m_backBuffer->Release();
    if (m_autoDepth) m_autoDepth->Release();
    // A newer device may have taken over the pointer; it must survive the destruction of an older
    // one.
    if (g_current == this) g_current = nullptr;
}

// Used by the constructor and by a successful Reset; m_params must already hold the new sizes. It
// unbinds all targets first, so surfaces bound by the caller lose the device's reference too.
void NullDevice::MakeDefaultTargets() {
    for (auto*& rt : renderTarget)
        if (rt) { rt->Release(); rt = nullptr; }
    if (depthStencil) { depthStencil->Release(); depthStencil = nullptr; }
    if (m_backBuffer) m_backBuffer->Release();
    if (m_autoDepth) { m_autoDepth->Release(); m_autoDepth = nullptr; }
    m_backBuffer = new MemSurface(m_params.backBufferWidth, m_params.backBufferHeight, GFXFMT_A8R8G8B8);
    // The creation reference belongs to m_backBuffer; this second one belongs to the binding in
    // slot 0.
    m_backBuffer->AddRef();
    renderTarget[0] = m_backBuffer;
    // Without an automatic depth surface depthStencil stays null, and GetDepthStencilSurface then
    // reports an error.
    if (m_params.autoDepthStencil) {
        m_autoDepth = new MemSurface(m_params.backBufferWidth, m_params.backBufferHeight,
                                     m_params.depthStencilFormat);
        m_autoDepth->AddRef();
        depthStencil = m_autoDepth;
    }
    viewport = {0, 0, m_params.backBufferWidth, m_params.backBufferHeight, 0.0f, 1.0f};
}

// Does nothing with the log off, while the stats counters are raised by the callers either way.
// CountOps therefore sees only calls made while logging.
void NullDevice::Record(NullDeviceOp op, uint32_t a, uint32_t b, uint32_t c) {
    if (keepLog) log.push_back({op, a, b, c});
}

size_t NullDevice::CountOps(NullDeviceOp op) const {
    size_t n = 0;
    for (const auto& call : log) n += call.op == op;
    return n;
}

GfxResult NullDevice::Reset(GfxPresentParams* params) {
    Record(NULLOP_RESET, params->backBufferWidth, params->backBufferHeight, params->multiSample);
    ++stats.resets;
    // A refused reset leaves the parameters, targets and states alone. With resetFailures at 2,
    // two calls fail and the third goes through; all three are counted in stats.
    if (resetFailures > 0) {
        --resetFailures;
        // A refusal must not read as success, so a resetResult left at GFX_OK is turned into an
        // error.
        return resetResult == GFX_OK ? GFXERR_INVALIDCALL : resetResult;
    }
    m_params = *params;
    MakeDefaultTargets();
    // A successful reset ends a simulated device loss, so Present reports success again.
    cooperativeLevel = GFX_OK;
    // A reset returns every state to the device's defaults.
    std::memset(renderState, 0, sizeof(renderState));
    std::memset(samplerState, 0, sizeof(samplerState));
    return GFX_OK;
}

GfxResult NullDevice::Present() {
    Record(NULLOP_PRESENT, 0, 0, 0);
    ++stats.presents;
    return cooperativeLevel;
}

void NullDevice::SetRenderState(GfxRenderState state, uint32_t value) {
    Record(NULLOP_RENDERSTATE, state, value, 0);
    ++stats.renderStateSets;
    // Values outside the table are still logged and counted, just not stored. The sampler, stage,
    // light and texture setters bound their indices the same way.
    if (state < GFXRS_COUNT_LIMIT) renderState[state] = value;
}

void NullDevice::SetSamplerState(int stage, GfxSamplerState state, uint32_t value) {
    Record(NULLOP_SAMPLERSTATE, static_cast<uint32_t>(stage), state, value);
    ++stats.samplerStateSets;
    if (stage >= 0 && stage < 8 && state < 16) samplerState[stage][state] = value;
}

void NullDevice::SetTextureStageState(int stage, GfxTextureStageState state, uint32_t value) {
    Record(NULLOP_TEXTURESTAGE, static_cast<uint32_t>(stage), state, value);
    if (stage >= 0 && stage < 8 && state < 8) textureStage[stage][state] = value;
}

void NullDevice::SetTransform(GfxTransform which, const float* m) {
    Record(NULLOP_TRANSFORM, which, 0, 0);
    // View goes to slot 0, projection to slot 1, and any other transform shares slot 2, where the
    // last one set wins. The source must hold 16 floats.
    int i = which == GFXTS_VIEW ? 0 : which == GFXTS_PROJECTION ? 1 : 2;
    std::memcpy(transform[i], m, sizeof(transform[i]));
}

void NullDevice::SetViewport(const GfxViewport& vp) {
    Record(NULLOP_VIEWPORT, static_cast<uint32_t>(vp.x), static_cast<uint32_t>(vp.y),
           static_cast<uint32_t>(vp.width));
    viewport = vp;
}

void NullDevice::SetLight(int index, const GfxLight& l) {
    Record(NULLOP_LIGHT, static_cast<uint32_t>(index), l.type, 0);
    if (index >= 0 && index < GFX_LIGHTS) light[index] = l;
}

void NullDevice::LightEnable(int index, bool on) {
    Record(NULLOP_LIGHTENABLE, static_cast<uint32_t>(index), on, 0);
    if (index >= 0 && index < GFX_LIGHTS) lightEnabled[index] = on;
}

void NullDevice::SetMaterial(const GfxMaterial& m) {
    Record(NULLOP_MATERIAL, 0, 0, 0);
    material = m;
}

// The flexible format and a declaration exclude each other: setting the format drops the
// declaration, and SetVertexDeclaration zeroes fvf, even when given null.
void NullDevice::SetFVF(uint32_t code) {
    Record(NULLOP_FVF, code, 0, 0);
    fvf = code;
    if (declaration) declaration->Release();
    declaration = nullptr;
}

void NullDevice::SetVertexDeclaration(GfxVertexDeclaration* d) {
    Record(NULLOP_DECLARATION, d ? static_cast<uint32_t>(d->count) : 0, 0, 0);
    // The new reference is taken before the old one is dropped, so binding the object that is
    // already bound cannot destroy it in between. The other binding setters keep this order too.
    if (d) d->AddRef();
    if (declaration) declaration->Release();
    declaration = d;
    fvf = 0;
}

GfxResult NullDevice::CreateVertexDeclaration(const GfxVertexElement* elements, int count,
                                              GfxVertexDeclaration** out) {
    *out = NullDevice_Config().declarationsFail ? nullptr : Gfx_NewVertexDeclaration(elements, count);
    return *out ? GFX_OK : GFXERR_INVALIDCALL;
}

void NullDevice::SetTexture(int stage, GfxTexture* tex) {
    Record(NULLOP_TEXTURE, static_cast<uint32_t>(stage), tex != nullptr, 0);
    ++stats.textureSets;
    if (stage < 0 || stage >= GFX_TEXTURE_STAGES) return;
    if (tex) tex->AddRef();  // held while bound, as Direct3D does
    if (texture[stage]) texture[stage]->Release();
    texture[stage] = tex;
}

GfxResult NullDevice::CreateTexture(int width, int height, int levels, uint32_t usage,
                                    GfxFormat format, GfxPool pool, GfxTexture** out) {
    *out = nullptr;
    // Sizes are checked against the caps copied at construction, so tests can imitate a device
    // with small limits.
    if (width < 1 || height < 1 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight)
        return GFXERR_INVALIDCALL;
    if (Gfx_IsBlockCompressed(format) && !m_caps.blockCompression) return GFXERR_INVALIDCALL;
    auto* t = new MemTexture(width, height, levels, format);
    t->pool = pool;
    t->usage = usage;
    *out = t;
    return GFX_OK;
}

// The multisample and lockable arguments have no effect. The caller owns the returned reference.
GfxResult NullDevice::CreateRenderTarget(int width, int height, GfxFormat format, int, bool,
                                         GfxSurface** out) {
    *out = nullptr;
    if (width < 1 || height < 1) return GFXERR_INVALIDCALL;
    *out = new MemSurface(width, height, format);
    return GFX_OK;
}

GfxResult NullDevice::CreateDepthStencilSurface(int width, int height, GfxFormat format, int, bool,
                                                GfxSurface** out) {
    return CreateRenderTarget(width, height, format, 0, false, out);
}

GfxResult NullDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t code, GfxPool pool,
                                         GfxVertexBuffer** out) {
    *out = nullptr;
    if (bytes == 0) return GFXERR_INVALIDCALL;
    auto* vb = new MemVertexBuffer(bytes);
    // Lock and the capture in DrawPrimitive check their ranges against this value.
    vb->sizeBytes = bytes;
    vb->usage = usage;
    vb->fvf = code;
    vb->pool = pool;
    *out = vb;
    return GFX_OK;
}

GfxResult NullDevice::SetRenderTarget(int index, GfxSurface* surface) {
    // Refused calls return before Record, so the log holds only target changes that took effect.
    // Slot 0 must always have a surface; the others may be emptied with null.
    if (index < 0 || index >= m_caps.numSimultaneousRTs || index >= 4) return GFXERR_INVALIDCALL;
    if (index == 0 && !surface) return GFXERR_INVALIDCALL;
    Record(NULLOP_RENDERTARGET, static_cast<uint32_t>(index), surface != nullptr, 0);
    if (surface) surface->AddRef();
    if (renderTarget[index]) renderTarget[index]->Release();
    renderTarget[index] = surface;
    // Setting target 0 sets the viewport to the whole target, as Direct3D does.
    if (index == 0) viewport = {0, 0, surface->width, surface->height, 0.0f, 1.0f};
    return GFX_OK;
}

GfxResult NullDevice::GetRenderTarget(int index, GfxSurface** out) {
    *out = nullptr;
    if (index < 0 || index >= 4 || !renderTarget[index]) return GFXERR_INVALIDCALL;
    renderTarget[index]->AddRef();
    *out = renderTarget[index];
    return GFX_OK;
}

GfxResult NullDevice::SetDepthStencilSurface(GfxSurface* surface) {
    Record(NULLOP_DEPTHSTENCIL, surface != nullptr, 0, 0);
    if (surface) surface->AddRef();
    if (depthStencil) depthStencil->Release();
    depthStencil = surface;
    return GFX_OK;
}

GfxResult NullDevice::GetDepthStencilSurface(GfxSurface** out) {
    *out = nullptr;
    if (!depthStencil) return GFXERR_INVALIDCALL;
    depthStencil->AddRef();
    *out = depthStencil;
    return GFX_OK;
}

GfxResult NullDevice::GetBackBuffer(GfxSurface** out) {
    m_backBuffer->AddRef();
    *out = m_backBuffer;
    return GFX_OK;
}

// Copies with nearest sampling, so that read-back paths work without a GPU.
GfxResult NullDevice::StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst,
                                  const GfxRect* dstRect, uint32_t) {
    if (!src || !dst) return GFXERR_INVALIDCALL;
    GfxRect s = srcRect ? *srcRect : GfxRect{0, 0, src->width, src->height};
    GfxRect d = dstRect ? *dstRect : GfxRect{0, 0, dst->width, dst->height};
    // Rectangles are never clipped: one that is empty, reversed or reaches past its surface fails
    // the whole call.
    if (s.left < 0 || s.top < 0 || s.right > src->width || s.bottom > src->height || s.left >= s.right ||
        s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > dst->width || d.bottom > dst->height ||
        d.left >= d.right || d.top >= d.bottom)
        return GFXERR_INVALIDCALL;
    auto* ms = static_cast<MemSurface*>(src);
    auto* md = static_cast<MemSurface*>(dst);
    // A blank surface copied onto another changes nothing: a headless run
    // need not make either's pixels (a render target resolved untouched).
    if (IsBlank(ms) && IsBlank(md)) return GFX_OK;
    // Fetching the pixels runs pending fills, so it has to come before the versions are compared
    // below; a fill that locks for writing moves the version.
    const uint8_t* sp = ms->Pixels();
    uint8_t* dp = md->Pixels();
    // A surface copied onto itself reads the pixels as they were before.
    std::vector<uint8_t> before;
    if (ms == md) {
        before.assign(sp, sp + static_cast<size_t>(ms->pitch) * ms->height);
        sp = before.data();
    }
    // Both copy paths below step four bytes per pixel, so they expect surfaces with 32-bit pixels.
    int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    // Unscaled copies (a render target resolved every frame) go row by row,
    // and not again while neither side has changed since: the null device
    // draws no pixels, so a headless frame would copy the same bytes.
    if (dw == sw && dh == sh) {
        auto& last = md->lastCopy;
        // For example, a source at version 5 copied into a target that then moves to 10 leaves 5
        // and 10 here. The same call next frame matches and returns; a writing lock on either side
        // gives it a newer version and the copy runs again.
        if (last.srcVersion == ms->version && last.ownVersion == md->version && SameRect(last.s, s) &&
            SameRect(last.d, d))
            return GFX_OK;
        for (int y = 0; y < dh; ++y)
            std::memcpy(dp + static_cast<size_t>(d.top + y) * md->pitch + static_cast<size_t>(d.left) * 4,
                        sp + static_cast<size_t>(s.top + y) * ms->pitch + static_cast<size_t>(s.left) * 4,
                        static_cast<size_t>(dw) * 4);
        // Must come before the record is stored, which has to hold the version the target has
        // after the copy. Stored the other way round, the next comparison would never match.
        md->Touch();
        last = {ms->version, md->version, s, d};
        return GFX_OK;
    }
    for (int y = 0; y < dh; ++y) {
        // Integer division rounds down to the nearest earlier row: stretching 4 rows to 8, target
        // row 5 reads source row 5 * 4 / 8 = 2. Columns work alike.
        int sy = s.top + y * sh / dh;
        auto* drow = reinterpret_cast<uint32_t*>(dp + static_cast<size_t>(d.top + y) * md->pitch);
        auto* srow = reinterpret_cast<const uint32_t*>(sp + static_cast<size_t>(sy) * ms->pitch);
        for (int x = 0; x < dw; ++x) drow[d.left + x] = srow[s.left + x * sw / dw];
    }
    // Scaled copies are not remembered, but the new version also makes any remembered unscaled
    // copy into this surface stale.
    md->Touch();
    return GFX_OK;
}

// Nothing draws from the pixels here: an image that is never read back
// need not be decoded at all.
void NullDevice::DeferTextureFill(GfxTexture* texture, GfxTextureFill* fill) {
    auto* t = static_cast<MemTexture*>(texture);
    // The texture takes ownership, and an earlier fill that never ran is dropped. Set the fill
    // before any level is touched: a level that already has pixels no longer looks for one.
    delete t->fill;
    t->fill = fill;
}

GfxResult NullDevice::UpdateTexture(GfxTexture* src, GfxTexture* dst) {
    if (!src || !dst || src->width != dst->width || src->height != dst->height) return GFXERR_INVALIDCALL;
    // Only the top level is copied. Asking the target for its pixels as well runs its own pending
    // fill first, so that cannot overwrite the copied image later.
    auto* s = static_cast<MemTexture*>(src)->level[0];
    auto* d = static_cast<MemTexture*>(dst)->level[0];
    if (s->pitch != d->pitch) return GFXERR_INVALIDCALL;
    std::memcpy(d->Pixels(), s->Pixels(), static_cast<size_t>(s->pitch) * s->height);
    d->Touch();
    return GFX_OK;
}

// Pixels and surface versions stay untouched, so clearing a target each frame does not make
// StretchRect repeat its copy.
void NullDevice::Clear(uint32_t flags, uint32_t argb, float, uint32_t) {
    Record(NULLOP_CLEAR, flags, argb, 0);
    ++stats.clears;
}

void NullDevice::SetStreamSource(GfxVertexBuffer* vb, uint32_t offsetBytes, uint32_t stride) {
    Record(NULLOP_STREAM, offsetBytes, stride, 0);
    if (vb) vb->AddRef();
    if (stream) stream->Release();
    stream = vb;
    streamOffset = offsetBytes;
    streamStride = stride;
}

void NullDevice::DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t count) {
    Record(NULLOP_DRAW, type, startVertex, count);
    ++stats.drawCalls;
    uint32_t n = Gfx_VertexCount(type, count);
    stats.verticesDrawn += n;
    // The bytes are copied at draw time, so a test still sees them after the buffer is rewritten.
    if (keepLog && stream) {
        auto* vb = static_cast<MemVertexBuffer*>(stream);
        // With offset 64, start vertex 10 and stride 24, reading begins at 64 + 240 = 304; six
        // vertices take 144 bytes and end at 448, which must lie within the buffer. A draw
        // reaching further is still logged and counted, but adds neither bytes nor a stride.
        size_t begin = streamOffset + static_cast<size_t>(startVertex) * streamStride;
        size_t bytes = static_cast<size_t>(n) * streamStride;
        if (begin + bytes <= vb->sizeBytes) {
            drawnVertices.insert(drawnVertices.end(), vb->data + begin, vb->data + begin + bytes);
            drawnStrides.push_back(streamStride);
        }
    }
}

void NullDevice::DrawPrimitiveUP(GfxPrimitive type, uint32_t count, const void* data, uint32_t stride) {
    Record(NULLOP_DRAWUP, type, count, stride);
    ++stats.drawCalls;
    uint32_t n = Gfx_VertexCount(type, count);
    stats.verticesDrawn += n;
    // The caller's memory must hold the full vertex count times stride, as its size cannot be
    // checked here.
    if (keepLog && data) {
        auto* p = static_cast<const uint8_t*>(data);
        drawnVertices.insert(drawnVertices.end(), p, p + static_cast<size_t>(n) * stride);
        drawnStrides.push_back(stride);
    }
}

GfxDevice* NullDevice_Create(GfxPresentParams* params, GfxResult* result) {
    NullDeviceConfig& config = NullDevice_Config();
    // Counts down in the shared configuration: a value of 2 refuses two creations and lets the
    // third succeed.
    if (config.failCreateDevice > 0) {
        --config.failCreateDevice;
        *result = GFXERR_OUTOFVIDEOMEMORY;
        return nullptr;
    }
    *result = GFX_OK;
    return new NullDevice(*params);
}

float NullUniformUpload::Float(int i) const {
    float f;
    // Copies the raw bits instead of converting the integer's value; i must be 0 to 3.
    std::memcpy(&f, &bits[i], 4);
    return f;
}

GfxResult NullDevice::CreateProgram(const char* vertex, const char* fragment, GfxProgram** out,
                                    GfxProgramError* error) {
    *out = nullptr;
    const char* failsOn = NullDevice_Config().programFailsOn;
    const char* sources[2] = {vertex, fragment};
    // Nothing is compiled; the sources are only searched. The vertex source comes first, so text
    // found in both is reported for stage 0. The error is written only on failure.
    for (int stage = 0; stage < 2; ++stage) {
        if (failsOn && std::strstr(sources[stage], failsOn)) {
            std::snprintf(error->text, sizeof error->text, "0:1: '%s' : syntax error", failsOn);
            error->stage = stage;
            return GFXERR_INVALIDCALL;
        }
    }
    *out = new NullProgram(NullDevice_Config().programUniforms);
    return GFX_OK;
}

void NullDevice::SetProgram(GfxProgram* p) {
    if (p) p->AddRef();
    if (program) program->Release();
    program = p;
}

// Each register takes four 32-bit words, copied bit for bit whatever the kind. With firstRegister
// 8 and count 2, words 0 to 3 go to register 8 and words 4 to 7 to register 9. Uploads are kept
// even with the log off, and ClearLog does not remove them.
void NullDevice::SetUniformRegisters(GfxUniformKind kind, int firstRegister, const void* values, int count) {
    const auto* words = static_cast<const uint32_t*>(values);
    for (int i = 0; i < count; ++i) {
        NullUniformUpload u{kind, firstRegister + i, {}};
        std::memcpy(u.bits, words + 4 * i, sizeof u.bits);
        uniformUploads.push_back(u);
    }
}
