// The EXTN reader, the name look-up, the binding of packages through the
// library table, calls by id and the initialisation functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/CompiledGameLink.h"
#include "Extension/Extension_Class.h"
#include "Extension/Extension_Main.h"
#include "Extension/Extension_Provider.h"
#include "Function/Function_External.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Object.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Variable/BuiltinVar.h"
#include "Core/GameData.h"
#include "Runner/Runner_Form.h"
#include "Script/Script_Main.h"
#include "engine/Extension/ExtensionFixture.h"
#include "engine/Run/TestGame.h"
#include "engine/Runner/HexFixture.h"
#include "kdat/Kdat.h"
#include "platform/ExternalLibrary.h"
#include "support/BuildPaths.h"
#include "support/OneUnitLink.h"
#include "support/ScriptCall.h"

namespace {

const std::string kFixtures = FixturesDir();

class ExtensionTest : public ExtensionFixture {
protected:
    bool LoadGame(const char* dir) { return Load(kdat::BuildGameData(kFixtures + "/games/" + dir)); }
};

std::string Quoted(const char* text) { return text != nullptr ? "\"" + std::string(text) + "\"" : "none"; }

// The whole package table as text, so that two loads compare at once.
std::string Describe() {
    std::string out;
    for (int32_t i = 0; i < Extension_PackageCount(); ++i) {
        const CExtensionPackage* p = Extension_GetPackage(i);
        if (p == nullptr) {
            out += "[" + std::to_string(i) + "] empty\n";
            continue;
        }
        out += "[" + std::to_string(i) + "] " + Quoted(p->GetName()) + " folder " + Quoted(p->GetFolder()) + " class " +
               Quoted(p->GetClassName()) + "\n";
        for (int32_t j = 0; j < p->GetFileCount(); ++j) {
            const CExtensionFile* f = p->GetFile(j);
            out += "  file " + Quoted(f->GetFileName()) + " kind " + std::to_string(f->GetKind()) + " init " +
                   Quoted(f->GetInitFunction()) + " final " + Quoted(f->GetFinalFunction()) + " constants " +
                   std::to_string(f->GetConstantCount()) + "\n";
            for (int32_t k = 0; k < f->GetFunctionCount(); ++k) {
                const CExtensionFunction* fn = f->GetFunction(k);
                out += "    " + Quoted(fn->GetName()) + " id " + std::to_string(fn->GetId()) + " kind " +
                       std::to_string(fn->GetKind()) + " external " + Quoted(fn->GetExternalName()) + " returns " +
                       std::to_string(fn->GetReturnType()) + " args " + std::to_string(fn->GetArgCount()) + ":";
                for (int a = 0; a < 18; ++a) out += " " + std::to_string(fn->GetArgType(a));
                out += "\n";
            }
        }
    }
    return out;
}

TEST_F(ExtensionTest, HandWrittenAndKdatFixturesLoadAlike) {
    ASSERT_TRUE(Load(LoadHexFixture("extn.hex"))) << GameData_LastError();
    ASSERT_EQ(Extension_PackageCount(), 3);
    const CExtensionPackage* demo = Extension_GetPackage(0);
    ASSERT_NE(demo, nullptr);
    EXPECT_STREQ(demo->GetName(), "Demo");
    EXPECT_STREQ(demo->GetFolder(), "lib");
    EXPECT_EQ(demo->GetClassName(), nullptr);
    EXPECT_EQ(Extension_GetPackage(1), nullptr);  // an empty slot
    EXPECT_EQ(Extension_GetPackage(3), nullptr);

    ASSERT_EQ(demo->GetFileCount(), 2);
    const CExtensionFile* file = demo->GetFile(0);
    EXPECT_STREQ(file->GetFileName(), "demo.dll");
    EXPECT_EQ(file->GetKind(), CExtensionFile::kLibrary);
    EXPECT_STREQ(file->GetInitFunction(), "demo_init");
    EXPECT_STREQ(file->GetFinalFunction(), "demo_final");
    EXPECT_EQ(file->GetConstantCount(), 0);
    // A file offset of 0 leaves an empty file in its place.
    const CExtensionFile* empty = demo->GetFile(1);
    EXPECT_EQ(empty->GetFileName(), nullptr);
    EXPECT_EQ(empty->GetKind(), 0);
    EXPECT_EQ(empty->GetFunctionCount(), 0);
    EXPECT_EQ(demo->GetFile(2), nullptr);

    const CExtensionFunction* add = file->GetFunction(0);
    EXPECT_STREQ(add->GetName(), "demo_add");
    EXPECT_STREQ(add->GetExternalName(), "demo_add_export");
    EXPECT_EQ(add->GetId(), 3);
    EXPECT_EQ(add->GetKind(), 11);
    EXPECT_EQ(add->GetReturnType(), CExtensionFunction::kReal);
    EXPECT_EQ(add->GetArgCount(), 2);
    EXPECT_EQ(add->GetArgType(0), CExtensionFunction::kReal);
    EXPECT_EQ(add->GetArgType(1), CExtensionFunction::kString);
    // More than 16 types: the count stays as read, the 17th is not kept.
    const CExtensionFunction* many = file->GetFunction(1);
    EXPECT_EQ(many->GetArgCount(), 17);
    EXPECT_EQ(many->GetArgType(0), CExtensionFunction::kString);
    EXPECT_EQ(many->GetArgType(16), CExtensionFunction::kReal);
    EXPECT_EQ(many->GetReturnType(), CExtensionFunction::kString);

    EXPECT_EQ(Extension_FindFunction("demo_many"), 5);
    EXPECT_EQ(Extension_FindFunction("reserved_fn"), 7);
    EXPECT_EQ(Extension_FindFunction("demo_add_export"), -1);  // the export is not the name

    std::string handWritten = Describe();
    ASSERT_TRUE(LoadGame("extn-twin")) << GameData_LastError();
    EXPECT_EQ(Describe(), handWritten);
}

// One field of the hand-written fixture changed, or the block cut short:
// the load fails naming the chunk and leaves no package behind.
TEST_F(ExtensionTest, BadChunksFailNamingTheChunk) {
    struct Case {
        uint32_t at;     // field offset in extn.hex
        uint32_t value;
        const char* message;
    };
    const Case cases[] = {
        {16, 1000, "1000 package offsets do not fit in the chunk"},
        {20, 9999, "package 0 at offset 9999 lies outside the chunk"},
        {28, 300, "package 2 at offset 300 lies outside the chunk"},  // in STRG, not in EXTN
        {44, 1000, "the 1000 entries of package 0 do not fit in the chunk"},
        {76, 0, "function 0 has no record"},
        {104, 0xFFFFFFFF, "the -1 entries of function 0 do not fit in the chunk"},
        {136, 0x40000000, "the 1073741824 entries of function 1 do not fit in the chunk"},
        {256, 1u << 21, "function reserved_fn has the id 2097152"},
        {84, 9999, "EXTN: "},  // a text outside the data
        {344, 0xFFFF, "EXTN: "},  // a text whose length runs past the data
    };
    const std::vector<uint8_t> good = LoadHexFixture("extn.hex");
    for (const Case& c : cases) {
        std::vector<uint8_t> changed = good;
        std::memcpy(&changed[c.at], &c.value, 4);
        EXPECT_FALSE(Load(changed)) << c.message;
        EXPECT_EQ(std::string(GameData_LastError()).rfind("EXTN: ", 0), 0u) << GameData_LastError();
        EXPECT_NE(std::string(GameData_LastError()).find(c.message), std::string::npos) << GameData_LastError();
        EXPECT_EQ(Extension_PackageCount(), 0);
    }
    // The chunk cut after package 0's first function: its records run out.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 16 + 100);
    uint32_t chunk = 100, form = static_cast<uint32_t>(cut.size()) - 8;
    std::memcpy(&cut[12], &chunk, 4);
    std::memcpy(&cut[4], &form, 4);
    EXPECT_FALSE(Load(cut));
    EXPECT_EQ(std::string(GameData_LastError()).rfind("EXTN: ", 0), 0u) << GameData_LastError();
    EXPECT_EQ(Extension_PackageCount(), 0);
}

TEST_F(ExtensionTest, TheGamesDeclarationsResolveByExactName) {
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_EQ(Extension_PackageCount(), 2);
    EXPECT_STREQ(Extension_GetPackage(0)->GetName(), "Steamworks.ksl");
    EXPECT_STREQ(Extension_GetPackage(1)->GetName(), "MP-Steam");
    const CExtensionFile* library = Extension_GetPackage(0)->GetFile(0);
    EXPECT_EQ(library->GetFunctionCount(), 49);
    EXPECT_STREQ(Extension_GetPackage(0)->GetFile(1)->GetInitFunction(), "steam_net_init_ksl");

    EXPECT_EQ(Extension_FindFunction("steam_net_update"), 42);
    EXPECT_EQ(Extension_FindFunction("Steam_Net_Update"), -1);
    EXPECT_EQ(Extension_FindFunction("RegisterCallbacks"), 1);
    const CExtensionFunction* combine = library->FindFunction("int64_combine_string");
    ASSERT_NE(combine, nullptr);
    EXPECT_EQ(combine->GetReturnType(), CExtensionFunction::kString);
    // Compiled code reaches them by callable id 500000 + id.
    int32_t id = -1;
    EXPECT_TRUE(Builtin_FindCallableId("steam_net_update", &id));
    EXPECT_EQ(id, 500042);
}

TEST_F(ExtensionTest, ANewPackagesFolderIsATemporaryName) {
    CExtensionPackage package;
    int number = -1;
    ASSERT_EQ(std::sscanf(package.GetFolder(), "temp%d", &number), 1) << package.GetFolder();
    EXPECT_GE(number, 0);
    EXPECT_LT(number, 999);
    package.SetFolder("lib");
    EXPECT_STREQ(package.GetFolder(), "lib");
    package.SetFileCount(-3);
    EXPECT_EQ(package.GetFileCount(), 0);
}

// ---- Binding through an in-process provider ------------------------------------------------

int g_InitCalls = 0;
int g_UpdateCalls = 0;
double Update() { return ++g_UpdateCalls; }
double InitPre() { return ++g_InitCalls; }
const char* Combine(double high, double low) {
    static std::string text;
    text = std::to_string(static_cast<long long>(high) * 4294967296LL + static_cast<long long>(low));
    return text.c_str();
}
double PlayedWith(double high, double low) { return high - low; }

void* FindSteamFunction(const char* name) {
    struct Export {
        const char* name;
        void* function;
    };
    static const Export kExports[] = {
        {"steam_net_update", ExternalLibrary_Entry<&Update>()},
        {"steam_net_init_cpp_pre", ExternalLibrary_Entry<&InitPre>()},
        {"int64_combine_string", ExternalLibrary_Entry<&Combine>()},
        {"_steam_user_set_played_with@16", ExternalLibrary_Entry<&PlayedWith>()},  // only decorated
    };
    for (const Export& e : kExports)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}
const ExtensionProvider kSteam = {"Steamworks.ksl.dll", FindSteamFunction};

class ProviderTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        ExtensionProvider_Register(&kSteam);
        g_InitCalls = g_UpdateCalls = 0;
    }
    void TearDown() override {
        ExtensionProvider_Unregister(kSteam.fileName);
        Extension_FreeAll();
        testgame::Reset();
        Script_DeleteAll();
        ExtensionTest::TearDown();
    }
    ErrorCatcher errors;
};

TEST_F(ProviderTest, AProviderAnswersCallsById) {
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    Val result;
    EXPECT_TRUE(Extension_Call(42, 0, nullptr, &result.v));
    EXPECT_EQ(result.Real(), 1);
    EXPECT_TRUE(Extension_CallOffsetId(500042, 0, nullptr, &result.v));
    EXPECT_EQ(result.Real(), 2);

    Val args[2] = {Val(1.0), Val(5.0)};
    ScriptValue values[2] = {args[0].v, args[1].v};
    EXPECT_TRUE(Extension_Call(41, 2, values, &result.v));
    EXPECT_EQ(result.Text(), "4294967301");
    // Found under its decorated name only: two reals make 16 bytes.
    EXPECT_TRUE(Extension_Call(37, 2, values, &result.v));
    EXPECT_EQ(result.Real(), -4);
    // A function the provider lacks, and one called with a wrong count:
    // bound or not, the answer is the real 0.
    EXPECT_TRUE(Extension_Call(12, 0, nullptr, &result.v));
    EXPECT_EQ(result.Kind(), ValueKind::Real);
    EXPECT_EQ(result.Real(), 0);
    EXPECT_TRUE(Extension_Call(42, 2, values, &result.v));
    EXPECT_EQ(result.Real(), 0);
    EXPECT_EQ(g_UpdateCalls, 2);
    // Ids outside the table.
    EXPECT_FALSE(Extension_Call(50, 0, nullptr, &result.v));
    EXPECT_FALSE(Extension_Call(-1, 0, nullptr, &result.v));
}

TEST_F(ProviderTest, WithoutItsLibraryEveryCallAnswersZero) {
    ExtensionProvider_Unregister(kSteam.fileName);
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    Val result("untouched");
    EXPECT_TRUE(Extension_Call(42, 0, nullptr, &result.v));
    EXPECT_EQ(result.Kind(), ValueKind::Real);
    EXPECT_EQ(result.Real(), 0);
}

TEST_F(ProviderTest, TheReservedPackageIsNeverBound) {
    const ExtensionProvider reserved = {"reserved.dll",
                                        [](const char*) -> void* { return ExternalLibrary_Entry<&Update>(); }};
    ExtensionProvider_Register(&reserved);
    ASSERT_TRUE(Load(LoadHexFixture("extn.hex"))) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    ExtensionProvider_Unregister(reserved.fileName);
    EXPECT_EQ(Extension_GetPackage(2), nullptr);
    EXPECT_EQ(Extension_FindFunction("reserved_fn"), -1);
    Val result("untouched");
    EXPECT_FALSE(Extension_Call(7, 0, nullptr, &result.v));
    EXPECT_EQ(result.Text(), "untouched");
    EXPECT_EQ(g_UpdateCalls, 0);
    // The other package's functions are bound (here to nothing: the real 0).
    EXPECT_TRUE(Extension_Call(3, 0, nullptr, &result.v));
}

// The game's initialisation: the library's function, then a script that
// does not exist yet, which stops the start before the first room.
TEST_F(ProviderTest, AMissingInitialisationFunctionStopsTheStart) {
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    testgame::ObjDef wall("oWall");
    testgame::RoomDef room("rFirst");
    room.instances.push_back({0, 0, 0, 100001});
    ASSERT_TRUE(testgame::Start(testgame::Build({wall}, {room})));
    EXPECT_EQ(g_InitCalls, 1);
    EXPECT_EQ(RunningRoom, nullptr);
    EXPECT_STREQ(Error_LastText(), "Could not locate initialization function steam_net_init_ksl");
    EXPECT_TRUE(g_ErrorAborting);  // the error aborts the game

    // With a function of that name in the package the game starts.
    errors.Reset();
    Extension_GetPackage(0)->GetFile(1)->SetInitFunction("steam_net_update");
    Game_Restart();
    EXPECT_EQ(g_InitCalls, 2);
    EXPECT_EQ(g_UpdateCalls, 1);
    ASSERT_NE(RunningRoom, nullptr);
    EXPECT_NE(Instance_FindById(100001), nullptr);
}

ScriptValue* InitScript(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    // Self and other are one temporary instance at 0, 0 with id 0.
    ScriptValue_SetReal(result, self == other && self != nullptr && self->id == 0 ? ++g_InitCalls : -1);
    return result;
}

TEST_F(ProviderTest, InitialisationRunsScriptsAndFinalisationReportsWhatIsMissing) {
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    CompiledGameLink_SetCurrent(OneUnitLink<InitScript>("init"));
    Script_Add("steam_net_init_ksl", 0);
    ASSERT_TRUE(Script_Prepare());
    EXPECT_TRUE(Extension_RunInitFunctions());
    EXPECT_EQ(g_InitCalls, 2);  // the library's function, then the script
    EXPECT_FALSE(errors.Any());

    EXPECT_TRUE(Extension_RunFinalFunctions());  // none declared
    Extension_GetPackage(1)->GetFile(0)->SetFinalFunction("mp_final");
    EXPECT_FALSE(Extension_RunFinalFunctions());
    EXPECT_STREQ(Error_LastText(), "Could not locate finalization function mp_final");
}

CInstance* g_heldSelf = nullptr;
ScriptValue* HoldSelf(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    g_heldSelf = self;
    ScriptValue_SetReal(result, 1);
    return result;
}

// In the script-object mode an initialisation script may keep its self as a
// value: the temporary instance is then freed as every instance is, into a
// husk that reads as nothing, not deleted under the value (where the next
// instance at that address would answer for it).
TEST_F(ProviderTest, AnInitialisationInstanceAScriptKeepsReadsAsGone) {
    ASSERT_TRUE(LoadGame("steam-extensions")) << GameData_LastError();
    ASSERT_TRUE(Extension_Prepare());
    CompiledGameLink_SetCurrent(OneUnitLink<HoldSelf>("init"));
    Script_Add("steam_net_init_ksl", 0);
    ASSERT_TRUE(Script_Prepare());
    const bool ownVariables = BuiltinVarCount == 0;  // instances get their accessors from the table
    if (ownVariables) BuiltinVar_Init();
    const bool savedMode = GameData_State().scriptObjectMode;
    GameData_EditState().scriptObjectMode = true;
    g_heldSelf = nullptr;
    EXPECT_TRUE(Extension_RunInitFunctions());
    ASSERT_NE(g_heldSelf, nullptr);
    VXObjectBase* held = g_heldSelf;
    EXPECT_TRUE(Instance_IsHusk(held));
    auto* next = new CInstance(22, 0, 100001, -1, false);  // may take the freed memory
    const ScriptValue* x = JS_NamedProperty(held, "x");
    ASSERT_TRUE(x && JS_IsAccessorPair(x));
    ScriptValue read;
    ScriptValue_InitReal(&read, -1);
    JS_CallGetter(held, &read, x);
    EXPECT_EQ(read.kind, ValueKind::Undefined) << "read " << read.real;
    Object_CollectGarbage();  // nothing names it any more
    delete next;
    GameData_EditState().scriptObjectMode = savedMode;
    if (ownVariables) BuiltinVar_Clear();
}

}  // namespace
