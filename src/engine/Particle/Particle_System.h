#pragma once
// The particle systems, types, emitters and effects as operations. A
// stand-in until the engine's particles land: systems, types and emitters
// get ids (systems and types from 0 up, emitters from 0 up within their
// system) and are known to exist until destroyed; nothing is simulated or
// drawn, and no random number is drawn.

#include <cstdint>

int ParticleSystem_Create();
bool ParticleSystem_Exists(int system);
void ParticleSystem_Destroy(int system);
// Removes the particles only.
void ParticleSystem_Clear(int system);
// Removes the particles and destroys the emitters.
void ParticleSystem_Reset(int system);
void ParticleSystem_SetDepth(int system, float depth);
// Forgets every system, emitter and type.
void ParticleSystem_FreeAll();

int ParticleType_Create();
bool ParticleType_Exists(int type);
void ParticleType_SetShape(int type, int shape);
void ParticleType_SetSprite(int type, int sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int type, float min, float max, float increment, float wiggle);
// Fades from the first colour to the second over the life.
void ParticleType_SetColour2(int type, uint32_t first, uint32_t second);
// Each particle a random mix of the two.
void ParticleType_SetColourMix(int type, uint32_t first, uint32_t second);
void ParticleType_SetAlpha2(int type, float start, float end);
void ParticleType_SetLife(int type, int min, int max);
void ParticleType_SetSpeed(int type, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int type, float min, float max, float increment, float wiggle);
void ParticleType_SetGravity(int type, float amount, float direction);
void ParticleType_SetStep(int type, int number, int spawned);
void ParticleType_SetDeath(int type, int number, int spawned);

// -1 when the system does not exist.
int ParticleEmitter_Create(int system);
bool ParticleEmitter_Exists(int system, int emitter);
void ParticleEmitter_Destroy(int system, int emitter);
void ParticleEmitter_SetRegion(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                               int distribution);
void ParticleEmitter_Burst(int system, int emitter, int type, int number);
void ParticleEmitter_Stream(int system, int emitter, int type, int number);

// An effect of a kind at a place, drawn below or above the instances.
void Effect_Create(bool below, int kind, float x, float y, int size, uint32_t colour);
