#pragma once
// Game data of assembled bytecode: a header, the scripts, and the CODE,
// VARI, FUNC and string chunks that the loaders read, with the variable
// and function references laid out as occurrence chains.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Runner/FormBytes.h"
#include "kdat/Kdat.h"
#include "support/BytecodeAssembler.h"
#include "support/TempSandbox.h"

// One code of a kdat game.json's "bytecode" list: the unit's assembled body
// with its references (variables by the scope of their first reference,
// built-in variables, below 100000, by -6). The object mode's selectors
// name their variables as the engine reads them: an object's member, a
// container's and the global chain's (-9 to -11) as instance variables,
// the local chain's (-12) as the code's locals, numbered with them.
inline std::string KdatBytecodeEntry(BytecodeAssembler& as, const std::string& unit, const std::string& text) {
    const BytecodeAssembler::Result r = as.Assemble(text);
    static const char* hex = "0123456789abcdef";
    std::string code;
    for (uint8_t b : r.code) {
        code += hex[b >> 4];
        code += hex[b & 15];
    }
    auto group = [&](const std::vector<BytecodeAssembler::Reference>& refs, const char* key, bool scoped) {
        std::map<std::string, std::vector<uint32_t>> byName;
        std::map<std::string, int> scope;
        std::vector<std::string> order;  // first-reference order, as kdat numbers them
        for (const auto& ref : refs) {
            if (!byName.count(ref.name)) order.push_back(ref.name);
            byName[ref.name].push_back(ref.at);
            if (scoped && !scope.count(ref.name)) {
                const auto id = as.variables.find(ref.name);
                const int selector = int16_t(r.Word(ref.at) & 0xFFFF);
                scope[ref.name] = id != as.variables.end() && id->second < 100000 ? -6
                                  : selector <= -9 && selector >= -11          ? -1
                                  : selector == -12                            ? -7
                                                                               : selector;
            }
        }
        std::string out = "[";
        for (const std::string& name : order) {
            const std::vector<uint32_t>& at = byName[name];
            if (out.size() > 1) out += ",";
            out += std::string("{\"") + key + "\": \"" + name + "\"";
            if (scoped) out += ", \"scope\": " + std::to_string(scope[name]);
            out += ", \"at\": [";
            for (size_t k = 0; k < at.size(); k++) out += (k ? "," : "") + std::to_string(at[k]);
            out += "]}";
        }
        return out + "]";
    };
    return "{\"unit\": \"" + unit + "\", \"code\": \"" + code + "\", \"variables\": " +
           group(r.variableRefs, "name", true) + ", \"functions\": " + group(r.callableRefs, "name", false) +
           ", \"strings\": " + group(r.stringRefs, "text", false) + "}";
}

// A "codes" entry of a unit that starts inside another unit's body, at
// byte `start` (a function defined in a script's body).
inline std::string KdatCodeInside(const std::string& unit, const std::string& in, uint32_t start) {
    return "{\"unit\": \"" + unit + "\", \"in\": \"" + in + "\", \"start\": " + std::to_string(start) + "}";
}

// The chain the runner's and the debugger's tests play: each Greeter's step
// calls chain_a(20), which calls chain_b with twice its argument.
inline const char* const kChainShowsItsArgument = R"(
            push.s "chain "
            push.v builtin.argument0
            conv.v.s
            add.s.s
            conv.s.v
            call.i show_debug_message 1
            ret.v
)";

inline std::string KdatChainEntries(BytecodeAssembler& as, const std::string& chainB) {
    return KdatBytecodeEntry(as, "ksl_Object_Greeter_Step_0", R"(
            push.d 20
            conv.d.v
            call.i chain_a 1
            popz.v
        )") + "," +
        KdatBytecodeEntry(as, "ksl_Script_chain_a", R"(
            push.v builtin.argument0
            push.d 2
            mul.d.v
            pop.v.v local.twice
            push.v local.twice
            call.i chain_b 1
            ret.v
        )") + "," +
        KdatBytecodeEntry(as, "ksl_Script_chain_b", chainB);
}

// A kdat game of bytecode: room "r" (with its creation code when asked)
// holding the given instances, the scripts and objects named, and the
// codes; built into the sandbox's program folder.
struct KdatGame {
    std::string name;
    std::string headerExtra;     // more header fields, each led by a comma
    bool roomCreationCode = false;
    std::vector<std::string> scripts;
    std::vector<std::pair<std::string, std::string>> objects;  // name, event list
    std::string instances;       // the room's instance list
    std::string codes;           // the "codes" entries, comma-separated
    std::string file;            // the game file's name
};

inline std::string BuildKdatGame(const TempSandbox& sandbox, const KdatGame& game) {
    const std::string dir = sandbox.root + "/source";
    std::filesystem::create_directories(dir + "/objects");
    const auto list = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
        return "[" + out + "]";
    };
    std::vector<std::string> objectNames;
    for (const auto& [object, events] : game.objects) {
        objectNames.push_back(object);
        std::ofstream(dir + "/objects/" + object + ".json") << R"({"events": )" + events + "}";
    }
    std::ofstream(dir + "/game.json") << R"({
      "header": {"name": ")" + game.name + R"(", "windowWidth": 320, "windowHeight": 200)" + game.headerExtra + R"(},
      "scripts": )" + list(game.scripts) + R"(,
      "objects": )" + list(objectNames) + R"(,
      "rooms": [{"name": "r", "width": 320, "height": 200, "speed": 60)" +
        (game.roomCreationCode ? ", \"creationCode\": true" : "") + R"(,
                 "instances": )" + (game.instances.empty() ? "[]" : game.instances) + R"(}],
      "roomOrder": ["r"],
      "bytecode": {"locals": 4, "codes": [)" + game.codes + "]}}";
    kdat::BuildOptions options;
    options.sourceDir = dir;
    options.output = sandbox.program + game.file;
    std::string error;
    EXPECT_TRUE(kdat::Build(options, &error)) << error;
    return options.output;
}

// The chain game: room "r" with two Greeters (at 10,20 and 30,20) whose
// events are given, and the scripts chain_a and chain_b.
struct KdatChainGame {
    std::string name;
    std::string headerExtra;     // more header fields, each led by a comma
    bool roomCreationCode = false;
    std::string greeterEvents;   // the Greeter's event list
    std::string codes;           // the "codes" entries, comma-separated
    std::string file;            // the game file's name
};

inline std::string BuildKdatChainGame(const TempSandbox& sandbox, const KdatChainGame& game) {
    return BuildKdatGame(sandbox, {game.name, game.headerExtra, game.roomCreationCode, {"chain_a", "chain_b"},
                                   {{"Greeter", game.greeterEvents}},
                                   R"([{"x": 10, "y": 20, "object": "Greeter"}, {"x": 30, "y": 20, "object": "Greeter"}])",
                                   game.codes, game.file});
}

struct BytecodeGameCode {
    std::string name;
    std::string text;  // assembly
    // For a game of format version 14 or earlier: the top byte of each
    // instruction in the old opcode numbering (the comparisons' kind is in
    // their opcode, bits 8-15 stay 0).
    std::vector<uint8_t> oldTops = {};
};

class BytecodeGame {
public:
    BytecodeAssembler as;
    std::vector<BytecodeGameCode> codes;                   // code id = position
    std::vector<std::pair<std::string, int>> scripts;      // name, code id
    HeaderFields header;
    int32_t localCount = 4;
    // Room i runs code roomCodes[i] (-1: none) when it starts.
    std::vector<int> roomCodes;
    // Damaged shapes: tables ("VARI", "FUNC") left out, or written empty.
    std::set<std::string> omitted, emptied;

    std::vector<uint8_t> Build() {
        FormBytes f;
        f.BeginForm();
        HeaderFields h = header;
        if (!roomCodes.empty()) h.rooms.clear();
        for (size_t i = 0; i < roomCodes.size(); i++) h.rooms.push_back(int32_t(i));
        WriteHeader(f, h);

        const uint32_t scpt = f.BeginChunk("SCPT");
        const uint32_t list = f.Size();
        f.U32(uint32_t(scripts.size()));
        for (size_t i = 0; i < scripts.size(); i++) f.U32(0);
        for (size_t i = 0; i < scripts.size(); i++) {
            const uint32_t name = f.Text(scripts[i].first);
            f.PatchU32(list + 4 + 4 * uint32_t(i), f.Size());
            f.U32(name);
            f.I32(scripts[i].second);
        }
        f.EndChunk(scpt);

        // CODE: the entries, then their bodies.
        const bool old = header.version <= 14;
        std::vector<BytecodeAssembler::Result> bodies;
        for (const BytecodeGameCode& c : codes) {
            bodies.push_back(as.Assemble(c.text));
            if (old) Renumber(bodies.back(), c.oldTops);
        }
        const uint32_t code = f.BeginChunk("CODE");
        const uint32_t codeList = f.Size();
        f.U32(uint32_t(codes.size()));
        for (size_t i = 0; i < codes.size(); i++) f.U32(0);
        std::vector<uint32_t> names, offsetFields, bodyAt;
        for (const BytecodeGameCode& c : codes) names.push_back(f.Text(c.name));
        for (size_t i = 0; i < codes.size(); i++) {
            f.PatchU32(codeList + 4 + 4 * uint32_t(i), f.Size());
            f.U32(names[i]);
            f.U32(uint32_t(bodies[i].code.size()));
            if (old) {  // the body follows the two words
                bodyAt.push_back(f.Size());
                f.Raw(bodies[i].code.data(), bodies[i].code.size());
                continue;
            }
            f.U32(uint32_t(localCount));
            offsetFields.push_back(f.Size());
            f.I32(0);
            f.U32(0);  // not shared
        }
        for (size_t i = 0; i < offsetFields.size(); i++) {
            bodyAt.push_back(f.Size());
            f.PatchU32(offsetFields[i], f.Size() - offsetFields[i]);
            f.Raw(bodies[i].code.data(), bodies[i].code.size());
        }
        codeEnd = f.Size();
        f.EndChunk(code);

        // Occurrences by name, in file order.
        std::map<std::string, std::vector<uint32_t>> variables, functions;
        std::map<std::string, int32_t> variableScope;
        for (size_t i = 0; i < codes.size(); i++) {
            for (const auto& ref : bodies[i].variableRefs) {
                variables[ref.name].push_back(bodyAt[i] + ref.at);
                const uint32_t w = Word(f, bodyAt[i] + ref.at);
                if (!variableScope.count(ref.name)) variableScope[ref.name] = int16_t(w & 0xFFFF);
            }
            for (const auto& ref : bodies[i].callableRefs) functions[ref.name].push_back(bodyAt[i] + ref.at);
        }
        // The old layouts have no counts, variable entries neither scope nor slot.
        std::vector<std::pair<uint32_t, std::string>> variableNames, functionNames;
        if (Writes("VARI")) {
            const uint32_t vari = f.BeginChunk("VARI");
            if (!old && !emptied.count("VARI")) {
                f.U32(8);  // globals
                f.U32(8);  // instance variables
                f.U32(uint32_t(localCount));
            }
            for (const auto& [name, at] : emptied.count("VARI") ? decltype(variables){} : variables) {
                const int32_t id = as.variables.at(name);
                f.U32(0);  // the name, placed below
                variableNames.push_back({f.Size() - 4, name});
                if (!old) {
                    f.I32(id >= 100000 ? variableScope[name] : -6);
                    f.I32(id >= 100000 ? id - 100000 : -6);
                }
                f.U32(uint32_t(at.size()));
                f.U32(at.front());
                Chain(f, at, old ? 29 : 28);
            }
            f.EndChunk(vari);
        }
        if (Writes("FUNC")) {
            const uint32_t func = f.BeginChunk("FUNC");
            if (!old && !emptied.count("FUNC")) f.U32(uint32_t(functions.size()));
            for (const auto& [name, at] : emptied.count("FUNC") ? decltype(functions){} : functions) {
                f.U32(0);
                functionNames.push_back({f.Size() - 4, name});
                f.U32(uint32_t(at.size()));
                f.U32(at.front());
                Chain(f, at, 32);
            }
            f.EndChunk(func);
        }

        if (!roomCodes.empty()) WriteRooms(f, roomCodes);

        // The string list, then the names of VARI and FUNC after it.
        const uint32_t strg = f.BeginChunk("STRG");
        const uint32_t strings = f.Size();
        f.U32(uint32_t(as.strings.size()));
        for (size_t i = 0; i < as.strings.size(); i++) f.U32(0);
        for (size_t i = 0; i < as.strings.size(); i++) f.PatchU32(strings + 4 + 4 * uint32_t(i), f.Text(as.strings[i]) - 4);
        for (auto& [field, name] : variableNames) f.PatchU32(field, f.Text(name));
        for (auto& [field, name] : functionNames) f.PatchU32(field, f.Text(name));
        f.EndChunk(strg);
        f.EndForm();
        return f.bytes;
    }

    uint32_t codeEnd = 0;

private:
    bool Writes(const char* tag) const { return !omitted.count(tag); }
    static void Renumber(BytecodeAssembler::Result& body, const std::vector<uint8_t>& tops) {
        if (tops.size() != body.starts.size()) throw std::runtime_error("one old top byte per instruction");
        for (size_t k = 0; k < tops.size(); k++) {
            const uint32_t at = body.starts[k];
            body.code[at + 3] = tops[k];
            if (tops[k] >= 0x11 && tops[k] <= 0x16) body.code[at + 1] = 0;
        }
    }
    static uint32_t Word(FormBytes& f, uint32_t at) {
        uint32_t w;
        std::memcpy(&w, &f.bytes[at], 4);
        return w;
    }
    // Each operand holds the distance to the next occurrence in its low bits.
    static void Chain(FormBytes& f, const std::vector<uint32_t>& at, int bits) {
        for (size_t k = 0; k < at.size(); k++) {
            const uint32_t distance = k + 1 < at.size() ? at[k + 1] - at[k] : 0;
            const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
            const uint32_t old = Word(f, at[k] + 4);
            f.PatchU32(at[k] + 4, (old & ~mask) | (distance & mask));
        }
    }
};
