// Drawing a sprite frame: the frame index wrapped into the frame count, the
// cull test against the view (before any vertex is made, so off-view
// sprites cost a few comparisons), then the renderer's texture-page-entry
// draw of a bitmap frame, the vector frame of a vector sprite, or the
// skeleton of a skeletal sprite.
#include <cmath>

#include "Code/Console.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Object/Skeleton_Kit.h"
#include "Sprite/Sprite_Class.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint32_t kWhite = 0xFFFFFFFF;  // every bit set
// Sprite angles come in degrees. The texture and page-entry draws below take the radians made
// here, while the vector and skeleton draws are handed the degrees unchanged.
inline float Radians(float degrees) { return degrees * kPi / 180.0f; }

// Whether a frame centred near (x, y) with radius r lies wholly off the
// view. `consult3D`: the 3D mode suspends the test too (DrawExt).
bool Culled(const CSprite& s, float x, float y, float r, bool consult3D) {
    // A skeletal sprite is never culled, whatever radius is passed in, and g_SpriteNoCull switches
    // the test off for every kind.
    if ((consult3D && D3D_GetMode()) || g_SpriteNoCull || s.kind == SPRITE_SKELETAL) return false;
    // The edges compared below are read from g_Transforms, so this refresh has to come first.
    Graphics_UpdateCullBounds();
    const TransformState& t = g_Transforms;
    // The frame counts as a square of half-side r round (x, y), and touching an edge is enough to
    // be drawn. With cullLeft 0 and x -20, a radius of 16 fails 16 >= 20 and the frame is off the
    // view, while a radius of 20 keeps it.
    if (r >= static_cast<float>(t.cullTop) - y && r >= y - static_cast<float>(t.cullBottom) &&
        r >= static_cast<float>(t.cullLeft) - x && r >= x - static_cast<float>(t.cullRight))
        return false;
    // A 3D camera sees more than the view rectangle.
    return !(g_GameDataVersion2 && g_ActiveCameraIsNot2D && g_ActiveCameraIsNot2D());
}

// The name can be null, as it is once Sprite_Shutdown has cleared it, and a null must not reach
// %s.
void Report(const CSprite& s, bool drawn) {
    if (!drawn) g_OutputConsole.Output("Error attempting to draw sprite %s\n", s.name ? s.name : "<undefined>");
}

TexturePageEntry* EntryOf(const CSprite& s, int f) { return s.entries ? s.entries[f] : nullptr; }
// A frame beyond the textures gives -1 in place of a read past the array. The index must already
// be wrapped, since a negative one is not caught here.
int TextureOf(const CSprite& s, int f) { return f < s.texture_count ? s.textures[f] : -1; }

}  // namespace

void CSprite::Draw(int frame, float x, float y) {
    // Skeletal sprites leave before the frame count is looked at, so one with no frames still
    // draws, and its skeleton gets the frame number unwrapped.
    if (kind == SPRITE_SKELETAL) {
        if (skeleton) skeleton->Draw(frame, x, y, 1, 1, 0, kWhite, 1);
        return;
    }
    // Without frames there is no range to wrap into, so this return stands ahead of WrapFrame.
    if (frame_count <= 0) return;
    int f = WrapFrame(frame);
    // At scale 1 the stored radius serves as it is. The false means that 3D mode alone does not
    // suspend the test here, as it does in DrawExt.
    if (Culled(*this, x, y, static_cast<float>(cull_radius), false)) return;
    if (kind == SPRITE_VECTOR) return DrawVectorFrame(f, static_cast<float>(xorigin), static_cast<float>(yorigin), x, y,
                                                      1, 1, 0, kWhite, 1);
    if (kind != SPRITE_BITMAP) return;
    // The plain texture draws take the top left corner, so the origin is taken off first: x 100
    // with an xorigin of 16 gives left 84. The vector draw above gets origin and position
    // separately.
    float left = x - static_cast<float>(xorigin), top = y - static_cast<float>(yorigin);
    // Page entries win over the sprite's separate textures whenever the entries array exists.
    Report(*this, entries ? TexturePageEntry_Draw(entries[f], left, top) : Texture_Draw(TextureOf(*this, f), left, top));
}

void CSprite::DrawExt(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha) {
    if (kind == SPRITE_SKELETAL) {
        if (skeleton) skeleton->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (frame_count <= 0) return;
    int f = WrapFrame(frame);
    float radius = static_cast<float>(cull_radius);
    // The larger scaled radius covers both axes, and the absolute values keep mirrored sprites
    // from getting a negative one: radius 20 at scales -3 and 2 gives 60.
    float r = std::fmax(std::fabs(radius * xscale), std::fabs(radius * yscale));
    if (Culled(*this, x, y, r, true)) return;
    float xo = static_cast<float>(xorigin), yo = static_cast<float>(yorigin), a = Radians(angle);
    if (kind == SPRITE_VECTOR) return DrawVectorFrame(f, xo, yo, x, y, xscale, yscale, angle, colour, alpha);
    if (kind != SPRITE_BITMAP) return;
    Report(*this, entries ? TexturePageEntry_DrawExt(entries[f], xo, yo, x, y, xscale, yscale, a, colour, alpha)
                          : Texture_DrawExt(TextureOf(*this, f), xo, yo, x, y, xscale, yscale, a, colour, alpha));
}

void CSprite::DrawStretched(int frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
    // Besides skipping empty or negative target sizes, this keeps the divisions below from
    // dividing by a zero width or height.
    if (frame_count <= 0 || w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    int f = WrapFrame(frame);
    // The size becomes a pair of scales with the origin at 0, so (x, y) is the top left corner of
    // the result. A sprite 64 wide drawn 160 wide gets an xscale of 2.5.
    float xs = w / static_cast<float>(width), ys = h / static_cast<float>(height);
    if (kind == SPRITE_VECTOR) return DrawVectorFrame(f, 0, 0, x, y, xs, ys, 0, colour, alpha);
    if (kind != SPRITE_BITMAP) return;
    Report(*this, entries ? TexturePageEntry_DrawExt(entries[f], 0, 0, x, y, xs, ys, 0, colour, alpha)
                          : Texture_DrawExt(TextureOf(*this, f), 0, 0, x, y, xs, ys, 0, colour, alpha));
}

void CSprite::DrawPart(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
    // Only bitmap frames can be drawn in part. The sprite's origin is not applied and no cull test
    // is made.
    if (frame_count <= 0 || kind != SPRITE_BITMAP) return;
    int f = WrapFrame(frame);
    Report(*this, entries ? TexturePageEntry_DrawPart(entries[f], left, top, w, h, x, y, xscale, yscale, 0, colour,
                                                      alpha)
                          : Texture_DrawPart(TextureOf(*this, f), left, top, w, h, x, y, xscale, yscale, 0, colour,
                                             alpha));
}

void CSprite::DrawGeneral(int frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) {
    if (frame_count <= 0 || kind != SPRITE_BITMAP) return;
    int f = WrapFrame(frame);
    // The part's centre and radius stand for it in the cull test.
    float a = Radians(angle), c = std::cos(a), s = std::sin(a), m = std::fmax(xscale, yscale);
    // The part turns about (x, y), its top left corner, so its centre turns too. For a part of 40
    // by 20 at scale 1 and 90 degrees, c is 0 and s is 1, which puts the centre at (x + 10, y -
    // 20); half the diagonal gives a radius of about 22.4.
    float cx = x + (c * w / 2 + s * h / 2) * m, cy = y - (s * w / 2 - c * h / 2) * m;
    float radius = std::sqrt(w * w + h * h) * 0.5f * std::fmax(std::fabs(xscale), std::fabs(yscale));
    if (Culled(*this, cx, cy, radius, false)) return;
    Report(*this, entries ? TexturePageEntry_DrawGeneral(entries[f], left, top, w, h, x, y, xscale, yscale, a, c1, c2,
                                                         c3, c4, alpha)
                          : Texture_DrawGeneral(TextureOf(*this, f), left, top, w, h, x, y, xscale, yscale, a, c1,
                                                c2, c3, c4, alpha));
}

void CSprite::DrawCorners(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                          uint32_t colour, float alpha) {
    // Corners are drawn through page entries alone: a sprite with only textures returns here
    // without drawing and without a console message.
    if (frame_count <= 0 || kind != SPRITE_BITMAP || !entries) return;
    Report(*this, TexturePageEntry_DrawCorners(EntryOf(*this, WrapFrame(frame)), x1, y1, x2, y2, x3, y3, x4, y4,
                                               colour, alpha));
}

void CSprite::DrawTiled(int frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                        float top, float w, float h, uint32_t colour, float alpha) {
    if (frame_count <= 0) return;
    int f = WrapFrame(frame);
    // The vector draw is given the area but no origin.
    if (kind == SPRITE_VECTOR) return DrawVectorTiled(f, x, y, xscale, yscale, tileH, tileV, left, top, w, h, colour, alpha);
    if (kind != SPRITE_BITMAP) return;
    float xo = static_cast<float>(xorigin), yo = static_cast<float>(yorigin);
    // Of the two bitmap paths only the texture one receives the area left, top, w, h; the
    // page-entry draw works without it.
    Report(*this, entries ? TexturePageEntry_DrawTiled(entries[f], xo, yo, x, y, xscale, yscale, tileH, tileV, colour,
                                                       alpha)
                          : Texture_DrawTiled(TextureOf(*this, f), xo, yo, x, y, xscale, yscale, tileH, tileV, left,
                                              top, w, h, colour, alpha));
}
