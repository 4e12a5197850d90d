#pragma once
// Loading game data in tests: the pre-scan and the chunk walk over a block,
// with the readers registered at the time. The readers keep pointers into
// the block: it must live as long as what was loaded.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Code/ErrorReport.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/HexFixture.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/FontDirs.h"

inline bool LoadGameDataBlock(std::vector<uint8_t>& block) {
    const uint32_t n = static_cast<uint32_t>(block.size());
    return GameData_PreScan(block.data(), n) && GameData_LoadChunks(block.data(), n);
}

// The chunk walk alone, for hand-written blocks without a header to
// pre-scan. An options chunk would switch the error dialogs back on: they
// stay as the test set them.
inline bool LoadGameDataChunks(std::vector<uint8_t>& block) {
    const bool dialogs = g_ErrorDialogsEnabled;
    const bool ok = GameData_LoadChunks(block.data(), static_cast<uint32_t>(block.size()));
    g_ErrorDialogsEnabled = dialogs;
    return ok;
}

// A test's game data, kept while the test runs: bytes given, a hand-written
// fixture, or a game that kdat builds.
struct TestGameData {
    bool Load(std::vector<uint8_t> data) {
        bytes = std::move(data);
        return LoadGameDataBlock(bytes);
    }
    bool LoadFixture(const char* name) { return Load(LoadHexFixture(name)); }
    bool LoadChunks(std::vector<uint8_t> data) {
        bytes = std::move(data);
        return LoadGameDataChunks(bytes);
    }
    // Sprites may come from the art the build draws, fonts' faces from packages.
    bool LoadGame(const std::string& dir) { return Load(kdat::BuildGameData(dir, GameDataSearchDirs())); }
    // The game's own data as the build made it from data/ with kdat: the
    // bytes the executable embeds (building them again took a test about a
    // second, five under the sanitizers).
    bool LoadBuiltGame() {
        std::ifstream in(BinaryDir() + "/generated/gorvath_game/game.kdat", std::ios::binary);
        return Load(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    const uint8_t* At(uint32_t offset) const { return bytes.data() + offset; }

    std::vector<uint8_t> bytes;
};
