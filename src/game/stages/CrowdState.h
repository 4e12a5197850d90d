#pragma once
// A crowd member's states: seated until the fight stirs it up.

namespace ksl {

enum CrowdState { kCheering = 6, kStandingUp = 34, kSeated = 57 };

}  // namespace ksl
