// Bytecode of the sources: game.json may give units assembled code instead
// of the compiled functions of the game built in.
//
//   "bytecode": {"locals": 4, "codes": [{"unit": "ksl_Script_add",
//       "code": "<hex of the body>",
//       "variables": [{"name": "score", "scope": -1, "at": [8, 40]}],
//       "functions": [{"name": "show_debug_message", "at": [16]}],
//       "strings": [{"text": "hello", "at": [0]}]}]}
//
// "at" lists the offsets of the referring instructions in the body. A unit
// may instead start inside another unit's body, as a function does in the
// body of the script that defines it:
//
//       {"unit": "ksl_Script_helper", "in": "ksl_Script_main", "start": 24}
//
// Its entry shares that body (the body's length) and gives its start offset
// in it; the body's own unit starts at 0. Only units that start at 0 are
// top-level code. CODE holds one entry per code id (an empty body for a
// unit without bytecode);
// VARI and FUNC chain each name's references through their operands, and a
// string operand takes the text's number in the string list. Locals (scope
// -7) are numbered per code; FUNC ends with each code's local names, which
// messages about locals show. The local count of VARI is at least the
// largest number of locals a code has.
#include <algorithm>
#include <cstring>
#include <map>

#include "Build.h"

namespace kdat {

namespace {

std::vector<uint8_t> FromHex(const Node& node) {
    const std::string text = node.AsString();
    if (text.size() % 8 != 0) node.Fail("must be whole 32-bit words of hexadecimal digits");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) node.Fail("is not hexadecimal");
        bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    return bytes;
}

Node Codes(const GameSources& game) {
    Node b = game.game.Get("bytecode");
    if (b.IsNull()) return Node();
    b.AllowOnly({"locals", "codes"});
    // Version 14 and earlier read another layout of these chunks, which kdat does not write.
    if (game.formatVersion < 15) b.Fail("needs a formatVersion of 15 or more");
    return b.Get("codes");
}

int32_t Locals(const GameSources& game) {
    Node b = game.game.Get("bytecode");
    return b.IsNull() ? 0 : b.Int("locals", 0);
}

// The references of one kind, each instruction checked to lie in the body.
template <class Add>
void EachRef(const Node& list, size_t bodySize, Add add) {
    for (size_t i = 0; !list.IsNull() && i < list.Size(); ++i) {
        Node ref = list.At(i);
        Node at = ref.Need("at");
        for (size_t k = 0; k < at.Size(); ++k) {
            const uint32_t offset = at.At(k).AsUInt32();
            if (offset % 4 != 0 || uint64_t(offset) + 8 > bodySize) at.At(k).Fail("is not an instruction with an operand in the body");
            add(ref, offset);
        }
    }
}

// Each operand of the chain holds the distance to the next reference in
// its low bits (`mask`); the top bits keep the operand's flags.
void Chain(Writer& out, std::vector<uint32_t> at, uint32_t mask) {
    std::sort(at.begin(), at.end());
    for (size_t k = 0; k < at.size(); ++k) {
        const uint32_t distance = k + 1 < at.size() ? at[k + 1] - at[k] : 0;
        uint32_t old = 0;
        std::memcpy(&old, out.Bytes().data() + at[k] + 4, 4);
        out.PatchU32(at[k] + 4, (old & ~mask) | (distance & mask));
    }
}

// The VARI entries of the references: locals are one entry per code that
// uses the name, numbered per code; every other scope numbers its names
// across the game, built-in variables (-6) have no slot. Entries come in
// first-reference order.
using Variable = GameSources::BytecodeVariable;

std::vector<Variable> Variables(const std::vector<GameSources::BytecodeRef>& refs) {
    std::vector<Variable> list;
    std::map<std::pair<int32_t, std::string>, size_t> index;  // (code or -1, name) -> entry
    std::map<std::pair<int32_t, int32_t>, int32_t> next;      // (code or -1, scope) -> next slot
    for (const auto& ref : refs) {
        const int32_t code = ref.scope == -7 ? ref.code : -1;
        auto found = index.find({code, ref.name});
        if (found == index.end()) {
            const int32_t slot = ref.scope == -6 ? -6 : next[{code, ref.scope}]++;
            found = index.emplace(std::make_pair(code, ref.name), list.size()).first;
            list.push_back({ref.name, ref.scope, code, slot, {}});
        }
        list[found->second].at.push_back(ref.at);
    }
    for (Variable& v : list) std::sort(v.at.begin(), v.at.end());
    return list;
}

std::string UnitName(const GameSources& game, int32_t code) {
    for (const auto& [name, id] : game.units)
        if (id == code) return name;
    return "";
}

}  // namespace

void WriteCode(GameSources& game, Writer& out) {
    Node codes = Codes(game);
    if (codes.IsNull()) return;
    std::map<int32_t, Node> byId;
    // Units that start inside another's body: code id -> (body's code id, start).
    std::map<int32_t, std::pair<int32_t, uint32_t>> inside;
    for (size_t i = 0; i < codes.Size(); ++i) {
        Node c = codes.At(i);
        const int32_t id = UnitId(game, c.Need("unit").AsString(), c);
        if (c.Has("in")) {
            c.AllowOnly({"unit", "in", "start"});
            inside[id] = {UnitId(game, c.Need("in").AsString(), c), c.Need("start").AsUInt32()};
        } else {
            c.AllowOnly({"unit", "code", "variables", "functions", "strings"});
        }
        byId[id] = c;
    }
    std::vector<std::string> names(static_cast<size_t>(game.nextUnitId));
    for (const auto& [name, id] : game.units)
        if (id >= 0 && id < game.nextUnitId) names[static_cast<size_t>(id)] = name;
    const uint32_t count = static_cast<uint32_t>(names.size());
    const uint32_t list = out.Pos();
    out.U32(count);
    for (uint32_t i = 0; i < count; ++i) out.U32(0);
    std::vector<uint32_t> offsetFields(count);
    std::vector<std::vector<uint8_t>> bodies(count);
    std::vector<GameSources::BytecodeRef> variableRefs;
    for (uint32_t i = 0; i < count; ++i) {
        auto found = byId.find(static_cast<int32_t>(i));
        if (found != byId.end() && !inside.count(static_cast<int32_t>(i)))
            bodies[i] = FromHex(found->second.Need("code"));
    }
    // The body a unit runs from (its own, or the one it starts inside) and its start there.
    std::vector<uint32_t> bodyOf(count), starts(count, 0);
    for (uint32_t i = 0; i < count; ++i) bodyOf[i] = i;
    for (const auto& [id, where] : inside) {
        const Node& c = byId[id];
        const auto owner = byId.find(where.first);
        if (owner == byId.end() || inside.count(where.first))
            c.Get("in").Fail("must name a unit that has a body of its own");
        const size_t size = bodies[static_cast<size_t>(where.first)].size();
        if (where.second == 0 || where.second % 4 != 0 || where.second >= size)
            c.Get("start").Fail("must be a word offset after the first inside the body of \"" +
                                c.Need("in").AsString() + "\"");
        bodyOf[static_cast<size_t>(id)] = static_cast<uint32_t>(where.first);
        starts[static_cast<size_t>(id)] = where.second;
    }
    for (uint32_t i = 0; i < count; ++i) {
        out.PatchU32(list + 4 + 4 * i, out.Pos());
        out.String(names[i]);
        out.U32(static_cast<uint32_t>(bodies[bodyOf[i]].size()));
        out.U32(static_cast<uint32_t>(Locals(game)));
        offsetFields[i] = out.Pos();
        out.I32(0);
        out.U32(starts[i]);
    }
    std::vector<uint32_t> bodyAt(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t body = out.Pos();
        bodyAt[i] = body;
        out.Raw(bodies[i].data(), bodies[i].size());
        auto found = byId.find(static_cast<int32_t>(i));
        if (found == byId.end() || inside.count(static_cast<int32_t>(i))) continue;
        const Node& c = found->second;
        EachRef(c.Get("variables"), bodies[i].size(), [&](const Node& ref, uint32_t at) {
            ref.AllowOnly({"name", "scope", "at"});
            variableRefs.push_back(
                {ref.Need("name").AsString(), ref.Int("scope", -1), body + at, static_cast<int32_t>(i)});
        });
        EachRef(c.Get("functions"), bodies[i].size(), [&](const Node& ref, uint32_t at) {
            ref.AllowOnly({"name", "at"});
            game.bytecodeFunctions.push_back({ref.Need("name").AsString(), 0, body + at, static_cast<int32_t>(i)});
        });
        EachRef(c.Get("strings"), bodies[i].size(), [&](const Node& ref, uint32_t at) {
            ref.AllowOnly({"text", "at"});
            out.PatchU32(body + at + 4, out.StringIndex(ref.Need("text").AsString()));
        });
    }
    for (uint32_t i = 0; i < count; ++i) out.PatchU32(offsetFields[i], bodyAt[bodyOf[i]] - offsetFields[i]);
    game.bytecodeVariables = Variables(variableRefs);
}

void WriteVari(GameSources& game, Writer& out) {
    if (Codes(game).IsNull()) return;
    const std::vector<Variable>& variables = game.bytecodeVariables;
    int32_t globals = 0, instances = 0, locals = Locals(game);
    for (const Variable& v : variables) {
        if (v.scope == -5) globals = std::max(globals, v.slot + 1);
        if (v.scope == -1 || v.scope == -2) instances = std::max(instances, v.slot + 1);
        if (v.scope == -7) locals = std::max(locals, v.slot + 1);
    }
    out.U32(static_cast<uint32_t>(globals));
    out.U32(static_cast<uint32_t>(instances));
    out.U32(static_cast<uint32_t>(locals));
    for (const Variable& v : variables) {
        out.String(v.name);
        out.I32(v.scope);
        out.I32(v.slot);
        out.U32(static_cast<uint32_t>(v.at.size()));
        out.U32(v.at.front());
        Chain(out, v.at, 0x0FFFFFFFu);
    }
}

void WriteFunc(GameSources& game, Writer& out) {
    if (Codes(game).IsNull()) return;
    std::map<std::string, std::vector<uint32_t>> functions;
    for (const auto& ref : game.bytecodeFunctions) functions[ref.name].push_back(ref.at);
    out.U32(static_cast<uint32_t>(functions.size()));
    for (auto& [name, at] : functions) {
        std::sort(at.begin(), at.end());
        out.String(name);
        out.U32(static_cast<uint32_t>(at.size()));
        out.U32(at.front());
        Chain(out, at, 0xFFFFFFFFu);
    }
    // Per code with locals: its name and local count, then {index, name} of each.
    std::map<int32_t, std::vector<std::string>> locals;
    for (const Variable& v : game.bytecodeVariables) {
        if (v.scope != -7) continue;
        std::vector<std::string>& names = locals[v.code];
        if (names.size() <= static_cast<size_t>(v.slot)) names.resize(static_cast<size_t>(v.slot) + 1);
        names[static_cast<size_t>(v.slot)] = v.name;
    }
    out.U32(static_cast<uint32_t>(locals.size()));
    for (const auto& [code, names] : locals) {
        out.U32(static_cast<uint32_t>(names.size()));
        out.String(UnitName(game, code));
        for (size_t k = 0; k < names.size(); ++k) {
            out.U32(static_cast<uint32_t>(k));
            out.String(names[k]);
        }
    }
}

}  // namespace kdat
