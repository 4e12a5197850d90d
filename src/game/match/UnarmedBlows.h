#pragma once
// The unarmed blows: what a punch, a kick, the crane kick, the sweep, the
// dive kick, the ground pound and the stomp do to the other fencer's body.
// Each runs with the Match as self for an attacker and its victim (fencer
// ids) that the sword-against-body check has found.

#include "GameCode.h"

namespace ksl {

void punchBlow(CInstance* self, CInstance* other, double attacker, double victim);
void secondPunchBlow(CInstance* self, CInstance* other, double attacker, double victim);
void kickBlow(CInstance* self, CInstance* other, double attacker, double victim);
void craneKickBlow(CInstance* self, CInstance* other, double attacker, double victim);
void sweepBlow(CInstance* self, CInstance* other, double attacker, double victim);
void diveKickBlow(CInstance* self, CInstance* other, double attacker, double victim);
void groundPoundBlow(CInstance* self, CInstance* other, double attacker, double victim);
void stompBlow(CInstance* self, CInstance* other, double attacker, double victim);

}  // namespace ksl
