#pragma once
// The state hash of one engine step: a 64-bit FNV-1a over the random
// generator's state, System.frame and metaFrame, every global variable, and
// every variable of every instance of the Match and the match objects, in
// the room's instance order (ids as numbers), and the Match's two input
// maps (frame keys and grid cells). Nothing clock- or device-driven enters
// it (the frame-rate average, the date, the netplay library's clock readings
// and mouse), so that runs compare equal with a window or without, with
// sound or without, at any optimisation.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "FnvBlocks.h"
#include "InputMapOrder.h"

class CInstance;
struct ScriptValue;

namespace sim {

class StateBytes;

// Made once a run's game is loaded: which objects the hash covers and which
// variable slots it leaves out are settled then, not at every step.
class StateHasher {
public:
    // Online, the netplay library's own globals (g_zq_...) are left out too:
    // they hold this side's part in the session (its UID, its links, its
    // clock), which two peers playing one match never share, and so are
    // global slots never set.
    explicit StateHasher(bool online = false);
    uint64_t Hash();

private:
    bool Covers(const CInstance* inst) const;
    void HashInstance(StateBytes& f, CInstance* inst, bool brain);
    void EndStretch(Fnv& f, StateBytes& bytes, size_t& stretch);
    void LookUpSkipped();
    bool Skipped(int32_t slot) const;
    bool LibraryGlobal(int32_t slot);

    std::vector<bool> covered_;  // by object index
    // The clock-driven slots, and a brain's button grid; -1: a name the
    // game has not made yet, looked up again at the next step.
    std::vector<int32_t> skipped_;
    std::vector<uint8_t> skip_;  // by slot, 1 for the clock-driven ones
    bool online_ = false;
    std::vector<int8_t> library_;  // online: by global slot, 1 for the library's, -1 not known yet
    int32_t gridSlot_ = -1;
    // Online, a held sword's lists of hand and blade places go in by their
    // contents: list ids come from a pool that each process fills its own
    // way (sounds, menus), so two peers' ids differ for the same lists.
    int32_t listSlots_[2] = {-1, -1};
    std::vector<std::pair<int32_t, const ScriptValue*>> slots_;  // one instance's, reused
    std::vector<uint8_t> buffer_;                                // the bytes of one stretch, reused
    std::vector<FnvBlocks> stretches_;
    std::vector<InputMapOrder::Entry> mapEntries_;  // an input map's, reused
    InputMapOrder mapOrder_[2];                     // each player's input map in order
};

}  // namespace sim
