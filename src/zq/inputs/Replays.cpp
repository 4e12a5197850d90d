#include "zq/inputs/Replays.h"

namespace ksl {

// Stand-ins until the replays land: nothing is recorded or played.
void zq_replay_readNext(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_replay_readNext"); }
void zq_replay_writeNext(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_replay_writeNext"); }
void zq_replay_reset(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_replay_reset"); }

}  // namespace ksl

KSL_SCRIPT(zq_replay_readNext)
KSL_SCRIPT(zq_replay_writeNext)
KSL_SCRIPT(zq_replay_reset)
