// The ini built-ins with their one current ini.
#include "support/FileFixture.h"

namespace {

using Ini = FileTest;

// The file is read from the program folder, while the changed ini is written to the save folder,
// so both sides of the path are covered.
TEST_F(Ini, ReadWriteAndClose) {
    TempSandbox::WriteFile(box.program + "prefs.ini", "; colours\n[colour]\nred = 255\ntext=12abc\nname=\"Blue Fencer\"\n");
    Call("ini_open", {"prefs.ini"});
    EXPECT_EQ(Call("ini_read_real", {"colour", "red", 0}).Real(), 255);
    // Reading a number takes the leading digits, so "12abc" gives 12.
    EXPECT_EQ(Call("ini_read_real", {"colour", "text", 0}).Real(), 12);
    EXPECT_EQ(Call("ini_read_real", {"colour", "missing", 7}).Real(), 7);
    EXPECT_EQ(Call("ini_read_string", {"colour", "name", ""}).Text(), "Blue Fencer");
    // A default given as a number comes back in text form, here "3".
    EXPECT_EQ(Call("ini_read_string", {"colour", "missing", 3}).Text(), "3");
    EXPECT_EQ(Call("ini_key_exists", {"colour", "red"}).Real(), 1);
    EXPECT_EQ(Call("ini_section_exists", {"nope"}).Real(), 0);
    Call("ini_write_real", {"colour", "green", 0.5});
    Call("ini_key_delete", {"colour", "text"});
    std::string text = Call("ini_close").Text();
    // The comment line is gone, the keys come in name order rather than file order, each value is
    // quoted and lines end in CR LF. The real 0.5 is stored as "0.500000", while 255 keeps the
    // text it was read with.
    EXPECT_EQ(text, "[colour]\r\ngreen=\"0.500000\"\r\nname=\"Blue Fencer\"\r\nred=\"255\"\r\n");
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "prefs.ini"), text);
    // The first close left no ini current, so a second one gives empty text.
    EXPECT_EQ(Call("ini_close").Text(), "");
}

TEST_F(Ini, UnchangedIniIsNotWritten) {
    TempSandbox::WriteFile(box.program + "ro.ini", "[a]\nk=v\n");
    Call("ini_open", {"ro.ini"});
    Call("ini_close");
    // Nothing was changed, so closing puts no copy in the save folder.
    EXPECT_FALSE(File_Exists(box.save + "ro.ini"));
    Call("ini_open", {"ro.ini"});
    // This section, key and value together write the current ini out at once, before any close and
    // even though no entry changed.
    Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
    EXPECT_TRUE(File_Exists(box.save + "ro.ini"));
}

TEST_F(Ini, WithoutCurrentIni) {
    EXPECT_TRUE(Call("ini_read_string", {"a", "b", "c"}).IsUndefined());
    EXPECT_TRUE(errors.Reported("Trying to read from undefined INI file"));
    errors.Reset();
    // Without an ini the number read still gives its default, unlike the string read above, which
    // gives undefined.
    EXPECT_EQ(Call("ini_read_real", {"a", "b", 4}).Real(), 4);
    errors.Reset();
    Call("ini_key_delete", {"a", "b"});
    EXPECT_TRUE(errors.Reported("Trying to change undefined INI file"));
}

TEST_F(Ini, FromStringIsNeverWritten) {
    Call("ini_open_from_string", {"[s]\nk=1\n"});
    Call("ini_write_string", {"s", "k", "2"});
    EXPECT_EQ(Call("ini_close").Text(), "[s]\r\nk=\"2\"\r\n");
    // An undefined argument opens an empty ini.
    Call("ini_open_from_string", {Val()});
    EXPECT_EQ(Call("ini_close").Text(), "");
}

} // namespace
