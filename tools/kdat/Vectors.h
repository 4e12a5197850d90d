#pragma once
// Vector sprites of the sources (Vectors.cpp): the "vector" description of a
// sprite written as the data the engine reads, and its dump.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Build.h"
#include "DumpReader.h"

namespace kdat {

struct VectorSource {
    int version = 8;
    std::vector<uint8_t> data;       // from the table-length word to the last mask
    std::vector<Image> entryImages;  // version 8: the page entries, in order
    // The sprite's fields as the engine sets them from the data.
    int width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0, frames = 0;
    bool precise = false;
};

VectorSource LoadVector(const GameSources& game, const Node& vector);

// Prints the vector data that starts at `at`, record by record.
void DumpVectorData(Context& c, uint64_t at);

}  // namespace kdat
