/*
 * Turns the names in a scenario into indices of the loaded game, then compares the running game
 * with them step by step. Prepare resolves every expectation and printed variable up front and
 * stops at the first name the game lacks, so Check and Printed work with numbers only. Both look
 * the instances up again on each call and hold no pointer to them between steps. The expectations
 * do keep pointers into the vector given to Prepare, so that vector must stay alive and unchanged
 * while Check is in use.
 */
#include "Observe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Object/Instance_Class.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Room/Room_Main.h"
#include "Sound/Audio_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/Variable_Access.h"
#include "Variable/VariableNames.h"

namespace sim {

namespace {

// The game's sound script notes each effect it starts as this, then the
// sound's index, while notes are kept.
const char kSoundNote[] = "playSoundAtLoopEffect ";

// An instance flagged destroyed never matches, even while it is still linked in the room's list.
// When its object pointer is null, only an exact object index counts and no ancestor is looked at.
bool IsOf(const CInstance* inst, int32_t object) {
    return !inst->destroyed &&
           (inst->object_index == object || (inst->object && inst->object->HasAncestor(object)));
}

int CountInstances(int32_t object) {
    int count = 0;
    // Without a running room the list is empty and the count is 0, so an expectation of zero
    // instances holds then.
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        count += IsOf(inst, object);
    }
    return count;
}

// A number in its shortest form that reads back the same.
std::string Number(double d) {
    char text[32];
    // 0.1 already reads back at 6 digits and stays "0.1", while 0.1 + 0.2 needs 17 and shows as
    // 0.30000000000000004. Seventeen digits are enough for any finite double. A NaN never equals
    // itself, so it runs through all the rounds and keeps the last text.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d) break;
    }
    return text;
}

std::string Show(const ksl::Value& v) {
    // The quotes tell the text "1" from the number 1 in a failure message.
    if (v.IsString()) return "\"" + std::string(v.Text()) + "\"";
    if (v.IsNumber()) return Number(v.Real());
    if (v.IsUndefined()) return "undefined";
    if (v.v.kind == ValueKind::Array) return "an array";
    return "a value of kind " + std::to_string(static_cast<uint32_t>(v.v.kind));
}

std::string RoomName(int32_t room) {
    const char* name = Room_GetName(room);
    return name ? "\"" + std::string(name) + "\"" : "room " + std::to_string(room);
}

}  // namespace

bool Observe_Resolve(const SimValue& value, const std::string& where, ksl::Value* out, std::string* error) {
    static const struct {
        SimValue::Kind kind;
        const char* what;
        int (*find)(const char*);
    } kAssets[] = {{SimValue::Sprite, "sprite", Sprite_Find},
                   {SimValue::Object, "object", Object_FindByName},
                   {SimValue::Room, "room", Room_FindByName},
                   {SimValue::Sound, "sound", Audio_FindAssetByName}};
    if (value.kind == SimValue::Number) {
        *out = ksl::Value(value.number);
        return true;
    }
    if (value.kind == SimValue::Text) {
        *out = ksl::Value(value.text.c_str());
        return true;
    }
    // A new asset kind needs a row in the table above: a kind without one passes through this loop
    // with `out` unset and still returns true.
    for (const auto& a : kAssets) {
        if (a.kind != value.kind) continue;
        int index = a.find(value.text.c_str());
        if (index < 0) {
            *error = where + " names \"" + value.text + "\", which is no " + a.what + " of the game";
            return false;
        }
        *out = ksl::Value(index);
    }
    return true;
}

CInstance* Observe_Instance(int32_t object, int n) {
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        // n is counted down only on a match, because && stops before it otherwise. With n = 2 two
        // matching instances are passed over and the third is returned.
        if (IsOf(inst, object) && n-- == 0) return inst;
    }
    return nullptr;
}

int32_t Observe_SoundOfNote(const std::string& note) {
    // sizeof counts the closing zero byte, so one is taken off to compare just the 22 visible
    // characters. A note of "playSoundAtLoopEffect 37" gives 37.
    if (note.compare(0, sizeof kSoundNote - 1, kSoundNote) != 0) return -1;
    return static_cast<int32_t>(std::strtod(note.c_str() + sizeof kSoundNote - 1, nullptr));
}

bool Observer::PrepareProbe(const SimVarRef& ref, const std::string& where, Probe* probe,
                            std::string* error) const {
    probe->ref = ref;
    const char* name = ref.name.c_str();
    int32_t builtin = BuiltinVar_Find(name);
    int32_t slot = -1;
    // For "global" the probe's object stays -1, which is how Read later knows to look among the
    // globals.
    if (ref.object == "global") {
        slot = Variable_FindGlobalIndex(name);
    } else {
        probe->object = Object_FindByName(ref.object.c_str());
        if (probe->object < 0) {
            *error = where + " names \"" + ref.object + "\", which is no object of the game";
            return false;
        }
        slot = Variable_FindInstanceSlot(name);
    }
    // A built-in variable wins over a user variable of the same name. User slots are shifted up by
    // VARIABLE_ID_USER_BASE, so slot 3 becomes the base plus 3 and one number tells Read which
    // sort it has.
    probe->variable = builtin >= 0 ? builtin : slot >= 0 ? slot + VARIABLE_ID_USER_BASE : -1;
    if (probe->variable < 0) {
        *error = where + " names \"" + ref.name + "\", which is no variable of the game";
        return false;
    }
    return true;
}

bool Observer::Prepare(const std::vector<SimExpect>& expect, const std::vector<SimVarRef>& print,
                       std::string* error) {
    // Emptying both lists lets Prepare run again with another scenario. After a failure they hold
    // what was resolved before the bad name.
    m_expect.clear();
    m_print.clear();
    for (const SimExpect& e : expect) {
        Expectation x;
        x.spec = &e;
        bool ok = true;
        switch (e.kind) {
        case SimExpect::Room:
            ok = Observe_Resolve({SimValue::Room, 0, e.name}, e.where + ".room", &x.is, error);
            break;
        case SimExpect::Count:
            x.index = Object_FindByName(e.name.c_str());
            if (x.index < 0)
                *error = e.where + ".count names \"" + e.name + "\", which is no object of the game";
            ok = x.index >= 0;
            break;
        case SimExpect::Var: ok = PrepareProbe(e.var, e.where + ".var", &x.probe, error); break;
        case SimExpect::Sound:
            ok = Observe_Resolve({SimValue::Sound, 0, e.name}, e.where + ".sound", &x.is, error);
            break;
        }
        // Only these two kinds compare with a given value. Testing ok first keeps the earlier
        // message from being overwritten.
        if (ok && (e.kind == SimExpect::Count || e.kind == SimExpect::Var)) {
            ok = Observe_Resolve(e.is, e.where + ".is", &x.is, error);
        }
        if (!ok) return false;
        if (e.kind == SimExpect::Room || e.kind == SimExpect::Sound) x.index = x.is.Int();
        m_expect.push_back(std::move(x));
    }
    for (const SimVarRef& ref : print) {
        Probe probe;
        if (!PrepareProbe(ref, "--print " + ref.Text(), &probe, error)) return false;
        m_print.push_back(probe);
    }
    return true;
}

bool Observer::Read(const Probe& probe, ksl::Value* out) {
    // Any negative index means the variable as a whole, not an array element.
    const int32_t index = probe.ref.index >= 0 ? probe.ref.index : ARRAY_INDEX_NONE;
    if (probe.object < 0) {
        return probe.variable < VARIABLE_ID_USER_BASE
                   ? Variable_GetValue(GlobalVariablesObject, probe.variable, index, &out->v)
                   : Variable_GetGlobal(probe.variable, index, &out->v);
    }
    // The instance is picked anew on each read, so the same number can mean another instance once
    // an earlier one in the list is gone.
    CInstance* inst = Observe_Instance(probe.object, probe.ref.instance);
    return inst && Variable_GetValue(inst, probe.variable, index, &out->v);
}

bool Observer::Holds(const Expectation& x, const std::vector<int32_t>& sounds, std::string* what,
                     std::string* expected, std::string* seen) {
    const SimExpect& e = *x.spec;
    switch (e.kind) {
    case SimExpect::Room:
        if (CurrentRoomIndex == x.index) return true;
        *what = "room";
        *expected = RoomName(x.index);
        *seen = RoomName(CurrentRoomIndex);
        return false;
    case SimExpect::Count: {
        int count = CountInstances(x.index);
        // The count is compared as a real number, so an expected 2.5 can never be met.
        if (count == x.is.Real()) return true;
        *what = "count of " + e.name;
        *expected = Show(x.is);
        *seen = std::to_string(count);
        return false;
    }
    case SimExpect::Var: {
        ksl::Value v;
        const bool found = Read(x.probe, &v);
        // Both sides must be of the same type: the text "1" does not meet the number 1. For
        // numbers the tolerance includes its ends, so 10 within 0.5 accepts 9.5 and 10.5.
        if (found && x.is.IsString() && v.IsString() && std::string(x.is.Text()) == v.Text()) return true;
        if (found && x.is.IsNumber() && v.IsNumber() && std::fabs(v.Real() - x.is.Real()) <= e.within) return true;
        *what = "var " + e.var.Text();
        *expected = Show(x.is) + (e.within > 0 ? " within " + Number(e.within) : "");
        if (found) {
            *seen = Show(v);
        } else {
            // Read gives false for two reasons; looking the instance up again tells a missing
            // instance from a variable without a value.
            const bool missing = x.probe.object >= 0 && !Observe_Instance(x.probe.object, e.var.instance);
            *seen = missing ? "no such instance" : "no value";
        }
        return false;
    }
    case SimExpect::Sound: {
        int times = 0;
        for (int32_t sound : sounds) times += sound == x.index;
        // A negative count stands for "at least once". A count of 0 asks that the sound does not
        // start in this step.
        if (e.times < 0 ? times > 0 : times == e.times) return true;
        *what = "sound " + e.name + " started";
        *expected = e.times < 0 ? "at least once" : std::to_string(e.times) + " times";
        *seen = std::to_string(times) + " times";
        return false;
    }
    }
    return true;
}

// Must be called for each step in turn: an expectation whose step is left out is neither met nor
// reported as failed.
void Observer::Check(int step, const std::vector<int32_t>& sounds, std::vector<std::string>* failures,
                     std::vector<std::string>* met) {
    for (Expectation& x : m_expect) {
        const SimExpect& e = *x.spec;
        // A "by" expectation is looked at on every step up to its last
        // until it is met; the others on their step only.
        if (e.by ? step > e.step || x.metAt >= 0 : step != e.step) continue;
        std::string what, expected, seen;
        if (Holds(x, sounds, &what, &expected, &seen)) {
            if (e.by) {
                x.metAt = step;
                met->push_back(e.where + " met at step " + std::to_string(step));
            }
            continue;
        }
        // A "by 5" expectation that does not hold at step 3 is merely still waiting; only at step
        // 5 does it become a failure.
        if (step != e.step) continue;
        failures->push_back(e.where + (e.by ? " by step " : " at step ") + std::to_string(step) + ": " + what +
                            " expected " + expected + ", seen " + seen);
    }
}

std::string Observer::Printed() const {
    std::string text;
    for (const Probe& p : m_print) {
        ksl::Value v;
        if (!text.empty()) text += ' ';
        // A variable that cannot be read shows as "-", so each name keeps its place in the line.
        text += p.ref.Text() + "=" + (Read(p, &v) ? Show(v) : "-");
    }
    return text;
}

}  // namespace sim
