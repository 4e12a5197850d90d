#include "netplay/ChatLog.h"

#include <string>

#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {

constexpr int kChatLines = 16;
constexpr double kChatShownMs = 10000;

}  // namespace

// The first "#" of the text is shown as a plain "#" ("\#"); any later one
// still breaks the line, as in every display text.
double addToChatLog(CInstance* self, CInstance* other, const Value& text, const Value& sender) {
    ScriptTraceScope trace("ksl_Script_addToChatLog");
    std::string message = text.IsString() ? text.Text() : Call(kslFunc_string, self, other, text).Text();
    if (const size_t hash = message.find('#'); hash != std::string::npos) message.insert(hash, "\\");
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
