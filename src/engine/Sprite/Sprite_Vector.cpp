// Stand-in until vector sprites are built: the shape workers of a sprite.
// Until then no sprite holds vector data, so no shape is hit or drawn.
#include "Sprite/Sprite_Class.h"

bool CSprite::CollisionShape(int, float, float, float, float, float, float, float) { return false; }

void CSprite::DrawShape(int, int, int, float, float, float, float, float, uint32_t, uint32_t, float) {}

// A shape string draws nothing, whatever the sprite holds.
void CSprite::DrawShapeString(int, const char*, float, float, float, float, float, uint32_t, uint32_t, float) {}
