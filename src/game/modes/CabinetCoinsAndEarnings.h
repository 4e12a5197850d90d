#pragma once
// The arcade cabinet's coins and its earnings ledger: the running total on
// the first line, then one line per power-on period. Every script acts on
// the System, from any calling instance.

#include "GameCode.h"

namespace ksl {

// The running total from the ledger's first line (0 when it holds none).
void readEarnings(CInstance* self, CInstance* other, const Value& fileName);
// Books this power-on period, ending now, and the running total.
void writeEarnings(CInstance* self, CInstance* other, const Value& fileName);
// One more credit, counted in the period and the total, and booked at once.
void insertCoin(CInstance* self, CInstance* other);
bool hasEnoughCoins(CInstance* self, CInstance* other);
void spendCoins(CInstance* self, CInstance* other);
// a / b as a whole number, a proper fraction ("1/2") or a mixed one ("1 1/2").
Value fraction(CInstance* self, CInstance* other, double a, double b);
// The start prompt: "press start", or the cabinet's credits.
Value pressStart(CInstance* self, CInstance* other);

}  // namespace ksl
