// The online buttons: one selected button among the whole family (the
// Ready buttons included), its colours under the mouse, its 240-step
// selection, the friends pages, Cancel's way back to the list, and the
// stage buttons, which unready a ready player and stay chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Object/Event.h"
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

}  // namespace button_family_test
