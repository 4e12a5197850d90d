/*
 * Feeds key, character, mouse, wheel and touch events to the input state module and checks what
 * its queries report. Events gather between steps and IO_Update takes them over, so the cases that
 * send events call Step before they read the result; a further Step shows what lasts for one step
 * only. The fixture starts and shuts down the module around each test, as its tables are global.
 * The later cases fill virtual button records, press them through pending pointers, and save, load
 * or configure them.
 */
#include "IO/IO_Main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The state module alone: entry points as the window procedure calls
// them, one IO_Update per game step.
class IOMain : public ::testing::Test {
protected:
    void SetUp() override {
        IO_Init();
        Step();  // the first take-over of a process starts from the step state
    }
    void TearDown() override { IO_Shutdown(); }
    static void Step() { IO_Update(); }
};

TEST_F(IOMain, TappedTwiceBetweenStepsIsPressedAndReleasedButNotDown) {
    // Both taps fall into one step and merge: one press and one release are reported, and the key
    // ends up because its last event was a release.
    for (int i = 0; i < 2; ++i) {
        IO_OnKeyDown('A', 0, false);
        IO_OnKeyUp('A', 0);
    }
    Step();
    EXPECT_TRUE(IO_GetKeyPressed('A'));
    EXPECT_TRUE(IO_GetKeyReleased('A'));
    EXPECT_FALSE(IO_GetKeyDown('A'));
    EXPECT_EQ(IO_GetLastKey(), 'A');
    // A step without events drops both edges, so a press or release can be read during one step
    // only.
    Step();
    EXPECT_FALSE(IO_GetKeyPressed('A'));
    EXPECT_FALSE(IO_GetKeyReleased('A'));
}

TEST_F(IOMain, ReleasingTheNewerKeyHandsCurrentBack) {
    IO_OnKeyDown('A', 0, false);
    IO_OnKeyDown('B', 0, false);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'B');
    IO_OnKeyUp('B', 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 'A');

    // Releasing the older key first leaves nothing current.
    IO_OnKeyDown('B', 0, false);
    // 'A' is still held from the start of the test, so this releases the older of two held keys.
    // When 'B' goes up afterwards there is no key to hand back to.
    IO_OnKeyUp('A', 0);
    IO_OnKeyUp('B', 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(IOMain, AutoRepeatNeverPressesAgainButUpdatesTheLastKey) {
    IO_OnKeyDown('A', 0, false);
    Step();
    EXPECT_TRUE(IO_GetKeyPressed('A'));
    // Wiping the last key first means that the 'A' read below can only come from the repeat.
    IO_SetLastKey(0);
    IO_OnKeyDown('A', 0, true);
    Step();
    EXPECT_FALSE(IO_GetKeyPressed('A'));
    EXPECT_TRUE(IO_GetKeyDown('A'));
    EXPECT_EQ(IO_GetLastKey(), 'A');
}

TEST_F(IOMain, ScriptSetLastKeyClearsCurrentKeyAtTheNextStep) {
    IO_OnKeyDown('A', 0, false);
    Step();
    IO_SetCurrentKey('Z');
    EXPECT_EQ(IO_GetCurrentKey(), 'Z');  // lasts for this step
    // The last key set here survives the step, while the current key falls to 0 although 'A' is
    // still held.
    IO_SetLastKey(5);
    Step();
    EXPECT_EQ(IO_GetLastKey(), 5);
    EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(IOMain, TypedTextRestartsWhenFullAndBackspaceEdits) {
    // The text is full at 1023 units, so the '!' is the one that makes it restart.
    for (int i = 0; i < 1023; ++i) IO_OnChar(static_cast<uint16_t>('a' + i % 26));
    IO_OnChar('!');
    Step();
    // The last letter is 'a' + 1022 % 26 = 'a' + 8, an 'i', so the text restarts as "i!".
    char expected[3] = {static_cast<char>('a' + 1022 % 26), '!', 0};
    EXPECT_STREQ(IO_GetKeyboardString(), expected);

    IO_Clear();
    IO_OnChar(8);  // backspace on an empty text
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    // A backspace counts as the last character even when it has nothing to remove.
    EXPECT_EQ(IO_GetLastChar(), 8);

    // Traced: "h", "hi", then 13 and 9 add nothing, 8 takes the 'i' back, and 'o' gives "ho".
    for (int c : {int('h'), int('i'), 13, 9, 8, int('o')}) IO_OnChar(static_cast<uint16_t>(c));
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "ho");
}

TEST_F(IOMain, KeyboardStringKeepsCharactersBeyondSixteenBits) {
    // A surrogate pair typed as two units reads back as one UTF-8 character.
    IO_OnChar(0xD83D);
    IO_OnChar(0xDE00);
    Step();
    // 0xD83D and 0xDE00 join to U+1F600, whose UTF-8 form is these four bytes.
    EXPECT_STREQ(IO_GetKeyboardString(), "\xF0\x9F\x98\x80");

    IO_SetKeyboardString("a\xC3\xA9\xF0\x9F\x98\x80z");
    EXPECT_STREQ(IO_GetKeyboardString(), "a\xC3\xA9\xF0\x9F\x98\x80z");
    // The length counts 16-bit units, not bytes or characters: 1 for the 'a', 1 for the accented
    // letter, 2 for the pair and 1 for the 'z'. The UTF-8 text has 8 bytes.
    EXPECT_EQ(IO_TypedLength, 5);
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");

    // A backspace takes the whole pair back, never half of it.
    IO_Clear();
    for (uint16_t unit : {uint16_t('x'), uint16_t(0xD83D), uint16_t(0xDE00), uint16_t(8)}) IO_OnChar(unit);
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "x");
    // Half a pair on its own reads as the replacement character.
    IO_OnChar(0xDE00);
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "x\xEF\xBF\xBD");
    // A full text restarts with its last character: the whole pair.
    IO_Clear();
    // 1021 letters and the two units of the pair make 1023, so the text is full when the '!'
    // arrives.
    for (int i = 0; i < 1021; ++i) IO_OnChar('a');
    IO_OnChar(0xD83D);
    IO_OnChar(0xDE00);
    IO_OnChar('!');
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "\xF0\x9F\x98\x80!");
}

TEST_F(IOMain, MouseClickBetweenStepsReportsReleasedOnly) {
    IO_OnMouseMove(10, 20);
    IO_OnMouseDown(1, 10, 20);
    IO_OnMouseUp(1, 11, 21);
    Step();
    // Here a button differs from a key: pressed and released within one step, it reports the
    // release alone.
    EXPECT_FALSE(IO_DeviceMouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_DeviceMouseButtonReleased(1, 0));
    EXPECT_FALSE(IO_DeviceMouseButtonDown(1, 0));
    EXPECT_EQ(IO_GetLastMouseButton(0), 1);
    // The position is that of the move and the press; the 11, 21 given with the release are not
    // taken over.
    EXPECT_EQ(IO_GetDeviceRawX(0), 10);
    EXPECT_EQ(IO_GetDeviceRawY(0), 20);

    IO_OnMouseDown(2, 0, 0);
    bool handled = false;
    IO_OnWheelDown(0, 0, 0, &handled);
    Step();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(IO_DeviceMouseButtonPressed(2, 0));
    EXPECT_TRUE(IO_DeviceMouseButtonDown(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_TRUE(IO_GetWheelDown(0));
    EXPECT_FALSE(IO_GetWheelUp(0));
    Step();
    // The wheel lasts one step like an edge, while the button stays down until it is released.
    EXPECT_FALSE(IO_GetWheelDown(0));
    EXPECT_TRUE(IO_DeviceMouseButtonDown(2, 0));
}

TEST_F(IOMain, KeyMapReportsTheMappedKeyEverywhere) {
    IO_SetKeyMap(65, 66);
    EXPECT_EQ(IO_MapKey(65), 66);
    // 300 is outside the 256 keys of the map and comes back unchanged.
    EXPECT_EQ(IO_MapKey(300), 300);
    IO_OnKeyDown(65, 0, false);
    Step();
    EXPECT_TRUE(IO_GetKeyDown(66));
    EXPECT_TRUE(IO_GetKeyPressed(66));
    EXPECT_FALSE(IO_GetKeyDown(65));
    EXPECT_EQ(IO_GetLastKey(), 66);
    // A mapping out of range drops the key.
    IO_SetKeyMap(67, 400);
    IO_OnKeyDown(67, 0, false);
    Step();
    EXPECT_EQ(IO_GetLastKey(), 66);
}

TEST_F(IOMain, OutOfRangeAccessReadsZeroAndWritesNothing) {
    EXPECT_FALSE(IO_GetKeyDown(256));
    EXPECT_FALSE(IO_GetKeyDown(-1));
    // Buttons run from 1 to 3 and devices from 0 to 9, so 4 and 10 are the first values out of
    // range.
    EXPECT_FALSE(IO_DeviceMouseButtonDown(4, 0));
    EXPECT_FALSE(IO_DeviceMouseButtonDown(1, 10));
    EXPECT_EQ(IO_GetMouseButton(10), 0);
    IO_SetMouseButton(5, 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    IO_SetCurrentKey(300);
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    // Nothing can be read back for these two; they only have to return without touching memory
    // outside the tables.
    IO_ClearKey(999);
    IO_ClearMouseButton(1, 12);
}

TEST_F(IOMain, ClearForgetsKeysAndDeviceZeroButNotTheKeyMap) {
    IO_SetKeyMap(10, 11);
    IO_OnKeyDown('Q', 0, false);
    IO_OnChar('q');
    IO_OnMouseDown(1, 5, 5);
    Step();
    IO_Clear();
    EXPECT_FALSE(IO_GetKeyDown('Q'));
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_FALSE(IO_DeviceMouseButtonDown(1, 0));
    EXPECT_EQ(IO_MapKey(10), 11);
    // The step after IO_Clear shows that the gathered state was cleared too: a 'Q' still held
    // there would come back now.
    Step();
    EXPECT_FALSE(IO_GetKeyDown('Q'));
}

TEST_F(IOMain, VirtualButtonPressesItsKeyWhileTouched) {
    // The slot's id is carried into the new record, because the assignment replaces the whole
    // slot.
    VirtualKey* v = VirtualKey_FindFree();
    ASSERT_NE(v, nullptr);
    *v = VirtualKey{1, v->id, 0, 0, 100, 100, 100, 100, 0, 0, ' ', 0};

    // Puts pointer 0 at (50, 50), inside the button, or lifts it, and hands it over for the next
    // Step to act on.
    auto touch = [](bool on) {
        IO_PendingPointers[0] = {on ? 0x80000003u : 0u, 50, 50};
        IO_CopyPendingPointers();
    };
    touch(true);
    Step();
    EXPECT_TRUE(IO_GetKeyPressed(' '));
    // In the step of the touch the key is pressed but not yet down; down follows one step later. A
    // key from IO_OnKeyDown reads as both at once.
    EXPECT_FALSE(IO_GetKeyDown(' '));
    touch(true);
    Step();
    EXPECT_FALSE(IO_GetKeyPressed(' '));
    EXPECT_TRUE(IO_GetKeyDown(' '));
    touch(false);
    Step();
    EXPECT_TRUE(IO_GetKeyReleased(' '));
    EXPECT_FALSE(IO_GetKeyDown(' '));
}

TEST_F(IOMain, VirtualButtonsBeyondTheTouchMaskNeverReact) {
    for (int i = 0; i < 32; ++i) IO_VirtualKeys[i].flags = 4;  // taken, not in use
    VirtualKey* v = VirtualKey_FindFree();
    // Slots 0 to 31 are taken, so the next free one is index 32, the first without a bit in a mask
    // of 32 touches.
    ASSERT_EQ(v, &IO_VirtualKeys[32]);
    *v = VirtualKey{1, 32, 0, 0, 100, 100, 100, 100, 0, 0, 'K', 0};
    IO_PendingPointers[0] = {0x80000003u, 50, 50};
    IO_CopyPendingPointers();
    Step();
    EXPECT_FALSE(IO_GetKeyPressed('K'));
    // Clearing frees the slots that were only marked as taken as well, so the search starts again
    // at index 0.
    VirtualKey_ClearAll();
    EXPECT_EQ(VirtualKey_FindFree(), &IO_VirtualKeys[0]);
}

TEST_F(IOMain, InjectedKeysActOnTheEngineStateOnly) {
    IO_InjectKey(144, true);
    Step();
    EXPECT_TRUE(IO_GetKeyPressed(144));
    IO_InjectKey(144, false);
    Step();
    EXPECT_TRUE(IO_GetKeyReleased(144));
}

}  // namespace

#include "Buffer/IBuffer.h"

namespace {

TEST_F(IOMain, VirtualButtonsSaveAndLoadThroughABuffer) {
    const VirtualKey shown{3, 3, 10, 20, 40, 60, 30, 40, 7, 8, 'Z', 0};
    IO_VirtualKeys[3] = shown;
    IO_VirtualKeys[4] = VirtualKey{1, 4, -5, 0, 5, 5, 10, 5, 0, 0, 0, 2};
    // It starts with 16 bytes, less than one record of 44, so saving has to make the buffer grow.
    Buffer_Standard buffer(16, buffer_grow, 1);
    VirtualKey_Save(&buffer);
    // Saving leaves the position behind the last record, and loading reads from the current
    // position.
    EXPECT_EQ(buffer.Seek(0, 0), 0);
    VirtualKey_ClearAll();
    // Wipes the key, so that the 'Z' compared below can only come from the buffer.
    IO_VirtualKeys[3].key = 0;
    ASSERT_TRUE(VirtualKey_Load(&buffer));
    EXPECT_EQ(IO_VirtualKeyCount, IO_VIRTUAL_KEYS);
    EXPECT_EQ(std::memcmp(&IO_VirtualKeys[3], &shown, sizeof shown), 0);
    EXPECT_EQ(IO_VirtualKeys[4].left, -5);
    EXPECT_EQ(IO_VirtualKeys[4].mouseButton, 2);
}

// Writes a block header and as many records as it claims, all zero.
void WriteBlock(IBuffer& b, int32_t version, int32_t count, int recordsWritten) {
    uint8_t head[8];
    // Lowest byte first: version 851 is 0x353 and goes out as 53 03 00 00.
    for (int i = 0; i < 4; ++i) head[i] = static_cast<uint8_t>(version >> (8 * i));
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    b.WriteBytes(head, 1, 8);
    std::vector<uint8_t> record(44, 0);
    // The number written is separate from the count in the header, so a block can claim more
    // records than follow.
    for (int i = 0; i < recordsWritten; ++i) b.WriteBytes(record.data(), 1, 44);
    b.Seek(0, 0);
}

TEST_F(IOMain, VirtualButtonLoadRefusesBlocksThatDoNotFit) {
    IO_VirtualKeys[0] = VirtualKey{1, 0, 0, 0, 9, 9, 9, 9, 0, 0, 'Y', 0};
    struct Case {
        const char* what;
        int32_t version, count;
        int written;
    } cases[] = {
        {"another version", 850, 1, 1},
        {"more records than the table holds", 851, IO_VIRTUAL_KEYS + 1, IO_VIRTUAL_KEYS + 1},
        {"a negative count", 851, -1, 0},
        {"records cut short", 851, 3, 2},
    };
    for (const Case& c : cases) {
        Buffer_Standard b(16, buffer_grow, 1);
        WriteBlock(b, c.version, c.count, c.written);
        EXPECT_FALSE(VirtualKey_Load(&b)) << c.what;
        // A refused load must change nothing. The records written are all zero, so taking over
        // even the first one would wipe the 'Y', also in the case where two of three records are
        // there.
        EXPECT_EQ(IO_VirtualKeyCount, IO_VIRTUAL_KEYS) << c.what;
        EXPECT_EQ(IO_VirtualKeys[0].key, 'Y') << c.what;
    }
    Buffer_Standard empty(16, buffer_grow, 1);
    // With no bytes at all, not even the header can be read.
    empty.Resize(0);
    EXPECT_FALSE(VirtualKey_Load(&empty));
}

}  // namespace

#include "Base/IniFile.h"
#include "Code/Code_Constant.h"

namespace {

TEST_F(IOMain, VirtualButtonsComeFromTheOptionsFile) {
    // Names such as VK_SPACE and MB_RIGHT are resolved through the built-in constants, so these
    // must exist before the options are read.
    Constant_InitBuiltins();
    IniFile* ini = IniFile::OpenFromText(
        "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=4\nTEXTURE=pad.png\n"
        "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nKEY=VK_SPACE\n"
        "[IO_BUTTON_1]\nKEY=a\nBUTTON=MB_RIGHT\n"
        "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=mb_left\n"
        "[IO_BUTTON_3]\nKEY=VK_NOSUCHKEY\n");
    ASSERT_NE(ini, nullptr);
    VirtualKey_LoadFromOptions(ini);
    // The file goes before the checks, so the texture name and the buttons must not depend on it
    // any longer.
    delete ini;
    EXPECT_STREQ(VirtualKey_TextureName(), "pad.png");
    const VirtualKey* v = IO_VirtualKeys;
    EXPECT_EQ(v[0].flags, 1);
    // The file gives a position and a size, the record keeps edges: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(v[0].right, 40);
    EXPECT_EQ(v[0].bottom, 60);
    EXPECT_EQ(v[0].key, 32);
    EXPECT_EQ(v[1].key, 'a');  // lowercase is not folded
    EXPECT_EQ(v[1].mouseButton, 2);
    // A mouse constant is no key, and "mb_left" in lowercase matches no button name, so both read
    // 0.
    EXPECT_EQ(v[2].key, 0);
    EXPECT_EQ(v[2].mouseButton, 0);
    EXPECT_EQ(v[3].key, 0);
    // An unknown key name leaves the key at 0, but the button is still in use.
    EXPECT_EQ(v[3].flags, 1);
    EXPECT_EQ(v[4].flags, 0);
    Constant_FreeAll();
}

}  // namespace
