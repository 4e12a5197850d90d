#pragma once
// The folders of the packaged font faces that the build draws glyphs from,
// as kdat's search folders.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> FontDirs() {
    std::vector<std::string> dirs;
    std::istringstream in(KESTRUNE_FONT_DIRS);
    for (std::string dir; std::getline(in, dir, ':');) dirs.push_back(dir);
    return dirs;
}

// The search folders of the game's own data: the art and the sounds the
// build makes, then the packaged faces.
inline std::vector<std::string> GameDataSearchDirs() {
    std::vector<std::string> dirs{std::string(KESTRUNE_BINARY_DIR) + "/art", std::string(KESTRUNE_BINARY_DIR) + "/sound"};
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
