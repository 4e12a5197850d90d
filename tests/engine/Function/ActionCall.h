#pragma once
// Calling the action built-ins as compiled code does, with a self instance
// and the relative flag as an event would have set it, and keeping the
// error reports (not fatal) they make.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Object/Event.h"
#include "support/BuiltinCall.h"
#include "support/ScriptCall.h"

// Error reports (not fatal) are kept, not shown.
class ErrorReports {
public:
    ErrorReports() {
        m_dialogs = g_ErrorDialogsEnabled;
        m_services = g_ErrorServices;
        g_ErrorDialogsEnabled = false;
        g_ErrorServices = ErrorServices{};
        g_ErrorOccurred = false;
    }
    ~ErrorReports() {
        g_ErrorDialogsEnabled = m_dialogs;
        g_ErrorServices = m_services;
        g_ErrorOccurred = false;
    }
    // The last report since the last Take ("" for none).
    std::string Take() {
        std::string text = g_ErrorOccurred ? Error_LastText() : "";
        g_ErrorOccurred = false;
        return text;
    }

private:
    bool m_dialogs;
    ErrorServices m_services;
};

// Runs the action with the flag as given; the flag is off again afterwards.
inline Val ActAs(CInstance* self, const char* name, std::vector<Val> args = {}, bool relative = false) {
    ActionRelative = relative;
    Val result = CallAs(self, name, args);
    ActionRelative = false;
    return result;
}
