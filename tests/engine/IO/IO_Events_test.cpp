// Keyboard and mouse events of instances: SDL events pushed into the real
// window's queue, pumped, taken over by the step and raised on a small
// game's instances, whose handlers log what they get.
#include "IO/IO_Events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/RunFlags.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"
#include "IO/Window_Main.h"
#include "Object/Instance_Services.h"
#include "Option/Option_Main.h"
#include "engine/Run/TestGame.h"
#include "platform/Window.h"
#include "support/FakeInstanceServices.h"
#include "support/PushedInput.h"

using namespace testgame;

namespace {

using pushed::Key;
using pushed::Mouse;

// Object indices; they must match the order in which StartGame hands the objects to Build.
enum Obj { KEYS = 0, CLICK = 1 };

// Each handler's code id encodes its event: type * 1000 + subtype.
constexpr int Code(int type, int subtype) { return type * 1000 + subtype; }

// The tests below give their instances a box by hand and no sprite.
bool BoxHitTest(CInstance* inst, int x, int y) {
    // Both edges are inside, so a box from 250 to 270 is 21 pixels wide.
    return x >= inst->bbox_left && x <= inst->bbox_right && y >= inst->bbox_top && y <= inst->bbox_bottom;
}

class InstanceEvents : public ::testing::Test {
public:
    // Run by the handler after it has logged a press of A. Public so that a captureless lambda in
    // a test can reset it through the pointer.
    void (*onKeyPress)(InstanceEvents*) = nullptr;

protected:
    std::vector<std::string> log;
    // Fill these through Handle before StartGame, which copies them into the object definitions.
    std::vector<EventDef> keyEvents, mouseEvents;
    std::vector<int> codes;  // code slot -> type * 1000 + subtype
    CInstance* keys = nullptr;
    CInstance* click = nullptr;

    void SetUp() override {
        Reset();
        Option_InitDefaults();
        g_WindowSettings = WindowSettings{};
        Window_Create(640, 480);
        ASSERT_TRUE(Window_Exists());
        // Mouse events are not raised for a hidden window, so it has to be shown.
        PlatformWindow_Show();
        pushed::StartInput();
        Run_InstallInputHooks();
        // The default test asks the sprite's mask, which these instances lack; passing nullptr
        // brings it back.
        Event_SetMouseHitTest(BoxHitTest);
        Window_ResetViewMappings();
        g_WindowFrame = WindowFrameInfo{};
    }
    void TearDown() override {
        Event_SetMouseHitTest(nullptr);
        g_FrameHooks = FrameHooks{};
        Reset();
        IO_Shutdown();
        Platform_QuitVideo();
        // One test sets this global; left on, it would swap the order of press and hold in the
        // others.
        LayerMode = false;
    }

    // The returned index is what the game hands back to the handler as its code, so codes[index]
    // leads back to the event.
    int Slot(int type, int subtype) {
        codes.push_back(Code(type, subtype));
        return static_cast<int>(codes.size()) - 1;
    }
    void Handle(std::vector<EventDef>& list, int type, int subtype) {
        list.push_back({type, subtype, Slot(type, subtype)});
    }

    void StartGame() {
        ObjDef k{"keys"}, c{"click"};
        k.events = keyEvents;
        c.events = mouseEvents;
        RoomDef r{"room"};
        r.instances = {{0, 0, KEYS, 100001}, {0, 0, CLICK, 100002}};
        CurrentHandler() = [this](int code, CInstance* self, CInstance*) {
            // Splits the id again for the log: 9065 becomes "9:65", a press (9) of A (65).
            int e = codes[code];
            log.push_back(std::to_string(e / 1000) + ":" + std::to_string(e % 1000) +
                          (self->id == 100001 || self->id == 100002 ? "" : "@new"));
            if (e == Code(EVENT_KEYPRESS, 'A') && onKeyPress) onKeyPress(this);
        };
        std::string error;
        ASSERT_TRUE(Start(Build({k, c}, {r}), &error)) << error;
        keys = Instance_FindById(100001);
        click = Instance_FindById(100002);
        ASSERT_TRUE(keys && click);
        // Drops whatever starting the room raised, so a test's log begins with its first Turn.
        log.clear();
    }

    // One turn of the main loop: messages, then the frame.
    void Turn() {
        Win32_ProcessMessages();
        // The mouse's room position is worked out through these mappings, so they must be up to
        // date before the frame raises mouse events.
        Window_UpdateViewsFromRoom();  // as the last frame's drawing left them
        Frame();
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        // The swap leaves the log empty, so each check sees only what came since the last one.
        out.swap(log);
        return out;
    }

};

using Log = std::vector<std::string>;

TEST_F(InstanceEvents, KeyboardEventsComeInTheirOrder) {
    // Logged as 5 for hold, 9 for press and 10 for release, each with the rows 0 (no key), 1 (any
    // key) and 65 (A).
    for (int t : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
        for (int s : {0, 1, int('A')}) Handle(keyEvents, t, s);
    StartGame();

    Turn();
    EXPECT_EQ(TakeLog(), (Log{"5:0", "9:0", "10:0"}));

    Key(SDL_SCANCODE_A, SDLK_a, true);
    Turn();
    // The key's own rows come before the any-key rows, and "10:0" appears because nothing was
    // released.
    EXPECT_EQ(TakeLog(), (Log{"5:65", "9:65", "5:1", "9:1", "10:0"}));
    EXPECT_EQ(IO_GetLastKey(), 'A');

    Turn();  // held
    EXPECT_EQ(TakeLog(), (Log{"5:65", "5:1", "9:0", "10:0"}));

    Key(SDL_SCANCODE_A, SDLK_a, false);
    Turn();
    EXPECT_EQ(TakeLog(), (Log{"10:65", "5:0", "9:0", "10:1"}));

    // Another key only reaches the any-key rows.
    Key(SDL_SCANCODE_B, SDLK_b, true);
    Turn();
    EXPECT_EQ(TakeLog(), (Log{"5:1", "9:1", "10:0"}));
}

TEST_F(InstanceEvents, AnInstanceMadeByAKeyPressWaitsForTheNextDispatch) {
    Handle(keyEvents, EVENT_KEYPRESS, 'A');
    Handle(keyEvents, EVENT_KEYPRESS, 1);
    onKeyPress = [](InstanceEvents* t) {
        // Cleared first, so that only one instance is made even if the handler runs for A again.
        t->onKeyPress = nullptr;
        RunningRoom->CreateInstance(0, 0, KEYS);
    };
    StartGame();
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Turn();
    // The new instance gets no "9:65", as it was made during that dispatch, but it is there for
    // the any-key dispatch after it, behind the original.
    EXPECT_EQ(TakeLog(), (Log{"9:65", "9:1", "9:1@new"}));
}

TEST_F(InstanceEvents, MouseEventsMapThroughTheViewAndComeInTheirOrder) {
    for (int s : {0, 3, 4, 7, 10, 11, 12, 13, 50, 53, 56, 60, 61}) Handle(mouseEvents, EVENT_MOUSE, s);
    StartGame();
    // The instance's box in the room; view 0 shows (100, 50)-(420, 290) in the whole window.
    click->bbox_left = 250;
    click->bbox_top = 160;
    click->bbox_right = 270;
    click->bbox_bottom = 180;
    RunningRoom->views_enabled = true;
    RoomView& v = RunningRoom->views[0];
    v.visible = true;
    v.xview = 100;
    v.yview = 50;
    v.wview = 320;
    v.hview = 240;
    v.xport = v.yport = 0;
    v.wport = 640;
    v.hport = 480;

    Mouse(SDL_MOUSEMOTION, 0, 0);
    Turn();
    EXPECT_EQ(TakeLog(), Log{});  // outside, no button: nothing under the mouse

    Mouse(SDL_MOUSEMOTION, 320, 240);
    Mouse(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_BUTTON_LEFT);
    Turn();
    // The view is shown at double size, so window distances are halved: 100 + 320 / 2 = 260 and 50
    // + 240 / 2 = 170, the middle of the box.
    EXPECT_EQ(Input_MouseRoomX(0), 260);
    EXPECT_EQ(Input_MouseRoomY(0), 170);
    // Held rows (0, 50) come before the presses, and entering the box (10) comes last.
    EXPECT_EQ(TakeLog(), (Log{"6:0", "6:50", "6:4", "6:12", "6:53", "6:10"}));

    Turn();  // held, no change of inside: no second enter
    EXPECT_EQ(TakeLog(), (Log{"6:0", "6:50"}));

    Mouse(SDL_MOUSEBUTTONUP, 320, 240, SDL_BUTTON_LEFT);
    Mouse(SDL_MOUSEWHEEL, 0, 1);
    Turn();
    // In the turn of the release the no-button row 3 already replaces the held one, and the upward
    // wheel raises 60 without 61.
    EXPECT_EQ(TakeLog(), (Log{"6:3", "6:7", "6:13", "6:56", "6:60"}));

    Mouse(SDL_MOUSEMOTION, 5, 5);
    Turn();
    EXPECT_EQ(TakeLog(), (Log{"6:11"}));
    EXPECT_EQ(Instance_GetMouseOver(click), 2 | 4 | 8);  // outside, both bits changed
    Turn();
    EXPECT_EQ(TakeLog(), Log{});
    // The change bits last a single turn: 14 falls to 2, the bit for being outside.
    EXPECT_EQ(Instance_GetMouseOver(click), 2);
}

TEST_F(InstanceEvents, NewerGameDataRaisesThePressBeforeTheHold) {
    for (int s : {0, 4}) Handle(mouseEvents, EVENT_MOUSE, s);
    StartGame();
    click->bbox_left = click->bbox_top = 0;
    click->bbox_right = click->bbox_bottom = 100;
    // The same press without this flag gives the hold (0) before the press (4), as in the view
    // test above.
    LayerMode = true;
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT);
    Turn();
    EXPECT_EQ(TakeLog(), (Log{"6:4", "6:0"}));
}

TEST_F(InstanceEvents, ByDefaultTheMouseMustBeOnTheMaskItself) {
    Handle(mouseEvents, EVENT_MOUSE, MOUSE_LEFT_PRESSED);
    StartGame();
    // Takes away the box test from SetUp, so the default test on the sprite's mask decides.
    Event_SetMouseHitTest(nullptr);
    FakeInstanceServices assets;
    // Only the mask's left half and its last column are solid: the box is the
    // whole sprite, the mask decides.
    assets.AddSprite(0, 21, 21, 0, 0, /*precise=*/true, 1,
                     [](int, int x, int) { return x < 10 || x == 20 ? 0xFFFFFFFFu : 0u; });
    click->SetSpriteIndex(0);
    click->SetPosition(250, 160);

    // With the sprite at x = 250, 255 is column 5 and solid, 265 is column 15, within the box but
    // empty, and 240 is outside the box.
    struct {
        int x, y;
        bool hit;
    } cases[] = {{255, 170, true}, {265, 170, false}, {240, 170, false}};
    for (auto c : cases) {
        Mouse(SDL_MOUSEMOTION, c.x, c.y);
        Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y, SDL_BUTTON_LEFT);
        Turn();
        EXPECT_EQ(TakeLog(), c.hit ? Log{"6:4"} : Log{}) << c.x;
        // Let go and run a turn, or the next case's button would still be held and not count as a
        // press.
        Mouse(SDL_MOUSEBUTTONUP, c.x, c.y, SDL_BUTTON_LEFT);
        Turn();
    }
}

TEST_F(InstanceEvents, AHiddenWindowRaisesNoMouseEventsButKeyboardOnes) {
    Handle(mouseEvents, EVENT_MOUSE, 3);
    Handle(keyEvents, EVENT_KEYBOARD, 0);
    StartGame();
    click->bbox_left = click->bbox_top = 0;
    click->bbox_right = click->bbox_bottom = 100;
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Turn();
    // Keyboard events come before mouse events within a frame.
    EXPECT_EQ(TakeLog(), (Log{"5:0", "6:3"}));
    // The mouse stays over the box, so the missing "6:3" can only come from hiding the window.
    SDL_HideWindow(Platform_GetSDLWindow());
    Turn();
    EXPECT_EQ(TakeLog(), (Log{"5:0"}));
}

}  // namespace
