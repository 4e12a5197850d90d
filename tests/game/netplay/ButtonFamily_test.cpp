// The online buttons: one selected button among the whole family (the
// Ready buttons included), its colours under the mouse, its 240-step
// selection, the friends pages, Cancel's way back to the list, and the
// stage buttons, which unready a ready player and stay chosen; Ready's
// message and its start check, a friend's invite button, and the floating
// chat text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"

namespace button_family_test {

using namespace gametest;
using namespace ksl;

constexpr double kWhiteBlend = 16777215, kHover = 12632256, kDarkGrey = 4210752;

void Mouse(CInstance* button, int event) { Event_Perform(button, button, EVENT_MOUSE, event); }
void Click(CInstance* button) { Mouse(button, 7); }
void StepOf(CInstance* inst) { Event_Perform(inst, inst, EVENT_STEP, 0); }
void AlarmOf(CInstance* inst) { Event_Perform(inst, inst, EVENT_ALARM, 0); }
double Blend(CInstance* b) { return Real(b, kslVar_image_blend); }
std::string Caption(CInstance* b) { return Get(b, kslVar_text).Text(); }

TEST(ButtonFamily, OneSelectedAcrossTheFamilyForItsCountdown) {
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* plain = Create(obj::Button, 10, 10);
        CInstance* cancel = Create(obj::Cancel, 10, 30);
        CInstance* ready = Create(obj::Ready, 10, 50);
        EXPECT_EQ(Blend(plain), kDarkGrey);
        EXPECT_NE(Blend(cancel), kDarkGrey) << "the children's own unselected colour";
        EXPECT_EQ(Caption(cancel), "cancel");

        Click(ready);
        Click(plain);
        EXPECT_EQ(Real(ready, kslVar_selected), 0) << "a click unreadies a Ready button";
        EXPECT_EQ(Blend(ready), Real(ready, kslVar_colorUnselected));
        EXPECT_EQ(Real(plain, kslVar_selected), 1);
        StepOf(plain);
        EXPECT_EQ(Blend(plain), kWhiteBlend);

        // The mouse colours never hide a selection.
        Mouse(plain, 11);
        EXPECT_EQ(Blend(plain), kWhiteBlend);
        Mouse(cancel, 10);
        EXPECT_EQ(Blend(cancel), kHover);
        Mouse(cancel, 11);
        EXPECT_EQ(Blend(cancel), Real(cancel, kslVar_colorUnselected));

        // A second click starts the countdown over; the alarm ends it.
        Set(plain, kslVar_alarm, 5, At(0));
        Click(plain);
        EXPECT_EQ(Get(plain, kslVar_alarm, At(0)).Real(), 240);
        EXPECT_EQ(Real(plain, kslVar_selected), 1);
        AlarmOf(plain);
        EXPECT_EQ(Real(plain, kslVar_selected), 0);
        EXPECT_EQ(Blend(plain), kDarkGrey);
    });
}

TEST(ButtonFamily, FriendsPagesAndCancel) {
    struct Case {
        int32_t button;
        double before, after;
        const char* caption;
    } const cases[] = {
        {obj::PrevFriendsButton, 3, 0, "prev"},   // never below the first page
        {obj::PrevFriendsButton, 16, 8, "prev"},
        {obj::NextFriendsButton, 0, 8, "next"},
        {obj::NextFriendsButton, 800, 808, "next"},  // no bound
    };
    for (const Case& c : cases) {
        InGame("rShowLobbies", [&](CInstance*) {
            CInstance* screen = Create(obj::NavigateLobbies, 160, 128);
            Set(screen, kslVar_startFriend, c.before);
            CInstance* button = Create(c.button, 0, 0);
            EXPECT_EQ(Caption(button), c.caption);
            Click(button);
            EXPECT_EQ(Real(screen, kslVar_startFriend), c.after) << c.caption << " from " << c.before;
        });
    }
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* screen = Create(obj::NavigateLobbies, 160, 128);
        Set(screen, kslVar_nextMode, Value("confirm"));
        Click(Create(obj::Cancel, 0, 0));
        EXPECT_EQ(std::string(Get(screen, kslVar_nextMode).Text()), "list");
    });
}

TEST(ButtonFamily, LevelButtonPicksTheStageAndUnreadies) {
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* unset = Create(obj::LevelButton, 0, 0);
        EXPECT_EQ(Caption(unset), "1") << "the caption comes with the first step";
        StepOf(unset);
        EXPECT_EQ(Caption(unset), "unknown");

        CInstance* wilds = Create(obj::LevelButton, 0, 20);
        Set(wilds, kslVar_level, 23);
        CInstance* ready = Create(obj::Ready, 0, 40);
        Click(ready);
        Set(System(), kslVar_keyboard_string, Value("half a line"));
        Click(wilds);
        EXPECT_EQ(Real(ready, kslVar_selected), 0);
        EXPECT_EQ(SystemVar(kslVar_level), 23);
        EXPECT_EQ(std::string(Get(System(), kslVar_keyboard_string).Text()), "half a line") << "the typed text is kept";
        StepOf(wilds);
        EXPECT_EQ(Caption(wilds), "Wilds");
        AlarmOf(wilds);
        EXPECT_EQ(Real(wilds, kslVar_selected), 1) << "a chosen stage stays selected";
    });
}

// Ready tells its readiness with one byte (17 ready, 13 not); the start
// check (its user event 1) starts the match only when this player is ready,
// the other player is ready, it has not started yet and this side hosts,
// and then only once.
TEST(ButtonFamily, ReadyAnnouncesAndStartsOnlyAsTheHostOnce) {
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* ready = Create(obj::Ready, 0, 40);
        EXPECT_EQ(Caption(ready), "ready");
        const Value buffer = Of(obj::System, kslVar_outgoingBuffer);
        for (double expected : {17, 13}) {
            Click(ready);
            EXPECT_EQ(Builtin("buffer_peek", buffer, 0, 1).Real(), expected);
            EXPECT_EQ(Real(ready, kslVar_locked), 0) << "no other player ready, no start";
        }
        struct Case {
            bool selected, otherReady, locked, server, starts;
        } const cases[] = {
            {true, true, false, true, true},   {false, true, false, true, false}, {true, false, false, true, false},
            {true, true, true, true, false},   {true, true, false, false, false},
        };
        for (const Case& c : cases) {
            Set(ready, kslVar_selected, c.selected ? 1 : 0);
            Set(ready, kslVar_locked, c.locked ? 1 : 0);
            SetOf(obj::NavigateLobbies, kslVar_otherPlayerReady, c.otherReady ? 1 : 0);
            SetOf(obj::System, kslVar_server, c.server ? 1 : 0);
            Event_Perform(ready, ready, EVENT_OTHER, 11);
            EXPECT_EQ(Real(ready, kslVar_locked), c.starts || c.locked ? 1 : 0)
                << c.selected << c.otherReady << c.locked << c.server;
        }
    });
}

// A friend's button: "name" until its entry sets one; a click selects it
// and sends the lobby screen to "waiting"; a long name is drawn as its
// first 20 characters.
TEST(ButtonFamily, PlayerInviteButtonInvitesAndCutsItsName) {
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* invite = Create(obj::PlayerInviteButton, 0, 60);
        EXPECT_EQ(Caption(invite), "name");
        EXPECT_EQ(Real(invite, kslVar_index), -1);
        Click(invite);
        EXPECT_EQ(Real(invite, kslVar_selected), 1);
        EXPECT_EQ(Blend(invite), Real(invite, kslVar_colorSelected));
        EXPECT_EQ(std::string(Of(obj::NavigateLobbies, kslVar_nextMode).Text()), "waiting");
        Set(invite, kslVar_text, Value("abcdefghijklmnopqrstuvwxy"));
        BuiltinSpy spy({"draw_text"});
        spy.Install();
        Event_Perform(invite, invite, EVENT_DRAW, 0);
        spy.Remove();
        ASSERT_EQ(spy.calls.size(), 1u);
        EXPECT_EQ(spy.calls[0].substr(spy.calls[0].rfind(' ') + 1), "abcdefghijklmnopqrst");
    });
}

// A floating chat line: "ttt" until its maker sets a text, drawn centred
// just above its position once made visible, gone after 120 steps.
TEST(ButtonFamily, ChatTextShowsItsLineAndGoes) {
    InGame("rShowLobbies", [](CInstance*) {
        CInstance* line = Create(obj::ChatText, 100, 80);
        const double id = line->id;
        EXPECT_EQ(Caption(line), "ttt");
        EXPECT_EQ(Real(line, kslVar_visible), 0);
        EXPECT_EQ(Get(line, kslVar_alarm, At(0)).Real(), 120);
        BuiltinSpy spy({"draw_text", "draw_set_halign", "draw_set_valign"});
        spy.Install();
        Event_Perform(line, line, EVENT_DRAW, 0);
        spy.Remove();
        EXPECT_EQ(spy.calls.back(), "draw_text 100 80 ttt");
        EXPECT_NE(std::find(spy.calls.begin(), spy.calls.end(), "draw_set_halign 1"), spy.calls.end());
        EXPECT_NE(std::find(spy.calls.begin(), spy.calls.end(), "draw_set_valign 2"), spy.calls.end());
        AlarmOf(line);
        EXPECT_FALSE(Builtin("instance_exists", id).True());
    });
}

}  // namespace button_family_test
