// NavigateLobbies: the older lobby screen of rShowLobbies. From its list a
// player starts matchmaking or invites a friend, waits for the other
// player, and meets that player in a confirm panel (readiness, chat,
// latency and the input delay, which the host sets with the arrow keys).
// Keys and gamepads move a focus between the screen's buttons until the
// mouse is used. It talks to the other player only through the older
// layer's scripts and handles, which reach no one.
#include <cmath>
#include <string>
#include <vector>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "modes/Flows.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "netplay/LegacyNetworkMessages.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/SoundEffectScripts.h"
#include "presentation/StringUtilities.h"

using namespace ksl;

namespace {

// Game inputs asked of either local player.
constexpr double kInputLeft = 0, kInputRight = 1, kInputUp = 2, kInputDown = 3, kInputAccept = 8, kInputBack = 9,
                 kInputStart = 10;
constexpr double kKeyEscape = 27, kKeyLeft = 37, kKeyRight = 39;
// The pair that event_perform needs to run a button's Mouse_7 handler, so an accepted focus runs
// the same code as a mouse click.
constexpr double kEventMouse = 6, kMouseLeftReleased = 7;
constexpr double kColourMessage = 25;
constexpr double kBufferU8 = 1, kBufferS32 = 5;

void LobbyLog(CInstance* self, CInstance* other, const char* line) {
    Call(kslFunc_show_debug_message, self, other, line);
}

// The callers share System's metaFrame and test it for multiples of n, so their beats coincide: at
// 120 both the 60 and the 20 tests are true, at 140 only the 20.
bool EveryNth(double n) { return Eq(Mod(RealOf(obj::System, kslVar_metaFrame), n), 0); }

bool Pressed(CInstance* self, CInstance* other, double input) {
    return True(keyweave_pressed_any_player(self, other, input));
}

// In this file Mouse_50 sets the flag and only Create clears it. After the first click the focus
// stops moving and kInputBack is ignored for as long as this screen lives.
bool MouseInUse(CInstance* self) { return Is(self, kslVar_mouseControl); }

// A button centred on the column.
void PlaceButton(CInstance* self, CInstance* other, double object, double sprite, double y) {
    // The instance's x is taken as the sprite's left edge, so half the width is subtracted: with
    // listX 230 and a sprite 60 wide the button is created at 200.
    const double x = Real(self, kslVar_listX) - Call(kslFunc_sprite_get_width, self, other, sprite).Real() / 2;
    Call(kslFunc_instance_create, self, other, x, y, object);
}

// The list and the map are emptied together so that neither keeps entries the other has lost. The
// empty list is also what lets PopulateWhenEmpty fill it again.
void ClearLobbies(CInstance* self, CInstance* other) {
    Call(kslFunc_ds_list_clear, self, other, Of(obj::System, kslVar_lobbies));
    Call(kslFunc_ds_map_clear, self, other, Of(obj::System, kslVar_lobbyStrings));
}

void PopulateWhenEmpty(CInstance* self, CInstance* other) {
    if (Call(kslFunc_ds_list_empty, self, other, Of(obj::System, kslVar_lobbies)).True()) populateFriendsList(self, other);
}

// The answer passes through string, so callers may read Text() from it whatever type the handle
// gave.
Value LegacyText(CInstance* self, CInstance* other, const CompiledNameCell& handle) {
    return Call(kslFunc_string, self, other, CallLegacyHandle(self, other, handle, Value("")));
}

// ---- Focus ------------------------------------------------------------------------------------

void FocusOn(CInstance* self, double button) {
    // The position is kept beside the id because buttons are destroyed at each change of mode.
    // MoveFocus then looks for the new button nearest to this spot.
    Set(self, kslVar_selectedButton, button);
    Set(self, kslVar_buttonX, RealOf(button, kslVar_x));
    Set(self, kslVar_buttonY, RealOf(button, kslVar_y));
}

// The nearest other button strictly on the pressed side of the reference.
double NearestOnSide(CInstance* self, CInstance* other, double reference, double direction) {
    // Only the axis of the pressed direction decides the side, while the distance uses both axes.
    // From (100, 50) a button at (101, 150) counts as right as well as down; one at (100, 80) is
    // down but neither left nor right. The result is kNoone when no button qualifies.
    const double rx = RealOf(reference, kslVar_x), ry = RealOf(reference, kslVar_y);
    double best = kNoone, bestDistance = 0;
    CInstance* screen = self;
    for (With w(self, other, obj::Button); w.Next();) {
        if (Eq(Id(self), reference)) continue;
        const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
        const bool onSide = (direction == kInputLeft && Lt(x, rx)) || (direction == kInputRight && Gt(x, rx)) ||
                            (direction == kInputUp && Lt(y, ry)) || (direction == kInputDown && Gt(y, ry));
        if (!onSide) continue;
        // Inside the loop self is the button being looked at, so the call is made with the
        // screen's instance saved before it.
        const double d = Call(kslFunc_point_distance, screen, other, rx, ry, x, y).Real();
        // The kNoone test lets the first candidate in although bestDistance starts at 0. The
        // strict comparison then keeps the earlier of two equally distant buttons.
        if (best == kNoone || d < bestDistance) best = Id(self), bestDistance = d;
    }
    return best;
}

void MoveFocus(CInstance* self, CInstance* other) {
    // While the focus is in charge, keys steer it and must not pile up as chat text, so whatever
    // was typed is dropped on each call.
    Set(self, kslVar_keyboard_string, Value(""));
    // True on the first step, when Create has left kNoone here, and after a mode change has
    // destroyed the focused button. The button nearest to the remembered position takes over;
    // buttonX and buttonY keep their old values until FocusOn runs.
    if (!Call(kslFunc_instance_exists, self, other, Get(self, kslVar_selectedButton)).True()) {
        Set(self, kslVar_selectedButton, Call(kslFunc_instance_nearest, self, other, Real(self, kslVar_buttonX) + 2,
                                              Real(self, kslVar_buttonY) + 2, obj::Button));
        if (!Call(kslFunc_instance_exists, self, other, Get(self, kslVar_selectedButton)).True()) {
            LobbyLog(self, other, "still can't find a button..");
        }
    }
    if (Eq(Real(self, kslVar_selectedButton), kNoone)) {
        FocusOn(self, Call(kslFunc_instance_nearest, self, other, Real(self, kslVar_buttonX), Real(self, kslVar_buttonY),
                           obj::Button).Real());
    } else {
        // Every pressed direction is measured from the same button; the
        // last one that finds a button wins.
        const double reference = Real(self, kslVar_selectedButton);
        // With right and down pressed together and a button on each side, the focus ends on the
        // lower one. If nothing lies below, the button to the right keeps it.
        for (double direction : {kInputRight, kInputLeft, kInputUp, kInputDown}) {
            if (!Pressed(self, other, direction)) continue;
            const double found = NearestOnSide(self, other, reference, direction);
            if (found != kNoone) FocusOn(self, found);
        }
    }
    // Tested after the move, so a direction and accept pressed in the same step act on the newly
    // focused button.
    if (Pressed(self, other, kInputAccept) || Pressed(self, other, kInputStart)) {
        for (With w(self, other, Real(self, kslVar_selectedButton)); w.Next();) {
            Call(kslFunc_event_perform, self, other, kEventMouse, kMouseLeftReleased);
        }
    }
}

// ---- Modes ------------------------------------------------------------------------------------

void EnterList(CInstance* self, CInstance* other) {
    PlaceButton(self, other, obj::MatchMaking, spr::sMatchMaking, cameraTop(self, other) + 40);
    Set(self, kslVar_startFriend, 0);
    // The refresh comes first: populateFriendsList runs only if System's lobbies list is empty
    // afterwards.
    RefreshFriendsList(self, other);
    LobbyLog(self, other, "refreshing friends");
    PopulateWhenEmpty(self, other);
}

void EnterSearching(CInstance* self, CInstance* other) {
    Set(self, kslVar_rhymeIndex, 0);
    // Entries left by the list mode are dropped before the search starts.
    ClearLobbies(self, other);
    for (With w(self, other, obj::SteamNetworkingTest); w.Next();) StartMatchmaking(self, other);
    PlaceButton(self, other, obj::Cancel, spr::sCancel, 140);
}

void EnterWaiting(CInstance* self, CInstance* other) {
    SteamMakeLobby(self, other);
    PlaceButton(self, other, obj::Cancel, spr::sCancel, 140);
}

void EnterConfirm(CInstance* self, CInstance* other) {
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_matchmaking, 0);
    for (With w(self, other, obj::Ear); w.Next();) {
        playSoundAtLoopEffect(self, other, randomScream(self, other), Real(self, kslVar_x), Real(self, kslVar_y), 0, 2);
    }
    Set(self, kslVar_otherPlayerReady, 0);
    PlaceButton(self, other, obj::Ready, spr::sReady, 32);
    PlaceButton(self, other, obj::Cancel, spr::sCancel, 132);
    // DrawConfirmPanel draws this value as the latency, so the panel shows 0ms until another
    // figure is stored.
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_roundTripTime, 0);
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_roundTripTimeLast, Get(self, kslVar_current_time));
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_inputDelay, 7);

    // This side's colour to the other player.
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    // The buffer belongs to System and is shared with other messages. Without going back to the
    // start, this one would be written behind whatever the last writer left. The type byte comes
    // first, then the colour as a signed 32-bit number.
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferU8, kColourMessage);
    Call(kslFunc_buffer_write, self, other, buffer, kBufferS32, Global(kslVar_miscPref_p1color));
    WriteBufferToAllPeers(self, other, buffer);

    // The rest is for the host alone. Step_2 refreshes the server flag before it calls Enter, so
    // the test uses this step's answer.
    if (!IsOf(obj::System, kslVar_server)) return;
    // The host picks the stage.
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_inputDelayAuto, 1);
    // The four buttons form two columns around listX, spaced by the width of sCancel. With listX
    // 230 and a width of 40 the columns start at 189 and 231, which leaves two pixels between
    // them. The levels 20 to 23 are the same range as kFirstLobbyLevel to kLastLobbyLevel.
    const double w = Call(kslFunc_sprite_get_width, self, other, spr::sCancel).Real();
    const double listX = Real(self, kslVar_listX);
    const struct {
        double x, y, level;
    } stages[] = {{listX - w - 1, 170, 20}, {listX + 1, 170, 21}, {listX - w - 1, 181, 22}, {listX + 1, 181, 23}};
    for (const auto& s : stages) {
        double button = Call(kslFunc_instance_create, self, other, s.x, s.y, obj::LevelButton).Real();
        // The level has to be set after instance_create, because LevelButton's Create event puts
        // -1 there.
        SetOf(button, kslVar_level, s.level);
    }
    // The button of the current stage is marked by hand instead of by a performed click:
    // LevelButton's click handler would also unready the player and send a chat line. If the level
    // is none of the four, no button is marked.
    const double level = RealOf(obj::System, kslVar_level);
    for (With w(self, other, obj::LevelButton); w.Next();) {
        if (!Eq(Real(self, kslVar_level), level)) continue;
        Set(self, kslVar_image_blend, Get(self, kslVar_colorSelected));
        Set(self, kslVar_selected, 1);
    }
    SendRTT(self, other);
}

// Builds the screen of a mode once, on the step that switches to it. Step_2 has already destroyed
// the old buttons and emptied the chat; a name not listed here places nothing.
void Enter(CInstance* self, CInstance* other, const std::string& mode) {
    if (mode == "list") EnterList(self, other);
    if (mode == "searching") EnterSearching(self, other);
    if (mode == "waiting") EnterWaiting(self, other);
    if (mode == "confirm") EnterConfirm(self, other);
}

// The upkeep of a mode that is already open. The step that enters a mode runs Enter instead, so
// the first upkeep comes one step later.
void Work(CInstance* self, CInstance* other, const std::string& mode) {
    if (mode == "list") {
        if (EveryNth(60)) {
            LobbyLog(self, other, "refreshing friends");
            // The old entries go before the refresh, and PopulateWhenEmpty below runs in the same
            // step, so a list the refresh leaves empty is refilled at once.
            ClearLobbies(self, other);
            RefreshFriendsList(self, other);
        }
        PopulateWhenEmpty(self, other);
    } else if (mode == "searching") {
        Value lobbies = LegacyText(self, other, kslVar_SteamGetLobbyList);
        // One lobby per line. The parsed list is owned here and is destroyed once counted; an
        // empty answer leaves the previous lobbyCount on display.
        if (*lobbies.Text()) {
            double parts = string_parse(self, other, lobbies, "\n", false);
            Set(self, kslVar_lobbyCount, Call(kslFunc_ds_list_size, self, other, parts));
            Call(kslFunc_ds_list_destroy, self, other, parts);
        }
        if (*LegacyText(self, other, kslVar_SteamGetCurrentLobbyName).Text() && EveryNth(20)) {
            SendPing(self, other);
            LobbyLog(self, other, "pinging lobby members");
        }
    } else if (mode == "waiting") {
        if (EveryNth(20)) {
            SendPing(self, other);
            LobbyLog(self, other, "pinging lobby members");
        }
    } else if (mode == "confirm") {
        // The other player may still be on the searching or waiting screen, so pings go on here,
        // at a third of the rate used there.
        if (EveryNth(60)) {
            SendPing(self, other);
            LobbyLog(self, other, "pinging in case others not on confirmation");
        }
    }
}

void FreeRhyme(CInstance* self, CInstance* other) {
    // Both Other_5 and Destroy_0 call this, in that order or only one of them. The list is freed
    // if it still exists and the handle becomes -1, so a second call finds nothing to free.
    // Keeping the old number would be risky, since GameMaker hands freed list ids out again.
    Value rhyme = Get(self, kslVar_rhyme);
    if (rhyme.IsNumber() && Call(kslFunc_ds_exists, self, other, rhyme, 2).True()) {
        Call(kslFunc_ds_list_destroy, self, other, rhyme);
    }
    Set(self, kslVar_rhyme, -1);
}

// ---- Drawing ----------------------------------------------------------------------------------

void DrawText(CInstance* self, CInstance* other, double x, double y, const Value& text) {
    Call(kslFunc_draw_text, self, other, x, y, text);
}

void DrawConfirmPanel(CInstance* self, CInstance* other) {
    const double listX = Real(self, kslVar_listX), chatX = listX - 80;
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    drawSetHV(self, other, 1, 0);
    // The peer's name: the older layer gives none.
    GetPeerName(self, other);
    Value line(" is ");
    line += Value(Is(self, kslVar_otherPlayerReady) ? "ready" : "not ready");
    DrawText(self, other, listX, 8, line);
    // Existence is tested first, so selected is read only when there is a Ready button.
    const bool ready = Call(kslFunc_instance_exists, self, other, obj::Ready).True() && IsOf(obj::Ready, kslVar_selected);
    DrawText(self, other, listX, 18, Value(ready ? "you are ready" : "you are not ready"));

    Call(kslFunc_draw_set_alpha, self, other, 0.1);
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    Call(kslFunc_draw_rectangle, self, other, chatX - 2, 46, 314, 114, false);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    // Alpha is global drawing state. Left at 0.1, it would make the chat text below almost
    // invisible.
    Call(kslFunc_draw_set_alpha, self, other, 1);
    drawSetHV(self, other, 0, 0);
    Value chat = Of(obj::System, kslVar_chatLog);
    for (double i = 0, n = Call(kslFunc_ds_list_size, self, other, chat).Real(); i < n; ++i) {
        DrawText(self, other, chatX, 48 + 10 * i, Call(kslFunc_ds_list_find_value, self, other, chat, i));
    }
    if (IsOf(obj::System, kslVar_typing)) {
        Value typed = Get(self, kslVar_keyboard_string);
        if (!*typed.Text()) typed = Value("type to chat");
        // Replaces even typed text: until the mouse is used, MoveFocus keeps clearing
        // keyboard_string, so typing would have no effect.
        if (!MouseInUse(self)) typed = Value("click to start typing");
        Value prompt(">");
        prompt += typed;
        DrawText(self, other, chatX, 112, prompt);
    }

    // The host sets the input delay by hand.
    if (IsOf(obj::System, kslVar_server)) {
        // Right gives 1 and left gives -1; both in one frame cancel out and count as no change.
        // The keys are read while drawing, so they act only while this panel is shown.
        const double change = Call(kslFunc_keyboard_check_pressed, self, other, kKeyRight).Real() -
                              Call(kslFunc_keyboard_check_pressed, self, other, kKeyLeft).Real();
        if (!Eq(change, 0)) {
            setNetworkFrameDelay(self, other, getNetworkFrameDelay(self, other) + change);
            // A delay set by hand switches off the automatic one that EnterConfirm turned on for
            // the host.
            SetEach(self, other, obj::SteamNetworkingTest, kslVar_inputDelayAuto, 0);
        }
    }
    // The delay is counted in frames, at 60 to the second: 7 frames are 116.67 ms, drawn as 117ms.
    const double delayMs = Call(kslFunc_round, self, other, getNetworkFrameDelay(self, other) / 60 * 1000).Real();
    const double latency = RealOf(obj::SteamNetworkingTest, kslVar_roundTripTime);
    auto withMs = [&](double v) {
        Value text = Call(kslFunc_string, self, other, v);
        text += Value("ms");
        return text;
    };
    std::vector<Value> figures = {Value("Latency:"), withMs(latency), Value("Input delay:"), withMs(delayMs)};
    // The latency is a round trip and the delay has to cover one way, hence the factor of two. A
    // delay of 117 ms is enough up to 234 ms; at 250 the warning appears.
    if (latency > 2 * delayMs) figures.push_back(Value("(not enough!)"));
    double y = 124;
    for (const Value& f : figures) DrawText(self, other, chatX, y, f), y += 8;
}

}  // namespace

void ksl_Object_NavigateLobbies_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_listX, cameraLeft(self, other) + 230);
    make(self, other, obj::Cursor);
    Set(self, kslVar_mode, Value(""));
    // Back from a lobby match, the confirm panel opens again.
    const bool back = Eq(RealOf(obj::System, kslVar_flow), kLobbyFlow);
    // Only a request: mode is still blank, and the first Step_2 makes the switch and places the
    // buttons.
    Set(self, kslVar_nextMode, Value(back ? "confirm" : "list"));
    Set(self, kslVar_otherPlayerReady, 0);
    Set(self, kslVar_lobbyCount, 0);
    // Must follow the test above. If the flow were written first, each opening would look like a
    // return from a match and go to the confirm panel.
    SetOf(obj::System, kslVar_flow, kLobbyFlow);
    if (IsGlobal(kslVar_acceptedInvite)) {
        // The mode is set directly and the request is cleared, so Step_2 sees no change and
        // EnterWaiting does not run. A player who accepted an invite therefore makes no lobby of
        // their own.
        Set(self, kslVar_mode, Value("waiting"));
        Set(self, kslVar_nextMode, Value(""));
        LobbyLog(self, other, "accepting invite to game");
    }
    // This screen owns the list of poem lines until FreeRhyme destroys it.
    Set(self, kslVar_rhyme, matchmaker_list(self, other));
    Set(self, kslVar_rhymeIndex, 0);
    Set(self, kslVar_startFriend, 0);
    // A match still running ends without a room change.
    for (With w(self, other, obj::Match); w.Next();) {
        // Set before the kill, so that the match already has it when it ends.
        Set(self, kslVar_cancelWhereTo, 1);
        kill(self, other, Id(self));
    }
    Set(self, kslVar_mouseControl, 0);
    // With no button focused and the position at 0, the first focus goes to the button nearest the
    // room's top left corner.
    Set(self, kslVar_selectedButton, kNoone);
    Set(self, kslVar_buttonX, 0);
    Set(self, kslVar_buttonY, 0);
}

void ksl_Object_NavigateLobbies_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Runs before nextMode is read, so an accepted button takes effect in the same step: accepting
    // MatchMaking sets nextMode to "searching", and the code below then destroys that button and
    // enters the search.
    if (Call(kslFunc_instance_exists, self, other, obj::Button).True() && !MouseInUse(self)) MoveFocus(self, other);
    SetOf(obj::System, kslVar_server, CallLegacyHandle(self, other, kslVar_SteamAmILobbyOwner, Value(0.0)));
    SetOf(obj::System, kslVar_typing, 1);

    // A request for the mode already open is dropped; otherwise it would rebuild the buttons and
    // wipe the chat.
    if (Same(Get(self, kslVar_nextMode), Get(self, kslVar_mode))) Set(self, kslVar_nextMode, Value(""));
    const std::string next = Get(self, kslVar_nextMode).Text();
    if (!next.empty()) {
        Set(self, kslVar_mode, Value(next.c_str()));
        Set(self, kslVar_nextMode, Value(""));
        // The old buttons must go before Enter, or the ones it places would be destroyed with
        // them.
        killEvery(self, other, obj::Button);
        Call(kslFunc_ds_list_clear, self, other, Of(obj::System, kslVar_chatLog));
        Set(self, kslVar_keyboard_string, Value(""));
        Enter(self, other, next);
    } else {
        Work(self, other, Get(self, kslVar_mode).Text());
    }

    // Once the mouse is in use the keyboard types chat, and only Escape goes back.
    const bool back = (Pressed(self, other, kInputBack) && !MouseInUse(self)) ||
                      Call(kslFunc_keyboard_check_pressed, self, other, kKeyEscape).True();
    if (back) {
        if (std::string(Get(self, kslVar_mode).Text()) == "list") {
            SetOf(obj::System, kslVar_flow, kTitleFlow);
            Call(kslFunc_room_goto, self, other, rm::rMainMenu);
        } else {
            // Taken up by the next step, as this step's switch has already been made. Lobby, match
            // and search are all left, whichever mode was open.
            Set(self, kslVar_nextMode, Value("list"));
            SteamLeaveCurLobby(self, other);
            SteamLeaveCurMatch(self, other);
            EndMatchmaking(self, other);
        }
    }

    // The poem line turns once a second; without lines it is empty.
    if (EveryNth(60)) Add(self, kslVar_rhymeIndex, 1);
    const double lines = Call(kslFunc_ds_list_size, self, other, Get(self, kslVar_rhyme)).Real();
    if (Gt(lines, 0)) {
        // The index is wrapped here instead of where it grows: with 4 lines, 4 becomes 0. The test
        // above keeps the divisor from being zero.
        Set(self, kslVar_rhymeIndex, Mod(Real(self, kslVar_rhymeIndex), lines));
        Set(self, kslVar_rhymeString,
            Call(kslFunc_ds_list_find_value, self, other, Get(self, kslVar_rhyme), Get(self, kslVar_rhymeIndex)));
    } else {
        Set(self, kslVar_rhymeString, Value(""));
    }
}

void ksl_Object_NavigateLobbies_Mouse_50(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_mouseControl, 1);
}

void ksl_Object_NavigateLobbies_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Step_2 sets this flag on every step, so it has to be cleared when the room ends. The list is
    // freed here too, because GameMaker runs no Destroy event for instances that go with their
    // room.
    SetOf(obj::System, kslVar_typing, 0);
    FreeRhyme(self, other);
}

void ksl_Object_NavigateLobbies_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeRhyme(self, other);
    Value grid = Get(self, kslVar_roundTripTimeGrid);
    if (grid.IsNumber() && Call(kslFunc_ds_exists, self, other, grid, 3).True()) {
        Call(kslFunc_ds_grid_destroy, self, other, grid);
    }
}

void ksl_Object_NavigateLobbies_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    const double focus = Real(self, kslVar_selectedButton);
    // The focused button may have been destroyed by a mode change in this frame's Step_2, after
    // MoveFocus ran. No highlight is drawn until the next step picks a new one.
    if (!MouseInUse(self) && Call(kslFunc_instance_exists, self, other, focus).True()) {
        Call(kslFunc_draw_set_alpha, self, other, 0.3);
        for (With w(self, other, focus); w.Next();) {
            const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
            // The sprite's origin need not be at its top, so the offset is taken off both edges.
            // With y 140, offset 4 and height 12 the rectangle runs from 135 to 149.
            const double yoffset = Call(kslFunc_sprite_get_yoffset, self, other, Get(self, kslVar_sprite_index)).Real();
            Call(kslFunc_draw_rectangle, self, other, x - 2, y - 1 - yoffset, x + Real(self, kslVar_sprite_width) + 2,
                 y + Real(self, kslVar_sprite_height) - yoffset + 1, false);
        }
        Call(kslFunc_draw_set_alpha, self, other, 1);
    }
    const std::string mode = Get(self, kslVar_mode).Text();
    const double listX = Real(self, kslVar_listX);
    if (mode == "waiting") {
        drawSetHV(self, other, 1, 0);
        DrawText(self, other, listX, 64, Value("waiting for player#to accept invite.."));
    } else if (mode == "searching") {
        Call(kslFunc_draw_set_colour, self, other, kWhite);
        drawSetHV(self, other, 1, 0);
        Value text("searching#for players##");
        text += Call(kslFunc_string, self, other, Get(self, kslVar_lobbyCount));
        text += Value(" online");
        DrawText(self, other, listX, 32, text);
        // The poem glows in reds that sway slowly.
        double hue = std::sin(RealOf(obj::System, kslVar_frame) / 60) * 10;
        // The sine gives -10 to 10, and hues run round a circle of 255 with red at 0. A value of
        // -4 becomes 251, a red from the other side, so the colour sways across red without a
        // jump.
        if (hue < 0) hue += 255;
        hue = Mod(hue, 255);
        Call(kslFunc_draw_set_colour, self, other, Call(kslFunc_make_color_hsv, self, other, hue, 180, 255));
        DrawText(self, other, listX, 112, Get(self, kslVar_rhymeString));
    } else if (mode == "confirm") {
        DrawConfirmPanel(self, other);
    }
    // Colour, alignment and font stay set between draw events, so they are put back for whatever
    // is drawn next.
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
}
