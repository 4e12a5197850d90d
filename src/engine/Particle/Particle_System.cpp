// A stand-in until the engine's particles land: only the ids and whether
// they exist are kept; every setting, burst, stream and effect is dropped.
#include "Particle/Particle_System.h"

#include <vector>

namespace {

// A system's id is its index in g_Systems, so a destroyed one keeps its slot with alive cleared;
// erasing it would shift the ids of those after it.
struct System {
    bool alive = true;
    std::vector<bool> emitters;  // alive, by id
};
std::vector<System> g_Systems;
std::vector<bool> g_Types;  // alive, by id

// The pointer is good only until the next ParticleSystem_Create, which may move the vector's
// storage.
System* Live(int system) {
    if (system < 0 || system >= static_cast<int>(g_Systems.size()) || !g_Systems[system].alive) return nullptr;
    return &g_Systems[system];
}

}  // namespace

int ParticleSystem_Create() {
    g_Systems.emplace_back();
    return static_cast<int>(g_Systems.size()) - 1;
}
bool ParticleSystem_Exists(int system) { return Live(system) != nullptr; }
void ParticleSystem_Destroy(int system) {
    // The emitter flags stay as they were; the emitter functions go through Live, so they no
    // longer reach them.
    if (System* s = Live(system)) s->alive = false;
}
void ParticleSystem_Clear(int) {}
void ParticleSystem_Reset(int system) {
    // Clears the flags but keeps the size, so ids are not reused: after emitters 0 to 2 and a
    // reset, the next one is 3.
    if (System* s = Live(system)) s->emitters.assign(s->emitters.size(), false);
}
void ParticleSystem_SetDepth(int, float) {}
// Numbering starts again at 0, so an id kept from before this call can match a newer system or
// type.
void ParticleSystem_FreeAll() {
    g_Systems.clear();
    g_Types.clear();
}

int ParticleType_Create() {
    g_Types.push_back(true);
    return static_cast<int>(g_Types.size()) - 1;
}
bool ParticleType_Exists(int type) { return type >= 0 && type < static_cast<int>(g_Types.size()) && g_Types[type]; }
void ParticleType_SetShape(int, int) {}
void ParticleType_SetSprite(int, int, bool, bool, bool) {}
void ParticleType_SetSize(int, float, float, float, float) {}
void ParticleType_SetColour2(int, uint32_t, uint32_t) {}
void ParticleType_SetColourMix(int, uint32_t, uint32_t) {}
void ParticleType_SetAlpha2(int, float, float) {}
void ParticleType_SetLife(int, int, int) {}
void ParticleType_SetSpeed(int, float, float, float, float) {}
void ParticleType_SetDirection(int, float, float, float, float) {}
void ParticleType_SetGravity(int, float, float) {}
void ParticleType_SetStep(int, int, int) {}
void ParticleType_SetDeath(int, int, int) {}

int ParticleEmitter_Create(int system) {
    System* s = Live(system);
    // A live system is needed first, since the new id is an index into that system's own list.
    if (!s) return -1;
    s->emitters.push_back(true);
    return static_cast<int>(s->emitters.size()) - 1;
}
bool ParticleEmitter_Exists(int system, int emitter) {
    System* s = Live(system);
    return s && emitter >= 0 && emitter < static_cast<int>(s->emitters.size()) && s->emitters[emitter];
}
void ParticleEmitter_Destroy(int system, int emitter) {
    // The check has already proved both ids in range and the system alive, so indexing directly is
    // in bounds.
    if (ParticleEmitter_Exists(system, emitter)) g_Systems[system].emitters[emitter] = false;
}
void ParticleEmitter_SetRegion(int, int, float, float, float, float, int, int) {}
void ParticleEmitter_Burst(int, int, int, int) {}
void ParticleEmitter_Stream(int, int, int, int) {}

void Effect_Create(bool, int, float, float, int, uint32_t) {}
