#pragma once
// A file name in the test temporary folder that no other process uses: ctest
// runs every case as a process of its own, many at once, and several builds
// may test side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(::getpid());
}
