#pragma once
// The draw state every drawing path reads: colour, alpha and depth.

#include <cstdint>

struct DrawState {
    uint32_t colour;  // engine colour 0x00BBGGRR
    float alpha;      // 0..1
    float depth;      // z of every vertex drawn
    bool cornerIds;   // shader_enable_corner_id
};
extern DrawState g_DrawState;
