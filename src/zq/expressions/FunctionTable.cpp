/*
 * Names the built-in functions, computes them, and registers the game's own. Set-up writes each
 * name with a code into the table for its number of arguments, and the dispatcher for that number
 * turns code and operands into a result. A code has meaning only together with its table: 0 is
 * abs, the dead zone, clamp or min. Game-defined functions skip the codes and go as leaves into
 * the input name map.
 */
#include "zq/expressions/FunctionTable.h"

#include <cmath>
#include <vector>

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/expressions/ExpressionTree.h"

namespace ksl {

namespace {

enum Code1 { kAbs = 0, kSign };
enum Code3 { kClamp = 0, kLerp, kUnlerp, kApproach };
enum CodeX { kMin = 0, kMax, kMean, kNear, kFar };

// Keeps the name cell of the global, not the map itself. The map is looked up when the entry is
// written, so all four maps must exist by then; none is created here.
struct Entry {
    const char* name;
    const CompiledNameCell& table;
    double code;
};

}  // namespace

void zq_input_ast_InFuncDef_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_ast_InFuncDef_init");
    // Synonyms share a code: mean, avg and average all store 2. The dead zone has no enum, since 0
    // is the one code its dispatcher accepts.
    const Entry entries[] = {
        {"abs", kslVar_g_zq_input_ast_InFuncDef_map1, kAbs},       {"sign", kslVar_g_zq_input_ast_InFuncDef_map1, kSign},
        {"deadzone", kslVar_g_zq_input_ast_InFuncDef_map2, 0},     {"dz", kslVar_g_zq_input_ast_InFuncDef_map2, 0},
        {"clamp", kslVar_g_zq_input_ast_InFuncDef_map3, kClamp},   {"lerp", kslVar_g_zq_input_ast_InFuncDef_map3, kLerp},
        {"unlerp", kslVar_g_zq_input_ast_InFuncDef_map3, kUnlerp}, {"approach", kslVar_g_zq_input_ast_InFuncDef_map3, kApproach},
        {"min", kslVar_g_zq_input_ast_InFuncDef_mapx, kMin},       {"max", kslVar_g_zq_input_ast_InFuncDef_mapx, kMax},
        {"mean", kslVar_g_zq_input_ast_InFuncDef_mapx, kMean},     {"avg", kslVar_g_zq_input_ast_InFuncDef_mapx, kMean},
        {"average", kslVar_g_zq_input_ast_InFuncDef_mapx, kMean},  {"near", kslVar_g_zq_input_ast_InFuncDef_mapx, kNear},
        {"far", kslVar_g_zq_input_ast_InFuncDef_mapx, kFar},
    };
    for (const Entry& e : entries) Call(kslFunc_ds_map_set, self, other, Global(e.table), e.name, e.code);
}

double zq_input_ast_InFuncDef_call1(double code, double v) {
    switch (Int(code)) {
        case kAbs: return std::fabs(v);
        case kSign: return Lt(v, 0) ? -1 : Gt(v, 0) ? 1 : 0;
        default: return 0;
    }
}

// The one two-argument function, the dead zone: b is its radius.
double zq_input_ast_InFuncDef_call2(const Value& code, double a, double b) {
    if (!code.IsNumber() || Gt(std::fabs(code.Real()), 0)) return 0;
    // Passes a through unscaled once it reaches the radius, with a small tolerance: for radius
    // 0.2, -0.2 stays -0.2 and 0.1 becomes 0.
    return (std::fabs(a) - b) + kEpsilon >= -kEpsilon ? a : 0;
}

double zq_input_ast_InFuncDef_call3(double code, double a, double b, double c) {
    switch (Int(code)) {
        // The lower bound is tested first, so it wins for a small a when the bounds are crossed:
        // clamp(1, 5, 3) gives 5.
        case kClamp: return Lt(a, b) ? b : !Gt(a, c) ? a : c;
        case kLerp: return a + (b - a) * c;
        // Equal ends give 0 rather than a division by zero; unlerp(5, 0, 20) is 0.25.
        case kUnlerp: return Eq(b, c) ? 0 : (a - b) / (c - b);
        case kApproach:
            // The step is taken as given: a negative one moves away.
            if (Lt(a, b)) return Lt(a + c, b) ? a + c : b;
            // Coming from above, the step stops at b: approach(7, 5, 3) would reach 4 and gives 5.
            return Gt(a - c, b) ? a - c : b;
        default: return 0;
    }
}

double zq_input_ast_InFuncDef_callx(double code, const double* values, size_t n) {
    // Must precede the read of values[0]: an empty vector's data pointer may be null, and the
    // script entry below can pass one.
    if (n == 0) return 0;
    double result = values[0];
    switch (Int(code)) {
        case kMin:
            for (size_t i = 1; i < n; ++i) if (Lt(values[i], result)) result = values[i];
            return result;
        case kMax:
            for (size_t i = 1; i < n; ++i) if (Gt(values[i], result)) result = values[i];
            return result;
        case kMean:
            for (size_t i = 1; i < n; ++i) result += values[i];
            return result / static_cast<double>(n);
        case kNear:
        case kFar: {
            // The first value is the reference; ties keep the earlier candidate.
            if (n == 1) return result;
            // The search starts from the first candidate, so the loop begins at 2. near(5, 1, 7,
            // 3) has distances 4, 2 and 2 and gives 7.
            double best = values[1], distance = std::fabs(values[1] - result);
            for (size_t i = 2; i < n; ++i) {
                double d = std::fabs(values[i] - result);
                if (Int(code) == kNear ? Lt(d, distance) : Gt(d, distance)) best = values[i], distance = d;
            }
            return best;
        }
        default: return 0;
    }
}

void zq_input_define(CInstance* self, CInstance* other, const Value& name, double script, const Value& data) {
    ScriptTraceScope trace("ksl_Script_zq_input_define");
    // The leaf goes into whichever map the global holds now, so zq_input_parse_init, which puts a
    // new map there, has to run first.
    Call(kslFunc_ds_map_set, self, other, Global(kslVar_g_zq_input_parse_inputMap),
         Call(kslFunc_string_lower, self, other, name), zq_input_leaf_InFunc(script, data));
}

}  // namespace ksl

KSL_SCRIPT(zq_input_ast_InFuncDef_init)
KSL_SCRIPT(zq_input_ast_InFuncDef_call1)
KSL_SCRIPT(zq_input_ast_InFuncDef_call2)
KSL_SCRIPT(zq_input_ast_InFuncDef_call3)

// The values come as a library array.
ScriptValue* ksl_Script_zq_input_ast_InFuncDef_callx(CInstance*, CInstance*, ScriptValue* result, int argc,
                                                     ScriptValue** args) {
    using namespace ksl;
    Value values(Arg(argc, args, 1));
    std::vector<double> numbers;
    for (double i = 0, n = zq_array_length(values); i < n; ++i) numbers.push_back(zq_array_wget(values, i).Real());
    return Return(result, zq_input_ast_InFuncDef_callx(ArgReal(argc, args, 0), numbers.data(), numbers.size()));
}

// The data value is undefined when only two arguments come.
ScriptValue* ksl_Script_zq_input_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                        ScriptValue** args) {
    using namespace ksl;
    zq_input_define(self, other, Value(Arg(argc, args, 0)), ArgReal(argc, args, 1), Value(Arg(argc, args, 2)));
    return Return(result, 0);
}
