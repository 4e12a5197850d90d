// Particle types, systems and emitters, and the step that ages, spawns, moves
// and recolours particles. Random values come from the shared generator in
// a fixed order, so a game that makes the same particles sees the same
// sequence afterwards, whatever is drawn.
#include "Particle/Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Graphics/Colour.h"
#include "Platform/Random.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"

// Hooks that other parts of the engine fill in. An entry may be null, so a caller tests it before
// the call, as Particle_LayerMode does next; with no layerMode hook the module runs without room
// layers.
ParticleServices g_ParticleServices;

bool Particle_LayerMode() { return g_ParticleServices.layerMode && g_ParticleServices.layerMode(); }

namespace {

// An id is an index into these tables. A destroyed record leaves a null slot, so the other ids
// keep their meaning. The records sit behind pointers, so a ParticleType or ParticleSystem pointer
// stays good when its table grows, and dies only with its own record.
std::vector<std::unique_ptr<ParticleType>> g_ParticleTypes;
std::vector<std::unique_ptr<ParticleSystem>> g_Systems;

constexpr float kMainDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kSixth = 0.1666666716f;
// A system holds at most this many particles: far above what a game draws,
// while a script's count (1e9) would otherwise take gigabytes. Particles
// spawned within one ageing pass are aged in that pass and may spawn in
// turn, so a cycle of spawning types would never end the pass but for it.
constexpr int kMostLiveParticles = 1000000;

// Puts the record in the lowest empty slot, or at the end when none is empty. With slots 0 and 2
// in use and 1 destroyed, the next id is 1, so an id kept after a destroy may come to name a
// different record.
template <class T>
int TakeSlot(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> record) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            table[i] = std::move(record);
            return static_cast<int>(i);
        }
    }
    table.push_back(std::move(record));
    return static_cast<int>(table.size()) - 1;
}

// The lookup behind every id given from outside: negative ids, ids past the end and emptied slots
// all give null, which callers must test.
template <class T>
T* At(const std::vector<std::unique_ptr<T>>& table, int id) {
    return id >= 0 && static_cast<size_t>(id) < table.size() ? table[id].get() : nullptr;
}

// Unlike types and systems, emitters lie by value in the system's vector and are marked inactive
// when destroyed. The pointer is good only until that vector grows or is cleared. A null system is
// allowed, so a lookup by At can be passed straight in.
ParticleEmitter* EmitterAt(ParticleSystem* ps, int emitter) {
    if (!ps || emitter < 0 || static_cast<size_t>(emitter) >= ps->emitters.size()) return nullptr;
    ParticleEmitter* e = &ps->emitters[emitter];
    return e->active ? e : nullptr;
}

// ---- Layer elements (layer mode) --------------------------------------------------------

// A new element for the system on the layer, or at the depth when the layer
// is null or refuses it; -1 when neither takes it.
int PlaceElement(int system, CRoomLayer* layer, float depth) {
    CRoomClass* room = RunningRoom;
    if (!room) return -1;
    int id = -1;
    if (layer) {
        CLayerParticleElement* e = Layer_NewParticleSystemElement();
        e->system = system;
        id = Layer_AddElement(room, layer, e, true);
    }
    // Reached without a layer or after a refusal. A new element is made for this second attempt,
    // not the first one offered again. The cast drops the fraction of the depth towards zero, so
    // 10.7 places at 10.
    if (id < 0) {
        CLayerParticleElement* e = Layer_NewParticleSystemElement();
        e->system = system;
        id = Layer_AddElementAtDepth(room, static_cast<int32_t>(depth), e, true, true);
    }
    return id;
}

// The id goes back to -1 even when there is no room to take the element from, because -1 is what
// ParticleSystems_AttachToRoomLayers looks for when it places systems in the next room.
void RemoveElement(ParticleSystem* ps) {
    if (ps->elementId >= 0 && RunningRoom) Layer_RemoveElementById(RunningRoom, ps->elementId, true, false);
    ps->elementId = -1;
}

// The layer of that id when it is in the current room.
CRoomLayer* CurrentRoomLayer(int layer) {
    CRoomClass* target = Layer_GetTargetRoom();
    // The target room may differ from the running one. PlaceElement adds to RunningRoom, so a
    // layer of another room must not reach it; null makes it place by depth instead.
    return target && target == RunningRoom ? Layer_FindById(target, layer) : nullptr;
}

// ---- Making particles -------------------------------------------------------------------

float Start(const ParticleRange& r) { return Particle_RandomInRange(r.min, r.max, PS_DISTR_LINEAR); }

// Sets up one particle from its type. The order of the lines is the order of the random draws:
// speed, direction, angle, life, colour, size, frame, seed. Moving one changes the values that a
// game sees from then on. A range with no width draws nothing.
void InitParticle(Particle& p, const ParticleType& t, int type, float x, float y) {
    p = Particle{};
    p.alive = true;
    p.type = type;
    p.x = p.xprevious = x;
    p.y = p.yprevious = y;
    p.speed = Start(t.speed);
    p.direction = Start(t.direction);
    p.angle = Start(t.angle);
    // The life is drawn as a real number and its fraction cut off, so a draw of 12.9 between 10
    // and 15 lives 12 steps.
    p.lifetime = static_cast<int32_t>(
        Particle_RandomInRange(static_cast<float>(t.lifeMin), static_cast<float>(t.lifeMax), PS_DISTR_LINEAR));
    p.age = 0;
    // The age has to be 0 here: that sends Particle_UpdateColour to its starting branch, which
    // picks the random colours and gives the fades their first colour.
    Particle_UpdateColour(&p, t);
    p.alpha = t.alpha1;
    p.size = Start(t.size);
    p.startFrame = t.randomFrame ? Random_Int(10000) : 0;
    // The seed shifts the phase of the wiggles, in the step and in drawing, so that particles born
    // together do not sway in unison.
    p.seed = Random_Int(100000);
}

// Of `number` particles asked for, as many as the system has room for.
// When that is fewer, a console line names what asked: the running
// built-in, else `operation`; without an operation (spawning) none.
int RoomFor(const ParticleSystem* ps, int number, const char* operation) {
    // With 999990 particles held there is room for 10, so a request for 20 gives 10. Zero and
    // negative numbers come back unchanged, and the loops that use the result then make nothing.
    const int room = std::max(kMostLiveParticles - static_cast<int>(ps->particles.size()), 0);
    if (number <= room) return number;
    if (operation)
        g_OutputConsole.Output("%s: %d particles asked for; a system holds at most %d, so %d more are made\n",
                               Builtin_Current ? Builtin_Current->name : operation, number, kMostLiveParticles,
                               room);
    return room;
}

// Makes the particles the system has room for; false (with the console's
// message) for a bad system or type.
bool MakeParticles(int system, float x, float y, int type, int number, const char* operation) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps) {
        g_DebugConsole.Output("part_particles_create :: particle system does not exist!\n");
        return false;
    }
    const ParticleType* t = At(g_ParticleTypes, type);
    if (!t) {
        g_DebugConsole.Output("part_particles_create :: particle type does not exist!\n");
        return false;
    }
    number = RoomFor(ps, number, operation);
    for (int i = 0; i < number; ++i) {
        // Growing the vector may move every particle of the system, so a caller must not use a
        // Particle reference from before the call. New particles go to the end, which keeps the
        // vector in order of birth for drawing.
        ps->particles.emplace_back();
        InitParticle(ps->particles.back(), *t, type, x, y);
    }
    return true;
}

// One spawned with a chance of one in |n| for a negative n, else n.
int SpawnCount(int n) {
    if (n >= 0) return n;
    const double magnitude = -static_cast<double>(n);
    // For -4 the draw is scaled by 4 and cut to a whole number, which is 0 about one time in four.
    // The negation is done in double because the lowest int has no positive counterpart. Zero and
    // positive counts draw nothing.
    return static_cast<int64_t>(Random_Real(1.0) * magnitude) == 0 ? 1 : 0;
}

// A triangle wave in [-1, 1] of t in [0, 4).
float Wave(float t) { return (t > 2 ? 4 - t : t) - 1; }

// Turns a screen vector, with v growing downwards, into a speed and a direction in degrees
// counterclockwise. For h = 1, v = 1 the arctangent is 45, so the direction is 315, down and to
// the right. A zero vector keeps the direction it had, as no angle can be read from it.
void VectorToMotion(float h, float v, float* speed, float* direction) {
    float d = *direction;
    if (h != 0) {
        float c = std::atan2(v, h) / kMainDegreesToRadians;
        d = c <= 0 ? -c : 360 - c;
    } else if (v > 0) {
        d = 270;
    } else if (v < 0) {
        d = 90;
    }
    // Brings the direction into one turn from 0: -90 becomes 270, and 450 becomes 90.
    d -= 360 * std::floor(d / 360);
    *direction = d;
    *speed = std::sqrt(h * h + v * v);
}

// A burst in the emitter's region; streams tell nothing of a full system
// (null operation): they would say it every step.
void Burst(int system, int emitter, int type, int number, const char* operation) {
    ParticleSystem* ps = At(g_Systems, system);
    const ParticleEmitter* e = EmitterAt(ps, emitter);
    if (!e) return;
    // A negative number stands for a chance, as in SpawnCount, but is drawn with Random_Int: one
    // particle when the draw is 0, else none.
    if (number < 0) {
        if (Random_Int(number) != 0) return;
        number = 1;
    }
    number = RoomFor(ps, number, operation);
    // The positions are drawn whether or not the type exists, as they keep
    // the random sequence; a missing type is told of once.
    const bool typeExists = At(g_ParticleTypes, type) != nullptr;
    if (!typeExists && number > 0) g_DebugConsole.Output("part_particles_create :: particle type does not exist!\n");
    const ParticleEmitter region = *e;
    // Picks u and v in a unit square, drops points outside the shape and stretches the rest over
    // the region. A dropped point does not count towards made, so the full number is still
    // reached, at the price of further random draws.
    for (int made = 0; made < number;) {
        float u = Particle_RandomInRange(0, 1, region.distribution);
        float v = Particle_RandomInRange(0, 1, region.distribution);
        if (region.distribution == PS_DISTR_INVGAUSSIAN && region.shape != PS_SHAPE_LINE) {
            // One of the two evenly: the particles gather along the edges.
            if (Random_Real(1.0) < 0.5) u = static_cast<float>(Random_Real(1.0));
            else v = static_cast<float>(Random_Real(1.0));
        }
        if (region.shape == PS_SHAPE_ELLIPSE) {
            // The circle of radius 0.5 about the middle of the square, which the region's sides
            // stretch into an ellipse. For u = v = 0.9 the sum is 0.32, above 0.25, so the point
            // is drawn again.
            if ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
        } else if (region.shape == PS_SHAPE_DIAMOND) {
            // For u = v = 0.8 the distances add up to 0.6, above 0.5, which lies outside the
            // diamond.
            if (std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
        } else if (region.shape == PS_SHAPE_LINE) {
            // The line runs from (xmin, ymin) to (xmax, ymax). The value drawn for v is thrown
            // away, but its draw still counts in the random sequence.
            v = u;
        }
        if (typeExists)
            MakeParticles(system, region.xmin + (region.xmax - region.xmin) * u,
                          region.ymin + (region.ymax - region.ymin) * v, type, 1, nullptr);
        ++made;
    }
}

// ---- The step ---------------------------------------------------------------------------

void AgeAndSpawn(int system, ParticleSystem* ps) {
    bool cut = false;
    // Particles made in this pass join it (the size is read on every turn).
    for (size_t i = 0; i < ps->particles.size(); ++i) {
        Particle& p = ps->particles[i];
        p.age += 1;
        const ParticleType* t = At(g_ParticleTypes, p.type);
        // Copied out before any spawning: MakeParticles may move the vector's storage, and p would
        // then refer to freed memory. Nothing below may read p after a spawn.
        const float x = p.x, y = p.y;
        const int type = p.type;
        // Comes before the test for a missing type, so particles whose type was destroyed still
        // run out their life and go.
        if (p.age >= p.lifetime) p.alive = false;
        if (!t) continue;
        // The dead stay in the vector until the end of the pass and count towards the limit. Once
        // it is full, the remaining particles still age and die, but their step and death spawns
        // are dropped.
        if (ps->particles.size() >= static_cast<size_t>(kMostLiveParticles)) {
            if (!cut)
                g_DebugConsole.Output("part_system_update :: spawning cut short: the system holds %d particles\n",
                                      kMostLiveParticles);
            cut = true;
            continue;
        }
        // A dying particle makes its death spawn and no step spawn. Step spawning of its own type
        // is refused with an error, as the newcomers join this very pass and would spawn in turn;
        // a death may spawn its own type.
        if (!p.alive) {
            if (int n = SpawnCount(t->deathNumber)) MakeParticles(system, x, y, t->deathType, n, nullptr);
        } else if (t->stepNumber != 0) {
            if (t->stepType == type) {
                Error_ReportRuntime("Error: a particle cannot spawn another of the same type", false);
            } else if (int n = SpawnCount(t->stepNumber)) {
                MakeParticles(system, x, y, t->stepType, n, nullptr);
            }
        }
    }
    auto& all = ps->particles;
    // Taken out in one sweep after the loop, so the indices above stay valid. remove_if keeps the
    // survivors in their order, on which old-to-new drawing depends.
    all.erase(std::remove_if(all.begin(), all.end(), [](const Particle& p) { return !p.alive; }), all.end());
}

// Changes the stored speed and direction first, then adds gravity, then moves the particle. A
// particle without a type stands still.
void MoveParticles(ParticleSystem* ps) {
    // The gravity vector of the type met last: particles of one type
    // mostly come together.
    const ParticleType* gravityOf = nullptr;
    float gx = 0, gy = 0;
    for (Particle& p : ps->particles) {
        const ParticleType* t = At(g_ParticleTypes, p.type);
        if (!t) continue;
        p.xprevious = p.x;
        p.yprevious = p.y;
        p.speed += t->speed.increment;
        // A negative increment brings a particle to rest rather than sending it backwards.
        if (p.speed < 0) p.speed = 0;
        p.direction += t->direction.increment;
        p.angle += t->angle.increment;
        if (t->gravityAmount != 0) {
            if (t != gravityOf) {
                const float g = t->gravityAmount, gd = t->gravityDirection * kMainDegreesToRadians;
                gx = g * std::cos(gd);
                gy = g * std::sin(gd);
                gravityOf = t;
            }
            // Motion and gravity are added as vectors. Directions count counterclockwise while y
            // grows downwards, hence the minus signs: gravity of 0.1 at 270 has gy = -0.1, which
            // adds 0.1 downwards. VectorToMotion then overwrites the stored speed and direction.
            const float d = p.direction * kMainDegreesToRadians;
            VectorToMotion(p.speed * std::cos(d) + gx, -p.speed * std::sin(d) - gy, &p.speed, &p.direction);
        }
        // The wiggles sway the motion; the stored speed and direction keep
        // without them.
        float direction = p.direction, speed = p.speed;
        // The remainder divided by 6 runs from 0 to just under 4, the range Wave takes, so a sway
        // of the direction repeats every 24 steps; that of the speed below repeats every 20.
        if (t->direction.wiggle != 0)
            direction += t->direction.wiggle * Wave(static_cast<float>((p.age + 3 * p.seed) % 24) / 6.0f);
        if (t->speed.wiggle != 0) speed += t->speed.wiggle * Wave(static_cast<float>((p.age + 4 * p.seed) % 20) / 5.0f);
        const float r = direction * kMainDegreesToRadians;
        p.x += std::cos(r) * speed;
        p.y -= std::sin(r) * speed;
    }
}

// Runs after AgeAndSpawn, so the particles here have an age of at least 1 and a life beyond it.
// Particle_UpdateColour therefore takes its fading branch and draws no random values.
void UpdateAppearance(ParticleSystem* ps) {
    for (Particle& p : ps->particles) {
        const ParticleType* t = At(g_ParticleTypes, p.type);
        if (!t) continue;
        p.size += t->size.increment;
        if (p.size < 0) p.size = 0;
        Particle_UpdateColour(&p, *t);
        p.alpha = Particle_AlphaAt(*t, p.age, p.lifetime);
    }
}

void ResetRecord(ParticleSystem* ps) {
    // Must come before the record is overwritten, since the element's id is lost with it.
    if (Particle_LayerMode()) RemoveElement(ps);
    *ps = ParticleSystem{};
}

}  // namespace

// ---- Random ranges and colours ----------------------------------------------------------

float Particle_RandomInRange(float min, float max, int distribution) {
    const float range = max - min;
    // No draw is made when the range is empty, reversed or not a number: 0.4 to 0.3 gives 0.4.
    // Widening a fixed range therefore shifts the random sequence for what follows.
    if (!(range > 0)) return min;
    if (distribution != PS_DISTR_GAUSSIAN && distribution != PS_DISTR_INVGAUSSIAN)
        return min + static_cast<float>(Random_Real(1.0)) * range;
    // A normal value cut to [-3, 3), by rejection. The test is made in
    // double precision: how many values a particle draws must not hang on
    // the last bit of a single-precision exp, which libraries compute
    // differently on different processors.
    float x;
    // A candidate x is kept with the chance exp(-x*x/2), so values near 0 survive most often. The
    // number of draws varies, with two for each attempt.
    do {
        x = (static_cast<float>(Random_Real(1.0)) - 0.5f) * 6.0f;
    } while (!(static_cast<float>(Random_Real(1.0)) < std::exp(-0.5 * x * x)));
    // Shifts and scales the six-wide span onto the range: x = 0 gives the middle and x = 1.5 gives
    // three quarters of the way.
    if (distribution == PS_DISTR_GAUSSIAN) return min + (x + 3.0f) * kSixth * range;
    // Moved to gather at both ends of the range.
    if (x < 0) x += 6.0f;
    // The peak at 0 is now split between the two ends: x = 0.6 gives a tenth of the way, and x =
    // -0.6 becomes 5.4 and gives nine tenths.
    return min + x * kSixth * range;
}

// Has two uses: at age 0 it chooses the starting colour, and later it recomputes the two fades.
// Other modes keep the colour they were born with.
void Particle_UpdateColour(Particle* p, const ParticleType& t) {
    const int a = p->age, life = p->lifetime;
    const auto c = [&](int i) { return static_cast<uint32_t>(t.colour[i]); };
    if (a > 0 && life > 0) {
        if (t.colourMode == PT_COLOUR_FADE2) {
            float f = static_cast<float>(a) / static_cast<float>(life);
            p->colour = Colour_Merge(c(0), c(1), std::min(f, 1.0f));
        } else if (t.colourMode == PT_COLOUR_FADE3) {
            // Runs from 0 to 2 over the life, one unit for each pair of colours. At age 15 of 20
            // it is 1.5, halfway from the second colour to the third.
            float f = 2.0f * static_cast<float>(a) / static_cast<float>(life);
            if (f > 2) p->colour = Colour_Merge(c(1), c(2), 1);
            else if (f >= 1) p->colour = Colour_Merge(c(1), c(2), f - 1);
            else p->colour = Colour_Merge(c(0), c(1), f);
        }
        return;
    }
    const auto channel = [&](int i) {
        return static_cast<int>(Particle_RandomInRange(static_cast<float>(t.colour[i]), static_cast<float>(t.colour[i + 1]),
                                                       PS_DISTR_LINEAR));
    };
    switch (t.colourMode) {
        case PT_COLOUR_ONE:
        case PT_COLOUR_FADE2:
        case PT_COLOUR_FADE3: p->colour = c(0); break;
        case PT_COLOUR_RGB: {
            // The colour array holds a low and a high value for each channel in turn, so the pairs
            // start at 0, 2 and 4. The draws are named variables because C++ does not fix the
            // order in which call arguments are evaluated.
            const int r = channel(0), g = channel(2), b = channel(4);
            p->colour = Colour_FromTriple(Colour_StoreTripleReversed(r, g, b));
            break;
        }
        case PT_COLOUR_HSV: {
            const int h = channel(0), s = channel(2), v = channel(4);
            p->colour = Colour_FromHSV(Colour_MakeTriple(h, s, v));
            break;
        }
        case PT_COLOUR_MIX: p->colour = Colour_Merge(c(0), c(1), static_cast<float>(Random_Real(1.0))); break;
        default: break;
    }
}

// Two straight lines that meet at half the life. With alphas 1, 0.5 and 0, age 5 of 20 gives f =
// 0.5 and 0.75; age 15 gives f = 1.5 and 0.25. A life below 1 gives the middle alpha and avoids
// the division.
float Particle_AlphaAt(const ParticleType& t, int age, int lifetime) {
    if (lifetime < 1) return t.alpha2;
    const float f = 2.0f * static_cast<float>(age) / static_cast<float>(lifetime);
    if (f < 1) return (1 - f) * t.alpha1 + f * t.alpha2;
    return (2 - f) * t.alpha2 + (f - 1) * t.alpha3;
}

// ---- Types ------------------------------------------------------------------------------

int ParticleType_Create() { return TakeSlot(g_ParticleTypes, std::make_unique<ParticleType>()); }

// Living particles keep the number of the type. They age without moving or changing until they
// die, or follow the new type if one takes the slot meanwhile.
void ParticleType_Destroy(int type) {
    if (At(g_ParticleTypes, type)) g_ParticleTypes[type].reset();
}

bool ParticleType_Exists(int type) { return At(g_ParticleTypes, type) != nullptr; }
ParticleType* ParticleType_Get(int type) { return At(g_ParticleTypes, type); }

// Back to the defaults, except for the blending and the last three colour values, which are
// carried over.
void ParticleType_Clear(int type) {
    ParticleType* t = At(g_ParticleTypes, type);
    if (!t) return;
    ParticleType cleared;
    cleared.additive = t->additive;
    std::copy(t->colour + 3, t->colour + 6, cleared.colour + 3);
    *t = cleared;
}

void ParticleType_SetShape(int type, int shape) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->shape = shape;
        // Drawing prefers an existing sprite to the shape, so the sprite has to go for the shape
        // to show. SetSprite leaves the shape alone, and it is drawn when the sprite does not
        // exist.
        t->sprite = -1;
    }
}

void ParticleType_SetSprite(int type, int sprite, bool animate, bool stretch, bool random) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->sprite = sprite;
        t->animate = animate;
        t->stretch = stretch;
        t->randomFrame = random;
    }
}

void ParticleType_SetSize(int type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = At(g_ParticleTypes, type)) t->size = {min, max, increment, wiggle};
}

void ParticleType_SetScale(int type, float xscale, float yscale) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->xscale = xscale;
        t->yscale = yscale;
    }
}

void ParticleType_SetLife(int type, int min, int max) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

void ParticleType_SetStep(int type, int number, int spawned) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->stepNumber = number;
        t->stepType = spawned;
    }
}

void ParticleType_SetDeath(int type, int number, int spawned) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->deathNumber = number;
        t->deathType = spawned;
    }
}

void ParticleType_SetSpeed(int type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = At(g_ParticleTypes, type)) t->speed = {min, max, increment, wiggle};
}

void ParticleType_SetDirection(int type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = At(g_ParticleTypes, type)) t->direction = {min, max, increment, wiggle};
}

void ParticleType_SetGravity(int type, float amount, float direction) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->gravityAmount = amount;
        t->gravityDirection = direction;
    }
}

void ParticleType_SetOrientation(int type, float min, float max, float increment, float wiggle, bool relative) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->angle = {min, max, increment, wiggle};
        t->angleRelative = relative;
    }
}

namespace {

// The mode decides how the array is read: whole colours for one, two, three and mix, low and high
// pairs for RGB and HSV. Only the values given are written; the rest of the array keeps what it
// had.
void SetColours(int type, int mode, std::initializer_list<int32_t> values) {
    ParticleType* t = At(g_ParticleTypes, type);
    if (!t) return;
    t->colourMode = mode;
    std::copy(values.begin(), values.end(), t->colour);
}

int32_t C(uint32_t colour) { return static_cast<int32_t>(colour); }

}  // namespace

void ParticleType_SetColour1(int type, uint32_t colour) { SetColours(type, PT_COLOUR_ONE, {C(colour)}); }
void ParticleType_SetColour2(int type, uint32_t first, uint32_t last) {
    SetColours(type, PT_COLOUR_FADE2, {C(first), C(last)});
}
void ParticleType_SetColour3(int type, uint32_t first, uint32_t middle, uint32_t last) {
    SetColours(type, PT_COLOUR_FADE3, {C(first), C(middle), C(last)});
}
void ParticleType_SetColourRGB(int type, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax) {
    SetColours(type, PT_COLOUR_RGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void ParticleType_SetColourHSV(int type, int hmin, int hmax, int smin, int smax, int vmin, int vmax) {
    SetColours(type, PT_COLOUR_HSV, {hmin, hmax, smin, smax, vmin, vmax});
}
void ParticleType_SetColourMix(int type, uint32_t first, uint32_t second) {
    SetColours(type, PT_COLOUR_MIX, {C(first), C(second)});
}

void ParticleType_SetAlpha1(int type, float alpha) { ParticleType_SetAlpha3(type, alpha, alpha, alpha); }
void ParticleType_SetAlpha2(int type, float start, float end) {
    // The middle is the mean, which makes the two halves of the fade one straight line: 1 to 0.4
    // passes through 0.7.
    ParticleType_SetAlpha3(type, start, (start + end) / 2, end);
}
void ParticleType_SetAlpha3(int type, float start, float middle, float end) {
    if (ParticleType* t = At(g_ParticleTypes, type)) {
        t->alpha1 = start;
        t->alpha2 = middle;
        t->alpha3 = end;
    }
}

void ParticleType_SetBlend(int type, bool additive) {
    if (ParticleType* t = At(g_ParticleTypes, type)) t->additive = additive;
}

void ParticleTypes_FreeAll() {
    g_ParticleTypes.clear();
    // The effects keep the ids of their types; without this they would go on using ids that are
    // gone or belong to new types.
    Effect_ForgetTypes();
}

// ---- Systems ----------------------------------------------------------------------------

int ParticleSystem_Create(int layer, bool persistent) {
    // The slot is taken first because the layer element needs the system's id. In layer mode a
    // system that finds no place, for instance with no running room, is given up again and -1
    // returned.
    const int id = TakeSlot(g_Systems, std::make_unique<ParticleSystem>());
    if (!Particle_LayerMode()) return id;
    ParticleSystem* ps = g_Systems[id].get();
    CRoomLayer* onto = layer == -1 ? nullptr : CurrentRoomLayer(layer);
    ps->elementId = PlaceElement(id, onto, 0);
    if (ps->elementId < 0) {
        g_Systems[id].reset();
        return -1;
    }
    ps->roomOnly = !persistent;
    if (layer != -1) {
        ps->layerId = layer;
        CRoomLayer* holder = nullptr;
        // The element may have ended up on another layer than the one asked for, as PlaceElement
        // falls back to a depth. The depth is thus read from the layer that really holds it.
        Layer_FindElement(RunningRoom, ps->elementId, &holder);
        if (holder) ps->depth = static_cast<float>(holder->depth);
    }
    return id;
}

bool ParticleSystem_Exists(int system) { return At(g_Systems, system) != nullptr; }
ParticleSystem* ParticleSystem_Get(int system) { return At(g_Systems, system); }
int ParticleSystems_TableLength() { return static_cast<int>(g_Systems.size()); }

void ParticleSystem_Reset(int system) {
    if (ParticleSystem* ps = At(g_Systems, system)) ResetRecord(ps);
}

void ParticleSystem_Destroy(int system) {
    if (ParticleSystem* ps = At(g_Systems, system)) {
        ResetRecord(ps);
        g_Systems[system].reset();
    }
}

void ParticleSystem_SetDrawOrder(int system, bool oldToNew) {
    if (ParticleSystem* ps = At(g_Systems, system)) ps->oldToNew = oldToNew;
}

void ParticleSystem_SetDepth(int system, float depth) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps) return;
    ps->depth = depth;
    if (!Particle_LayerMode()) return;
    RemoveElement(ps);
    // Setting a depth gives up the layer chosen before; otherwise the system would return to that
    // layer in the next room.
    ps->layerId = -1;
    ps->elementId = PlaceElement(system, nullptr, depth);
}

void ParticleSystem_SetPosition(int system, float x, float y) {
    if (ParticleSystem* ps = At(g_Systems, system)) {
        ps->x = x;
        ps->y = y;
    }
}

void ParticleSystem_SetAutoUpdate(int system, bool on) {
    if (ParticleSystem* ps = At(g_Systems, system)) ps->autoUpdate = on;
}

void ParticleSystem_SetAutoDraw(int system, bool on) {
    if (ParticleSystem* ps = At(g_Systems, system)) ps->autoDraw = on;
}

void ParticleSystem_SetLayer(int system, int layer) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps || !Particle_LayerMode()) return;
    RemoveElement(ps);
    // Remembered even when the running room has no such layer. The system then stands at its
    // depth, and the layer is looked for again when the next room starts.
    ps->layerId = layer;
    ps->elementId = PlaceElement(system, CurrentRoomLayer(layer), ps->depth);
}

int ParticleSystem_GetLayer(int system) {
    ParticleSystem* ps = At(g_Systems, system);
    return ps ? ps->layerId : -1;
}

void ParticleSystem_ClearParticles(int system) {
    // The swap hands the memory back, which clear() would keep. An id of -1 does nothing, which
    // Effect_Clear relies on before its systems exist.
    if (ParticleSystem* ps = At(g_Systems, system)) std::vector<Particle>().swap(ps->particles);
}

int ParticleSystem_ParticleCount(int system) {
    ParticleSystem* ps = At(g_Systems, system);
    return ps ? static_cast<int>(ps->particles.size()) : 0;
}

void ParticleSystem_CreateParticles(int system, float x, float y, int type, int number) {
    MakeParticles(system, x, y, type, number, "part_particles_create");
}

void ParticleSystem_CreateParticlesColour(int system, float x, float y, int type, uint32_t colour, int number) {
    ParticleSystem* ps = At(g_Systems, system);
    const size_t before = ps ? ps->particles.size() : 0;
    if (!MakeParticles(system, x, y, type, number, "part_particles_create_colour")) return;
    // The new particles are those from the old count onwards. The type's own colour was still
    // drawn, which keeps the random sequence the same. A type with a two- or three-colour fade
    // replaces this colour at the next update.
    for (size_t i = before; i < ps->particles.size(); ++i) ps->particles[i].colour = colour;
}

void ParticleSystem_Update(int system) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps) return;
    // The order matters: particles spawned by others are aged, moved and coloured in this same
    // step, while those from the emitters' streams come last and stay at age 0 until the next one.
    AgeAndSpawn(system, ps);
    MoveParticles(ps);
    UpdateAppearance(ps);
    for (size_t e = 0; e < ps->emitters.size(); ++e) {
        const ParticleEmitter& emitter = ps->emitters[e];
        if (emitter.active && emitter.streamNumber != 0)
            Burst(system, static_cast<int>(e), emitter.streamType, emitter.streamNumber, nullptr);
    }
}

void ParticleSystems_UpdateAll() {
    for (size_t i = 0; i < g_Systems.size(); ++i) {
        if (g_Systems[i] && g_Systems[i]->autoUpdate) ParticleSystem_Update(static_cast<int>(i));
    }
}

// Places the systems that have no element yet: on their remembered layer if this room has it, else
// at their depth.
void ParticleSystems_AttachToRoomLayers() {
    for (size_t i = 0; i < g_Systems.size(); ++i) {
        ParticleSystem* ps = g_Systems[i].get();
        if (!ps || ps->elementId != -1) continue;
        CRoomLayer* layer = ps->layerId != -1 && RunningRoom ? Layer_FindById(RunningRoom, ps->layerId) : nullptr;
        ps->elementId = PlaceElement(static_cast<int>(i), layer, ps->depth);
    }
}

void ParticleSystems_DetachFromRoomLayers() {
    for (size_t i = 0; i < g_Systems.size(); ++i) {
        ParticleSystem* ps = g_Systems[i].get();
        if (!ps) continue;
        // Done while the room still exists. Systems that outlive it keep their layer and depth for
        // ParticleSystems_AttachToRoomLayers; those for this room alone are destroyed.
        RemoveElement(ps);
        if (ps->roomOnly) ParticleSystem_Destroy(static_cast<int>(i));
    }
}

void ParticleSystems_DestroyAll() {
    // Destroyed one by one so that each takes its element out of the room; clearing the table
    // alone would leave the elements behind. Afterwards ids start again at 0, so the effects must
    // forget theirs.
    for (size_t i = 0; i < g_Systems.size(); ++i) ParticleSystem_Destroy(static_cast<int>(i));
    g_Systems.clear();
    Effect_ForgetSystems();
}

// Before any room and after the last: no layer element to take out.
void Particles_Reset() {
    ParticleTypes_FreeAll();
    g_Systems.clear();
    Effect_ForgetSystems();
}

void ParticleSystems_FreeAll() {
    Particles_Reset();
    Particle_FreeTextures();
}

void Particles_RoomStart() {
    // Empties the effects' systems, so explosions or rain from the last room do not show in this
    // one. Other surviving systems keep their particles.
    Effect_Clear();
    if (Particle_LayerMode()) ParticleSystems_AttachToRoomLayers();
}

void Particles_RoomEnd() {
    if (Particle_LayerMode()) ParticleSystems_DetachFromRoomLayers();
}

// ---- Emitters ---------------------------------------------------------------------------

int ParticleEmitter_Create(int system) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps) return -1;
    for (size_t i = 0; i < ps->emitters.size(); ++i) {
        if (!ps->emitters[i].active) {
            // A reused slot starts from the defaults, so nothing of the old emitter's region or
            // stream lives on.
            ps->emitters[i] = ParticleEmitter{};
            return static_cast<int>(i);
        }
    }
    ps->emitters.emplace_back();
    return static_cast<int>(ps->emitters.size()) - 1;
}

void ParticleEmitter_Destroy(int system, int emitter) {
    // Marked, not erased, as erasing would shift the numbers of the emitters after it.
    if (ParticleEmitter* e = EmitterAt(At(g_Systems, system), emitter)) e->active = false;
}

void ParticleSystem_DestroyEmitters(int system) {
    if (ParticleSystem* ps = At(g_Systems, system)) ps->emitters.clear();
}

bool ParticleEmitter_Exists(int system, int emitter) { return EmitterAt(At(g_Systems, system), emitter) != nullptr; }

void ParticleEmitter_Clear(int system, int emitter) {
    // The emitter keeps its number but loses its region and its stream.
    if (ParticleEmitter* e = EmitterAt(At(g_Systems, system), emitter)) *e = ParticleEmitter{};
}

void ParticleEmitter_SetRegion(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                               int distribution) {
    ParticleEmitter* e = EmitterAt(At(g_Systems, system), emitter);
    if (!e) return;
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_Stream(int system, int emitter, int type, int number) {
    ParticleSystem* ps = At(g_Systems, system);
    if (!ps) {
        g_DebugConsole.Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    ParticleEmitter* e = EmitterAt(ps, emitter);
    if (!e) {
        g_DebugConsole.Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    // Takes effect at the end of each update of the system. A number of 0 stops the stream, and a
    // negative one makes a particle by chance. The type is not looked up until Burst runs.
    e->streamType = type;
    e->streamNumber = number;
}

void ParticleEmitter_Burst(int system, int emitter, int type, int number) {
    Burst(system, emitter, type, number, "part_emitter_burst");
}
