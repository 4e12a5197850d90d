// The two pictures for review: every sprite with all its frames, and the
// two fencers facing off as the game shows them.
#include <algorithm>
#include <cstdio>

#include "Art.h"
#include "Font.h"

namespace art {

namespace {

const Colour kWhite{255, 255, 255, 255}, kGrey{150, 150, 160, 255}, kRed{255, 40, 40, 255};

// Gives the first sprite of that name, or null; the pointer refers into the caller's list and
// lives no longer than it.
const SpriteArt* Find(const std::vector<SpriteArt>& sprites, const std::string& name) {
    for (const SpriteArt& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

// The box the engine uses: given, the whole frame, or the union of every
// opaque pixel of every frame.
void Box(const SpriteArt& art, int box[4]) {
    // The four numbers are left, top, right and bottom, the last two inclusive.
    if (art.boxMode == "manual") {
        std::copy(art.box, art.box + 4, box);
        return;
    }
    box[0] = 0, box[1] = 0, box[2] = art.width - 1, box[3] = art.height - 1;
    if (art.boxMode == "full") return;
    // Starts inside out so that the first opaque pixel sets all four sides. If no frame has one,
    // the right side stays at -1, left of the left side, and Tile draws no box.
    box[0] = art.width, box[1] = art.height, box[2] = -1, box[3] = -1;
    for (const Canvas& f : art.frames)
        for (int y = 0; y < art.height; ++y)
            for (int x = 0; x < art.width; ++x)
                if (f.Opaque(x, y)) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
}

// One frame on a checkerboard, scaled, with the box in green and the
// origin as a red cross.
Canvas Tile(const SpriteArt& art, const Canvas& frame, int scale) {
    Canvas tile(art.width * scale, art.height * scale);
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x) {
            uint8_t v = ((x / 4 + y / 4) % 2) ? 96 : 72;
            tile.Set(x, y, {v, v, static_cast<uint8_t>(v + 8), 255});
        }
    tile.BlitScaled(frame, 0, 0, scale);
    int box[4] = {0, 0, -1, -1};
    Box(art, box);
    if (box[2] >= box[0]) {
        // The far sides are the last scaled pixel of an inclusive column or row: columns 2 to 5 at
        // scale 4 become 8 to 23.
        Point c[4] = {{box[0] * scale * 1.0, box[1] * scale * 1.0},
                      {(box[2] + 1) * scale - 1.0, box[1] * scale * 1.0},
                      {(box[2] + 1) * scale - 1.0, (box[3] + 1) * scale - 1.0},
                      {box[0] * scale * 1.0, (box[3] + 1) * scale - 1.0}};
        for (int i = 0; i < 4; ++i) tile.Line(c[i], c[(i + 1) % 4], Colour{40, 230, 90, 160});
    }
    // Half a scale centres the cross in the enlarged origin pixel: origin 8 at scale 4 covers 32
    // to 35, and the cross sits at 34.
    int ox = art.xorigin * scale + scale / 2, oy = art.yorigin * scale + scale / 2;
    for (int d = -2; d <= 2; ++d) {
        tile.Set(ox + d, oy, kRed);
        tile.Set(ox, oy + d, kRed);
    }
    return tile;
}

std::string Label(const SpriteArt& s, size_t index) {
    char label[200];
    std::snprintf(label, sizeof label, "%d %s %dx%d %df o%d,%d", static_cast<int>(index), s.name.c_str(), s.width, s.height,
                  static_cast<int>(s.frames.size()), s.xorigin, s.yorigin);
    return label;
}

}  // namespace

// Measures every cell first, then places the cells, and draws last, because the sheet's height is
// known only once they are all placed.
Canvas ContactSheet(const std::vector<SpriteArt>& sprites) {
    const int width = 2400, gap = 6;
    struct Cell {
        const SpriteArt* art;
        int scale, w, h;
    };
    std::vector<Cell> cells;
    for (const SpriteArt& s : sprites) {
        int longest = std::max(s.width, s.height), scale = longest <= 16 ? 4 : longest <= 64 ? 2 : 1;
        // A frame takes two pixels more than its scaled width, as spacing. A 32 x 48 sprite at
        // scale 2 takes 66, so 36 fit in a row and 40 frames need two rows. The lower limit of 1
        // keeps a very wide frame from causing a division by zero.
        int fw = s.width * scale + 2, perRow = std::max(1, (width - 2 * gap) / fw);
        int count = static_cast<int>(s.frames.size()), rows = (count + perRow - 1) / perRow;
        // cells.size() is the index this sprite is about to get, so the label measured here is the
        // one drawn later.
        int w = std::max(TextWidth(Label(s, cells.size()), Face::Small), std::min(count, perRow) * fw);
        cells.push_back({&s, scale, w, TextHeight(Face::Small) + 2 + rows * (s.height * scale + 2)});
    }
    // Shelves: cells left to right, a new shelf when the width runs out.
    std::vector<std::pair<int, int>> at;
    int x = gap, y = gap, shelf = 0;
    for (const Cell& c : cells) {
        // The second test keeps a cell wider than the sheet from leaving an empty shelf above it:
        // at the left edge it is placed whatever its width.
        if (x + c.w > width - gap && x > gap) x = gap, y += shelf + gap, shelf = 0;
        at.push_back({x, y});
        x += c.w + gap;
        shelf = std::max(shelf, c.h);
    }
    Canvas sheet(width, y + shelf + gap);
    for (int j = 0; j < sheet.Height(); ++j)
        for (int i = 0; i < width; ++i) sheet.Set(i, j, {34, 34, 42, 255});
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const SpriteArt& s = *c.art;
        DrawText(sheet, at[i].first, at[i].second, Label(s, i), s.isBody || s.isOverlay ? kWhite : kGrey, Face::Small);
        // Must repeat the first pass's arithmetic, or the frames would outgrow the cell reserved
        // for them.
        int fw = s.width * c.scale + 2, perRow = std::max(1, (width - 2 * gap) / fw);
        for (size_t f = 0; f < s.frames.size(); ++f) {
            int fx = at[i].first + static_cast<int>(f % perRow) * fw;
            int fy = at[i].second + TextHeight(Face::Small) + 2 + static_cast<int>(f / perRow) * (s.height * c.scale + 2);
            sheet.Blit(Tile(s, s.frames[f], c.scale), fx, fy);
        }
    }
    return sheet;
}

namespace {

// Draws a frame as the engine does: origin at (x, y), mirrored when xscale
// is -1 (a pixel dx right of the origin lands dx + 1 left of it), tinted.
void Draw(Canvas& canvas, const SpriteArt* art, int frame, int x, int y, int xscale, Colour tint) {
    // A sprite that is not in the list draws nothing, so callers can pass on what Find returns.
    // The frame is copied below because tinting changes it, and its number wraps round the frame
    // count.
    if (!art) return;
    Canvas f = art->frames[static_cast<size_t>(frame) % art->frames.size()];
    f.Tint(tint);
    for (int j = 0; j < art->height; ++j)
        for (int i = 0; i < art->width; ++i) {
            int dx = i - art->xorigin;
            // Mirroring about the edge left of column x rather than its centre keeps the covered
            // columns the same: two columns with the origin at 1 fill x - 1 and x either way.
            canvas.Put(xscale > 0 ? x + dx : x - dx - 1, y + j - art->yorigin, f.At(i, j));
        }
}

}  // namespace

Canvas DuelPicture(const std::vector<SpriteArt>& sprites) {
    Canvas view(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) view.Set(x, y, {static_cast<uint8_t>(28 + y / 10), static_cast<uint8_t>(30 + y / 8), static_cast<uint8_t>(48 + y / 6), 255});
    const Colour yellow{255, 255, 0, 255}, orange{255, 160, 64, 255}, white{255, 255, 255, 255};
    // Each scene: the yellow body and frame, the orange body and frame, and
    // whether each holds the separate sword (the fencing and thrust poses).
    struct Scene {
        const char* label;
        const char* yellow;
        int yf;
        bool ySword;
        const char* orange;
        int of;
        bool oSword;
    };
    // Twelve scenes fill the view: four columns of 80 make 320, and three rows put the floors at
    // 60, 124 and 188, leaving 12 rows for the last labels. Another row needs a taller canvas.
    const Scene scenes[] = {
        {"high", "sManSwordStandHi", 0, true, "sManSwordStandHi", 3, true},
        {"middle", "sManSwordStandMed", 0, true, "sManSwordStandMed", 3, true},
        {"low", "sManSwordStandLo", 0, true, "sManSwordStandLo", 3, true},
        {"thrust", "sManSwordAttackMed", 6, true, "sManSwordStandHi", 0, true},
        {"run", "sManRun", 2, false, "sManRun", 6, false},
        {"jump", "sManJumpUp", 2, false, "sManFall", 1, false},
        {"crawl", "sManCrawl", 2, false, "sManSwordStandLo", 1, true},
        {"throw", "sManThrowStanding", 3, false, "sManNoWeaponStand", 4, false},
        {"stabbed", "sManSwordAttackHi", 7, true, "sManHitHi", 4, false},
        {"kick", "sManDiveKick", 2, false, "sManSwordForwardMed", 2, true},
        {"punch", "sManNoWeaponAttackPunch", 4, false, "sManNoWeaponStandPunchedHi", 2, false},
        {"fallen", "sManStomping", 8, false, "sManLieOnBack", 2, false},
    };
    const SpriteArt* sword = Find(sprites, "sSword");
    for (size_t i = 0; i < std::size(scenes); ++i) {
        const Scene& s = scenes[i];
        int col = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
        int left = col * 80, floor = 60 + row * 64;
        for (int x = left + 2; x < left + 78; ++x) view.Set(x, floor, {90, 90, 104, 255});
        DrawText(view, left + 4, floor + 3, s.label, Colour{170, 170, 190, 255}, Face::Small);
        int yx = left + 22, ox = left + 58;
        for (int side = 0; side < 2; ++side) {
            const SpriteArt* body = Find(sprites, side == 0 ? s.yellow : s.orange);
            int frame = side == 0 ? s.yf : s.of, x = side == 0 ? yx : ox, xscale = side == 0 ? 1 : -1;
            Colour tint = side == 0 ? yellow : orange;
            // A body missing from the list leaves its side of the scene empty.
            if (!body) continue;
            // Wrapped here as well as in Draw, since the number also picks the hand below; a body
            // with hands needs one for each frame.
            frame %= static_cast<int>(body->frames.size());
            Draw(view, body, frame, x, floor, xscale, tint);
            const SpriteArt* overlay = nullptr;
            // Overlays belong to a body by an equal `where`; if several match, the last one is
            // used. It is drawn after the body, so it lies on top, with white in place of the
            // fencer's tint.
            for (const SpriteArt& o : sprites)
                if (o.isOverlay && o.where == body->where) overlay = &o;
            if (overlay) Draw(view, overlay, frame, x, floor, xscale, white);
            if ((side == 0 ? s.ySword : s.oSword) && !body->hands.empty()) {
                // The hand is an offset from the body's origin with y upward negative, and only x
                // changes sign with the facing. A hand at (8, -19) puts the sword's origin 19
                // above the floor, 8 right of the yellow fencer or 8 left of the orange one.
                Point h = body->hands[static_cast<size_t>(frame)];
                Draw(view, sword, 0, x + static_cast<int>(h.x) * xscale, floor + static_cast<int>(h.y), xscale, white);
            }
        }
    }
    return view;
}

}  // namespace art
