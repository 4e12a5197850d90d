/*
 * Records the draws made since a target was cleared and compares later draws against the record.
 * Start opens a recording, Add appends a copied step with references to its resources, and Matches
 * compares one step without changing anything. Steps leave through Truncate, which Drop also uses,
 * so references are released and bytes_ stays the sum of the kept state and vertex bytes.
 */
#include "GLRecipe.h"

#include <cstring>

void GLRecipe::Start(uint32_t argb, const GfxRect& area) {
    Drop();
    valid_ = true;
    argb_ = argb;
    area_ = area;
}

void GLRecipe::Drop() {
    Truncate(0);
    valid_ = false;
    matched = 0;
}

void GLRecipe::Add(const void* state, size_t stateBytes, GfxResource* const* held, int heldCount, int type,
                   uint32_t primitives, const uint8_t* vertices, size_t vertexBytes, uint32_t stride) {
    if (!valid_) return;
    // Tested before anything is copied or referenced. A 65th step drops the whole recipe, and
    // later calls then return at once until the next Start.
    if (steps_.size() >= kMaxSteps || bytes_ + stateBytes + vertexBytes > kMaxBytes) {
        Drop();
        return;
    }
    Step s;
    const auto* bytes = static_cast<const uint8_t*>(state);
    s.state.assign(bytes, bytes + stateBytes);
    s.vertices.assign(vertices, vertices + vertexBytes);
    for (int i = 0; i < heldCount; ++i)
        if (held[i]) {
            held[i]->AddRef();
            s.held.push_back(held[i]);
        }
    s.type = type;
    s.primitives = primitives;
    s.stride = stride;
    bytes_ += stateBytes + vertexBytes;
    steps_.push_back(std::move(s));
}

bool GLRecipe::Matches(size_t k, const void* state, size_t stateBytes, int type, uint32_t primitives,
                       const uint8_t* vertices, size_t vertexBytes, uint32_t stride) const {
    if (!valid_ || k >= steps_.size()) return false;
    const Step& s = steps_[k];
    // The sizes are compared before the bytes, so memcmp never reads past the shorter buffer.
    return s.type == type && s.primitives == primitives && s.stride == stride && s.state.size() == stateBytes &&
           s.vertices.size() == vertexBytes && std::memcmp(s.state.data(), state, stateBytes) == 0 &&
           (vertexBytes == 0 || std::memcmp(s.vertices.data(), vertices, vertexBytes) == 0);
}

void GLRecipe::Truncate(size_t k) {
    while (steps_.size() > k) {
        Step& s = steps_.back();
        bytes_ -= s.state.size() + s.vertices.size();
        for (GfxResource* r : s.held) r->Release();
        steps_.pop_back();
    }
}
