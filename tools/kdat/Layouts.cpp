// Room layouts: rooms/<room>.layout, beside the room's JSON, gives the room's
// instances and tiles in a compact text form that a person can read:
//
//   # a comment runs to the end of its line
//   tiles bgCastleTiles        the sheet the grid's tiles come from (optional)
//   depth 100                  the tiles' depth (optional; 100)
//   grid                       one character per 8-pixel cell, a row per line,
//   ......................     exactly the room's width / 8 by height / 8
//   ###[====]....../######
//   end
//   SpawnArea 64 168 xscale 12.5       an object by name at (x, y), then
//   Gorvath -112 -64 outside           xscale, yscale, scale, angle, colour,
//   Doorway 0 176 every 160 to 1920    code (its creation code id), outside,
//                                      or every dx to x: a row of them
//
// Cells: "." empty; "#" solid; "[" and "]" solid with a ledge at the cell's
// top left or top right corner; "+" solid that a placed object provides (a
// belt, a crusher): tiled, but no block is made for it; "=" a one-way
// platform; "/" and "\" slopes rising to the right and to the left, one
// cell per cell; "r" and "l" the gentle slopes rising to the right and to
// the left, two cells wide per cell of height.
//
// The grid becomes few instances: each rectangle of solid cells one scaled
// Block, each run of platform cells one PassThroughBlock, each diagonal run
// of slope cells scaled slopes no larger than their sprite, each ledge a
// Ledge. Instances come in the file's order, the grid's where the grid
// stands. With a tile sheet every cell that is not empty gets an 8 x 8
// tile of the sheet (TileFor).
//
// A room with a layout takes its instances and tiles from it alone. Every
// mistake stops the build naming the file, line and column.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Build.h"

namespace kdat {

namespace {

constexpr int kCell = 8;
constexpr int kDefaultTileDepth = 100;
// What a placement may ask for: a number past these is a slip of the pen
// (a scale of 10^20 makes a stand fill itself with crowd for ever).
constexpr double kMaxScale = 1000;          // each of xscale and yscale, either sign
constexpr double kMaxPosition = 1 << 20;    // pixels from the room's origin, either way
constexpr double kMaxRow = 1000;            // instances one "every" row makes
constexpr double kMaxDepth = 1 << 30;

// The sheet of a family's tiles: 8 x 8 tiles in two rows. Row 0: a solid
// cell by its open sides, column = (top open) + 2 (right) + 4 (bottom) + 8
// (left). Row 1: platform left end, middle, right end, alone; steep slope
// rising right, rising left; gentle slope rising right (low cell, high
// cell), rising left (high cell, low cell).
enum SheetColumn { kPlatformLeft, kPlatformMiddle, kPlatformRight, kPlatformAlone, kSteepRight, kSteepLeft,
                   kGentleRightLow, kGentleRightHigh, kGentleLeftHigh, kGentleLeftLow };

class LayoutError {
public:
    LayoutError(std::string file) : m_file(std::move(file)) {}
    [[noreturn]] void At(int line, int column, const std::string& message) const {
        throw Error(m_file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
    }

private:
    std::string m_file;
};

struct Grid {
    std::vector<std::string> rows;
    int firstLine = 0;
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
    // Outside the room counts as solid, so that the room's edges show no rim.
    char At(int c, int r) const { return c < 0 || r < 0 || c >= width() || r >= height() ? '#' : rows[r][c]; }
};

bool IsSolid(char c) { return c == '#' || c == '[' || c == ']' || c == '+'; }
bool IsSlope(char c) { return c == '/' || c == '\\' || c == 'r' || c == 'l'; }
bool Fills(char c) { return IsSolid(c) || IsSlope(c); }  // what a solid cell's side may touch without a rim

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// JSON text of one instance record.
std::string Instance(const std::string& object, double x, double y, double xscale = 1, double yscale = 1,
                     const std::string& more = "") {
    std::string s = "{\"object\": \"" + object + "\", \"x\": " + Num(x) + ", \"y\": " + Num(y);
    if (xscale != 1) s += ", \"xscale\": " + Num(xscale);
    if (yscale != 1) s += ", \"yscale\": " + Num(yscale);
    return s + more + "}";
}

// The grid's instances, in a fixed order: blocks, platforms, slopes, ledges.
void GridInstances(const Grid& g, const LayoutError& err, std::vector<std::string>* out) {
    const int w = g.width(), h = g.height();
    std::vector<std::vector<bool>> used(h, std::vector<bool>(w, false));
    auto blockCell = [&](int c, int r) { return r < h && c < w && g.rows[r][c] != '+' && IsSolid(g.rows[r][c]) && !used[r][c]; };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (!blockCell(c, r)) continue;
            int cw = 1, ch = 1;
            while (blockCell(c + cw, r)) ++cw;
            for (bool whole = true; whole && r + ch < h; ch += whole) {
                for (int k = 0; k < cw && whole; ++k) whole = blockCell(c + k, r + ch);
            }
            for (int rr = r; rr < r + ch; ++rr)
                for (int k = 0; k < cw; ++k) used[rr][c + k] = true;
            out->push_back(Instance("Block", c * kCell, r * kCell, cw * kCell / 64.0, ch * kCell / 64.0));
        }
    }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (g.rows[r][c] != '=' || (c > 0 && g.rows[r][c - 1] == '=')) continue;
            int n = 1;
            while (c + n < w && g.rows[r][c + n] == '=') ++n;
            out->push_back(Instance("PassThroughBlock", c * kCell, r * kCell, n * kCell / 64.0, kCell / 64.0));
        }
    }
    // Slopes follow their diagonal from its upper-left cell: dc cells right
    // and dr rows down per step, `width` cells to a step. A long run is laid
    // as several slopes none larger than its sprite: the engine tests a
    // scaled mask pixel by pixel of the sprite, so a slope scaled up rises
    // in steps of two pixels or more, which a body takes for a wall (it
    // climbs one pixel at a time).
    struct Kind {
        char cell;
        const char* object;
        int width, dr;
        double spriteWidth, spriteHeight;
    } const kinds[] = {{'/', "obj_slopeR", 1, -1, 32, 32},      {'\\', "obj_slopeL", 1, 1, 32, 32},
                       {'r', "obj_slopeR2_mask", 2, -1, 32, 16}, {'l', "obj_slopeL2_mask", 2, 1, 32, 16}};
    for (const Kind& k : kinds) {
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                // A run starts at its lower-left cell (upper-left for one
                // that falls to the right) and follows its diagonal.
                if (g.rows[r][c] != k.cell || used[r][c] || g.At(c - k.width, r - k.dr) == k.cell) continue;
                int steps = 0;
                for (int cc = c, rr = r; g.At(cc, rr) == k.cell && !used[rr][cc]; cc += k.width, rr += k.dr, ++steps) {
                    for (int i = 0; i < k.width; ++i) {
                        if (g.At(cc + i, rr) != k.cell) {
                            err.At(g.firstLine + rr, cc + i + 1, "a gentle slope takes two cells per step");
                        }
                        used[rr][cc + i] = true;
                    }
                }
                const int perPiece = static_cast<int>(k.spriteWidth) / (k.width * kCell);
                for (int first = 0; first < steps; first += perPiece) {
                    const int n = std::min(perPiece, steps - first);
                    const int top = k.dr < 0 ? r - first - n + 1 : r + first;
                    out->push_back(Instance(k.object, (c + first * k.width) * kCell, top * kCell,
                                            n * k.width * kCell / k.spriteWidth, n * kCell / k.spriteHeight));
                }
            }
        }
    }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            char cell = g.rows[r][c];
            if (cell == '[') out->push_back(Instance("Ledge", c * kCell, r * kCell));
            if (cell == ']') out->push_back(Instance("Ledge", (c + 1) * kCell, r * kCell));
        }
    }
}

// Which half of its step a gentle slope cell is: the step's first cell
// (counted along the row from the run's start) is the low one of a
// rising-right slope and the high one of a rising-left slope.
int GentleColumn(const Grid& g, int c, int r) {
    char cell = g.At(c, r);
    int k = 0;
    while (g.At(c - k - 1, r) == cell) ++k;
    bool first = k % 2 == 0;
    if (cell == 'r') return first ? kGentleRightLow : kGentleRightHigh;
    return first ? kGentleLeftHigh : kGentleLeftLow;
}

// The sheet cell (column, row) of the tile that shows a cell; false for an
// empty cell.
bool TileFor(const Grid& g, int c, int r, int* column, int* row) {
    char cell = g.At(c, r);
    *row = 1;
    switch (cell) {
    case '/': *column = kSteepRight; return true;
    case '\\': *column = kSteepLeft; return true;
    case 'r':
    case 'l': *column = GentleColumn(g, c, r); return true;
    case '=': {
        bool left = g.At(c - 1, r) == '=', right = g.At(c + 1, r) == '=';
        *column = left && right ? kPlatformMiddle : left ? kPlatformRight : right ? kPlatformLeft : kPlatformAlone;
        return true;
    }
    default:
        if (!IsSolid(cell)) return false;
        *row = 0;
        *column = (Fills(g.At(c, r - 1)) ? 0 : 1) | (Fills(g.At(c + 1, r)) ? 0 : 2) | (Fills(g.At(c, r + 1)) ? 0 : 4) |
                  (Fills(g.At(c - 1, r)) ? 0 : 8);
        return true;
    }
}

std::vector<std::string> GridTiles(const Grid& g, const std::string& sheet, int depth) {
    std::vector<std::string> tiles;
    for (int r = 0; r < g.height(); ++r) {
        for (int c = 0; c < g.width(); ++c) {
            int column = 0, row = 0;
            if (!TileFor(g, c, r, &column, &row)) continue;
            tiles.push_back("{\"x\": " + std::to_string(c * kCell) + ", \"y\": " + std::to_string(r * kCell) +
                            ", \"background\": \"" + sheet + "\", \"left\": " + std::to_string(column * kCell) +
                            ", \"top\": " + std::to_string(row * kCell) + ", \"width\": 8, \"height\": 8, \"depth\": " +
                            std::to_string(depth) + "}");
        }
    }
    return tiles;
}

bool HasResource(const std::vector<Resource>& list, const std::string& name) {
    for (const Resource& r : list) {
        if (r.name == name) return true;
    }
    return false;
}

// Splits a line into words with their 1-based columns; a '#' outside the
// grid starts a comment.
std::vector<std::pair<std::string, int>> Words(const std::string& line) {
    std::vector<std::pair<std::string, int>> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '#') break;
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
        words.emplace_back(line.substr(start, i - start), static_cast<int>(start) + 1);
    }
    return words;
}

bool ParseNumber(const std::string& text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(*out);
}

// Compiles one layout; returns the JSON texts of the instances and tiles.
void Compile(const GameSources& game, const std::string& file, const std::string& text, int roomWidth,
             int roomHeight, std::vector<std::string>* instances, std::vector<std::string>* tiles) {
    LayoutError err(file);
    std::istringstream in(text);
    std::string line, sheet;
    int depth = kDefaultTileDepth;
    int number = 0;
    Grid grid;
    bool inGrid = false, hadGrid = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inGrid) {
            std::string row = line.substr(0, line.find_first_of(" \t"));
            if (row == "end") {
                inGrid = false;
                if (grid.height() != roomHeight / kCell) {
                    err.At(number, 1, "the grid has " + std::to_string(grid.height()) + " rows, the room " +
                                          std::to_string(roomHeight / kCell));
                }
                GridInstances(grid, err, instances);
                if (!sheet.empty()) *tiles = GridTiles(grid, sheet, depth);
                continue;
            }
            for (size_t c = 0; c < row.size(); ++c) {
                if (std::string(".#[]+=/\\rl").find(row[c]) == std::string::npos) {
                    err.At(number, static_cast<int>(c) + 1, std::string("unknown cell '") + row[c] + "'");
                }
            }
            if (static_cast<int>(row.size()) != roomWidth / kCell) {
                err.At(number, static_cast<int>(row.size()) + 1,
                       "the row is " + std::to_string(row.size()) + " cells wide, the room " +
                           std::to_string(roomWidth / kCell));
            }
            grid.rows.push_back(row);
            continue;
        }
        auto words = Words(line);
        if (words.empty()) continue;
        const std::string& head = words[0].first;
        if (head == "grid") {
            if (hadGrid) err.At(number, 1, "a layout holds one grid");
            if (roomWidth % kCell != 0 || roomHeight % kCell != 0) {
                err.At(number, 1, "the room's size " + std::to_string(roomWidth) + " x " + std::to_string(roomHeight) +
                                      " is not a multiple of 8");
            }
            inGrid = hadGrid = true;
            grid.firstLine = number + 1;
            continue;
        }
        if (head == "tiles" || head == "depth") {
            if (words.size() != 2) err.At(number, words[0].second, head + " takes one value");
            if (hadGrid) err.At(number, 1, head + " comes before the grid");
            if (head == "tiles") {
                sheet = words[1].first;
                if (!HasResource(game.backgrounds, sheet)) {
                    err.At(number, words[1].second, "\"" + sheet + "\" is no background of the game");
                }
            } else {
                double d = 0;
                if (!ParseNumber(words[1].first, &d) || d != std::floor(d)) err.At(number, words[1].second, "the depth is no whole number");
                if (std::fabs(d) > kMaxDepth) err.At(number, words[1].second, "the depth lies beyond " + std::to_string(int64_t(kMaxDepth)));
                depth = static_cast<int>(d);
            }
            continue;
        }
        // A placement: object x y [key value | outside]...
        if (!HasResource(game.objects, head)) err.At(number, words[0].second, "\"" + head + "\" is no object of the game");
        if (words.size() < 3) err.At(number, words[0].second, "a placement reads: object x y");
        // A coordinate (x, y, a row's last x) within reach of the room's origin.
        auto checkPosition = [&](size_t k, double v) {
            if (std::fabs(v) > kMaxPosition) {
                err.At(number, words[k].second, "\"" + words[k].first + "\" lies beyond " + Num(kMaxPosition) +
                                                    " pixels");
            }
        };
        double x = 0, y = 0;
        for (int k : {1, 2}) {
            double* v = k == 1 ? &x : &y;
            if (!ParseNumber(words[k].first, v) || *v != std::floor(*v)) {
                err.At(number, words[k].second, "\"" + words[k].first + "\" is no whole number");
            }
            checkPosition(size_t(k), *v);
        }
        double xscale = 1, yscale = 1, every = 0, last = x;
        std::string more;
        bool outside = false;
        for (size_t k = 3; k < words.size(); ++k) {
            const std::string& key = words[k].first;
            if (key == "outside") {
                outside = true;
                continue;
            }
            if (key == "every") {
                if (k + 3 >= words.size() || !ParseNumber(words[k + 1].first, &every) || every < 1 ||
                    every != std::floor(every) || words[k + 2].first != "to" ||
                    !ParseNumber(words[k + 3].first, &last) || last < x) {
                    err.At(number, words[k].second, "a row reads: every dx to x, dx a whole number above 0");
                }
                checkPosition(k + 3, last);
                if ((last - x) / every + 1 > kMaxRow) {
                    err.At(number, words[k].second, "the row makes " + Num(std::floor((last - x) / every) + 1) +
                                                        " instances, more than " + Num(kMaxRow));
                }
                k += 3;
                continue;
            }
            if (key != "xscale" && key != "yscale" && key != "scale" && key != "angle" && key != "colour" &&
                key != "code") {
                err.At(number, words[k].second, "unknown word \"" + key + "\"");
            }
            double v = 0;
            if (k + 1 >= words.size() || !ParseNumber(words[k + 1].first, &v)) {
                err.At(number, words[k].second, key + " needs a number");
            }
            const bool scale = key == "xscale" || key == "yscale" || key == "scale";
            if (scale && std::fabs(v) > kMaxScale) {
                err.At(number, words[k + 1].second, key + " " + words[k + 1].first + " lies beyond " + Num(kMaxScale));
            }
            ++k;
            if (key == "xscale" || key == "scale") xscale = v;
            if (key == "yscale" || key == "scale") yscale = v;
            if (key == "angle") more += ", \"angle\": " + Num(v);
            if (key == "colour") more += ", \"colour\": " + Num(v);
            if (key == "code") more += ", \"creationCode\": " + Num(v);
        }
        const double end = every > 0 ? last : x;
        if (!outside && (x < 0 || y < 0 || end > roomWidth || y > roomHeight)) {
            err.At(number, words[1].second, "(" + Num(end) + ", " + Num(y) + ") lies outside the room (" +
                                                std::to_string(roomWidth) + " x " + std::to_string(roomHeight) +
                                                "); mark it \"outside\" if it must");
        }
        for (double at = x; at <= end; at += every > 0 ? every : 1) {
            instances->push_back(Instance(head, at, y, xscale, yscale, more));
        }
    }
    if (inGrid) err.At(number + 1, 1, "the grid has no \"end\"");
}

json_object* ParseArray(const std::vector<std::string>& records) {
    std::string text = "[";
    for (size_t i = 0; i < records.size(); ++i) text += (i ? ",\n" : "") + records[i];
    return json_tokener_parse((text + "]").c_str());
}

}  // namespace

void LoadLayouts(GameSources& game) {
    for (Resource& room : game.rooms) {
        const std::string& file = room.layout;
        if (room.node.IsNull() || file.empty()) continue;
        for (const char* key : {"instances", "tiles"}) {
            if (room.node.Has(key)) room.node.Get(key).Fail("cannot stand beside " + file);
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> instances, tiles;
        Compile(game, file, text.str(), room.node.Int("width", 640), room.node.Int("height", 480), &instances, &tiles);
        json_object_object_add(room.node.Raw(), "instances", ParseArray(instances));
        json_object_object_add(room.node.Raw(), "tiles", ParseArray(tiles));
    }
}

}  // namespace kdat
