#pragma once
// Scenarios in rPlayground built from level pieces: blocks and platforms
// scaled to a size in pixels, fencers and other instances with their
// variables; the scenarios of tests/fixtures/sim; and the lines the game
// writes to its console.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Code/Console.h"
#include "game/GameRun.h"
#include "support/BuildPaths.h"

namespace gametest {

inline std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// An instance of the scenario; `variables` is a JSON object's members
// ("\"hspd\": 3").
inline std::string Put(const char* object, double x, double y, const std::string& variables = "") {
    return "{\"object\": \"" + std::string(object) + "\", \"x\": " + Number(x) + ", \"y\": " + Number(y) +
           ", \"variables\": {" + variables + "}}";
}

// A piece of level w by h pixels with its corner at (x, y), scaled from the
// 64-pixel square of Block and PassThroughBlock.
inline std::string Piece(const char* object, double x, double y, double w, double h, const std::string& more = "") {
    return Put(object, x, y,
               "\"image_xscale\": " + Number(w / 64) + ", \"image_yscale\": " + Number(h / 64) +
                   (more.empty() ? "" : ", " + more));
}

// The floor of the room: its top at `top`, across the whole room.
inline std::string Floor(double top) { return Piece("Block", 0, top, 400, 200 - top); }

inline std::string Playground(int frames, const std::vector<std::string>& instances, const std::string& system = "{}") {
    std::string list;
    for (const std::string& i : instances) list += (list.empty() ? "" : ", ") + i;
    return "{\"room\": \"rPlayground\", \"frames\": " + std::to_string(frames) + ", \"system\": " + system +
           ", \"instances\": [" + list + "]}";
}

// A scenario in a room of the test game's family (rTestLeftEnd to
// rTestRightEnd), which have no Match of their own: one comes first unless
// `match` is false.
inline std::string TestFamily(const char* room, int frames, const std::vector<std::string>& instances,
                              bool match = true) {
    std::string list = match ? Put("Match", 0, 0) : "";
    for (const std::string& i : instances) list += (list.empty() ? "" : ", ") + i;
    return "{\"game\": \"gorvath-test.kdat\", \"room\": \"" + std::string(room) + "\", \"frames\": " +
           std::to_string(frames) + ", \"instances\": [" + list + "]}";
}

// The text of a scenario of tests/fixtures/sim.
inline std::string Fixture(const std::string& name) {
    std::ifstream file(FixturesDir() + "/sim/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A variant of a scenario's text: its first `from` (which must be there)
// becomes `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The scenario without its expectations, for a variant they do not fit.
inline std::string Unexpected(const std::string& text) { return text.substr(0, text.find(",\n \"expect\"")) + "}"; }

// A player's buttons (left, right, up, down, jump, attack) in frame `at`
// and in the frame before, written into the match's input map: a button 1
// now and 0 before is pressed, 1 in both is only held. By default `at` is
// the current frame (at least 1); a match frame about to run simulates the
// next one, and its input step keeps an entry written beforehand.
using Buttons = std::array<double, 6>;
inline void SetButtons(double player, const Buttons& now, const Buttons& before = {}, double at = -1) {
    if (at < 0) {
        at = std::max(SystemVar(kslVar_frame), 1.0);
        ksl::SetOf(obj::System, kslVar_frame, at);
    }
    ksl::Value map = ksl::Of(obj::Match, kslVar_inputMap, ksl::At(player));
    for (double key : {at - 1, at}) {
        const Buttons& cells = key < at ? before : now;
        if (Builtin("ds_map_exists", map, key).True()) Builtin("ds_grid_destroy", Builtin("ds_map_find_value", map, key));
        double grid = Builtin("ds_grid_create", 6, 1).Real();
        for (int i = 0; i < 6; ++i) Builtin("ds_grid_set", grid, i, 0, cells[i]);
        Builtin("ds_map_replace", map, key, grid);
    }
}

// How many numbers `body` draws from the game's random generator (up to 20).
template <class Body>
int Draws(Body body) {
    Builtin("random_set_seed", 7);
    body();
    double next = Builtin("random", 1).Real();
    Builtin("random_set_seed", 7);
    for (int n = 0; n <= 20; ++n) {
        if (Builtin("random", 1).Real() == next) return n;
    }
    return -1;
}

// The output console's lines while this lives.
class ConsoleLines {
public:
    ConsoleLines() {
        Lines().clear();
        g_ConsoleDebuggerSink = [](const char* text) {
            std::string line = text;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            Lines().push_back(line);
        };
    }
    ~ConsoleLines() { g_ConsoleDebuggerSink = nullptr; }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Lines()) n += l == line;
        return n;
    }
};

}  // namespace gametest
