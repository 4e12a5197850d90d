#pragma once
// A font face rasterised through FreeType at build time, with the metrics
// the engine gives a glyph of a face it opens itself: rounded up to whole
// pixels, the height counted from the top of the line (the ascender).

#include <cstdint>
#include <string>
#include <vector>

#include "Images.h"

namespace kdat {

struct GlyphImage {
    uint32_t code = 0;
    int width = 0;   // of the image
    int height = 0;  // from the line's top to the glyph's bottom
    int shift = 0;   // advance of the pen
    int offset = 0;  // pen to the image's left edge
    Image image;     // width x height, white, coverage in the alpha; drawn from the line's top
};

class FontFace {
public:
    // Throws Error naming the file when it cannot be opened as a face.
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // `points` at 96 dots per inch, as the engine sizes the faces it opens.
    void SetPoints(int points);
    void SetPixels(int pixels);

    std::string Family() const;
    int Ascender() const;  // whole pixels, rounded up
    // A code the face has no glyph for takes the face's missing-glyph image.
    GlyphImage Render(uint32_t code, bool antialias) const;

private:
    void* m_library = nullptr;
    void* m_face = nullptr;
    std::string m_path;
};

// The face file `file` found in the first folder of `folders` that holds it;
// fails naming the file, the folders and the Debian package it comes with.
std::string FindFace(const std::string& file, const std::vector<std::string>& folders, const std::string& package);

}  // namespace kdat
