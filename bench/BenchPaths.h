#pragma once
// Where the benchmarks find the game's sources.

#include <unistd.h>

#include <string>

// data/ beside bench/ in the source tree. A compiler cache may leave
// __FILE__ relative to the build folder, which holds bench/ with the program.
inline std::string BenchDataDir() {
    std::string file = __FILE__;
    std::string dir = file.substr(0, file.rfind("/bench/")) + "/data";
    if (!dir.empty() && dir[0] == '/') return dir;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return dir;
    std::string build(exe, static_cast<size_t>(n));
    build = build.substr(0, build.rfind('/'));  // bench/
    build = build.substr(0, build.rfind('/'));  // the build folder
    return build + "/" + dir;
}
