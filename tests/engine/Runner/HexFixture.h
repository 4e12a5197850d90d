#pragma once
// Test helper: reads the hand-written byte fixtures of tests/fixtures/gamedata
// (see the README there). Tokens: two hex digits are a byte; 'TEXT' is its
// ASCII bytes; u8:/u16:/u32:/i32:/f32:/u64: give a little-endian value
// (decimal or 0x hex); @N asserts that the next byte lands at offset N;
// '#' starts a comment.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"

inline std::vector<uint8_t> LoadHexFixture(const std::string& name) {
    std::ifstream in(FixturesDir() + "/gamedata/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<uint8_t> out;
    std::string line;
    int lineNo = 0;
    auto put = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream tokens(line);
        std::string t;
        while (tokens >> t) {
            if (t[0] == '\'') {
                EXPECT_TRUE(t.size() >= 2 && t.back() == '\'') << name << ":" << lineNo << ": " << t;
                put(t.data() + 1, t.size() - 2);
            } else if (t[0] == '@') {
                EXPECT_EQ(out.size(), std::strtoull(t.c_str() + 1, nullptr, 0)) << name << ":" << lineNo;
            } else if (t.find(':') != std::string::npos) {
                std::string kind = t.substr(0, t.find(':'));
                const char* v = t.c_str() + kind.size() + 1;
                if (kind == "f32") {
                    float f = std::strtof(v, nullptr);
                    put(&f, 4);
                } else {
                    int64_t n = std::strtoll(v, nullptr, 0);
                    size_t width = kind == "u8" ? 1 : kind == "u16" ? 2 : kind == "u64" ? 8 : 4;
                    EXPECT_TRUE(kind == "u8" || kind == "u16" || kind == "u32" || kind == "i32" || kind == "u64")
                        << name << ":" << lineNo << ": " << t;
                    put(&n, width);
                }
            } else {
                EXPECT_EQ(t.size(), 2u) << name << ":" << lineNo << ": " << t;
                out.push_back(static_cast<uint8_t>(std::strtoul(t.c_str(), nullptr, 16)));
            }
        }
    }
    return out;
}
