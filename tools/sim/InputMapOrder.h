#pragma once
// The entries of a recorded input map (frame -> grid id) in ascending order,
// kept from one step to the next. A map mostly comes back as it was, or
// with a few entries more (a new frame's input): those go into the last
// order by a merge instead of a sort of every entry. The order is always
// the one std::sort gives the same entries.

#include <utility>
#include <vector>

namespace sim {

class InputMapOrder {
public:
    using Entry = std::pair<double, double>;

    // `entries`: the map's entries in its own iteration order.
    const std::vector<Entry>& Sorted(const std::vector<Entry>& entries);

private:
    bool Grew(const std::vector<Entry>& entries);

    std::vector<Entry> seen_;    // the last call's entries, in the map's order
    std::vector<Entry> sorted_;  // and sorted
    std::vector<Entry> added_, merged_;
};

}  // namespace sim
