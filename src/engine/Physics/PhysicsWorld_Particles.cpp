// The world's physics particles as scripts see them: pixels and degrees
// turned into the particle system's metres and radians, the pending group
// definition, the table of group ids, and particle records written to
// buffers.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <initializer_list>

#include "Buffer/IBuffer.h"
#include "Physics/ParticleSolver.h"
#include "Physics/PhysicsWorld_Class.h"

namespace {

// An engine colour (red in the low byte) and an alpha as colour bytes:
// the alpha byte is the low 8 bits of alpha x 255, truncated.
void PackColour(int32_t colour, float alpha, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(colour & 255);
    out[1] = static_cast<uint8_t>((colour >> 8) & 255);
    out[2] = static_cast<uint8_t>((colour >> 16) & 255);
    const double a = std::trunc(static_cast<double>(alpha * 255.0f));
    // The byte wraps instead of clamping: alpha 0.5 gives 127, while alpha 2 gives 510, stored as
    // 254. The range test comes before the cast because converting a NaN, an infinity or a value
    // too big for 64 bits to an integer is undefined in C++; those become 0.
    out[3] = std::isfinite(a) && std::fabs(a) < 9e18 ? static_cast<uint8_t>(static_cast<int64_t>(a) & 255) : 0;
}

// Data record fields, by bit of the data flags.
enum : uint32_t { kDataFlags = 1, kDataPosition = 2, kDataVelocity = 4, kDataColour = 8, kDataCategory = 16 };

}  // namespace

// Leaves the pointers null and both tables empty, so a second call finds nothing to delete. The
// table of groups only drops its pointers. The pending shape is owned by the definition and has to
// go before it, since it is reached through it.
void CPhysicsWorldClass::FreeParticles() {
    delete particleSystem;
    particleSystem = nullptr;
    particles.clear();
    particleGroups.clear();
    if (particleGroupDef) delete particleGroupDef->shape;
    delete particleGroupDef;
    particleGroupDef = nullptr;
}

// Gives null both for an id outside the table and for a slot that has been freed, so callers need
// a single test before using a script's id.
ParticleGroup* CPhysicsWorldClass::ParticleGroupAt(int32_t id) const {
    return id >= 0 && id < static_cast<int32_t>(particleGroups.size()) ? particleGroups[id] : nullptr;
}

int32_t CPhysicsWorldClass::ParticleCount() const { return particleSystem->Count(); }

// ---- Single particles ---------------------------------------------------------------------

int32_t CPhysicsWorldClass::CreateParticle(uint32_t flags, float x, float y, float xspeed, float yspeed,
                                           int32_t colour, float alpha, int32_t category) {
    // Speeds scale just as positions do: at 0.1 metres per pixel, x = 50 becomes 5 m and xspeed =
    // 20 becomes 2 m/s. The group pointer keeps its null default.
    const float s = PixelToMetreScale;
    PhysicsParticle p;
    p.flags = flags;
    p.x = x * s;
    p.y = y * s;
    p.vx = xspeed * s;
    p.vy = yspeed * s;
    uint8_t c[4];
    PackColour(colour, alpha, c);
    p.r = c[0], p.g = c[1], p.b = c[2], p.a = c[3];
    p.category = category;
    return particleSystem->CreateParticle(p);
}

void CPhysicsWorldClass::DeleteParticle(int32_t index) { particleSystem->DestroyParticle(index); }

void CPhysicsWorldClass::DeleteParticlesInCircle(float x, float y, float radius) {
    const float s = PixelToMetreScale;
    b2CircleShape circle;
    circle.m_radius = s * radius;
    // The circle is centred on its own origin, and the transform carries it to the scaled
    // position.
    particleSystem->DestroyParticlesInShape(circle, b2Transform(b2Vec2(s * x, s * y), b2Rot(0)));
}

void CPhysicsWorldClass::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
    const float s = PixelToMetreScale;
    b2PolygonShape box;
    // SetAsBox takes half extents, so at scale 0.1 a halfWidth of 10 pixels covers 1 m to each
    // side of the centre.
    box.SetAsBox(s * halfWidth, s * halfHeight);
    particleSystem->DestroyParticlesInShape(box, b2Transform(b2Vec2(s * x, s * y), b2Rot(0)));
}

void CPhysicsWorldClass::DeleteParticlesInPolygon(const float* points, int32_t count) {
    const float s = PixelToMetreScale;
    // The local array has room for b2_maxPolygonVertices points, so later ones are ignored;
    // without this cap the loop would write past its end.
    if (count > b2_maxPolygonVertices) count = b2_maxPolygonVertices;
    b2Vec2 scaled[b2_maxPolygonVertices];
    for (int32_t i = 0; i < count; i++) scaled[i].Set(s * points[2 * i], s * points[2 * i + 1]);
    // Fewer than three usable points make no polygon, and delete nothing.
    if (!ParticleSolver_PolygonUsable(scaled, count)) return;
    b2PolygonShape polygon;
    polygon.Set(scaled, count);
    // The points were scaled from room coordinates already, so the polygon needs no further
    // placing.
    b2Transform identity;
    identity.SetIdentity();
    particleSystem->DestroyParticlesInShape(polygon, identity);
}

void CPhysicsWorldClass::SetParticleFlags(int32_t index, uint32_t flags) {
    // Replaces the whole flag word: bits that should survive must be passed in again. An index
    // outside the store is ignored.
    if (index >= 0 && index < ParticleCount()) particles[index].flags = flags;
}

void CPhysicsWorldClass::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
    // Category 0 acts as a wildcard that matches every particle, so particles whose own category
    // is 0 cannot be selected alone.
    for (PhysicsParticle& p : particles)
        if (category == 0 || p.category == category) p.flags = flags;
}

// ---- The pending group definition ---------------------------------------------------------

void CPhysicsWorldClass::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                            float xspeed, float yspeed, float angularSpeed, int32_t colour,
                                            float alpha, float strength, int32_t category) {
    const float s = PixelToMetreScale;
    // One definition is reused for group after group. This call overwrites the fields below but
    // leaves the shape alone, which lasts until one of the shape setters replaces it or
    // FreeParticles deletes it.
    ParticleGroupDef& d = *particleGroupDef;
    d.flags = flags;
    d.groupFlags = groupFlags;
    d.position.Set(x * s, y * s);
    d.angle = -angle * kPhysicsPi / 180.0f;  // scripts turn the other way
    d.linearVelocity.Set(xspeed * s, yspeed * s);
    // The sign is kept here, unlike the angle's: 180 degrees per second becomes about 3.14 radians
    // per second, and GetParticleGroupAngVel converts back without a sign change too.
    d.angularVelocity = angularSpeed * kPhysicsPi / 180.0f;
    PackColour(colour, alpha, d.colour);
    d.strength = strength;
    d.destroyAutomatically = true;
    d.userData = category;
}

void CPhysicsWorldClass::SetParticleGroupCircle(float radius) {
    auto* circle = new b2CircleShape;
    // A negative radius counts as its absolute value: -20 pixels at scale 0.1 gives 2 m.
    circle->m_radius = std::fabs(PixelToMetreScale * radius);
    // The definition owns its shape, so the old one is deleted before its pointer is overwritten;
    // deleting null on first use does nothing.
    delete particleGroupDef->shape;
    particleGroupDef->shape = circle;
}

void CPhysicsWorldClass::SetParticleGroupBox(float halfWidth, float halfHeight) {
    float hw = PixelToMetreScale * halfWidth, hh = PixelToMetreScale * halfHeight;
    // A zero half extent becomes 1 metre, not 1 pixel, because the test follows the scaling: at
    // scale 0.1 that is 10 pixels to each side.
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    auto* box = new b2PolygonShape;
    box->SetAsBox(hw, hh);
    delete particleGroupDef->shape;
    particleGroupDef->shape = box;
}

void CPhysicsWorldClass::SetParticleGroupPolygon() {
    auto* polygon = new b2PolygonShape;
    // Starts an empty outline that AddParticleGroupPoint fills. Points collected for an earlier
    // shape are lost with it.
    polygon->m_count = 0;
    polygon->m_radius = 0.01f;
    delete particleGroupDef->shape;
    particleGroupDef->shape = polygon;
}

void CPhysicsWorldClass::AddParticleGroupPoint(float x, float y) {
    b2Shape* shape = particleGroupDef->shape;
    // Points are dropped when there is no shape or it is a circle. A box is also of type
    // e_polygon, with four corners, so a point added after SetParticleGroupBox becomes its fifth.
    if (!shape || shape->GetType() != b2Shape::e_polygon) return;
    auto* polygon = static_cast<b2PolygonShape*>(shape);
    if (polygon->m_count >= b2_maxPolygonVertices) return;
    // The point is stored raw, without hull or normals; the polygon is not ready for geometry
    // tests until EndParticleGroup has called Set.
    polygon->m_vertices[polygon->m_count++].Set(PixelToMetreScale * x, PixelToMetreScale * y);
}

int32_t CPhysicsWorldClass::EndParticleGroup() {
    b2Shape* shape = particleGroupDef->shape;
    // A group needs a shape first; -1 is the answer for each way this method can fail, and none of
    // them takes up an id.
    if (!shape) return -1;
    if (shape->GetType() == b2Shape::e_polygon) {
        auto* polygon = static_cast<b2PolygonShape*>(shape);
        // The check and Set both read this copy, so Set can rewrite m_vertices without touching
        // its own input.
        b2Vec2 points[b2_maxPolygonVertices];
        const int32_t count = polygon->m_count;
        for (int32_t i = 0; i < count; i++) points[i] = polygon->m_vertices[i];
        if (!ParticleSolver_PolygonUsable(points, count)) return -1;
        // Set builds the convex hull with its normals, so points may come in any order and those
        // inside the hull disappear.
        polygon->Set(points, count);
    }
    ParticleGroup* group = particleSystem->CreateGroup(*particleGroupDef);
    if (!group) return -1;
    // The slot is looked up only once the group exists. The lookup reserves nothing, so the
    // pointer must be stored before another slot is asked for.
    const int32_t id = FreeParticleGroupSlot();
    particleGroups[id] = group;
    return id;
}

int32_t CPhysicsWorldClass::FreeParticleGroupSlot() {
    const int32_t capacity = static_cast<int32_t>(particleGroups.size());
    // The lowest free slot wins, so the id of a deleted or joined group is handed out again.
    for (int32_t i = 0; i < capacity; i++)
        if (!particleGroups[i]) return i;
    // Grows by about half, and by at least one slot even from empty: 0, 1, 3, 6, 10. The old
    // capacity is the index of the first new slot, which is null.
    particleGroups.resize((capacity * 3 + 3) / 2, nullptr);
    return capacity;
}

// ---- Groups -------------------------------------------------------------------------------

void CPhysicsWorldClass::JoinParticleGroups(int32_t to, int32_t from) {
    ParticleGroup* a = ParticleGroupAt(to);
    ParticleGroup* b = ParticleGroupAt(from);
    // Joining a group to itself is refused; otherwise the slot cleared below would be that of the
    // surviving group.
    if (!a || !b || a == b) return;
    particleSystem->JoinGroups(a, b);
    // The id in from stops naming a group, while to keeps its id for the joined one.
    particleGroups[from] = nullptr;
}

void CPhysicsWorldClass::DeleteParticleGroup(int32_t group) {
    ParticleGroup* g = ParticleGroupAt(group);
    if (!g) return;
    particleSystem->DestroyGroup(g);
    // Without this the id would still lead to the destroyed group, and its slot could not be
    // reused.
    particleGroups[group] = nullptr;
}

void CPhysicsWorldClass::SetParticleGroupFlags(int32_t group, uint32_t flags) {
    if (ParticleGroup* g = ParticleGroupAt(group)) g->groupFlags = flags;
}

uint32_t CPhysicsWorldClass::GetParticleGroupFlags(int32_t group) const {
    const ParticleGroup* g = ParticleGroupAt(group);
    // 0 also stands for a group without flags, so the result does not tell whether the id is
    // valid.
    return g ? g->groupFlags : 0;
}

int32_t CPhysicsWorldClass::GetParticleGroupCount(int32_t group) const {
    const ParticleGroup* g = ParticleGroupAt(group);
    return g ? g->count : 0;
}

// The group queries: each 0 for an id that names no group.
#define GROUP_QUERY(method, value)                                                   \
    float CPhysicsWorldClass::method(int32_t group) const {                          \
        const ParticleGroup* g = ParticleGroupAt(group);                             \
        return g ? (value) : 0.0f;                                                   \
    }
// Mass and inertia stay in the solver's units, while centres, velocities and positions are divided
// by the scale: 5 m at 0.1 reads as 50 pixels. The value expression runs only when g is not null,
// so it may dereference it.
GROUP_QUERY(GetParticleGroupMass, particleSystem->GroupMass(*g))
GROUP_QUERY(GetParticleGroupInertia, particleSystem->GroupInertia(*g))
GROUP_QUERY(GetParticleGroupCentreX, particleSystem->GroupCentre(*g).x / PixelToMetreScale)
GROUP_QUERY(GetParticleGroupCentreY, particleSystem->GroupCentre(*g).y / PixelToMetreScale)
GROUP_QUERY(GetParticleGroupVelX, particleSystem->GroupLinearVelocity(*g).x / PixelToMetreScale)
GROUP_QUERY(GetParticleGroupVelY, particleSystem->GroupLinearVelocity(*g).y / PixelToMetreScale)
GROUP_QUERY(GetParticleGroupAngVel, particleSystem->GroupAngularVelocity(*g) * 180.0f / kPhysicsPi)
GROUP_QUERY(GetParticleGroupX, g->transform.p.x / PixelToMetreScale)
GROUP_QUERY(GetParticleGroupY, g->transform.p.y / PixelToMetreScale)
// Read back as the library keeps it: not negated again.
GROUP_QUERY(GetParticleGroupAngle, g->transform.q.GetAngle() * 180.0f / kPhysicsPi)
#undef GROUP_QUERY

// ---- Particle records in buffers ----------------------------------------------------------

void CPhysicsWorldClass::WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end) const {
    const int32_t count = ParticleCount();
    // The range is half open, from first up to but not including end. An empty store is refused
    // here as well, since first = 0 is not below a count of 0.
    if (first < 0 || first >= count || end < first || end > count) return;
    const int32_t position = buffer->GetPosition();
    const float k = 1.0f / PixelToMetreScale;
    // A write that finds no room (a full fixed buffer) ends the record.
    auto all = [&](std::initializer_list<int32_t> results) {
        // Both writes of a pair have run by the time this looks at their results, and a braced
        // list is evaluated left to right, so x lands before y.
        for (int32_t r : results)
            if (r != 0) return false;
        return true;
    };
    for (int32_t i = first; i < end; i++) {
        const PhysicsParticle& p = particles[i];
        // Fields follow in the fixed order flags, position, velocity, colour, category, leaving
        // out those whose bit is clear. All five make 28 bytes of data per particle; dataFlags 6
        // makes 16. A failed write leaves the loop, so later particles are not tried, but what was
        // already written stays.
        if ((dataFlags & kDataFlags) && !all({IBuffer_WriteInt(buffer, buffer_u32, p.flags)})) break;
        if ((dataFlags & kDataPosition) &&
            !all({IBuffer_WriteReal(buffer, buffer_f32, p.x * k), IBuffer_WriteReal(buffer, buffer_f32, p.y * k)}))
            break;
        if ((dataFlags & kDataVelocity) &&
            !all({IBuffer_WriteReal(buffer, buffer_f32, p.vx * k), IBuffer_WriteReal(buffer, buffer_f32, p.vy * k)}))
            break;
        // Alpha is in the top byte, then red, green and blue, unlike the script colours PackColour
        // takes with red lowest: opaque red is 0xFFFF0000.
        const uint32_t colour = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        if ((dataFlags & kDataColour) && !all({IBuffer_WriteInt(buffer, buffer_u32, colour)})) break;
        if ((dataFlags & kDataCategory) && !all({IBuffer_WriteInt(buffer, buffer_s32, p.category)})) break;
    }
    // Puts the position back to where it was before the records, also after a write that failed.
    buffer->Seek(0, position);
}

void CPhysicsWorldClass::GetParticleData(IBuffer* buffer, uint32_t dataFlags) const {
    WriteParticleData(buffer, dataFlags, 0, ParticleCount());
}

void CPhysicsWorldClass::GetParticleDataParticle(IBuffer* buffer, uint32_t dataFlags, int32_t index) const {
    if (index < 0 || index >= ParticleCount()) return;  // index + 1 past the last int
    WriteParticleData(buffer, dataFlags, index, index + 1);
}

// Relies on a group's particles lying side by side in the store, so firstIndex and count describe
// them all. An unknown id writes nothing.
void CPhysicsWorldClass::GetParticleGroupData(IBuffer* buffer, uint32_t dataFlags, int32_t group) const {
    if (const ParticleGroup* g = ParticleGroupAt(group))
        WriteParticleData(buffer, dataFlags, g->firstIndex, g->firstIndex + g->count);
}

// ---- Settings of the particle system ------------------------------------------------------

int32_t CPhysicsWorldClass::GetParticleMaxCount() const { return particleSystem->maxCount; }
float CPhysicsWorldClass::GetParticleRadius() const { return particleSystem->Radius() / PixelToMetreScale; }
float CPhysicsWorldClass::GetParticleDensity() const { return particleSystem->density; }
float CPhysicsWorldClass::GetParticleDamping() const { return particleSystem->damping; }
float CPhysicsWorldClass::GetParticleGravityScale() const { return particleSystem->gravityScale; }
void CPhysicsWorldClass::SetParticleMaxCount(int32_t count) { particleSystem->SetMaxCount(count); }
// The radius is converted both ways, so 20 pixels at scale 0.1 is kept as 2 m; density, damping
// and gravity scale pass through unconverted.
void CPhysicsWorldClass::SetParticleRadius(float radius) { particleSystem->SetRadius(PixelToMetreScale * radius); }
void CPhysicsWorldClass::SetParticleDensity(float density) { particleSystem->density = density; }
void CPhysicsWorldClass::SetParticleDamping(float damping) { particleSystem->damping = damping; }
void CPhysicsWorldClass::SetParticleGravityScale(float scale) { particleSystem->gravityScale = scale; }
