#pragma once
// The run settings that the command line gives (Runner/Startup_Options.h
// reads them at the start of every pass of the restart loop) and that areas
// all over the engine read.

#include <cstdint>
#include <string>

struct RunOptions {
    // Reset at the start of every parse.
    bool debug = false;              // "-debug" (only without a known game file)
    bool externalCallsOff = false;   // "-ext": external calls return at once
    bool record = false;             // "-record"
    bool playback = false;           // "-playback"
    bool codeExecution = true;       // "-oldexec" switches it off
    bool audio = true;               // "-noaudio" switches it off
    bool inAWindow = false;          // "-inawindow"
    int32_t debugFlags = 0;          // 2: debug, 0x10: audio diagnostics

    // Kept from pass to pass.
    bool trace = false;
    bool noErrors = false;
    std::string gamePath;            // "-game" (or game.kdat beside the program)
    std::string exitGame;            // "-exit"
    std::string dir;                 // "-dir": stored only
    std::string inputFile;           // "-record" / "-playback"
    bool steam = false;
    bool software = false;
    bool intel = false;
    bool networkDebug = false;
    bool vanillaGFX = false;
    std::string outputFile;          // "-output"
    std::string debugOutputFile;     // "-debugoutput"
    bool headless = false;
    // "-debugger [port]": the remote debugger link on 127.0.0.1; port -1:
    // the game data's debugger port.
    bool debugger = false;
    int32_t debuggerPort = -1;
    std::string profileDumpFile;     // "-profiledump" file, seconds
    int32_t profileDumpFrames = 0;
    bool hasLaunchArgs = false;      // a "ksplayer:" token
    std::string launchArgs;
    bool sleepMarginGiven = false;   // "-sleepmargin"
    int32_t sleepMargin = 10;
    bool multiVB = false;
    bool noVB = false;
    bool compressTextures = false;
    bool manualVSync = false;
    bool noDirectInput = false;
};

extern RunOptions g_RunOptions;
