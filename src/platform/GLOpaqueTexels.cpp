#include "platform/GLOpaqueTexels.h"

void GLOpaqueTexels::Build(const uint8_t* texels, int width, int height) {
    width_ = width;
    height_ = height;
    const size_t stride = static_cast<size_t>(width) + 1;
    sums_.assign(stride * (static_cast<size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* alpha = texels + static_cast<size_t>(y) * width * 4 + 3;
        const uint32_t* above = &sums_[static_cast<size_t>(y) * stride];
        uint32_t* row = &sums_[static_cast<size_t>(y + 1) * stride];
        uint32_t inRow = 0;
        for (int x = 0; x < width; ++x, alpha += 4) {
            inRow += *alpha != 255;
            row[x + 1] = above[x + 1] + inRow;
        }
    }
}

bool GLOpaqueTexels::AllOpaque(const GfxRect& r) const {
    if (r.right <= r.left || r.bottom <= r.top) return true;
    if (sums_.empty() || r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_) return false;
    const size_t stride = static_cast<size_t>(width_) + 1;
    auto at = [&](int x, int y) { return sums_[static_cast<size_t>(y) * stride + x]; };
    return at(r.right, r.bottom) - at(r.left, r.bottom) - at(r.right, r.top) + at(r.left, r.top) == 0;
}

void GLOpaqueTexels::Drop() {
    sums_.clear();
    sums_.shrink_to_fit();
    width_ = height_ = 0;
}
