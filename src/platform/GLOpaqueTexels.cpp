/*
 * Tells whether a rectangle of a texture is fully opaque, using counts per block of texels. Build
 * marks the blocks that hold a texel below alpha 255 and sums the marks into a table. AllOpaque
 * settles the whole blocks with four lookups and reads single texels just for the strips around
 * them, through a pointer that is borrowed and not freed here.
 */
#include "platform/GLOpaqueTexels.h"

#include <algorithm>

void GLOpaqueTexels::Build(const uint8_t* texels, int width, int height) {
    texels_ = texels;
    width_ = width;
    height_ = height;
    // Rounds up so that a partial block at the edge counts: width 20 gives (20 + 7) >> 3 = 3
    // blocks, the last 4 texels wide.
    blocksWide_ = (width + kBlock - 1) >> kBlockShift;
    blocksHigh_ = (height + kBlock - 1) >> kBlockShift;
    // The extra first row and column stay zero, so lookups at block 0 need no special case.
    const size_t stride = static_cast<size_t>(blocksWide_) + 1;
    sums_.assign(stride * (static_cast<size_t>(blocksHigh_) + 1), 0);
    std::vector<uint8_t> clear(static_cast<size_t>(blocksWide_));
    for (int by = 0; by < blocksHigh_; ++by) {
        std::fill(clear.begin(), clear.end(), 0);
        for (int y = by * kBlock; y < std::min(height, (by + 1) * kBlock); ++y) {
            const uint8_t* alpha = texels + static_cast<size_t>(y) * width * 4 + 3;
            for (int x = 0; x < width; ++x, alpha += 4)
                clear[static_cast<size_t>(x >> kBlockShift)] |= *alpha != 255;
        }
        // Each corner adds this row's marks so far to the sum above it, so rows must be filled top
        // down.
        const uint32_t* above = &sums_[static_cast<size_t>(by) * stride];
        uint32_t* row = &sums_[static_cast<size_t>(by + 1) * stride];
        uint32_t inRow = 0;
        for (int bx = 0; bx < blocksWide_; ++bx) {
            inRow += clear[static_cast<size_t>(bx)];
            row[bx + 1] = above[bx + 1] + inRow;
        }
    }
}

bool GLOpaqueTexels::TexelsOpaque(int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y) {
        const uint8_t* alpha = texels_ + (static_cast<size_t>(y) * width_ + left) * 4 + 3;
        for (int x = left; x < right; ++x, alpha += 4)
            if (*alpha != 255) return false;
    }
    return true;
}

bool GLOpaqueTexels::AllOpaque(const GfxRect& r) const {
    // Tested first, so an empty r is true even after Drop.
    if (r.right <= r.left || r.bottom <= r.top) return true;
    if (!texels_ || r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_) return false;
    // The blocks wholly inside r; a last partial block of the texture is
    // wholly inside when r reaches the texture's edge.
    const int bx0 = (r.left + kBlock - 1) >> kBlockShift, by0 = (r.top + kBlock - 1) >> kBlockShift;
    // Left rounds up and right rounds down: 3 to 21 in a wider texture leaves block 1 alone,
    // texels 8 to 15.
    const int bx1 = r.right == width_ ? blocksWide_ : r.right >> kBlockShift;
    const int by1 = r.bottom == height_ ? blocksHigh_ : r.bottom >> kBlockShift;
    if (bx0 >= bx1 || by0 >= by1) return TexelsOpaque(r.left, r.top, r.right, r.bottom);
    const size_t stride = static_cast<size_t>(blocksWide_) + 1;
    auto at = [&](int bx, int by) { return sums_[static_cast<size_t>(by) * stride + bx]; };
    // The unsigned differences may wrap midway, but the final sum is the exact count of marked
    // blocks.
    if (at(bx1, by1) - at(bx0, by1) - at(bx1, by0) + at(bx0, by0) != 0) return false;
    // The texels of r around those blocks: rows above and below, then the
    // columns beside them.
    const int x0 = bx0 * kBlock, x1 = std::min(bx1 * kBlock, width_);
    const int y0 = by0 * kBlock, y1 = std::min(by1 * kBlock, height_);
    return TexelsOpaque(r.left, r.top, r.right, y0) && TexelsOpaque(r.left, y1, r.right, r.bottom) &&
           TexelsOpaque(r.left, y0, x0, y1) && TexelsOpaque(x1, y0, r.right, y1);
}

void GLOpaqueTexels::Drop() {
    sums_.clear();
    sums_.shrink_to_fit();
    texels_ = nullptr;
    width_ = height_ = blocksWide_ = blocksHigh_ = 0;
}
