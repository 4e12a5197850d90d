// The device, display, GUI and system queries (Linux's answers), and the
// usage report built for a fixed machine.
#include <sys/utsname.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Function/Vexo_Functions.h"
#include "Function/Vexo_UsageReport.h"
#include "Graphics/Graphics_Frame.h"
#include "IO/IO_Main.h"
#include "support/FileFixture.h"

namespace {

class VexoQueries : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (Builtin_FindIndex("url_open") < 0) Vexo_RegisterFunctions();
        errors.Reset();
    }
    void TearDown() override {
        // The GUI settings are global and the mouse test rewrites their matrix and size, so they
        // are reset here to keep that out of later tests.
        g_GUI = GUISettings{};
        FileTest::TearDown();
    }
};

// Language and region are judged apart: tlh_XX loses its language to "--" but keeps XX, while C
// and POSIX have neither. In en_GB.UTF-8@euro the encoding and modifier are dropped, leaving en
// and GB.
TEST_F(VexoQueries, LanguageAndRegionOfTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    const Case cases[] = {
        {"cs_CZ.UTF-8", "cs", "CZ"}, {"da_DK", "da", "DK"},      {"en_GB.UTF-8@euro", "en", "GB"},
        {"pt_BR.utf8", "pt", "BR"},  {"tlh_XX", "--", "XX"},     {"C", "--", ""},
        {"POSIX", "--", ""},         {"", "--", ""},             {"fil_PH", "fil", "PH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform_LanguageOfLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(Platform_RegionOfLocale(c.locale), c.region) << c.locale;
    }
}

TEST_F(VexoQueries, SystemAnswersAreLinuxs) {
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    int major = 0, minor = 0;
    sscanf(name.release, "%d.%d", &major, &minor);
    // Major and minor are packed into one number: a release starting 6.1 gives 6 * 65536 + 1 =
    // 393217. The patch level plays no part.
    EXPECT_EQ(Platform_GetOsVersion(), major * 65536.0 + minor);
    EXPECT_EQ(Platform_GetOsType(), 6);
    EXPECT_EQ(Call("os_is_network_connected").Real(), 1);
    EXPECT_EQ(Call("url_get_domain").Text(), "localhost");
    EXPECT_GT(Call("display_get_dpi_x").Real(), 0);
    double before = Call("get_timer").Real();
    EXPECT_GE(Call("get_timer").Real(), before);

    int32_t map = int32_t(Call("os_get_info").Real());
    EXPECT_NE(DsMap_Get(map), nullptr);
    EXPECT_TRUE(Call("ds_map_exists", {map, "video_adapter_0_name"}).Real() > 0.5);
}

TEST_F(VexoQueries, VirtualKeysHandOutHandlesFromOne) {
    IO_Init();
    EXPECT_EQ(Call("virtual_key_add", {0, 0, 10, 10, 32}).Real(), 1);
    for (int i = 2; i <= 128; ++i) ASSERT_EQ(Call("virtual_key_add", {i, 0, 10, 10, 32}).Real(), i);
    EXPECT_EQ(Call("virtual_key_add", {0, 0, 10, 10, 32}).Real(), -1);
    // The table is full at 128 keys, so the deleted slot is the only free one and the next add
    // must hand out 5 again.
    Call("virtual_key_delete", {5});
    EXPECT_EQ(Call("virtual_key_add", {0, 0, 10, 10, 32}).Real(), 5);
    Call("virtual_key_show", {5});
    // Handle n lives at index n - 1. Show gives 3 and hide 1, so they differ in the bit of value 2
    // while the bit of value 1 stays set.
    EXPECT_EQ(IO_VirtualKeys[4].flags, 3);
    Call("virtual_key_hide", {5});
    EXPECT_EQ(IO_VirtualKeys[4].flags, 1);
    EXPECT_EQ(IO_VirtualKeys[4].right, 10);
    // 0 and 129 sit just outside the handles 1 to 128. Without the reset on each pass, the first
    // message would also satisfy the second check.
    for (int handle : {0, 129}) {
        errors.Reset();
        Call("virtual_key_show", {handle});
        EXPECT_TRUE(errors.console.Contains("Illegal virtual key handle")) << handle;
    }
    IO_Shutdown();
}

TEST_F(VexoQueries, DeviceButtonsReadTheirOwnDevice) {
    IO_Init();
    IO_OnTouchDown(2, 30, 40);
    IO_Update();
    struct Case {
        int device, button;
        double down;
    };
    // Button -1 matches any held button and 0 matches none being held, so 0 gives 0 on the touched
    // device 2 and 1 on the idle device 0. The list's type is deduced from its first element,
    // which is why that one names Case.
    for (const Case& c : {Case{2, 1, 1}, {2, -1, 1}, {2, 0, 0}, {2, 2, 0}, {0, 1, 0}, {0, 0, 1}}) {
        EXPECT_EQ(Call("device_mouse_check_button", {c.device, c.button}).Real(), c.down) << c.device << "/" << c.button;
        EXPECT_EQ(Call("Vexo_MouseCheckButton", {c.device, c.button}).Real(), c.down);
    }
    EXPECT_EQ(Call("device_mouse_check_button_pressed", {2, 1}).Real(), 1);
    EXPECT_EQ(Call("device_mouse_raw_x", {2}).Real(), 30);
    IO_Shutdown();
}

TEST_F(VexoQueries, MouseMapsThroughTheGuiTransform) {
    // Half scale with an offset, as a GUI pass would leave it.
    float* m = g_GUI.inverse;
    memset(m, 0, sizeof g_GUI.inverse);
    m[0] = 0.5f;
    m[5] = 0.25f;
    m[10] = m[15] = 1;
    m[12] = -10.0f;
    m[13] = 3.0f;
    IO_DeviceX[2] = 101;
    IO_DeviceY[2] = 7;
    EXPECT_EQ(Call("device_mouse_x_to_gui", {2}).Real(), 40);      // 50.5 - 10, floored
    EXPECT_EQ(Call("device_mouse_y_to_gui", {2}).Real(), 4);       // 1.75 + 3, floored
    IO_DeviceX[2] = 1;
    // Cutting off the fraction would give -9, so it takes a negative result to tell flooring from
    // truncation.
    EXPECT_EQ(Call("device_mouse_x_to_gui", {2}).Real(), -10);     // -9.5 floors down
    EXPECT_TRUE(Call("device_mouse_x_to_gui", {10}).IsUndefined());
    EXPECT_EQ(Call("device_mouse_raw_x", {2}).Real(), 1);

    // Outside the GUI pass the size is only stored; the transform stays.
    EXPECT_EQ(Call("display_set_gui_size", {640, 360}).Real(), 0);
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_EQ(Call("display_get_gui_width").Real(), 640);
    EXPECT_EQ(Call("display_get_gui_height").Real(), 360);
    // Maximising marks the width as -1, and the width query then answers with the browser's width.
    // The offsets were not passed, and the x offset holds 2147483648 in place of a position.
    Call("display_set_gui_maximise", {2, 3});
    EXPECT_EQ(g_GUI.width, -1);
    EXPECT_TRUE(g_GUI.maximise);
    EXPECT_EQ(g_GUI.maxScaleY, 3);
    EXPECT_EQ(g_GUI.maxOffsetX, 2147483648.0f);
    EXPECT_EQ(Call("display_get_gui_width").Real(), Platform_GetBrowserWidth());
}

MachineFacts FixedMachine() {
    MachineFacts f;
    f.machineId = "machine-1";
    f.osType = 6;
    f.osVersion = 6 * 65536 + 1;
    f.language = "en";
    f.region = "GB";
    f.cpuBrand = "Test CPU";
    f.cores = 4;
    f.logical = 8;
    f.is64 = true;
    // The value needs more than 32 bits, so a report that narrowed it would lose the leading 1 of
    // 0x0000000123456789.
    f.availableMemory = 0x123456789ull;
    f.memoryLoad = 42;
    f.adapters = {{1920, 1080, 60, 32, "Mesa", 0}};
    f.displayWidth = 1280;
    f.displayHeight = 720;
    f.microphones = 1;
    f.audioDevice = "Null";
    f.pads = {{true, 17, 6}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}};
    return f;
}

TEST_F(VexoQueries, UsageReportForAFixedMachine) {
    UsageReportGame game;
    game.projectName = "Gorvath";
    // Four different numbers make the order visible: the report prints the last two swapped, as
    // 1.2.4.3.
    const uint32_t versions[4] = {1, 2, 3, 4};
    memcpy(game.version, versions, sizeof versions);
    for (int i = 0; i < 16; ++i) {
        game.userField[i] = uint8_t(i);
        game.gameId[i] = uint8_t(0xF0 + i);
    }
    const std::string text = UsageReport_BuildText(game, FixedMachine());
    EXPECT_EQ(text,
              "{\"mID\" : \"9908cca515a6731e86acb768666384b0\", \"mUS\" : \"000102030405060708090a0b0c0d0e0f\", "
              "\"mGM\" : \"f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff\", \"gN\" : \"Gorvath\", \"gV\" : \"1.2.4.3\", "
              "\"osT\" : \"6\", \"osV\" : \"0x00060001\", \"osL\" : \"en\", \"osR\" : \"GB\", "
              "\"cpu\" : \"Test CPU\",\"cpuN\" : \"4,8\",\"w64\" : \"64\",\"phyM\" : \"0x0000000123456789\","
              "\"ldM\" : \"42\",\"mon\" : \"1,(1920,1080,60,32,'Mesa',0x00000000,)\",\"win\" : \"1280,720\", "
              "\"dpi\" : \"96.00,96.00\", \"micN\" : \"1\", \"aud\" : \"Null\", "
              "\"gpad\" : \"4,0x00000010,(17,6),\" }");
    // The text travels in the data parameter, so changing any field or separator above changes
    // this address too. %2F, %2B and %3D are the escaped /, + and = of Base64.
    EXPECT_EQ(UsageReport_BuildUrl("https://report.invalid", text, 3),
              "https://report.invalid/pingback?data=eNpFUctOwzAQ%2FJXIl1LJitaPrB2OgFQh0QpBy91xsjRSHxFteQjx7zjrUnywN"
              "LPjndn1t9je34niuhB1DT7GUKkqoDOq8xhi49AjovG2ASELsV09sxYAFGgwYKECBAceagjQQIQWOiDWzuasJSBFmgxZqgjJkaeaAj"
              "UUqaWOWPu6YOls%2F%2FYejmtmXphRpS5taUZmf1gyhRnkOnymKDjGyewDs90uo6fc9WZEcTgxWnaHY3H7uBJypLKvlT7BD7TZwCY"
              "wrL%2Fm%2Fw7jUdrYCp2vU3XT5qLVCWz3u5xVXqlag1RpGxJBGi0n8%2B4QJvLSA%2BR0NOrPD3QSOs2bbYc%2B%2FwKWScU3L7GP"
              "OSLPF04tg8Vps%2BElDaE9D%2FBnoSClcBKnUhQ%2Fv8RVbes%3D&validate=ee87");
    EXPECT_EQ(Url_PercentEncode("a+b/c=d~e"), "a%2Bb%2Fc%3Dd~e");

    // The machine as this one describes itself: the text is well formed.
    const std::string own = MachineInfo_Describe(MachineFacts_Gather());
    // Values differ from host to host, so only the shape is tested. Searching backwards from
    // position 0 can match nowhere but at the start.
    EXPECT_EQ(own.rfind("\"cpu\" : \"", 0), 0u);
    EXPECT_NE(own.find("\"w64\" : \"64\""), std::string::npos);
}

} // namespace
