#pragma once
// Tables keyed by the fencer's state: rows of (state value, what that state
// does), made into a slot per whole number at compile time and looked up by
// a state cut toward zero. A row out of range or given twice does not
// compile.

#include <array>
#include <cmath>
#include <initializer_list>

namespace ksl {

// State values run from 1 to 92; a slot for every whole number below 96.
constexpr int kStateSlots = 96;

template <class T>
struct StateRow {
    double state;
    T what;
};

template <class T>
using StateTable = std::array<T, kStateSlots>;

template <class T>
constexpr StateTable<T> ByState(std::initializer_list<StateRow<T>> rows) {
    StateTable<T> table{};
    std::array<bool, kStateSlots> given{};
    for (const StateRow<T>& row : rows) {
        const int slot = static_cast<int>(row.state);
        if (slot != row.state || slot < 1 || slot >= kStateSlots || given[slot]) {
            throw "a state row is out of range or given twice";
        }
        given[slot] = true;
        table[slot] = row.what;
    }
    return table;
}

// What the state does, the value cut toward zero to a whole number; the
// empty T for a value without a row (below 1, above the table, not a number).
template <class T>
T InState(const StateTable<T>& table, double state) {
    const double whole = std::trunc(state);
    if (!(whole >= 0 && whole < kStateSlots)) return T{};
    return table[static_cast<int>(whole)];
}

}  // namespace ksl
