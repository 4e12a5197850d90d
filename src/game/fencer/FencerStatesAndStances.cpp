/*
 * Turns state and stance numbers into readable names. States are looked up in a table and stances
 * by direct comparison, both after the fraction is cut off. A number without a name gives a text
 * starting with "unknown" instead of failing.
 */
#include "fencer/FencerStatesAndStances.h"

#include <cmath>

namespace ksl {

namespace {

// Pairs a state's number with a string literal, which lives as long as the program, so nothing
// here owns or frees it.
struct Named {
    double value;
    const char* name;
};

// The names are written out by hand, so a state missing from this list is reported as unknown. The
// order of rows matters only if two share a value, when the first is returned.
const Named kStates[] = {
    {st::craneStance, "craneStance"},
    {st::craneStanceKicking, "craneStanceKicking"},
    {st::crawl, "crawl"},
    {st::crouchDropDown, "crouchDropDown"},
    {st::crouchJumpUp, "crouchJumpUp"},
    {st::disarmed, "disarmed"},
    {st::diveKick, "diveKick"},
    {st::diveKickOver, "diveKickOver"},
    {st::DiveKickSkid, "DiveKickSkid"},
    {st::dizzy, "dizzy"},
    {st::dropDown, "dropDown"},
    {st::dropDownWeaponCocked, "dropDownWeaponCocked"},
    {st::duckingCollapse, "duckingCollapse"},
    {st::enteringScreen, "enteringScreen"},
    {st::evaporate, "evaporate"},
    {st::fallingDead, "fallingDead"},
    {st::fallingHeadFirst, "fallingHeadFirst"},
    {st::fencing, "fencing"},
    {st::gettingUp, "gettingUp"},
    {st::hangingOnEdge, "hangingOnEdge"},
    {st::hitInFace, "hitInFace"},
    {st::hitUpwards, "hitUpwards"},
    {st::jumpUp, "jumpUp"},
    {st::jumpUpWeaponCocked, "jumpUpWeaponCocked"},
    {st::killWithNoCorpse, "killWithNoCorpse"},
    {st::lunging, "lunging"},
    {st::punching, "punching"},
    {st::pushoff, "pushoff"},
    {st::run, "run"},
    {st::runUpWall, "runUpWall"},
    {st::runWeaponCocked, "runWeaponCocked"},
    {st::secondPunching, "secondPunching"},
    {st::slide, "slide"},
    {st::stabbedDucking, "stabbedDucking"},
    {st::stabbedMidAir, "stabbedMidAir"},
    {st::stabbedStanding, "stabbedStanding"},
    {st::standingCollapse, "standingCollapse"},
    {st::sweepKick, "sweepKick"},
    {st::throwingWeapon, "throwingWeapon"},
    {st::throwingWeaponMidAir, "throwingWeaponMidAir"},
    {st::trippingBackward, "trippingBackward"},
    {st::trippingForward, "trippingForward"},
    {st::unarmedStance, "unarmedStance"},
};

// A value as a whole number, cut toward zero.
double Whole(const Value& v) { return std::trunc(v.Real()); }

}  // namespace

Value getStateString(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_getStateString");
    // With craneStance at 7, both 7 and 7.9 give "craneStance".
    const double whole = Whole(state);
    for (const Named& s : kStates) {
        if (s.value == whole) return Value(s.name);
    }
    // The original value is appended, not the truncated one, so the text shows what the caller
    // really passed.
    Value text("unknown: ");
    text += Call(kslFunc_string, self, other, state);
    return text;
}

// Returns a literal in every case and so can be a plain pointer, whereas getStateString may have
// to build its text and returns a Value.
const char* getStanceString(double stance) {
    ScriptTraceScope trace("ksl_Script_getStanceString");
    // Cuts toward zero as for states, so a stance with a fraction still finds its name.
    const double whole = std::trunc(stance);
    if (whole == st::hiStance) return "hiStance";
    if (whole == st::medStance) return "medStance";
    if (whole == st::loStance) return "loStance";
    // Unlike an unknown state, an unknown stance does not carry its number in the text.
    return "unknown";
}

}  // namespace ksl

KSL_SCRIPT(getStateString)
KSL_SCRIPT(getStanceString)
