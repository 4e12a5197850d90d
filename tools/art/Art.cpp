/*
 * Turns a folder of recipe files into finished sprites and backgrounds in memory, then writes them
 * out as PNG strips, JSON descriptions and a table of points. ReadRecipes fills a Library with
 * colours and poses and queues the drawing blocks, so drawing starts after every file is read and
 * a block may use a colour or pose from a later file. MakeArt holds the results against
 * sprites.txt and accepts neither a listed name without a recipe nor a recipe without a listed
 * name. MakeBackgrounds reads the recipes again for itself and ignores that list. The first fault
 * ends the run with an exception.
 */
#include "Art.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "Expr.h"

namespace art {

// `where` brings its own ": " at the end, so "a.art:7: " with sprite "x" and "is made by a second
// recipe" reads "a.art:7: sprite x: is made by a second recipe". Callers rely on this not
// returning: Number has no return after its catch.
void Fail(const std::string& where, const std::string& sprite, const std::string& why) {
    throw RecipeError(where + (sprite.empty() ? "" : "sprite " + sprite + ": ") + why);
}

Colour ParseColour(const Word& word, const Library& library, const std::string& where) {
    const std::string& t = word.text;
    if (!t.empty() && t[0] == '#') {
        auto hex = [&](size_t at) {
            return static_cast<uint8_t>(std::stoi(t.substr(at, 2), nullptr, 16));
        };
        // Checked before any conversion, because stoi would take "1g" as 1 and throw an exception
        // without a file and line on "zz". "#ff8000" gives 255, 128, 0 and, having no fourth pair,
        // alpha 255.
        bool digits = t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!digits || (t.size() != 7 && t.size() != 9)) throw RecipeError(where + "\"" + t + "\" is no #rrggbb or #rrggbbaa colour");
        return {hex(1), hex(3), hex(5), t.size() == 9 ? hex(7) : uint8_t{255}};
    }
    auto found = library.colours.find(t);
    if (found == library.colours.end()) throw RecipeError(where + "knows no colour \"" + t + "\"");
    return found->second;
}

namespace {

// The order matters beyond tidiness: a pose built on another and a colour given by another's name
// both need theirs read earlier. Names compare byte by byte, so "10.art" comes before "2.art".
std::vector<std::string> RecipeFiles(const std::string& dir) {
    std::vector<std::string> files;
    DIR* d = opendir(dir.c_str());
    if (!d) throw RecipeError(dir + ": cannot be read");
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // The length test also leaves out a file called just ".art".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".art") == 0) files.push_back(dir + "/" + name);
    }
    closedir(d);
    std::sort(files.begin(), files.end());  // the same order on every machine
    return files;
}

std::vector<std::string> ReadList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw RecipeError(path + ": cannot be read");
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string name, extra;
        // Blank and comment lines are skipped but still counted, so errors name the true line. A #
        // counts as a comment at the start of a line's first word; "name # note" fails below as
        // more than one name.
        if (!(words >> name) || name[0] == '#') continue;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (words >> extra) throw RecipeError(where + "holds more than one name");
        // MakeArt moves each sprite out of its map as it meets the name, so a second mention would
        // find nothing there.
        if (!seen.insert(name).second) throw RecipeError(where + "lists " + name + " a second time");
        names.push_back(name);
    }
    return names;
}

// Word 0 is the keyword, so values start at index 1. The expression is evaluated in an empty
// Scope, and its error is thrown again with the statement's place and the sprite's name.
double Number(const Statement& s, size_t i, const std::string& sprite) {
    if (i >= s.words.size()) Fail(s.Where(), sprite, "\"" + s.Keyword() + "\" lacks a value");
    try {
        return Expr::Parse(s.words[i].text).Eval(Scope{});
    } catch (const std::runtime_error& e) {
        Fail(s.Where(), sprite, e.what());
    }
}

void ReadPose(const Statement& s, Library& library) {
    if (s.words.size() != 2 && !(s.words.size() == 4 && s.words[2].text == "from"))
        Fail(s.Where(), "", "\"pose\" takes a name [from <pose>]");
    const std::string& name = s.words[1].text;
    Pose pose;
    std::set<int> given;
    if (s.words.size() == 4) {
        auto base = library.poses.find(s.words[3].text);
        if (base == library.poses.end()) Fail(s.Where(), "", "pose " + name + " builds on the unknown pose " + s.words[3].text);
        pose = base->second;
        // A pose with a base starts as a copy of it, so all joints count as placed and the body
        // needs to name just those that differ. The base itself stays as it was.
        for (int j = 0; j < kJointCount; ++j) given.insert(j);
    }
    for (const Statement& line : s.body) {
        // The first word of a body line is already a joint, not a keyword, so six words place two
        // joints.
        if (line.words.size() % 3 != 0) Fail(line.Where(), "", "pose " + name + ": joints come as <joint> x y");
        for (size_t i = 0; i < line.words.size(); i += 3) {
            int j = JointByName(line.words[i].text);
            if (j < 0) Fail(line.Where(), "", "pose " + name + ": knows no joint \"" + line.words[i].text + "\"");
            pose.at[j] = {Number(line, i + 1, ""), Number(line, i + 2, "")};
            given.insert(j);
        }
    }
    // `given` is a set, so naming one joint twice does not make up for a missing one; the later
    // position simply wins.
    if (given.size() != kJointCount) Fail(s.Where(), "", "pose " + name + " does not place every joint");
    // emplace leaves an existing pose alone and reports false, which is how a second definition is
    // noticed.
    if (!library.poses.emplace(name, pose).second) Fail(s.Where(), "", "pose " + name + " is defined twice");
}

// The set-up statements of a shape sprite.
void ReadShapeHeader(const Statement& recipe, SpriteArt* art, int* frames) {
    const std::string& name = art->name;
    bool sized = false;
    // Statements with other keywords are passed over without an error here, since the same body
    // also holds the shapes that DrawShapes is given later.
    for (const Statement& s : recipe.body) {
        const std::string& k = s.Keyword();
        if (k == "size") {
            // The cast drops the fraction, so a computed width of 12.9 becomes 12.
            art->width = static_cast<int>(Number(s, 1, name)), art->height = static_cast<int>(Number(s, 2, name));
            sized = true;
        } else if (k == "origin") {
            art->xorigin = static_cast<int>(Number(s, 1, name)), art->yorigin = static_cast<int>(Number(s, 2, name));
        } else if (k == "frames") {
            *frames = static_cast<int>(Number(s, 1, name));
        } else if (k == "box") {
            if (s.words.size() == 2 && s.words[1].text == "full") {
                art->boxMode = "full";
            } else if (s.words.size() == 5) {
                art->boxMode = "manual";
                for (int i = 0; i < 4; ++i) art->box[i] = static_cast<int>(Number(s, static_cast<size_t>(i + 1), name));
            } else {
                Fail(s.Where(), name, "\"box\" takes \"full\" or left top right bottom");
            }
        } else if (k == "precise") {
            art->precise = true;
            if (s.words.size() == 2 && s.words[1].text == "separate") art->separateMasks = true;
            else if (s.words.size() != 1) Fail(s.Where(), name, "\"precise\" takes nothing or \"separate\"");
        }
    }
    // Tested after the loop, so "size" may stand anywhere in the block, and the limits apply to
    // the whole numbers left by the casts.
    if (!sized || art->width < 1 || art->height < 1 || art->width > 4096 || art->height > 4096)
        Fail(recipe.Where(), name, "needs a \"size\" of 1..4096 by 1..4096");
    // The caller presets one frame, so a recipe without "frames" passes.
    if (*frames < 1 || *frames > 256) Fail(recipe.Where(), name, "needs \"frames\" in 1..256");
}

// The colours and poses of every recipe file, and its sprite, fencer and
// background blocks in file order.
void ReadRecipes(const std::string& recipeDir, Library& library, std::vector<Statement>& recipes) {
    for (const std::string& file : RecipeFiles(recipeDir)) {
        for (Statement& s : ReadRecipeFile(file)) {
            const std::string& k = s.Keyword();
            if (k == "colour") {
                if (s.words.size() != 3) Fail(s.Where(), "", "\"colour\" takes a name and #rrggbb");
                Word hex = s.words[2];
                // The library read so far is passed in, so a colour may be given by the name of an
                // earlier one. Defining a name again replaces its colour, unlike poses, where that
                // is an error.
                library.colours[s.words[1].text] = ParseColour(hex, library, s.Where());
            } else if (k == "pose") {
                ReadPose(s, library);
            } else if (k == "sprite" || k == "fencer" || k == "background") {
                // This check lets the later steps read words[1] as the name without testing for
                // it.
                if (s.words.size() != 2) Fail(s.Where(), "", "\"" + k + "\" takes the " + k + "'s name");
                recipes.push_back(std::move(s));
            } else {
                Fail(s.Where(), "", "knows no top-level statement \"" + k + "\"");
            }
        }
    }
}

// One drawing of shapes, each of its frames.
SpriteArt MakeShapes(const Statement& s, const Library& library) {
    SpriteArt art;
    art.name = s.words[1].text;
    art.where = s.Where();
    int frames = 1;
    ReadShapeHeader(s, &art, &frames);
    // Each frame gets a canvas of its own, so nothing drawn in one frame carries over to the next;
    // DrawShapes tells frames apart by f and the total.
    for (int f = 0; f < frames; ++f) {
        Canvas canvas(art.width, art.height);
        DrawShapes(canvas, s, library, f, frames);
        art.frames.push_back(std::move(canvas));
    }
    return art;
}

}  // namespace

std::vector<SpriteArt> MakeArt(const std::string& recipeDir) {
    std::vector<std::string> list = ReadList(recipeDir + "/sprites.txt");
    Library library;
    std::vector<Statement> recipes;
    ReadRecipes(recipeDir, library, recipes);

    // Bodies first, in file order, so that "hand from" finds its source.
    std::map<std::string, SpriteArt> made;
    // Has to run before each store into `made`, since assigning through [] would silently replace
    // the earlier sprite.
    auto claim = [&](const SpriteArt& art, const Statement& s) {
        if (made.count(art.name)) Fail(s.Where(), art.name, "is made by a second recipe");
    };
    for (const Statement& s : recipes) {
        if (s.Keyword() != "fencer") continue;
        SpriteArt body, overlay;
        // `made` holds the fencers finished so far, so "hand from" can refer to a body earlier in
        // file order but not to a later one.
        MakeFencer(s, library, made, &body, &overlay);
        claim(body, s);
        made[body.name] = std::move(body);
        // An empty name means that the recipe asked for no overlay. The body is stored by now, so
        // an overlay that takes its own body's name is refused too.
        if (!overlay.name.empty()) {
            claim(overlay, s);
            made[overlay.name] = std::move(overlay);
        }
    }
    for (const Statement& s : recipes) {
        if (s.Keyword() != "sprite") continue;
        SpriteArt art = MakeShapes(s, library);
        claim(art, s);
        made[art.name] = std::move(art);
    }

    std::vector<SpriteArt> ordered;
    // Taking each listed sprite out of the map leaves behind exactly those that the list does not
    // mention.
    for (const std::string& name : list) {
        auto found = made.find(name);
        if (found == made.end()) throw RecipeError(recipeDir + "/sprites.txt: lists " + name + ", which no recipe makes");
        ordered.push_back(std::move(found->second));
        made.erase(found);
    }
    if (!made.empty()) {
        // The map is sorted, so with several unlisted sprites the error names the first by name,
        // not by file order.
        const SpriteArt& extra = made.begin()->second;
        throw RecipeError(extra.where + "sprite " + extra.name + ": is made but missing from sprites.txt");
    }
    return ordered;
}

std::vector<SpriteArt> MakeBackgrounds(const std::string& recipeDir) {
    Library library;
    std::vector<Statement> recipes;
    ReadRecipes(recipeDir, library, recipes);
    std::vector<SpriteArt> backgrounds;
    // Separate from the sprites' names: a background may share a name with a sprite, as the two
    // are written to different folders.
    std::set<std::string> names;
    for (const Statement& s : recipes) {
        if (s.Keyword() != "background") continue;
        SpriteArt art = MakeShapes(s, library);
        // WriteBackgrounds saves frames[0] and nothing else, so further frames would be lost
        // without a word.
        if (art.frames.size() != 1) Fail(s.Where(), art.name, "a background has one frame");
        if (!names.insert(art.name).second) Fail(s.Where(), art.name, "is made by a second recipe");
        backgrounds.push_back(std::move(art));
    }
    return backgrounds;
}

namespace {

// mkdir makes one level, so callers make the outer folder first and its parent must exist. A path
// that exists already is accepted, which lets a run write into the folder of an earlier one.
void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) throw std::runtime_error(path + ": cannot be made");
}

// The frames side by side, as kdat cuts a strip.
Canvas Strip(const SpriteArt& art) {
    // Four frames of 32 by 48 give a strip of 128 by 48, with frame 3 starting at x = 96. The
    // frames must all have the width in `art`.
    Canvas strip(art.width * static_cast<int>(art.frames.size()), art.height);
    for (size_t f = 0; f < art.frames.size(); ++f) strip.Blit(art.frames[f], static_cast<int>(f) * art.width, 0);
    return strip;
}

std::string Json(const SpriteArt& art) {
    std::ostringstream j;
    j << "{\n  \"strip\": \"sprites/" << art.name << ".png\",\n  \"frameCount\": " << art.frames.size()
      << ",\n  \"origin\": [" << art.xorigin << ", " << art.yorigin << "],\n  \"bboxMode\": \"" << art.boxMode << "\"";
    // The box numbers mean something in manual mode alone; otherwise the key is left out.
    if (art.boxMode == "manual")
        j << ",\n  \"bbox\": [" << art.box[0] << ", " << art.box[1] << ", " << art.box[2] << ", " << art.box[3] << "]";
    j << ",\n  \"precise\": " << (art.precise ? "true" : "false") << ",\n  \"separateMasks\": "
      << (art.separateMasks ? "true" : "false") << "\n}\n";
    return j.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // One test covers both a failed open and a failed write: a stream that did not open stays in
    // its failed state, and flushing brings out errors of buffered text.
    if (!out.flush()) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

void WriteArt(const std::vector<SpriteArt>& sprites, const std::string& outDir) {
    MakeFolder(outDir);
    MakeFolder(outDir + "/sprites");
    std::ostringstream points;
    points << "# kind sprite frame x y: the sword hand of each body frame and the hilt of each overlay frame\n";
    for (const SpriteArt& art : sprites) {
        WritePng(Strip(art), outDir + "/sprites/" + art.name + ".png");
        WriteText(outDir + "/sprites/" + art.name + ".json", Json(art));
        auto row = [&](const char* kind, size_t f, Point p) {
            points << kind << ' ' << art.name << ' ' << f << ' ' << p.x << ' ' << p.y << '\n';
        };
        // Sprites without hands or hilts have empty lists and add no rows.
        for (size_t f = 0; f < art.hands.size(); ++f) row("hand", f, art.hands[f]);
        // Frames without a sword are left out but f keeps counting, so the hilt rows of a sprite
        // may have gaps in their frame numbers. swordShown needs an entry for every hilt.
        for (size_t f = 0; f < art.hilts.size(); ++f)
            if (art.swordShown[f]) row("hilt", f, art.hilts[f]);
    }
    WriteText(outDir + "/points.txt", points.str());
    WritePng(ContactSheet(sprites), outDir + "/contact-sheet.png");
    Canvas duel = DuelPicture(sprites);
    WritePng(duel, outDir + "/duel.png");
    // Each pixel of the duel becomes a 3 by 3 block, so the enlargement stays sharp.
    Canvas large(duel.Width() * 3, duel.Height() * 3);
    large.BlitScaled(duel, 0, 0, 3);
    WritePng(large, outDir + "/duel-3x.png");
}

void WriteBackgrounds(const std::vector<SpriteArt>& backgrounds, const std::string& outDir) {
    MakeFolder(outDir);
    MakeFolder(outDir + "/backgrounds");
    for (const SpriteArt& art : backgrounds) {
        WritePng(art.frames[0], outDir + "/backgrounds/" + art.name + ".png");
        WriteText(outDir + "/backgrounds/" + art.name + ".json",
                  "{\n  \"image\": \"backgrounds/" + art.name + ".png\"\n}\n");
    }
}

}  // namespace art
