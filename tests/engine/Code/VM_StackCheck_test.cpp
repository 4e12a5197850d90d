// The load check of typed code's stack: every way through a body finds the
// elements each instruction takes, and ways that meet bring one stack.
#include "Code/VM_StackCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BytecodeRun.h"
#include "support/RuntimeErrorCapture.h"

// A named namespace: the files of a folder may be compiled as one unit.
namespace stack_check {

std::string Check(BytecodeAssembler& as, const std::string& text) {
    const std::vector<uint8_t> code = as.Assemble(text).code;
    std::string error;
    return VM_CheckStackShapes(code.data(), int32_t(code.size()), {}, &error) ? "" : error;
}

TEST(VMStackCheck, CodeThatTakesWhatIsNotThereIsRefused) {
    BytecodeAssembler as;
    as.variables = {{"a", 100000}};
    as.callables = {{"f", 0}};
    struct Case {
        const char* text;
        const char* error;  // null: accepted
    };
    const Case cases[] = {
        {"push.d 1\nconv.d.v\npop.v.v local.a\npush.v local.a\ncall.i f 1\npopz.v\nexit.e", nullptr},
        {"push.s \"x\"\npush.s \"y\"\nadd.s.s\nconv.s.v\nret.v", nullptr},
        {"push.i 5\npush.i 3\nsub.i.i\npush.i 1\nset.i.i ==\nbt done\npush.d 2\npopz.d\ndone: exit.e", nullptr},
        // A with over all instances, its body run once for each.
        {"push.i -3\npushenv end\nbody: push.v self.a\npopz.v\nend: popenv body\nexit.e", nullptr},
        {"push.i -3\npushenv end\nbody: popenv break\nb out\nend: popenv body\nout: exit.e", nullptr},
        {"push.i 4\nbreak -1\npopz.i\nexit.e", nullptr},
        {"push.i -3\npushenv end\nbody: exit.e\nend: popenv body\nexit.e", nullptr},
        // Code that ends gives its top value: a number there is none.
        {"push.i 1\nexit.e", "at offset 8: the code ends with a 4-byte number on top of its stack"},
        {"push.i 1", "the code ends with a 4-byte number on top of its stack"},
        {"push.d 1\nconv.d.v\ndup.v 0\npopz.v\npopz.v\nexit.e", nullptr},
        // A number read as a value: the interpreter would free what it "points" to.
        {"push.i 1\npopz.v", "at offset 8: it takes a value where the stack holds a 4-byte number"},
        {"push.d 1\ncall.i f 1\npopz.v", "at offset 12: it takes a value where the stack holds a 8-byte number"},
        {"push.s \"x\"\npopz.i", "it takes a 4-byte number where the stack holds a string"},
        {"popz.v", "at offset 0: it takes a value from an empty stack"},
        {"push.d 1\nbt top\ntop: exit.e", "it takes a 4-byte number where the stack holds a 8-byte number"},
        {"push.i 1\npush.d 2\nadd.d.i\npopz.i", "it takes a 4-byte number where the stack holds a 8-byte number"},
        {"push.b 1\npush.b 1\nsub.b.b\npopz.i", "sub of types 4 and 4"},
        {"top: push.i 1\nb top", "at offset 0: the ways that reach it bring stacks"},
        {"push.i 1\nbt skip\npush.d 1\nskip: exit.e", "the ways that reach it bring stacks"},
        {"push.d 1\npushenv end\nend: popenv end", "it takes a 4-byte number where the stack holds a 8-byte number"},
        {"b out\nout: popenv break", "it needs 1 elements, the stack holds 0"},
        {"push.d 1\npush.d 2\nadd.d.d 256\npopz.v", "an instruction of the script-object mode"},
        {"push.v object.a\npopz.v", "an instruction of the script-object mode"},
        {"call.i f -1", "a call of -1 arguments"},
        {".word 0x80000000", "a push without its operand"},
    };
    for (const Case& c : cases) {
        const std::string error = Check(as, c.text);
        if (!c.error) EXPECT_EQ(error, "") << c.text;
        else EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

class VMStackCheckRun : public ::testing::Test {
protected:
    BytecodeRun run;
};

// The check's rule for a typed operator's result agrees with what the
// interpreter writes: for every operator and every pair of written types,
// the pair the check refuses is one the interpreter refuses with an error,
// and for the others the result, taken off with the shape the check
// expects, leaves the double below it where it was.
TEST_F(VMStackCheckRun, OperatorResultsAreWhatTheInterpreterWrites) {
    const char* operators[] = {"add", "sub", "mul", "div", "rem", "mod", "and", "or", "xor", "shl", "shr"};
    struct Type {
        const char* suffix;
        const char* left;
        const char* right;
    };
    const Type types[] = {{"d", "push.d 3", "push.d 1"}, {"f", "push.f 3", "push.f 1"}, {"i", "push.i 3", "push.i 1"},
                          {"l", "push.l 3", "push.l 1"}, {"b", "push.b 1", "push.b 1"},
                          {"s", "push.s \"3\"", "push.s \"1\""}};
    const char* takes[] = {"i", "d", "s"};  // the three shapes a typed result can have
    for (const char* op : operators) {
        for (const Type& left : types) {
            for (const Type& right : types) {
                const std::string head = std::string("push.d 7.5\n") + left.left + "\n" + right.right + "\n" + op +
                                         "." + right.suffix + "." + left.suffix + "\n";
                std::string accepted;
                for (const char* t : takes)
                    if (Check(run.as, head + "popz." + t + "\nconv.d.v\nret.v").empty()) accepted += t;
                const std::string what = head + " accepted with: " + accepted;
                ASSERT_LE(accepted.size(), 1u) << what;
                RuntimeErrorCapture errors;
                const ScriptValue v = run.Run(head + "popz." + (accepted.empty() ? "i" : accepted) + "\nconv.d.v\nret.v");
                if (accepted.empty()) {
                    EXPECT_TRUE(errors.Raised()) << what;
                } else {
                    EXPECT_FALSE(errors.Raised()) << what << ": " << errors.Take();
                    EXPECT_EQ(v.real, 7.5) << what;
                }
            }
        }
    }
}

}  // namespace stack_check
