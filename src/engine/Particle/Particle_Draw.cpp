// Drawing a particle system: each particle as a frame of its type's sprite,
// the game data's embedded shape image, or one of the fourteen shape
// textures made at start-up, turned, scaled, coloured and blended as its
// type says; and the systems' places among the room's instances.
#include <cmath>
#include <vector>

#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Particle/Particle_Main.h"
#include "Particle/Particle_Shapes.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

DeviceTexture* g_ShapeTextures[PT_SHAPE_COUNT] = {};
TexturePageEntry* g_ShapeImages[PT_SHAPE_COUNT] = {};

// The shapes' pixels never change: they are drawn once a process, not at
// every game start (a test program starts the game hundreds of times).
constexpr size_t kShapeBytes = ParticleShape_Side * ParticleShape_Side * 4;

const uint8_t* ParticleShapePixels(int shape) {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> all(kShapeBytes * PT_SHAPE_COUNT);
        for (int s = 0; s < PT_SHAPE_COUNT; ++s) ParticleShape_Draw(s, all.data() + kShapeBytes * s);
        return all;
    }();
    return pixels.data() + kShapeBytes * shape;
}

// A shape's texture, made the first time the shape is drawn: most games
// draw few of the fourteen, and many none.
DeviceTexture* ShapeTexture(int shape) {
    DeviceTexture*& texture = g_ShapeTextures[shape];
    if (!texture) {
        TextureImageInfo info{};
        texture = DeviceTexture_CreateFromRaw(ParticleShapePixels(shape), ParticleShape_Side, ParticleShape_Side, &info);
    }
    return texture;
}

constexpr float kNoDepth = -1000000000.0f;
constexpr float kDegreesToRadians = 0.017453292f;

// The wiggle of a drawn value: a triangle wave of 16 steps in [-1, 1].
float Wiggle(int phase) {
    const float t = static_cast<float>(phase % 16) * 0.25f;
    return (t > 2 ? 4 - t : t) - 1;
}

// One textured quad of two triangles around (x, y), whole pixels, turned
// counterclockwise by the angle.
void DrawShape(DeviceTexture* texture, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
               float alpha) {
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, texture, sizeof(TexVertex), 6));
    if (!v) return;
    const float cx = std::trunc(x), cy = std::trunc(y), z = g_DrawState.depth;
    const float w = 32 * xscale, h = 32 * yscale;
    float dx[4] = {-w, w, w, -w}, dy[4] = {-h, -h, h, h};
    if (std::fabs(angle) >= 0.0001f) {
        const float r = angle * kDegreesToRadians, c = std::cos(r), s = std::sin(r);
        for (int i = 0; i < 4; ++i) {
            const float ox = dx[i], oy = dy[i];
            dx[i] = ox * c + oy * s;
            dy[i] = -ox * s + oy * c;
        }
    }
    const uint32_t argb = Colour_WithAlpha(colour, alpha);
    const float u[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const int k = kOrder[i];
        v[i] = {cx + dx[k], cy + dy[k], z, argb, u[k], t[k]};
    }
}

void DrawSystem(const ParticleSystem& ps) {
    const int count = static_cast<int>(ps.particles.size());
    bool additive = false;
    for (int n = 0; n < count; ++n) {
        const Particle& p = ps.particles[ps.oldToNew ? n : count - 1 - n];
        if (p.lifetime <= 0) break;
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
        if (sprite ? sprite->frame_count <= 0 : t->shape < 0 || t->shape >= PT_SHAPE_COUNT) break;

        const float angle = p.angle + (t->angleRelative ? p.direction : 0) + t->angle.wiggle * Wiggle(p.age + 2 * p.seed);
        const float size = p.size + t->size.wiggle * Wiggle(p.seed + p.age);
        const float xscale = t->xscale * size, yscale = t->yscale * size;
        if (t->additive != additive) {
            additive = t->additive;
            GPU_SetBlendMode(additive ? 1 : 0);
        }
        const float x = p.x + ps.x, y = p.y + ps.y;
        if (sprite) {
            int frame = p.startFrame;
            if (t->animate) frame += t->stretch ? sprite->frame_count * p.age / p.lifetime : p.age;
            sprite->DrawExt(frame, x, y, xscale, yscale, angle, p.colour, p.alpha);
        } else if (TexturePageEntry* image = g_ShapeImages[t->shape]) {
            TexturePageEntry_DrawExt(image, 32, 32, x, y, xscale, yscale, angle * kDegreesToRadians, p.colour, p.alpha);
        } else if (DeviceTexture* texture = ShapeTexture(t->shape)) {
            DrawShape(texture, x, y, xscale, yscale, angle, p.colour, p.alpha);
        }
    }
    GPU_SetBlendMode(0);
}

// Every existing system on automatic drawing, in id order.
template <class F>
void ForEachDrawn(F f) {
    for (int id = 0; id < ParticleSystems_TableLength(); ++id) {
        const ParticleSystem* ps = ParticleSystem_Get(id);
        if (ps && ps->autoDraw) f(*ps);
    }
}

}  // namespace

void ParticleSystem_DrawIt(int system) {
    if (const ParticleSystem* ps = ParticleSystem_Get(system)) DrawSystem(*ps);
}

void ParticleSystem_Draw(int system) {
    const ParticleSystem* ps = ParticleSystem_Get(system);
    if (ps && ps->autoDraw) DrawSystem(*ps);
}

float ParticleSystems_MaxDepth() {
    float most = kNoDepth;
    ForEachDrawn([&](const ParticleSystem& ps) { most = std::fmax(most, ps.depth); });
    return most;
}

float ParticleSystems_NextDepthBelow(float depth) {
    float next = kNoDepth;
    ForEachDrawn([&](const ParticleSystem& ps) {
        if (ps.depth < depth) next = std::fmax(next, ps.depth);
    });
    return next;
}

void ParticleSystems_DrawAtDepth(float depth) {
    ForEachDrawn([&](const ParticleSystem& ps) {
        if (std::fabs(ps.depth - depth) < 0.01f) DrawSystem(ps);
    });
}

void Particle_LoadShapeImages() {
    for (int shape = 0; shape < PT_SHAPE_COUNT; ++shape) {
        const EmbeddedImage* image = EmbeddedImages_Find(ParticleShape_Name(shape), false);
        g_ShapeImages[shape] = image ? image->entry : nullptr;
    }
}

void Particle_ForgetShapeImages() {
    for (TexturePageEntry*& image : g_ShapeImages) image = nullptr;
}



void Particle_FreeTextures() {
    for (DeviceTexture*& texture : g_ShapeTextures) {
        if (texture) DeviceTexture_Free(texture);
        texture = nullptr;
    }
}

void Particle_InstallDrawServices() {
    g_DrawServices.particlesMaxDepth = ParticleSystems_MaxDepth;
    g_DrawServices.particlesNextDepthBelow = ParticleSystems_NextDepthBelow;
    g_DrawServices.particlesDrawAtDepth = ParticleSystems_DrawAtDepth;
    g_DrawServices.particleSystemDraw = ParticleSystem_Draw;
    g_DrawServices.particleShapeImagesLoaded = Particle_LoadShapeImages;
    g_DrawServices.particleShapeImagesFreed = Particle_ForgetShapeImages;
}
