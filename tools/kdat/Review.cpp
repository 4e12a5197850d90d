// kdat review: a picture of every room that has a layout, for a person to
// check the layout against the game: the room's colour and backgrounds, its
// tiles by depth, the solid blocks and platforms outlined, and every other
// placement marked with its object's name.
#include <algorithm>

#include "Build.h"
#include "Kdat.h"
#include "art/Canvas.h"
#include "art/Font.h"

namespace kdat {

namespace {

using art::Canvas;
using art::Colour;

const Colour kSolid{255, 64, 64, 255}, kPlatform{64, 160, 255, 255}, kSlope{255, 160, 32, 255};
const Colour kMark{255, 255, 96, 255}, kName{255, 255, 255, 255}, kShadow{0, 0, 0, 200};

// Entries count on from the end of game.images, so with 10 images entry 12 is assetImages[2]. An
// entry below that count wraps to a huge size_t and fails the bound test, which gives null. The
// first background of that name decides, and backgroundData is read at the same index as
// backgrounds.
const Image* BackgroundImage(const GameSources& game, const std::string& name) {
    for (size_t i = 0; i < game.backgrounds.size(); ++i) {
        if (game.backgrounds[i].name != name) continue;
        size_t entry = game.backgroundData[i].entry - game.images.size();
        return entry < game.assetImages.size() ? &game.assetImages[entry] : nullptr;
    }
    return nullptr;
}

// Source pixels outside the image are skipped here, so a rectangle may overhang it. Nothing is
// clipped against the canvas: tiled backgrounds start at negative positions, and Put has to cope
// with those.
void Draw(Canvas& canvas, const Image& image, int sx, int sy, int w, int h, int x, int y) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int px = sx + i, py = sy + j;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
            canvas.Put(x + i, y + j, Colour{p[0], p[1], p[2], p[3]});
        }
    }
}

void Frame(Canvas& canvas, double x, double y, double w, double h, Colour c) {
    // The far edges are inclusive, hence the -1: a box at x 32 that is 16 wide ends on pixel 47.
    art::Point a{x, y}, b{x + w - 1, y}, d{x + w - 1, y + h - 1}, e{x, y + h - 1};
    canvas.Line(a, b, c);
    canvas.Line(b, d, c);
    canvas.Line(d, e, c);
    canvas.Line(e, a, c);
}

// The object's sprite (its own, else its parent's), or null.
const SpriteSource* SpriteOf(const GameSources& game, int32_t object) {
    // The guard ends the walk after 64 steps, so objects that are each other's parents cannot loop
    // forever.
    for (int guard = 0; object >= 0 && object < static_cast<int32_t>(game.objects.size()) && guard < 64; ++guard) {
        const Node& n = game.objects[object].node;
        if (n.IsNull()) return nullptr;
        // The nearest object with a sprite key settles the answer. If that key leads to no sprite,
        // the result is null and the parents are not tried.
        if (n.Has("sprite")) {
            int32_t s = ResourceIndex(game.sprites, n.Get("sprite"), "sprite");
            return s >= 0 && s < static_cast<int32_t>(game.spriteData.size()) ? &game.spriteData[s] : nullptr;
        }
        object = n.Has("parent") ? ResourceIndex(game.objects, n.Get("parent"), "object") : -1;
    }
    return nullptr;
}

// An object counts as its own ancestor, and a negative index is simply false. Other indices must
// lie inside game.objects, since there is no upper bound test as in SpriteOf.
bool IsA(const GameSources& game, int32_t object, const char* ancestor) {
    for (int guard = 0; object >= 0 && guard < 64; ++guard) {
        if (game.objects[object].name == ancestor) return true;
        const Node& n = game.objects[object].node;
        object = !n.IsNull() && n.Has("parent") ? ResourceIndex(game.objects, n.Get("parent"), "object") : -1;
    }
    return false;
}

// Paints from back to front, so the order of the steps matters: room colour, backgrounds, tiles by
// depth, then outlines and marks on top.
Canvas RoomPicture(const GameSources& game, const Resource& room) {
    const Node& n = room.node;
    Canvas canvas(n.Int("width", 640), n.Int("height", 480));
    uint32_t colour = n.UInt("colour", 0xC0C0C0);
    // The low byte is red and the third byte blue: 0xFF8000 gives red 0, green 128, blue 255.
    Colour back{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16), 255};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) canvas.Set(x, y, back);

    Node backgrounds = n.Get("backgrounds");
    for (size_t i = 0; !backgrounds.IsNull() && i < backgrounds.Size(); ++i) {
        Node b = backgrounds.At(i);
        const Image* image = b.Bool("visible", false) ? BackgroundImage(game, b.String("index", "")) : nullptr;
        // An empty image must stop here, because its size is the divisor and the step of the loops
        // below.
        if (!image || image->width < 1 || image->height < 1) continue;
        int x0 = b.Int("x", 0), y0 = b.Int("y", 0);
        bool htiled = b.Bool("htiled", true), vtiled = b.Bool("vtiled", true);
        // A tiled axis starts at or before the canvas edge whatever the sign of the offset: with
        // height 64 and y 100 it starts at 36 - 64 = -28, then goes on to 36 and 100. An untiled
        // axis starts at its own offset and breaks after one pass.
        for (int y = vtiled ? y0 % image->height - image->height : y0; y < canvas.Height(); y += image->height) {
            for (int x = htiled ? x0 % image->width - image->width : x0; x < canvas.Width(); x += image->width) {
                Draw(canvas, *image, 0, 0, image->width, image->height, x, y);
                if (!htiled) break;
            }
            if (!vtiled) break;
        }
    }

    Node tiles = n.Get("tiles");
    std::vector<Node> byDepth;
    for (size_t i = 0; !tiles.IsNull() && i < tiles.Size(); ++i) byDepth.push_back(tiles.At(i));
    // Greater depths are drawn first, so depth 50 covers depth 100. The stable sort keeps tiles of
    // equal depth in their listed order.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const Node& a, const Node& b) { return a.Int("depth", 0) > b.Int("depth", 0); });
    for (const Node& t : byDepth) {
        const Image* image = BackgroundImage(game, t.String("background", ""));
        if (image) {
            Draw(*&canvas, *image, t.Int("left", 0), t.Int("top", 0), t.Int("width", 0), t.Int("height", 0),
                 t.Int("x", 0), t.Int("y", 0));
        }
    }

    Node instances = n.Get("instances");
    for (size_t i = 0; !instances.IsNull() && i < instances.Size(); ++i) {
        Node in = instances.At(i);
        int32_t object = ResourceIndex(game.objects, in.Get("object"), "object");
        double x = in.Double("x", 0), y = in.Double("y", 0);
        double xs = in.Double("xscale", 1), ys = in.Double("yscale", 1);
        const SpriteSource* sprite = SpriteOf(game, object);
        const bool solid = IsA(game, object, "Block"), platform = IsA(game, object, "PassThroughBlock");
        // The outline takes its size from the sprite, so a block without one falls through to the
        // marks below.
        if ((solid || platform) && sprite) {
            double w = sprite->width * xs, h = sprite->height * ys;
            Colour c = IsA(game, object, "Slope") ? kSlope : solid ? kSolid : kPlatform;
            // A negative scale gives a negative size, which min and abs turn into a proper box: x
            // 100, width 16 and xscale -2 give a box from 68 that is 32 wide. The sprite's origin
            // plays no part here, unlike in the frame for other objects.
            Frame(canvas, std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h), c);
            continue;
        }
        // This compares the exact name, so an object that only has Ledge as a parent gets the
        // ordinary mark.
        if (game.objects[object].name == "Ledge") {
            canvas.Line({x - 2, y}, {x + 2, y}, kSolid);
            canvas.Line({x, y - 2}, {x, y + 2}, kSolid);
            continue;
        }
        // The placement is where the sprite's origin sits, so x 100 with xorigin 8 and xscale 2
        // puts the left edge at 84.
        if (sprite) Frame(canvas, x - sprite->xorigin * xs, y - sprite->yorigin * ys, sprite->width * xs, sprite->height * ys, kMark);
        canvas.Line({x - 2, y - 2}, {x + 2, y + 2}, kMark);
        canvas.Line({x - 2, y + 2}, {x + 2, y - 2}, kMark);
        // The shadow goes first, one pixel right of and below the name, so that the name lies over
        // it and stands out from the tiles.
        art::DrawText(canvas, static_cast<int>(x) + 4, static_cast<int>(y) - 7, game.objects[object].name, kShadow,
                      art::Face::Small);
        art::DrawText(canvas, static_cast<int>(x) + 3, static_cast<int>(y) - 8, game.objects[object].name, kName,
                      art::Face::Small);
    }
    return canvas;
}

}  // namespace

// An exception from loading or drawing ends the run with its text in *error, which must not be
// null. Pictures written before that stay in outDir.
bool WriteRoomReviews(const BuildOptions& options, const std::string& outDir, std::string* error) {
    try {
        GameSources game = LoadSources(options.sourceDir, options.searchDirs, options.addRooms);
        for (const Resource& room : game.rooms) {
            if (room.layout.empty() || room.node.IsNull()) continue;
            art::WritePng(RoomPicture(game, room), outDir + "/" + room.name + ".png");
        }
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

}  // namespace kdat
