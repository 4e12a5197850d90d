/*
 * Lets scripts bind functions of external libraries and call them by a numeric id. The define
 * functions gather argument types and pass them through Define to DLL_Define, whose id the script
 * keeps; the call functions copy the script's arguments into a local array and hand it to DLL_Call
 * with that id. There is a general form with a variable argument count and numbered forms for 0 to
 * 8 arguments, made from templates.
 */
#include "Function/Function_External.h"

#include <cstdio>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/RunFlags.h"
#include "Function/Function_Shorthand.h"

// ---- Built-ins -------------------------------------------------------------------------------

namespace {

// Last step of the define functions. A negative id is reported and still returned, so the script
// can test for it and external_call can turn it away.
void Define(ScriptValue* result, const char* file, const char* function, int conv, int count, const int* types,
            bool textResult) {
    int id = DLL_Define(file, function, conv, count, types, textResult);
    if (id < 0) Error_Show("Error defining an external function.", false);
    ScriptValue_SetReal(result, id);
}

// Arguments are file, function, calling convention, result type, argument count, then one type for
// each argument. The result stays -1 on the early returns.
BUILTIN(external_define) {
    (void)self;
    (void)other;
    ScriptValue_SetReal(result, -1);
    int count = Arg_GetInt32(argc, args, 4);
    // Since argc is at least 5 and must equal count + 5, a negative count cannot pass. The sum is
    // made in 64 bits so that a huge count does not overflow.
    if (argc < 5 || int64_t(argc) != int64_t(count) + 5) {
        Error_Show("Wrong number of arguments to external_define()", false);
        return;
    }
    if (count > 16) {
        Error_Show("DLL functions can have at most 16 arguments", false);
        return;
    }
    int types[16];
    for (int i = 0; i < count; i++)
        types[i] = Arg_GetInt32(argc, args, 5 + i);
    // The type check applies only above 4 arguments; with 4 or fewer, types other than 0 are let
    // through.
    for (int i = 0; i < count && count > 4; i++)
        if (types[i] != 0) {
            Error_Show("DLL functions with more than 4 arguments cannot have string arguments", false);
            return;
        }
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), Arg_GetInt32(argc, args, 2),
           count, types, Arg_GetInt32(argc, args, 3) == 1);
}

// external_define0 .. 4: types from their arguments, the result type last.
template <int N>
BUILTIN(ExternalDefineN) {
    (void)self;
    (void)other;
    // Type 1 is kept and other values become 0. For N = 2 the types are arguments 2 and 3 and the
    // result type is argument 4, five in all.
    int types[4] = {};
    for (int i = 0; i < N; i++)
        types[i] = Arg_GetInt32(argc, args, 2 + i) == 1 ? 1 : 0;
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), 0, N, types,
           Arg_GetInt32(argc, args, 2 + N) == 1);
}
// external_define5 .. 8: reals only, the result type third.
template <int N>
BUILTIN(ExternalDefineReals) {
    (void)self;
    (void)other;
    // The types stay all zero, so the script passes no argument types and the count of arguments
    // is 3 whatever N is.
    int types[8] = {};
    Define(result, Arg_GetString(argc, args, 0), Arg_GetString(argc, args, 1), 0, N, types,
           Arg_GetInt32(argc, args, 2) == 1);
}

BUILTIN(external_call) {
    (void)self;
    (void)other;
    int id = Arg_GetInt32(argc, args, 0);
    if (id < 0) {
        ScriptValue_SetReal(result, -1);
        return;
    }
    // Collected apart from result and moved in at the end, after the old content of result is
    // released. It stays 0 when there are more than 16 arguments and no call is made.
    ScriptValue answer;
    ScriptValue_InitReal(&answer, 0);
    int count = argc - 1;
    if (count >= 0 && count <= 16) {
        ScriptValue values[17];
        for (int i = 0; i < 17; i++) ScriptValue_InitReal(&values[i], 0);
        for (int i = 0; i < count; i++) values[i] = args[1 + i];  // borrowed, not released
        DLL_Call(id, count, values, &answer);
    }
    ScriptValue_Free(result);
    ScriptValue_Place(result, answer);
}

// Passes exactly N values: missing arguments become 0 and surplus ones are ignored. With N = 4 and
// two values given, the last two are 0. The copies are borrowed from args and not released here.
template <int N>
BUILTIN(ExternalCallN) {
    (void)self;
    (void)other;
    ScriptValue values[9];
    int count = argc - 1 < N ? (argc - 1 > 0 ? argc - 1 : 0) : N;
    for (int i = 0; i < N; i++) ScriptValue_InitReal(&values[i], 0);
    for (int i = 0; i < count; i++) values[i] = args[1 + i];
    DLL_Call(Arg_GetInt32(argc, args, 0), N, values, result);
}

BUILTIN(external_free) {
    (void)self;
    (void)other;
    (void)result;
    // Takes a string, not the id that a define returned.
    DLL_Free(Arg_GetString(argc, args, 0));
}

}  // namespace

void External_RegisterFunctions() {
    // -1 leaves the argument count open; external_define checks it by itself.
    Builtin_Register("external_define", external_define, -1, 0);
    Builtin_Register("external_call", external_call, -1, 0);
    Builtin_Register("external_free", external_free, 1, 0);
    static const BuiltinFunction defines[9] = {ExternalDefineN<0>,      ExternalDefineN<1>,      ExternalDefineN<2>,
                                               ExternalDefineN<3>,      ExternalDefineN<4>,      ExternalDefineReals<5>,
                                               ExternalDefineReals<6>,  ExternalDefineReals<7>,  ExternalDefineReals<8>};
    static const BuiltinFunction calls[9] = {ExternalCallN<0>, ExternalCallN<1>, ExternalCallN<2>,
                                             ExternalCallN<3>, ExternalCallN<4>, ExternalCallN<5>,
                                             ExternalCallN<6>, ExternalCallN<7>, ExternalCallN<8>};
    // Matches the templates: N + 3 up to four arguments, then a fixed 3 for the forms that take
    // only reals.
    static const int defineArgs[9] = {3, 4, 5, 6, 7, 3, 3, 3, 3};
    char name[32];
    for (int n = 0; n <= 8; n++) {
        // The buffer is overwritten for the next name, so a registered name cannot depend on it.
        snprintf(name, sizeof name, "external_define%d", n);
        Builtin_Register(name, defines[n], defineArgs[n], 0);
        snprintf(name, sizeof name, "external_call%d", n);
        Builtin_Register(name, calls[n], n + 1, 0);
    }
}
