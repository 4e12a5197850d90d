// The gpu_* built-ins: setters and getters of the render and sampler states
// in the state cache, its state stack, and whole-state snapshots as ds_maps.
// Misuse is a non-fatal run-time error whose text names the built-in; the
// call then does nothing and returns its default (-1 for every setter).
#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Function/Function_D3DBuiltins.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Graphics.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/RenderStateCache.h"

namespace gfx {

namespace {

float BitsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// The message of a misused call; null gives the family's argument-count text.
void Report(const char* message) {
    // The message goes in as an argument, not as the format, so a percent sign in it would be
    // printed as it is.
    if (message) Graphics_ReportError("%s", message);
    else ReportArgumentCount();
}
// Callers test this before they touch args, so a call with too few arguments never reads past
// them.
bool CountIs(int argc, int wanted, const char* message) {
    if (argc == wanted) return true;
    Report(message);
    return false;
}

// The values of a call that passes `count` of them one by one, or one
// array whose first row holds them (exactly `count` when `exact`, else at
// least); null after the report otherwise.
ScriptValue* ValuesOf(int argc, ScriptValue* args, int count, bool exact, const char* countMessage,
                      const char* arrayMessage) {
    // The result points either at the arguments or straight into the array's first row, without a
    // copy, so it should be used at once and not kept. With `exact` false a longer row passes and
    // its extra values are ignored: gpu_set_blendmode_ext takes a row of three and uses the first
    // two.
    if (argc == count) return args;
    if (argc != 1) {
        Report(countMessage);
        return nullptr;
    }
    const ScriptValue& v = args[0];
    // The kind is tested before the array pointer, and the row count before the first row, so a
    // number, an empty array or a null one ends in the array message.
    if (v.kind == ValueKind::Array && v.arr && v.arr->rowCount >= 1) {
        const ArrayRow& row = v.arr->rows[0];
        if (exact ? row.length == count : row.length >= count) return row.values;
    }
    Report(arrayMessage);
    return nullptr;
}

// How a state's stored word reads as a getter's result.
enum class Read { Value, NonZero, Float, IsOne, IsZero };
// A plain Value is widened from an unsigned word, so it never reads as negative: 0xFFFFFFFF gives
// 4294967295. NonZero and IsOne differ for words above 1: a stored 2 is 1 under NonZero but 0
// under IsOne.
double ReadState(uint32_t bits, Read how) {
    switch (how) {
    case Read::NonZero: return bits != 0 ? 1 : 0;
    case Read::Float: return BitsFloat(bits);
    case Read::IsOne: return bits == 1 ? 1 : 0;
    case Read::IsZero: return bits == 0 ? 1 : 0;
    case Read::Value: break;
    }
    return bits;
}

// How a setter's value becomes a state's word.
enum class Write { Int, Bool, Float, Aniso };
// False means the value was refused and nothing may be stored. The word has been written even
// then, so callers must go by the return value and not by the word.
bool WordOf(ScriptValue* value, Write how, uint32_t* word) {
    switch (how) {
    case Write::Bool: *word = B(value, 0) ? 1 : 0; return true;
    case Write::Float: *word = FloatBits(F(value, 0)); return true;
    case Write::Aniso:
        *word = C(value, 0);
        // The only form with a range check. A value of 0 or 17 is refused with a debug message,
        // not with the run-time error that Report raises, and the old setting stays.
        if (*word >= 1 && *word <= 16) return true;
        Graphics_DebugOutput("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
        return false;
    case Write::Int: break;
    }
    *word = C(value, 0);
    return true;
}

// Stages run from 0 to SS_STAGES - 1. The per-stage built-ins and the snapshot keys test this
// before they reach the cache, since the number comes from a script.
bool StageValid(int stage) { return stage >= 0 && stage < SS_STAGES; }

// The shared body of the one-value render setters. The result is set to -1 before any check, so it
// is the same whether the state was stored or the call was refused.
void SetRender(ScriptValue* result, int argc, ScriptValue* args, int id, Write how, const char* message) {
    ScriptValue_SetReal(result, -1);
    uint32_t word;
    if (CountIs(argc, 1, message) && WordOf(args, how, &word)) RenderStateCache::SetState(id, word);
}
// The default 0 is written first and replaced only if the argument count is right, so a misused
// getter returns 0 after its error.
void GetRender(ScriptValue* result, int argc, int id, Read how, const char* message) {
    ScriptValue_SetReal(result, 0);
    if (CountIs(argc, 0, message)) ScriptValue_SetReal(result, ReadState(RenderStateCache::GetState(id), how));
}

// A sampler slot set on one stage; filtering and repeat go through the
// texture settings, which keep their per-stage flags beside the cache.
void SetSampler(int stage, int slot, uint32_t word) {
    // The word here is the script's yes or no, not yet the sampler's own. For SS_CLAMPU it says
    // "repeat", the opposite sense of the slot, which gpu_get_texrepeat reads as repeat when it
    // holds 0. Storing it directly in the cache would turn the setting round.
    if (slot == SS_MINLINEAR) Texture_SetInterpolationStage(stage, word != 0);
    else if (slot == SS_CLAMPU) Texture_SetRepeatStage(stage, word != 0);
    else RenderStateCache::SetSamplerState(stage, slot, word);
}
// The form with one value for all stages, and the form with (stage, value).
void SetSamplerAll(ScriptValue* result, int argc, ScriptValue* args, int slot, Write how, const char* message) {
    ScriptValue_SetReal(result, -1);
    uint32_t word;
    if (!CountIs(argc, 1, message) || !WordOf(args, how, &word)) return;
    // The value is converted once and the same word goes to each stage, so a refused anisotropy
    // leaves all stages as they were and prints one message, not one for each stage.
    for (int stage = 0; stage < SS_STAGES; ++stage) SetSampler(stage, slot, word);
}
void SetSamplerStage(ScriptValue* result, int argc, ScriptValue* args, int slot, Write how, const char* message) {
    ScriptValue_SetReal(result, -1);
    uint32_t word;
    if (!CountIs(argc, 2, message)) return;
    const int stage = I(args, 0);
    // A stage out of range is ignored without an error. It is tested before the value is
    // converted, so a bad stage with a bad anisotropy prints nothing.
    if (StageValid(stage) && WordOf(args + 1, how, &word)) SetSampler(stage, slot, word);
}
// Stage 0 answers for all stages. That holds after the all-stages setter, but once an _ext setter
// has given a stage its own value, only the _ext getter shows it.
void GetSampler(ScriptValue* result, int argc, int slot, Read how, double fallback, const char* message) {
    ScriptValue_SetReal(result, fallback);
    if (CountIs(argc, 0, message))
        ScriptValue_SetReal(result, ReadState(RenderStateCache::GetSamplerState(0, slot), how));
}
void GetSamplerStage(ScriptValue* result, int argc, ScriptValue* args, int slot, Read how, double fallback,
                     const char* message) {
    ScriptValue_SetReal(result, fallback);
    if (!CountIs(argc, 1, message)) return;
    const int stage = I(args, 0);
    // A stage out of range returns the fallback without an error, the same number that a wrong
    // argument count gives.
    if (StageValid(stage)) ScriptValue_SetReal(result, ReadState(RenderStateCache::GetSamplerState(stage, slot), how));
}

// Writes the four factors and the separate-alpha switch together, so no call leaves an alpha
// factor behind from an earlier mode. The form with two factors passes them again as the alpha
// pair, which is what gpu_get_blendmode compares.
void SetBlendFactors(uint32_t source, uint32_t dest, uint32_t sourceAlpha, uint32_t destAlpha, bool separate) {
    RenderStateCache::SetState(RS_SRCBLEND, source);
    RenderStateCache::SetState(RS_DESTBLEND, dest);
    RenderStateCache::SetState(RS_SRCBLENDALPHA, sourceAlpha);
    RenderStateCache::SetState(RS_DESTBLENDALPHA, destAlpha);
    RenderStateCache::SetState(RS_SEPARATEALPHA, separate ? 1 : 0);
}

// Gives the script an array holding the values in the order listed, so that order is part of each
// getter's contract.
void ReturnStates(ScriptValue* result, std::initializer_list<double> values) {
    Graphics_ReturnRealArray(result, values.begin(), static_cast<int>(values.size()));
}

}  // namespace

// ---- Setters ------------------------------------------------------------------------------

#define GPU_RENDER_SETTER(name, id, how, message) \
    GFX_BUILTIN(name) { SetRender(result, argc, args, id, Write::how, message); }
// Each use of the macro defines one built-in that calls SetRender. Bool stores exactly 0 or 1,
// while Int stores the converted word as it comes, which is why the matching enable getters use
// NonZero: any word but 0 reads as 1. A null message, as for gpu_set_alphatestref, selects the
// general argument-count text.
GPU_RENDER_SETTER(gpu_set_blendenable, RS_ALPHABLEND, Int,
                  "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)")
GPU_RENDER_SETTER(gpu_set_ztestenable, RS_ZENABLE, Int,
                  "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)")
GPU_RENDER_SETTER(gpu_set_zfunc, RS_ZFUNC, Int, "gpu_set_zfunc() - should be passed a single parameter")
GPU_RENDER_SETTER(gpu_set_zwriteenable, RS_ZWRITE, Bool,
                  "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)")
GPU_RENDER_SETTER(gpu_set_cullmode, RS_CULLMODE, Int, "gpu_set_cullmode() - should be passed a single parameter")
GPU_RENDER_SETTER(gpu_set_alphatestenable, RS_ALPHATEST, Bool,
                  "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)")
GPU_RENDER_SETTER(gpu_set_alphatestref, RS_ALPHAREF, Int, nullptr)
GPU_RENDER_SETTER(gpu_set_alphatestfunc, RS_ALPHAFUNC, Int,
                  "gpu_set_alphatestfunc() - should be passed a single parameter")
#undef GPU_RENDER_SETTER

// The range only when fog is switched on; switching it off keeps them.
GFX_BUILTIN(gpu_set_fog) {
    ScriptValue_SetReal(result, -1);
    // All four values are required even to switch fog off, and an array must have exactly four,
    // unlike the blend and colour-write setters, which accept longer rows.
    ScriptValue* v = ValuesOf(argc, args, 4, true,
                              "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                              "gpu_set_fog() - invalid array (must be 4 values)");
    if (!v) return;
    const uint32_t enable = C(v, 0);
    RenderStateCache::SetState(RS_FOGENABLE, enable);
    // The enable word is stored before this return, so switching off takes effect while colour,
    // start and end wait unchanged for a snapshot or gpu_get_fog.
    if (!enable) return;
    RenderStateCache::SetState(RS_FOGCOLOR, Colour_ToVertexARGB(C(v, 1), 0xFF));
    // The range is stored as float bits; gpu_get_fog and the snapshot table must read these two
    // states as floats to match.
    RenderStateCache::SetState(RS_FOGSTART, FloatBits(F(v, 2)));
    RenderStateCache::SetState(RS_FOGEND, FloatBits(F(v, 3)));
}

GFX_BUILTIN(gpu_set_blendmode) {
    ScriptValue_SetReal(result, -1);
    if (!CountIs(argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    GPU_SetBlendMode(I(args, 0));
    // Turns off the separate alpha that an earlier gpu_set_blendmode_ext_sepalpha switched on.
    RenderStateCache::SetState(RS_SEPARATEALPHA, 0);
}
GFX_BUILTIN(gpu_set_blendmode_ext) {
    ScriptValue_SetReal(result, -1);
    ScriptValue* v = ValuesOf(argc, args, 2, false, "gpu_set_blendmode_ext() - should be passed two parameters",
                              "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    // The same pair serves colour and alpha, with separate alpha off.
    if (v) SetBlendFactors(C(v, 0), C(v, 1), C(v, 0), C(v, 1), false);
}
GFX_BUILTIN(gpu_set_blendmode_ext_sepalpha) {
    ScriptValue_SetReal(result, -1);
    ScriptValue* v =
        ValuesOf(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                 "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
    if (v) SetBlendFactors(C(v, 0), C(v, 1), C(v, 2), C(v, 3), true);
}
GFX_BUILTIN(gpu_set_colourwriteenable) {
    ScriptValue_SetReal(result, -1);
    ScriptValue* v = ValuesOf(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                              "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
    // Each value counts as on when it isn't 0, so 2 or -1 switches a channel on just as 1 does.
    if (v) GPU_SetColourWrite(I(v, 0) != 0, I(v, 1) != 0, I(v, 2) != 0, I(v, 3) != 0);
}

#define GPU_SAMPLER_SETTERS(name, slot, how, message, messageExt)                                    \
    GFX_BUILTIN(name) { SetSamplerAll(result, argc, args, slot, Write::how, message); }              \
    GFX_BUILTIN(name##_ext) { SetSamplerStage(result, argc, args, slot, Write::how, messageExt); }
// Each use defines two built-ins: the plain name sets all stages from one value, and the same name
// with _ext takes a stage and a value. Slot and conversion are given once, so the two can't drift
// apart. The conversion has to fit the reading chosen for the slot among the getters below: a
// Float setter needs a Float getter, or the script would see the bit pattern as a whole number.
GPU_SAMPLER_SETTERS(gpu_set_texfilter, SS_MINLINEAR, Bool, "gpu_set_texfilter() - should be passed a single parameter",
                    "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)")
GPU_SAMPLER_SETTERS(gpu_set_texrepeat, SS_CLAMPU, Bool, "gpu_set_texrepeat() - should be passed a single parameter",
                    "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)")
GPU_SAMPLER_SETTERS(gpu_set_tex_mip_filter, SS_MIPFILTER, Int,
                    "gpu_set_texmipfilter() - should be passed a single parameter",
                    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)")
GPU_SAMPLER_SETTERS(gpu_set_tex_mip_bias, SS_MIPBIAS, Float, "gpu_set_texmipbias() - should be passed a single parameter",
                    "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)")
GPU_SAMPLER_SETTERS(gpu_set_tex_min_mip, SS_MINMIP, Float, "gpu_set_texminmip() - should be passed a single parameter",
                    "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)")
GPU_SAMPLER_SETTERS(gpu_set_tex_max_mip, SS_MAXMIP, Float, "gpu_set_texmaxmip() - should be passed a single parameter",
                    "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)")
GPU_SAMPLER_SETTERS(gpu_set_tex_max_aniso, SS_MAXANISO, Aniso,
                    "gpu_set_texmaxaniso() - should be passed a single parameter",
                    "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)")
GPU_SAMPLER_SETTERS(gpu_set_tex_mip_enable, SS_MIPENABLE, Int,
                    "gpu_set_texmipenable() - should be passed a single parameter", nullptr)
#undef GPU_SAMPLER_SETTERS

// ---- Getters ------------------------------------------------------------------------------

#define GPU_RENDER_GETTER(name, id, how) \
    GFX_BUILTIN(name) { GetRender(result, argc, id, Read::how, #name "() - shouldn't take any arguments"); }
GPU_RENDER_GETTER(gpu_get_blendenable, RS_ALPHABLEND, NonZero)
GPU_RENDER_GETTER(gpu_get_ztestenable, RS_ZENABLE, NonZero)
GPU_RENDER_GETTER(gpu_get_zfunc, RS_ZFUNC, Value)
GPU_RENDER_GETTER(gpu_get_zwriteenable, RS_ZWRITE, NonZero)
GPU_RENDER_GETTER(gpu_get_cullmode, RS_CULLMODE, Value)
GPU_RENDER_GETTER(gpu_get_blendmode_src, RS_SRCBLEND, Value)
GPU_RENDER_GETTER(gpu_get_blendmode_dest, RS_DESTBLEND, Value)
GPU_RENDER_GETTER(gpu_get_blendmode_srcalpha, RS_SRCBLENDALPHA, Value)
GPU_RENDER_GETTER(gpu_get_blendmode_destalpha, RS_DESTBLENDALPHA, Value)
GPU_RENDER_GETTER(gpu_get_alphatestenable, RS_ALPHATEST, NonZero)
GPU_RENDER_GETTER(gpu_get_alphatestref, RS_ALPHAREF, Value)
GPU_RENDER_GETTER(gpu_get_alphatestfunc, RS_ALPHAFUNC, Value)
#undef GPU_RENDER_GETTER

GFX_BUILTIN(gpu_get_fog) {
    // Arguments aren't counted here, so extra ones are ignored and no error is raised.
    const auto state = [](int id) { return RenderStateCache::GetState(id); };
    ReturnStates(result, {ReadState(state(RS_FOGENABLE), Read::NonZero), ReadState(state(RS_FOGCOLOR), Read::Value),
                          ReadState(state(RS_FOGSTART), Read::Float), ReadState(state(RS_FOGEND), Read::Float)});
}

// The mode whose factors the blend states hold, or -1 when they hold
// another pair or the alpha factors differ.
GFX_BUILTIN(gpu_get_blendmode) {
    ScriptValue_SetReal(result, -1);
    if (!CountIs(argc, 0, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    const uint32_t source = RenderStateCache::GetState(RS_SRCBLEND), dest = RenderStateCache::GetState(RS_DESTBLEND);
    // A mode is reported only if the alpha factors repeat the colour ones. The separate-alpha
    // switch isn't consulted, so gpu_set_blendmode_ext_sepalpha with two equal pairs still reads
    // as a mode.
    if (source != RenderStateCache::GetState(RS_SRCBLENDALPHA) || dest != RenderStateCache::GetState(RS_DESTBLENDALPHA))
        return;
    // The position in the table is the mode number: factors 5 and 2 return 1, factors 1 and 4
    // return 3. The pairs all differ, so at most one matches, and the -1 set above remains when
    // none does.
    static const struct {
        uint32_t source, dest;
    } kModes[] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
    for (int mode = 0; mode < 4; ++mode)
        if (kModes[mode].source == source && kModes[mode].dest == dest) ScriptValue_SetReal(result, mode);
}
GFX_BUILTIN(gpu_get_blendmode_ext) {
    ScriptValue_SetReal(result, -1);
    // The -1 stays as a plain number after a wrong count; only a correct call returns an array.
    if (CountIs(argc, 0, "gpu_get_blendmode_ext() - shouldn't take any arguments"))
        ReturnStates(result, {double(RenderStateCache::GetState(RS_SRCBLEND)),
                              double(RenderStateCache::GetState(RS_DESTBLEND))});
}
GFX_BUILTIN(gpu_get_blendmode_ext_sepalpha) {
    ScriptValue_SetReal(result, -1);
    if (CountIs(argc, 0, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments"))
        ReturnStates(result, {double(RenderStateCache::GetState(RS_SRCBLEND)),
                              double(RenderStateCache::GetState(RS_DESTBLEND)),
                              double(RenderStateCache::GetState(RS_SRCBLENDALPHA)),
                              double(RenderStateCache::GetState(RS_DESTBLENDALPHA))});
}
GFX_BUILTIN(gpu_get_colourwriteenable) {
    ScriptValue_SetReal(result, 0);
    if (!CountIs(argc, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const uint32_t mask = RenderStateCache::GetState(RS_COLORWRITE);
    // One bit for each channel, lowest first, in the order in which the setter takes them. The
    // shift binds tighter than the &, so a mask of 5 gives 1, 0, 1, 0.
    ReturnStates(result, {double(mask & 1), double(mask >> 1 & 1), double(mask >> 2 & 1), double(mask >> 3 & 1)});
}

#define GPU_SAMPLER_GETTERS(name, slot, how, fallback, message, messageExt)                                     \
    GFX_BUILTIN(name) { GetSampler(result, argc, slot, Read::how, fallback, message); }                         \
    GFX_BUILTIN(name##_ext) { GetSamplerStage(result, argc, args, slot, Read::how, fallback, messageExt); }
// Each use defines the plain getter, which reads stage 0, and its _ext form, which takes a stage.
// The filter is on only for a word of exactly 1. The repeat getter uses IsZero because its slot
// stores clamping: 0 there returns 1 to the script.
GPU_SAMPLER_GETTERS(gpu_get_texfilter, SS_MINLINEAR, IsOne, 0, "gpu_get_texfilter() - shouldn't take any arguments",
                    "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_texrepeat, SS_CLAMPU, IsZero, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
                    "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_mip_filter, SS_MIPFILTER, Value, -1,
                    "gpu_get_texmipfilter() - shouldn't take any arguments",
                    "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_mip_bias, SS_MIPBIAS, Float, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
                    "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_min_mip, SS_MINMIP, Float, -1, "gpu_get_texminmip() - shouldn't take any parameters",
                    "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_max_mip, SS_MAXMIP, Float, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
                    "gpu_get_texmaxmip_ext() - should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_max_aniso, SS_MAXANISO, Value, -1,
                    "gpu_get_texmaxaniso() - shouldn't take any parameters",
                    "gpu_get_texmaxaniso_ext() - should take stage index")
GPU_SAMPLER_GETTERS(gpu_get_tex_mip_enable, SS_MIPENABLE, Value, -1,
                    "gpu_get_texmipenable() - shouldn't take any parameters",
                    "gpu_get_texmipenable_ext() - should take stage index")
#undef GPU_SAMPLER_GETTERS

// ---- The state stack and snapshots --------------------------------------------------------

GFX_BUILTIN(gpu_push_state) { RenderStateCache::PushState(); }
// Meant to follow a gpu_push_state. Neither of the two looks at its arguments or writes a result.
GFX_BUILTIN(gpu_pop_state) { RenderStateCache::PopState(); }

namespace {

// The keys of a snapshot: render keys by state id, sampler key stems (each
// followed by a stage number 0..7) by slot. Both built-ins read this one
// table, so a snapshot restores exactly what it holds.
struct StateKey {
    // The map key itself for a render state, or its stem for a sampler slot. Changing a name would
    // make maps saved under the old one lose that setting, since unknown keys are ignored.
    const char* name;
    int index;
    // Chooses between a number and a bit pattern, for saving and restoring alike. With the wrong
    // flag a fog start of 1.0 would appear in the map as 1065353216.
    bool isFloat;
};
// A render state missing from this table is neither saved nor restored, so a new state needs a row
// here to take part in snapshots.
const StateKey kRenderKeys[] = {
    {"blendenable", RS_ALPHABLEND, false},     {"ztestenable", RS_ZENABLE, false},
    {"zfunc", RS_ZFUNC, false},                {"zwriteenable", RS_ZWRITE, false},
    {"fogenable", RS_FOGENABLE, false},        {"fogcolor", RS_FOGCOLOR, false},
    {"fogstart", RS_FOGSTART, true},           {"fogend", RS_FOGEND, true},
    {"cullmode", RS_CULLMODE, false},          {"srcblend", RS_SRCBLEND, false},
    {"destblend", RS_DESTBLEND, false},        {"srcblendalpha", RS_SRCBLENDALPHA, false},
    {"destblendalpha", RS_DESTBLENDALPHA, false}, {"sepalphaenable", RS_SEPARATEALPHA, false},
    {"colorwriteenable", RS_COLORWRITE, false}, {"alphatestenable", RS_ALPHATEST, false},
    {"alphatestref", RS_ALPHAREF, false},      {"alphatestfunc", RS_ALPHAFUNC, false},
};
// No stem is the beginning of another, and SetNamedState relies on that: it takes the first stem
// that matches. A new one must keep to this, or its keys could be claimed by the shorter stem.
const StateKey kSamplerKeys[] = {
    {"magfilter", 0, false}, {"minfilter", 1, false}, {"mipfilter", SS_MIPFILTER, false},
    {"addressu", SS_CLAMPU, false}, {"addressv", SS_CLAMPV, false}, {"mipmip", SS_MINMIP, true},
    {"maxmip", SS_MAXMIP, true}, {"mipbias", SS_MIPBIAS, true}, {"maxaniso", SS_MAXANISO, false},
    {"mipenable", SS_MIPENABLE, false},
};

// A double holds each 32-bit whole number and each float exactly, so nothing is rounded on the way
// into the map.
double SnapshotValue(uint32_t bits, bool isFloat) { return isFloat ? double(BitsFloat(bits)) : double(bits); }

// Whole numbers go through 64 bits so that a stored word above 2^31 (a
// colour with its alpha byte) comes back as the same 32 bits.
uint32_t StateWord(ScriptValue* value, bool isFloat) {
    if (isFloat) return FloatBits(static_cast<float>(ScriptValue_ToReal(value)));
    // The cast keeps the low 32 bits: 4278190080 becomes 0xFF000000, and -1 becomes 0xFFFFFFFF.
    return static_cast<uint32_t>(ScriptValue_ToInt64(value));
}

// The stage after a sampler stem: its leading decimal digits, 0 when there
// are none; anything past 7 is no stage.
int StageOf(const char* rest) {
    int stage = 0;
    for (; *rest >= '0' && *rest <= '9'; ++rest) {
        stage = stage * 10 + (*rest - '0');
        // Leaving at the first value past the range also keeps a long row of digits from
        // overflowing the int: "12" stops at 12 and gives -1. Text after the digits is ignored, so
        // "3x" is stage 3.
        if (stage >= SS_STAGES) return -1;
    }
    return stage;
}

// Applies one map entry. Render keys must match in full and are tried first; after that a sampler
// key needs only its stem, so "mipbias3" sets stage 3 and a bare "mipbias" stage 0. A key that
// matches nothing is ignored, which lets a script keep entries of its own in the map.
void SetNamedState(const char* key, ScriptValue* value) {
    for (const StateKey& k : kRenderKeys)
        if (!std::strcmp(key, k.name)) {
            RenderStateCache::SetState(k.index, StateWord(value, k.isFloat));
            return;
        }
    for (const StateKey& k : kSamplerKeys) {
        const size_t length = std::strlen(k.name);
        if (std::strncmp(key, k.name, length)) continue;
        const int stage = StageOf(key + length);
        // A matched stem with a bad stage, such as "mipbias9", sets nothing and still ends the
        // search.
        if (StageValid(stage)) RenderStateCache::SetSamplerState(stage, k.index, StateWord(value, k.isFloat));
        return;
    }
}

}  // namespace

GFX_BUILTIN(gpu_get_state) {
    // Held for the whole call, because the map pointer taken from the id is used until the last
    // entry is added.
    DsMutexScope lock;
    // Each call makes a new map and hands its id to the script. Nothing here keeps or frees it, so
    // the script has to destroy it.
    const int32_t id = DsMap_CreateEmpty();
    CDS_Map* map = DsMap_Get(id);
    for (const StateKey& k : kRenderKeys)
        map->AddNamed(k.name, SnapshotValue(RenderStateCache::GetState(k.index), k.isFloat), nullptr);
    for (const StateKey& k : kSamplerKeys)
        for (int stage = 0; stage < SS_STAGES; ++stage) {
            // The longest stems have 9 characters, so with one stage digit and the closing zero 11
            // of the 32 bytes are used.
            char key[32];
            std::snprintf(key, sizeof key, "%s%d", k.name, stage);
            map->AddNamed(key, SnapshotValue(RenderStateCache::GetSamplerState(stage, k.index), k.isFloat), nullptr);
        }
    ScriptValue_SetReal(result, id);
}

GFX_BUILTIN(gpu_set_state) {
    // The result stays -1 on success as well, so it tells a script nothing about whether the map
    // was applied.
    ScriptValue_SetReal(result, -1);
    if (!CountIs(argc, 1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    // Taken before the lookup and held through the loop, so the map can't be changed or freed by
    // another holder of the lock while its entries are read.
    DsMutexScope lock;
    CDS_Map* map = DsMap_Get(I(args, 0));
    if (!map) {
        Report("gpu_set_state() - ds_map index is invalid");
        return;
    }
    // Entries are applied one by one in the map's own order. A state without an entry keeps its
    // current value, so a map with only "cullmode" changes just that. Keys that aren't strings, or
    // have no text, are skipped before the text is used.
    for (DsMapEntry* e = map->Next(nullptr); e; e = map->Next(e))
        if (e->key.kind == ValueKind::String && e->key.str && e->key.str->text)
            SetNamedState(e->key.str->text, &e->value);
}

}  // namespace gfx
