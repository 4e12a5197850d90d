/*
 * Decides what runs after the current game. Runner_RequestGameChange only records a checked
 * request; the frame loop sees it and ends, and Runner_PrepareRestart turns it, or else the exit
 * game, into the next command line and raises the restart flag. The flag is cleared at the start
 * of each pass, so the loop ends when neither is set. The command line and the launch path outlive
 * a pass.
 */
#include "Runner/Runner_Restart.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Runner/Runner_Main.h"
#include "Runner/Startup_Options.h"

namespace {

std::vector<std::string> s_commandLine;
std::string s_launchPath;
bool s_hasLaunchPath = false;
bool s_restart = false;

struct GameChange {
    bool requested = false;
    std::string game;
    std::string exitGame;   // empty: none
    std::string saveDirectory;  // empty: the new game's own
};
GameChange s_change;

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramName() { return s_commandLine.empty() ? std::string(Win32_GetExecutablePath()) : s_commandLine[0]; }

// The next pass's vector. The executable itself stands for the game data
// built into it: that pass takes no "-game".
std::vector<std::string> NextPassArguments(const std::string& game, const std::string& exitGame) {
    std::vector<std::string> args = Runner_RestartArguments(ProgramName(), game, exitGame);
    // Drops elements 1 and 2, which must be "-game" and its path: {program, "-game", path,
    // "-exit", other} becomes {program, "-exit", other}.
    if (game == Win32_GetExecutablePath()) args.erase(args.begin() + 1, args.begin() + 3);
    return args;
}

}  // namespace

const std::vector<std::string>& Runner_GetCommandLine() { return s_commandLine; }
void Runner_SetCommandLine(std::vector<std::string> args) { s_commandLine = std::move(args); }

void Runner_SetExitGamePath(const char* path) { g_RunOptions.exitGame = path != nullptr ? path : ""; }
const char* Runner_GetExitGamePath() {
    return g_RunOptions.exitGame.empty() ? nullptr : g_RunOptions.exitGame.c_str();
}

// The first path given stays until Runner_ResetRestartState, so later passes cannot replace the
// game the program was launched with.
void Runner_SetLaunchPath(const char* path) {
    if (s_hasLaunchPath || path == nullptr) return;
    s_launchPath = path;
    s_hasLaunchPath = true;
}
const char* Runner_GetLaunchPath() { return s_hasLaunchPath ? s_launchPath.c_str() : nullptr; }

bool Runner_RequestGameChange(const char* game, const char* saveDirectory) {
    if (game == nullptr || game[0] == '\0') {
        g_OutputConsole.Output("vxk_player_run: no game file given\n");
        return false;
    }
    // The program folder only: a game file found in the save area (or
    // anywhere a game can write) is never run.
    const std::string path = LoadSave_ResolveBundlePath(game);
    // A refused request returns before s_change is touched, so an earlier accepted one still
    // stands.
    if (path.empty() || !LoadSave_IsInside(path, LoadSave_GetProgramDirectory()) ||
        LoadSave_IsInsideSaveArea(path) || !IsRegularFile(path)) {
        g_OutputConsole.Output("vxk_player_run: \"%s\" is not a game file in the program folder\n", game);
        return false;
    }
    s_change.requested = true;
    s_change.game = path;
    // The way back leads to the launch game, not to the one asking: if A started B and B asks for
    // C, the end of C returns to A.
    s_change.exitGame = s_hasLaunchPath ? s_launchPath : "";
    s_change.saveDirectory =
        saveDirectory != nullptr && saveDirectory[0] != '\0' ? LoadSave_ResolveSavePath(saveDirectory) : "";
    return true;
}

bool Runner_GameChangeRequested() { return s_change.requested; }
const std::string& Runner_RequestedGame() { return s_change.game; }

bool Runner_RestartRequested() { return s_restart; }
void Runner_ClearRestart() { s_restart = false; }

void Runner_PrepareRestart() {
    if (s_change.requested) {
        if (!s_change.exitGame.empty()) {
            std::printf("-game \"%s\" -exit \"%s\"\n", s_change.game.c_str(), s_change.exitGame.c_str());
            std::fflush(stdout);
            g_ExitGamePending = true;
        }
        // Built before s_change is reset, and from the old vector, whose first element carries the
        // program name over.
        s_commandLine = NextPassArguments(s_change.game, s_change.exitGame);
        s_restart = true;
        LoadSave_SetSaveDirectory(s_change.saveDirectory.empty() ? nullptr : s_change.saveDirectory.c_str());
        s_change = GameChange{};
        return;
    }
    if (!g_RunOptions.exitGame.empty()) {
        // Back to the game that started this one: errors count again.
        g_ErrorAborting = false;
        // No exit game is passed on, so the loop stops when the game returned to ends without a
        // new request. The path is cleared below only after its use here.
        s_commandLine = NextPassArguments(g_RunOptions.exitGame, "");
        g_ExitGamePending = false;
        s_restart = true;
        Runner_SetExitGamePath(nullptr);
        LoadSave_SetSaveDirectory(nullptr);
        LoadSave_SetGameName("");
    }
}

// Has to run before Runner_SetCommandLine, since it empties the command line.
void Runner_ResetRestartState() {
    s_commandLine.clear();
    Runner_SetExitGamePath(nullptr);
    s_launchPath.clear();
    s_hasLaunchPath = false;
    s_restart = false;
    s_change = GameChange{};
    g_ExitGamePending = false;
}
