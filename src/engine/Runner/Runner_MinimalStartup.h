#pragma once
// Stand-ins for the command-line parser and the game-data loader, which
// Runner_Services.cpp installs while the build has none of its own. They
// know the least the start sequence needs:
//  - options "-game" path, "-exit" path, "-headless", "-output" file,
//    "-debugoutput" file and "-noerrors"; everything else is ignored;
//  - the game data: the file named by "-game", else the data built into
//    the executable, else "game.kdat" beside it.

struct RunnerGameData;

void Runner_ParseMinimalOptions(int argc, const char* const* argv);
bool Runner_LoadGameMinimal(RunnerGameData* out);
void Runner_ReleaseGameMinimal();
