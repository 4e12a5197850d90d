// WobblySprite: its sprite drawn with wobbling corners.
#include "GameCode.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"

using namespace ksl;

// The engine skips its default drawing for an object with a Draw event, so only this call shows
// the sprite.
void ksl_Object_WobblySprite_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawWobblySprite(self, other, Real(self, kslVar_sprite_index), Real(self, kslVar_image_index), Real(self, kslVar_x),
                     Real(self, kslVar_y));
}
