#pragma once
// draw_self for the level blocks, until the drawing built-ins are
// registered: the instance's sprite as the engine draws it by default.

#include "GameCode.h"
#include "Graphics/Graphics_RoomDraw.h"

inline void DrawSelf(CInstance* self, CInstance* other) {
    if (kslFunc_draw_self.id >= 0) {
        ksl::Call(kslFunc_draw_self, self, other);
    } else {
        Instance_DrawDefault(self);
    }
}
