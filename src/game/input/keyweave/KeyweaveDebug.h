#pragma once
// The keyweave scripts report through debug lines only, never through
// errors: a line joined from texts and values, each as `string` writes it.

#include "GameCode.h"

namespace ksl {

template <class... A>
void keyweave_debug_line(CInstance* self, CInstance* other, const A&... parts) {
    Value line("");
    ((line += Call(kslFunc_string, self, other, parts)), ...);
    Call(kslFunc_show_debug_message, self, other, line);
}

}  // namespace ksl
