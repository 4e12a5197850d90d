#pragma once
// Where tests and benchmarks find the source tree and what the build made.
// The folders are fixed when the build folder is configured, in a header
// that only BuildPaths.cpp includes: no other object depends on the folder
// a clone lies in, so a compiler cache serves them to every clone.

#include <string>
#include <vector>

std::string SourceDir();      // the project's root
std::string FixturesDir();    // tests/fixtures
std::string BinaryDir();      // the build folder
std::string TestSoundsDir();  // the sounds made for the audio tests
std::vector<std::string> FontDirs();  // the packaged faces kdat draws from
