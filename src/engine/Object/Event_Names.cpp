/*
 * Turns event type and subtype numbers into readable text. Event_GetDisplayName picks the wording
 * by type and, for key, mouse, other and asynchronous events, asks the matching name function
 * about the subtype. Those functions compute names for contiguous code ranges or search small
 * static tables, with a fixed text for codes that neither covers. A result is either a string
 * literal or one of two file-wide buffers, so a caller that keeps a formatted text must copy it,
 * and two threads must not format at the same time.
 */
#include "Object/Event_Names.h"

#include <cstdio>
#include <cstring>

#include "Object/Object_Main.h"

namespace {
// Written by Event_KeyName alone. Keyboard texts from Event_GetDisplayName go through that
// function too, so they can replace a key name fetched earlier.
char g_NameBuffer[64];
char g_DisplayBuffer[512];

struct CodeName {
    int code;
    const char* text;
};

// Linear search in which the first matching row wins. A miss gives a text rather than null, so the
// result can go straight to a %s.
const char* Lookup(const CodeName* table, size_t count, int code) {
    for (size_t i = 0; i < count; i++)
        if (table[i].code == code) return table[i].text;
    return "<unknown>";
}
// Takes the row count from sizeof, so the argument must be a real array in scope; a pointer would
// give a wrong count.
#define LOOKUP(table, code) Lookup(table, sizeof(table) / sizeof(table[0]), code)

// One unsigned comparison checks both ends, which are inclusive. With low 10 and high 25, code 12
// gives 2 <= 15 and passes, while code 5 wraps round to a huge value and fails, as negative codes
// do. It needs low <= high.
bool InRange(int code, unsigned low, unsigned high) { return (unsigned)code - low <= high - low; }
}  // namespace

// Letters, digits, keypad digits and function keys are formatted into g_NameBuffer; the remaining
// codes come from the table as literals that later calls don't disturb.
const char* Event_KeyName(int code) {
    static const CodeName keys[] = {
        {0, "<no key>"}, {1, "<any key>"}, {8, "<Backspace>"}, {9, "<Tab>"},        {13, "<Enter>"},
        {16, "<Shift>"}, {17, "<Ctrl>"},   {18, "<Alt>"},      {27, "<Escape>"},    {32, "<Space>"},
        {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"}, {36, "<Home>"},      {37, "<Left>"},
        {38, "<Up>"},    {39, "<Right>"},  {40, "<Down>"},     {45, "<Insert>"},    {46, "<Delete>"},
        {106, "Keypad *"}, {107, "Keypad +"}, {109, "Keypad -"}, {110, "Keypad ."}, {111, "Keypad /"}};
    // In these two ranges the code equals the character it stands for, so 65 gives "A-key" and 48
    // gives "0-key".
    if (InRange(code, 48, 57) || InRange(code, 65, 90)) {
        snprintf(g_NameBuffer, sizeof g_NameBuffer, "%c-key", (char)code);
        return g_NameBuffer;
    }
    if (InRange(code, 96, 105)) {
        snprintf(g_NameBuffer, sizeof g_NameBuffer, "Keypad-%d", code - 96);
        return g_NameBuffer;
    }
    // 112 - 111 = 1 gives "F1", and 123 gives "F12".
    if (InRange(code, 112, 123)) {
        snprintf(g_NameBuffer, sizeof g_NameBuffer, "F%d", code - 111);
        return g_NameBuffer;
    }
    return LOOKUP(keys, code);
}

// The numbering has gaps, such as 12 to 15, 20 and 59, which come out as "<unknown>". A new row
// can go anywhere, as the search doesn't rely on order.
const char* Event_MouseName(int subtype) {
    static const CodeName names[] = {
        {0, "Left Button"},       {1, "Right Button"},        {2, "Middle Button"},      {3, "No Button"},
        {4, "Left Pressed"},      {5, "Right Pressed"},       {6, "Middle Pressed"},     {7, "Left Released"},
        {8, "Right Released"},    {9, "Middle Released"},     {10, "Mouse Enter"},       {11, "Mouse Leave"},
        {16, "Joystick 1 Left"},  {17, "Joystick 1 Right"},   {18, "Joystick 1 Up"},     {19, "Joystick 1 Down"},
        {21, "Joystick 1 Button 1"}, {22, "Joystick 1 Button 2"}, {23, "Joystick 1 Button 3"},
        {24, "Joystick 1 Button 4"}, {25, "Joystick 1 Button 5"}, {26, "Joystick 1 Button 6"},
        {27, "Joystick 1 Button 7"}, {28, "Joystick 1 Button 8"},
        {31, "Joystick 2 Left"},  {32, "Joystick 2 Right"},   {33, "Joystick 2 Up"},     {34, "Joystick 2 Down"},
        {36, "Joystick 2 Button 1"}, {37, "Joystick 2 Button 2"}, {38, "Joystick 2 Button 3"},
        {39, "Joystick 2 Button 4"}, {40, "Joystick 2 Button 5"}, {41, "Joystick 2 Button 6"},
        {42, "Joystick 2 Button 7"}, {43, "Joystick 2 Button 8"},
        {50, "Glob Left Button"}, {51, "Glob Right Button"},  {52, "Glob Middle Button"},
        {53, "Glob Left Pressed"}, {54, "Glob Right Pressed"}, {55, "Glob Middle Pressed"},
        {56, "Glob Left Released"}, {57, "Glob Right Released"}, {58, "Glob Middle Released"},
        {60, "Mouse Wheel Up"},   {61, "Mouse Wheel Down"}};
    return LOOKUP(names, subtype);
}

// Three runs of subtypes index arrays directly and the scattered ones use the table. The table has
// no code inside those runs; such a row would be unreachable, because the runs are tested first.
const char* Event_OtherName(int subtype) {
    static const char* const user[] = {
        "User Defined 0",  "User Defined 1",  "User Defined 2",  "User Defined 3",  "User Defined 4",
        "User Defined 5",  "User Defined 6",  "User Defined 7",  "User Defined 8",  "User Defined 9",
        "User Defined 10", "User Defined 11", "User Defined 12", "User Defined 13", "User Defined 14",
        "User Defined 15"};
    static const char* const outsideView[] = {"Outside View 0", "Outside View 1", "Outside View 2",
                                              "Outside View 3", "Outside View 4", "Outside View 5",
                                              "Outside View 6", "Outside View 7"};
    static const char* const boundaryView[] = {"Boundary View 0", "Boundary View 1", "Boundary View 2",
                                               "Boundary View 3", "Boundary View 4", "Boundary View 5",
                                               "Boundary View 6", "Boundary View 7"};
    static const CodeName names[] = {{0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},
                                     {3, "Game End"},     {4, "Room Start"},         {5, "Room End"},
                                     {6, "No More Lives"}, {7, "Animation End"},     {8, "End Of Path"},
                                     {9, "No More Health"}, {30, "Close Button"},    {58, "Animation Update"}};
    // Each range must be exactly as long as its array: 10 to 25 covers the 16 user texts, so
    // subtype 12 reads user[2]. Widening a range without adding texts would read past the end.
    if (InRange(subtype, 10, 25)) return user[subtype - 10];
    if (InRange(subtype, 40, 47)) return outsideView[subtype - 40];
    if (InRange(subtype, 50, 57)) return boundaryView[subtype - 50];
    return LOOKUP(names, subtype);
}

// Codes 64 to 66 have no row and give "<unknown>".
const char* Event_AsyncName(int subtype) {
    static const CodeName names[] = {{60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},
                                     {63, "Dialog"},       {67, "Cloud"},        {68, "Networking"},
                                     {69, "Steam"},        {70, "Social"},       {71, "Push"},
                                     {72, "Save-Load"},    {73, "Audio Recording"}, {74, "Audio Playback"},
                                     {75, "System Event"}};
    return LOOKUP(names, subtype);
}

// The key name is copied first: it may live in the other shared buffer.
static const char* WithKey(const char* before, int code) {
    // Long enough for the formatted key names, since g_NameBuffer has the same size.
    char key[64];
    snprintf(key, sizeof key, "%s", Event_KeyName(code));
    snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, "%s%s Key", before, key);
    return g_DisplayBuffer;
}

// Fixed texts are returned as literals and the others are built in g_DisplayBuffer, where snprintf
// cuts a text that is too long and still terminates it. Types without a case, such as 11, give
// "<Unknown Event>".
const char* Event_GetDisplayName(int type, int subtype) {
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2:
            snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, "Alarm Event for alarm %d", subtype);
            return g_DisplayBuffer;
        case 3:
            snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, " Step Event%d", subtype);
            return g_DisplayBuffer;
        case 4:
            snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, " Step Event%s", Object_GetName(subtype));
            return g_DisplayBuffer;
        case 5: return WithKey("Keyboard Event for ", subtype);
        case 6:
            snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, "Mouse Event for %s", Event_MouseName(subtype));
            return g_DisplayBuffer;
        case 7:
            // Subtypes from 60 up belong to the asynchronous table: 62 gives "Async Event: HTTP",
            // while 58 gives "Other Event: Animation Update".
            if (subtype < 60)
                snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, "Other Event: %s", Event_OtherName(subtype));
            else
                snprintf(g_DisplayBuffer, sizeof g_DisplayBuffer, "Async Event: %s", Event_AsyncName(subtype));
            return g_DisplayBuffer;
        case 8: return "Draw Event";
        case 9: return WithKey("Key Press Event for ", subtype);
        case 10: return WithKey("Key Release Event for ", subtype);
        case 14: return "PreCreate Event";
        default: return "<Unknown Event>";
    }
}
