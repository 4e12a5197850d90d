#pragma once
// The font tests: a renderer on the null device, the game data walk with the
// sprite and font readers (texture pages become textures), and the fonts,
// the text state and the built-in font dropped afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Support.h"
#include "Runner/Runner_Form.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/GameDataLoad.h"

class FontTest : public NullGraphicsTest, protected TestGameData {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        BuiltinImages_SetEngineTable();
        GameData_ResetChunkReaders();
        Graphics_RegisterChunkReaders();
        Sprite_RegisterChunkReader();
        Font_RegisterChunkReader();
        Font_Init();
        Text_ResetDrawState();
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1);
    }
    void TearDown() override {
        Text_Shutdown();
        Font_Shutdown();
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
        NullGraphicsTest::TearDown();
    }
};

// Quads of a capture, as {left, top, right, bottom, u0, v0, u1, v1} of their
// top-left and bottom-right corners (vertices 0 and 2 of each six).
struct CapturedQuad {
    float left, top, right, bottom, u0, v0, u1, v1;
    uint32_t colour;
};
inline std::vector<CapturedQuad> Quads(const CapturedDraw& d) {
    std::vector<CapturedQuad> quads;
    for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
        const CapturedVertex &a = d.vertices[i], &b = d.vertices[i + 2];
        quads.push_back({a.x, a.y, b.x, b.y, a.u, a.v, b.u, b.v, a.colour});
    }
    return quads;
}
