#pragma once
// The engine's particles: particle types (the recipe a particle is made
// from), particle systems that hold live particles and step them once per
// game step, emitters that burst or stream particles over a region, the
// drawing of a system, the part_* and effect built-ins, and the ready-made
// effects.
//
// Types and systems live in id tables: a new one takes the first empty slot,
// or the table grows by one. Emitters and particles live in their system.
// Every random value comes from the engine's shared generator, so making
// particles advances the sequence the scripts see; drawing draws none.
//
// Every operation takes the ids it is given as they come: an id out of range
// or naming an empty slot makes it do nothing (queries answer -1, 0 or
// false), apart from the few that say so on the debug console.

#include <cstdint>
#include <vector>

// ---- Records ---------------------------------------------------------------------------

// Built-in shapes, as the script constants pt_shape_* number them.
enum ParticleShape : int32_t {
    PT_SHAPE_PIXEL, PT_SHAPE_DISK, PT_SHAPE_SQUARE, PT_SHAPE_LINE, PT_SHAPE_STAR, PT_SHAPE_CIRCLE, PT_SHAPE_RING,
    PT_SHAPE_SPHERE, PT_SHAPE_FLARE, PT_SHAPE_SPARK, PT_SHAPE_EXPLOSION, PT_SHAPE_CLOUD, PT_SHAPE_SMOKE, PT_SHAPE_SNOW,
    PT_SHAPE_COUNT
};
// Random distributions (ps_distr_*) and emitter region shapes (ps_shape_*).
enum : int32_t { PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN, PS_DISTR_INVGAUSSIAN };
enum : int32_t { PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_DIAMOND, PS_SHAPE_LINE };
// Colour modes of a type.
enum : int32_t {
    PT_COLOUR_ONE, PT_COLOUR_FADE2, PT_COLOUR_FADE3, PT_COLOUR_RGB, PT_COLOUR_HSV, PT_COLOUR_MIX
};

// A value a particle starts with between min and max, that grows by the
// increment every step and sways by up to the wiggle either way.
struct ParticleRange {
    float min = 0, max = 0, increment = 0, wiggle = 0;
};

struct ParticleType {
    int32_t sprite = -1;  // -1 or a missing sprite: the shape is drawn
    bool animate = true;
    bool stretch = false;  // with animate: the frames spread over the life
    bool randomFrame = false;
    int32_t shape = PT_SHAPE_PIXEL;
    ParticleRange size{1, 1, 0, 0};
    float xscale = 1, yscale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    // Spawned at death and every step; a negative number means one particle
    // with a chance of one in its magnitude.
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    ParticleRange speed;      // pixels per step
    ParticleRange direction;  // degrees, 0 right, 90 up
    float gravityAmount = 0, gravityDirection = 270;
    ParticleRange angle;  // the drawing angle, degrees
    bool angleRelative = false;  // the direction is added to the drawn angle
    int32_t colourMode = PT_COLOUR_ONE;
    // By mode: the colour(s), or the minimum and maximum of red, green and
    // blue, or of hue, saturation and value (0 to 255).
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;  // at birth, half life and the end
    bool additive = false;
};

struct Particle {
    bool alive;
    int32_t type;
    int32_t age, lifetime;
    float x, y;
    float xprevious, yprevious;
    float speed;      // never below 0
    float direction;  // degrees
    float angle;      // degrees
    uint32_t colour;  // engine colour (red lowest)
    float alpha;
    float size;  // never below 0
    int32_t startFrame;
    int32_t seed;  // 0 to 99,999: the phase of the particle's wiggles
};

struct ParticleEmitter {
    bool active = true;
    int32_t streamNumber = 0;  // per step; negative: one with a chance of one in its magnitude
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = PS_DISTR_LINEAR;
    int32_t shape = PS_SHAPE_RECTANGLE;
    int32_t streamType = 0;
};

struct ParticleSystem {
    std::vector<Particle> particles;  // the live ones, oldest first
    std::vector<ParticleEmitter> emitters;  // index = emitter id
    bool oldToNew = true;  // drawing order: oldest first
    float depth = 0;
    float x = 0, y = 0;  // added to every particle's position when drawn
    bool autoUpdate = true, autoDraw = true;
    // Layer mode: the system's layer element, the layer it was put on (-1:
    // placed by depth) and whether it goes with the room.
    int32_t elementId = -1;
    int32_t layerId = -1;
    bool roomOnly = false;
};

// ---- Types ------------------------------------------------------------------------------

int ParticleType_Create();
void ParticleType_Destroy(int type);
bool ParticleType_Exists(int type);
// The record of a live type, or null.
ParticleType* ParticleType_Get(int type);
// The defaults; the additive flag and the last three colour parameters stay.
void ParticleType_Clear(int type);
// The shape wins over an earlier sprite.
void ParticleType_SetShape(int type, int shape);
void ParticleType_SetSprite(int type, int sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int type, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int type, float xscale, float yscale);
void ParticleType_SetLife(int type, int min, int max);
void ParticleType_SetStep(int type, int number, int spawned);
void ParticleType_SetDeath(int type, int number, int spawned);
void ParticleType_SetSpeed(int type, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int type, float min, float max, float increment, float wiggle);
void ParticleType_SetGravity(int type, float amount, float direction);
void ParticleType_SetOrientation(int type, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_SetColour1(int type, uint32_t colour);
void ParticleType_SetColour2(int type, uint32_t first, uint32_t last);
void ParticleType_SetColour3(int type, uint32_t first, uint32_t middle, uint32_t last);
void ParticleType_SetColourRGB(int type, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_SetColourHSV(int type, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
// Each particle a random mix of the two, chosen at birth.
void ParticleType_SetColourMix(int type, uint32_t first, uint32_t second);
void ParticleType_SetAlpha1(int type, float alpha);
void ParticleType_SetAlpha2(int type, float start, float end);
void ParticleType_SetAlpha3(int type, float start, float middle, float end);
void ParticleType_SetBlend(int type, bool additive);
// Frees every type; the effects make theirs again on their next use.
void ParticleTypes_FreeAll();

// A random value between min and max under a distribution (PS_DISTR_*); a
// reversed or empty range gives min without drawing.
float Particle_RandomInRange(float min, float max, int distribution);
// The colour a particle of the type has at its age (fades), or is given at
// birth (RGB, HSV and mix draw theirs then).
void Particle_UpdateColour(Particle* p, const ParticleType& type);
float Particle_AlphaAt(const ParticleType& type, int age, int lifetime);

// ---- Systems ----------------------------------------------------------------------------

// Layer -1 places the system by its depth; in layer mode -1 comes back when
// the layer is not found in the current room and no element can be placed.
int ParticleSystem_Create(int layer, bool persistent);
bool ParticleSystem_Exists(int system);
// The record of a live system, or null.
ParticleSystem* ParticleSystem_Get(int system);
// Slots in the system table, empty ones counted.
int ParticleSystems_TableLength();
// Particles and emitters gone, every setting back to its default.
void ParticleSystem_Reset(int system);
void ParticleSystem_Destroy(int system);
void ParticleSystem_SetDrawOrder(int system, bool oldToNew);
void ParticleSystem_SetDepth(int system, float depth);
void ParticleSystem_SetPosition(int system, float x, float y);
void ParticleSystem_SetAutoUpdate(int system, bool on);
void ParticleSystem_SetAutoDraw(int system, bool on);
// Layer mode: the system's element moves onto the layer (or to its depth
// when the layer is not in the current room).
void ParticleSystem_SetLayer(int system, int layer);
int ParticleSystem_GetLayer(int system);
void ParticleSystem_ClearParticles(int system);
int ParticleSystem_ParticleCount(int system);
void ParticleSystem_CreateParticles(int system, float x, float y, int type, int number);
void ParticleSystem_CreateParticlesColour(int system, float x, float y, int type, uint32_t colour, int number);
// One step, whatever the automatic-update flag.
void ParticleSystem_Update(int system);
// The end-of-step update of every system on automatic update.
void ParticleSystems_UpdateAll();
// Layer mode, at room start and room end.
void ParticleSystems_AttachToRoomLayers();
void ParticleSystems_DetachFromRoomLayers();
void ParticleSystems_DestroyAll();
// Start-up: no type, no system.
void Particles_Reset();
// Shutdown: every system, type and shape texture.
void ParticleSystems_FreeAll();

// ---- Emitters ---------------------------------------------------------------------------

// -1 for a system that does not exist.
int ParticleEmitter_Create(int system);
void ParticleEmitter_Destroy(int system, int emitter);
void ParticleSystem_DestroyEmitters(int system);
bool ParticleEmitter_Exists(int system, int emitter);
void ParticleEmitter_Clear(int system, int emitter);
void ParticleEmitter_SetRegion(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                               int distribution);
void ParticleEmitter_Stream(int system, int emitter, int type, int number);
void ParticleEmitter_Burst(int system, int emitter, int type, int number);

// ---- Drawing (Particle_Draw.cpp) --------------------------------------------------------

// Draws the system now, in the current drawing state.
void ParticleSystem_DrawIt(int system);
// A layer element's drawing: only a system on automatic drawing.
void ParticleSystem_Draw(int system);
// Depth mode: the automatically drawn systems between the room's instances.
float ParticleSystems_MaxDepth();
float ParticleSystems_NextDepthBelow(float depth);
void ParticleSystems_DrawAtDepth(float depth);
// The game data's embedded shape images, looked up by name (none when the
// game data has none, or forgotten when they are freed).
void Particle_LoadShapeImages();
void Particle_ForgetShapeImages();
// The release of the fourteen shape textures (each is made at its shape's
// first draw).
void Particle_FreeTextures();

// ---- Effects (Particle_Effect.cpp) ------------------------------------------------------

// Kinds, as the script constants ef_* number them.
enum : int32_t {
    EF_EXPLOSION, EF_RING, EF_ELLIPSE, EF_FIREWORK, EF_SMOKE, EF_SMOKEUP, EF_STAR, EF_SPARK, EF_FLARE, EF_CLOUD,
    EF_RAIN, EF_SNOW, EF_KIND_COUNT
};
// An effect of a kind at a place in a size (0 small, 2 large, else medium),
// in the system below or above everything.
void Effect_Create(bool below, int kind, float x, float y, int size, uint32_t colour);
// Every effect particle gone (room start, effect_clear).
void Effect_Clear();
// The two effect systems and the effect types, made when missing.
void Effect_EnsureSystems();
// The effects' systems (-1 until made).
int Effect_BelowSystem();
int Effect_AboveSystem();
// How much an effect's per-step amounts shrink when the room runs faster
// than 30 steps a second.
float Effect_SpeedScale();
// The types, or the systems, are gone: the next effect makes them again.
void Effect_ForgetTypes();
void Effect_ForgetSystems();

// ---- The module in the engine -----------------------------------------------------------

// What the particle module asks of the areas above it; the runner fills
// the entries at start-up.
struct ParticleServices {
    // Whether the game data draws rooms through their layers (unset: no,
    // depth mode).
    bool (*layerMode)() = nullptr;
    // Frames counted in the last second (unset: 30).
    int32_t (*framesPerSecond)() = nullptr;
    // The frame-timing source's speed in frames per second (unset: 30).
    double (*gameSpeed)() = nullptr;
};
extern ParticleServices g_ParticleServices;

// Registers the part_* and effect built-ins (the three layer built-ins only
// in layer mode).
void Particle_RegisterFunctions();
// The game data's room drawing mode, as g_ParticleServices tells it.
bool Particle_LayerMode();
// Fills the room drawing's particle entries.
void Particle_InstallDrawServices();
// Room start and room end: the effects cleared; in layer mode the systems'
// elements placed in the new room, or taken out of the old one.
void Particles_RoomStart();
void Particles_RoomEnd();
