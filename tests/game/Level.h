#pragma once
// Scenarios in rPlayground built from level pieces: blocks and platforms
// scaled to a size in pixels, fencers and other instances with their
// variables; and the lines the game writes to its console.

#include <cstdio>
#include <string>
#include <vector>

#include "Code/Console.h"
#include "game/GameRun.h"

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
