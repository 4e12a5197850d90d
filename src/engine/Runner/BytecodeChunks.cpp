// The VARI, FUNC and CODE chunks of games that carry bytecode. Every
// reference is checked before it is patched, and every body before it may
// run: bad bytecode fails the load with a message naming the entry.
#include "Runner/BytecodeChunks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/BytecodeServices.h"
#include "Code/CompiledGameLink.h"
#include "Code/Console.h"
#include "Code/VMBuffer.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Instruction.h"
#include "Platform/LittleEndian.h"
#include "Platform/ServiceTable.h"
#include "Runner/DebugSymbols.h"
#include "Runner/Runner_Form.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"

namespace {

// Variable slots beyond this are malformed (ids must fit the 28 bits of a reference).
constexpr int32_t kMaxSlot = 1000000;

// Per code id: its body's buffer (entries that share a body share it) and
// where the entry starts in it. g_Bodies owns each buffer once.
std::vector<VMBuffer*> g_Buffers;
std::vector<int32_t> g_Starts;
std::vector<VMBuffer*> g_Bodies;
std::vector<const char*> g_Names;
int32_t g_GlobalCount = 0, g_InstanceCount = 0;

struct Range {
    uint32_t start = 0, end = 0;  // the CODE chunk's data
};

Range CodeRange(const GameDataView& block) {
    GameDataChunk code{};
    Range r;
    if (GameData_FindChunk(block, "CODE", &code)) {
        r.start = code.offset;
        r.end = code.offset + code.size;
    }
    return r;
}

const char* CodeEntryAt(const GameDataView& block, uint32_t offset);

// Walks an occurrence chain: each occurrence is an instruction with a 4-byte
// operand inside CODE; the operand holds the distance to the next one (in
// its low `distanceBits`) until `patch` replaces it. A refusal names the
// code entry of the occurrence at fault, or of the one whose distance led
// there.
template <class Patch>
bool PatchChain(const GameDataView& block, const Range& code, const char* what, const char* name, uint32_t count,
                uint32_t first, int distanceBits, Patch patch) {
    // Every occurrence is a different instruction of at least 8 bytes.
    if (count > (code.end - code.start) / 8)
        return GameData_Fail("code entry %s: %s %s: %u occurrences cannot fit in the code",
                             CodeEntryAt(block, first), what, name, count);
    uint32_t at = first, previous = first;
    std::unordered_set<uint32_t> seen;
    for (uint32_t i = 0; i < count; i++) {
        if (at < code.start || uint64_t(at) + 8 > code.end)
            return GameData_Fail("code entry %s: %s %s: occurrence %u at offset %u lies outside the code",
                                 CodeEntryAt(block, previous), what, name, i, at);
        const uint32_t word = LittleEndian_Read32(block.At(at));
        if (!VM_HasOperandBit(word) || VM_OperandSize(VM_T1(word)) != 4)
            return GameData_Fail(
                "code entry %s: %s %s: occurrence %u at offset %u is not an instruction with an operand",
                CodeEntryAt(block, at), what, name, i, at);
        if (!seen.insert(at).second)
            return GameData_Fail("code entry %s: %s %s: occurrence chain loops at offset %u",
                                 CodeEntryAt(block, previous), what, name, at);
        previous = at;
        uint8_t* operand = block.At(at + 4);
        const uint32_t old = LittleEndian_Read32(operand);
        const int shift = 32 - distanceBits;
        const int32_t distance = int32_t(old << shift) >> shift;
        LittleEndian_Write32(operand, patch(old));
        at = uint32_t(int64_t(at) + distance);
    }
    return true;
}

bool NewFormat() { return GameData_State().newCodeFormats; }

// One CODE entry's record: its name, where its body lies and where it starts.
struct CodeEntry {
    const char* name = nullptr;
    uint32_t length = 0, body = 0, counts = 0, start = 0;
};

// False when the record is cut off (the name is then null when even it is).
bool ReadCodeEntry(const GameDataView& block, uint32_t chunkOffset, uint32_t index, CodeEntry* out) {
    const uint32_t entry = block.Entry(chunkOffset, index);
    const char* name = nullptr;
    if (!block.StringAt(entry, &name) || !block.U32(entry + 4, &out->length)) return false;
    out->name = name ? name : "<unnamed>";
    out->body = entry + 8;
    if (NewFormat()) {
        int32_t relative = 0;
        if (!block.U32(entry + 8, &out->counts) || !block.I32(entry + 12, &relative) ||
            !block.U32(entry + 16, &out->start))
            return false;
        out->body = uint32_t(int64_t(entry) + 12 + relative);
    }
    return true;
}

// The name of the code entry whose body holds that offset of the block, for
// messages about a reference the CODE chunk makes there (the chunk may not
// have been read yet).
const char* CodeEntryAt(const GameDataView& block, uint32_t offset) {
    GameDataChunk code{};
    uint32_t count = 0;
    if (!GameData_FindChunk(block, "CODE", &code) || code.size < 4 || !block.U32(code.offset, &count) ||
        count > (code.size - 4) / 4)
        return "<none>";  // the chunk's own reader reports a list that does not fit
    for (uint32_t i = 0; i < count; i++) {
        CodeEntry e;
        if (ReadCodeEntry(block, code.offset, i, &e) && offset >= e.body && offset - e.body < e.length) return e.name;
    }
    return "<none>";
}

// Old opcode numbering to the handler index of the current one.
constexpr uint8_t kOldToNew[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                   20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

bool ConvertOldBody(uint8_t* body, uint32_t length, const char* name) {
    for (uint32_t at = 0; at < length;) {
        if (length - at < 4) return GameData_Fail("code %s: an instruction is cut off at %u", name, at);
        uint32_t w = LittleEndian_Read32(body + at);
        const uint32_t o = w >> 24;
        const uint32_t n = kOldToNew[o & 0x1F];
        w = (w & 0xE0FFFFFFu) | (n << 24);
        if (n == VM_H_SET) w = (w & 0xFFFF00FFu) | ((o - 16) & 0xFF) << 8;
        LittleEndian_Write32(body + at, w);
        at += 4 + ((o & 0x40) ? VM_OperandSize((w >> 16) & 0xF) : 0);
    }
    return true;
}

}  // namespace

VMBuffer* Bytecode_Buffer(int32_t index) {
    return index >= 0 && size_t(index) < g_Buffers.size() ? g_Buffers[size_t(index)] : nullptr;
}
int32_t Bytecode_Count() { return int32_t(g_Buffers.size()); }

void Bytecode_VariableCounts(int32_t* globals, int32_t* instances) {
    *globals = g_GlobalCount;
    *instances = g_InstanceCount;
}

void Bytecode_FreeAll() {
    for (VMBuffer* b : g_Bodies) delete b;
    g_Bodies.clear();
    g_Buffers.clear();
    g_Starts.clear();
    g_Names.clear();
}

void Bytecode_Bind(CCode* code) {
    if (!code || code->code_id < 0 || size_t(code->code_id) >= g_Buffers.size()) return;
    code->vm = g_Buffers[size_t(code->code_id)];
    code->vm_entry = g_Starts[size_t(code->code_id)];
    if (!code->name) code->name = g_Names[size_t(code->code_id)];
    // Line table and source text from the debug-symbol file, when it has them.
    CodeDebugData debug;
    std::string error;
    if (DebugSymbols_ForCode(code->code_id, &debug, &error)) {
        code->line_table = debug.lines;
        code->line_words = debug.lineWords;
        code->debug_source = debug.source;
    } else {
        g_DebugConsole.Output("%s\n", error.c_str());
    }
}

// The interpreter reaches the bodies and the variable counts through
// g_BytecodeServices.
namespace {
const ServiceInstaller s_bytecodeChunksServices([] {
    g_BytecodeServices.bind = Bytecode_Bind;
    g_BytecodeServices.variableCounts = Bytecode_VariableCounts;
});
}  // namespace

bool VARI_Load(const GameDataChunk& chunk) {
    g_GlobalCount = g_InstanceCount = 0;
    if (chunk.size == 0) return true;
    const GameDataView& block = chunk.block;
    const Range code = CodeRange(block);
    uint32_t at = chunk.offset;
    const uint32_t end = chunk.End();
    const bool newer = NewFormat();
    if (newer) {
        uint32_t globals = 0, instances = 0, locals = 0;
        if (!block.U32(at, &globals) || !block.U32(at + 4, &instances) || !block.U32(at + 8, &locals) ||
            chunk.size < 12)
            return GameData_Fail("the variable header is cut off");
        if (instances == 0) instances = 2;
        if (globals > 1000000 || instances > 1000000 || locals > 1000000)
            return GameData_Fail("variable counts %u, %u, %u are out of range", globals, instances, locals);
        Variable_InitNameTables(int32_t(globals), int32_t(instances));
        g_GlobalCount = int32_t(globals);
        g_InstanceCount = int32_t(instances);
        g_VMLocalCount = int32_t(locals);
        g_DebugConsole.Output("got %d global variables\n", int(globals));
        g_DebugConsole.Output("got %d instance variables\n", int(instances));
        g_DebugConsole.Output("got %d local variables\n", int(locals));
        at += 12;
    }
    const uint32_t entrySize = newer ? 20 : 12;
    // The old layout numbers locals with every other variable in one table
    // and gives no local count: the locals must reach its last user id.
    int32_t oldLocals = 0;
    for (; at + entrySize <= end; at += entrySize) {
        const char* name = nullptr;
        if (!block.StringAt(at, &name) || !name) return GameData_Fail("a variable entry at %u has no name", at);
        int32_t id;
        uint32_t count = 0, first = 0;
        if (newer) {
            int32_t type = 0, varId = 0;
            block.I32(at + 4, &type);
            block.I32(at + 8, &varId);
            block.U32(at + 12, &count);
            block.U32(at + 16, &first);
            if (varId > kMaxSlot) return GameData_Fail("variable %s: slot %d is out of range", name, varId);
            id = Variable_AddName(name, varId == VM_SCOPE_BUILTIN ? VM_SCOPE_BUILTIN : type, varId);
        } else {
            block.U32(at + 4, &count);
            block.U32(at + 8, &first);
            id = Variable_GetId(name);
            if (id >= VARIABLE_ID_USER_BASE) oldLocals = std::max(oldLocals, id - VARIABLE_ID_USER_BASE + 1);
        }
        if (id < 0)
            return GameData_Fail("code entry %s: Error on load\nUnable to find variable %s\n",
                                 CodeEntryAt(block, first), name);
        const bool ok = PatchChain(block, code, "variable", name, count, first, newer ? 28 : 29, [id](uint32_t old) {
            return (old & 0xF0000000u) | (uint32_t(id) & VM_REF_ID_MASK);
        });
        if (!ok) return false;
    }
    if (!newer) g_VMLocalCount = oldLocals;
    return true;
}

// Once the walk is over every reference is in place, whichever order the
// chunks came in. A game with code but without a variable or function table
// would run its names unpatched (a chain distance read as a callable id or
// a variable), so it is refused before any body is checked.
bool Bytecode_CheckLoaded(const GameDataView& block) {
    if (g_Buffers.empty()) return true;
    struct Table {
        const char* tag;
        const char* what;
        bool calls;
    };
    for (const Table& t : {Table{"VARI", "variable", false}, Table{"FUNC", "function", true}}) {
        GameDataChunk chunk{};
        const bool present = GameData_FindChunk(block, t.tag, &chunk);
        if (present && chunk.size > 0) continue;
        // Name the first code that needs the table; else the first code.
        size_t user = 0;
        for (size_t i = 0; i < g_Buffers.size(); i++) {
            const VMReferenceUse use = VMBuffer_FindReferences(g_Buffers[i]->code, g_Buffers[i]->length);
            if ((t.calls ? use.firstCall : use.firstVariable) >= 0) {
                user = i;
                break;
            }
        }
        GameData_SetErrorContext(t.tag);
        return GameData_Fail("code entry %s: the game has code but its %s table (%s) is %s", g_Names[user], t.what,
                             t.tag, present ? "empty" : "missing");
    }
    VMCheckLimits limits;
    limits.stringCount = int32_t(GameData_State().stringCount);
    limits.builtinCount = BuiltinCount;
    limits.scriptCount = Script_Count();
    limits.builtinVarCount = BuiltinVarCount;
    limits.stackShapes = !GameData_State().scriptObjectMode;
    GameData_SetErrorContext("CODE");
    // Each body once, with the starts of every entry that runs from it.
    std::unordered_map<const VMBuffer*, std::vector<int32_t>> starts;
    std::unordered_map<const VMBuffer*, size_t> firstEntry;
    for (size_t i = 0; i < g_Buffers.size(); i++) {
        starts[g_Buffers[i]].push_back(g_Starts[i]);
        firstEntry.emplace(g_Buffers[i], i);
    }
    for (const VMBuffer* b : g_Bodies) {
        std::string error;
        if (!VMBuffer_Check(b->code, b->length, limits, &error, starts[b]))
            return GameData_Fail("code entry %s: %s", g_Names[firstEntry[b]], error.c_str());
    }
    GameData_SetErrorContext("");
    return true;
}

bool Func_LoadChunk(const GameDataChunk& chunk) {
    if (chunk.size == 0) return true;
    const GameDataView& block = chunk.block;
    const Range code = CodeRange(block);
    uint32_t at = chunk.offset;
    uint32_t end = chunk.End();
    const bool newer = NewFormat();
    if (newer) {
        uint32_t count = 0;
        if (!block.U32(at, &count) || 4 + uint64_t(count) * 12 > chunk.size)
            return GameData_Fail("%u function entries do not fit in %u bytes", count, chunk.size);
        at += 4;
        end = at + count * 12;
    }
    for (; at + 12 <= end; at += 12) {
        const char* name = nullptr;
        if (!block.StringAt(at, &name) || !name) return GameData_Fail("a function entry at %u has no name", at);
        uint32_t count = 0, first = 0;
        block.U32(at + 4, &count);
        block.U32(at + 8, &first);
        int32_t id = -1;
        if (!Builtin_FindCallableId(name, &id) || id < 0)
            return GameData_Fail("code entry %s: Error on load\nUnable to find function %s\n",
                                 CodeEntryAt(block, first), name);
        if (!PatchChain(block, code, "function", name, count, first, 32, [id](uint32_t) { return uint32_t(id); }))
            return false;
    }
    if (newer && end < chunk.End() && !Variable_LoadLocalNames(block.base, block.size, end))
        return GameData_Fail("the local variable names do not fit the chunk");
    return true;
}

bool Code_LoadChunk(const GameDataChunk& chunk) {
    Bytecode_FreeAll();
    if (chunk.size == 0) return true;
    const GameDataView& block = chunk.block;
    uint32_t count = 0;
    if (!block.List(chunk.offset, &count)) return false;
    const bool newer = NewFormat();
    std::unordered_map<uint32_t, VMBuffer*> byBody;  // body offset -> its buffer
    for (uint32_t i = 0; i < count; i++) {
        // start: where the entry's code begins in its body; entries after
        // the first in a shared body (a script's functions) start past 0.
        CodeEntry e;
        if (!ReadCodeEntry(block, chunk.offset, i, &e))
            return e.name ? GameData_Fail("code entry %s is cut off", e.name)
                          : GameData_Fail("code entry %u is cut off", i);
        const char* name = e.name;
        const uint32_t length = e.length, body = e.body, counts = e.counts, start = e.start;
        if (length % 4 != 0 || !block.Contains(body, length) || body < chunk.offset || body + length > chunk.End())
            return GameData_Fail("code entry %s: its %u bytes of bytecode lie outside the code chunk", name, length);
        if (start % 4 != 0 || (start > 0 && start >= length))
            return GameData_Fail("code entry %s: its start %u is not a word of its %u bytes of bytecode", name,
                                 start, length);
        VMBuffer*& buffer = byBody[body];
        if (!buffer || buffer->length != int32_t(length)) {
            if (!newer && !ConvertOldBody(block.At(body), length, name)) return false;
            buffer = new VMBuffer(block.At(body), int32_t(length), false);
            buffer->localCount = int32_t(counts & 0xFFFF);
            buffer->argCount = int32_t(counts >> 16);
            g_Bodies.push_back(buffer);
        }
        g_Buffers.push_back(buffer);
        g_Starts.push_back(int32_t(start));
        g_Names.push_back(name);
    }
    g_GameRunsBytecode = count > 0;
    return true;
}
