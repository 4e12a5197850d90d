#pragma once
// The brain's tactics: one step of its current action, and the terms that
// the action branches share.

#include <initializer_list>

#include "GameCode.h"
#include "ai/BrainCore.h"

namespace ksl {

// Run by a Brain: presses and releases its buttons for the current action
// and reports its end in actionCompleted and actionFailed.
void actionStateMachine(CInstance* self, CInstance* other);

}  // namespace ksl

namespace ksl::ai {

// One step of the brain's current action: the brain, what the branches read
// of it, and the only ways they act on the match (its player's buttons and
// the action's two reports).
struct ActionStep {
    ActionStep(CInstance* self, CInstance* other);

    CInstance* self;
    CInstance* other;
    double index;     // the player the brain plays
    double player;    // its fencer, or noone
    double opponent;  // the other fencer, or noone
    double dist;      // horizontal distance of the two (10000 without both)
    double counter;   // steps of the action done: 0 in its first
    double beat;

    bool HasOpponent() const { return True(opponent); }
    // A variable of the brain's fencer or of its opponent (NaN when missing).
    double Mine(const CompiledNameCell& var) const { return Field(player, var); }
    double Theirs(const CompiledNameCell& var) const { return Field(opponent, var); }
    bool OnGround() const { return True(Mine(kslVar_onGround)); }

    void Press(double button) const;
    void Release(double button) const;
    void Release(std::initializer_list<double> buttons) const;
    // Lets go of all six buttons.
    void ReleaseAll() const;
    // The button is down in this frame's input (the grid the previous step left).
    bool Down(double button) const;
    // Released when down, pressed when up: a fresh press every second step.
    void Tap(double button) const;

    // The action's ends.
    void Succeed() const;
    void Fail() const;

    // actionCounter on the beat of round(k * beat), or off it.
    bool Beat(double k) const { return OnBeat(counter, k * beat); }
    bool OffBeat(double k) const { return !Beat(k); }
    // A roll of n percent: one draw.
    bool Roll(double percent) const;

    // Left when the opponent stands left of the fencer, else right; and the
    // mirror.
    double Toward() const;
    double Away() const;
    // Toward the opponent with a tie going left: right only when it stands
    // right of the fencer.
    double TowardTieLeft() const;
    // Jumps over what lies in the way the fencer goes.
    void JumpObstacles() const;
};

}  // namespace ksl::ai
