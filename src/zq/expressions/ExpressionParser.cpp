/*
 * Turns an expression text into a tree of leaves by recursive descent. Values reads operands and
 * operators in turn and joins them by precedence; Operand reads prefixes and one primary, and goes
 * back to Values for a group or, through CallOf, for call arguments. Failure travels up as an
 * undefined Value, with the message left in a global. Text and cursor also live in globals, loaded
 * when a Parser is built and the cursor stored when it dies, so the small entry points at the end
 * can take one step at a time.
 */
#include "zq/expressions/ExpressionParser.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Text.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/InputNames.h"

namespace ksl {

namespace {

bool Space(int c) { return c == 9 || c == 10 || c == 13 || c == 32; }
// ASCII letters and the underscore only, so an accented letter cannot start or continue a name
// outside quotes.
bool Letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool Digit(int c) { return c >= '0' && c <= '9'; }

// One character's UTF-8 bytes.
std::string Utf8(int c) {
    char bytes[4];
    return std::string(bytes, Text_PutUTF8(bytes, static_cast<uint32_t>(c)));
}

// The parser over the shared cursor: it takes the text and the offset
// from the globals, works on the text's characters (UTF-8 decoded, as the
// string built-ins count them) and gives the offset back when it ends.
class Parser {
public:
    Parser(CInstance* self, CInstance* other) : self_(self), other_(other) {
        text_ = Global(kslVar_g_zq_input_parse_string).Text();
        Decode();
        double offset = GlobalReal(kslVar_g_zq_input_parse_offset);
        // A negative offset starts at 0. An offset past the end is kept, and reads there give -1.
        pos_ = offset > 0 ? static_cast<size_t>(offset) : 0;
    }
    // Runs after a failure too, so the shared offset then shows where parsing stopped.
    ~Parser() { SetGlobal(kslVar_g_zq_input_parse_offset, static_cast<double>(pos_)); }

    Value Whole() {
        if (text_.size() > static_cast<size_t>(kZqParseMaxBytes)) {
            // The limit counts bytes but the message counts characters from 1, so this looks for
            // the first character that begins at or past the limit.
            size_t c = 0;
            while (c < bytes_.size() && bytes_[c] < static_cast<size_t>(kZqParseMaxBytes)) ++c;
            return Fail("Expression too long at #" + std::to_string(c + 1));
        }
        return Values(0);
    }

    // Mode 0 runs to the end of the text, mode 1 to the `)` of a group, and mode 2 to the `,` or
    // `)` after an argument. In modes 1 and 2 success leaves the cursor just past that closing
    // character, which CallOf relies on.
    Value Values(int mode) {
        const size_t start = pos_;
        bool open = mode > 0, going = true;
        std::vector<Value> operands;
        std::vector<int> ops, heights;
        std::vector<size_t> opAt;   // where each operator stands
        while (going && More()) {
            Value operand = Operand();
            if (operand.IsUndefined()) return operand;
            operands.push_back(std::move(operand));
            heights.push_back(height_);
            int code = -1;
            size_t at = 0;
            while (More()) {
                const int c = Next();
                if (Space(c)) continue;
                // The operator's own position is kept, because a two-character operator moves the
                // cursor further.
                at = pos_ - 1;
                switch (c) {
                    case '*': code = kOpProduct; break;
                    case '%': code = kOpRemainder; break;
                    case '+': code = kOpSum; break;
                    case '-': code = kOpDifference; break;
                    case '<': {
                        const int d = Next();
                        code = d == '>' ? kOpNotEqual : d == '=' ? kOpLessEqual : kOpLess;
                        // A lone `<` gives back the character it looked at. This holds at the end
                        // of the text too, since Next moves the cursor even there.
                        if (code == kOpLess) --pos_;
                        break;
                    }
                    case '=':
                        code = kOpEqual;
                        if (Next() != '=') --pos_;
                        break;
                    case '>':
                        code = Next() == '=' ? kOpGreaterEqual : kOpGreater;
                        if (code == kOpGreater) --pos_;
                        break;
                    case '&':
                    case '|':
                        // One or two characters mean the same operator: `&` and `&&` both give
                        // kOpAnd.
                        if (Curr() == c) ++pos_;
                        code = c == '&' ? kOpAnd : kOpOr;
                        break;
                    case ')':
                        if (!open) return Fail("Unexpected `)` at " + Mark(pos_ - 1));
                        open = going = false;
                        break;
                    case ',':
                        if (mode != 2) return Fail("Unexpected `,` at " + Mark(pos_ - 1));
                        open = going = false;
                        break;
                    default: return Fail("Unexpected `" + Utf8(c) + "` at " + Mark(pos_ - 1));
                }
                break;
            }
            // An operator that ends the text is dropped.
            if (!More()) going = false;
            if (going) {
                // A code is set by this point, because running out of text or meeting a closing
                // character has cleared `going`. Another operand must follow, so there is always
                // one more operand than operators.
                ops.push_back(code);
                opAt.push_back(at);
            }
        }
        // `start` lies just past the opening character, so the text "(1+2" is reported as `(@1+2`.
        if (open) return Fail("Expected a `)` to close " + Mark(start));
        height_ = 0;
        // Reached in mode 0 with nothing left to read. A text of spaces does not come here, since
        // Operand fails on it.
        if (operands.empty()) return zq_input_leaf_InConst(0);  // the empty text
        // An operator's code divided by 16 is its level, and lower levels bind first. A new
        // operator needs a level from 0 to 5; with a higher one it would never be joined and its
        // right operand would be lost.
        for (int level = 0; level <= 5; ++level) {
            for (size_t i = 0; i < ops.size();) {
                if (ops[i] / 16 != level) {
                    ++i;
                    continue;
                }
                // The index stays put after a join, so equal levels group from the left: 8-3-2
                // becomes (8-3)-2. Heights grow with the chain, here 1 and then 2, so a long chain
                // without any brackets can still reach the depth limit.
                heights[i] = 1 + std::max(heights[i], heights[i + 1]);
                if (heights[i] > kZqLeafMaxDepth) return Nested(opAt[i]);
                operands[i] = zq_input_leaf_InBinop(ops[i], operands[i], operands[i + 1]);
                ops.erase(ops.begin() + static_cast<long>(i));
                opAt.erase(opAt.begin() + static_cast<long>(i));
                operands.erase(operands.begin() + static_cast<long>(i) + 1);
                heights.erase(heights.begin() + static_cast<long>(i) + 1);
            }
        }
        height_ = heights[0];
        return operands[0];
    }

    // Prefixes are applied before Values sees the operand, so they bind tighter than any binary
    // operator.
    Value Operand() {
        const size_t start = pos_;
        std::vector<int> unary;
        std::vector<size_t> unaryAt;
        Value primary;
        bool begun = false;
        height_ = 0;
        while (!begun && More()) {
            const int c = Next();
            // A leading `+` has no effect and is skipped like a space.
            if (Space(c) || c == '+') continue;
            if (c == '-' || c == '!' || c == '~') {
                unary.push_back(c == '-' ? kUnopNegate : kUnopNot);
                unaryAt.push_back(pos_ - 1);
                continue;
            }
            begun = true;
            if (c == '(') {
                if (!Enter()) return Value();
                primary = Values(1);
                --depth_;
            } else if (c == '"' || c == '\'') {
                const size_t quote = pos_ - 1;
                // A string ends at the same kind of quote that opened it, so the other kind may
                // stand inside. There are no escapes.
                size_t end = pos_;
                while (end < chars_.size() && chars_[end] != c) ++end;
                if (end >= chars_.size()) return Fail("Unclosed string starting at #" + std::to_string(quote + 1));
                primary = zq_input_parse_input(self_, other_, Slice(pos_, end).c_str());
                // This tree was not built by the parser, so its height is measured rather than
                // counted.
                height_ = zq_leaf_height(primary.Raw(), kZqLeafMaxDepth);
                pos_ = end + 1;
            } else if (Letter(c)) {
                const size_t from = pos_ - 1;
                while (More() && (Letter(Curr()) || Digit(Curr()))) ++pos_;
                const std::string name = Slice(from, pos_);
                while (More() && Space(Curr())) ++pos_;
                // Spaces before the bracket have been skipped, so "if (a, b)" is a call as well.
                // At the end of the text Curr gives -1, which matches no character.
                if (Curr() == '(') {
                    const size_t call = pos_++;
                    if (!Enter()) return Value();
                    primary = CallOf(name, call);
                    --depth_;
                } else {
                    primary = zq_input_parse_input(self_, other_, name.c_str());
                    height_ = zq_leaf_height(primary.Raw(), kZqLeafMaxDepth);
                }
            } else if (Digit(c) || c == '.') {
                const size_t from = pos_ - 1;
                bool dot = c == '.';
                while (More() && (Digit(Curr()) || (Curr() == '.' && !dot))) dot |= Next() == '.';
                primary = zq_input_leaf_InConst(std::strtod(Slice(from, pos_).c_str(), nullptr));
                height_ = 0;
            } else {
                return Fail("Unexpected \"" + Utf8(c) + "\" at #" + std::to_string(pos_));
            }
        }
        if (!begun) return Fail("Unexpected end of input starting at " + Mark(start));
        // The message was set where the parse failed; passing the undefined value on without
        // calling Fail keeps it.
        if (primary.IsUndefined()) return primary;
        // The prefix nearest the operand is applied first: "-!a" becomes the negation of (not a).
        for (size_t k = unary.size(); k-- > 0;) {
            if (++height_ > kZqLeafMaxDepth) return Nested(unaryAt[k]);
            primary = zq_input_leaf_InUnop(unary[k], primary);
        }
        return primary;
    }

    int Curr() const { return pos_ < chars_.size() ? chars_[pos_] : -1; }
    // The cursor moves even at the end of the text, so a caller can always step back by one after
    // looking ahead.
    int Next() {
        const int c = Curr();
        ++pos_;
        return c;
    }
    bool More() const { return pos_ < chars_.size(); }

    // The whole text in backquotes, "@" before the character at index p.
    std::string Mark(size_t p) const {
        // An index past the last character puts the "@" at the end of the text.
        const size_t at = p < bytes_.size() ? bytes_[p] : text_.size();
        return "`" + text_.substr(0, at) + "@" + text_.substr(at) + "`";
    }

private:
    // The arguments up to the call's ")", then the function by its name;
    // `at` is where its "(" stands.
    Value CallOf(const std::string& written, size_t at) {
        std::vector<Value> args;
        int tallest = -1;
        while (More()) {
            Value arg = Values(2);
            if (arg.IsUndefined()) return arg;
            args.push_back(std::move(arg));
            // height_ has to be read here, before the next argument overwrites it.
            tallest = std::max(tallest, height_);
            // Values(2) stops just past a `,` or a `)`, so the character before the cursor tells
            // whether more arguments follow.
            if (chars_[pos_ - 1] == ')') break;
        }
        height_ = tallest + 1;
        if (height_ > kZqLeafMaxDepth) return Nested(at);
        // Function names match in any letter case. "if" is tested before the tables, so a table
        // entry of that name would not be reached.
        Value name = Call(kslFunc_string_lower, self_, other_, written.c_str());
        const std::string n = name.Text();
        const size_t count = args.size();
        if (n == "if") {
            if (count < 2 || count > 3) return Fail("`if` takes 2 or 3 arguments.");
            // With two arguments the third becomes the constant 0.
            return zq_input_leaf_InTernary(args[0], args[1], count == 3 ? args[2] : zq_input_leaf_InConst(0));
        }
        const CompiledNameCell* tables[] = {&kslVar_g_zq_input_ast_InFuncDef_map1, &kslVar_g_zq_input_ast_InFuncDef_map2,
                                            &kslVar_g_zq_input_ast_InFuncDef_map3};
        for (size_t arity = 1; arity <= 3; ++arity) {
            Value table = Global(*tables[arity - 1]);
            if (!Call(kslFunc_ds_map_exists, self_, other_, table, name).True()) continue;
            // The first table that has the name settles the number of arguments. A name listed
            // under both 1 and 2 could therefore not be called with 2.
            if (count != arity) {
                return Fail("`" + n + "` expects " + std::to_string(arity) + (arity == 1 ? " argument." : " arguments."));
            }
            Value code = Call(kslFunc_ds_map_find_value, self_, other_, table, name);
            if (arity == 1) return zq_input_leaf_InFunc1(code, args[0]);
            if (arity == 2) return zq_input_leaf_InFunc2(code, args[0], args[1]);
            return zq_input_leaf_InFunc3(code, args[0], args[1], args[2]);
        }
        Value tableX = Global(kslVar_g_zq_input_ast_InFuncDef_mapx);
        if (Call(kslFunc_ds_map_exists, self_, other_, tableX, name).True()) {
            // Functions in this table take their arguments as one array, and their number is not
            // checked here.
            return zq_input_leaf_InFuncX(Call(kslFunc_ds_map_find_value, self_, other_, tableX, name),
                                         zq_array_decl(static_cast<int>(count), args.data()));
        }
        return Fail("`" + n + "` is not a known function.");
    }

    // One more level of groups and calls, refused past the limit; the
    // opening character is the one just taken.
    bool Enter() {
        // Bounds the parser's own recursion, which the height limit does not cover: "((((1" goes
        // four calls deep before any tree exists. The caller lowers the count once the inner parse
        // returns.
        if (++depth_ <= kZqParseMaxDepth) return true;
        Fail("Too much nesting at #" + std::to_string(pos_));
        return false;
    }

    // A tree deeper than evaluation takes, at the operator, call or
    // prefix that passes the limit.
    Value Nested(size_t at) { return Fail("Too much nesting at #" + std::to_string(at + 1)); }

    // Returns undefined so that callers can write `return Fail(...)`.
    Value Fail(const std::string& message) {
        SetGlobal(kslVar_g_zq_input_parse_error_text, message.c_str());
        return Value();
    }

    // Takes character positions, `to` excluded, and cuts by bytes. In "é+1" the characters begin
    // at bytes 0, 2 and 3, so Slice(1, 3) takes bytes 2 and 3, "+1".
    std::string Slice(size_t from, size_t to) const {
        const size_t a = from < bytes_.size() ? bytes_[from] : text_.size(), b = to < bytes_.size() ? bytes_[to] : text_.size();
        return text_.substr(a, b - a);
    }

    // Characters and where each begins; a byte that begins no valid
    // sequence is a character of its own.
    void Decode() {
        const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
        for (size_t i = 0, n = text_.size(); i < n;) {
            unsigned c = s[i];
            int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // Bytes from 0xF8 up would otherwise be taken by the 0xE0 case above and be given two
            // continuation bytes.
            if (c >= 0xF8 || (c >= 0x80 && c < 0xC0)) extra = 0;
            bool ok = i + static_cast<size_t>(extra) < n;
            for (int k = 1; ok && k <= extra; ++k) ok = (s[i + static_cast<size_t>(k)] & 0xC0) == 0x80;
            int code = static_cast<int>(c);
            if (ok && extra > 0) {
                // Keeps the payload bits of the first byte, then adds six from each following one:
                // C3 A9 gives 3, then 3 * 64 + 41 = 233.
                code = static_cast<int>(c & (0x3F >> extra));
                for (int k = 1; k <= extra; ++k) code = (code << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
            } else {
                extra = 0;
            }
            bytes_.push_back(i);
            chars_.push_back(code);
            i += static_cast<size_t>(extra) + 1;
        }
    }

    CInstance* self_;
    CInstance* other_;
    std::string text_;
    // chars_ and bytes_ run in parallel: entry i holds a character's code and the byte where it
    // begins. pos_ indexes both.
    std::vector<int> chars_;
    std::vector<size_t> bytes_;
    size_t pos_ = 0;
    int depth_ = 0;    // groups and calls open now
    int height_ = 0;   // of the tree the last parse returned
};

}  // namespace

Value zq_input_parse_text(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_input_parse_text");
    // The globals must be set before the Parser is built, since its constructor reads the text and
    // offset from them. Clearing the error keeps an earlier failure from showing after a success.
    SetGlobal(kslVar_g_zq_input_parse_string, text);
    SetGlobal(kslVar_g_zq_input_parse_length, Call(kslFunc_string_length, self, other, text));
    SetGlobal(kslVar_g_zq_input_parse_offset, 0);
    SetGlobal(kslVar_g_zq_input_parse_error_text, "");
    Parser parser(self, other);
    return parser.Whole();
}

Value zq_input_parse_values(CInstance* self, CInstance* other, double mode) {
    ScriptTraceScope trace("ksl_Script_zq_input_parse_values");
    Parser parser(self, other);
    // Mode 0 goes through Whole for its length check. Parsing goes on from the shared offset in
    // each mode.
    return Int(mode) == 0 ? parser.Whole() : parser.Values(Int(mode));
}

Value zq_input_parse_value(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_input_parse_value");
    Parser parser(self, other);
    return parser.Operand();
}

double zq_input_parse_curr(CInstance* self, CInstance* other) {
    Parser parser(self, other);
    return parser.Curr();
}

double zq_input_parse_next(CInstance* self, CInstance* other) {
    Parser parser(self, other);
    return parser.Next();
}

bool zq_input_parse_get_cond() {
    // Compares the globals without decoding the text. The length is the one zq_input_parse_text
    // stored, so it has to be kept in step with the string.
    return GlobalReal(kslVar_g_zq_input_parse_offset) < GlobalReal(kslVar_g_zq_input_parse_length);
}

Value zq_input_parse_mark(double position) {
    // Null instances will do here, because Mark makes no built-in calls.
    Parser parser(nullptr, nullptr);
    return Value(parser.Mark(position > 0 ? static_cast<size_t>(position) : 0).c_str());
}

Value zq_input_parse_get_error() { return Global(kslVar_g_zq_input_parse_error_text); }

Value zq_input_parse_set_error(const Value& text) {
    SetGlobal(kslVar_g_zq_input_parse_error_text, text);
    // Returns undefined, the parser's failure value, just as Fail does.
    return Value();
}

}  // namespace ksl

KSL_SCRIPT(zq_input_parse_values)
KSL_SCRIPT(zq_input_parse_value)
KSL_SCRIPT(zq_input_parse_curr)
KSL_SCRIPT(zq_input_parse_next)
KSL_SCRIPT(zq_input_parse_get_cond)
KSL_SCRIPT(zq_input_parse_mark)
KSL_SCRIPT(zq_input_parse_get_error)
KSL_SCRIPT(zq_input_parse_set_error)
