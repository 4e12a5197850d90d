/*
 * Answers what weapon a fencer fights with and where that weapon belongs on the body, and moves
 * the stance up or down. The type is stored on the weapon instance. The position combines the
 * fencer's origin with offsets chosen by state, stance and animation image, so a change of stance
 * shows in the next lookup. The lookups return coordinates and leave moving the weapon to their
 * caller.
 */
#include "fencer/WeaponTypeAndStancePositions.h"

#include <algorithm>
#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kOnStairsDown = 30, kOnStairsUp = 31; // the two stair states

// The hand's height above the feet in each stance: high, low, middle.
struct StanceHeights {
    double hi, lo, med;
};
constexpr StanceHeights kFencing = {25, 12, 19};
constexpr StanceHeights kDownStairsHeights = {14, 1, 8}; // each 11 lower
constexpr StanceHeights kUpStairsHeights = {27, 12, 19}; // the high stance 2 higher
constexpr double kCrouching = 6, kMiddle = 19, kRaised = 34;

// A stance that is none of the three is reported as a debug message and given the middle height of
// 19, so the caller still gets a usable number.
double ByStance(CInstance* self, CInstance* other, const StanceHeights& h) {
    double stance = Real(self, kslVar_stance);
    if (Eq(stance, st::hiStance)) return h.hi;
    if (Eq(stance, st::loStance)) return h.lo;
    if (Eq(stance, st::medStance)) return h.med;
    Call(kslFunc_show_debug_message, self, other, "stance value error");
    return kMiddle;
}

// The order decides: crouching wins over being in the air, and both win over the state. Only a
// sword gets this treatment; other types stay at the middle height.
double HandHeight(CInstance* self, CInstance* other, double type) {
    if (!Eq(type, swordWeapon)) return kMiddle;
    if (isCrouched(self, other)) return kCrouching;
    if (!Is(self, kslVar_onGround)) return kRaised;
    double state = Real(self, kslVar_state);
    if (Eq(state, st::fencing) || Eq(state, st::lunging)) return ByStance(self, other, kFencing);
    if (Eq(state, kOnStairsDown)) return ByStance(self, other, kDownStairsHeights);
    if (Eq(state, kOnStairsUp)) return ByStance(self, other, kUpStairsHeights);
    if (Eq(state, st::runWeaponCocked)) return kRaised;
    return kMiddle;
}

} // namespace

double get_weapon_type(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_get_weapon_type");
    double weapon = Real(self, kslVar_weapon);
    // This test must precede the read of the type, which needs an existing instance.
    if (!Exists(self, other, weapon)) return fistWeapon;
    return RealOf(weapon, kslVar_type);
}

void set_weapon_type(CInstance* self, CInstance*, double type) {
    ScriptTraceScope trace("ksl_Script_set_weapon_type");
    SetOf(Real(self, kslVar_weapon), kslVar_type, type);
}

double lookup_weapon_x_pos(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lookup_weapon_x_pos");
    double forward = 8, extra = 1, stair = 0;
    double flesh = Real(self, kslVar_flesh);
    // The state comes from the flesh's mother, while stance, frame and facing are read from self.
    double state = RealOf(RealOf(flesh, kslVar_mother), kslVar_state);
    if (Eq(state, kOnStairsDown)) stair = 2;
    if (Eq(state, kOnStairsUp)) stair = -2;

    if (isStateAttacking(self, other)) {
        double last = RealOf(flesh, kslVar_image_number) - 1;
        // The frame becomes a whole list index within the animation: with 6 images, a frame of 6.3
        // is held to 5 and one of 2.8 becomes 2.
        double frame = std::floor(std::min(std::max(Real(self, kslVar_frame), 0.0), last));
        double weapon = Real(self, kslVar_weapon);
        double type = RealOf(weapon, kslVar_type);
        if (Eq(type, swordWeapon)) {
            if (Eq(Real(self, kslVar_stance), st::hiStance)) extra = 2;
            // Without an entry for this image the reach stays at the plain 8, and the stance's
            // extra is not added either.
            if (const ScriptValue* entry = Ds_ListValue(RealOf(weapon, kslVar_swordX), frame))
                forward += extra + Num(entry);
        } else if (Eq(type, fistWeapon)) {
            if (const ScriptValue* entry = Ds_ListValue(RealOf(weapon, kslVar_fistX), frame))
                forward += Num(entry);
        }
    }
    double facing = Real(self, kslVar_facingXScale);
    // All offsets follow the facing. At x 100, facing -1, a high sword attack with a list entry of
    // 10 reaches 8 + 2 + 10 = 20 forward, giving 80; the stair shift for going down would make it
    // 78.
    return Real(self, kslVar_x) + forward * facing + stair * facing;
}

double lookup_weapon_y_pos(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lookup_weapon_y_pos");
    double weapon = Real(self, kslVar_weapon);
    // Each call overwrites the remembered y, so call this before moving the sword, and once per
    // move, or the earlier position is lost.
    Set(self, kslVar_weaponYPrevious, Of(weapon, kslVar_y));
    // The height is subtracted because y grows downward: a high fencing stance with the feet at
    // 200 puts the hand at 175.
    return Real(self, kslVar_y) - HandHeight(self, other, RealOf(weapon, kslVar_type));
}

void shift_weapon_stance(CInstance* self, CInstance* other, double button) {
    ScriptTraceScope trace("ksl_Script_shift_weapon_stance");
    const double was = Real(self, kslVar_stance);
    double stance = was;
    if (Eq(button, 2)) {
        if (Eq(was, st::medStance)) stance = st::hiStance;
        if (Eq(was, st::loStance)) stance = st::medStance;
    } else if (Eq(button, 3)) {
        // Both tests look at the old stance. If the second looked at the new one, a single press
        // would drop the sword from high through middle to low.
        if (Eq(was, st::hiStance)) stance = st::medStance;
        if (Eq(was, st::medStance)) stance = st::loStance;
    }
    // Pressing up in the high stance or down in the low one ends here, with no sound and the run
    // counter kept.
    if (Eq(stance, was)) return;
    Set(self, kslVar_stance, stance);

    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    SetGlobal(kslVar_nextSoundVolume, 0.8);
    double change =
        Call(kslFunc_choose, self, other, snd::sfxChangeLevel1, snd::sfxChangeLevel2, snd::sfxChangeLevel3,
             snd::sfxChangeLevel4, snd::sfxChangeLevel5, snd::sfxChangeLevel6, snd::sfxChangeLevel7,
             snd::sfxChangeLevel8, snd::sfxChangeLevel9)
            .Real();
    playSoundAtLoopEffect(self, other, change, x, y, 0, 2);
    double cloth =
        Call(kslFunc_choose, self, other, snd::sfxClothLevel1, snd::sfxClothLevel2, snd::sfxClothLevel3)
            .Real();
    playSoundAtLoopEffect(self, other, cloth, x, y, 0, 2);
    // A direction held through the change has to be counted from zero again before it can start a
    // run.
    Set(self, kslVar_runButtonHeldCounter, 0);
}

} // namespace ksl

using namespace ksl;

KSL_SCRIPT(get_weapon_type)
KSL_SCRIPT(set_weapon_type)
KSL_SCRIPT(lookup_weapon_x_pos)
KSL_SCRIPT(lookup_weapon_y_pos)
KSL_SCRIPT(shift_weapon_stance)
