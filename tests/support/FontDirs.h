#pragma once
// kdat's search folders in tests: what the build makes and the packaged
// font faces.

#include <cstdio>
#include <string>
#include <vector>

#include "support/BuildPaths.h"

// The search folders of the game's own data: the art and the sounds the
// build makes, then the packaged faces.
inline std::vector<std::string> GameDataSearchDirs() {
    std::vector<std::string> dirs{BinaryDir() + "/art", BinaryDir() + "/sound"};
    for (const std::string& dir : FontDirs()) dirs.push_back(dir);
    return dirs;
}

// The path of a packaged face file, "" when no folder holds it.
inline std::string FontFile(const std::string& name) {
    for (const std::string& dir : FontDirs()) {
        std::string path = dir + "/" + name;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return "";
}
