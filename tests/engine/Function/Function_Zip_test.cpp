// zip_unzip: archives made by zip and, for the hostile cases, by libzip.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Function/Function_File.h"
#include "Function/Function_Zip.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

namespace {

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        File_RegisterArchiveFunctions();
    }
    void TearDown() override {
        Command_SetUnzipLimits(0, 0);
        Builtin_FreeTable();
    }
    // Every regular file below the sandbox, relative to its root.
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox.root))
            if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), sandbox.root).string());
        return files;
    }
    // An archive written through libzip, entries named as given.
    static void Write(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, data] : entries) {
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
        }
        ASSERT_EQ(zip_close(archive), 0);
    }
    TempSandbox sandbox;
    ConsoleCapture console;
};

TEST_F(ZipTest, AZipMadeArchiveUnpacksBelowTheSaveArea) {
    TempSandbox::WriteFile(sandbox.program + "folder/one.txt", "first");
    TempSandbox::WriteFile(sandbox.program + "two.txt", "second");
    ASSERT_EQ(std::system(("cd '" + sandbox.program + "' && zip -q pack.zip folder/ folder/one.txt two.txt").c_str()), 0);
    // The archive is read from the program folder; the files land in the save area.
    EXPECT_EQ(Call("zip_unzip", {"pack.zip", "unpacked"}).Real(), 3);
    EXPECT_EQ(TempSandbox::ReadFile(sandbox.save + "unpacked/folder/one.txt"), "first");
    EXPECT_EQ(TempSandbox::ReadFile(sandbox.save + "unpacked/two.txt"), "second");

    EXPECT_EQ(Call("zip_unzip", {"missing.zip", "unpacked"}).Real(), 0);
    EXPECT_TRUE(console.Contains("Unable to open " + sandbox.save + "missing.zip for decompression\n"));
}

TEST_F(ZipTest, EntriesNeverLandOutsideTheTarget) {
    Write(sandbox.save + "hostile.zip", {{"../escape.txt", "x"},
                                         {"/absolute.txt", "x"},
                                         {"C:/drive.txt", "x"},
                                         {"c:relative-drive.txt", "x"},
                                         {"..\\windows.txt", "x"},
                                         {"ok/../../climb.txt", "x"},
                                         {"sub\\back.txt", "back"},
                                         {"case.txt", "lower"},
                                         {"CASE.txt", "upper"}});
    EXPECT_EQ(Call("zip_unzip", {"hostile.zip", "out"}).Real(), 9);
    EXPECT_EQ(Files(), (std::set<std::string>{"save/Game/hostile.zip", "save/Game/out/sub/back.txt",
                                              "save/Game/out/case.txt", "save/Game/out/CASE.txt"}));
    // Entries are read by index, so names that differ only in case keep their own bytes.
    EXPECT_EQ(TempSandbox::ReadFile(sandbox.save + "out/case.txt"), "lower");
    EXPECT_EQ(TempSandbox::ReadFile(sandbox.save + "out/CASE.txt"), "upper");
    EXPECT_TRUE(console.Contains("UNZIP: skipping the entry ../escape.txt"));
    // A target outside the save area is refused before anything opens.
    EXPECT_EQ(Call("zip_unzip", {"hostile.zip", "/etc/kestrune"}).Real(), 0);
}

TEST_F(ZipTest, SizesAreCappedWhateverTheArchiveClaims) {
    Command_SetUnzipLimits(100, 150);
    Write(sandbox.save + "big.zip",
          {{"huge.bin", std::string(200, 'h')}, {"first.bin", std::string(80, 'a')}, {"second.bin", std::string(80, 'b')}});
    EXPECT_EQ(Call("zip_unzip", {"big.zip", "out"}).Real(), 3);
    // The first entry is over the entry limit, the third over what the archive may still unpack.
    EXPECT_EQ(Files(), (std::set<std::string>{"save/Game/big.zip", "save/Game/out/first.bin"}));
    EXPECT_TRUE(console.Contains("UNZIP: skipping the entry huge.bin: 200 bytes"));
    EXPECT_TRUE(console.Contains("UNZIP: skipping the entry second.bin: 80 bytes"));
}

TEST_F(ZipTest, DamagedArchivesLeaveNoPartialFile) {
    std::string text(20000, 'k');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    Write(sandbox.save + "damaged.zip", {{"data.txt", text}, {"fine.txt", "fine"}});
    std::string bytes = TempSandbox::ReadFile(sandbox.save + "damaged.zip");
    for (size_t i = 60; i < 90; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);  // inside data.txt's stream
    TempSandbox::WriteFile(sandbox.save + "damaged.zip", bytes);
    EXPECT_EQ(Call("zip_unzip", {"damaged.zip", "out"}).Real(), 2);
    EXPECT_EQ(Files(), (std::set<std::string>{"save/Game/damaged.zip", "save/Game/out/fine.txt"}));
    EXPECT_TRUE(console.Contains("read underflow detected\n"));

    // Cut short, the archive loses its directory and does not open.
    TempSandbox::WriteFile(sandbox.save + "cut.zip", bytes.substr(0, bytes.size() - 40));
    EXPECT_EQ(Call("zip_unzip", {"cut.zip", "cut"}).Real(), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox.save + "cut"));
}

}  // namespace
