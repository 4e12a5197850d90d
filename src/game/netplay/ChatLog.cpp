#include "netplay/ChatLog.h"

#include <string>

#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {

constexpr int kChatLines = 16;
constexpr double kChatShownMs = 10000;

// A line as the log keeps it, whoever wrote it (a peer's chat among them):
// at most as long as a typed line, every "#" shown as a plain "#" ("\#")
// and any control character, a line break among them, as a space, so that
// no text breaks the overlay's lines or runs past them.
std::string ChatLine(const std::string& text) {
    std::string line;
    size_t chars = 0;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80 && static_cast<double>(chars++) == kChatLineChars) break;
        if (c == '#') line += "\\#";
        else if (byte < 0x20 || byte == 0x7F) line += ' ';
        else line += c;
    }
    return line;
}

}  // namespace

double addToChatLog(CInstance* self, CInstance* other, const Value& text, const Value& sender) {
    ScriptTraceScope trace("ksl_Script_addToChatLog");
    const std::string message = ChatLine(text.IsString() ? text.Text() : Call(kslFunc_string, self, other, text).Text());
    for (With w(self, other, obj::System); w.Next();) {
        double colour = kWhite;
        if (!sender.IsUndefined() && Ge(sender.Real(), 0)) colour = getPlayerColor(self, other, sender.Real() + 1);
        const Value lists[] = {Get(self, kslVar_chatLog), Get(self, kslVar_chatTimes), Get(self, kslVar_chatColors)};
        const Value entries[] = {Value(message.c_str()), Get(self, kslVar_current_time).Real() + kChatShownMs, colour};
        for (int i = 0; i < 3; ++i) Call(kslFunc_ds_list_insert, self, other, lists[i], 0, entries[i]);
        if (Call(kslFunc_ds_list_size, self, other, lists[0]).Real() > kChatLines) {
            for (const Value& list : lists) Call(kslFunc_ds_list_delete, self, other, list, kChatLines);
        }
    }
    return 1;
}

}  // namespace ksl

KSL_SCRIPT(addToChatLog)
