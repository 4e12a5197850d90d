// The ready-made effects: explosions, rings, fireworks, smoke, stars, rain
// and snow in three sizes, made in two systems of their own (one below
// everything, one above) from 35 types that each effect sets up again.
// Their lengths are given for 30 steps a second: a faster room makes every
// per-step amount smaller and every life longer, so that an effect lasts
// as long on screen.
#include <cmath>

#include "Particle/Particle_Main.h"
#include "Platform/Random.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"

namespace {

int g_Below = -1, g_Above = -1;
bool g_TypesMade = false;

// The types, by group: two per size for the explosion, one per size for
// the next nine kinds, one each for rain and snow.
enum Group {
    kExplosionA = 0, kExplosionB = 3, kRing = 6, kEllipse = 9, kFirework = 12, kSmoke = 15, kSmokeUp = 18,
    kStar = 21, kSpark = 24, kFlare = 27, kCloud = 30, kRain = 33, kSnow = 34, kTypeCount = 35
};
int g_Types[kTypeCount];

// What each recipe is given.
struct Recipe {
    int system;
    float x, y;
    int size;  // 0 small, 1 medium, 2 large
    uint32_t colour;
    float s;   // the speed scale
};

// The small, medium and large of a setting.
struct Sizes {
    float v[3];
    float operator[](int i) const { return v[i]; }
};

// A life of L steps at 30 steps a second, rounded halves to even.
int Life(float steps, float s) { return static_cast<int>(std::nearbyint(steps / s)); }

float RoomWidth() { return RunningRoom ? static_cast<float>(RunningRoom->width) : 0.0f; }
float RoomHeight() { return RunningRoom ? static_cast<float>(RunningRoom->height) : 0.0f; }

void Make(const Recipe& r, int type, int number, float x, float y) {
    ParticleSystem_CreateParticlesColour(r.system, x, y, type, r.colour, number);
}
void Make(const Recipe& r, int type, int number) { Make(r, type, number, r.x, r.y); }

void Explosion(const Recipe& r) {
    const int i = r.size;
    int t = g_Types[kExplosionA + i];
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    const float size = Sizes{{0.1f, 0.3f, 0.4f}}[i];
    ParticleType_SetSize(t, size, size, Sizes{{0.05f, 0.1f, 0.2f}}[i] * r.s, 0);
    ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    const float speed = Sizes{{2, 4, 7}}[i] * r.s;
    ParticleType_SetSpeed(t, speed, speed, Sizes{{-0.1f, -0.18f, -0.2f}}[i] * r.s, 0);
    ParticleType_SetAlpha2(t, 0.6f, 0);
    ParticleType_SetLife(t, Life(Sizes{{10, 12, 15}}[i], r.s), Life(Sizes{{15, 17, 20}}[i], r.s));
    Make(r, t, 20);

    t = g_Types[kExplosionB + i];
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(t, size, size, Sizes{{0.1f, 0.2f, 0.4f}}[i] * r.s, 0);
    ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
    ParticleType_SetAlpha2(t, 0.8f, 0);
    const int life = Life(Sizes{{15, 17, 20}}[i], r.s);
    ParticleType_SetLife(t, life, life);
    ParticleSystem_CreateParticlesColour(r.system, r.x, r.y, t, 0, 1);  // black, whatever the colour
}

// A ring that grows and fades; the ellipse is one flattened.
void Ring(const Recipe& r, int group, Sizes increment, bool flat) {
    const int t = g_Types[group + r.size];
    ParticleType_SetShape(t, PT_SHAPE_RING);
    ParticleType_SetAlpha2(t, 1, 0);
    ParticleType_SetSize(t, 0, 0, increment[r.size] * r.s, 0);
    if (flat) ParticleType_SetScale(t, 1, 0.5f);
    ParticleType_SetLife(t, Life(Sizes{{10, 13, 18}}[r.size], r.s), Life(Sizes{{12, 15, 20}}[r.size], r.s));
    Make(r, t, 1);
}

void Firework(const Recipe& r) {
    const int i = r.size, t = g_Types[kFirework + 1];
    ParticleType_SetShape(t, PT_SHAPE_FLARE);
    ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(t, 0.5f * r.s, Sizes{{3, 6, 8}}[i] * r.s, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetAlpha2(t, 1, 0.4f);
    ParticleType_SetLife(t, Life(Sizes{{15, 20, 30}}[i], r.s), Life(Sizes{{25, 30, 40}}[i], r.s));
    ParticleType_SetGravity(t, Sizes{{0.1f, 0.15f, 0.17f}}[i] * r.s, 270);
    Make(r, t, static_cast<int>(Sizes{{75, 150, 250}}[i]));
}

// Puffs scattered about the point; rising ones go straight up.
void Smoke(const Recipe& r, bool rising) {
    const int i = r.size, t = g_Types[(rising ? kSmokeUp : kSmoke) + i];
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    ParticleType_SetSize(t, Sizes{{0.2f, 0.4f, 0.4f}}[i], Sizes{{0.4f, 0.7f, 1}}[i], -0.01f * r.s, 0);
    ParticleType_SetAlpha2(t, 0.4f, 0);
    const int life = Life(Sizes{{25, 30, 50}}[i], r.s);
    ParticleType_SetLife(t, life, life);
    if (rising) {
        ParticleType_SetSpeed(t, Sizes{{3, 5, 6}}[i] * r.s, Sizes{{4, 6, 7}}[i] * r.s, 0, 0);
        ParticleType_SetDirection(t, 90, 90, 0, 0);
    }
    const int k = static_cast<int>(Sizes{{5, 15, 30}}[i]);
    for (int n = static_cast<int>(Sizes{{6, 11, 16}}[i]); n > 0; --n) {
        const float y = r.y - k + Random_Int(2 * k);  // drawn before x
        const float x = r.x - k + Random_Int(2 * k);
        Make(r, t, 1, x, y);
    }
}

// A star that shrinks as it turns; sparks and flares are its kin.
void Star(const Recipe& r, int group, int shape, Sizes smallest) {
    const int i = r.size, t = g_Types[group + i];
    ParticleType_SetShape(t, shape);
    ParticleType_SetSize(t, Sizes{{0.4f, 0.75f, 1.2f}}[i], smallest[i], Sizes{{-0.02f, -0.03f, -0.04f}}[i] * r.s, 0);
    ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
    const int life = Life(Sizes{{20, 25, 30}}[i], r.s);
    ParticleType_SetLife(t, life, life);
    Make(r, t, 1);
}

void Cloud(const Recipe& r) {
    const int i = r.size, t = g_Types[kCloud + i];
    ParticleType_SetShape(t, PT_SHAPE_EXPLOSION);
    const float size = Sizes{{2, 4, 8}}[i];
    ParticleType_SetSize(t, size, size, 0, 0);
    ParticleType_SetScale(t, 1, 0.5f);
    ParticleType_SetAlpha3(t, 0, 0.3f, 0);
    const int life = Life(100, r.s);
    ParticleType_SetLife(t, life, life);
    Make(r, t, 1);
}

// Rain and snow fall over the whole room, a fifth wider, from just above it.
void Rain(const Recipe& r) {
    const int t = g_Types[kRain];
    ParticleType_SetShape(t, PT_SHAPE_LINE);
    ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
    ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
    ParticleType_SetSpeed(t, 7 * r.s, 7 * r.s, 0, 0);
    ParticleType_SetDirection(t, 260, 260, 0, 0);
    ParticleType_SetAlpha1(t, 0.4f);
    const int life = Life(RoomHeight() * 0.2f, r.s);
    ParticleType_SetLife(t, life, life);
    for (int n = static_cast<int>(Sizes{{2, 5, 9}}[r.size]); n > 0; --n) {
        const float y = static_cast<float>(Random_Real(20.0)) - 30;
        const float x = static_cast<float>(Random_Real(1.0)) * 1.2f * RoomWidth();
        Make(r, t, 1, x, y);
    }
}

void Snow(const Recipe& r) {
    const int t = g_Types[kSnow];
    ParticleType_SetShape(t, PT_SHAPE_SNOW);
    ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
    ParticleType_SetAlpha1(t, 0.6f);
    ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
    ParticleType_SetSpeed(t, 2.5f * r.s, 3 * r.s, 0, 0);
    ParticleType_SetDirection(t, 240, 300, 0, 20);
    const int life = Life(RoomHeight() * 0.5f, r.s);
    ParticleType_SetLife(t, life, life);
    for (int n = static_cast<int>(Sizes{{1, 3, 7}}[r.size]); n > 0; --n) {
        const float y = static_cast<float>(Random_Real(20.0)) - 30;
        const float x = static_cast<float>(Random_Real(1.0)) * 1.2f * RoomWidth() - 60;
        Make(r, t, 1, x, y);
    }
}

void MakeSystem(int* id, float depth) {
    if (ParticleSystem_Exists(*id)) return;
    *id = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(*id, depth);
}

}  // namespace

void Effect_EnsureSystems() {
    const bool layers = Particle_LayerMode();
    MakeSystem(&g_Below, layers ? 50.0f : 100000.0f);
    MakeSystem(&g_Above, layers ? -15000.0f : -100000.0f);
    if (g_TypesMade) return;
    for (int& type : g_Types) type = ParticleType_Create();
    g_TypesMade = true;
}

float Effect_SpeedScale() {
    const ParticleServices& services = g_ParticleServices;
    float speed = static_cast<float>(RunningRoom ? RunningRoom->speed : 30);
    if (Particle_LayerMode()) speed = static_cast<float>(static_cast<int>(services.gameSpeed ? services.gameSpeed() : 30));
    const float fps = static_cast<float>(services.framesPerSecond ? services.framesPerSecond() : 30);
    if (speed > 30 && fps > 30) return speed / fps < 1.2f ? 30 / speed : 30 / fps;
    return 1;
}

void Effect_Create(bool below, int kind, float x, float y, int size, uint32_t colour) {
    Effect_EnsureSystems();
    const Recipe r{below ? g_Below : g_Above, x, y, size == 0 ? 0 : size == 2 ? 2 : 1, colour, Effect_SpeedScale()};
    switch (kind) {
        case EF_EXPLOSION: Explosion(r); break;
        case EF_RING: Ring(r, kRing, Sizes{{0.15f, 0.25f, 0.4f}}, false); break;
        case EF_ELLIPSE: Ring(r, kEllipse, Sizes{{0.2f, 0.35f, 0.6f}}, true); break;
        case EF_FIREWORK: Firework(r); break;
        case EF_SMOKE: Smoke(r, false); break;
        case EF_SMOKEUP: Smoke(r, true); break;
        case EF_STAR: Star(r, kStar, PT_SHAPE_STAR, Sizes{{0.3f, 0.75f, 1.2f}}); break;
        case EF_SPARK: Star(r, kSpark, PT_SHAPE_SPARK, Sizes{{0.4f, 0.75f, 1.2f}}); break;
        case EF_FLARE: Star(r, kFlare, PT_SHAPE_FLARE, Sizes{{0.4f, 0.75f, 1.2f}}); break;
        case EF_CLOUD: Cloud(r); break;
        case EF_RAIN: Rain(r); break;
        case EF_SNOW: Snow(r); break;
        default: break;
    }
}

void Effect_Clear() {
    ParticleSystem_ClearParticles(g_Below);
    ParticleSystem_ClearParticles(g_Above);
}

int Effect_BelowSystem() { return g_Below; }
int Effect_AboveSystem() { return g_Above; }
void Effect_ForgetTypes() { g_TypesMade = false; }
void Effect_ForgetSystems() { g_Below = g_Above = -1; }
