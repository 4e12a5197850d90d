#pragma once
// The world's debug view: the library draws its shapes, joints, boxes and
// centres of mass through this, in pixels, with the renderer's primitives.

#include <box2d/b2_draw.h>

#include <cstddef>

class CPhysicsWorldClass;
struct PhysicsParticle;

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorldClass* world) : world_(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
    // Each particle outlined in its own colour at its radius (metres).
    void DrawParticles(const PhysicsParticle* particles, size_t count, float radius);

private:
    float K() const;
    CPhysicsWorldClass* world_;
};

// The script's debug flags as the library's draw flags (16 and 32 none).
unsigned PhysicsDebug_LibraryFlags(unsigned scriptFlags);
