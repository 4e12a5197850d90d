// The state hash takes a recorded input map's entries in ascending order,
// kept from one step to the next: after whatever change, the order must be
// the one std::sort gives the map's entries as they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sim/InputMapOrder.h"

namespace {

using Entry = sim::InputMapOrder::Entry;
using Entries = std::vector<Entry>;

bool SameBits(const Entries& a, const Entries& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Entry)) == 0);
}

// One InputMapOrder through a run of maps, as one map goes through it step
// after step; each map as its iteration gives it (by bucket, not by key).
TEST(InputMapOrder, EveryStepSortsAsStdSortWould) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        Entries map;
    } steps[] = {
        {"empty", {}},
        {"the first frames", {{30, 4}, {10, 2}, {20, 3}}},
        {"unchanged", {{30, 4}, {10, 2}, {20, 3}}},
        {"a frame added first in the iteration", {{40, 5}, {30, 4}, {10, 2}, {20, 3}}},
        {"one added between, one last", {{40, 5}, {30, 4}, {15, 9}, {10, 2}, {20, 3}, {50, 6}}},
        {"a key before all others", {{40, 5}, {30, 4}, {15, 9}, {10, 2}, {20, 3}, {50, 6}, {-1, 1}}},
        {"a grid id changed in place", {{40, 5}, {30, 4}, {15, 7}, {10, 2}, {20, 3}, {50, 6}, {-1, 1}}},
        {"one removed", {{40, 5}, {30, 4}, {10, 2}, {20, 3}, {50, 6}, {-1, 1}}},
        {"reordered without a change of keys", {{10, 2}, {50, 6}, {-1, 1}, {40, 5}, {30, 4}, {20, 3}}},
        {"grown and reordered", {{20, 3}, {10, 2}, {60, 8}, {50, 6}, {-1, 1}, {40, 5}, {30, 4}}},
        // 0 and -0 are no key before the other: std::sort decides by the
        // grid ids, and with equal ids by where each stood.
        {"-0 beside 0", {{20, 3}, {10, 2}, {0.0, 1}, {60, 8}, {50, 6}, {-0.0, 1}, {40, 5}, {30, 4}}},
        {"-0 gone", {{20, 3}, {10, 2}, {0.0, 1}, {60, 8}, {50, 6}, {40, 5}, {30, 4}}},
        {"a NaN key", {{20, 3}, {10, 2}, {0.0, 1}, {60, 8}, {nan, 9}, {50, 6}, {40, 5}, {30, 4}}},
        {"the NaN gone, one more", {{20, 3}, {10, 2}, {0.0, 1}, {60, 8}, {50, 6}, {40, 5}, {30, 4}, {70, 2}}},
        {"the same entry twice", {{20, 3}, {20, 3}, {10, 2}}},
        {"emptied", {}},
        {"filled again", {{5, 1}}},
    };
    sim::InputMapOrder order;
    for (const auto& step : steps) {
        Entries expected = step.map;
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(SameBits(order.Sorted(step.map), expected)) << step.what;
    }
}

// A long match: a frame's entry at each step, now and then dropped ones.
TEST(InputMapOrder, AGrowingMapStaysInOrder) {
    sim::InputMapOrder order;
    Entries map;
    for (int frame = 0; frame < 400; ++frame) {
        // Where a bucketed map's iteration would put it.
        map.insert(map.begin() + (frame * 37) % (map.size() + 1), Entry{double(frame), double(frame % 11)});
        if (frame % 97 == 96) map.erase(map.begin() + frame % map.size());
        Entries expected = map;
        std::sort(expected.begin(), expected.end());
        ASSERT_TRUE(SameBits(order.Sorted(map), expected)) << "frame " << frame;
    }
}

}  // namespace
