#pragma once
// A brain and its two fencers for stepping one action at a time, as the
// brain's tick steps it: the frame's input copied from the grid first, then
// the brain's view of the fencers, the action, and the counters.

#include <cmath>

#include "ai/ActionMachineFrameAndDispatch.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/ai/BrainFixture.h"

namespace aitest {

// A brain of the player (personality 3, which weighs no action), beat 10;
// its fencer at x 100 and the other at x 200, both at y 150, armed,
// fencing in the middle stance, standing still on the ground and facing
// each other; nobody holds the right of way; no sword flies.
struct ActionScene {
    CInstance* brain;
    CInstance* me;
    CInstance* foe;
    double index;

    explicit ActionScene(double playerIndex = 1, double beat = 10) : index(playerIndex) {
        Clear();
        brain = MakeBrain(playerIndex);
        me = MakeFencer(playerIndex, 100, 150);
        foe = MakeFencer(3 - playerIndex, 200, 150);
        for (CInstance* man : {me, foe}) {
            for (const CompiledNameCell* var : {&kslVar_vspd, &kslVar_hspd, &kslVar_inLog, &kslVar_onLog})
                Set(man, *var, 0);
            Set(man, kslVar_onGround, 1);
            Set(man, kslVar_stance, st::medStance);
        }
        Set(me, kslVar_facingXScale, 1);
        Set(foe, kslVar_facingXScale, -1);
        Set(brain, kslVar_beat, beat);
        Set(brain, kslVar_stateCounter, 0);
        Set(brain, kslVar_flyingSword, kNoone);
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 0);
    }
    void Start(double action) { setAction(brain, brain, action); }
    void Counter(double n) { Set(brain, kslVar_actionCounter, n); }
    // One step of the action.
    void Step() {
        SetButtons(index, Held(brain));
        Set(brain, kslVar_player, me ? Id(me) : kNoone);
        Set(brain, kslVar_opponent, foe ? Id(foe) : kNoone);
        Set(brain, kslVar_opponentDist, me && foe ? std::abs(Real(me, kslVar_x) - Real(foe, kslVar_x)) : 10000);
        actionStateMachine(brain, brain);
        Add(brain, kslVar_stateCounter, 1);
        Add(brain, kslVar_actionCounter, 1);
    }
    void Gone(CInstance*& man) {
        Call(kslFunc_instance_destroy, man, man);
        man = nullptr;
    }
    Grid Buttons() const { return Held(brain); }
    bool Completed() const { return Is(brain, kslVar_actionCompleted); }
    bool Failed() const { return Is(brain, kslVar_actionFailed); }
    double Counter() const { return Real(brain, kslVar_actionCounter); }
};

// Grids by name: left, right, up, down, jump, attack.
constexpr Grid kNone{}, kL{1, 0, 0, 0, 0, 0}, kR{0, 1, 0, 0, 0, 0}, kJ{0, 0, 0, 0, 1, 0}, kA{0, 0, 0, 0, 0, 1};

}  // namespace aitest
