/*
 * Answers multimedia command strings with no device behind them. Mci_SendString records the
 * command, empties the reply, and then lets either the installed test device or the built-in
 * cdaudio rules decide the answer and the error code. Mci_GetErrorString turns such a code into
 * text. The record of commands is shared by all callers and is touched only under s_mutex.
 */
#include "platform/Mci.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

// The 257th command pushes out the oldest one.
constexpr size_t kLogLength = 256;
constexpr uint32_t kErrorUnknownDevice = 1;
constexpr uint32_t kErrorEmptyCommand = 2;

std::mutex s_mutex;
std::deque<std::string> s_log;
MciTestDevice s_testDevice = nullptr;

// Only A to Z change, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The command's words; a quoted name is one word.
std::vector<std::string> Words(const char* command) {
    std::vector<std::string> words;
    for (const char* p = command; *p != '\0';) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        std::string word;
        // A quote counts only at the start of a word. An unclosed one runs to the end of the
        // command, and "" gives an empty word that still counts.
        if (*p == '"') {
            for (++p; *p != '\0' && *p != '"'; ++p) word += *p;
            if (*p == '"') ++p;
        } else {
            for (; *p != '\0' && *p != ' ' && *p != '\t'; ++p) word += *p;
        }
        words.push_back(word);
    }
    return words;
}

// What a drive-less "cdaudio" answers to a status query.
const char* CdStatus(const std::vector<std::string>& words) {
    std::string item;
    // Skips the verb and the device, and joins with single spaces: "status cdaudio Media
    // Present" gives "media present".
    for (size_t i = 2; i < words.size(); ++i) item += (i > 2 ? " " : "") + Lower(words[i]);
    if (item == "media present") return "false";
    if (item == "mode") return "not ready";
    return "0";
}

void Reply(char* reply, uint32_t size, const char* text) {
    if (reply == nullptr || size == 0) return;
    // strncpy writes no zero when the text fills the space, so the last byte is set by hand:
    // "false" in 4 bytes becomes "fal".
    std::strncpy(reply, text, size - 1);
    reply[size - 1] = '\0';
}

}  // namespace

uint32_t Mci_SendString(const char* command, char* reply, uint32_t replySize) {
    if (command == nullptr) command = "";
    {
        // The lock ends with this block, so a test device may read the command log without a
        // deadlock.
        std::lock_guard<std::mutex> lock(s_mutex);
        s_log.emplace_back(command);
        if (s_log.size() > kLogLength) s_log.pop_front();
    }
    // A command that fails below leaves an empty reply, not the caller's old bytes.
    Reply(reply, replySize, "");
    if (s_testDevice != nullptr) {
        std::string answer;
        const uint32_t error = s_testDevice(command, &answer);
        Reply(reply, replySize, answer.c_str());
        return error;
    }
    const std::vector<std::string> words = Words(command);
    if (words.empty()) return kErrorEmptyCommand;
    if (words.size() < 2 || Lower(words[1]) != "cdaudio") return kErrorUnknownDevice;
    if (Lower(words[0]) == "status") Reply(reply, replySize, CdStatus(words));
    return 0;
}

bool Mci_GetErrorString(uint32_t error, char* text, uint32_t size) {
    const char* message = error == kErrorEmptyCommand ? "The command is empty."
                                                      : "The device is not available on this system.";
    Reply(text, size, error == 0 ? "" : message);
    return error != 0;
}

void Mci_SetTestDevice(MciTestDevice device) { s_testDevice = device; }

std::vector<std::string> Mci_CommandLog() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return {s_log.begin(), s_log.end()};
}

void Mci_ClearCommandLog() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_log.clear();
}
