// zq: the netplay library's controller object, made first by the start-up
// room and persistent. It drives the library once a step, hands it the
// engine's events, leaves the online game for the multiplayer menu when a
// peer leaves or a started lobby comes to nothing, carries the local
// player's chat line and draws the netplay overlay.
#include "GameCode.h"
#include "modes/AchievementsAndLeaderboard.h"
#include "netplay/ChatLog.h"
#include "netplay/NetplaySetUpAndLocalInput.h"
#include "netplay/ZqChatLine.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/ChatTextAndAttachedBuffers.h"
#include "zq/core/EngineEventEntryPoints.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/expressions/InputNodes.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

using namespace ksl;

ScriptValue* ksl_Script_draw_text_chat(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);

namespace {

constexpr double kEscape = 27, kEnter = 13;
// The typed line's cursor shows for the first half of each period.
constexpr double kCursorPeriodMs = 700, kCursorShownMs = 350;
constexpr double kLeft = 4, kBottom = 196, kTop = 12;
constexpr double kSeparation = 10, kWrapWidth = 124;
constexpr double kHintAlpha = 160.0 / 255.0;
constexpr double kFadeMs = 3000;

bool FlowActive() { return Gt(GlobalReal(kslVar_g_zq_flow_is_active), 0.5); }
void SetKeyboard(double enabled) { SetGlobal(kslVar_g_zq_keyboard_is_enabled, enabled); }

// Whether any multiplayer menu is matchmaking.
bool Matchmaking(CInstance* self, CInstance* other) {
    for (With w(self, other, obj::MultiMenu); w.Next();) {
        if (Is(self, kslVar_mtmk_active)) return true;
    }
    return false;
}

double TextHeight(CInstance* self, CInstance* other, const Value& text) {
    return Call(kslFunc_string_height_ext, self, other, text, kSeparation, kWrapWidth).Real();
}

void DrawChatText(CInstance* self, CInstance* other, double y, const Value& text) {
    Script(&ksl_Script_draw_text_chat, self, other, kLeft, y, text, kSeparation, kWrapWidth);
}

// The chat panel of one System, drawn as that System: the typed line or
// the hint's place, then the log upwards from the newest line.
void DrawChatPanel(CInstance* self, CInstance* other) {
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    const bool typing = !Gt(GlobalReal(kslVar_g_zq_keyboard_is_enabled), 0.5);
    double y = kBottom;
    if (typing) {
        Value line(">");
        line += Call(kslFunc_string_replace_all, self, other, Get(self, kslVar_keyboard_string), "#", "\\#");
        if (Lt(Mod(Get(self, kslVar_current_time).Real(), kCursorPeriodMs), kCursorShownMs)) line += Value("_");
        y -= TextHeight(self, other, line) - 5;
        DrawChatText(self, other, y, line);
    } else {
        y -= TextHeight(self, other, "T") - 5;
        if (zq_lobby_get_is_active(self, other) && !FlowActive() && !Matchmaking(self, other)) {
            Call(kslFunc_draw_set_alpha, self, other, kHintAlpha);
            DrawChatText(self, other, y, "T to chat!");
        }
    }
    const bool full = !FlowActive() || typing;
    const double now = Get(self, kslVar_current_time).Real();
    const Value log = Get(self, kslVar_chatLog), times = Get(self, kslVar_chatTimes), colours = Get(self, kslVar_chatColors);
    const double count = Call(kslFunc_ds_list_size, self, other, log).Real();
    for (double i = 0; i < count; i += 1) {
        const Value text = Call(kslFunc_ds_list_find_value, self, other, log, i);
        double alpha = 1;
        if (!full) {
            alpha = (Call(kslFunc_ds_list_find_value, self, other, times, i).Real() - now) / kFadeMs;
            alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
        }
        y -= TextHeight(self, other, text) - 5;
        if (Gt(alpha, 0)) {
            Call(kslFunc_draw_set_colour, self, other, Call(kslFunc_ds_list_find_value, self, other, colours, i));
            Call(kslFunc_draw_set_alpha, self, other, alpha);
            DrawChatText(self, other, y, text);
        }
        if (y < kTop) break;
    }
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_alpha, self, other, 1);
}

}  // namespace

namespace ksl {

// The chat key's state for this step is read with the keyboard counted;
// the line opens in the step the key goes down.
void ZqChatLine(CInstance* self, CInstance* other) {
    const double saved = GlobalReal(kslVar_g_zq_keyboard_is_enabled);
    SetKeyboard(1);
    const double key = zq_input_node_exec_expr(self, other, Get(self, kslVar_chat_node), Value("T"), 0, -1).Real();
    Set(self, kslVar_chat_val1, key);
    Set(self, kslVar_chat_pressed, Int(key) >= 1 && !Gt(Real(self, kslVar_chat_val0), 0.5) ? 1 : 0);
    SetKeyboard(saved);
    if (Gt(saved, 0.5)) {
        if (Is(self, kslVar_chat_pressed)) {
            SetKeyboard(0);
            Set(self, kslVar_keyboard_string, Value(""));
        }
        return;
    }
    if (Gt(Call(kslFunc_string_length, self, other, Get(self, kslVar_keyboard_string)).Real(), kChatLineChars)) {
        Set(self, kslVar_keyboard_string,
            Call(kslFunc_string_copy, self, other, Get(self, kslVar_keyboard_string), 1, kChatLineChars));
    }
    if (Call(kslFunc_keyboard_check_released, self, other, kEscape).True()) SetKeyboard(1);
    if (Call(kslFunc_keyboard_check_released, self, other, kEnter).True()) {
        const Value text = Get(self, kslVar_keyboard_string);
        if (!(text.IsString() && text.Text()[0] == 0)) {
            achieve(self, other, "chat");
            if (zq_get_is_playing(self, other)) zq_text_send(self, other, text);
            else zq_lobby_send_message(self, other, text);
            Set(self, kslVar_keyboard_string, Value(""));
        }
        SetKeyboard(1);
    }
}

}  // namespace ksl

// The library's set-up, a reset library, its per-step timer, and the chat
// key's node.
void ksl_Object_zq_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_setup(self, other);
    zq_event_create(self, other);
    Set(self, kslVar_alarm, 1, At(11));
    Set(self, kslVar_chat_val1, 0);
    Set(self, kslVar_chat_node, zq_input_node_create(self, other));
}

// Once per engine step, after the begin step: the chat line (only for a
// side with a player slot of its own), then one frame of the library.
void ksl_Object_zq_Alarm_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_chat_val0, Get(self, kslVar_chat_val1));
    if (Ge(zq_player_find_local(self, other), 0)) ZqChatLine(self, other);
    Set(self, kslVar_alarm, 1, At(11));
    zq_event_update(self, other);
}

// A peer left: the host ends the flow and its lobby, a joined peer resets
// the library; both go back to the multiplayer menu.
void ksl_Object_zq_Alarm_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (zq_get_is_server(self, other)) {
        zq_flow_close(self, other);
        zq_lobby_close(self, other);
    } else {
        zq_reset(self, other);
    }
    Call(kslFunc_room_goto, self, other, rm::rMultiMenu);
}

// A lobby that started two steps ago without a flow: back to the
// multiplayer menu.
void ksl_Object_zq_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!FlowActive() && !Eq(Real(self, kslVar_room), rm::rMultiMenu)) Call(kslFunc_room_goto, self, other, rm::rMultiMenu);
}

void ksl_Object_zq_Other_69(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_steam(self, other);
}

void ksl_Object_zq_Other_68(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_network(self, other);
}

// Every room runs at the library's frame rate. The multiplayer menu ends a
// running flow; the main menu ends the flow and the lobby.
void ksl_Object_zq_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_room_start(self, other);
    const int32_t room = Int(Real(self, kslVar_room));
    if (room != rm::rMultiMenu && room != rm::rMainMenu) return;
    if (!FlowActive()) return;
    zq_flow_close(self, other);
    if (room == rm::rMainMenu) zq_lobby_close(self, other);
}

void ksl_Object_zq_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_event_game_end(self, other);
}

// The netplay overlay: "Desync!" while the two players' seeds differ, and
// for each System the chat panel in the multiplayer menu, in a lobby and
// during a flow.
void ksl_Object_zq_Draw_64(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Int(GlobalReal(kslVar_g_zq_flow_is_active)) > 0 && zq_player_is_active(self, other, 0) &&
        zq_player_is_active(self, other, 1) &&
        !Same(zq_player_get_seed(self, other, 0), zq_player_get_seed(self, other, 1))) {
        drawSetNormal(self, other);
        Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
        Call(kslFunc_draw_text, self, other, 1, 1, "Desync!");
    }
    for (With w(self, other, obj::System); w.Next();) {
        if (!(Eq(Real(self, kslVar_room), rm::rMultiMenu) || Int(GlobalReal(kslVar_g_zq_flow_is_active)) >= 1 ||
              zq_lobby_get_is_active(self, other)))
            continue;
        DrawChatPanel(self, other);
    }
}
