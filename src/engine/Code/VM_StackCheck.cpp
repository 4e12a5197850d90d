#include "Code/VM_StackCheck.h"

#include <cstdarg>
#include <cstdio>

#include "Code/VM_Instruction.h"
#include "Platform/LittleEndian.h"

namespace {

// What an element of the stack is, as far as the bytes' safety goes: the
// number types of one size share a shape, since reading one as another
// gives a wrong number but never a wrong pointer.
enum Shape : uint8_t { kNumber4, kNumber8, kString, kValue, kWithRecord };

const char* ShapeName(Shape s) {
    switch (s) {
    case kNumber4: return "4-byte number";
    case kNumber8: return "8-byte number";
    case kString: return "string";
    case kValue: return "value";
    case kWithRecord: return "with-loop record";
    }
    return "?";
}

// The shape of a type nibble's element (false from .ds up: no element).
bool ShapeOf(uint32_t type, Shape* out) {
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG: *out = kNumber8; return true;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: *out = kNumber4; return true;
    case VM_TYPE_VAR: *out = kValue; return true;
    case VM_TYPE_STRING: *out = kString; return true;
    default: return false;
    }
}

// The result of a typed operator on two operands of written types (neither
// a whole value), as its handler writes it; false for a pair it refuses
// with an execution error. The float is read as a double.
bool OperatorResult(uint32_t handler, uint32_t rightType, uint32_t leftType, Shape* out) {
    enum Kind { D, I, L, B, S, None };
    auto kind = [](uint32_t t) {
        switch (t) {
        case VM_TYPE_DOUBLE:
        case VM_TYPE_FLOAT: return D;
        case VM_TYPE_INT: return I;
        case VM_TYPE_LONG: return L;
        case VM_TYPE_BOOL: return B;
        case VM_TYPE_STRING: return S;
        default: return None;
        }
    };
    const Kind r = kind(rightType), l = kind(leftType);
    const bool numbers = (r == D || r == I || r == L) && (l == D || l == I || l == L);
    const bool anyD = r == D || l == D, anyL = r == L || l == L;
    // The usual rule of two numbers: a double wins, then a long.
    const Kind usual = anyD ? D : anyL ? L : I;
    Kind result = None;
    switch (handler) {
    case VM_H_ADD: result = r == S && l == S ? S : numbers ? usual : None; break;
    case VM_H_MUL: result = r == S && (l == D || l == I) ? S : numbers ? usual : None; break;
    case VM_H_SUB:
    case VM_H_DIV:
    case VM_H_MOD: result = numbers ? usual : None; break;
    case VM_H_REM: result = !numbers ? None : r == L ? L : anyD ? D : I; break;
    case VM_H_AND:
    case VM_H_OR:
        if (r == B && l == B) result = B;
        else if ((r == B && l == D) || (l == B && r == D)) result = D;
        else result = numbers ? usual : None;
        break;
    case VM_H_XOR: result = r == B && l == B ? B : numbers ? usual : None; break;
    case VM_H_SHL:
        result = !numbers ? None : l == I && (r == I || r == D) ? (r == D ? D : I) : anyD ? D : L;
        break;
    case VM_H_SHR:
        result = !numbers ? None : l == I && (r == I || r == D) ? (r == D ? D : I) : anyD ? D : L;
        break;
    default: break;
    }
    switch (result) {
    case D:
    case L: *out = kNumber8; return true;
    case I:
    case B: *out = kNumber4; return true;
    case S: *out = kString; return true;
    default: return false;
    }
}

bool IsObjectScope(int32_t selector) { return selector <= VM_SCOPE_OBJECT && selector >= VM_SCOPE_ARGUMENT; }

// Elements a way may hold: far more than any typed code stacks up.
constexpr size_t kMostElements = 4096;

using Stack = std::vector<Shape>;

class Checker {
public:
    Checker(const uint8_t* code, int32_t length, std::string* error)
        : m_code(code), m_length(length), m_error(error), m_seen(size_t(length / 4) + 1, -1) {}

    bool Run(const std::vector<int32_t>& entries) {
        if (m_length == 0) return true;
        for (int32_t entry : entries.empty() ? std::vector<int32_t>{0} : entries)
            if (!Reach(entry, Stack{})) return false;
        while (!m_work.empty()) {
            const int32_t at = m_work.back();
            m_work.pop_back();
            if (!Step(at, m_states[size_t(m_seen[size_t(at / 4)])])) return false;
        }
        return true;
    }

private:
    bool Fail(int32_t at, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (m_error) {
            char what[160];
            va_list args;
            va_start(args, format);
            std::vsnprintf(what, sizeof what, format, args);
            va_end(args);
            char text[200];
            std::snprintf(text, sizeof text, "at offset %d: %s", at, what);
            *m_error = text;
        }
        return false;
    }

    // A way arrives at `at` (the body's end ends it): the first brings its
    // stack there, and every other must bring the same.
    bool Reach(int32_t at, const Stack& s) {
        if (at >= m_length) return Ends(at, s);
        int32_t& seen = m_seen[size_t(at / 4)];
        if (seen < 0) {
            seen = int32_t(m_states.size());
            m_states.push_back(s);
            m_work.push_back(at);
            return true;
        }
        if (m_states[size_t(seen)] != s)
            return Fail(at, "the ways that reach it bring stacks of %zu and %zu elements of other shapes",
                        m_states[size_t(seen)].size(), s.size());
        return true;
    }

    // Code that ends without ret gives the value on top as its result:
    // there must be a value there, or nothing, or a with-loop's record
    // (which the interpreter knows not to take).
    bool Ends(int32_t at, const Stack& s) {
        if (s.empty() || s.back() == kValue || s.back() == kWithRecord) return true;
        return Fail(at, "the code ends with a %s on top of its stack", ShapeName(s.back()));
    }

    bool Take(int32_t at, Stack& s, Shape want) {
        if (s.empty()) return Fail(at, "it takes a %s from an empty stack", ShapeName(want));
        if (s.back() != want)
            return Fail(at, "it takes a %s where the stack holds a %s", ShapeName(want), ShapeName(s.back()));
        s.pop_back();
        return true;
    }
    bool TakeType(int32_t at, Stack& s, uint32_t type) {
        Shape shape;
        return ShapeOf(type, &shape) ? Take(at, s, shape) : Fail(at, "it takes an element of type %u", type);
    }
    // The top n elements, all of that shape, stay.
    bool Holds(int32_t at, const Stack& s, int64_t n, Shape want) {
        if (int64_t(s.size()) < n) return Fail(at, "it needs %lld elements, the stack holds %zu", (long long)n, s.size());
        for (int64_t k = 0; k < n; k++)
            if (s[s.size() - 1 - size_t(k)] != want)
                return Fail(at, "it needs %s elements, the stack holds a %s", ShapeName(want),
                            ShapeName(s[s.size() - 1 - size_t(k)]));
        return true;
    }
    bool Push(int32_t at, Stack& s, Shape shape, int64_t n = 1) {
        if (int64_t(s.size()) + n > int64_t(kMostElements))
            return Fail(at, "the stack would hold more than %zu elements", kMostElements);
        s.insert(s.end(), size_t(n), shape);
        return true;
    }
    bool ObjectForm(int32_t at, uint32_t w) {
        return Fail(at, "an instruction of the script-object mode (0x%08x) in a game without it", w);
    }

    // The index and selector a variable reference leaves to the stack;
    // false for an object-mode scope written in the instruction.
    bool TakeReference(int32_t at, Stack& s, uint32_t w, uint32_t ref) {
        if (!(ref & VM_REF_WHOLE) && !Take(at, s, kNumber4)) return false;
        if (!(ref & VM_REF_SCOPE_IMMEDIATE)) return Take(at, s, kNumber4);
        const int32_t selector = VM_Immediate(w) + (ref & VM_REF_INSTANCE_OFFSET ? VM_SCOPE_INSTANCE_BASE : 0);
        return !IsObjectScope(selector) || ObjectForm(at, w);
    }

    bool Step(int32_t at, Stack s);

    const uint8_t* m_code;
    int32_t m_length;
    std::string* m_error;
    std::vector<int32_t> m_seen;  // by word: the stack a way brought there, or -1
    std::vector<Stack> m_states;
    std::vector<int32_t> m_work;
};

bool Checker::Step(int32_t at, Stack s) {
    const uint32_t w = LittleEndian_Read32(m_code + at);
    const int32_t next = at + int32_t(VM_InstructionSize(w));
    const bool operand = VM_HasOperandBit(w);
    const uint32_t t1 = VM_T1(w), t2 = VM_T2(w);
    const int32_t imm = VM_Immediate(w);
    const uint32_t ref = operand ? LittleEndian_Read32(m_code + at + 4) : 0;
    const int32_t target = int32_t(VM_BranchTarget(w, at));
    Shape shape = kNumber4;
    switch (VM_HandlerIndex(w)) {
    case VM_H_PUSH:
        if (t1 == VM_TYPE_VAR) {
            if (!operand) return ObjectForm(at, w);
            if (!TakeReference(at, s, w, ref) || !Push(at, s, kValue)) return false;
        } else if (t1 == VM_TYPE_IMMEDIATE) {
            if (!Push(at, s, kNumber4)) return false;
        } else if (t1 <= VM_TYPE_DSTRING) {
            if (!operand) return Fail(at, "a push without its operand");
            if (!ShapeOf(t1, &shape)) shape = kString;  // a watch expression's own string
            if (!Push(at, s, shape)) return false;
        }
        break;
    case VM_H_PUSH_LOCAL:
    case VM_H_PUSH_GLOBAL:
    case VM_H_PUSH_BUILTIN:
        if (!operand) return Fail(at, "a push without its operand");
        if (!Push(at, s, kValue)) return false;
        break;
    case VM_H_PUSH_IMMEDIATE:
        if (!Push(at, s, kNumber4)) return false;
        break;
    case VM_H_POP:
        if (t1 == VM_TYPE_IMMEDIATE) {
            // The swap form: the top two elements of T2 change places when
            // its sizes agree, then the stack moves by whole numbers.
            const int32_t size = int32_t(VM_StackElementSize(t2));
            if (int8_t(w & 0xFF) * 4 == size && size > 0) {
                if (!ShapeOf(t2, &shape) || !Holds(at, s, 2, shape)) return false;
            }
            int32_t move = int8_t((w >> 8) & 0xFF) * 4;
            for (; move > 0 && !s.empty() && (s.back() == kNumber4 || s.back() == kNumber8); s.pop_back())
                move -= s.back() == kNumber4 ? 4 : 8;
            if (move > 0) return Fail(at, "the stack moves past what its numbers fill");
            if (move < 0) {
                if (move % 8 == 0 ? !Push(at, s, kNumber8, -move / 8) : !Push(at, s, kNumber4, -move / 4))
                    return false;
            }
        } else if (t1 == VM_TYPE_INT || t1 == VM_TYPE_VAR) {
            if (!operand || t2 == VM_TYPE_DELETE) return ObjectForm(at, w);
            const bool valueFirst = t1 == VM_TYPE_INT;
            const bool takesValue = t2 != VM_TYPE_DECLARE || valueFirst;
            if (takesValue && (t2 == VM_TYPE_FLOAT || !ShapeOf(t2, &shape)))
                return Fail(at, "a pop of type %u", t2);
            if (valueFirst && !Take(at, s, shape)) return false;
            if (!TakeReference(at, s, w, ref)) return false;
            if (!valueFirst && takesValue && !Take(at, s, shape)) return false;
        } else {
            return Fail(at, "a malformed pop");
        }
        break;
    case VM_H_DUP: {
        const uint32_t bits = w & 0xFFFF;
        if (!(bits & 0x8000) && (bits >> 8)) {  // the swap form, of whole values only
            if (t1 != VM_TYPE_VAR) return Fail(at, "a swap of elements of type %u", t1);
            if (!Holds(at, s, int64_t((bits >> 4) & 0xF) + (bits & 0xF), kValue)) return false;
        } else if (ShapeOf(t1, &shape)) {
            const int64_t n = bits & 0x7FFF;
            if (!Holds(at, s, n + 1, shape) || !Push(at, s, shape, bits & 0x8000 ? 1 : n + 1)) return false;
        }
        break;
    }
    case VM_H_CONV:
        if (VM_Mode(w) != 0) return ObjectForm(at, w);
        if (!ShapeOf(t2, &shape)) return Fail(at, "a conversion to type %u", t2);
        if (!TakeType(at, s, t1) || !Push(at, s, shape)) return false;
        break;
    case VM_H_MUL: case VM_H_DIV: case VM_H_REM: case VM_H_MOD: case VM_H_ADD: case VM_H_SUB:
    case VM_H_AND: case VM_H_OR: case VM_H_XOR: case VM_H_SHL: case VM_H_SHR: {
        if (VM_Mode(w) != 0) return ObjectForm(at, w);
        if (!TakeType(at, s, t1) || !TakeType(at, s, t2)) return false;
        if (t1 == VM_TYPE_VAR || t2 == VM_TYPE_VAR) shape = kValue;
        else if (!OperatorResult(VM_HandlerIndex(w), t1, t2, &shape))
            return Fail(at, "%s of types %u and %u", VM_OpcodeName(VM_TopByte(w)), t2, t1);
        if (!Push(at, s, shape)) return false;
        break;
    }
    case VM_H_NEG:
    case VM_H_NOT:
        if (VM_Mode(w) != 0) return ObjectForm(at, w);
        if (ShapeOf(t1, &shape) && !Holds(at, s, 1, shape)) return false;
        break;
    case VM_H_SET:
        if (VM_Mode(w) == 0 || VM_Mode(w) > VM_CMP_GT) return ObjectForm(at, w);
        if (!TakeType(at, s, t1) || !TakeType(at, s, t2) || !Push(at, s, kNumber4)) return false;
        break;
    case VM_H_B: return Reach(target, s);
    case VM_H_BT:
    case VM_H_BF:
        if (!Take(at, s, kNumber4)) return false;
        return Reach(target, s) && Reach(next, s);
    case VM_H_CALL:
        if (t1 == VM_TYPE_VAR) return ObjectForm(at, w);
        if (t1 != VM_TYPE_INT || !operand) return Fail(at, "a call without its callable");
        if (imm < 0) return Fail(at, "a call of %d arguments", imm);
        for (int32_t k = 0; k < imm; k++)
            if (!Take(at, s, kValue)) return false;
        if (!Push(at, s, kValue)) return false;
        break;
    case VM_H_PUSHENV:
        if (w & VM_BIT_BRANCH_FLAG) return ObjectForm(at, w);
        if (!Take(at, s, kNumber4) || !Push(at, s, kWithRecord)) return false;
        return Reach(target, s) && Reach(next, s);  // no target: straight to the popenv
    case VM_H_POPENV:
        if (!Holds(at, s, 1, kWithRecord)) return false;
        if (VM_TypeByte(w) != VM_POPENV_BREAK_BITS && !Reach(target, s)) return false;  // the next target
        s.pop_back();
        break;
    case VM_H_RET: {
        const uint32_t type = VM_TypeByte(w);
        if (type < 16 && ShapeOf(type, &shape) && !Take(at, s, shape)) return false;
        return true;  // the code or the call ends
    }
    case VM_H_EXIT: return Ends(at, s);
    case VM_H_POPZ:
    case VM_H_BREAK:
        if (w >= 0xFF000000u) {  // a break: the array index check reads the int on top
            if (imm == VM_BREAK_ARRAY_INDEX && !Holds(at, s, 1, kNumber4)) return false;
        } else if (ShapeOf(t1, &shape) && !Take(at, s, shape)) {
            return false;
        }
        break;
    default: break;
    }
    return Reach(next, s);
}

}  // namespace

bool VM_CheckStackShapes(const uint8_t* code, int32_t length, const std::vector<int32_t>& entries,
                         std::string* error) {
    return Checker(code, length, error).Run(entries);
}
