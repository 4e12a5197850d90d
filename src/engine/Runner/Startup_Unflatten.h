#pragma once
// Some distributions can only ship a flat folder; their files carry the
// folder path in the name with '@' between the parts. At start-up such a
// file, "levels@one.txt", is moved to "levels/one.txt", creating the folders.
//
// Every part must be a plain name: a file with an empty part (a leading,
// trailing or doubled '@'), a "." or ".." part or a drive-like first part is
// left alone, folders are never followed through symbolic links, and an
// existing file is never replaced, so every move stays inside the folder.

#include <string>

// Moves the flattened files directly in `directory`; returns how many moved.
int Startup_UnflattenFiles(const std::string& directory);
