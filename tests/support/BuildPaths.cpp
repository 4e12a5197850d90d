/*
 * Turns the path macros of the build configuration into strings, with the fixtures placed under
 * the source root and the font folder list split at colons.
 */
#include "support/BuildPaths.h"

#include <sstream>

#include "BuildPathsConfig.h"

std::string SourceDir() { return KESTRUNE_SOURCE_DIR; }
std::string FixturesDir() { return SourceDir() + "/tests/fixtures"; }
std::string BinaryDir() { return KESTRUNE_BINARY_DIR; }
std::string TestSoundsDir() { return KESTRUNE_TEST_SOUNDS; }

std::vector<std::string> FontDirs() {
    std::vector<std::string> dirs;
    std::istringstream in(KESTRUNE_FONT_DIRS);
    for (std::string dir; std::getline(in, dir, ':');) dirs.push_back(dir);
    return dirs;
}
