#pragma once
// Loading game data for the sprite tests: the hand-written fixtures and
// kdat-built games, through the game data walk with the SPRT reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/Graphics_Texture.h"
#include "Runner/Runner_Form.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Runner/HexFixture.h"
#include "kdat/Kdat.h"

// Loads game data with the engine's readers and the SPRT reader, and with
// the texture pages (TXTR) when asked (that needs a device).
inline bool LoadSpriteGameData(std::vector<uint8_t>& bytes, bool withPages) {
    GameData_ResetChunkReaders();
    if (withPages) Graphics_RegisterChunkReaders();
    Sprite_RegisterChunkReader();
    uint32_t n = static_cast<uint32_t>(bytes.size());
    return GameData_PreScan(bytes.data(), n) && GameData_LoadChunks(bytes.data(), n);
}

class SpriteDataTest : public ::testing::Test {
protected:
    void TearDown() override {
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
    }
    bool Load(std::vector<uint8_t> data) {
        bytes = std::move(data);
        return LoadSpriteGameData(bytes, false);
    }
    bool LoadFixture(const char* name) { return Load(LoadHexFixture(name)); }
    bool LoadGame(const std::string& dir) { return Load(kdat::BuildGameData(dir)); }
    // The offset of a TPAG record, as a frame entry of the loaded data.
    const TexturePageEntry* EntryAt(uint32_t offset) const {
        return reinterpret_cast<const TexturePageEntry*>(bytes.data() + offset);
    }

    std::vector<uint8_t> bytes;
};
