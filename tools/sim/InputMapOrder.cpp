#include "InputMapOrder.h"

#include <algorithm>
#include <cstring>

#include "HashOptimised.h"

SIM_HASH_OPTIMISED_BEGIN

namespace sim {

namespace {

// std::pair's own order, spelt out so that -O0 builds compile it optimised.
bool Less(const InputMapOrder::Entry& a, const InputMapOrder::Entry& b) {
    return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
}

// std::isnan compiles as the build does: a call at -O0.
bool IsNan(double x) { return x != x; }

bool SameBits(const InputMapOrder::Entry& a, const InputMapOrder::Entry& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// A map that gained entries keeps the others in their iteration order (a
// new entry goes last into its bucket), so the last call's entries come
// back as a subsequence; what is left over is new.
bool InputMapOrder::Grew(const std::vector<Entry>& entries) {
    // Raw pointers throughout: an -O0 build would call each of the vectors'
    // operators.
    const size_t n = entries.size(), seen = seen_.size();
    if (n < seen) return false;
    const Entry* in = entries.data();
    const Entry* last = seen_.data();
    added_.resize(n - seen);
    Entry* added = added_.data();
    size_t old = 0, count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (old < seen && SameBits(in[i], last[old]))
            ++old;
        else if (count < added_.size())
            added[count++] = in[i];
        else
            return false;
    }
    if (old != seen) return false;
    // Usually one entry: an insertion sort.
    for (size_t i = 1; i < count; ++i) {
        const Entry e = added[i];
        size_t j = i;
        for (; j > 0 && Less(e, added[j - 1]); --j) added[j] = added[j - 1];
        added[j] = e;
    }
    merged_.resize(n);
    Entry* out = merged_.data();
    const Entry* sorted = sorted_.data();
    size_t a = 0, s = 0, o = 0;
    while (a < count && s < seen) out[o++] = Less(added[a], sorted[s]) ? added[a++] : sorted[s++];
    while (a < count) out[o++] = added[a++];
    while (s < seen) out[o++] = sorted[s++];
    // Without a NaN the order is a strict weak one, and strictly ascending
    // neighbours then make it the only order there is, std::sort's too.
    // Equal neighbours or a NaN leave it to std::sort.
    for (size_t i = 0; i < n; ++i) {
        if (IsNan(out[i].first) || IsNan(out[i].second) || (i > 0 && !Less(out[i - 1], out[i])))
            return false;
    }
    sorted_.swap(merged_);
    return true;
}

const std::vector<InputMapOrder::Entry>& InputMapOrder::Sorted(const std::vector<Entry>& entries) {
    const size_t n = entries.size();
    if (n == seen_.size() && (n == 0 || std::memcmp(entries.data(), seen_.data(), n * sizeof(Entry)) == 0))
        return sorted_;
    if (!Grew(entries)) {
        sorted_ = entries;
        std::sort(sorted_.begin(), sorted_.end());
    }
    seen_ = entries;
    return sorted_;
}

}  // namespace sim

SIM_HASH_OPTIMISED_END
