#include "match/UnarmedBlows.h"

namespace ksl {

// A stand-in until unarmed blows and knock-downs lands, each of these: it notes its call
// and resolves nothing.
void punchBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("punchBlow", attacker); }
void secondPunchBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("secondPunchBlow", attacker); }
void kickBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("kickBlow", attacker); }
void craneKickBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("craneKickBlow", attacker); }
void sweepBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("sweepBlow", attacker); }
void diveKickBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("diveKickBlow", attacker); }
void groundPoundBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("groundPoundBlow", attacker); }
void stompBlow(CInstance*, CInstance*, double attacker, double) { StandIn_Note("stompBlow", attacker); }

}  // namespace ksl
