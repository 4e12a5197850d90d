#include <gtest/gtest.h>

#include <string>

#include "Object/Event_Names.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"

namespace {

TEST(EventNames, DisplayNamesByTypeAndSubtype) {
    CObjectClass* obj = new CObjectClass(12);
    obj->SetName("oWall");
    Object_Insert(obj);
    struct Case {
        int type, subtype;
        const char* text;
    } cases[] = {
        {0, 0, "Create Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {4, 12, " Step EventoWall"},
        {4, 13, " Step Event<undefined>"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 37, "Keyboard Event for <Left> Key"},
        {9, 98, "Key Press Event for Keypad-2 Key"},
        {10, 123, "Key Release Event for F12 Key"},
        {10, -3, "Key Release Event for <unknown> Key"},
        {6, 20, "Mouse Event for <unknown>"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {7, 12, "Other Event: User Defined 2"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {8, 0, "Draw Event"},
        {11, 0, "<Unknown Event>"},
        {14, 0, "PreCreate Event"},
        {15, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(Event_GetDisplayName(c.type, c.subtype)), c.text);
    Object_FreeAll();
}

TEST(EventNames, KeyNames) {
    EXPECT_STREQ(Event_KeyName(48), "0-key");
    EXPECT_STREQ(Event_KeyName(106), "Keypad *");
    EXPECT_STREQ(Event_KeyName(112), "F1");
    EXPECT_STREQ(Event_KeyName(1), "<any key>");
    EXPECT_STREQ(Event_KeyName(200), "<unknown>");
    EXPECT_STREQ(Event_OtherName(26), "<unknown>");
    EXPECT_STREQ(Event_AsyncName(72), "Save-Load");
}

}  // namespace
