// The ini text format: parsing quirks the stored files rely on, the
// reversed write order, and that a failed write is never taken as saved.
#include <gtest/gtest.h>

#include "Base/IniFile.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

// Feeds ini text and files to the parser, then compares the values looked up with the text written
// back. OpenFromText and Open hand out raw pointers, so a holder deletes each IniFile at scope
// end; tests with a TempSandbox declare it first, so it outlives the holders. Edits change the
// object in memory and its changed flag. Serialise returns the text and, for an ini opened by file
// name, also writes the file, reporting the outcome through its bool pointer.
struct IniHolder {
    explicit IniHolder(IniFile* i) : ini(i) {}
    ~IniHolder() { delete ini; }
    IniFile* operator->() { return ini; }
    IniFile* ini;
};

TEST(IniFile, ParsesAndSerialisesInReverseOrder) {
    IniHolder ini(IniFile::OpenFromText("[a]\r\nx=1\r\n[b]\r\ny = two words ; note\r\n"));
    EXPECT_STREQ(ini->ReadString("a", "x", "?"), "1");
    EXPECT_STREQ(ini->ReadString("b", "y", "?"), "two words");
    // Both sections swap places, each value gains quotes, and the trailing comment is gone, so the
    // output differs from the input even without an edit.
    EXPECT_EQ(ini->Serialise(), "[b]\r\ny=\"two words\"\r\n[a]\r\nx=\"1\"\r\n");
    // Neither parsing nor writing to text counts as a change.
    EXPECT_FALSE(ini->IsDirty());
}

TEST(IniFile, ValuesCommentsAndQuotes) {
    IniHolder ini(IniFile::OpenFromText(
        "; leading comment\n"
        "keyoutside=ignored\n"
        "[s]\n"
        "# comment between keys\n"
        "quoted=\"a;b\" trailing junk\n"
        "apos='x # y'\n"
        "plain=a;b\n"
        "empty=\n"
        "emptyquoted=\"\"\n"
        "=novalue\n"
        "tabs=\tv \t\n"
        "num=12abc\n"
        "unterminated=\"runs to line end\n"
        "last=z\n"
        "final=  "));  // no line end after it: the key stays, its value empty
    // An empty key name is legal: "=novalue" is found under "". An unquoted value stops at ";", so
    // "a;b" gives "a", while quotes keep the ";" and drop whatever follows the closing quote.
    struct Case { const char* key; const char* value; } cases[] = {
        {"quoted", "a;b"}, {"apos", "x # y"}, {"plain", "a"}, {"emptyquoted", ""}, {"", "novalue"},
        {"tabs", "v"}, {"num", "12abc"}, {"unterminated", "runs to line end"}, {"last", "z"},
        {"final", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(ini->ReadString("s", c.key, "<none>"), c.value) << c.key;
    // "empty=" directly before a line end makes no key at all, while the quoted empty value above
    // makes a key holding "".
    EXPECT_EQ(ini->FindKey("s", "empty"), nullptr);
    EXPECT_EQ(ini->FindKey("s", "keyoutside"), nullptr);
    EXPECT_EQ(ini->ReadInt("s", "num", -1), 12);
    // The default is only for a missing key. The value "a" exists but has no leading digits, so it
    // reads as 0, not -1.
    EXPECT_EQ(ini->ReadInt("s", "plain", -1), 0);
    EXPECT_EQ(ini->ReadInt("s", "missing", -1), -1);
}

TEST(IniFile, DuplicatesAndMissingSections) {
    IniHolder ini(IniFile::OpenFromText("[s]\nk=first\nk=second\n[t]\nq=1\n[s]\nother=2\n"));
    // The later section hides the earlier one; the later key wins.
    EXPECT_STREQ(ini->ReadString("s", "other", "?"), "2");
    // Lookup stops at the last [s], which holds only "other"; it does not go on to the earlier [s]
    // for "k".
    EXPECT_STREQ(ini->ReadString("s", "k", "hidden"), "hidden");
    EXPECT_STREQ(ini->ReadString("missing", "k", "dflt"), "dflt");
    // Deletes just the section that lookup finds, so the first [s] becomes visible with both of
    // its "k" lines.
    ini->DeleteSection("s");
    EXPECT_STREQ(ini->ReadString("s", "k", "?"), "second");
    EXPECT_TRUE(ini->IsDirty());
    // Removes one key only: "second" goes and "first" shows through.
    EXPECT_TRUE(ini->DeleteKey("s", "k"));
    EXPECT_STREQ(ini->ReadString("s", "k", "?"), "first");
    EXPECT_FALSE(ini->DeleteKey("nosuch", "k"));
}

TEST(IniFile, HeaderWithoutCloseEndsTheParse) {
    IniHolder ini(IniFile::OpenFromText("[a]\nx=1\n[broken\ny=2\nz=3\n"));
    EXPECT_STREQ(ini->ReadString("a", "x", "?"), "1");
    // With no "]" anywhere after "[broken", the remaining lines are dropped rather than added to
    // the section before.
    EXPECT_EQ(ini->FindKey("a", "y"), nullptr);
    EXPECT_EQ(ini->Serialise(), "[a]\r\nx=\"1\"\r\n");
    // A "]" on a later line still closes the header, as the format says.
    IniHolder late(IniFile::OpenFromText("[multi\nline]\nk=v\n"));
    EXPECT_STREQ(late->ReadString("multi\nline", "k", "?"), "v");
}

TEST(IniFile, ByteOrderMarkAndNoSections) {
    // The three bytes of a UTF-8 byte order mark are skipped; otherwise "[" would not be the first
    // character of the text.
    IniHolder bom(IniFile::OpenFromText("\xEF\xBB\xBF[s]\nk=v\n"));
    EXPECT_STREQ(bom->ReadString("s", "k", "?"), "v");
    IniHolder none(IniFile::OpenFromText("k=v\nno sections here"));
    EXPECT_EQ(none->Sections(), nullptr);
    // Null text gives a usable empty object, not a null pointer.
    IniHolder null(IniFile::OpenFromText(nullptr));
    EXPECT_EQ(null->Serialise(), "");
}

TEST(IniFile, WritesCreateAtTheHead) {
    IniHolder ini(IniFile::OpenFromText(""));
    EXPECT_TRUE(ini->WriteString("one", "a", "1"));
    // A null value is accepted and stored as an empty string, while a null section or key is
    // refused below.
    EXPECT_TRUE(ini->WriteString("two", "b", nullptr));
    EXPECT_TRUE(ini->WriteString("one", "c", "3"));
    EXPECT_TRUE(ini->WriteString("one", "a", "changed"));
    EXPECT_FALSE(ini->WriteString(nullptr, "a", "x"));
    EXPECT_FALSE(ini->WriteString("one", nullptr, "x"));
    // New sections and keys go in front, so "two" precedes "one" and "c" precedes "a". Rewriting
    // "a" changes it in place and does not move it.
    EXPECT_EQ(ini->Serialise(), "[two]\r\nb=\"\"\r\n[one]\r\nc=\"3\"\r\na=\"changed\"\r\n");
}

TEST(IniFile, FileRoundTripAndFlush) {
    TempSandbox box;
    TempSandbox::WriteFile(box.program + "shipped.ini", "[p]\nk=from program\n");
    IniHolder shipped(IniFile::Open("shipped.ini"));
    EXPECT_STREQ(shipped->ReadString("p", "k", "?"), "from program");
    shipped->WriteString("p", "k", "changed");
    // Starts as the opposite of the expected result, so the check proves that Serialise set it.
    bool written = false;
    shipped->Serialise(&written);
    EXPECT_TRUE(written);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "shipped.ini"), "[p]\r\nk=\"changed\"\r\n");
    EXPECT_EQ(TempSandbox::ReadFile(box.program + "shipped.ini"), "[p]\nk=from program\n");

    // The save area's copy now shadows the shipped one.
    IniHolder again(IniFile::Open("shipped.ini"));
    EXPECT_STREQ(again->ReadString("p", "k", "?"), "changed");

    // A file found in neither place still opens as an empty ini that remembers its name for the
    // later write.
    IniHolder fresh(IniFile::Open("sub/new.ini"));
    EXPECT_EQ(fresh->Sections(), nullptr);
    // This section and key act as a command: the file is written at once, its missing folder is
    // made, and the return value is the outcome of that write.
    EXPECT_TRUE(fresh->WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_TRUE(File_Exists(box.save + "sub/new.ini"));
    EXPECT_FALSE(fresh->IsDirty());
}

TEST(IniFile, FailedWriteKeepsTheChangedFlag) {
    TempSandbox box;
    ConsoleCapture console;
    // Opening a name outside the sandbox still gives an object; the refusal comes only when it is
    // written.
    IniHolder ini(IniFile::Open("../outside.ini"));
    ini->WriteString("s", "k", "v");
    bool written = true;
    ini->Serialise(&written);
    EXPECT_FALSE(written);
    EXPECT_TRUE(ini->IsDirty());
    EXPECT_TRUE(console.Contains("Error! not allowing save with filename"));
    // The flush command passes the failure on, although an ordinary WriteString such as the one
    // above only changes memory.
    EXPECT_FALSE(ini->WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
}

TEST(IniFile, WindowsOptions) {
    IniHolder ini(IniFile::OpenFromText(
        "[Windows]\nCreateTexturesOnDemand=1\nVertexBufferMethod=2\nAlternateSyncMethod=1\nSleepMargin=-4\n"));
    WindowsOptions options;
    IniFile_ReadWindowsOptions(ini.ini, options);
    EXPECT_TRUE(options.createTexturesOnDemand);
    EXPECT_FALSE(options.singleVertexBuffer);
    EXPECT_TRUE(options.noVertexBuffer);
    EXPECT_TRUE(options.manualVSync);
    // A negative margin is raised to 0.
    EXPECT_EQ(options.sleepMargin, 0);

    // Options given on the command line win over the file: the margin stays 3 despite the -4, and
    // singleVertexBuffer ends true although the same file gave false above.
    WindowsOptions fromCommandLine;
    fromCommandLine.commandLineNoVB = true;
    fromCommandLine.commandLineSleepMargin = true;
    fromCommandLine.sleepMargin = 3;
    IniFile_ReadWindowsOptions(ini.ini, fromCommandLine);
    EXPECT_TRUE(fromCommandLine.singleVertexBuffer);
    EXPECT_EQ(fromCommandLine.sleepMargin, 3);
    // A null ini must be tolerated; this passes by returning without a crash.
    IniFile_ReadWindowsOptions(nullptr, fromCommandLine);
}

} // namespace
