#pragma once
// Which texels of a texture have full alpha, summed over rectangles from the
// top-left corner, so that "is every texel of this rectangle opaque?" costs
// four reads. A draw that reads only opaque texels under a blend that keeps
// the source where its alpha is full needs no blending.

#include <cstdint>
#include <vector>

#include "Graphics_API/GraphicsDevice.h"

class GLOpaqueTexels {
public:
    // From 32-bit texels of `width` by `height`, alpha in the fourth byte.
    void Build(const uint8_t* texels, int width, int height);
    // Whether every texel of r (inside the texture, else false) has alpha
    // 255; true for an empty r.
    bool AllOpaque(const GfxRect& r) const;
    void Drop();

private:
    int width_ = 0, height_ = 0;
    // (width+1) x (height+1) counts of texels of alpha below 255 above and
    // left of each corner.
    std::vector<uint32_t> sums_;
};
