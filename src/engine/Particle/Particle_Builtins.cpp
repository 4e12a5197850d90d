// The part_* and effect built-ins: each reads its arguments and hands them
// to one operation of the particle module; the operations judge the ids.
#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Layers.h"

namespace {

// Gives each handler below the one signature that the tables in Particle_RegisterFunctions need.
// The two instance parameters have no name because no handler here uses them, and the others are
// marked since many handlers ignore the result or take no arguments.
#define PART_BUILTIN(name)                                                                              \
    void name([[maybe_unused]] ScriptValue* result, CInstance*, CInstance*, [[maybe_unused]] int argc, \
              [[maybe_unused]] ScriptValue* args)

// These short readers take argc along with the index, so the bounds are left to the Arg_ functions
// and the handlers do no check of their own.
int I(int argc, ScriptValue* args, int i) { return Arg_GetInt32(argc, args, i); }
float F(int argc, ScriptValue* args, int i) { return Arg_GetFloat(argc, args, i); }
bool B(int argc, ScriptValue* args, int i) { return Arg_GetBool(argc, args, i); }
// Colours are read as signed 32-bit integers and reinterpreted, so -1 becomes 0xFFFFFFFF.
uint32_t C(int argc, ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(argc, args, i)); }
// Ids, counts and yes/no answers all go back to the script as real numbers through this; a 32-bit
// integer fits a double exactly.
void Real(ScriptValue* result, double value) { ScriptValue_SetReal(result, value); }

// A layer given by name (a string) or by id, in the room layer functions
// act on.
CRoomLayer* LayerArg(int argc, ScriptValue* args, int i) {
    // Looked up on every call, so a change of target room takes effect with the next built-in.
    CRoomClass* room = Layer_GetTargetRoom();
    // The index test has to come before args[i] is read directly below. A null return covers a
    // missing room, a missing argument and a layer that is not found, and the callers treat the
    // three alike.
    if (!room || i >= argc) return nullptr;
    // Only a string is taken as a name; a value of another kind goes through the integer reader as
    // an id. The text "3" therefore looks for a layer named 3, not for id 3.
    if (args[i].kind == ValueKind::String) return Layer_FindByName(room, Arg_GetString(args, i));
    return Layer_FindById(room, Arg_GetInt32(args, i));
}

// ---- Types ----

PART_BUILTIN(part_type_create) { Real(result, ParticleType_Create()); }
// Like the other handlers that only change something, it leaves the result untouched.
PART_BUILTIN(part_type_destroy) { ParticleType_Destroy(I(argc, args, 0)); }
// The bool is turned into 1 or 0 because the result is written as a real.
PART_BUILTIN(part_type_exists) { Real(result, ParticleType_Exists(I(argc, args, 0)) ? 1 : 0); }
PART_BUILTIN(part_type_clear) { ParticleType_Clear(I(argc, args, 0)); }
PART_BUILTIN(part_type_shape) { ParticleType_SetShape(I(argc, args, 0), I(argc, args, 1)); }
// Argument 0 is the type id throughout this group, and the rest keep the script's order when
// handed on.
PART_BUILTIN(part_type_sprite) {
    ParticleType_SetSprite(I(argc, args, 0), I(argc, args, 1), B(argc, args, 2), B(argc, args, 3), B(argc, args, 4));
}
PART_BUILTIN(part_type_size) {
    ParticleType_SetSize(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4));
}
PART_BUILTIN(part_type_scale) { ParticleType_SetScale(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2)); }
PART_BUILTIN(part_type_life) { ParticleType_SetLife(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2)); }
PART_BUILTIN(part_type_step) { ParticleType_SetStep(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2)); }
PART_BUILTIN(part_type_death) { ParticleType_SetDeath(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2)); }
PART_BUILTIN(part_type_speed) {
    ParticleType_SetSpeed(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3), F(argc, args, 4));
}
PART_BUILTIN(part_type_direction) {
    ParticleType_SetDirection(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3),
                              F(argc, args, 4));
}
// Differs from the size, speed and direction setters by a sixth argument, a switch read as a bool.
PART_BUILTIN(part_type_orientation) {
    ParticleType_SetOrientation(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3),
                                F(argc, args, 4), B(argc, args, 5));
}
PART_BUILTIN(part_type_gravity) { ParticleType_SetGravity(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2)); }
// Here the colours are whole packed values read with C, unlike the separate channels that the rgb
// and hsv forms take.
PART_BUILTIN(part_type_colour_mix) { ParticleType_SetColourMix(I(argc, args, 0), C(argc, args, 1), C(argc, args, 2)); }
// A type and the minimum and maximum of three channels.
void Channels(void (*set)(int, int, int, int, int, int, int), int argc, ScriptValue* args) {
    set(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2), I(argc, args, 3), I(argc, args, 4), I(argc, args, 5),
        I(argc, args, 6));
}
// Passes the setter itself to Channels, so the rgb and hsv forms share one reading of the seven
// integers. A new setter must have the same seven-integer signature to be used this way.
PART_BUILTIN(part_type_colour_rgb) { Channels(ParticleType_SetColourRGB, argc, args); }
PART_BUILTIN(part_type_colour_hsv) { Channels(ParticleType_SetColourHSV, argc, args); }
PART_BUILTIN(part_type_colour1) { ParticleType_SetColour1(I(argc, args, 0), C(argc, args, 1)); }
PART_BUILTIN(part_type_colour2) { ParticleType_SetColour2(I(argc, args, 0), C(argc, args, 1), C(argc, args, 2)); }
// Also serves the names without a digit, part_type_color and part_type_colour, so a change here
// reaches those scripts too.
PART_BUILTIN(part_type_colour3) {
    ParticleType_SetColour3(I(argc, args, 0), C(argc, args, 1), C(argc, args, 2), C(argc, args, 3));
}
PART_BUILTIN(part_type_alpha1) { ParticleType_SetAlpha1(I(argc, args, 0), F(argc, args, 1)); }
PART_BUILTIN(part_type_alpha2) { ParticleType_SetAlpha2(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2)); }
// Registered a second time as part_type_alpha, which therefore expects all three alpha values.
PART_BUILTIN(part_type_alpha3) {
    ParticleType_SetAlpha3(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), F(argc, args, 3));
}
PART_BUILTIN(part_type_blend) { ParticleType_SetBlend(I(argc, args, 0), B(argc, args, 1)); }

// ---- Systems ----

PART_BUILTIN(part_system_create) { Real(result, ParticleSystem_Create(-1, true)); }
// Creates nothing and gives -1 when the layer cannot be found. Otherwise the id is taken from the
// layer itself, so a name and an id lead to the same call.
PART_BUILTIN(part_system_create_layer) {
    CRoomLayer* layer = LayerArg(argc, args, 0);
    Real(result, layer ? ParticleSystem_Create(layer->id, B(argc, args, 1)) : -1);
}
PART_BUILTIN(part_system_get_layer) { Real(result, ParticleSystem_GetLayer(I(argc, args, 0))); }
// The system is argument 0 and the layer argument 1, the reverse of what LayerArg's other caller
// needs. The result is -1 whether or not the layer was found, so a script cannot tell the two
// apart by it.
PART_BUILTIN(part_system_layer) {
    if (CRoomLayer* layer = LayerArg(argc, args, 1)) ParticleSystem_SetLayer(I(argc, args, 0), layer->id);
    Real(result, -1);
}
PART_BUILTIN(part_system_destroy) { ParticleSystem_Destroy(I(argc, args, 0)); }
PART_BUILTIN(part_system_exists) { Real(result, ParticleSystem_Exists(I(argc, args, 0)) ? 1 : 0); }
// Resets the system as a whole through ParticleSystem_Reset; part_particles_clear further down
// calls a different operation, so the two are not interchangeable.
PART_BUILTIN(part_system_clear) { ParticleSystem_Reset(I(argc, args, 0)); }
PART_BUILTIN(part_system_draw_order) { ParticleSystem_SetDrawOrder(I(argc, args, 0), B(argc, args, 1)); }
// The depth is read as a float, so a fraction given by the script is kept.
PART_BUILTIN(part_system_depth) { ParticleSystem_SetDepth(I(argc, args, 0), F(argc, args, 1)); }
PART_BUILTIN(part_system_position) { ParticleSystem_SetPosition(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2)); }
// The two automatic switches are set per system. part_system_update and part_system_drawit call
// the update and the drawing directly, without looking at these switches here.
PART_BUILTIN(part_system_automatic_update) { ParticleSystem_SetAutoUpdate(I(argc, args, 0), B(argc, args, 1)); }
PART_BUILTIN(part_system_automatic_draw) { ParticleSystem_SetAutoDraw(I(argc, args, 0), B(argc, args, 1)); }
PART_BUILTIN(part_system_update) { ParticleSystem_Update(I(argc, args, 0)); }
PART_BUILTIN(part_system_drawit) { ParticleSystem_DrawIt(I(argc, args, 0)); }

// ---- Particles ----

PART_BUILTIN(part_particles_create) {
    // Position as floats at 1 and 2, then two integers at 3 and 4.
    ParticleSystem_CreateParticles(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), I(argc, args, 3),
                                   I(argc, args, 4));
}
// The colour sits at index 4 and pushes the last integer to index 5, so the argument lists of the
// two create functions differ from there on.
PART_BUILTIN(part_particles_create_colour) {
    ParticleSystem_CreateParticlesColour(I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), I(argc, args, 3),
                                         C(argc, args, 4), I(argc, args, 5));
}
PART_BUILTIN(part_particles_clear) { ParticleSystem_ClearParticles(I(argc, args, 0)); }
// Gives back the count for one system, not for all of them.
PART_BUILTIN(part_particles_count) { Real(result, ParticleSystem_ParticleCount(I(argc, args, 0))); }

// ---- Emitters ----

PART_BUILTIN(part_emitter_create) { Real(result, ParticleEmitter_Create(I(argc, args, 0))); }
// An emitter is addressed by two ids, the system at 0 and the emitter at 1, and the other emitter
// handlers keep that order. Creating one and destroying all of them need just the system.
PART_BUILTIN(part_emitter_destroy) { ParticleEmitter_Destroy(I(argc, args, 0), I(argc, args, 1)); }
PART_BUILTIN(part_emitter_destroy_all) { ParticleSystem_DestroyEmitters(I(argc, args, 0)); }
PART_BUILTIN(part_emitter_exists) { Real(result, ParticleEmitter_Exists(I(argc, args, 0), I(argc, args, 1)) ? 1 : 0); }
PART_BUILTIN(part_emitter_clear) { ParticleEmitter_Clear(I(argc, args, 0), I(argc, args, 1)); }
// The four region bounds are floats at 2 to 5, followed by two integer codes at 6 and 7.
PART_BUILTIN(part_emitter_region) {
    ParticleEmitter_SetRegion(I(argc, args, 0), I(argc, args, 1), F(argc, args, 2), F(argc, args, 3),
                              F(argc, args, 4), F(argc, args, 5), I(argc, args, 6), I(argc, args, 7));
}
// Reads the same four integers as part_emitter_stream; the two differ only in the operation they
// call.
PART_BUILTIN(part_emitter_burst) {
    ParticleEmitter_Burst(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2), I(argc, args, 3));
}
PART_BUILTIN(part_emitter_stream) {
    ParticleEmitter_Stream(I(argc, args, 0), I(argc, args, 1), I(argc, args, 2), I(argc, args, 3));
}

// ---- Effects ----

void Effect(bool below, int argc, ScriptValue* args) {
    // Shared by both effect built-ins. The side comes from the handler, not from the script, so
    // argument 0 is already the first integer of the effect and the colour is last, at index 4.
    Effect_Create(below, I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), I(argc, args, 3), C(argc, args, 4));
}
// The flag is the sole difference between the two forms: true for below, false for above.
PART_BUILTIN(effect_create_below) { Effect(true, argc, args); }
PART_BUILTIN(effect_create_above) { Effect(false, argc, args); }
PART_BUILTIN(effect_clear) { Effect_Clear(); }

#undef PART_BUILTIN

}  // namespace

// Makes the handlers known to scripts by name. They are split into three tables so that the layer
// functions can be left out as a group. A new handler needs a row here, or scripts cannot reach
// it.
void Particle_RegisterFunctions() {
    // The number in each row equals the arguments its handler reads: part_type_orientation uses
    // indexes 0 to 5 and is listed with 6. Change both together. The color and colour spellings
    // are separate rows that share a handler, so a new name needs both. Static storage keeps the
    // rows valid after this function returns.
    static const BuiltinSpec kTypes[] = {
        {"part_type_create", part_type_create, 0},
        {"part_type_destroy", part_type_destroy, 1},
        {"part_type_exists", part_type_exists, 1},
        {"part_type_clear", part_type_clear, 1},
        {"part_type_shape", part_type_shape, 2},
        {"part_type_sprite", part_type_sprite, 5},
        {"part_type_size", part_type_size, 5},
        {"part_type_scale", part_type_scale, 3},
        {"part_type_life", part_type_life, 3},
        {"part_type_step", part_type_step, 3},
        {"part_type_death", part_type_death, 3},
        {"part_type_speed", part_type_speed, 5},
        {"part_type_direction", part_type_direction, 5},
        {"part_type_orientation", part_type_orientation, 6},
        {"part_type_gravity", part_type_gravity, 3},
        {"part_type_color_mix", part_type_colour_mix, 3},
        {"part_type_color_rgb", part_type_colour_rgb, 7},
        {"part_type_color_hsv", part_type_colour_hsv, 7},
        {"part_type_color1", part_type_colour1, 2},
        {"part_type_color2", part_type_colour2, 3},
        {"part_type_color3", part_type_colour3, 4},
        {"part_type_color", part_type_colour3, 4},
        {"part_type_colour_mix", part_type_colour_mix, 3},
        {"part_type_colour_rgb", part_type_colour_rgb, 7},
        {"part_type_colour_hsv", part_type_colour_hsv, 7},
        {"part_type_colour1", part_type_colour1, 2},
        {"part_type_colour2", part_type_colour2, 3},
        {"part_type_colour3", part_type_colour3, 4},
        {"part_type_colour", part_type_colour3, 4},
        {"part_type_alpha1", part_type_alpha1, 2},
        {"part_type_alpha2", part_type_alpha2, 3},
        {"part_type_alpha3", part_type_alpha3, 4},
        {"part_type_alpha", part_type_alpha3, 4},
        {"part_type_blend", part_type_blend, 2},
        {"part_system_create", part_system_create, 0},
        {"part_system_destroy", part_system_destroy, 1},
        {"part_system_exists", part_system_exists, 1},
        {"part_system_clear", part_system_clear, 1},
        {"part_system_draw_order", part_system_draw_order, 2},
        {"part_system_depth", part_system_depth, 2},
        {"part_system_position", part_system_position, 3},
        {"part_system_automatic_update", part_system_automatic_update, 2},
        {"part_system_automatic_draw", part_system_automatic_draw, 2},
        {"part_system_update", part_system_update, 1},
        {"part_system_drawit", part_system_drawit, 1},
    };
    // The built-ins that take or give a layer, kept apart because their registration is
    // conditional.
    static const BuiltinSpec kLayers[] = {
        {"part_system_create_layer", part_system_create_layer, 2},
        {"part_system_get_layer", part_system_get_layer, 1},
        {"part_system_layer", part_system_layer, 2},
    };
    // Particles, emitters and effects do not depend on layer mode, so they are registered either
    // way.
    static const BuiltinSpec kRest[] = {
        {"part_particles_create", part_particles_create, 5},
        {"part_particles_create_color", part_particles_create_colour, 6},
        {"part_particles_create_colour", part_particles_create_colour, 6},
        {"part_particles_clear", part_particles_clear, 1},
        {"part_particles_count", part_particles_count, 1},
        {"part_emitter_create", part_emitter_create, 1},
        {"part_emitter_destroy", part_emitter_destroy, 2},
        {"part_emitter_destroy_all", part_emitter_destroy_all, 1},
        {"part_emitter_exists", part_emitter_exists, 2},
        {"part_emitter_clear", part_emitter_clear, 2},
        {"part_emitter_region", part_emitter_region, 8},
        {"part_emitter_burst", part_emitter_burst, 4},
        {"part_emitter_stream", part_emitter_stream, 4},
        {"effect_create_below", effect_create_below, 5},
        {"effect_create_above", effect_create_above, 5},
        {"effect_clear", effect_clear, 0},
    };
    Builtin_RegisterTable(kTypes, 1);
    // The mode is asked once, at registration, so it has to be settled before this function runs.
    // When it is off, this function does not register the three layer names at all, instead of
    // giving them handlers that fail.
    if (Particle_LayerMode()) Builtin_RegisterTable(kLayers, 1);
    Builtin_RegisterTable(kRest, 1);
}
