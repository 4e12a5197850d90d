/*
 * Draws a physics world with the engine's primitives: box2d's debug view through the overrides,
 * and particles as outlines or sprite frames. Positions arrive in metres and are multiplied by 1 /
 * PixelToMetreScale. DrawDebug sets the flags, lets the library call back into the overrides, then
 * outlines the particles itself. DrawParticles and DrawParticlesExt find one frame and draw it at
 * each particle that Selected lets through, the first in the particle's own colour and alpha, the
 * second in the caller's.
 */
#include "Physics/PhysicsDebugRender.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Physics/ParticleSolver.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

// A library colour as the engine's: each component x 256, low 8 bits.
uint32_t EngineColour(const b2Color& c) {
    // Red goes in the lowest byte: components 0.5, 0.9, 0.5 become 128, 230, 128 and pack to
    // 0x80E680.
    const uint32_t r = static_cast<uint32_t>(static_cast<int>(c.r * 256)) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(static_cast<int>(c.g * 256)) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(static_cast<int>(c.b * 256)) & 0xFF;
    return r | (g << 8) | (b << 16);
}

}  // namespace

// Pixels per metre: a scale of 0.1 metres per pixel gives 10. The scale must not be 0. It is read
// anew for each primitive, so a changed scale applies at once.
float CPhysicsDebugRender::K() const { return 1.0f / world_->PixelToMetreScale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    for (int32 i = 0; i < count; i++) {
        const b2Vec2& a = v[i];
        // The remainder joins the last vertex back to the first and closes the outline.
        const b2Vec2& b = v[(i + 1) % count];
        Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    if (count < 3) return;
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    // A fan around the first vertex, which fills the outline only because the library's polygons
    // are convex. Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int32 i = 1; i + 1 < count; i++)
        Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour) {
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    // The ellipse is given by the corners of its bounding box; the last argument asks for an
    // outline, where the solid circle passes false.
    Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

// The axis is not used, so a circle's turn does not show in this view.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour) {
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    const float k = K();
    const b2Vec2 p = xf.p;
    // The rotation's cosine and sine give the body's own x axis, and the same pair turned a
    // quarter gives its y axis. Both are drawn 0.4 metres long, x in red and y in blue.
    const b2Vec2 x = p + 0.4f * b2Vec2(xf.q.c, xf.q.s);
    const b2Vec2 y = p + 0.4f * b2Vec2(-xf.q.s, xf.q.c);
    Draw_SetColour(255);
    Draw_Line(p.x * k, p.y * k, x.x * k, x.y * k);
    Draw_SetColour(0xFF0000);
    Draw_Line(p.x * k, p.y * k, y.x * k, y.y * k);
}

// Particle points of the library's own particle draw; this library has no
// particles, and its point draw is not used for bodies.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
    Draw_SetColour(EngineColour(colour));
    const float k = K();
    // The size is already in pixels, so only the position is scaled by k.
    const float r = size * 0.5f;
    Draw_Ellipse(p.x * k - r, p.y * k - r, p.x * k + r, p.y * k + r, true);
}

void CPhysicsDebugRender::DrawParticles(const PhysicsParticle* particles, size_t count, float radius) {
    const float k = K();
    for (size_t i = 0; i < count; i++) {
        const PhysicsParticle& p = particles[i];
        Draw_SetColour(p.r | (p.g << 8) | (p.b << 16));
        Draw_Ellipse((p.x - radius) * k, (p.y - radius) * k, (p.x + radius) * k, (p.y + radius) * k, true);
    }
}

unsigned PhysicsDebug_LibraryFlags(unsigned script) {
    // Translated bit by bit because the two sets do not line up: 4 asks for centres of mass here
    // but means bounding boxes in b2Draw.
    unsigned flags = 0;
    if (script & 1) flags |= b2Draw::e_shapeBit;
    if (script & 2) flags |= b2Draw::e_jointBit;
    if (script & 4) flags |= b2Draw::e_centerOfMassBit;
    if (script & 8) flags |= b2Draw::e_aabbBit;
    if (script & 64) flags |= b2Draw::e_pairBit;
    return flags;
}

// ---- The world's drawing ------------------------------------------------------------------
// Particles are quads of a sprite frame as the renderer's extended draw
// makes them (target offset, origin, scale, turn by radians, colour).

void CPhysicsWorldClass::DrawDebug(uint32_t scriptFlags) {
    // Set before DebugDraw, which reads the flags to decide which overrides to call.
    debugRender->SetFlags(PhysicsDebug_LibraryFlags(scriptFlags));
    world->DebugDraw();
    // The library world knows no particles: the shape flag outlines them here.
    if (scriptFlags & 1) debugRender->DrawParticles(particles.data(), particles.size(), particleSystem->Radius());
    // Leaves the renderer with nothing switched on, so the flags of one call do not carry over to
    // another.
    debugRender->SetFlags(0);
}

namespace {

// The sprite frame particles are drawn with, null when there is none.
TexturePageEntry* ParticleFrame(int32_t sprite, int32_t subimage, const CSprite** out) {
    const CSprite* s = Sprite_Get(sprite);
    // An empty sprite has to be turned away before the remainder below, which would divide by
    // zero.
    if (!s || s->frame_count <= 0 || !s->entries) return nullptr;
    int32_t i = subimage % s->frame_count;
    // The remainder of a negative number is negative in C++, so it is brought back into range:
    // with 4 frames, -1 gives frame 3 and 6 gives frame 2.
    if (i < 0) i += s->frame_count;
    *out = s;
    return s->entries[i];
}

bool Selected(const PhysicsParticle& p, uint32_t typeMask, int32_t key) {
    // A particle without flags passes whatever the mask, even 0, while flags 4 against mask 3
    // fails. Key 0 accepts every category; another key must equal the particle's.
    return (p.flags == 0 || (p.flags & typeMask) != 0) && (key == 0 || key == p.category);
}

}  // namespace

void CPhysicsWorldClass::DrawParticles(uint32_t typeMask, int32_t key, int32_t sprite, int32_t subimage) {
    const CSprite* s = nullptr;
    TexturePageEntry* frame = ParticleFrame(sprite, subimage, &s);
    if (!frame) return;
    const float k = 1.0f / PixelToMetreScale;
    for (const PhysicsParticle& p : particles) {
        if (!Selected(p, typeMask, key)) continue;
        const uint32_t colour = p.r | (p.g << 8) | (p.b << 16);
        // The stored alpha is a byte, while the draw call takes 0 to 1: 51 becomes 0.2.
        const float alpha = std::clamp(static_cast<float>(p.a) / 255.0f, 0.0f, 1.0f);
        TexturePageEntry_DrawExt(frame, static_cast<float>(s->xorigin), static_cast<float>(s->yorigin), p.x * k,
                                 p.y * k, 1, 1, 0, colour, alpha);
    }
}

void CPhysicsWorldClass::DrawParticlesExt(uint32_t typeMask, int32_t key, int32_t sprite, int32_t subimage,
                                          float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    const CSprite* s = nullptr;
    TexturePageEntry* frame = ParticleFrame(sprite, subimage, &s);
    if (!frame) return;
    const float k = 1.0f / PixelToMetreScale;
    // Clamped once before the loop, as the one alpha serves all the particles drawn.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (const PhysicsParticle& p : particles) {
        if (!Selected(p, typeMask, key)) continue;
        TexturePageEntry_DrawExt(frame, static_cast<float>(s->xorigin), static_cast<float>(s->yorigin), p.x * k,
                                 p.y * k, xscale, yscale, angle, colour, alpha);
    }
}
