#pragma once
// Collects what the engine's consoles print while it lives, through the
// hook the remote debugger link uses.

#include <string>

#include "Code/Console.h"

class ConsoleCapture {
public:
    ConsoleCapture() {
        s_text = &text;
        g_ConsoleDebuggerSink = [](const char* line) {
            if (s_text) *s_text += line;
        };
    }
    ~ConsoleCapture() {
        g_ConsoleDebuggerSink = nullptr;
        s_text = nullptr;
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    bool Contains(const std::string& part) const { return text.find(part) != std::string::npos; }
    void Clear() { text.clear(); }

    std::string text;

private:
    static inline std::string* s_text = nullptr;
};
