#pragma once
// The particle handles a stage object owns, released once: its types, then
// its emitter, then its system. Each released handle is set to -1, so a
// later release event (a destroy after the room's end, the game's end)
// finds nothing to release.
#include <initializer_list>

#include "GameCode.h"

namespace ksl {

inline bool TakeHandle(CInstance* self, const CompiledNameCell& var, double& handle) {
    const Value v = Get(self, var);
    if (!v.IsNumber() || Lt(v.Real(), 0)) return false;
    handle = v.Real();
    Set(self, var, -1);
    return true;
}

inline void ReleaseParticles(CInstance* self, CInstance* other, std::initializer_list<const CompiledNameCell*> types,
                             const CompiledNameCell& emitter, const CompiledNameCell& system) {
    double handle = 0;
    for (const CompiledNameCell* type : types) {
        if (TakeHandle(self, *type, handle)) Call(kslFunc_part_type_destroy, self, other, handle);
    }
    const double sys = Real(self, system);
    if (TakeHandle(self, emitter, handle) && Ge(sys, 0)) Call(kslFunc_part_emitter_destroy, self, other, sys, handle);
    if (TakeHandle(self, system, handle)) Call(kslFunc_part_system_destroy, self, other, handle);
}

}  // namespace ksl
