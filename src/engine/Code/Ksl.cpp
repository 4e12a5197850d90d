#include "Code/Ksl.h"

#include <cmath>

namespace ksl {

double Mod(double a, double b) { return std::fmod(a, b); }

Value CallArgs(const CompiledNameCell& fn, CInstance* self, CInstance* other, int argc, ScriptValue** args) {
    Value result;
    Builtin_CallById(self, other, &result.v, argc, fn.id, args, fn.name);
    return result;
}

const ScriptValue* Arg(int argc, ScriptValue** args, int i) {
    static const ScriptValue undefined = {{0}, 0, ValueKind::Undefined};
    return i < argc && args && args[i] ? args[i] : &undefined;
}

}  // namespace ksl
