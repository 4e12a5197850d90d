// A stand-in until the engine's particles land: the part_* built-ins that
// the game calls hand out ids (systems and types from 0 up, emitters from 0
// up within their system) and note their calls; nothing is simulated or
// drawn, and no random number is drawn.
#include "Particle/Particle_Builtins.h"

#include <cstdio>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Particle/Particle_System.h"

namespace {

std::vector<std::string>* g_CallLog = nullptr;

void Note(int argc, ScriptValue* args) {
    if (!g_CallLog) return;
    std::string line = Builtin_Current ? Builtin_Current->name : "part";
    for (int i = 0; i < argc; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, " %g", Arg_GetReal(argc, args, i));
        line += text;
    }
    g_CallLog->push_back(line);
}

void part_system_create(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Note(argc, args);
    ScriptValue_SetReal(result, ParticleSystem_Create());
}

void part_emitter_create(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Note(argc, args);
    ScriptValue_SetReal(result, ParticleEmitter_Create(Arg_GetInt32(argc, args, 0)));
}

void part_type_create(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    Note(argc, args);
    ScriptValue_SetReal(result, ParticleType_Create());
}

// Every other call: noted, nothing done.
void NotedOnly(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) { Note(argc, args); }

}  // namespace

void Particle_RegisterFunctions() {
    static const BuiltinSpec kTable[] = {
        {"part_system_create", part_system_create, 0},
        {"part_system_destroy", NotedOnly, 1},
        {"part_system_depth", NotedOnly, 2},
        {"part_system_automatic_update", NotedOnly, 2},
        {"part_system_automatic_draw", NotedOnly, 2},
        {"part_system_update", NotedOnly, 1},
        {"part_system_drawit", NotedOnly, 1},
        {"part_type_create", part_type_create, 0},
        {"part_type_sprite", NotedOnly, 5},
        {"part_type_size", NotedOnly, 5},
        {"part_type_life", NotedOnly, 3},
        {"part_type_speed", NotedOnly, 5},
        {"part_type_direction", NotedOnly, 5},
        {"part_type_gravity", NotedOnly, 3},
        {"part_type_alpha3", NotedOnly, 4},
        {"part_emitter_create", part_emitter_create, 1},
        {"part_emitter_region", NotedOnly, 8},
        {"part_emitter_burst", NotedOnly, 4},
    };
    Builtin_RegisterTable(kTable);
}

void Particle_ResetTables() { ParticleSystem_FreeAll(); }

void Particle_SetCallLog(std::vector<std::string>* log) { g_CallLog = log; }
