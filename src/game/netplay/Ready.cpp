// Ready: this player's readiness in the lobby screen's confirm panel. Each
// click toggles it and tells the other player (a message and a chat
// line); the host starts the match once, when both are ready.
#include "GameCode.h"
#include "netplay/Button.h"
#include "netplay/LegacyNetworkMessages.h"

using namespace ksl;

namespace {

constexpr double kReadyMessage = 17, kNotReadyMessage = 13;
constexpr double kReadyBufferU8 = 1;

}  // namespace

void ksl_Object_Ready_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_colorUnselected, Call(kslFunc_make_color_hsv, self, other, 80, 126, 180));
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    Set(self, kslVar_text, Value("ready"));
    Set(self, kslVar_locked, 0);
}

// In place of the parent's click: readiness stays until toggled again.
void ksl_Object_Ready_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_selected, Is(self, kslVar_selected) ? 0 : 1);
    Call(kslFunc_event_user, self, other, 0);
}

// Announces the readiness, then checks whether the match can start.
void ksl_Object_Ready_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    const bool ready = Is(self, kslVar_selected);
    Set(self, kslVar_image_blend, Get(self, ready ? kslVar_colorSelected : kslVar_colorHover));
    Call(kslFunc_buffer_write, self, other, buffer, kReadyBufferU8, ready ? kReadyMessage : kNotReadyMessage);
    Call(kslFunc_show_debug_message, self, other, ready ? "sending ready" : "sending NOT ready");
    WriteBufferToAllPeers(self, other, buffer);

    // The chat line goes through the typed text, which is kept.
    const Value typed = Get(self, kslVar_keyboard_string);
    Value line("[");
    line += steamPersonaName(self, other);
    line += Value(ready ? " is now ready]" : " is now not ready]");
    Set(self, kslVar_keyboard_string, line);
    SendChat(self, other);
    Set(self, kslVar_keyboard_string, typed);
    Call(kslFunc_event_user, self, other, 1);
}

// Only the host starts, once, when both players are ready.
void ksl_Object_Ready_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Int(Real(self, kslVar_selected)) <= 0) return;
    if (Int(RealOf(obj::NavigateLobbies, kslVar_otherPlayerReady)) < 1) return;
    if (Is(self, kslVar_locked) || !IsOf(obj::System, kslVar_server)) return;
    Set(self, kslVar_locked, 1);
    SendStartMatch(self, other);
}
