/*
 * Simulates equal round particles that push, damp and drag each other and collide with the
 * fixtures of a Box2D world. Step drives it all: it removes what is marked, adds gravity, sorts
 * the particles into a hashed grid, pairs neighbours, adjusts velocities, resolves collisions,
 * moves rigid groups as one piece and last writes the positions. Until then the positions stay as
 * the grid saw them, and the planned ones live in next_. A group is an unbroken run of the
 * particle array, firstIndex to firstIndex + count, so code that reorders or removes particles
 * must keep the runs whole and call Regroup.
 */
#include "Physics/ParticleSolver.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Physics/PhysicsWorld_Class.h"

namespace {

// Grid points are this many diameters apart when a shape is filled.
constexpr float kStride = 0.75f;
// How hard squeezed particles push apart, how much of their approach
// speed touching particles lose, and how much they drag each other along.
constexpr float kPressureStrength = 0.05f;
constexpr float kViscosity = 0.1f;
// A particle counts at most this many neighbours' weight as pressure.
constexpr float kMaxWeight = 5.0f;
// A fill that would test more grid points than this is refused: a shape
// far larger than its particles would take the machine's memory.
constexpr double kMaxFillPoints = double(1 << 24);

b2Vec2 Position(const PhysicsParticle& p) { return b2Vec2(p.x, p.y); }
b2Vec2 Velocity(const PhysicsParticle& p) { return b2Vec2(p.vx, p.vy); }
void SetVelocity(PhysicsParticle& p, b2Vec2 v) {
    p.vx = v.x;
    p.vy = v.y;
}

bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The cell of a coordinate, with `inverse` as 1 / cell size: for cells 2 wide, -0.5 gives
// floor(-0.25) = -1. The limits keep the cast within int32_t, where it is defined, and leave room
// for callers to add 1 to a cell without overflow.
int32_t CellOf(float x, float inverse) {
    const float c = std::floor(x * inverse);
    if (!(c > -1e9f)) return -1000000000;  // NaN lands here too
    if (c > 1e9f) return 1000000000;
    return static_cast<int32_t>(c);
}

// Multiplies as unsigned, where wrapping is defined. Callers keep only the low bits of the result,
// so the last line folds the high bits into them. Different cells can still share a hash, which is
// why users of a bucket compare the cell coordinates too.
uint32_t CellHash(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    return h ^ (h >> 15);
}

b2Vec2 ClosestOnSegment(b2Vec2 a, b2Vec2 b, b2Vec2 p) {
    const b2Vec2 e = b - a;
    const float ee = b2Dot(e, e);
    // t is the position along the segment, 0 at a and 1 at b. A segment of no length would divide
    // by 0 and counts as the point a.
    float t = ee > 0 ? b2Dot(p - a, e) / ee : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return a + t * e;
}

// Distance from p to a segment, and the normal towards p; a point on the
// segment takes the side `from` lies on.
float SegmentDistance(b2Vec2 a, b2Vec2 b, b2Vec2 p, b2Vec2 from, b2Vec2* n) {
    const b2Vec2 c = ClosestOnSegment(a, b, p);
    b2Vec2 d = p - c;
    const float len = d.Length();
    if (len > b2_epsilon) {
        *n = (1.0f / len) * d;
        return len;
    }
    // The point lies on the segment, so its offset gives no direction. For a = (0, 0), b = (2, 0)
    // the skew is (0, 2); with `from` at (1, -1) the product is negative, so the normal becomes
    // (0, -1). A segment of no length has no side and falls back to a fixed normal.
    b2Vec2 side = (b - a).Skew();
    if (b2Dot(side, from - c) < 0) side = -side;
    if (side.Normalize() < b2_epsilon) side.Set(0, -1);
    *n = side;
    return 0;
}

// Signed distance from p to the surface of a fixture's child shape
// (negative inside), with the outward normal there, in world coordinates.
// Beyond `reach` the distance may be any value above it.
float SurfaceDistance(const b2Shape* shape, int32_t child, const b2Transform& xf, b2Vec2 p, b2Vec2 from,
                      float reach, b2Vec2* n) {
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 d = p - b2Mul(xf, circle->m_p);
        const float len = d.Length();
        *n = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, -1);
        return len - circle->m_radius;
    }
    case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        const b2Vec2 q = b2MulT(xf, p);
        // The face whose plane is farthest in front of the point. When even that distance is not
        // positive, the point is inside and this face is the shortest way out: in a box from -1 to
        // 1, (0.8, 0.1) is 0.2 behind the right face and 0.9 behind the top one, so it leaves to
        // the right.
        int32_t face = 0;
        float separation = -b2_maxFloat;
        for (int32_t i = 0; i < poly->m_count; i++) {
            const float s = b2Dot(poly->m_normals[i], q - poly->m_vertices[i]);
            if (s > separation) separation = s, face = i;
        }
        // The normal is not written on this way out, so a caller may read it only for a distance
        // within `reach`. CollideFixture passes the particle radius and uses the normal only below
        // it.
        if (separation - poly->m_radius > reach) return separation - poly->m_radius;
        if (separation <= 0) {
            *n = b2Mul(xf.q, poly->m_normals[face]);
            return separation - poly->m_radius;
        }
        // Past a corner the distance to a face plane is too short: for the box from -1 to 1 and
        // the point (2, 2) it is 1, while the corner is 1.41 away. The nearest edge gives the true
        // distance and a normal that turns around the corner.
        float best = b2_maxFloat;
        b2Vec2 normal(0, -1);
        const b2Vec2 local = b2MulT(xf, from);
        for (int32_t i = 0; i < poly->m_count; i++) {
            b2Vec2 en;
            const float d = SegmentDistance(poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count], q,
                                            local, &en);
            if (d < best) best = d, normal = en;
        }
        *n = b2Mul(xf.q, normal);
        return best - poly->m_radius;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
        b2EdgeShape edge;
        if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
        else edge = *static_cast<const b2EdgeShape*>(shape);
        b2Vec2 local;
        // An edge has no inside, so only its radius can make the distance negative. For a point
        // exactly on the line, `from` decides the side, which sends a particle back to where it
        // came from.
        const float d = SegmentDistance(edge.m_vertex1, edge.m_vertex2, b2MulT(xf, p), b2MulT(xf, from), &local);
        *n = b2Mul(xf.q, local);
        return d - edge.m_radius;
    }
    default:
        return b2_maxFloat;
    }
}

// The fixtures whose boxes meet a region, each once, sensors left out.
class FixtureGather : public b2QueryCallback {
public:
    explicit FixtureGather(std::vector<b2Fixture*>* out) : out_(out) {}
    bool ReportFixture(b2Fixture* f) override {
        // The query reports a chain once for each child whose box it meets. SolveCollisions goes
        // through all children itself, so a second entry would collide the whole chain twice.
        if (!f->IsSensor() && seen_.insert(f).second) out_->push_back(f);
        return true;
    }

private:
    std::vector<b2Fixture*>* out_;
    std::unordered_set<b2Fixture*> seen_;
};

}  // namespace

bool ParticleSolver_PolygonUsable(const b2Vec2* points, int32_t count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 distinct[b2_maxPolygonVertices];
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        // Tested before the welding, since a comparison with NaN is false and the point would be
        // kept as a distinct corner.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        bool welded = false;
        for (int32_t j = 0; j < n && !welded; j++)
            welded = b2DistanceSquared(points[i], distinct[j]) < b2_linearSlop * b2_linearSlop;
        if (!welded) distinct[n++] = points[i];
    }
    if (n < 3) return false;
    // Twice the area of the hull: the widest triangle stands in for it
    // (far enough from 0 that the library's set-up finds three corners).
    float widest = 0;
    // Tries all triples, at most 56 for eight corners. Points on one line give 0 for each triple
    // and are refused, however far apart they are.
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = i + 1; j < n; j++)
            for (int32_t k = j + 1; k < n; k++)
                widest = std::max(widest, std::fabs(b2Cross(distinct[j] - distinct[i], distinct[k] - distinct[i])));
    return widest > 1e-5f;
}

// The solver owns the groups; particles only point at them.
ParticleSolver::~ParticleSolver() {
    for (ParticleGroup* g : groups_) delete g;
}

int32_t ParticleSolver::Count() const { return static_cast<int32_t>(particles_.size()); }

// A limit of 0 or less means no limit. The sum is taken in 64 bits so that a large `more` cannot
// overflow.
bool ParticleSolver::Full(int32_t more) const {
    return maxCount > 0 && static_cast<int64_t>(Count()) + more > maxCount;
}

// The radius ends up as a divisor in the fill, the grid and the pair weights, so a value that is
// not positive and finite is ignored and the old radius stays.
void ParticleSolver::SetRadius(float r) {
    if (r > 0 && std::isfinite(r)) radius_ = r;
}

// A particle stands for one square of the fill grid, so a filled shape weighs about its area times
// the density. With radius 1 and density 1 the square is 1.5 wide and the mass 2.25.
float ParticleSolver::ParticleMass() const {
    const float stride = kStride * 2 * radius_;
    return density * stride * stride;
}

// ---- Particles and groups -----------------------------------------------------------------

int32_t ParticleSolver::CreateParticle(const PhysicsParticle& p) {
    if (Full(1)) return -1;
    particles_.push_back(p);
    // A group pointer copied from the caller would claim a particle outside that group's run, so a
    // single particle starts without one.
    particles_.back().group = nullptr;
    return Count() - 1;
}

// Only marks the particle. RemoveDoomed takes it out later, so indices and group runs stay valid
// while callers go through them.
void ParticleSolver::DestroyParticle(int32_t index) {
    if (index >= 0 && index < Count()) particles_[index].flags |= kParticleZombie;
}

void ParticleSolver::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
    // Tests the particle's centre, not its disc: one that merely overlaps the shape's border
    // stays.
    for (PhysicsParticle& p : particles_)
        if (shape.TestPoint(xf, Position(p))) p.flags |= kParticleZombie;
}

ParticleGroup* ParticleSolver::CreateGroup(const ParticleGroupDef& def) {
    if (!def.shape) return nullptr;
    const float stride = kStride * 2 * radius_;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    def.shape->ComputeAABB(&box, identity, 0);
    // The grid is laid out in the shape's own space on multiples of the stride, and each point is
    // turned and moved afterwards. For a stride of 1.5 and a box from -2 to 2, x0 is -2 and the
    // columns tried are -3, -1.5, 0 and 1.5; the estimate below gives 5, which is enough.
    const float x0 = std::floor(box.lowerBound.x / stride), y0 = std::floor(box.lowerBound.y / stride);
    const double columns = std::ceil(box.upperBound.x / stride) - x0 + 1;
    const double rows = std::ceil(box.upperBound.y / stride) - y0 + 1;
    // Written as a negated comparison so that a NaN from a broken box is refused as well. The
    // product is taken in double, where large boxes do not overflow an integer.
    if (!(columns * rows <= kMaxFillPoints)) return nullptr;

    const b2Transform xf(def.position, b2Rot(def.angle));
    std::vector<b2Vec2> points;
    for (int32_t iy = 0;; iy++) {
        const float y = (y0 + static_cast<float>(iy)) * stride;
        if (y >= box.upperBound.y) break;
        for (int32_t ix = 0;; ix++) {
            const float x = (x0 + static_cast<float>(ix)) * stride;
            if (x >= box.upperBound.x) break;
            if (def.shape->TestPoint(identity, b2Vec2(x, y))) points.push_back(b2Mul(xf, b2Vec2(x, y)));
        }
    }
    // All points are collected before anything is created, so a fill that exceeds the limit leaves
    // no partial group. A shape that contains no grid point still gives a group, with count 0.
    if (Full(static_cast<int32_t>(points.size()))) return nullptr;

    auto* g = new ParticleGroup;
    g->firstIndex = Count();
    g->count = static_cast<int32_t>(points.size());
    g->groupFlags = def.groupFlags;
    g->strength = def.strength;
    g->userData = def.userData;
    g->destroyAutomatically = def.destroyAutomatically;
    g->transform = xf;
    groups_.push_back(g);
    particles_.reserve(particles_.size() + points.size());
    for (const b2Vec2& at : points) {
        PhysicsParticle p;
        p.flags = def.flags;
        p.x = at.x;
        p.y = at.y;
        // The spin turns about def.position, the origin of the shape's space, which need not be
        // the centre of the particles.
        SetVelocity(p, def.linearVelocity + b2Cross(def.angularVelocity, at - def.position));
        p.r = def.colour[0];
        p.g = def.colour[1];
        p.b = def.colour[2];
        p.a = def.colour[3];
        p.category = def.userData;
        p.group = g;
        particles_.push_back(p);
    }
    return g;
}

// Moves b's particles into a and deletes b, so the caller's pointer to b is dead afterwards. Group
// a keeps its own strength, user data and transform and gains b's flags.
void ParticleSolver::JoinGroups(ParticleGroup* a, ParticleGroup* b) {
    if (!a || !b || a == b) return;
    if (a->count > 0 && b->count > 0) {
        auto at = [this](int32_t i) { return particles_.begin() + i; };
        const int32_t aEnd = a->firstIndex + a->count, bEnd = b->firstIndex + b->count;
        // Brings b's run directly behind a's and slides what lay between them to the other side.
        // With a at 0..2, two loose particles at 3..4 and b at 5..6, b moves to 3..4 and the loose
        // ones to 5..6. The second case does the same for a run that starts before a.
        if (b->firstIndex >= aEnd) std::rotate(at(aEnd), at(b->firstIndex), at(bEnd));
        else std::rotate(at(b->firstIndex), at(bEnd), at(aEnd));
    }
    for (PhysicsParticle& p : particles_)
        if (p.group == b) p.group = a;
    a->groupFlags |= b->groupFlags;
    groups_.erase(std::find(groups_.begin(), groups_.end(), b));
    delete b;
    // The rotation may have shifted other groups too, so all ranges are counted again, not just
    // a's.
    Regroup();
}

void ParticleSolver::DestroyGroup(ParticleGroup* g) {
    if (!g) return;
    // The group itself lives until RemoveDoomed runs. This mark also decides for its particles,
    // whose own flags may be overwritten before then.
    g->doomed = true;
    for (int32_t i = g->firstIndex; i < g->firstIndex + g->count; i++) particles_[i].flags |= kParticleZombie;
}

// Rebuilds each group's range from the particles' group pointers. It finds only the first index
// and the count, so it is right only while a group's particles lie next to each other.
void ParticleSolver::Regroup() {
    for (ParticleGroup* g : groups_) g->count = 0;
    for (int32_t i = 0; i < Count(); i++) {
        ParticleGroup* g = particles_[i].group;
        if (!g) continue;
        if (g->count++ == 0) g->firstIndex = i;
    }
    for (ParticleGroup* g : groups_)
        if (g->count == 0) g->firstIndex = 0;
}

void ParticleSolver::RemoveDoomed() {
    bool any = false;
    // Looks before it touches anything, so a step with nothing to remove costs no erase and no
    // recount.
    for (const PhysicsParticle& p : particles_) any |= (p.flags & kParticleZombie) || (p.group && p.group->doomed);
    for (const ParticleGroup* g : groups_) any |= g->doomed;
    if (!any) return;
    // A doomed group's particles go even where their flags were set again.
    std::erase_if(particles_, [](const PhysicsParticle& p) {
        return (p.flags & kParticleZombie) || (p.group && p.group->doomed);
    });
    // Groups are deleted after the particles, because the test above reads the group through each
    // particle's pointer. Erasing keeps the order of the rest, so the runs stay unbroken for
    // Regroup.
    std::erase_if(groups_, [](ParticleGroup* g) {
        if (!g->doomed) return false;
        delete g;
        return true;
    });
    Regroup();
}

// ---- Group statistics ---------------------------------------------------------------------

ParticleSolver::Motion ParticleSolver::GroupMotion(const ParticleGroup& g) const {
    Motion m{b2Vec2(0, 0), b2Vec2(0, 0), 0};
    if (g.count <= 0) return m;
    const float inverse = 1.0f / static_cast<float>(g.count);
    for (int32_t i = g.firstIndex; i < g.firstIndex + g.count; i++) {
        m.centre += Position(particles_[i]);
        m.velocity += Velocity(particles_[i]);
    }
    m.centre *= inverse;
    m.velocity *= inverse;
    float inertia = 0, momentum = 0;
    for (int32_t i = g.firstIndex; i < g.firstIndex + g.count; i++) {
        const b2Vec2 r = Position(particles_[i]) - m.centre;
        inertia += b2Dot(r, r);
        momentum += b2Cross(r, Velocity(particles_[i]) - m.velocity);
    }
    // Particles at (1, 0) and (-1, 0) with velocities (0, 2) and (0, -2) give momentum 4 and
    // inertia 2, a spin of 2 radians per second. A single particle has inertia 0 and no spin.
    m.angularVelocity = inertia > 0 ? momentum / inertia : 0;
    return m;
}

float ParticleSolver::GroupMass(const ParticleGroup& g) const { return ParticleMass() * static_cast<float>(g.count); }

// The moment of inertia about the group's centre, with each particle taken as a point mass.
float ParticleSolver::GroupInertia(const ParticleGroup& g) const {
    const b2Vec2 c = GroupCentre(g);
    float sum = 0;
    for (int32_t i = g.firstIndex; i < g.firstIndex + g.count; i++) {
        const b2Vec2 r = Position(particles_[i]) - c;
        sum += b2Dot(r, r);
    }
    return ParticleMass() * sum;
}

b2Vec2 ParticleSolver::GroupCentre(const ParticleGroup& g) const { return GroupMotion(g).centre; }
b2Vec2 ParticleSolver::GroupLinearVelocity(const ParticleGroup& g) const { return GroupMotion(g).velocity; }
float ParticleSolver::GroupAngularVelocity(const ParticleGroup& g) const { return GroupMotion(g).angularVelocity; }

// ---- Stepping -----------------------------------------------------------------------------

void ParticleSolver::Step(b2World* world, float dt) {
    // Later stages divide by dt, so zero, negative and NaN steps do nothing at all; marked
    // particles then wait for the next real step.
    if (!(dt > 0)) return;
    RemoveDoomed();
    if (particles_.empty()) return;
    const b2Vec2 fall = (dt * gravityScale) * world->GetGravity();
    for (PhysicsParticle& p : particles_) SetVelocity(p, Velocity(p) + fall);
    // The order matters from here: pairs need the grid, the speed limit must come after the pair
    // forces because collisions count on it, and the rigid fit must come last to take in what the
    // collisions did.
    BuildGrid();
    FindPairs();
    SolvePairs(dt);
    LimitVelocity(dt);
    SolveCollisions(world, dt);
    SolveRigid(dt);
    for (int32_t i = 0; i < Count(); i++) {
        PhysicsParticle& p = particles_[i];
        const ParticleGroup* g = p.group;
        if (g && (g->groupFlags & kParticleGroupRigid)) {
            // Adding dt * velocity would move each particle along its tangent and widen a turning
            // group a little at every step. SolveRigid has left the exact turned places in next_.
            p.x = next_[i].x;
            p.y = next_[i].y;
        } else {
            p.x += dt * p.vx;
            p.y += dt * p.vy;
        }
    }
}

void ParticleSolver::BuildGrid() {
    const int32_t n = Count();
    const float inverse = 1.0f / (2 * radius_);
    // A power of two, so a mask can replace the remainder, and at least twice the particle count
    // to keep buckets short: 100 particles get 256.
    uint32_t buckets = 64;
    while (buckets < 2u * static_cast<uint32_t>(n)) buckets *= 2;
    bucketMask_ = buckets - 1;
    cellX_.resize(n);
    cellY_.resize(n);
    bucketEntries_.resize(n);
    // One entry more than there are buckets, so that the last bucket also finds its end in the
    // next one's start.
    bucketStart_.assign(buckets + 1, 0);
    std::vector<uint32_t>& hashes = hashes_;
    hashes.resize(n);
    for (int32_t i = 0; i < n; i++) {
        cellX_[i] = CellOf(particles_[i].x, inverse);
        cellY_[i] = CellOf(particles_[i].y, inverse);
        hashes[i] = CellHash(cellX_[i], cellY_[i]) & bucketMask_;
        bucketStart_[hashes[i]]++;
    }
    // Running totals, then filled from the end: each bucket's start is
    // left in place and the next bucket's start is its end.
    for (uint32_t b = 1; b <= buckets; b++) bucketStart_[b] += bucketStart_[b - 1];
    // Going backwards leaves the particles of a bucket in rising order. Counts of 2, 0 and 1
    // become totals 2, 2 and 3, and after the fill the starts are 0, 2 and 2.
    for (int32_t i = n - 1; i >= 0; i--) bucketEntries_[--bucketStart_[hashes[i]]] = i;
}

void ParticleSolver::FindPairs() {
    pairs_.clear();
    const float diameter = 2 * radius_;
    const float reach = diameter * diameter;
    const int32_t n = Count();
    // Each pair once: the particle's own cell (later particles only) and
    // the four neighbouring cells ahead of it.
    static const int32_t ahead[5][2] = {{0, 0}, {1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (int32_t i = 0; i < n; i++) {
        const b2Vec2 pi = Position(particles_[i]);
        for (const auto& [dx, dy] : ahead) {
            const int32_t cx = cellX_[i] + dx, cy = cellY_[i] + dy;
            const uint32_t b = CellHash(cx, cy) & bucketMask_;
            for (int32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; e++) {
                const int32_t j = bucketEntries_[e];
                // A bucket can hold particles of other cells, which would otherwise be paired
                // wrongly or twice. Cells are a diameter wide, so two particles closer than that
                // are always in the same or touching cells.
                if (cellX_[j] != cx || cellY_[j] != cy || (dx == 0 && dy == 0 && j <= i)) continue;
                // A rigid group's own particles do not push each other.
                const ParticleGroup* g = particles_[j].group;
                if (g && g == particles_[i].group && (g->groupFlags & kParticleGroupRigid)) continue;
                const b2Vec2 d = Position(particles_[j]) - pi;
                const float dd = b2Dot(d, d);
                if (!(dd < reach)) continue;  // a position that is not a number meets nothing
                const float len = std::sqrt(dd);
                const b2Vec2 normal = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, 1);
                // The weight is 1 for particles at the same place and falls to 0 at a distance of
                // one diameter. The normal points from i to j, which the signs in SolvePairs
                // depend on.
                pairs_.push_back(Pair{i, j, 1 - len / diameter, normal});
            }
        }
    }
}

void ParticleSolver::SolvePairs(float dt) {
    // The weights of all pairs are summed before a velocity changes, since the pressure of a pair
    // needs the full total of both its particles.
    weight_.assign(particles_.size(), 0.0f);
    for (const Pair& c : pairs_) {
        weight_[c.a] += c.w;
        weight_[c.b] += c.w;
    }
    // Pressure: a particle with more neighbours' weight than a resting
    // fill gives (1) pushes them apart, within about a diameter a step.
    const float diameter = 2 * radius_;
    const float push = kPressureStrength * diameter / (dt * kStride * kStride);
    // From here weight_ holds only the excess, 0 to 4. In a square fill, four neighbours at 0.75
    // diameters weigh 0.25 each, a total of exactly 1, so particles at rest there do not push.
    for (float& w : weight_) w = std::max(0.0f, std::min(w, kMaxWeight) - 1.0f);
    for (const Pair& c : pairs_) {
        PhysicsParticle& a = particles_[c.a];
        PhysicsParticle& b = particles_[c.b];
        const b2Vec2 f = (push * c.w * (weight_[c.a] + weight_[c.b])) * c.n;
        b2Vec2 va = Velocity(a) - f, vb = Velocity(b) + f;
        // Damping takes away part of the speed at which they close in.
        const b2Vec2 relative = vb - va;
        const float closing = b2Dot(relative, c.n);
        if (closing < 0) {
            // The closing speed is negative, so g points against the normal, and half of the loss
            // goes to each particle. With closing at -4 and damping * w at 0.5, g is -1 along the
            // normal and the pair closes in at 2 afterwards. The cap of 1 keeps strong damping
            // from turning the approach into a bounce.
            const b2Vec2 g = (0.5f * std::min(1.0f, damping * c.w) * closing) * c.n;
            va += g;
            vb -= g;
        }
        // Viscosity drags neighbours towards a common velocity.
        const b2Vec2 drag = (0.5f * kViscosity * c.w) * (vb - va);
        SetVelocity(a, va + drag);
        SetVelocity(b, vb - drag);
    }
}

void ParticleSolver::LimitVelocity(float dt) {
    // No particle moves more than a diameter in one step.
    const float most = 2 * radius_ / dt;
    for (PhysicsParticle& p : particles_) {
        const float vv = p.vx * p.vx + p.vy * p.vy;
        if (vv > most * most) {
            // An endless speed keeps its direction where it has one.
            const b2Vec2 v = std::isfinite(vv) ? Velocity(p) : b2Vec2(std::clamp(p.vx, -1.0f, 1.0f), std::clamp(p.vy, -1.0f, 1.0f));
            SetVelocity(p, (most / v.Length()) * v);
        }
    }
}

void ParticleSolver::SolveCollisions(b2World* world, float dt) {
    const int32_t n = Count();
    next_.resize(n);
    b2AABB all;
    all.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    all.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (int32_t i = 0; i < n; i++) {
        const b2Vec2 p = Position(particles_[i]);
        // Filled for every particle before the early return below, because Step and SolveRigid
        // count on next_ having an entry for each.
        next_[i] = p + dt * Velocity(particles_[i]);
        if (!Finite(p) || !Finite(next_[i])) continue;
        all.lowerBound = b2Min(all.lowerBound, b2Min(p, next_[i]));
        all.upperBound = b2Max(all.upperBound, b2Max(p, next_[i]));
    }
    const b2Vec2 margin(radius_, radius_);
    all.lowerBound -= margin;
    all.upperBound += margin;
    // Without a single finite particle the box is still inside out, and the world is not asked.
    if (!all.IsValid()) return;
    std::vector<b2Fixture*> fixtures;
    FixtureGather gather(&fixtures);
    world->QueryAABB(&gather, all);
    for (b2Fixture* f : fixtures)
        for (int32_t child = 0; child < f->GetShape()->GetChildCount(); child++) CollideFixture(f, child, dt);
}

void ParticleSolver::CollideFixture(b2Fixture* fixture, int32_t child, float dt) {
    const b2Shape* shape = fixture->GetShape();
    b2Body* body = fixture->GetBody();
    const b2Transform& xf = body->GetTransform();
    const bool dynamic = body->GetType() == b2_dynamicBody;
    const float mass = ParticleMass();
    // Particles move at most a diameter in a step.
    const float diameter = 2 * radius_;
    // The grid holds the places before the move, so the box is widened by the radius and by the
    // diameter a particle can travel. A particle that starts outside it cannot reach the fixture
    // in this step.
    b2AABB box = fixture->GetAABB(child);
    box.lowerBound -= b2Vec2(radius_ + diameter, radius_ + diameter);
    box.upperBound += b2Vec2(radius_ + diameter, radius_ + diameter);

    auto collide = [&](int32_t i) {
        PhysicsParticle& particle = particles_[i];
        const b2Vec2 p = Position(particle);
        b2Vec2& q = next_[i];
        const b2Vec2 was = q;
        // A particle that is not anywhere touches nothing (nor pushes a body).
        if (!Finite(p) || !Finite(q)) return;
        if (std::min(p.x, q.x) > box.upperBound.x || std::max(p.x, q.x) < box.lowerBound.x ||
            std::min(p.y, q.y) > box.upperBound.y || std::max(p.y, q.y) < box.lowerBound.y)
            return;
        // Crossing the surface within the step stops on it.
        if (b2DistanceSquared(p, q) > b2_epsilon) {
            b2RayCastInput ray{p, q, 1.0f};
            b2RayCastOutput hit;
            if (fixture->RayCast(&hit, ray, child)) q = p + hit.fraction * (q - p) + radius_ * hit.normal;
        }
        // Then no nearer to the surface than the radius.
        b2Vec2 normal(0, 0);
        // Measured after the ray cast, so it sees the corrected place. It also catches particles
        // that began inside the shape or only come too close.
        const float d = SurfaceDistance(shape, child, xf, q, p, radius_, &normal);
        if (d < radius_) q += (radius_ - d) * normal;
        b2Vec2 push = q - was;
        const float pushed = push.Normalize();
        // The fixture did not move the particle, so its velocity and the body stay as they are.
        if (pushed == 0) return;
        // Friction with the fixture slows the particle along its surface,
        // in proportion to how hard the surface pushed it back.
        const b2Vec2 surface = body->GetLinearVelocityFromWorldPoint(q);
        // The velocity that leads to the corrected place, seen from the moving surface. Friction
        // may slow only the part across the push direction; the part along it keeps the particle
        // out.
        const b2Vec2 relative = (1.0f / dt) * (q - p) - surface;
        const b2Vec2 along = relative - b2Dot(relative, push) * push;
        const float slide = along.Length();
        // Coulomb friction as a factor: with friction 0.5, a push worth a speed of 2 and a slide
        // of 4 it is 1 - 0.5 * 2 / 4 = 0.75, leaving 3. The lower limit of 0 stops the slide
        // without reversing it.
        const float slowed = slide > 0 ? std::max(0.0f, 1 - fixture->GetFriction() * pushed / (dt * slide)) : 0;
        const b2Vec2 v = surface + b2Dot(relative, push) * push + slowed * along;
        // The place is derived again from the velocity, so that the two agree: Step moves loose
        // particles by velocity, and the next fixture starts from this corrected place.
        q = p + dt * v;
        SetVelocity(particle, v);
        // The body receives the opposite of the particle's change in momentum, measured from the
        // velocity it had planned before this fixture. The body's new velocity counts for the
        // particles handled after this one.
        if (dynamic) body->ApplyLinearImpulse(-mass * (v - (1.0f / dt) * (was - p)), q, true);
    };

    const float inverse = 1.0f / diameter;
    const int32_t cx0 = CellOf(box.lowerBound.x, inverse), cx1 = CellOf(box.upperBound.x, inverse);
    const int32_t cy0 = CellOf(box.lowerBound.y, inverse), cy1 = CellOf(box.upperBound.y, inverse);
    // Computed in double, since the product of two wide ranges does not fit an int32_t. When the
    // box covers more cells than there are particles, testing each particle directly is less work
    // than visiting the cells.
    const double cells = (double(cx1) - cx0 + 1) * (double(cy1) - cy0 + 1);
    if (cells > static_cast<double>(Count())) {
        for (int32_t i = 0; i < Count(); i++) collide(i);
        return;
    }
    for (int32_t cy = cy0; cy <= cy1; cy++) {
        for (int32_t cx = cx0; cx <= cx1; cx++) {
            const uint32_t b = CellHash(cx, cy) & bucketMask_;
            for (int32_t e = bucketStart_[b]; e < bucketStart_[b + 1]; e++) {
                const int32_t i = bucketEntries_[e];
                // The cell test skips strangers in the bucket and makes sure that a particle
                // collides only once with this child.
                if (cellX_[i] == cx && cellY_[i] == cy) collide(i);
            }
        }
    }
}

void ParticleSolver::SolveRigid(float dt) {
    for (ParticleGroup* g : groups_) {
        if (!(g->groupFlags & kParticleGroupRigid) || g->count <= 0) continue;
        // Positions are still those before the step, while the velocities already contain the
        // collisions, so a hit on one edge of the group moves and turns all of it.
        const Motion m = GroupMotion(*g);
        // The step's motion: a turn about the centre and a move.
        const b2Rot turn(m.angularVelocity * dt);
        const b2Vec2 moved = m.centre + dt * m.velocity;
        // Placed exactly (next_ holds where they go), moving as the body does.
        for (int32_t i = g->firstIndex; i < g->firstIndex + g->count; i++) {
            PhysicsParticle& p = particles_[i];
            next_[i] = moved + b2Mul(turn, Position(p) - m.centre);
            // The spin is applied to the offsets after the turn, so the velocities fit the new
            // places and the next step's fit finds the same motion again.
            SetVelocity(p, m.velocity + b2Cross(m.angularVelocity, next_[i] - moved));
        }
        // The transform's origin need not be the centre, so it is carried around the centre like a
        // particle.
        g->transform.p = moved + b2Mul(turn, g->transform.p - m.centre);
        g->transform.q = b2Mul(turn, g->transform.q);
    }
}
