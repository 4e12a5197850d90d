/*
 * Replaces the running Match and sends the game to the stage's centre room, and answers small
 * questions about spawn weapons, end rooms and player indexes. The brain functions find Brain
 * instances by their playerIndex: addToPlayerIndexBrain asks brainExistsForPlayerIndex first, then
 * either creates a brain or shifts the difficulty of the one found. All state lives in the game's
 * own variables, so nothing is kept here between calls.
 */
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"

#include "ai/BrainCore.h"
#include "match/GeneralUtilities.h"
#include "stages/Levels.h"

namespace ksl {

namespace {

// The centre room of each stage, by level code.
struct StartStage {
    int level;
    double room;
};
constexpr StartStage kStartStages[] = {{kCastle, rm::rCastleCenter}, {kMines, rm::rMinesCenter}, {kSky, rm::rSkyCenter},
                             {kWilds, rm::rWildsCenter}};

bool LocalMatchFlow() {
    double flow = RealOf(obj::System, kslVar_flow);
    return Eq(flow, kLocalFlow) || Eq(flow, kLadderFlow);
}

}  // namespace

// The room change comes last: it replaces any that the old Match's
// Destroy event asked for.
void startMatch(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_startMatch");
    kill(self, other, obj::VsLevelSelect);
    kill(self, other, obj::Match);
    make(self, other, obj::Match);
    make(self, other, obj::StripTransition);
    const int level = Int(RealOf(obj::System, kslVar_level));
    // The table is searched by level code. A level without an entry falls through to the message,
    // by which time the old Match is already gone and a new one made.
    for (const StartStage& stage : kStartStages) {
        if (stage.level == level) {
            Call(kslFunc_room_goto, self, other, stage.room);
            return;
        }
    }
    ShowMessage(self, other, "no level specified!");
}

double getSpawnWeapon(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_getSpawnWeapon");
    // noSwords counts only in the local and ladder flows, where it wins over the global swords
    // setting; elsewhere that setting alone decides.
    if (LocalMatchFlow() && IsOf(obj::System, kslVar_noSwords)) return 1;
    return IsGlobal(kslVar_swords) ? 2 : 1;
}

// Room codes 4 and 7 are the stages' end rooms.
bool inVictoryLap(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_inVictoryLap");
    double code = GlobalReal(kslVar_roomCode);
    return Eq(code, 4) || Eq(code, 7);
}

double otherPlayerIndex(const Value& playerIndex) {
    ScriptTraceScope trace("ksl_Script_otherPlayerIndex");
    if (!playerIndex.IsNumber()) return 0;
    double p = playerIndex.Real();
    return Eq(p, 1) ? 2 : (Eq(p, 2) ? 1 : 0);
}

// Every brain is checked after the raise, not only the player's own.
void addToPlayerIndexBrain(CInstance* self, CInstance* other, double playerIndex, double amount) {
    ScriptTraceScope trace("ksl_Script_addToPlayerIndexBrain");
    if (!brainExistsForPlayerIndex(self, other, playerIndex)) {
        // A new brain starts at 0 whatever the amount, so the first call only brings the brain in.
        double brain = createBrainForPlayer(self, other, playerIndex);
        SetOf(brain, kslVar_difficulty, 0);
        return;
    }
    // The loop makes self each Brain in turn, so the reads and writes below touch that Brain and
    // not the caller.
    for (With w(self, other, obj::Brain); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) Add(self, kslVar_difficulty, amount);
        double difficulty = Real(self, kslVar_difficulty);
        // The value is tested before it is clamped: 0.1 moved by -0.2 gives -0.1 and removes the
        // brain, while 0.9 moved by 0.2 gives 1.1 and is stored as 1.
        if (Lt(difficulty, 0)) kill(self, other, Id(self));
        Set(self, kslVar_difficulty, difficulty < 0 ? 0 : (difficulty > 1 ? 1 : difficulty));
    }
}

bool brainExistsForPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_brainExistsForPlayerIndex");
    for (With w(self, other, obj::Brain); w.Next();) {
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) return true;
    }
    return false;
}

// clearAction leaves no action, so setting the old one starts it afresh.
void repeatAction(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_repeatAction");
    double action = Real(self, kslVar_action);
    clearAction(self, other);
    setAction(self, other, action);
}

}  // namespace ksl

KSL_SCRIPT(startMatch)
KSL_SCRIPT(getSpawnWeapon)
KSL_SCRIPT(inVictoryLap)
KSL_SCRIPT(otherPlayerIndex)
KSL_SCRIPT(addToPlayerIndexBrain)
KSL_SCRIPT(brainExistsForPlayerIndex)
KSL_SCRIPT(repeatAction)
