#pragma once
// Lets a test observe run-time errors instead of ending the process: while
// the capture lives, an error is reported as if an exit game were pending
// (so Error_Runtime returns), without a dialog, and its message is kept.

#include <gtest/gtest.h>

#include <string>

#include "Code/Error.h"
#include "Code/ErrorReport.h"

class RuntimeErrorCapture {
public:
    RuntimeErrorCapture() {
        m_savedDialogs = g_ErrorDialogsEnabled;
        m_savedServices = g_ErrorServices;
        g_ErrorDialogsEnabled = false;
        g_ErrorServices = ErrorServices{};
        g_ExitGamePending = true;
        Clear();
    }
    ~RuntimeErrorCapture() {
        if (m_capturing) ::testing::internal::GetCapturedStdout();
        g_ExitGamePending = false;
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
        g_ErrorDialogsEnabled = m_savedDialogs;
        g_ErrorServices = m_savedServices;
    }
    RuntimeErrorCapture(const RuntimeErrorCapture&) = delete;
    RuntimeErrorCapture& operator=(const RuntimeErrorCapture&) = delete;

    // Forgets earlier errors; the error log that each one prints is swallowed.
    void Clear() {
        if (m_capturing) ::testing::internal::GetCapturedStdout();
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
        ::testing::internal::CaptureStdout();
        m_capturing = true;
    }

    // Whether an error was raised since the last Clear.
    bool Raised() const { return g_ErrorOccurred; }

    // The message of the last error since Clear ("" when none); Clear again.
    std::string Take() {
        std::string message;
        if (g_ErrorOccurred) {
            const std::string report = Error_LastText();
            const size_t at = report.find("\n\n\n");
            if (at != std::string::npos) {
                const size_t end = report.find('\n', at + 3);
                message = report.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
            }
        }
        Clear();
        return message;
    }

private:
    bool m_savedDialogs = true;
    ErrorServices m_savedServices{};
    bool m_capturing = false;
};
