#pragma once
// A script dialog drawn in the game window with the built-in font: a
// caption bar, the prompt fitted to its text, edit fields (the password
// one masked) and buttons. Enter presses the default button, Escape Cancel
// or No, Tab moves between fields, a click presses a button or focuses a
// field. Sizes follow the dialog templates (dialog units of an 8-point
// face: 6 by 13 pixels per 4 by 8 units).

#include <string>
#include <vector>

#include "Debug/InputQuery.h"

struct WindowEvent;

struct DialogRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Roles of a dialog's controls.
enum class DialogRole { Accept, Reject, Field, PasswordField, Prompt, Label };

struct DialogControl {
    DialogRole role;
    DialogRect rect;       // inside the dialog's client area
    const char* label;     // buttons and labels
};

// A dialog's layout, its prompt fitted: the client area's size and the
// controls, before it is placed in the window.
struct DialogLayout {
    float width = 0, height = 0;
    std::vector<DialogControl> controls;
    std::vector<std::string> promptLines;   // the prompt as drawn
    bool centred = false;                   // the question's prompt is centred
};

// Fits the template of that kind to the prompt: the prompt's height
// becomes its line count times the height of "W" (every paragraph, ended by
// a carriage return, counts its wrapped lines plus one; an empty prompt
// none), the dialog grows or shrinks by the difference and the controls
// below move with it.
DialogLayout DialogView_Layout(DialogRequestKind kind, const char* prompt);
// The template's prompt height before fitting.
float DialogView_TemplatePromptHeight(DialogRequestKind kind);
float DialogView_TemplateHeight(DialogRequestKind kind);
float DialogView_LineHeight();

class DialogView {
public:
    void Open(DialogRequestKind kind, const char* caption, const char* prompt, const std::string& field,
              const std::string& password);
    void Close();
    bool IsOpen() const { return open; }
    // -1 while unanswered; 1 OK or Yes; 0 Cancel or No.
    int Answer() const { return answer; }
    // Takes the key, text and mouse events; true when it took it.
    bool TakeEvent(const WindowEvent& e);
    // Draws it centred over what the window shows.
    void Draw();

    std::string field;      // the input, the login's user name
    std::string password;   // the login's password

private:
    void Press(DialogRole role);
    std::string& Focused() { return focus == 1 ? password : field; }
    DialogRect Placed(const DialogRect& r) const;

    DialogRequestKind kind = DIALOG_MESSAGE;
    std::string caption;
    DialogLayout layout;
    DialogRect frame;        // client area in window pixels, as last drawn
    int focus = 0;           // 0 the first field, 1 the password
    int answer = -1;
    bool open = false;
    char16_t highSurrogate = 0;
};
