/*
 * Finds the game data and fills g_LoadedGame for one pass. RunnerLoadGame frees the previous
 * pass's state, settles the path from the compiled-in link, the request or a file chooser, then
 * reads options.ini and the debug symbols beside that path before it loads the block. A failure
 * returns false with a message and may leave g_LoadedGame partly filled; Runner_ReleaseGame, which
 * also runs at the start of the next load, frees what is there.
 */
#include "Runner/Runner_Load.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/FileSystem.h"
#include "Base/IniFile.h"
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Core/GameDataView.h"
#include "Core/RunFlags.h"
#include "Function/Function_Shell.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ProgramImage.h"
#include "Run/Run_Main.h"
#include "Runner/Startup_Options.h"
#include "Variable/BuiltinVar_Global.h"

LoadedGame g_LoadedGame;

namespace {

void LoadDebugPrint(const char* format, ...) KESTRUNE_PRINTF(1, 2);
void LoadDebugPrint(const char* format, ...) {
    if (g_DebugOutputFileName == nullptr) return;  // the debug console is silent without "-debugoutput"
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text, cut at 2047 characters, goes through "%s" so that a percent sign in a
    // path is not read as a format again.
    g_DebugConsole.Output("%s", text);
}

// Empty when the path does not exist or cannot be resolved. Links are followed, so for a link that
// leads out of the program folder the folder test in RunnerLoadGame sees the place it leads to.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The slash stays on, so a file name can be appended directly: "/games/a/game.kdat" gives
// "/games/a/", and a bare "game.kdat" gives an empty string.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "True", "False" (exact case) or an integer, non-zero meaning true.
bool OrientationValue(const IniFile* ini, const char* key) {
    IniKey* k = ini->FindKey("DEFAULT", key);
    if (k == nullptr) return false;
    if (k->value == "True") return true;
    if (k->value == "False") return false;
    // atoi gives 0 for text that is no number, so "true" in lower case counts as false and "2" as
    // true.
    return std::atoi(k->value.c_str()) != 0;
}

void ReadOptionsFile(LoadedGame& game) {
    std::string path = game.programDirectory + "options.ini";
    if (!File_Exists(path)) return;
    LoadDebugPrint("INIFile %s Exists, loading....\n", path.c_str());
    int size = 0;
    uint8_t* text = LoadSave_ReadWholeFile(path, &size);
    if (text == nullptr) return;
    game.options = IniFile::OpenFromText(reinterpret_cast<const char*>(text));
    MemFree(text);

    RunOptions& run = g_RunOptions;
    WindowsOptions windows;
    windows.commandLineMultiVB = run.multiVB;
    windows.commandLineNoVB = run.noVB;
    windows.commandLineManualVSync = run.manualVSync;
    windows.commandLineSleepMargin = run.sleepMarginGiven;
    windows.sleepMargin = Option_GetSleepMargin();
    IniFile_ReadWindowsOptions(game.options, windows);
    g_TexturesOnDemand = windows.createTexturesOnDemand;
    if (!run.multiVB && !run.noVB) {
        // noVertexBuffer is tested first and wins when both flags are set.
        Batch_SetVertexBufferMethod(windows.noVertexBuffer        ? VBMETHOD_NONE
                                    : windows.singleVertexBuffer ? VBMETHOD_SINGLE
                                                                 : VBMETHOD_PER_FORMAT);
    }
    // Works one way: the file can switch manual sync on, but a false value leaves an earlier
    // setting as it is. Debug and Trace below behave alike.
    if (windows.manualVSync) {
        Display_Options().manualVsync = true;
        AlternateSync = true;
    }
    if (!run.sleepMarginGiven) Option_SetSleepMargin(windows.sleepMargin);

    const char* orientations[] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait", "OrientPortraitFlipped"};
    for (int i = 0; i < 4; ++i) g_LoadedGame.orientation[i] = OrientationValue(game.options, orientations[i]);
    if (game.options->ReadInt("DEFAULT", "Debug", 0) != 0) {
        run.debug = true;
        run.debugFlags = 2;
    }
    if (game.options->ReadInt("DEFAULT", "Trace", 0) != 0) run.trace = true;
}

// The debug-symbol file beside the game, when there is one.
void ReadDebugSymbols(LoadedGame& game) {
    size_t dot = game.gamePath.rfind('.');
    size_t slash = game.gamePath.rfind('/');
    // A dot before the last slash belongs to a folder: "/games/v1.2/game" has no extension and
    // gets no symbols, while "/games/a/game.kdat" leads to "/games/a/game.vxdebug".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    std::string path = game.gamePath.substr(0, dot) + ".vxdebug";
    if (!File_Exists(path)) return;
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);
    if (bytes == nullptr) return;
    Runner_TakeDebugSymbols(game, bytes, uint32_t(size));
}

}  // namespace

void Runner_TakeDebugSymbols(LoadedGame& game, uint8_t* bytes, uint32_t size) {
    GameDataView view{bytes, size};
    uint32_t outer = 0;
    // The word at offset 4 must count everything after the 8-byte header: a file of 108 bytes has
    // to hold 100 there. The size test comes first, since size - 8 would wrap around for a shorter
    // file.
    if (size < 8 || !view.U32(4, &outer) || outer != size - 8) {
        MemFree(bytes);
        return;
    }
    game.debugSymbols = bytes;
    game.debugSymbolsSize = size;
    for (uint32_t pos = 8; view.Contains(pos, 8);) {
        uint32_t length = 0;
        view.U32(pos + 4, &length);
        // Compared by subtraction because pos + 8 + length could wrap around for a huge length;
        // Contains has made sure that pos + 8 fits. A chunk that runs past the end stops the walk,
        // and those found before it stay in use.
        if (length > view.size - pos - 8) break;
        const uint8_t* tag = bytes + pos;
        uint32_t data = pos + 8;
        LoadDebugPrint("Process Chunk: %.4s   %u\n", reinterpret_cast<const char*>(tag), length);
        // The first word of the data is a count, so shorter chunks are passed over. For a chunk at
        // 8 the data starts at 16 and the list at 20, while the stored length still includes the
        // count word.
        if (length >= 4) {
            if (std::memcmp(tag, "DBGI", 4) == 0) {
                game.debugInfoOffset = data + 4;
                game.debugInfoLength = length;
            }
            if (std::memcmp(tag, "SCPT", 4) == 0) {
                game.debugScriptsOffset = data + 4;
                game.debugScriptsLength = length;
            }
            if (std::memcmp(tag, "INST", 4) == 0) {
                view.U32(data, &game.debugInstanceCount);
                game.debugInstancesOffset = data + 4;
            }
        }
        // Chunks follow each other without padding: one at 8 with length 20 is followed by one at
        // 36.
        pos = data + length;
    }
    // The error state is shared with the loading of the game data itself, so nothing the reads
    // above left in it may survive.
    GameData_ClearError();
}

std::string Runner_ExecutablePath() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return path;
}

std::string Runner_FindGameFile(const std::string& executablePath) {
    std::string candidate = DirectoryOf(executablePath) + "game.kdat";
    return LoadSave_CanOpen(candidate) ? candidate : std::string();
}

bool RunnerLoadGame(const LoadRequest& request, std::string* error) {
    Runner_ReleaseGame();
    LoadedGame& game = g_LoadedGame;
    LoadDebugPrint("RunnerLoadGame: %s\n", request.gamePath.empty() ? "(null)" : request.gamePath.c_str());
    CompiledGameLink_Init(&game.link);
    CompiledGameLink_SetCurrent(&game.link);

    // Compiled-in data, unless the user named a game file on the command line.
    const bool compiledIn = game.link.gameData != nullptr && !request.explicitGame;
    if (compiledIn) {
        game.gamePath = request.executablePath;
    } else if (!request.gamePath.empty()) {
        game.gamePath = LoadSave_MakeAbsolute(request.gamePath.c_str());
        // A game that another game asked for comes from the program's own
        // folder only, never from the writable save area or elsewhere.
        if (request.fromGameChange) {
            std::string real = RealPath(game.gamePath);
            std::string folder = RealPath(DirectoryOf(request.executablePath));
            if (real.empty() || folder.empty() || !LoadSave_IsInside(real, folder)) {
                *error = "Unable to find game!!: " + request.gamePath + " (a game change may only run a game from " +
                         "the program's folder)";
                game.gamePath.clear();
            }
        }
        if (!game.gamePath.empty()) LoadDebugPrint("RunnerLoadGame() - %s\n", game.gamePath.c_str());
    } else {
        // Neither compiled-in data nor a game file: ask the user for one.
        std::string chosen = File_ChooseGameFile();
        if (!chosen.empty()) game.gamePath = LoadSave_MakeAbsolute(chosen.c_str());
    }
    if (game.gamePath.empty()) {
        // A refused game change has already set its own message, which is kept. The general text
        // fills in only when there is none, so the caller must pass an empty string.
        if (error->empty()) *error = "Unable to find game!!: " + request.gamePath;
        return false;
    }
    Variable_InitWorkingDirectory(game.gamePath.c_str());
    game.programDirectory = DirectoryOf(game.gamePath);
    LoadSave_SetProgramDirectory(game.programDirectory.c_str());

    ReadOptionsFile(game);
    ReadDebugSymbols(game);

    LoadDebugPrint("Reading File %s\n", game.gamePath.c_str());
    if (compiledIn) {
        // A copy for this pass: the readers rewrite records in place, and a
        // restart must read the data as it was built. A private view of the
        // program file copies only the pages that are written; where the
        // file cannot be mapped, the bytes are copied.
        game.size = game.link.gameDataSize;
        game.block = ProgramImage_MapCopy(game.link.gameData, game.size);
        game.blockMapped = game.block != nullptr;
        if (!game.blockMapped) {
            game.block = static_cast<uint8_t*>(MemAllocNoZero(game.size ? game.size : 1));
            std::memcpy(game.block, game.link.gameData, game.size);
        }
    } else {
        int size = 0;
        game.block = LoadSave_ReadWholeFile(game.gamePath, &size);
        game.size = game.block ? static_cast<uint32_t>(size) : 0;
        if (game.block) {
            LoadDebugPrint("Loaded File %s(%d)\n", game.gamePath.c_str(), size);
        } else {
            g_OutputConsole.Output("FAILED to load File %s\n", game.gamePath.c_str());
        }
    }
    if (game.block == nullptr) {
        *error = "Unable to find game!!: " + game.gamePath;
        return false;
    }
    // Only a trace: a block without the tag is still accepted here, and GameData_PreScan judges
    // whether it is well formed.
    if (game.size >= 4 && std::memcmp(game.block, "FORM", 4) == 0) LoadDebugPrint("IFF wad found\n");
    return true;
}

// The flag decides how the block is given back, since a mapped view does not belong to the memory
// manager. The current link is unset before the reset because it points into g_LoadedGame.
// Assigning a fresh LoadedGame nulls the pointers, so a second call frees nothing twice.
void Runner_ReleaseGame() {
    LoadedGame& game = g_LoadedGame;
    if (game.blockMapped) ProgramImage_Unmap(game.block, game.size);
    else if (game.block) MemFree(game.block);
    if (game.debugSymbols) MemFree(game.debugSymbols);
    delete game.options;
    if (CompiledGameLink_Current() == &game.link) CompiledGameLink_SetCurrent(nullptr);
    game = LoadedGame{};
}
