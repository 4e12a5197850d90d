#pragma once
// The arcade cabinet's coins and the earnings file.

#include "GameCode.h"

namespace ksl {

// With the System as self.
void readEarnings(CInstance* self, CInstance* other, const Value& file);
void writeEarnings(CInstance* self, CInstance* other, const Value& file);
void insertCoin(CInstance* self, CInstance* other);
// The start prompt.
Value pressStart(CInstance* self, CInstance* other);

}  // namespace ksl
