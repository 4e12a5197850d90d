// Tournament: a stand-in until the tournament lands. Its Create seats the
// first pair of entrants (0 and 1) as players 1 and 2, which the match's
// drawing reads while a tournament exists; the brackets, byes and the rest
// of its events come with the tournament itself.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_Tournament_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_currentPlayer, 0, At(1));
    Set(self, kslVar_currentPlayer, 1, At(2));
}
