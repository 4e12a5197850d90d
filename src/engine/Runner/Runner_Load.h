#pragma once
// Locating and loading the game data: the block compiled into the program,
// else the game file the command line names, else "game.kdat" beside the
// program; then options.ini and the debug-symbol file beside the game.

#include <cstdint>
#include <string>

#include "Code/CompiledGameLink.h"

class IniFile;

struct LoadRequest {
    std::string executablePath;  // absolute
    std::string gamePath;        // from "-game" or the game.kdat probe; may be relative
    bool fromGameChange = false; // the path came from a game's request to run another game
    bool explicitGame = false;   // "-game" named it: it wins over compiled-in data
};

struct LoadedGame {
    CompiledGameLink link;       // this pass's copy of the build's link
    std::string gamePath;        // absolute: the program itself for compiled-in data
    std::string programDirectory;   // the game's folder, ending in '/'
    uint8_t* block = nullptr;    // this pass's own copy: readers rewrite records in place
    uint32_t size = 0;
    bool blockMapped = false;    // a private view of the program file, not a memory-manager block
    IniFile* options = nullptr;  // options.ini beside the game, or null
    uint8_t* debugSymbols = nullptr;  // the ".vxdebug" file, or null
    uint32_t debugSymbolsSize = 0;
    // DBGI and SCPT: where each chunk's offset list starts (after its count
    // word) and the length of the chunk's data.
    uint32_t debugInfoOffset = 0, debugScriptsOffset = 0, debugInstancesOffset = 0, debugInstanceCount = 0;
    uint32_t debugInfoLength = 0, debugScriptsLength = 0;
    // The "Orient..." keys of options.ini: landscape, landscape flipped,
    // portrait, portrait flipped (read by os_lock_orientation).
    bool orientation[4] = {false, false, false, false};
};

extern LoadedGame g_LoadedGame;

// The running program's absolute path.
std::string Runner_ExecutablePath();
// "game.kdat" beside the program when it can be read, else "".
std::string Runner_FindGameFile(const std::string& executablePath);

// Fills g_LoadedGame. False, with a message in `error`, when no game data
// can be found or read; the caller shows it and ends the pass (exit code 1).
bool RunnerLoadGame(const LoadRequest& request, std::string* error);
// Keeps a debug-symbol file's bytes (a memory-manager block it takes over)
// and finds its DBGI, SCPT and INST chunks; a file whose sizes do not add
// up is freed and not used.
void Runner_TakeDebugSymbols(LoadedGame& game, uint8_t* bytes, uint32_t size);
// Frees what RunnerLoadGame made.
void Runner_ReleaseGame();
