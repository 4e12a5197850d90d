#pragma once
// Achievements, platform statistics and the arcade ladder's time on the
// leaderboard. Without Steam only the debug lines are printed.

#include "GameCode.h"

namespace ksl {

// Reports the statistic ("chat", "beatMatchmaking", "playedLevel",
// "beatLevel", "kills") or grants the achievement of that name.
void achieve(CInstance* self, CInstance* other, const Value& name);
// Uploads the ladder's frames as milliseconds to "singlePlayerCompletionTime".
void saveSpeedrunScore(CInstance* self, CInstance* other);

}  // namespace ksl
