#pragma once
// PNG images in and out, and packing them onto texture pages.

#include <cstdint>
#include <string>
#include <vector>

namespace kdat {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

Image ReadPng(const std::string& path);
std::vector<uint8_t> EncodePng(const Image& image);

// Where one image went: its trimmed rectangle on a page and how it sits in
// its untrimmed frame (the fields of a texture page entry).
struct Placement {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;   // on the page
    int targetX = 0, targetY = 0;              // pixels trimmed off the left and top
    int boundWidth = 0, boundHeight = 0;       // the untrimmed frame
};

constexpr int kPageSize = 2048;

// Trims fully transparent borders (except from the images marked `whole`)
// and packs the images onto pages of kPageSize square; returns the pages and
// one placement per image.
std::vector<Image> PackImages(const std::vector<Image>& images, std::vector<Placement>* placements,
                              int pageSize = kPageSize, const std::vector<bool>& whole = {});

}  // namespace kdat
