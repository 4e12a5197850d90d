// Watches and breakpoint conditions: compiled expressions fixed up against
// the runner's tables and run with errors recorded only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/Error.h"
#include "Code/VM_Debugger.h"
#include "Debug/DebugLink.h"
#include "Debug/Debug_Commands.h"
#include "Debug/Debug_Watch.h"
#include "support/BytecodeAssembler.h"
#include "support/DebugClient.h"

namespace {

// An expression as the debugger sends it, its references taken from the
// assembly (a variable's name may be one the runner does not know).
std::vector<uint8_t> Expression(const std::string& assembly, const std::vector<std::string>& strings = {},
                                std::vector<uint32_t> fixed = {}) {
    BytecodeAssembler as;
    as.variables = {{"x", 0}, {"nosuch_variable", 100500}};
    const BytecodeAssembler::Result r = as.Assemble(assembly);
    DebugPayload p;
    p.Text("watch").U32(uint32_t(r.code.size())).Raw(r.code);
    p.U32(uint32_t(r.variableRefs.size()));
    for (const auto& ref : r.variableRefs) p.Text(ref.name).U32(1).U32(ref.at);
    p.U32(0);  // functions
    p.U32(uint32_t(strings.size()));
    for (const std::string& s : strings) p.Text(s);
    p.U32(uint32_t(fixed.size()));
    for (uint32_t at : fixed) p.U32(at);
    return p.bytes;
}

std::string Evaluate(const std::vector<uint8_t>& bytes, bool* read = nullptr) {
    DebugRequest in(bytes.data(), bytes.size());
    ScriptValue v;
    const bool ok = Debug_EvaluateWatch(in, &v);
    if (read) *read = ok;
    std::string text = v.kind == ValueKind::String ? ScriptValue_GetText(&v)
                       : v.kind == ValueKind::Real ? std::to_string(v.real)
                                                   : "kind " + std::to_string(int(v.kind));
    Debug_ReleaseWatchValue(&v);
    return text;
}

// A watch gives its value; one that fails, names a variable the runner
// does not know, or holds a body the interpreter's check refuses gives
// "Unable to evaluate"; errors never reach a dialog.
TEST(DebugWatch, ValuesAndFailures) {
    const struct {
        const char* assembly;
        const char* expected;
    } cases[] = {
        {"push.d 40\npush.d 2\nadd.d.d\nconv.d.v", "42.000000"},
        {"push.d 1\npush.d 0\nrem.d.d", "Unable to evaluate"},
        {"push.v self.nosuch_variable\nconv.v.v", "Unable to evaluate"},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluate(Expression(c.assembly)), c.expected) << c.assembly;
    EXPECT_FALSE(g_ErrorsSuppressed);
}

// The watch's own strings are its .ds operands while it runs.
TEST(DebugWatch, OwnStrings) {
    EXPECT_EQ(Evaluate(Expression("push.ds \"a\"\nconv.s.v", {"hello"})), "hello");
    EXPECT_EQ(Debug_WatchString(0), nullptr);  // only while it runs
}

// Every count and offset is checked against the packet and the code: a
// request that runs short reads nothing more; an offset outside the code
// leaves the expression unrun.
TEST(DebugWatch, ShortAndOutOfRangeRequests) {
    std::vector<uint8_t> whole = Expression("push.d 1");
    for (size_t cut : {size_t(0), size_t(3), size_t(10), whole.size() - 1}) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        bool read = true;
        Evaluate(part, &read);
        EXPECT_FALSE(read) << cut;
    }
    EXPECT_EQ(Evaluate(Expression("push.d 1", {}, {4000})), "Unable to evaluate");
    EXPECT_EQ(Evaluate(Expression("push.d 1", {}, {0})), "Unable to evaluate");
}

// A breakpoint condition: true above 0.5; one that errors counts as met
// (the interpreter sees the error and breaks).
TEST(DebugWatch, BreakpointConditions) {
    const struct {
        const char* assembly;
        bool error;
        double value;
    } cases[] = {
        {"push.d 1\nconv.d.v", false, 1},
        {"push.d 0\nconv.d.v", false, 0},
        {"push.d 1\npush.d 0\nrem.d.d", true, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Expression(c.assembly);
        IBuffer buffer(bytes.data(), int32_t(bytes.size()), buffer_fixed, 1, false);
        g_ErrorOccurred = false;
        const DebugExpressionResult r = Debug_RunVMExpression(&buffer);
        EXPECT_EQ(g_ErrorOccurred, c.error) << c.assembly;
        if (!c.error) {
            EXPECT_EQ(r.value, c.value) << c.assembly;
        }
        g_ErrorOccurred = false;
    }
}

}  // namespace
