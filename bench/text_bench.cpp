// A 2,000-character text wrapped at 600 pixels, laid out and drawn once per
// frame on the null device: with a font of the game data (fReadableConsole)
// and with a FreeType font (Liberation Sans at the same size) whose glyphs
// are all in its cache. Goals: at most 150 us a frame with the game-data
// font, at most 1.5 times that with the FreeType font.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Font/Font_Main.h"
#include "Font/Font_Class.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/VertexBatch.h"
#include "Runner/Runner_Form.h"
#include "kdat/Kdat.h"
#include "support/FontDirs.h"

namespace {

std::string Text() {
    const std::string words = "The quick brown fox jumps over the lazy dog; PLAYER 1 WINS the round 42 to 17! ";
    std::string text;
    while (text.size() < 2000) text += words;
    text.resize(2000);
    return text;
}

// The null device, the game's data with its fonts and the FreeType font.
struct TextWorld {
    std::vector<uint8_t> block;
    int gameFont = -1, freeTypeFont = -1;
    bool ok = false;

    TextWorld() {
        Gfx_SetBackend(GFXBACKEND_NULL);
        if (!Graphics_Init(nullptr, 640, 480, 0)) return;
        Graphics_StartFrame();
        GameData_ResetChunkReaders();
        Graphics_RegisterChunkReaders();
        Font_RegisterChunkReader();
        block = kdat::BuildGameData(SourceDir() + "/data", GameDataSearchDirs());
        uint32_t n = static_cast<uint32_t>(block.size());
        if (!GameData_PreScan(block.data(), n) || !GameData_LoadChunks(block.data(), n)) return;
        gameFont = Font_Find("fReadableConsole");

        char pattern[] = "/tmp/kestrune-bench-XXXXXX";
        std::string save = std::string(mkdtemp(pattern)) + "/";
        LoadSave_SetSaveDirectory(save.c_str());
        std::ifstream in(FontFile("LiberationSans-Regular.ttf"), std::ios::binary);
        std::ofstream(save + "face.ttf", std::ios::binary) << in.rdbuf();
        freeTypeFont = Font_Add("face.ttf", 8, false, false, 32, 127);
        File_RemoveDirectoryTree(save);
        ok = gameFont >= 0;
    }
};

TextWorld& World() {
    static TextWorld world;
    return world;
}

void DrawWrapped(benchmark::State& state, int font) {
    TextWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("the game's data did not load");
        return;
    }
    const std::string text = Text();
    Text_SetFont(font);
    Text_Draw(0, 0, text.c_str(), -1, 600);  // fills the cache
    Batch_Flush();
    for (auto _ : state) {
        Text_Draw(0, 0, text.c_str(), -1, 600);
        Batch_Flush();
    }
    state.counters["lines"] = Text_Height(text.c_str(), -1, 600) / Text_FontInUse()->GetHeight();
}

void BM_WrappedTextGameDataFont(benchmark::State& state) { DrawWrapped(state, World().gameFont); }
void BM_WrappedTextFreeTypeFont(benchmark::State& state) { DrawWrapped(state, World().freeTypeFont); }

BENCHMARK(BM_WrappedTextGameDataFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrappedTextFreeTypeFont)->Unit(benchmark::kMicrosecond);

}  // namespace
