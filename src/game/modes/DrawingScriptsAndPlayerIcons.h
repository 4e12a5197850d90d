#pragma once
// Drawing scripts: the tournament's player icons, wobbly sprites, the
// worm head's parts, a black screen and the lighting values.

#include "GameCode.h"

namespace ksl {

// The icon of entrant e (from 0; -1 an undecided slot): the backing sprite
// in the entrant's colour with its number, enlarged and blinking while it
// flashes. Leaves colour white, alignment centred and the font fMenu.
void drawPlayerIconAtFlash(CInstance* self, CInstance* other, double entrant, double x, double y, bool flash);
// Row `row` of the icon grid: x, y, entrant, flash.
void storePlayerIconInGridPlayerIndexAtINDEX(CInstance* self, CInstance* other, double grid, double entrant,
                                             double x, double y, double row, const Value& flash);
// The sprite with its four corners each circling on its own.
void drawWobblySprite(CInstance* self, CInstance* other, double sprite, double image, double x, double y);
// Runs each part's user event 0 with the part moved into the frame of
// the worm's head, then puts it back.
void drawHeadPart(CInstance* self, CInstance* other, double part);
void blackScreen(CInstance* self, CInstance* other);
void setLightingLightDarkAlpha(CInstance* self, CInstance* other, double light, double dark, double alpha);

}  // namespace ksl
