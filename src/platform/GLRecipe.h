#pragma once
// What a render target holds, as the steps that drew it since an area of it
// was last cleared: the clear's colour, then each draw's state and vertices,
// each drawn inside the area. The same area cleared again and drawn by the
// same steps, with everything they read unchanged, holds the same pixels,
// so those draws need not run.
// The device checks the draws as they come: the first that differs, or
// anything else that would see the target, makes it draw the clear and the
// steps it skipped after all (which is why each step is kept whole).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics_API/GraphicsDevice.h"

class GLRecipe {
public:
    // A draw: `state` is the device's draw state as bytes, pointers and the
    // numbers of the textures' texels included; `held` are the resources it
    // points to, kept alive while the step is.
    struct Step {
        std::vector<uint8_t> state, vertices;
        std::vector<GfxResource*> held;
        int type = 0;
        uint32_t primitives = 0, stride = 0;
    };

    GLRecipe() = default;
    GLRecipe(const GLRecipe&) = delete;
    GLRecipe& operator=(const GLRecipe&) = delete;
    ~GLRecipe() { Drop(); }

    // The area of the target was cleared to argb: a new recipe.
    void Start(uint32_t argb, const GfxRect& area);
    // The target was changed otherwise: its pixels are no recipe's.
    void Drop();
    // A draw after the clear and the steps so far. Past the limits the
    // recipe is dropped: a target drawn that much would cost more to check.
    void Add(const void* state, size_t stateBytes, GfxResource* const* held, int heldCount, int type,
             uint32_t primitives, const uint8_t* vertices, size_t vertexBytes, uint32_t stride);
    // Whether step k is this draw.
    bool Matches(size_t k, const void* state, size_t stateBytes, int type, uint32_t primitives,
                 const uint8_t* vertices, size_t vertexBytes, uint32_t stride) const;
    // Keeps the first k steps.
    void Truncate(size_t k);

    bool valid() const { return valid_; }
    uint32_t argb() const { return argb_; }
    const GfxRect& area() const { return area_; }
    const std::vector<Step>& steps() const { return steps_; }

    // While a target cleared again is checked against its recipe: how many
    // of the steps the draws since have matched (and were not drawn).
    size_t matched = 0;

    static constexpr size_t kMaxSteps = 64;
    static constexpr size_t kMaxBytes = 1 << 20;

private:
    bool valid_ = false;
    uint32_t argb_ = 0;
    GfxRect area_{};
    size_t bytes_ = 0;
    std::vector<Step> steps_;
};
