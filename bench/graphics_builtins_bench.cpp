// The graphics built-ins against the entries compiled code calls directly,
// on the null device (arguments as script values, the call by id):
// - 10,000 draw_sprite_ext per frame against Draw_SpriteExt; the table's
//   frame should stay within 1.25 times the direct one;
// - 1,000 draw_text of 40-character values per frame (in the built-in font)
//   against Text_Draw; within 1.5 times.
#include <benchmark/benchmark.h>

#include <vector>

#include "Code/BuiltinTable.h"
#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/NullDevice.h"
#include "NullDeviceFrames.h"
#include "support/TestSprites.h"

namespace {

constexpr int kDraws = 10000, kTexts = 1000, kWidth = 640, kHeight = 480;

// A frame's worth of draws on a fresh device with one 16 x 16 sprite (all
// draws batch into one run, so the calls themselves are what is measured).
template <class DrawOne>
void RunFrames(benchmark::State& state, DrawOne drawOne, int count = kDraws) {
    if (!StartNullDevice(state, kWidth, kHeight)) return;
    TestSprite_Put(0, 16, 16, 8, 8);
    BuiltinImages_SetEngineTable();
    Text_ResetDrawState();  // the built-in font
    TimeFrames(state, kWidth, kHeight, count, [&] {
        for (int i = 0; i < count; ++i)
            drawOne(static_cast<float>((i * 7) % (kWidth - 16)) + 8, static_cast<float>((i * 13) % (kHeight - 16)) + 8);
    });
    Text_Shutdown();
    Sprite_Init();
    Texture_FreeAll();
    Graphics_Shutdown();
}

int32_t BuiltinId(const char* name) {
    if (Builtin_FindIndex(name) < 0) Graphics_RegisterBuiltins();
    return Builtin_FindIndex(name);
}

void BM_DrawSpriteExt10k_BuiltinTable_NullDevice(benchmark::State& state) {
    const int32_t id = BuiltinId("draw_sprite_ext");
    // sprite, subimg, x, y, xscale, yscale, rot, colour, alpha
    const double fixed[9] = {0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1};
    ScriptValue args[9];
    ScriptValue* pointers[9];
    for (int i = 0; i < 9; ++i) {
        ScriptValue_InitReal(&args[i], fixed[i]);
        pointers[i] = &args[i];
    }
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    RunFrames(state, [&](float x, float y) {
        args[2].real = x;
        args[3].real = y;
        Builtin_CallById(nullptr, nullptr, &result, 9, id, pointers);
    });
    ScriptValue_Free(&result);
}
BENCHMARK(BM_DrawSpriteExt10k_BuiltinTable_NullDevice)->Unit(benchmark::kMicrosecond);

void BM_DrawSpriteExt10k_DirectEntry_NullDevice(benchmark::State& state) {
    RunFrames(state, [](float x, float y) { Draw_SpriteExt(nullptr, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1); });
}
BENCHMARK(BM_DrawSpriteExt10k_DirectEntry_NullDevice)->Unit(benchmark::kMicrosecond);

// A 40-character line as a string value, its position as Reals.
const char* const kLine = "PLAYER 1 WINS the round 42 to 17 - again";

void BM_DrawText1k_BuiltinTable_NullDevice(benchmark::State& state) {
    const int32_t id = BuiltinId("draw_text");
    ScriptValue args[3];
    ScriptValue_InitReal(&args[0], 0);
    ScriptValue_InitReal(&args[1], 0);
    ScriptValue_InitUndefined(&args[2]);
    ScriptValue_SetString(&args[2], kLine);
    ScriptValue* pointers[3] = {&args[0], &args[1], &args[2]};
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    RunFrames(
        state,
        [&](float x, float y) {
            args[0].real = x;
            args[1].real = y;
            Builtin_CallById(nullptr, nullptr, &result, 3, id, pointers);
        },
        kTexts);
    ScriptValue_Free(&result);
    ScriptValue_Free(&args[2]);
}
BENCHMARK(BM_DrawText1k_BuiltinTable_NullDevice)->Unit(benchmark::kMicrosecond);

void BM_DrawText1k_TextDraw_NullDevice(benchmark::State& state) {
    RunFrames(state, [](float x, float y) { Text_Draw(x, y, kLine, -1, -1); }, kTexts);
}
BENCHMARK(BM_DrawText1k_TextDraw_NullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
