#pragma once
// The frame-rate watch of the System, the named text styles that put the
// text drawing state (font, alignments, colour, alpha) into a known
// setting, and the start of a sentence's flying letter.

#include "GameCode.h"

namespace ksl {

// On the calling instance (the System): the averaging window.
void init_fpsAvg(CInstance* self, CInstance* other);
void reset_fpsAvgTimer(CInstance* self, CInstance* other);
void update_fpsAvg(CInstance* self, CInstance* other);

// Alignments: 0 left or top, 1 centre or middle, 2 right or bottom.
void drawSetHV(CInstance* self, CInstance* other, double horizontal, double vertical);
// Top left, white, opaque; the font stays.
void drawSetNormal(CInstance* self, CInstance* other);
// The normal style in the console font.
void consoleStyle(CInstance* self, CInstance* other);
// fMenu, centred above the point, white, opaque.
void countDownStyleNormal(CInstance* self, CInstance* other);
// fMenu, centred on the point, white, opaque.
void lastScreenStyle(CInstance* self, CInstance* other);
// The font given, centred on the point, in the caller's image_blend.
void letterStyleFont(CInstance* self, CInstance* other, double font);

// A new Letter flying from below the view to (camDestX, camDestY); its id.
double makeLetterFontAtOffset(CInstance* self, CInstance* other, const Value& character, double font,
                              double camDestX, double camDestY);

}  // namespace ksl
