#pragma once
// Immediate-mode 2D drawing: the draw colour and alpha, the circle
// precision, clears of the render target, the shapes and the script-built
// primitive list. Every shape writes its vertices straight into the vertex
// batch; nothing but the primitive list keeps geometry between calls.

#include <cstdint>

// Draw state. Draw_Init (start-up) sets the circle precision and marks the
// game data's draw colour as owed to the first game start. The colour is an engine colour (red in bits 0-7); the alpha
// is kept as its byte (alpha x 255 truncated).
void Draw_Init();
// True once after Draw_Init: the first game start applies the game data's
// draw colour.
bool Draw_TakeStartColourPending();
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
uint32_t Draw_GetColour();
double Draw_GetAlpha();
uint32_t Draw_GetAlphaByte();
// The draw colour and alpha as one vertex colour word (0xAARRGGBB).
uint32_t Draw_GetVertexColour();
// A vertex colour word (0xAARRGGBB) taken as the draw colour as it stands
// (the game data's "@@DrawColour"); the alpha byte is not touched.
void Draw_SetVertexColourWord(uint32_t word);
void Draw_SetCirclePrecision(int precision);
int Draw_GetCirclePrecision();
// Text drawing's reset at a game's end: opaque black, alpha 1.
void Draw_ResetColour();

// Clears colour, depth and stencil of the current targets. `word` is an
// engine colour with the alpha in bits 24-31.
void Draw_Clear(uint32_t word);
void Draw_ClearAlpha(uint32_t colour, float alpha);

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t c);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float w);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
// Colours here are vertex colours (0xAARRGGBB).
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                          bool outline);
// Colours here are vertex colours (0xAARRGGBB).
void Draw_RoundRectCore(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                        bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int direction, bool showBack, bool showBorder);

// The primitive list. `texture` is -1, a texture id, or a texture page
// entry handle (Graphics_Texture.h).
constexpr int PrimitiveList_Capacity = 1001;
void Draw_PrimitiveBegin(int kind, int64_t texture);
void Draw_PrimitiveVertex(float x, float y);
void Draw_PrimitiveVertexColour(float x, float y, uint32_t c, float alpha);
void Draw_PrimitiveVertexTexture(float x, float y, float u, float v);
void Draw_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t c, float alpha);
void Draw_PrimitiveEnd();
int Draw_PrimitiveCount();

// Pixel helpers of image saving (4 bytes a pixel).
void Pixels_SwapRedBlue(uint8_t* pixels, int width, int height);
void Pixels_SetOpaque(uint8_t* pixels, int width, int height);

