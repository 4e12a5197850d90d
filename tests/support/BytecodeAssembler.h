#pragma once
// A small bytecode assembler for tests. It encodes from its own table of
// the instruction format, never through the engine's decoder, so a test
// that assembles text and runs or disassembles it checks the engine's
// reading against an independent writing.
//
// One instruction per line; ';' starts a comment; "name:" defines a label.
//
//   mnemonic[.T1[.T2]] [operand] [immediate]
//
// Suffixes: .d .f .i .l .b .v .s .ds .e (and .8 .9 for the delete and
// declare types of pop). Single-type instructions take one suffix,
// two-type ones one or two (a missing T2 is .d), branch forms none;
// "push.l.v" is push.l with T1 = .v, "push.i" alone is push with T1 = .i.
//
// Operands by T1: a number (.d .f .i .l), true/false (.b), a string literal
// in double quotes (.s and .ds: its index in `strings`, added when new), a
// callable name or id (call.i, and push.i of a name: a script reference),
// a variable reference (.v, and the operand of pop, push.l and push.g
// whatever T1 says), "@label" (.i: the label's byte offset, as a handler's
// position is given) or "#N" for the raw operand word.
//
// Variable references: [%]scope.var[[]]
//   scope: self other all noone global builtin local localself object
//          container gchain lchain args unset (the selectors -1 to -14),
//          N (an object index or instance id), +N (N written without the
//          instance offset: bit 30), or "stack" (the selector is popped);
//   var:   a name from `variables` or #N (the id);
//   "[]" after it: indexed (the index is popped), else the whole value;
//   a leading '%': bit 28 (the stored value loses its configurable flag).
//
// The immediate: for set a comparison (< <= == != >= > or a number for
// bits 8-11), otherwise a number for bits 0-15 (argument count of call,
// the value of push.i, the sub-code of break, the mode of an operator).
// "break N" is the break word with sub-code N (0 the debugger, -1 the
// array index check). Branch forms (b bt bf pushenv popenv) take a label or a signed word
// offset; "pushenv L obj" sets bit 23; "popenv break" is the break-out form.
//
// ".word N" emits a raw 32-bit word.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class BytecodeAssembler {
public:
    std::map<std::string, int32_t> variables;  // name -> variable id
    std::map<std::string, int32_t> callables;  // name -> callable id
    std::vector<std::string> strings;          // the string table .s operands index

    // A variable or callable reference by name, for building occurrence chains.
    struct Reference {
        uint32_t at;  // offset of the instruction word
        std::string name;
    };
    struct Result {
        std::vector<uint8_t> code;
        std::map<std::string, uint32_t> labels;
        std::vector<uint32_t> starts;  // offset of each instruction
        std::vector<Reference> variableRefs;
        std::vector<Reference> callableRefs;
        std::vector<Reference> stringRefs;  // .s literals: the text
        uint32_t Word(uint32_t at) const {
            return uint32_t(code[at]) | uint32_t(code[at + 1]) << 8 | uint32_t(code[at + 2]) << 16 |
                   uint32_t(code[at + 3]) << 24;
        }
    };

    int32_t AddString(const std::string& s) {
        for (size_t i = 0; i < strings.size(); i++)
            if (strings[i] == s) return int32_t(i);
        strings.push_back(s);
        return int32_t(strings.size() - 1);
    }

    Result Assemble(const std::string& text) {
        Result r;
        std::vector<Fixup> fixups;
        std::istringstream in(text);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            lineNo++;
            line_ = lineNo;
            if (size_t c = FindComment(line); c != std::string::npos) line.resize(c);
            std::vector<std::string> tok = Tokens(line);
            while (!tok.empty() && tok[0].size() > 1 && tok[0].back() == ':') {
                r.labels[tok[0].substr(0, tok[0].size() - 1)] = uint32_t(r.code.size());
                tok.erase(tok.begin());
            }
            if (tok.empty()) continue;
            if (tok[0] == ".word") {
                Need(tok.size() == 2, "'.word' takes one number");
                Put32(r.code, uint32_t(Int(tok[1])));
                continue;
            }
            Encode(tok, r, fixups);
        }
        for (const Fixup& f : fixups) {
            line_ = f.line;
            auto it = r.labels.find(f.label);
            Need(it != r.labels.end(), "unknown label '" + f.label + "'");
            if (f.offsetOperand) {
                for (int i = 0; i < 4; i++) r.code[f.at + 4 + i] = uint8_t(it->second >> (8 * i));
                continue;
            }
            int32_t words = (int32_t(it->second) - int32_t(f.at)) / 4;
            uint32_t w = r.Word(f.at) | (uint32_t(words) & 0x7FFFFF);
            for (int i = 0; i < 4; i++) r.code[f.at + i] = uint8_t(w >> (8 * i));
        }
        return r;
    }

private:
    struct Fixup {
        uint32_t at;
        std::string label;
        int line;
        bool offsetOperand = false;  // the operand word takes the label's byte offset
    };
    int line_ = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("assembler line " + std::to_string(line_) + ": " + what);
    }
    void Need(bool ok, const std::string& what) const {
        if (!ok) Fail(what);
    }

    static size_t FindComment(const std::string& s) {
        bool quoted = false;
        for (size_t i = 0; i < s.size(); i++) {
            if (s[i] == '"') quoted = !quoted;
            if (s[i] == ';' && !quoted) return i;
        }
        return std::string::npos;
    }

    // Words split on blanks and commas; a double-quoted literal is one token
    // (kept with its quotes).
    static std::vector<std::string> Tokens(const std::string& s) {
        std::vector<std::string> out;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '\r') { i++; continue; }
            size_t j = i;
            if (s[i] == '"') {
                j = s.find('"', i + 1);
                j = j == std::string::npos ? s.size() : j + 1;
            } else {
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != ',' && s[j] != '\r') j++;
            }
            out.push_back(s.substr(i, j - i));
            i = j;
        }
        return out;
    }

    static void Put32(std::vector<uint8_t>& out, uint32_t w) {
        for (int i = 0; i < 4; i++) out.push_back(uint8_t(w >> (8 * i)));
    }

    bool IsInt(const std::string& t) const {
        if (t.empty()) return false;
        char* end = nullptr;
        errno = 0;
        (void)std::strtoll(t.c_str(), &end, 0);
        return *end == 0;
    }
    int64_t Int(const std::string& t) const {
        Need(IsInt(t), "'" + t + "' is not a number");
        return std::strtoll(t.c_str(), nullptr, 0);
    }

    // The format's own tables: type suffixes, operand bytes by type.
    static int TypeOf(const std::string& s) {
        static const char* const names[] = {"d", "f", "i", "l", "b", "v", "s", "ds", "8", "9"};
        for (int i = 0; i < 10; i++)
            if (s == names[i]) return i;
        if (s == "e") return 15;
        return -1;
    }
    static uint32_t OperandBytes(int type) {
        static const uint8_t bytes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
        return bytes[type & 0xF];
    }

    struct Op {
        const char* name;
        uint8_t top;
    };
    static const std::vector<Op>& Ops() {
        static const std::vector<Op> ops = {
            {"push", 0xC0},   {"pushv", 0x80},  {"push.l", 0xC1}, {"push.g", 0xC2},  {"push.b", 0xC3},
            {"push.i", 0x84}, {"pop", 0x45},    {"popv", 0x05},   {"dup", 0x86},     {"conv", 0x07},
            {"mul", 0x08},    {"div", 0x09},    {"rem", 0x0A},    {"mod", 0x0B},     {"add", 0x0C},
            {"sub", 0x0D},    {"and", 0x0E},    {"or", 0x0F},     {"xor", 0x10},     {"neg", 0x11},
            {"not", 0x12},    {"shl", 0x13},    {"shr", 0x14},    {"set", 0x15},     {"b", 0xB6},
            {"bt", 0xB7},     {"bf", 0xB8},     {"call", 0xD9},   {"pushenv", 0xBA}, {"popenv", 0xBB},
            {"ret", 0x9C},    {"exit", 0x9D},   {"popz", 0x9E},   {"break", 0xFF},
        };
        return ops;
    }

    // Splits "push.l.v" into its base mnemonic and types: the longest base
    // that leaves the number of suffixes its form takes.
    void Decode(const std::string& m, const Op** op, int* t1, int* t2) const {
        std::vector<std::string> parts;
        std::string cur;
        for (char c : m) {
            if (c == '.') { parts.push_back(cur); cur.clear(); } else cur += c;
        }
        parts.push_back(cur);
        for (size_t baseParts = std::min<size_t>(2, parts.size()); baseParts >= 1; baseParts--) {
            std::string base = parts[0];
            if (baseParts == 2) base += "." + parts[1];
            for (const Op& o : Ops()) {
                if (base != o.name) continue;
                size_t n = parts.size() - baseParts;
                bool branch = (o.top & 0x20) && o.top != 0xFF, single = o.top & 0x80;
                bool fits = o.top == 0xFF ? n == 0 : branch ? n == 0 : single ? n == 1 : (n == 1 || n == 2);
                if (!fits) continue;
                *op = &o;
                *t1 = n >= 1 ? TypeOf(parts[baseParts]) : 0;
                *t2 = n >= 2 ? TypeOf(parts[baseParts + 1]) : 0;
                Need(*t1 >= 0 && *t2 >= 0, "unknown type suffix in '" + m + "'");
                return;
            }
        }
        Fail("unknown instruction '" + m + "'");
    }

    static int32_t Scope(const std::string& s, bool* known) {
        static const std::map<std::string, int32_t> scopes = {
            {"self", -1},       {"other", -2},    {"all", -3},     {"noone", -4},   {"global", -5},
            {"builtin", -6},    {"local", -7},    {"localself", -8}, {"object", -9}, {"container", -10},
            {"gchain", -11},    {"lchain", -12},  {"args", -13},   {"unset", -14},
        };
        auto it = scopes.find(s);
        *known = it != scopes.end();
        return *known ? it->second : 0;
    }

    // A variable reference: the operand word and the immediate it implies.
    uint32_t VariableRef(std::string t, int32_t* imm, std::string* name) const {
        uint32_t ref = 0;
        if (!t.empty() && t[0] == '%') { ref |= 1u << 28; t.erase(0, 1); }
        size_t dot = t.find('.', t[0] == '+' || t[0] == '-' ? 1 : 0);
        Need(dot != std::string::npos, "variable reference '" + t + "' needs scope.name");
        std::string scope = t.substr(0, dot), var = t.substr(dot + 1);
        if (var.size() > 2 && var.compare(var.size() - 2, 2, "[]") == 0) var.resize(var.size() - 2);
        else ref |= 1u << 31;
        bool known = false;
        int32_t sel = Scope(scope, &known);
        if (scope == "stack") {
            *imm = 0;
        } else if (known) {
            ref |= 1u << 29;
            *imm = sel;
        } else if (!scope.empty() && scope[0] == '+') {
            ref |= (1u << 29) | (1u << 30);
            *imm = int32_t(Int(scope.substr(1)));
        } else {
            ref |= 1u << 29;
            *imm = int32_t(Int(scope));
        }
        int32_t id;
        if (!var.empty() && var[0] == '#') {
            id = int32_t(Int(var.substr(1)));
        } else {
            auto it = variables.find(var);
            Need(it != variables.end(), "unknown variable '" + var + "'");
            id = it->second;
            *name = var;
        }
        return ref | (uint32_t(id) & 0x0FFFFFFF);
    }

    void Encode(const std::vector<std::string>& tok, Result& r, std::vector<Fixup>& fixups) {
        const Op* op = nullptr;
        int t1 = 0, t2 = 0;
        Decode(tok[0], &op, &t1, &t2);
        uint8_t top = op->top;
        if (std::strcmp(op->name, "call") == 0 && t1 != 2) top = 0x99;  // the function value form
        uint32_t at = uint32_t(r.code.size());
        r.starts.push_back(at);
        size_t next = 1;
        auto arg = [&]() -> const std::string* { return next < tok.size() ? &tok[next++] : nullptr; };

        if (top == 0xFF) {  // break: T1 and T2 15, the sub-code in the immediate
            const std::string* sub = arg();
            Need(next == tok.size(), "break takes one sub-code");
            Put32(r.code, 0xFFFF0000u | (sub ? uint32_t(Int(*sub)) & 0xFFFF : 0));
            return;
        }
        if (top & 0x20) {  // branch form
            uint32_t w = uint32_t(top) << 24;
            const std::string* target = arg();
            Need(target != nullptr, "branch needs a target");
            if (*target == "break") {
                w |= 0xF0u << 16;
            } else if (IsInt(*target)) {
                w |= uint32_t(Int(*target)) & 0x7FFFFF;
            } else {
                fixups.push_back({at, *target, line_});
            }
            if (const std::string* flag = arg()) {
                Need(*flag == "obj", "unknown branch flag '" + *flag + "'");
                w |= 1u << 23;
            }
            Put32(r.code, w);
            return;
        }

        int32_t imm = 0;
        bool immFromRef = false;
        std::vector<uint8_t> operand;
        if ((top & 0x40) && OperandBytes(t1) > 0) {
            const std::string* o = arg();
            Need(o != nullptr, std::string("'") + tok[0] + "' needs an operand");
            uint64_t bits = 0;
            if ((*o)[0] == '#' && IsInt(o->substr(1))) {
                bits = uint64_t(Int(o->substr(1)));
            } else if (t1 == 0) {
                double d = std::strtod(o->c_str(), nullptr);
                std::memcpy(&bits, &d, 8);
            } else if (t1 == 1) {
                float f = std::strtof(o->c_str(), nullptr);
                uint32_t u;
                std::memcpy(&u, &f, 4);
                bits = u;
            } else if (t1 == 4) {
                bits = *o == "true" ? 1 : *o == "false" ? 0 : uint64_t(Int(*o));
            } else if (t1 == 6 || t1 == 7) {
                Need(o->size() >= 2 && (*o)[0] == '"' && o->back() == '"', "string operand needs quotes");
                bits = uint32_t(AddString(o->substr(1, o->size() - 2)));
                if (t1 == 6) r.stringRefs.push_back({at, o->substr(1, o->size() - 2)});
            } else if (t1 == 5 || top == 0x45 || top == 0xC1 || top == 0xC2) {
                if (IsInt(*o)) {
                    bits = uint32_t(Int(*o));
                } else {
                    std::string name;
                    bits = VariableRef(*o, &imm, &name);
                    immFromRef = true;
                    if (!name.empty()) r.variableRefs.push_back({at, name});
                }
            } else if (IsInt(*o)) {
                bits = uint64_t(Int(*o));
            } else if (t1 == 2 && o->size() > 1 && (*o)[0] == '@' && (*o)[1] != '@') {
                fixups.push_back({at, o->substr(1), line_, true});
            } else {
                auto it = callables.find(*o);
                Need(it != callables.end(), "unknown callable '" + *o + "'");
                bits = uint32_t(it->second);
                r.callableRefs.push_back({at, *o});
            }
            for (uint32_t i = 0; i < OperandBytes(t1); i++) operand.push_back(uint8_t(bits >> (8 * i)));
        }
        if (const std::string* i = arg()) {
            Need(!immFromRef, "a variable reference sets the immediate");
            if (top == 0x15) {
                static const std::map<std::string, int> kinds = {{"<", 1}, {"<=", 2}, {"==", 3},
                                                                 {"!=", 4}, {">=", 5}, {">", 6}};
                auto k = kinds.find(*i);
                imm = (k != kinds.end() ? k->second : int32_t(Int(*i))) << 8;
            } else {
                imm = int32_t(Int(*i));
            }
        }
        Need(next == tok.size(), "too many operands");
        uint32_t w = uint32_t(top) << 24 | uint32_t(t2 & 0xF) << 20 | uint32_t(t1 & 0xF) << 16 | (uint32_t(imm) & 0xFFFF);
        Put32(r.code, w);
        r.code.insert(r.code.end(), operand.begin(), operand.end());
    }
};
