#pragma once
// The art program: reads the recipes of a folder (the sprite list
// sprites.txt and every *.art file), draws every sprite and background and
// writes the sources that kdat packs, with a contact sheet and a duel
// picture for review.

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Figure.h"
#include "Recipe.h"

namespace art {

// What the recipes share: named colours and the figure's named poses.
struct Library {
    std::map<std::string, Colour> colours;
    std::map<std::string, Pose> poses;
};

struct SpriteArt {
    std::string name;
    std::string where;           // "file:line: " of its recipe
    int width = 0, height = 0;
    int xorigin = 0, yorigin = 0;
    std::vector<Canvas> frames;
    std::string boxMode = "automatic";  // or "full", "manual"
    int box[4] = {0, 0, 0, 0};          // left, top, right, bottom (manual)
    bool precise = false, separateMasks = false;
    // Body sprites of the fencer: the rule that places the hand and the
    // hand of every frame, from the origin (y up is negative).
    std::string handRule;
    std::vector<Point> hands;
    // Sword overlays: the hilt of every frame, and whether a sword shows.
    std::vector<Point> hilts;
    std::vector<bool> swordShown;
    bool isBody = false, isOverlay = false;
};

// Every sprite of the list, in list order. Throws RecipeError naming the
// file, the line and the sprite of the first fault.
std::vector<SpriteArt> MakeArt(const std::string& recipeDir);
// Every background of the recipes ("background <name>" blocks of shapes,
// one frame each), in file order.
std::vector<SpriteArt> MakeBackgrounds(const std::string& recipeDir);

// Writes sprites/<name>.png and sprites/<name>.json for each, points.txt
// (hands and hilts), contact-sheet.png and duel.png into `outDir`.
void WriteArt(const std::vector<SpriteArt>& sprites, const std::string& outDir);
// Writes backgrounds/<name>.png and backgrounds/<name>.json for each.
void WriteBackgrounds(const std::vector<SpriteArt>& backgrounds, const std::string& outDir);

// Helpers shared by the modules of the program.
Colour ParseColour(const Word& word, const Library& library, const std::string& where);
[[noreturn]] void Fail(const std::string& where, const std::string& sprite, const std::string& why);

// Draws one frame of a shape sprite (sprite.cpp's statements).
void DrawShapes(Canvas& canvas, const Statement& sprite, const Library& library, int frame, int frames);
// Builds a fencer body sprite (and its overlay, when it names one) from its
// recipe; `bodies` holds the body sprites built so far for "hand from".
void MakeFencer(const Statement& recipe, const Library& library, const std::map<std::string, SpriteArt>& bodies,
                SpriteArt* body, SpriteArt* overlay);

// The review pictures.
Canvas ContactSheet(const std::vector<SpriteArt>& sprites);
Canvas DuelPicture(const std::vector<SpriteArt>& sprites);

}  // namespace art
