#pragma once
// The game file of the pass and its folder: engine-wide facts that the
// runner sets and the areas read (music files stand beside the game).

// The game file of the pass: from "game.kdat" beside the executable, the
// command line, or the loader. Null when none is known.
const char* Runner_GetGameFilePath();
void Runner_SetGameFilePath(const char* path);
// The game file's folder, with a trailing separator; "/" when the path has
// none. Cached until the end of the pass.
const char* Win32_GetGameDirectory();
