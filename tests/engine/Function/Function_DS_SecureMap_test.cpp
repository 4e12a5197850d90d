// Secure map files and buffers: bound to the machine that wrote them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Function/Function_DS_SecureMap.h"
#include "Function/Function_Json.h"
#include "platform/MachineId.h"
#include "support/DsFixture.h"
#include "support/TempSandbox.h"

namespace {

class SecureMapTest : public DsTest {
protected:
    void TearDown() override {
        Platform_SetMachineGuidForTests(nullptr);
        Buffer_DeleteAll();
        DsTest::TearDown();
    }
    // A map holding a nested map and a nested list.
    double NestedMap() {
        double map = Call("ds_map_create").Real();
        Call("ds_map_add", {map, "name", "Gorvath"});
        Call("ds_map_add", {map, "wins", 12.5});
        double list = Call("ds_list_create").Real();
        Call("ds_list_add", {list, 1.0, "two"});
        Call("ds_map_add_list", {map, "list", list});
        double inner = Call("ds_map_create").Real();
        Call("ds_map_add", {inner, "deep", 3.0});
        Call("ds_map_add_map", {map, "inner", inner});
        return map;
    }
    static std::string Json(double map) {
        std::string text;
        EXPECT_TRUE(Json_MapToText(static_cast<int32_t>(map), text));
        return text;
    }
    TempSandbox sandbox;
};

TEST_F(SecureMapTest, RoundTripsByFileAndByBufferAlike) {
    double map = NestedMap();
    EXPECT_EQ(Call("ds_map_secure_save", {map, "secure.dat"}).Real(), 0);
    std::string file = TempSandbox::ReadFile(sandbox.save + "secure.dat");
    ASSERT_GT(file.size(), 80u);
    EXPECT_EQ(file.substr(0, 80).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(file.substr(0, 80), DsMap_MakeSecurePrefix());

    double loaded = Call("ds_map_secure_load", {"secure.dat"}).Real();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Json(loaded), Json(map));
    EXPECT_NE(Json(map).find("\"inner\""), std::string::npos);

    // The buffer form writes the same bytes at the buffer's position and
    // reads them back from there.
    int32_t buffer = Buffer_Create(16, buffer_grow, 1);
    IBuffer* b = Buffer_Get(buffer);
    b->WriteBytes("12345", 1, 5);
    EXPECT_EQ(Call("ds_map_secure_save_buffer", {map, double(buffer)}).Real(), 0);
    ASSERT_EQ(b->GetUsedSize(), 5 + static_cast<int32_t>(file.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetData()) + 5, file.size()), file);
    b->Seek(0, 5);
    double fromBuffer = Call("ds_map_secure_load_buffer", {double(buffer)}).Real();
    ASSERT_GE(fromBuffer, 0);
    EXPECT_EQ(Json(fromBuffer), Json(map));
    EXPECT_EQ(Call("ds_map_secure_load_buffer", {99.0}).Real(), -1);

    // A map id that names no map saves the empty object.
    EXPECT_EQ(Call("ds_map_secure_save", {77.0, "empty.dat"}).Real(), 0);
    double empty = Call("ds_map_secure_load", {"empty.dat"}).Real();
    ASSERT_GE(empty, 0);
    EXPECT_EQ(Call("ds_map_size", {empty}).Real(), 0);
}

TEST_F(SecureMapTest, OnlyThisMachinesUnchangedFilesLoad) {
    double map = NestedMap();
    Call("ds_map_secure_save", {map, "secure.dat"});
    const std::string file = TempSandbox::ReadFile(sandbox.save + "secure.dat");

    std::string changed = file;
    changed[17] = changed[17] == '0' ? '1' : '0';
    TempSandbox::WriteFile(sandbox.save + "changed.dat", changed);
    EXPECT_EQ(Call("ds_map_secure_load", {"changed.dat"}).Real(), -1);

    // A body that is no JSON object, after a good header.
    TempSandbox::WriteFile(sandbox.save + "array.dat", file.substr(0, 80) + "WzEsMl0A");  // "[1,2]" and its zero
    EXPECT_EQ(Call("ds_map_secure_load", {"array.dat"}).Real(), -1);

    TempSandbox::WriteFile(sandbox.save + "short.dat", file.substr(0, 79));
    EXPECT_EQ(Call("ds_map_secure_load", {"short.dat"}).Real(), -1);
    EXPECT_EQ(Call("ds_map_secure_load", {"missing.dat"}).Real(), -1);
    // Too large to be one of ours: refused without being read.
    ASSERT_EQ(truncate((sandbox.save + "changed.dat").c_str(), (64 << 20) + 1), 0);
    EXPECT_EQ(Call("ds_map_secure_load", {"changed.dat"}).Real(), -1);

    // Another machine: its header differs and the file does not load there.
    Platform_SetMachineGuidForTests("0123456789abcdef0123456789abcdef");
    EXPECT_NE(DsMap_MakeSecurePrefix(), file.substr(0, 80));
    EXPECT_EQ(Call("ds_map_secure_load", {"secure.dat"}).Real(), -1);
    Platform_SetMachineGuidForTests(nullptr);
    EXPECT_GE(Call("ds_map_secure_load", {"secure.dat"}).Real(), 0);
}

}  // namespace
