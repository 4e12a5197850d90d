/*
 * Reads a scenario's JSON text into a Scenario, refusing unknown keys and values out of range with
 * an error that tells where in the document they stand. Scenario_Load reads the file and hands its
 * text to Scenario_Parse, which goes through the sections in turn with the Read helpers and also
 * loads the recordings named. Asset, object and variable names are checked for form only, since no
 * game data is consulted here; their paths are kept for later messages. The code after each Fail
 * call counts on it not returning.
 */
#include "Scenario.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "kdat/Json.h"

namespace sim {

namespace {

using kdat::Node;

// Bounds the frames, the step numbers and the sound counts alike. It fits an int, so the casts
// below lose nothing.
constexpr int kMaxSteps = 10000000;
// This is 16,777,216 bytes; a file of exactly that size is still accepted.
constexpr off_t kMaxRecording = 16 << 20;  // bytes of one recording file

// A number, a text, or an asset by name ({"sprite": "sPassBlock"}).
SimValue ReadValue(const Node& n) {
    static const struct {
        const char* key;
        SimValue::Kind kind;
    } kAssets[] = {{"sprite", SimValue::Sprite},
                   {"object", SimValue::Object},
                   {"room", SimValue::Room},
                   {"sound", SimValue::Sound}};
    SimValue v;
    if (n.IsString()) {
        v.kind = SimValue::Text;
        v.text = n.AsString();
    } else if (n.IsObject()) {
        n.AllowOnly({"sprite", "object", "room", "sound"});
        // Together with AllowOnly this leaves exactly one known key, so the loop below matches one
        // row and the table's order does not matter.
        if (n.Keys().size() != 1) n.Fail("must name one asset: sprite, object, room or sound");
        for (const auto& a : kAssets) {
            if (!n.Has(a.key)) continue;
            v.kind = a.kind;
            v.text = n.Get(a.key).AsString();
        }
    } else {
        // The kind is not set here, so this branch relies on SimValue starting out as a number.
        v.number = n.AsDouble();
    }
    return v;
}

std::vector<SimVariable> ReadVariables(const Node& object) {
    std::vector<SimVariable> list;
    // A section left out gives an empty list, not an error.
    if (object.IsNull()) return list;
    if (!object.IsObject()) object.Fail("is not an object of variables");
    for (const std::string& name : object.Keys()) {
        Node n = object.Get(name.c_str());
        list.push_back({name, ReadValue(n), n.Path()});
    }
    return list;
}

void ReadButtons(const Node& list, double out[kSimButtons]) {
    // Without a list, `out` keeps what the caller had in it. Likewise a list of six leaves the
    // last two buttons as they were.
    if (list.IsNull()) return;
    if (list.Size() != 6 && list.Size() != kSimButtons) {
        list.Fail("must hold six buttons (left, right, up, down, jump, attack) or eight (then back, start)");
    }
    // The position picks the button: [0, 1, 0, 0, 1, 0] holds right and jump.
    for (size_t b = 0; b < list.Size(); ++b) out[b] = list.At(b).AsInt(0, 1);
}

SimExpect ReadExpect(const Node& n, int frames) {
    n.AllowOnly({"step", "by", "room", "count", "var", "sound", "is", "within", "times"});
    SimExpect e;
    e.where = n.Path();
    if (n.Has("step") && n.Has("by")) n.Fail("must hold \"step\" or \"by\", not both");
    e.by = n.Has("by");
    const char* when = e.by ? "by" : "step";
    // With neither key present, the error is about a missing "step".
    e.step = static_cast<int>(n.Need(when).AsInt(0, kMaxSteps));
    // Steps count from 0, so 100 frames allow steps 0 to 99. A later one would never be checked.
    if (e.step >= frames) {
        n.Get(when).Fail("is past the last step, " + std::to_string(frames - 1));
    }
    static const struct {
        const char* key;
        SimExpect::Kind kind;
    } kForms[] = {{"room", SimExpect::Room}, {"count", SimExpect::Count}, {"var", SimExpect::Var},
                  {"sound", SimExpect::Sound}};
    // Each form found overwrites kind and name, which is harmless because any count other than one
    // is refused after the loop.
    int forms = 0;
    for (const auto& f : kForms) {
        if (!n.Has(f.key)) continue;
        ++forms;
        e.kind = f.kind;
        e.name = n.Get(f.key).AsString();
    }
    if (forms != 1) n.Fail("must hold one of \"room\", \"count\", \"var\" or \"sound\"");
    const bool needsValue = e.kind == SimExpect::Count || e.kind == SimExpect::Var;
    if (needsValue) {
        e.is = ReadValue(n.Need("is"));
    } else if (n.Has("is")) {
        n.Get("is").Fail("belongs to \"count\" and \"var\" only");
    }
    if (e.kind == SimExpect::Count && e.is.kind != SimValue::Number) n.Get("is").Fail("is not a number");
    if (e.kind == SimExpect::Var) e.var = Scenario_ParseVar(e.name, n.Get("var").Path());
    if (n.Has("within")) {
        if (e.kind != SimExpect::Var || e.is.kind != SimValue::Number) {
            n.Get("within").Fail("belongs to a \"var\" compared with a number");
        }
        e.within = n.Get("within").AsDouble();
        // Written as a negation so that a NaN is refused too; a plain "less than 0" test would let
        // it through.
        if (!(e.within >= 0)) n.Get("within").Fail("must not be negative");
    }
    if (n.Has("times")) {
        if (e.kind != SimExpect::Sound) n.Get("times").Fail("belongs to \"sound\" only");
        if (e.by) n.Get("times").Fail("counts the starts of one step: it goes with \"step\", not \"by\"");
        e.times = static_cast<int>(n.Get("times").AsInt(0, kMaxSteps));
    }
    return e;
}

}  // namespace

std::string SimVarRef::Text() const {
    std::string text = object;
    // Instance 0 is what a name without brackets means, so "oBall[0].x" is written back as
    // "oBall.x". An element index of 0 is printed, since there a negative number stands for none.
    if (object != "global" && instance != 0) text += "[" + std::to_string(instance) + "]";
    text += "." + name;
    if (index >= 0) text += "[" + std::to_string(index) + "]";
    return text;
}

SimVarRef Scenario_ParseVar(const std::string& text, const std::string& where) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // A name, then an optional [number].
    auto part = [&](size_t& at, std::string* name, int* number) {
        size_t start = at;
        while (at < text.size() && nameChar(text[at])) ++at;
        *name = text.substr(start, at - start);
        // Without a bracket the number keeps its default, which is how the caller tells that none
        // was given.
        if (at >= text.size() || text[at] != '[') return !name->empty();
        size_t close = text.find(']', at);
        std::string digits = close == std::string::npos ? "" : text.substr(at + 1, close - at - 1);
        // At most six digits keeps the value to 999999, so stoi below cannot overflow and throw.
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        *number = std::stoi(digits);
        at = close + 1;
        return !name->empty();
    };
    SimVarRef ref;
    size_t at = 0;
    // For "oMan[2].hp[3]" the first part reads oMan and 2 and stops at the dot, the second starts
    // one past it and reads hp and 3, and `at` ends at the text's length, 13. The order of the &&
    // terms matters, as ++at may only run once the dot is seen. The last term refuses
    // "global[1].x" but lets "global.x[1]" through; with no bracket at all, find gives npos, which
    // is never the smaller.
    bool ok = part(at, &ref.object, &ref.instance) && at < text.size() && text[at] == '.' &&
              part(++at, &ref.name, &ref.index) && at == text.size() &&
              !(ref.object == "global" && text.find('[') < text.find('.'));
    if (!ok) {
        throw kdat::Error(where + " must read Object.name, Object[n].name, global.name, with name[i] for an "
                                  "array element, not \"" + text + "\"");
    }
    return ref;
}

Scenario Scenario_Parse(const std::string& name, const std::string& text) {
    kdat::JsonDoc doc(name, text);
    Node root = doc.Root();
    root.AllowOnly({"comment", "game", "room", "startMatch", "frames", "long", "randomSeed", "system", "instances", "input",
                    "expect", "recordings", "arguments"});
    // The comment is not kept; it is read only to insist that it is a text.
    if (root.Has("comment")) root.Get("comment").AsString();
    Scenario s;
    if (root.Has("game")) {
        s.game = root.Get("game").AsString();
        // The empty test comes first, so the look at the first character always has one to look
        // at.
        if (s.game.empty() || s.game.find('/') != std::string::npos || s.game[0] == '.') {
            root.Get("game").Fail("must name a file in the runner's folder");
        }
    }
    if (root.Has("room")) {
        s.room = root.Get("room").AsString();
        s.roomWhere = root.Get("room").Path();
    }
    if (root.Has("startMatch")) {
        s.startMatch = root.Get("startMatch").AsBool();
        if (s.startMatch && root.Has("room")) root.Get("startMatch").Fail("starts a match in its stage's room: give no \"room\"");
    }
    s.frames = static_cast<int>(root.Need("frames").AsInt(1, kMaxSteps));
    if (root.Has("long")) s.isLong = root.Get("long").AsBool();
    if (root.Has("randomSeed")) {
        s.randomSeed = root.Get("randomSeed").AsInt(0, 2147483647);
        // Tells a given seed of 0 from no seed at all.
        s.seedsGenerator = true;
    }
    s.system = ReadVariables(root.Get("system"));
    Node instances = root.Get("instances");
    // The null test has to come before Size, because a scenario may leave the section out. The
    // loops below do the same.
    for (size_t i = 0; !instances.IsNull() && i < instances.Size(); ++i) {
        Node n = instances.At(i);
        n.AllowOnly({"object", "x", "y", "weaponType", "variables"});
        SimInstance inst;
        inst.object = n.Need("object").AsString();
        inst.x = n.Double("x", 0);
        inst.y = n.Double("y", 0);
        inst.variables = ReadVariables(n.Get("variables"));
        if (n.Has("weaponType")) inst.weaponType = static_cast<int>(n.Get("weaponType").AsInt(1, 2));
        inst.where = n.Path();
        s.instances.push_back(inst);
    }
    Node input = root.Get("input");
    for (size_t i = 0; !input.IsNull() && i < input.Size(); ++i) {
        Node n = input.At(i);
        n.AllowOnly({"step", "player1", "player2", "keys", "set"});
        SimInput in;
        in.step = static_cast<int>(n.Need("step").AsInt(0, kMaxSteps));
        // Steps must rise strictly: 0, 10, 20 is accepted, 10 twice is not. Gaps are allowed.
        if (!s.input.empty() && in.step <= s.input.back().step)
            n.Get("step").Fail("must come after the step before it");
        ReadButtons(n.Get("player1"), in.buttons[0]);
        ReadButtons(n.Get("player2"), in.buttons[1]);
        Node keys = n.Get("keys");
        for (size_t k = 0; !keys.IsNull() && k < keys.Size(); ++k) {
            in.keys.push_back(static_cast<int>(keys.At(k).AsInt(1, 255)));
        }
        // Each key is itself a variable name, as in "oMan[1].hp": 50, so it goes through the same
        // parser as an expectation's "var". Globals and array elements are then turned away.
        for (const SimVariable& v : ReadVariables(n.Get("set"))) {
            SimVarRef ref = Scenario_ParseVar(v.name, v.where);
            if (ref.object == "global" || ref.index >= 0) {
                throw kdat::Error(v.where + " must name an instance's variable, Object.name or Object[n].name");
            }
            in.set.push_back({ref, v.value, v.where});
        }
        s.input.push_back(in);
    }
    Node expect = root.Get("expect");
    // Needs s.frames, so the frames must have been read before this.
    for (size_t i = 0; !expect.IsNull() && i < expect.Size(); ++i)
        s.expect.push_back(ReadExpect(expect.At(i), s.frames));
    Node arguments = root.Get("arguments");
    for (size_t i = 0; !arguments.IsNull() && i < arguments.Size(); ++i) s.arguments.push_back(arguments.At(i).AsString());
    Node recordings = root.Get("recordings");
    const size_t slash = name.rfind('/');
    // A relative recording is looked for beside the scenario: "r.bin" named in "tests/a.json"
    // becomes "tests/r.bin". A name without a slash leaves the folder empty, which means the
    // working directory.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    for (size_t i = 0; !recordings.IsNull() && i < recordings.Size(); ++i) {
        std::string file = recordings.At(i).AsString();
        if (file.empty() || file[0] != '/') file = folder + file;
        struct stat st;
        std::ifstream in;
        // The file is examined before it is opened, since opening a pipe could block and a huge
        // file would be read whole into memory. Whatever fails here leaves the stream closed, so
        // all cases end in the one message below.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxRecording) {
            in.open(file, std::ios::binary);
        }
        if (!in.is_open())
            recordings.At(i).Fail("names \"" + file + "\", which is no recording file that can be read");
        std::stringstream bytes;
        // An empty file sets the fail bit on `bytes`, but str() still gives an empty text, so it
        // counts as an empty recording.
        bytes << in.rdbuf();
        s.recordings.push_back(bytes.str());
    }
    return s;
}

Scenario Scenario_Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw kdat::Error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The path doubles as the document's name, so errors begin from it and relative recordings are
    // found from its folder.
    return Scenario_Parse(path, text.str());
}

}  // namespace sim
