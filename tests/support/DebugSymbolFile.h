/*
 * Builds the whole file as a string in memory: each chunk opens with a count and one offset per
 * code, which Bytes() fills in as it appends that code's data. Offsets count from the start of the
 * chunk's data, after its tag and size.
 */
#pragma once
// Writes a debug-symbol file (the ".vxdebug" beside a game file) from the
// line tables and source texts of a game's code indices, in the layout
// Runner/DebugSymbols.h describes: a FORM container holding DBGI and SCPT.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DebugSymbolFile {
    struct Code {
        std::vector<std::pair<uint32_t, uint32_t>> lines;   // {code offset, source position}
        std::string source;
        // When false, the code's offset stays 0; true with no lines still gives an offset, to a
        // count of 0.
        bool hasLines = true;
        bool hasSource = true;
    };
    std::vector<Code> codes;

    std::string Bytes() const {
        std::string info = OffsetList(), scripts = OffsetList();
        for (size_t i = 0; i < codes.size(); ++i) {
            const Code& c = codes[i];
            if (c.hasLines) {
                // Must come before the appends: with two codes the list takes 12 bytes, so the
                // first table starts at 12.
                Patch(&info, 4 + 4 * i, uint32_t(info.size()));
                // Counts words, not pairs: 3 lines give 6.
                Put(&info, uint32_t(c.lines.size() * 2));
                for (const auto& [offset, position] : c.lines) {
                    Put(&info, offset);
                    Put(&info, position);
                }
            }
            if (c.hasSource) {
                Patch(&scripts, 4 + 4 * i, uint32_t(scripts.size()));
                scripts += c.source;
                // Zeros then pad to a multiple of 4: "abcd" takes 8 bytes.
                scripts.push_back('\0');
                while (scripts.size() % 4) scripts.push_back('\0');
            }
        }
        std::string file = "FORM" + std::string(4, '\0') + Chunk("DBGI", info) + Chunk("SCPT", scripts);
        Patch(&file, 4, uint32_t(file.size() - 8));
        return file;
    }

    static void Put(std::string* s, uint32_t w) {
        for (int i = 0; i < 4; ++i) s->push_back(char(w >> (8 * i)));
    }
    // Overwrites four bytes that must already exist, low byte first.
    static void Patch(std::string* s, size_t at, uint32_t w) {
        for (int i = 0; i < 4; ++i) (*s)[at + size_t(i)] = char(w >> (8 * i));
    }

private:
    std::string OffsetList() const {
        std::string s;
        Put(&s, uint32_t(codes.size()));
        s.append(codes.size() * 4, '\0');
        return s;
    }
    static std::string Chunk(const char* tag, const std::string& data) {
        std::string s = tag;
        Put(&s, uint32_t(data.size()));
        return s + data;
    }
};
