// Drawing one line of glyphs: each glyph a textured quad in the vertex
// batch, or a sprite frame for sprite fonts. The pen starts at (x, y), the
// top of the line, and moves by each glyph's advance.
#include <algorithm>
#include <cmath>

#include "Font/Font_Class.h"
#include "Graphics/Colour.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The four corner colours of a gradient over a line of width `width`, for
// the glyph from `at` to `at + shift` (top-left, top-right, bottom-right,
// bottom-left).
void GradientColours(uint32_t out[4], const uint32_t c[4], float at, float shift, float width) {
    float from = width != 0 ? at / width : 0, to = width != 0 ? (at + shift) / width : 0;
    out[0] = Colour_Merge(c[0], c[1], from);
    out[1] = Colour_Merge(c[0], c[1], to);
    out[2] = Colour_Merge(c[3], c[2], to);
    out[3] = Colour_Merge(c[3], c[2], from);
}

}  // namespace

// Plain and transformed lines share one road: the plain form passes the
// font's own scale and angle 0.
void CFontKS::DrawGlyphsTransformed(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                                    uint32_t colour, float alpha) {
    if (!line) return;
    const bool rotated = std::fabs(angle) >= 0.001f;
    const float theta = angle * kDegreesToRadians;
    const float c = rotated ? std::cos(theta) : 1, s = rotated ? std::sin(theta) : 0;

    if (sprite >= 0) {
        CSprite* spr = Sprite_Get(sprite);
        if (!spr) return;
        for (; *line; ++line) {
            FontGlyphRecord* g = FindGlyph(*line);
            if (!g) continue;
            if (g->code != 32) {
                spr->DrawExt(g->width, x + xscale * c * g->offset, y - xscale * s * g->offset, xscale, yscale, angle,
                             colour, alpha);
            }
            x += g->shift * xscale * c;
            y -= g->shift * xscale * s;
        }
        return;
    }

    const int slot = DrawTexture();
    if (slot < 0) return;
    const TextureSlot* ts = Texture_GetSlot(slot);
    const float tw = ts->texelWidth, th = ts->texelHeight, t = texel_offset;
    const float ex = page_entry ? page_entry->sourceX : 0, ey = page_entry ? page_entry->sourceY : 0;
    const uint32_t vertexColour = Colour_WithAlpha(colour, alpha);
    const uint32_t colours[4] = {vertexColour, vertexColour, vertexColour, vertexColour};
    for (; *line; ++line) {
        FontGlyphRecord* g = FindGlyph(*line);
        if (!g) continue;
        // A page entry's glyphs grow by the texel offset on every side; a
        // glyph of the font's own texture is its rectangle alone.
        float uL = g->x, vT = g->y, uR = g->x + g->width, vB = g->y + g->height;
        if (page_entry) uL += ex - t, vT += ey - t, uR += ex + t, vB += ey + t;
        float p[8];  // top-left, top-right, bottom-right, bottom-left
        if (!rotated) {
            float x0 = x + g->offset * xscale;
            float l = x0 - t, top = y - t, r = x0 + g->width * xscale + t, b = y + g->height * yscale + t;
            const float q[8] = {l, top, r, top, r, b, l, b};
            std::copy(q, q + 8, p);
        } else {
            float px = x + xscale * c * g->offset, py = y - xscale * s * g->offset;
            float wx = g->width * xscale * c, wy = -g->width * xscale * s;
            float hx = g->height * yscale * s, hy = g->height * yscale * c;
            const float q[8] = {px - t, py - t, px + wx - t, py + wy - t, px + wx + hx + t, py + wy + hy + t,
                                px + hx + t, py + hy + t};
            std::copy(q, q + 8, p);
        }
        if (!Texture_AddQuad(ts->device, p, uL * tw, vT * th, uR * tw, vB * th, colours, g_DrawState.cornerIds)) return;
        x += g->shift * xscale * c;
        y -= g->shift * xscale * s;
    }
}

void CFontKS::DrawGlyphs(float x, float y, const uint16_t* line, uint32_t colour, float alpha) {
    DrawGlyphsTransformed(x, y, line, scale_x, scale_y, 0, colour, alpha);
}

void CFontKS::DrawGlyphsTransformedColour(float x, float y, const uint16_t* line, float xscale, float yscale,
                                          float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                          float alpha) {
    if (!line) return;
    const float theta = angle * kDegreesToRadians;
    const float c = std::cos(theta), s = std::sin(theta);
    const uint32_t corners[4] = {c1, c2, c3, c4};
    const float width = static_cast<float>(TextWidth(line));
    CSprite* spr = sprite >= 0 ? Sprite_Get(sprite) : nullptr;
    if (sprite >= 0 && !spr) return;
    const int slot = DrawTexture();
    float at = 0;
    for (; *line; ++line) {
        FontGlyphRecord* g = FindGlyph(*line);
        if (!g) continue;
        uint32_t k[4];
        GradientColours(k, corners, at, g->shift, width);
        float px = x + xscale * c * g->offset, py = y - xscale * s * g->offset;
        if (spr) {
            if (g->code != 32)
                spr->DrawGeneral(g->width, 0, 0, spr->width, spr->height, px, py, xscale, yscale, angle, k[0], k[1],
                                 k[2], k[3], alpha);
        } else if (page_entry) {
            // Glyph places count from the entry's source corner: past any
            // trimmed border of the entry's frame.
            TexturePageEntry_DrawGeneral(page_entry, g->x + page_entry->targetX, g->y + page_entry->targetY, g->width,
                                         g->height, px, py, xscale, yscale, theta, k[0], k[1], k[2], k[3], alpha);
        } else if (slot >= 0) {
            Texture_DrawGeneral(slot, g->x, g->y, g->width, g->height, px, py, xscale, yscale, theta, k[0], k[1], k[2],
                                k[3], alpha);
        }
        at += g->shift;
        x += g->shift * xscale * c;
        y -= g->shift * xscale * s;
    }
}

// The plain gradient: the font's scale, no angle; a font with its own
// texture draws its glyphs unscaled.
void CFontKS::DrawGlyphsColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                               uint32_t c4, float alpha) {
    bool own = sprite < 0 && !page_entry;
    DrawGlyphsTransformedColour(x, y, line, own ? 1 : scale_x, own ? 1 : scale_y, 0, c1, c2, c3, c4, alpha);
}
