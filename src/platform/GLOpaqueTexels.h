#pragma once
// Which texels of a texture have full alpha, so that "is every texel of this
// rectangle opaque?" is cheap. A draw that reads only opaque texels under a
// blend that keeps the source where its alpha is full needs no blending.
// Counts are kept per block of texels, summed over rectangles from the
// top-left corner (a small fraction of a count per texel); the texels of a
// rectangle's partial blocks are read from the texture's own copy.

#include <cstdint>
#include <vector>

#include "Graphics_API/GraphicsDevice.h"

class GLOpaqueTexels {
public:
    // From 32-bit texels of `width` by `height`, alpha in the fourth byte.
    // The texels are read again by AllOpaque: they must stay alive and
    // unchanged until the next Build or Drop.
    void Build(const uint8_t* texels, int width, int height);
    // Whether every texel of r (inside the texture, else false) has alpha
    // 255; true for an empty r.
    bool AllOpaque(const GfxRect& r) const;
    void Drop();

    static constexpr int kBlockShift = 3;
    static constexpr int kBlock = 1 << kBlockShift;

private:
    bool TexelsOpaque(int left, int top, int right, int bottom) const;

    const uint8_t* texels_ = nullptr;
    int width_ = 0, height_ = 0;
    int blocksWide_ = 0, blocksHigh_ = 0;
    // (blocksWide+1) x (blocksHigh+1) counts of blocks holding a texel of
    // alpha below 255 above and left of each block corner.
    std::vector<uint32_t> sums_;
};
