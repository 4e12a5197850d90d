#pragma once
// A fencer's states over scripted frames, without the physics: each frame
// is the next match frame with the player's buttons held; a button held
// now and not in the frame before is pressed. Step runs the fencer's state
// machine as its step does (the request of the frame before, the state's
// body, its friction); Behave runs the body alone.

#include <initializer_list>

#include "fencer/StateBehavior.h"
#include "fencer/StateChange.h"
#include "fencer/StateFriction.h"
#include "game/fencer/Duel.h"
#include "presentation/SoundEffectScripts.h"
#include "Sound/Audio_Internal.h"

namespace gametest {

enum Button { kL, kR, kU, kD, kJ, kA };

// The buttons held in a frame.
inline Buttons Holding(std::initializer_list<Button> held) {
    Buttons b{};
    for (Button button : held) b[button] = 1;
    return b;
}

class Frames {
public:
    // The fencer starts standing in the state, nothing requested, with a
    // few frames of no buttons behind it for the throw combination to look
    // back on.
    Frames(CInstance* fencer, double state) : fencer_(fencer) {
        ksl::Set(fencer, kslVar_state, state);
        ksl::Set(fencer, kslVar_nextState, -1);
        ksl::Set(fencer, kslVar_onGround, 1);
        SetButtons(ksl::Real(fencer, kslVar_playerIndex), {}, {}, 1);
        ksl::SetOf(obj::System, kslVar_frame, 5);
    }

    void Step(const Buttons& held = {}) {
        Next(held);
        ksl::processNextState(fencer_, fencer_);
        Body();
        ksl::stateFriction(fencer_, fencer_, ksl::Real(fencer_, kslVar_state));
    }
    void Behave(const Buttons& held = {}) {
        Next(held);
        Body();
    }
    // Frames of the body (or of whole steps) with the same buttons until the
    // fencer requests a state; how many ran (0: none requested within `most`).
    int BehaveUntilRequest(int most, const Buttons& held = {}) { return UntilRequest(most, held, false); }
    int StepUntilRequest(int most, const Buttons& held = {}) { return UntilRequest(most, held, true); }

    double Var(const CompiledNameCell& var) const { return ksl::Real(fencer_, var); }
    double Sprite() const { return ksl::RealOf(Var(kslVar_flesh), kslVar_sprite_index); }

private:
    int UntilRequest(int most, const Buttons& held, bool steps) {
        for (int n = 1; n <= most; ++n) {
            if (steps) {
                Step(held);
            } else {
                Behave(held);
            }
            if (ksl::Real(fencer_, kslVar_nextState) != -1) return n;
        }
        return 0;
    }
    void Next(const Buttons& held) {
        const double at = SystemVar(kslVar_frame) + 1;
        ksl::SetOf(obj::System, kslVar_frame, at);
        SetButtons(ksl::Real(fencer_, kslVar_playerIndex), held, last_, at);
        last_ = held;
    }
    void Body() { ksl::stateBehavior(fencer_, fencer_, ksl::Real(fencer_, kslVar_state)); }

    CInstance* fencer_;
    Buttons last_{};
};

// A sword lying on the duel's floor from x `x` on, and how many lie there.
inline std::string LyingSword(double x) { return Put("PickupContainer", x, 149, "\"type\": 2"); }
inline int LyingSwords() { return static_cast<int>(Builtin("instance_number", obj::PickupContainer).Real()); }

// The middle of the newest puff of dust (its emitter region is x ± 4),
// when its grain was made since the dust was last stepped; else -1.
inline double NewestDustX(const Duel&) {
    const double system = ksl::RealOf(obj::Particles, kslVar_dustSystem);
    const std::vector<Particle>& grains = LiveParticles(system);
    if (grains.empty() || grains.back().age != 0) return -1;
    const int emitter = static_cast<int>(ksl::RealOf(obj::Particles, kslVar_dustEmitter));
    const ParticleEmitter& region = ParticleSystem_Get(static_cast<int>(system))->emitters.at(emitter);
    return (region.xmin + region.xmax) / 2;
}

// Game variants in force with one permission switched off ("throws",
// "divekicks").
inline void Forbid(const CompiledNameCell& permission) {
    ksl::SetOf(obj::System, kslVar_flow, 4);
    ksl::SetOf(obj::System, permission, 0);
}

// How far away the newest sound effect played at a point sounds:
// 1000 x (1 - the volume it was given). The emitters are the audio's: the
// duel runs with sound on.
inline double NewestSoundDepth() {
    const double list = ksl::RealOf(obj::Ear, kslVar_specialSounds);
    const double newest = Builtin("ds_list_size", list).Real() - 1;
    const double record = Builtin("ds_list_find_value", list, newest).Real();
    return g_AudioEmitters.GetAt(ksl::Int(ksl::SpecialSoundCell(record, ksl::kSoundEmitter)))->z;
}

}  // namespace gametest
