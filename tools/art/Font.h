#pragma once
// The program's own pixel fonts: a 3 x 5 face with both cases for labels and
// a 5 x 7 capital face for titles. Glyphs are one pixel apart.

#include <string>

#include "Canvas.h"

namespace art {

enum class Face { Small, Large };

// Draws `text` with its top-left corner at (x, y), each font pixel a
// `scale` x `scale` block. Characters without a glyph draw a box.
void DrawText(Canvas& canvas, int x, int y, const std::string& text, Colour colour, Face face, int scale = 1);
int TextWidth(const std::string& text, Face face, int scale = 1);
int TextHeight(Face face, int scale = 1);

}  // namespace art
