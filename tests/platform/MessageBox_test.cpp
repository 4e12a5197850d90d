#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Hides the display for one test and restores it afterwards.
class NoDisplay {
public:
    NoDisplay() {
        Save("DISPLAY", display_);
        Save("WAYLAND_DISPLAY", wayland_);
    }
    ~NoDisplay() {
        Restore("DISPLAY", display_);
        Restore("WAYLAND_DISPLAY", wayland_);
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
