/*
 * Checks the table of built-in functions from registration through lookup by name to calls by id.
 * Registering appends an entry, and a lookup asks the script and extension resolvers before the
 * table. A call resets the result, hands over the arguments in place or as copies, and sets
 * Builtin_Current while the function runs. The table, the resolvers and g_GameRunsBytecode are
 * globals, so the fixture resets them before and after its tests. The functions registered here
 * note what they were given in the seen... variables, which the tests read after the call.
 */
#include "Code/BuiltinTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object/VXObjectBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/VariableNames.h"
#include "engine/Code/ValueTestHelpers.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// Each test starts with an empty table and no resolvers.
class BuiltinTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        g_CallableResolvers = CallableResolvers{};
        g_GameRunsBytecode = false;
    }
    void TearDown() override {
        Builtin_FreeTable();
        g_CallableResolvers = CallableResolvers{};
        g_GameRunsBytecode = false;
    }
};

std::vector<std::string> seenNames;
int seenArgc = -1;

// Leaves the result alone, so whatever a test finds there was put there by the call itself.
void Nothing(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {}
// Differs from Nothing so that the two have distinct addresses when a test checks which one an
// entry holds.
void Other(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 2); }

// Notes the count and the current name, and returns the sum of the arguments, which comes out
// right only if each of them arrived.
void RecordCall(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    seenArgc = argc;
    seenNames.push_back(Builtin_Current ? Builtin_Current->name : "(none)");
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += args[i].real;
    ScriptValue_SetReal(result, sum);
}

// Reads its argument's text after the result was reset.
void TextLength(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    const char* text = ScriptValue_GetText(&args[0]);
    ScriptValue_SetReal(result, text ? static_cast<double>(std::string(text).size()) : -1);
}

int32_t innerId = -1;
// The name is noted after the nested call returns, which shows whether that call put
// Builtin_Current back.
void CallsInner(ScriptValue* result, CInstance* self, CInstance* other, int, ScriptValue*) {
    Slot inner;
    Builtin_CallById(self, other, inner.p(), 0, innerId, nullptr);
    seenNames.push_back(Builtin_Current->name);
    ScriptValue_SetReal(result, 1);
}

// Records the kinds of the three arguments it is registered with, read
// without testing the count.
std::vector<ValueKind> seenKinds;
void ReadsThree(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    seenArgc = argc;
    seenKinds = {args[0].kind, args[1].kind, args[2].kind};
}

}  // namespace

TEST_F(BuiltinTableTest, RegistrationGrowsBy500AndKeepsEveryIndex) {
    for (int i = 0; i < 1201; ++i) {
        const std::string name = "fn_" + std::to_string(i);
        // Returns the new count, so the id of an entry is one less than the value returned.
        EXPECT_EQ(Builtin_Register(name.c_str(), Nothing, i % 4, static_cast<uint8_t>(i & 1)), i + 1);
        if (i == 0) {
            EXPECT_EQ(BuiltinCapacity, 500);
        }
    }
    // 1201 entries need three steps of 500. The loop below then looks up names from every part, to
    // show that growing moved no entry to another index.
    EXPECT_EQ(BuiltinCapacity, 1500);
    for (int i = 0; i < 1201; i += 100) {
        int32_t id;
        EXPECT_TRUE(Builtin_FindCallableId(("fn_" + std::to_string(i)).c_str(), &id));
        EXPECT_EQ(id, i);
        EXPECT_EQ(BuiltinTable[i].reserved, -1);
    }
    BuiltinEntry* entry = nullptr;
    BuiltinFunction fn = nullptr;
    int32_t argc = 0, flag = 0;
    // Entry 7 was registered with 7 % 4 = 3 arguments and flag 7 & 1 = 1.
    Builtin_GetEntry(7, &entry, &fn, &argc, &flag);
    EXPECT_EQ(entry, &BuiltinTable[7]);
    EXPECT_EQ(fn, Nothing);
    EXPECT_EQ(argc, 3);
    EXPECT_EQ(flag, 1);
    // One below and one past the valid range: the output pointer must keep its null.
    for (int32_t bad : {-1, BuiltinCount}) {
        BuiltinEntry* untouched = nullptr;
        Builtin_GetEntry(bad, &untouched, &fn, &argc, &flag);
        EXPECT_EQ(untouched, nullptr);
    }
}

TEST_F(BuiltinTableTest, DuplicateNamesResolveToTheFirstAndReplaceChangesOnlyIt) {
    Builtin_Register("sprite_replace", Nothing, 3, 0);
    // A repeated name isn't refused; it takes index 1, which a lookup by name doesn't reach.
    Builtin_Register("sprite_replace", Nothing, 3, 0);
    int32_t id;
    ASSERT_TRUE(Builtin_FindCallableId("sprite_replace", &id));
    EXPECT_EQ(id, 0);
    Builtin_Replace("sprite_replace", Other);
    EXPECT_EQ(BuiltinTable[0].function, Other);
    EXPECT_EQ(BuiltinTable[1].function, Nothing);
    Builtin_Replace("not_registered", Other);  // changes nothing
    EXPECT_FALSE(Builtin_FindCallableId("Sprite_Replace", &id));  // case-sensitive
    // A failed lookup also writes -1, so the id from the earlier success doesn't linger.
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(Builtin_FindCallableId("", &id));
    EXPECT_FALSE(Builtin_FindCallableId(nullptr, &id));
}

TEST_F(BuiltinTableTest, ScriptsShadowExtensionsWhichShadowBuiltins) {
    Builtin_Register("script_execute", Nothing, -1, 0);
    Builtin_Register("shared_name", Nothing, 0, 0);
    Builtin_Register("ext_only", Nothing, 0, 0);
    // Scripts are asked first: index 4 comes back as 100000 + 4. An extension's index 2 comes back
    // as 500000 + 2, so one number tells which kind of callable it is.
    g_CallableResolvers.findScript = [](const char* name) {
        return std::string(name) == "shared_name" ? 4 : -1;
    };
    g_CallableResolvers.findExtensionFunction = [](const char* name) {
        return std::string(name) == "shared_name" || std::string(name) == "ext_only" ? 2 : -1;
    };
    int32_t id;
    ASSERT_TRUE(Builtin_FindCallableId("shared_name", &id));
    EXPECT_EQ(id, 100004);
    ASSERT_TRUE(Builtin_FindCallableId("ext_only", &id));
    EXPECT_EQ(id, 500002);
    ASSERT_TRUE(Builtin_FindCallableId("script_execute", &id));
    EXPECT_EQ(id, 0);  // native code: the ordinary built-in
    // The same name now gives a reserved id just below the extension range instead of its table
    // index.
    g_GameRunsBytecode = true;
    ASSERT_TRUE(Builtin_FindCallableId("script_execute", &id));
    EXPECT_EQ(id, 499999);
}

TEST_F(BuiltinTableTest, CallCopiesArgumentsAndResetsTheResult) {
    Builtin_Register("sum", RecordCall, -1, 0);
    Builtin_Register("nothing", Nothing, 0, 0);
    Slot a(1.0), b(2.5), result("old");
    SharedString* old = result->str;
    // The extra reference keeps the string alive after the call drops the slot's own, so its count
    // can still be read.
    ++old->refCount;
    ScriptValue* args[] = {a.p(), b.p()};
    seenNames.clear();
    // The call returns the result pointer it was given.
    EXPECT_EQ(Builtin_CallById(nullptr, nullptr, result.p(), 2, 0, args), result.p());
    EXPECT_EQ(result->real, 3.5);
    EXPECT_EQ(seenArgc, 2);
    EXPECT_EQ(old->refCount, 1);  // the string held there lost its reference
    // Gives back the reference taken above.
    old->Release();
    EXPECT_EQ(Builtin_Current, nullptr);

    // With a count of 0 the argument array may be null.
    Builtin_CallById(nullptr, nullptr, result.p(), 0, 0, nullptr);
    EXPECT_EQ(seenArgc, 0);
    ScriptValue_SetString(result.p(), "x");
    // The function writes nothing, so the undefined seen below comes from the reset, which removed
    // the "x".
    Builtin_CallById(nullptr, nullptr, result.p(), 0, 1, nullptr);
    EXPECT_EQ(result->kind, ValueKind::Undefined);
}

TEST_F(BuiltinTableTest, AnArgumentMayBeTheResultSlotItself) {
    // x = string_length(x): the result is reset while its old value is the
    // argument; the argument must stay readable during the call.
    Builtin_Register("string_length", TextLength, 1, 0);
    Slot x("hello");
    // Argument and result are the same slot, so resetting the result would wipe the text unless
    // the call keeps the old value for the function.
    ScriptValue* args[] = {x.p()};
    Builtin_CallById(nullptr, nullptr, x.p(), 1, 0, args);
    EXPECT_EQ(x->kind, ValueKind::Real);
    EXPECT_EQ(x->real, 5);
}

// Where the implementation found its first argument.
const ScriptValue* seenArgs = nullptr;
void RecordWhere(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    seenArgs = args;
    TextLength(result, self, other, argc, args);
}

TEST_F(BuiltinTableTest, ArgumentsSideBySideAreReadWhereTheyLie) {
    Builtin_Register("where", RecordWhere, -1, 0);
    // Neighbours in an array, so pointers to them in order describe one run that a function can
    // index directly.
    Slot values[3] = {Slot("four"), Slot(1.0), Slot(2.0)};
    struct Case {
        const char* what;
        ScriptValue* args[3];
        int argc;
        ScriptValue* result;
        bool inPlace;
    } cases[] = {
        {"consecutive", {values[0].p(), values[1].p(), values[2].p()}, 3, nullptr, true},
        {"scattered", {values[0].p(), values[2].p(), values[1].p()}, 3, nullptr, false},
        {"result among them", {values[0].p(), values[1].p(), values[2].p()}, 3, values[2].p(), false},
        {"result is the first", {values[0].p(), values[1].p()}, 2, values[0].p(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slot fresh;
        // Cases that name no result get a slot of their own, outside the arguments.
        ScriptValue* result = c.result ? c.result : fresh.p();
        Builtin_CallById(nullptr, nullptr, result, c.argc, 0, const_cast<ScriptValue**>(c.args));
        EXPECT_EQ(seenArgs == c.args[0], c.inPlace);
        EXPECT_EQ(result->real, 4);  // the text stayed readable during the call
        // The result may have overwritten the first value, so its text is put back for a later
        // case.
        if (c.result) ScriptValue_SetString(values[0].p(), "four");
    }
}

// Every count up to past the unrolled ones: side by side is read in place;
// one argument anywhere else, at any position, sends the call to copies.
TEST_F(BuiltinTableTest, EveryArgumentCountFindsTheOneOutOfPlace) {
    Builtin_Register("where", RecordWhere, -1, 0);
    std::vector<Slot> values(20), elsewhere(1);
    // Plain numbers will do, as only the address of the arguments is checked.
    for (auto& v : values) ScriptValue_SetReal(v.p(), 1);
    ScriptValue_SetReal(elsewhere[0].p(), 1);
    for (int argc = 1; argc <= 20; ++argc) {
        std::vector<ScriptValue*> args;
        for (int i = 0; i < argc; ++i) args.push_back(values[i].p());
        Slot result;
        Builtin_CallById(nullptr, nullptr, result.p(), argc, 0, args.data());
        EXPECT_EQ(seenArgs, args[0]) << argc << " side by side";
        // Starts at 1 because the run is measured from the first pointer. Each later position is
        // tried alone, so a check that skipped one would wrongly read in place and fail here.
        for (int moved = 1; moved < argc; ++moved) {
            std::vector<ScriptValue*> apart = args;
            apart[moved] = elsewhere[0].p();
            Builtin_CallById(nullptr, nullptr, result.p(), argc, 0, apart.data());
            EXPECT_NE(seenArgs, args[0]) << argc << " arguments, number " << moved << " elsewhere";
        }
    }
}

TEST_F(BuiltinTableTest, ManyArgumentsAreCopiedToo) {
    Builtin_Register("sum", RecordCall, -1, 0);
    // Forty arguments of 1 add up to 40 only if the function receives them all.
    std::vector<Slot> values(40);
    std::vector<ScriptValue*> args;
    for (auto& v : values) {
        ScriptValue_SetReal(v.p(), 1);
        args.push_back(v.p());
    }
    Slot result;
    Builtin_CallById(nullptr, nullptr, result.p(), 40, 0, args.data());
    EXPECT_EQ(result->real, 40);
}

TEST_F(BuiltinTableTest, NestedCallsRestoreTheCurrentBuiltin) {
    Builtin_Register("outer", CallsInner, 0, 0);
    Builtin_Register("inner", RecordCall, 0, 0);
    // "inner" is registered second and so has id 1.
    innerId = 1;
    seenNames.clear();
    Slot result;
    Builtin_CallById(nullptr, nullptr, result.p(), 0, 0, nullptr);
    // The inner function notes its name first; "outer" after it shows that the current entry was
    // restored and not just cleared.
    EXPECT_EQ(seenNames, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(Builtin_Current, nullptr);
}

TEST_F(BuiltinTableTest, UnknownIdsAreReportedAndNeverIndexTheTable) {
    RuntimeErrorCapture errors;
    Builtin_Register("only", RecordCall, 0, 0);
    // Holds a text beforehand, to show that the result is reset even when there is nothing to
    // call.
    Slot result("held");
    // The name is an optional last argument that only goes into the message; the calls below leave
    // it out.
    Builtin_CallById(nullptr, nullptr, result.p(), 0, -1, nullptr, "not_a_function");
    EXPECT_EQ(errors.Take(), "unknown function \"not_a_function\" (id -1)");
    EXPECT_EQ(result->kind, ValueKind::Undefined);
    // With one entry, 1 is just past the end. 100000 and 500003 lie in the script and extension
    // ranges, and INT32_MIN is negative.
    for (int32_t id : {1, 100000, 500003, INT32_MIN}) {
        Builtin_CallById(nullptr, nullptr, result.p(), 0, id, nullptr);
        EXPECT_EQ(errors.Take(), "unknown function (id " + std::to_string(id) + ")");
    }
}

TEST_F(BuiltinTableTest, LongNamesAreCutToTheEntry) {
    const std::string longName(100, 'n');
    Builtin_Register(longName.c_str(), Nothing, 0, 0);
    // The entry keeps 63 characters, and the terminating zero takes the 64th.
    EXPECT_EQ(std::string(BuiltinTable[0].name), std::string(63, 'n'));
}

TEST(BuiltinTexts, DuplicateConcatAndLength) {
    char* d = String_Duplicate("abc");
    EXPECT_STREQ(d, "abc");
    char* c = String_Concat(d, "de");
    EXPECT_STREQ(c, "abcde");
    // A null side counts as empty; only when both are null is the result null too.
    char* only = String_Concat(nullptr, "x");
    EXPECT_STREQ(only, "x");
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    // The length stops at the bound, so it is the smaller of 2 and 3 here, and of 10 and 3 on the
    // next line.
    EXPECT_EQ(Text_LengthWithin("abc", 2), 2);
    EXPECT_EQ(Text_LengthWithin("abc", 10), 3);
    // The returned texts are allocated for the caller, who frees them with MemFree.
    MemFree(d);
    MemFree(c);
    MemFree(only);
}

TEST(BuiltinObjects, MakeNewObjectHasAnUnsetSlotPerInstanceName) {
    // The name tables are global; clearing them here and at the end keeps names of other tests out
    // of the slot count.
    Variable_FreeNames();
    Variable_InitNameTables(0, 3);
    Variable_AddName("a", VARIABLE_SCOPE_SELF, 0);
    Variable_AddName("b", VARIABLE_SCOPE_SELF, 2);
    ScriptValue v;
    ScriptValue_MakeNewObject(&v);
    ASSERT_EQ(v.kind, ValueKind::Object);
    ASSERT_NE(v.obj, nullptr);
    EXPECT_EQ(v.obj->slot_count, 3);
    // All three slots exist from the start, though only two names were added, and each is Unset
    // rather than Undefined.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v.obj->GetSlot(i)->kind, ValueKind::Unset);
    VXObjectBase_Release(v.obj);
    Variable_FreeNames();
}

// A built-in may read the arguments it is registered with whatever the
// call gave: those not given read as undefined, in place or from copies,
// and the count it is handed is still the caller's.
TEST_F(BuiltinTableTest, ArgumentsACallDidNotGiveReadAsUndefined) {
    // Registration returns the new count, so the id is one less. The 3 is the number of arguments
    // the entry promises to its function.
    const int32_t id = Builtin_Register("reads_three", ReadsThree, 3, 0) - 1;
    // Separate variables: passing scattered[1] before this one gives pointers that aren't one run,
    // the case that needs copies.
    Slot real(1.0), result;
    Slot scattered[2] = {Slot(2.0), Slot(3.0)};
    struct Case {
        int argc;
        std::vector<ScriptValue*> args;
        std::vector<ValueKind> kinds;
    };
    const Case cases[] = {
        {0, {}, {ValueKind::Undefined, ValueKind::Undefined, ValueKind::Undefined}},
        {1, {real.p()}, {ValueKind::Real, ValueKind::Undefined, ValueKind::Undefined}},
        {2, {scattered[1].p(), real.p()}, {ValueKind::Real, ValueKind::Real, ValueKind::Undefined}},
    };
    for (const Case& c : cases) {
        seenKinds.clear();
        Builtin_CallById(nullptr, nullptr, result.p(), c.argc, id, const_cast<ScriptValue**>(c.args.data()));
        EXPECT_EQ(seenKinds, c.kinds) << c.argc;
        // The padding doesn't change the count, so a function can still tell a missing argument
        // from an undefined one that was given.
        EXPECT_EQ(seenArgc, c.argc);
    }
}
