/*
 * Turns the argument vector into g_RunOptions and passes the settings on to the modules that use
 * them. Startup_ParseOptions checks the limits, sets defaults and walks the tokens once from left
 * to right, with some options taking the tokens behind them. Startup_ApplyOptions has to follow a
 * parse, since it copies values out and leaves pointers into the strings of g_RunOptions. The raw
 * tokens stay in g_Parameters for the parameter accessors. Runner_RestartArguments builds a vector
 * in the form the parser reads.
 */
#include "Runner/Startup_Options.h"

#include <climits>
#include <cstring>

#include "Code/Error.h"
#include "Core/RunFlags.h"
#include "Function/Function_External.h"
#include "Function/Function_File.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "IO/Gamepad_Main.h"
#include "Option/Option_Main.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Form.h"
#include "Script/Code_Class.h"
#include "Sound/Audio_Main.h"

namespace {

std::vector<std::string> g_Parameters;

// Numbers as atoi reads them: an optional sign and the leading digits, no
// digits giving 0; out-of-range values stop at the int32 limits.
int32_t ToInt(const std::string& text) {
    // Leading blanks are not skipped: "-12ab" gives -12, " 5" gives 0.
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Holding the value one above the limit keeps any number of digits from overflowing int64,
        // and still lets "-2147483648" come out exactly.
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// "ksplayer://level/3/" -> "level/3".
std::string LaunchArgument(const std::string& token) {
    // The longer prefix is tried first, as the shorter one, nine characters long, matches it too
    // and would leave the two slashes in the result.
    std::string rest = token.rfind("ksplayer://", 0) == 0 ? token.substr(11) : token.substr(9);
    // Only one closing slash is dropped.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return rest;
}

}  // namespace

bool Startup_ParseOptions(const std::vector<std::string>& args, const std::string& knownGame, std::string* error) {
    // Both limits are tested before the first write to g_RunOptions, so a refused command line
    // leaves the former settings whole. Exactly 100 arguments still pass.
    if (args.size() > kMaxArguments) {
        *error = "the command line has " + std::to_string(args.size()) + " arguments; at most " +
                 std::to_string(kMaxArguments) + " are accepted";
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].size() > kMaxArgumentLength) {
            *error = "command-line argument " + std::to_string(i) + " is " + std::to_string(args[i].size()) +
                     " bytes long; at most " + std::to_string(kMaxArgumentLength) + " are accepted";
            return false;
        }
    }

    RunOptions& o = g_RunOptions;
    // Only the settings assigned here start afresh. The others, such as trace, headless or
    // exitGame, keep their value from an earlier parse unless a token sets them.
    o.debug = o.externalCallsOff = o.record = o.playback = o.inAWindow = false;
    o.codeExecution = o.audio = true;
    o.debugFlags = 0;
    o.debugger = false;
    o.debuggerPort = -1;
    o.gamePath = knownGame;
    g_Parameters = args;

    size_t i = 0;
    // The next token as an option's argument; empty at the end.
    auto next = [&]() -> std::string { return i < args.size() ? args[i++] : std::string(); };
    while (i < args.size()) {
        // Tokens are compared whole and with their case, so "-Debug" is no option. The program's
        // path at index 0 goes through the same tests.
        const std::string token = args[i++];
        if (token == "-debug") {
            // Counts only while no game is named: it is ignored when knownGame is set or "-game"
            // came earlier, but takes effect when "-game" follows it.
            if (o.gamePath.empty()) {
                o.debug = true;
                o.debugFlags = 2;
            }
        } else if (token == "-trace") {
            o.trace = true;
        } else if (token == "-ext") {
            o.externalCallsOff = true;
        } else if (token == "-noerrors") {
            o.noErrors = true;
        } else if (token == "-oldexec") {
            o.codeExecution = false;
        } else if (token == "-noaudio") {
            o.audio = false;
        } else if (token == "-inawindow") {
            o.inAWindow = true;
        } else if (token == "-game") {
            o.gamePath = next();
        } else if (token == "-exit") {
            o.exitGame = next();
        } else if (token == "-dir") {
            o.dir = next();
        } else if (token == "-record") {
            o.record = true;
            o.inputFile = next();
        } else if (token == "-steam") {
            o.steam = true;
        } else if (token == "-software") {
            o.software = true;
        } else if (token == "-intel") {
            o.intel = true;
        } else if (token == "-audiodebug") {
            o.debugFlags |= 0x10;
        } else if (token == "-networkdebug") {
            o.networkDebug = true;
        } else if (token == "-vanillaGFX") {
            o.vanillaGFX = true;
        } else if (token == "-playback") {
            o.playback = true;
            o.inputFile = next();
        } else if (token == "-output") {
            o.outputFile = next();
        } else if (token == "-debugoutput") {
            o.debugOutputFile = next();
        } else if (token == "-headless") {
            o.headless = true;
        } else if (token == "-debugger") {
            // A following token is taken as the port only if it is one to five digits; anything
            // else stays in place and is read as the next option.
            o.debugger = true;
            // An optional port follows.
            if (i < args.size() && !args[i].empty() &&
                args[i].find_first_not_of("0123456789") == std::string::npos && args[i].size() <= 5)
                o.debuggerPort = ToInt(next());
        } else if (token == "-profiledump") {
            o.profileDumpFile = next();
            o.profileDumpFrames = ToInt(next());
        } else if (token.rfind("ksplayer:", 0) == 0) {
            o.hasLaunchArgs = true;
            o.launchArgs = LaunchArgument(token);
        } else if (token == "-sleepmargin") {
            // The flag tells a given margin of 0 from none at all.
            o.sleepMarginGiven = true;
            o.sleepMargin = ToInt(next());
        } else if (token == "-multivb") {
            o.multiVB = true;
        } else if (token == "-novb") {
            o.noVB = true;
        } else if (token == "-compresstextures") {
            o.compressTextures = true;
        } else if (token == "-manualvsync") {
            o.manualVSync = true;
        } else if (token == "-nodirectinput") {
            o.noDirectInput = true;
        }
        // Anything else is an ordinary parameter.
    }
    return true;
}

void Startup_ApplyOptions() {
    const RunOptions& o = g_RunOptions;
    g_HeadlessMode = o.headless;
    // Points into g_RunOptions, as does the next name, so both hold only until those strings
    // change. An empty name becomes null.
    g_OutputFileName = o.outputFile.empty() ? nullptr : o.outputFile.c_str();
    g_DebugOutputFileName = o.debugOutputFile.empty() ? nullptr : o.debugOutputFile.c_str();
    GameData_SetDebugOutput(!o.debugOutputFile.empty());
    // A child game runs with Steam on, whatever its header says.
    GameData_SetLoadOptions(o.inAWindow, g_ExitGamePending);
    CodeExecutionDisabled = !o.codeExecution;
    ExternalCallsSkipped = o.externalCallsOff;
    ExternalCallsDisabled = o.steam;
    // parameter_count and parameter_string see every token of the pass.
    std::vector<const char*> parameters;
    // The array of pointers is local to this call, while the texts belong to g_Parameters.
    for (const std::string& p : g_Parameters) parameters.push_back(p.c_str());
    File_SetParameters(static_cast<int>(parameters.size()), parameters.data());
    Gamepad_SetNoDirectInput(o.noDirectInput);
    g_CompressTextures = o.compressTextures;
    HeadlessExit = o.headless;
    g_AudioOff = !o.audio;
    DisplayOptions& display = Display_Options();
    display.manualVsync = o.manualVSync;
    display.intel = o.intel;
    display.vanillaGFX = o.vanillaGFX;
    display.software = o.software;
    AlternateSync = o.manualVSync;
    // With both options given, "-novb" wins because it is applied last; with neither, the method
    // is left alone.
    if (o.multiVB) Batch_SetVertexBufferMethod(VBMETHOD_PER_FORMAT);
    if (o.noVB) Batch_SetVertexBufferMethod(VBMETHOD_NONE);
    Option_SetNoErrors(o.noErrors);
    if (o.sleepMarginGiven) Option_SetSleepMargin(o.sleepMargin);
}

int Startup_ParameterCount() { return static_cast<int>(g_Parameters.size()); }

// The pointer belongs to g_Parameters and ends with the next accepted parse, which replaces the
// list. Index 0 is the program's path.
const char* Startup_Parameter(int index) {
    if (index < 0 || index >= static_cast<int>(g_Parameters.size())) return nullptr;
    return g_Parameters[index].c_str();
}

std::vector<std::string> Runner_RestartArguments(const std::string& program, const std::string& game,
                                                 const std::string& exitGame) {
    // Each path stays one element, blanks included: program "run", game "b c.kdat" and exit game
    // "a.kdat" give five elements. With no exit game there are three, as an "-exit" without a
    // value would read back as an empty name.
    std::vector<std::string> args = {program, "-game", game};
    if (!exitGame.empty()) {
        args.push_back("-exit");
        args.push_back(exitGame);
    }
    return args;
}
