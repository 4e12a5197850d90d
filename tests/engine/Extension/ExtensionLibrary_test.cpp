// Extensions bound to a real library of the program folder: the test
// library "ExtensionTest.so", which CMake builds beside the test binaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Extension/Extension_Class.h"
#include "Extension/Extension_Main.h"
#include "Function/Function_External.h"
#include "Function/Function_Misc.h"
#include "Runner/Runner_Form.h"
#include "engine/Extension/ExtensionFixture.h"
#include "engine/Runner/FormBytes.h"
#include "support/AsyncEvents.h"
#include "support/BuildPaths.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

namespace {

const std::string kProgramFolder = BinaryDir() + "/tests/";

// A package declaring the library under its name for the other system.
struct Declared {
    const char* name;
    std::vector<int32_t> args;  // 1 string, 2 real
    int32_t returns = CExtensionFunction::kReal;
};

class ExtensionLibraryTest : public ExtensionFixture {
protected:
    void SetUp() override {
        ExtensionFixture::SetUp();
        LoadSave_SetProgramDirectory(kProgramFolder.c_str());
    }
    void TearDown() override {
        ExtensionFixture::TearDown();
        ExternalCallsSkipped = false;
        ExternalCallsDisabled = false;
        LoadSave_SetProgramDirectory("");
    }

    // Binds the functions as the one package of one library file, read from
    // an EXTN chunk; their ids count from 1 in the order given.
    void Bind(const char* file, const std::vector<Declared>& functions) {
        declared = functions;
        FormBytes b;
        b.BeginForm();
        uint32_t strings = b.BeginChunk("STRG");
        uint32_t packageName = b.Text("Test"), fileName = b.Text(file);
        std::vector<uint32_t> names;
        for (const Declared& d : functions) names.push_back(b.Text(d.name));
        b.EndChunk(strings);
        uint32_t chunk = b.BeginChunk("EXTN");
        b.U32(1);
        b.U32(b.Size() + 4);
        b.U32(0);  // package: no folder,
        b.U32(packageName);
        b.U32(0);  // no class name, one file
        b.U32(1);
        b.U32(b.Size() + 4);
        b.U32(fileName);
        b.Zero(8);  // no finalisation or initialisation function
        b.U32(CExtensionFile::kLibrary);
        b.U32(static_cast<uint32_t>(functions.size()));
        uint32_t table = b.Size();
        b.Zero(4 * functions.size());
        for (size_t i = 0; i < functions.size(); ++i) {
            b.PatchU32(table + 4 * static_cast<uint32_t>(i), b.Size());
            b.U32(names[i]);
            b.I32(static_cast<int32_t>(i) + 1);
            b.I32(11);
            b.I32(functions[i].returns);
            b.U32(names[i]);
            b.I32(static_cast<int32_t>(functions[i].args.size()));
            for (int32_t type : functions[i].args) b.I32(type);
        }
        b.EndChunk(chunk);
        b.EndForm();
        ASSERT_TRUE(Load(b.bytes)) << GameData_LastError();
        ASSERT_TRUE(Extension_Prepare());
    }
    int Id(const char* name) const {
        for (size_t i = 0; i < declared.size(); ++i)
            if (std::string(declared[i].name) == name) return static_cast<int>(i) + 1;
        return -1;
    }
    Val CallExt(const char* name, std::vector<Val> args) {
        std::vector<ScriptValue> values;
        for (Val& a : args) values.push_back(a.v);  // borrowed
        Val result;
        EXPECT_TRUE(Extension_Call(Id(name), static_cast<int>(values.size()), values.data(), &result.v)) << name;
        return result;
    }
    double Calls() { return CallExt("calls", {}).Real(); }

    std::vector<Declared> declared;
};

const int S = CExtensionFunction::kString, R = CExtensionFunction::kReal;

std::vector<Declared> Everything() {
    return {{"answer", {}},
            {"mixed1", {S}},
            {"mixed2", {R, S}},
            {"mixed3", {S, R, S}},
            {"mixed4", {R, S, R, S}},
            {"reals5", {R, R, R, R, R}},
            {"reals16", std::vector<int32_t>(16, R)},
            {"shout", {S}, S},
            {"nothing", {}, S},
            {"peek", {S}},
            {"calls", {}},
            {"registrations", {}},
            {"report", {R}},
            {"xRegisterCallbacksY", {S, S, S, S}}};
}

TEST_F(ExtensionLibraryTest, EachSignatureClassReturnsWhatTheExportComputed) {
    Bind("ExtensionTest.dll", Everything());
    EXPECT_EQ(CallExt("answer", {}).Real(), 42);
    EXPECT_EQ(CallExt("mixed1", {"four"}).Real(), 4);
    EXPECT_EQ(CallExt("mixed2", {7.0, "abc"}).Real(), 703);
    EXPECT_EQ(CallExt("mixed3", {"ab", 5.0, "xyz"}).Real(), 2053);
    EXPECT_EQ(CallExt("mixed4", {1.0, "ab", 3.0, "wxyz"}).Real(), 1234);
    EXPECT_EQ(CallExt("reals5", {1.0, 1.0, 1.0, 1.0, 2.0}).Real(), 20);
    std::vector<Val> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.emplace_back(i == 15 ? 2.0 : 1.0);
    EXPECT_EQ(CallExt("reals16", sixteen).Real(), 152);  // 1 + 2 + ... + 15 + 2 * 16
    // A text given for a number counts by its value; a number given for a
    // text passes an empty text.
    EXPECT_EQ(CallExt("mixed2", {"2", Val::Int32(12)}).Real(), 200);
    EXPECT_EQ(CallExt("reals5", {Val::Bool(true), "2", Val::Int64(0), Val(), 0.0}).Real(), 5);

    Val text = CallExt("shout", {"quiet"});
    EXPECT_TRUE(text.IsString());
    EXPECT_EQ(text.Text(), "QUIET");
    Val none = CallExt("nothing", {});
    EXPECT_TRUE(none.IsString());  // a string without text
    EXPECT_EQ(ScriptValue_GetText(&none.v), nullptr);

    // A pointer given for a text passes its address.
    static const char bytes[] = {3, 1, 0};
    Val address;
    ScriptValue_SetPointer(&address.v, const_cast<char*>(bytes));
    EXPECT_EQ(CallExt("peek", {address}).Real(), 259);
    EXPECT_EQ(Calls(), 12);
}

TEST_F(ExtensionLibraryTest, WrongCountsAndFreedLibrariesAnswerZero) {
    Bind("ExtensionTest.dll", Everything());
    EXPECT_EQ(CallExt("mixed2", {7.0}).Real(), 0);
    EXPECT_EQ(CallExt("answer", {1.0}).Real(), 0);
    EXPECT_EQ(Calls(), 0);
    // The library stays known by the name it was declared with.
    DLL_Free("ExtensionTest.so");
    EXPECT_EQ(CallExt("answer", {}).Real(), 42);
    DLL_Free("ExtensionTest.dll");
    Val result = CallExt("answer", {});
    EXPECT_EQ(result.Kind(), ValueKind::Real);
    EXPECT_EQ(result.Real(), 0);
}

TEST_F(ExtensionLibraryTest, UnderTheExtSwitchTheLibraryCountsNoCall) {
    Bind("ExtensionTest.dll", Everything());
    double before = Calls();
    ExternalCallsSkipped = true;
    EXPECT_EQ(CallExt("answer", {}).Real(), 0);
    Val text = CallExt("shout", {"quiet"});
    EXPECT_EQ(text.Kind(), ValueKind::Real);
    EXPECT_EQ(text.Real(), 0);
    ExternalCallsSkipped = false;
    EXPECT_EQ(Calls(), before);
}

TEST_F(ExtensionLibraryTest, RegisteredCallbacksPostEventsWithTheirMaps) {
    Bind("ExtensionTest.dll", Everything());
    EXPECT_EQ(CallExt("registrations", {}).Real(), 1);  // called once, at binding
    AsyncEventLog log;
    double map = CallExt("report", {69.0}).Real();
    EXPECT_GE(map, 0);
    ASSERT_TRUE(log.WaitFor(1));
    const AsyncEvent& e = log.events[0];
    EXPECT_EQ(e.kind, 69);
    EXPECT_EQ(e.Text("event_type"), "extension_test");
    EXPECT_EQ(e.Real("value"), 42);
    EXPECT_EQ(e.Real("extra"), 7);
    EXPECT_EQ(e.Text("who"), "library");
    EXPECT_EQ(DsMap_Get(static_cast<int32_t>(map)), nullptr);  // destroyed after the event
}

// Only the program folder: a copy of the library in the save area, where a
// download or an archive could put one, is never loaded.
TEST_F(ExtensionLibraryTest, ASaveAreaCopyIsNeverLoaded) {
    TempSandbox sandbox;
    LoadSave_SetProgramDirectory(kProgramFolder.c_str());
    TempSandbox::WriteFile(sandbox.save + "Copied.so", TempSandbox::ReadFile(kProgramFolder + "ExtensionTest.so"));
    Bind("Copied.dll", {{"answer", {}}});
    Val result = CallExt("answer", {});
    EXPECT_EQ(result.Real(), 0);
    int types[1] = {0};
    EXPECT_EQ(DLL_Define((sandbox.save + "Copied.so").c_str(), "answer", 0, 0, types, false), -1);
    EXPECT_EQ(DLL_Define("../save/Game/Copied.so", "answer", 0, 0, types, false), -1);
}

// "-steam" (or the game data's Steam flag) removes the external built-ins;
// the extensions still bind and call.
TEST_F(ExtensionLibraryTest, WithoutExternalBuiltinsExtensionsStillBind) {
    Builtin_FreeTable();
    ExternalCallsDisabled = true;
    Misc_RegisterFunctions();
    EXPECT_EQ(Builtin_FindIndex("external_define"), -1);
    EXPECT_EQ(Builtin_FindIndex("external_call"), -1);
    Bind("ExtensionTest.dll", Everything());
    EXPECT_EQ(CallExt("answer", {}).Real(), 42);
    Builtin_FreeTable();
}

}  // namespace
