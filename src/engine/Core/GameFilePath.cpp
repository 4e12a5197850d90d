/*
 * Stores the game file path and derives its folder on demand. Setting a path empties the cached
 * folder, so the next request computes it again.
 */
#include "Core/GameFilePath.h"

#include <string>

namespace {
std::string s_gameFilePath;
// Tells an unknown path (null) from an empty one.
bool s_hasGameFilePath = false;
std::string s_gameDirectory;
}  // namespace

const char* Runner_GetGameFilePath() { return s_hasGameFilePath ? s_gameFilePath.c_str() : nullptr; }

void Runner_SetGameFilePath(const char* path) {
    s_hasGameFilePath = path != nullptr;
    s_gameFilePath = path != nullptr ? path : "";
    s_gameDirectory.clear();
}

const char* Win32_GetGameDirectory() {
    if (s_gameDirectory.empty()) {
        const std::string path = s_hasGameFilePath ? s_gameFilePath : std::string();
        size_t cut = path.find_last_of('/');
        // Backslashes count only when the path has no forward slash: "games/a.kdat" gives
        // "games/", and "a.kdat" gives "/".
        if (cut == std::string::npos) cut = path.find_last_of('\\');
        s_gameDirectory = cut == std::string::npos ? std::string("/") : path.substr(0, cut) + "/";
    }
    return s_gameDirectory.c_str();
}
