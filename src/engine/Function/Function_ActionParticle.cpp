// The particle actions: one particle system of their own, with sixteen
// kept particle types and sixteen kept emitters, numbered 0 to 15; and
// the effect action. Positions here are never relative.
#include "Code/ErrorReport.h"
#include "Function/Function_ActionBuiltins.h"
#include "Particle/Particle_Main.h"

namespace {

constexpr int kKept = 16;
int g_System = -1;
int g_Types[kKept] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int g_Emitters[kKept] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

bool InRange(int n) { return n >= 0 && n < kKept; }

// The actions' system, made on first use (or again when it is gone).
int System() {
    if (g_System < 0 || !ParticleSystem_Exists(g_System)) g_System = ParticleSystem_Create(-1, true);
    return g_System;
}
// The type kept for t, made when missing; -1 for a number out of range.
int Type(int t) {
    System();
    if (!InRange(t)) return -1;
    if (!ParticleType_Exists(g_Types[t])) g_Types[t] = ParticleType_Create();
    return g_Types[t];
}
// The type kept for t as it stands (-1 when never made).
int KeptType(int t) { return InRange(t) ? g_Types[t] : -1; }
// The emitter kept for e when it exists, else -1.
int Emitter(int e) {
    int system = System();
    return InRange(e) && ParticleEmitter_Exists(system, g_Emitters[e]) ? g_Emitters[e] : -1;
}

// A burst or stream (e, t, number) from a kept emitter that must exist.
void Emit(int argc, ScriptValue* args, void (*emit)(int system, int emitter, int type, int number)) {
    int emitter = Emitter(act::I(argc, args, 0));
    if (emitter < 0) {
        Error_Show("The particle emitter must first be created.", false);
        return;
    }
    emit(g_System, emitter, Type(act::I(argc, args, 1)), act::I(argc, args, 2));
}

void ForgetIds() {
    for (int i = 0; i < kKept; i++) g_Types[i] = g_Emitters[i] = -1;
}

}  // namespace

namespace act {

// Made when missing, emptied (particles and emitters), set to the depth;
// the kept ids are forgotten, not destroyed.
ACTION_BUILTIN(action_partsyst_create) {
    int system = System();
    ParticleSystem_Reset(system);
    ParticleSystem_SetDepth(system, F(argc, args, 0));
    ForgetIds();
}
ACTION_BUILTIN(action_partsyst_destroy) {
    if (g_System >= 0) ParticleSystem_Destroy(g_System);
    g_System = -1;
}
ACTION_BUILTIN(action_partsyst_clear) {
    if (g_System >= 0) ParticleSystem_ClearParticles(g_System);
}

ACTION_BUILTIN(action_parttype_create_old) {
    int type = Type(I(argc, args, 0));
    if (type < 0) return;
    ParticleType_SetShape(type, I(argc, args, 1));
    ParticleType_SetSize(type, F(argc, args, 2), F(argc, args, 3), 0, 0);
    ParticleType_SetColour2(type, C(argc, args, 4), C(argc, args, 5));
}
ACTION_BUILTIN(action_parttype_create) {
    int type = Type(I(argc, args, 0));
    if (type < 0) return;
    ParticleType_SetShape(type, I(argc, args, 1));
    ParticleType_SetSprite(type, I(argc, args, 2), true, false, false);
    ParticleType_SetSize(type, F(argc, args, 3), F(argc, args, 4), F(argc, args, 5), 0);
}
// Kind 0: each particle a random mix of the two colours; else a fade.
ACTION_BUILTIN(action_parttype_colour) {
    int type = Type(I(argc, args, 0));
    if (type < 0) return;
    if (I(argc, args, 1) != 0) {
        ParticleType_SetColour2(type, C(argc, args, 2), C(argc, args, 3));
    } else {
        ParticleType_SetColourMix(type, C(argc, args, 2), C(argc, args, 3));
    }
    ParticleType_SetAlpha2(type, F(argc, args, 4), F(argc, args, 5));
}
ACTION_BUILTIN(action_parttype_life) {
    int type = Type(I(argc, args, 0));
    if (type >= 0) ParticleType_SetLife(type, I(argc, args, 1), I(argc, args, 2));
}
// Friction slows the speed: its increment is -friction.
ACTION_BUILTIN(action_parttype_speed) {
    int type = Type(I(argc, args, 0));
    if (type < 0) return;
    ParticleType_SetSpeed(type, F(argc, args, 1), F(argc, args, 2), -F(argc, args, 5), 0);
    ParticleType_SetDirection(type, F(argc, args, 3), F(argc, args, 4), 0, 0);
}
ACTION_BUILTIN(action_parttype_gravity) {
    int type = Type(I(argc, args, 0));
    if (type >= 0) ParticleType_SetGravity(type, F(argc, args, 1), F(argc, args, 2));
}
// The spawned types are used as kept: one never made is -1.
ACTION_BUILTIN(action_parttype_secondary) {
    int type = Type(I(argc, args, 0));
    if (type < 0) return;
    ParticleType_SetStep(type, I(argc, args, 2), KeptType(I(argc, args, 1)));
    ParticleType_SetDeath(type, I(argc, args, 4), KeptType(I(argc, args, 3)));
}

ACTION_BUILTIN(action_partemit_create) {
    int e = I(argc, args, 0);
    int system = System();
    if (!InRange(e)) return;
    if (Emitter(e) < 0) g_Emitters[e] = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, g_Emitters[e], F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                              F(argc, args, 5), I(argc, args, 1), 0);
}
// The id stays kept; a later create makes a new emitter for it.
ACTION_BUILTIN(action_partemit_destroy) {
    int emitter = Emitter(I(argc, args, 0));
    if (emitter >= 0) ParticleEmitter_Destroy(g_System, emitter);
}
ACTION_BUILTIN(action_partemit_burst) { Emit(argc, args, ParticleEmitter_Burst); }
ACTION_BUILTIN(action_partemit_stream) { Emit(argc, args, ParticleEmitter_Stream); }

ACTION_BUILTIN(action_effect) {
    Effect_Create(B(argc, args, 5), I(argc, args, 0), RelX(self, F(argc, args, 1)), RelY(self, F(argc, args, 2)),
                  I(argc, args, 3), C(argc, args, 4));
}

}  // namespace act
