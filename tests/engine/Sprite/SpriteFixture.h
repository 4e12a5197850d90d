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
#include "support/GameDataLoad.h"

// Loads game data with the engine's readers and the SPRT reader, and with
// the texture pages (TXTR) when asked (that needs a device).
inline bool LoadSpriteGameData(std::vector<uint8_t>& bytes, bool withPages) {
    GameData_ResetChunkReaders();
    if (withPages) Graphics_RegisterChunkReaders();
    Sprite_RegisterChunkReader();
    return LoadGameDataBlock(bytes);
}

class SpriteDataTest : public ::testing::Test, protected TestGameData {
protected:
    void SetUp() override {
        GameData_ResetChunkReaders();
        Sprite_RegisterChunkReader();
    }
    void TearDown() override {
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
    }
    // The offset of a TPAG record, as a frame entry of the loaded data.
    const TexturePageEntry* EntryAt(uint32_t offset) const {
        return reinterpret_cast<const TexturePageEntry*>(At(offset));
    }
};
