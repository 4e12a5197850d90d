#include "platform/MessageBox.h"
#include "platform/ErrorDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/DialogCapture.h"

namespace {

// Hides the display and the suite's dialog sink for one test and restores
// them afterwards.
class NoDisplay {
public:
    NoDisplay() : sink_(Platform_GetDialogSink()) {
        Save("DISPLAY", display_);
        Save("WAYLAND_DISPLAY", wayland_);
        Platform_SetDialogSink(nullptr);
    }
    ~NoDisplay() {
        Restore("DISPLAY", display_);
        Restore("WAYLAND_DISPLAY", wayland_);
        Platform_SetDialogSink(sink_);
    }

private:
    struct Saved {
        bool had = false;
        std::string value;
    };
    static void Save(const char* name, Saved& saved) {
        if (const char* v = std::getenv(name)) saved = {true, v};
        unsetenv(name);
    }
    static void Restore(const char* name, const Saved& saved) {
        if (saved.had) setenv(name, saved.value.c_str(), 1);
    }
    DialogSink sink_;
    Saved display_, wayland_;
};

}  // namespace

TEST(MessageBox, WithoutADisplayTheMessageGoesToStandardError) {
    NoDisplay hidden;
    testing::internal::CaptureStderr();
    Platform_ShowMessageBox("Fatal Memory Error", "Out of Memory!", MessageBoxKind::Error);
    Platform_ShowMessageBox(nullptr, nullptr, MessageBoxKind::Info);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Memory Error: Out of Memory!\n: \n");
}

TEST(MessageBox, WithoutADisplayTheErrorDialogIsUnavailable) {
    NoDisplay hidden;
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "text", true), ErrorDialogChoice::Unavailable);
}

// The suite's sink stands in for the screen: it gets every box, display or
// not, and its answer is the dialog's.
TEST(MessageBox, TheDialogSinkReceivesEveryBoxAndAnswersForThePerson) {
    ShownDialogs().clear();
    testing::internal::CaptureStderr();
    Platform_ShowMessageBox("Caption", "Body", MessageBoxKind::Warning);
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", false), ErrorDialogChoice::Unavailable);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Body\n") << "not shown: the text goes to stderr";
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Message);
    EXPECT_EQ(ShownDialogs()[0].icon, MessageBoxKind::Warning);
    EXPECT_EQ(ShownDialogs()[0].caption, "Caption");
    EXPECT_EQ(ShownDialogs()[1].kind, DialogKind::ErrorDialog);
    EXPECT_EQ(ShownDialogs()[1].text, "report");
    EXPECT_FALSE(ShownDialogs()[1].allowIgnore);

    const DialogSink suite = Platform_GetDialogSink();
    Platform_SetDialogSink([](const DialogRequest&) { return static_cast<int>(ErrorDialogChoice::Copy); });
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", true), ErrorDialogChoice::Copy);
    Platform_SetDialogSink([](const DialogRequest&) { return 99; });
    EXPECT_EQ(PlatformErrorDialog_Show("Code Error", "report", true), ErrorDialogChoice::Unavailable);
    Platform_SetDialogSink(suite);
}
