/*
 * Parses a few options into run-wide globals and loads the game data into one block.
 * Runner_ParseMinimalOptions has to run before Runner_LoadGameMinimal, which uses the noted
 * "-game" flag to choose between a file and the built-in data. The block belongs to s_block; the
 * caller's record only borrows it until the next load or release.
 */
#include "Runner/Runner_MinimalStartup.h"

#include <cstring>
#include <string>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Runner/CompiledGameLink.h"
#include "Runner/ErrorDialog.h"
#include "Runner/RunFlags.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Services.h"
#include "Runner/Runner_Startup.h"

namespace {

bool s_gameOnCommandLine = false;
// g_OutputFileName and g_DebugOutputFileName point into these strings, so they must live as long
// as those pointers are in use.
std::string s_outputFile, s_debugOutputFile;
CompiledGameLink s_link;
uint8_t* s_block = nullptr;  // ours to free

bool Fail(const char* path) {
    char text[1100];
    std::snprintf(text, sizeof text, "Unable to find game!!: %s", path != nullptr ? path : "(null)");
    Win32_ShowMessageBox(text);
    return false;
}

// A private copy: readers may rewrite records of the block in place.
uint8_t* CopyBlock(const uint8_t* data, uint32_t size) {
    // One byte more than the data, set to zero below, so text at the very end is still terminated.
    uint8_t* copy = static_cast<uint8_t*>(MemAllocNoZero(size + 1));
    std::memcpy(copy, data, size);
    copy[size] = 0;
    return copy;
}

}  // namespace

void Runner_ParseMinimalOptions(int argc, const char* const* argv) {
    s_gameOnCommandLine = false;
    for (int i = 1; i < argc; ++i) {
        // argument() moves i on, so "-game a -headless" continues at "-headless", while "-game
        // -headless" takes "-headless" as the path.
        const char* option = argv[i];
        // An option without its argument at the end gets an empty one.
        auto argument = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (std::strcmp(option, "-game") == 0) {
            Runner_SetGameFilePath(argument());
            s_gameOnCommandLine = true;
        } else if (std::strcmp(option, "-exit") == 0) {
            Runner_SetExitGamePath(argument());
        } else if (std::strcmp(option, "-headless") == 0) {
            g_HeadlessMode = true;
            HeadlessExit = true;
        } else if (std::strcmp(option, "-output") == 0) {
            s_outputFile = argument();
            g_OutputFileName = s_outputFile.c_str();
        } else if (std::strcmp(option, "-debugoutput") == 0) {
            s_debugOutputFile = argument();
            g_DebugOutputFileName = s_debugOutputFile.c_str();
        } else if (std::strcmp(option, "-noerrors") == 0) {
            g_ErrorDialogsEnabled = false;
        }
    }
}

bool Runner_LoadGameMinimal(RunnerGameData* out) {
    const char* path = Runner_GetGameFilePath();
    Runner_ProgressConsole().Output("RunnerLoadGame: %s\n", path != nullptr ? path : "(null)");
    CompiledGameLink_SetCurrent(CompiledGameLink_Init(&s_link));
    Runner_ReleaseGameMinimal();

    // A file wins only when "-game" named it or nothing is built in; a path set in another way
    // loses to built-in data. An empty path is no file, even after "-game".
    const bool fromFile = path != nullptr && path[0] != '\0' && (s_gameOnCommandLine || s_link.gameData == nullptr);
    if (fromFile) {
        int size = 0;
        s_block = LoadSave_ReadWholeFile(path, &size);
        if (s_block == nullptr) {
            g_OutputConsole.Output("FAILED to load File %s\n", path);
            return Fail(path);
        }
        out->block = s_block;
        out->size = static_cast<uint32_t>(size);
    } else if (s_link.gameData != nullptr) {
        // The executable stands for the game file from here on, and so is what the launch path
        // below receives.
        Runner_SetGameFilePath(Win32_GetExecutablePath());
        s_block = CopyBlock(s_link.gameData, s_link.gameDataSize);
        out->block = s_block;
        out->size = s_link.gameDataSize;
    } else {
        return Fail(path);
    }
    // The game's folder is the program folder: read-only game files come from there.
    LoadSave_SetProgramDirectory(Win32_GetGameDirectory());
    Runner_SetLaunchPath(Runner_GetGameFilePath());
    return true;
}

void Runner_ReleaseGameMinimal() {
    MemFree(s_block);
    s_block = nullptr;
}
