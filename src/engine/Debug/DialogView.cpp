/*
 * Shows modal question, message, input and login dialogs drawn with the debug overlay. Open turns
 * a fixed template into a pixel layout fitted to the wrapped prompt, TakeEvent edits the fields
 * and records the answer, and Draw centres the panel and paints it. Mouse hits are tested against
 * the frame that Draw last computed, so a dialog must be drawn before clicks can land correctly.
 * Answering does not close the dialog: answer leaves -1 and the owner calls Close.
 */
#include "Debug/DialogView.h"

#include <algorithm>
#include <cstring>

#include "Graphics/DebugOverlay.h"
#include "Platform/Text.h"
#include "platform/Keys.h"
#include "platform/Window.h"

namespace {

// One control of a template, in dialog units.
struct TemplateControl {
    DialogRole role;
    float x, y, width, height;
    const char* label;
    bool movesWithPrompt;   // below the prompt: moved when it grows
};

struct Template {
    float width, height;
    std::vector<TemplateControl> controls;
    bool centred;
};

// The templates are built on first use and shared from then on, so callers get a reference they
// must not change. Control order is also the drawing and hit-test order. Any kind without a case
// of its own gets the message template.
const Template& TemplateOf(DialogRequestKind kind) {
    static const Template kQuestion{319, 74,
                                    {{DialogRole::Accept, 60, 53, 50, 14, "Yes", true},
                                     {DialogRole::Reject, 211, 53, 50, 14, "No", true},
                                     {DialogRole::Prompt, 17, 16, 286, 30, "", false}},
                                    true};
    static const Template kInput{319, 74,
                                 {{DialogRole::Accept, 205, 53, 50, 14, "OK", true},
                                  {DialogRole::Reject, 262, 53, 50, 14, "Cancel", true},
                                  {DialogRole::Field, 17, 27, 282, 14, "", true},
                                  {DialogRole::Prompt, 17, 16, 248, 8, "", false}},
                                 false};
    static const Template kMessage{316, 92,
                                   {{DialogRole::Accept, 259, 71, 50, 14, "OK", true},
                                    {DialogRole::Prompt, 17, 14, 279, 51, "", false}},
                                   false};
    // This template has no prompt control, so a prompt passed with a login is not shown and
    // nothing moves or grows.
    static const Template kLogin{197, 82,
                                 {{DialogRole::Accept, 7, 61, 50, 14, "OK", false},
                                  {DialogRole::Reject, 140, 61, 50, 14, "Cancel", false},
                                  {DialogRole::Field, 55, 20, 124, 14, "", false},
                                  {DialogRole::PasswordField, 55, 38, 123, 14, "", false},
                                  {DialogRole::Label, 14, 20, 38, 12, "Username", false},
                                  {DialogRole::Label, 15, 39, 38, 12, "Password", false}},
                                 false};
    switch (kind) {
        case DIALOG_QUESTION: return kQuestion;
        case DIALOG_INPUT: return kInput;
        case DIALOG_LOGIN: return kLogin;
        case DIALOG_MESSAGE: break;
    }
    return kMessage;
}

// Four horizontal units make 6 pixels and eight vertical units make 13, so a 50 by 14 button
// becomes 75 by 22.75 pixels.
float PixelsX(float units) { return units * 6.0f / 4.0f; }
float PixelsY(float units) { return units * 13.0f / 8.0f; }

// Null for a template without a prompt, which callers must test for.
const TemplateControl* PromptOf(const Template& t) {
    for (const TemplateControl& c : t.controls)
        if (c.role == DialogRole::Prompt) return &c;
    return nullptr;
}

// A paragraph's words wrapped into lines no wider than `width`; a word
// wider than that stands on a line of its own.
void Wrap(const std::string& paragraph, float width, std::vector<std::string>* lines) {
    std::string line;
    size_t at = 0;
    // The test is <= so that an empty paragraph makes one pass and still yields one empty line.
    // Spaces at the start are lost, because the empty words before the first real one leave the
    // line empty.
    while (at <= paragraph.size()) {
        size_t end = paragraph.find(' ', at);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(at, end - at);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && DebugOverlay_TextWidth(joined.c_str()) > width) {
            lines->push_back(line);
            line = word;
        } else {
            line = joined;
        }
        at = end + 1;
    }
    lines->push_back(line);
}

// Appends one UTF-16 unit as UTF-8, pairing surrogates.
void AppendUnit(std::string* text, char16_t unit, char16_t* high) {
    // A high surrogate is only stored, and the text grows when its partner arrives in a later
    // call. A low one with nothing stored is dropped, and an ordinary unit discards a stored half.
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        *high = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (*high == 0) return;
        // For example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((uint32_t(*high) - 0xD800) << 10) + (unit - 0xDC00);
    }
    *high = 0;
    char bytes[4];
    text->append(bytes, size_t(Text_PutUTF8(bytes, cp) - bytes));
}

// Pops continuation bytes (10xxxxxx) until the lead byte has gone too, so one Backspace removes a
// whole character: for C3 A9 both bytes go. Empty text is left alone.
void RemoveLastCharacter(std::string* text) {
    while (!text->empty()) {
        const unsigned char last = static_cast<unsigned char>(text->back());
        text->pop_back();
        if ((last & 0xC0) != 0x80) return;   // the lead byte went
    }
}

// Counts the bytes that are not continuation bytes, one for each character of well-formed UTF-8.
size_t CodePoints(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Compared with CodePoints, so a four-byte character uses up one place, not four.
constexpr size_t kFieldMaxUnits = 4096;

constexpr uint32_t kPanel = 0xFFF0F0F0u;
constexpr uint32_t kBorder = 0xFF404040u;
constexpr uint32_t kCaptionBar = 0xFF2C5AA0u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kButton = 0xFFDCDCDCu;

// The border is a larger rectangle painted first and then covered by the fill, so it lies outside
// r and does not eat into the control's area.
void Frame(const DialogRect& r, uint32_t border, uint32_t fill, float thickness = 1) {
    DebugOverlay_DrawRect(r.x - thickness, r.y - thickness, r.width + 2 * thickness, r.height + 2 * thickness, border);
    DebugOverlay_DrawRect(r.x, r.y, r.width, r.height, fill);
}

// The overlay's text takes engine colours (red and blue in each other's
// place); the dialog's colours are vertex colours.
uint32_t EngineColour(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// The colours are converted here, so callers pass the same constants as for rectangles: 0xFF2C5AA0
// becomes 0xFFA05A2C. The text goes through "%s" because a percent sign in a prompt or field must
// not be read as a format.
void Print(float x, float y, const char* text, uint32_t background, uint32_t ink) {
    DebugOverlay_PrintOutlined(x, y, EngineColour(background), EngineColour(ink), "%s", text);
}

}  // namespace

// Prompt lines are spaced by this glyph metric, both when the height is computed and when they are
// drawn. The caption bar and the controls' text use DebugOverlay_LineHeight instead.
float DialogView_LineHeight() {
    return float(g_DebugOverlayGlyphMetrics['W' - DebugOverlay_FirstGlyph][3]);
}

float DialogView_TemplatePromptHeight(DialogRequestKind kind) {
    const TemplateControl* prompt = PromptOf(TemplateOf(kind));
    return prompt != nullptr ? PixelsY(prompt->height) : 0;
}

float DialogView_TemplateHeight(DialogRequestKind kind) { return PixelsY(TemplateOf(kind).height); }

// Control positions are relative to the panel's top left corner; Placed adds the frame's position
// later. A null prompt counts as empty text.
DialogLayout DialogView_Layout(DialogRequestKind kind, const char* prompt) {
    const Template& t = TemplateOf(kind);
    DialogLayout layout;
    layout.width = PixelsX(t.width);
    layout.height = PixelsY(t.height);
    layout.centred = t.centred;
    const TemplateControl* promptControl = PromptOf(t);
    float delta = 0;
    if (promptControl != nullptr) {
        const float width = PixelsX(promptControl->width);
        const std::string text = prompt != nullptr ? prompt : "";
        int lines = 0;
        size_t at = 0;
        while (at < text.size()) {
            // A carriage return ends a paragraph and a line feed only breaks a line inside one. In
            // "A\r\nB" the feed therefore opens the second paragraph, which wraps to an empty line
            // and "B".
            size_t end = text.find('\r', at);
            const size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos) end = text.size();
            std::string paragraph = text.substr(at, end - at);
            // A line feed breaks a line within its paragraph.
            size_t from = 0;
            int paragraphLines = 0;
            for (;;) {
                const size_t feed = paragraph.find('\n', from);
                std::vector<std::string> wrapped;
                Wrap(paragraph.substr(from, feed == std::string::npos ? std::string::npos : feed - from), width,
                     &wrapped);
                paragraphLines += int(wrapped.size());
                layout.promptLines.insert(layout.promptLines.end(), wrapped.begin(), wrapped.end());
                if (feed == std::string::npos) break;
                from = feed + 1;
            }
            // Each paragraph is counted one line taller than the text it adds to promptLines.
            // "A\rB" reserves four lines and draws two, which leaves the spare room below the
            // text.
            lines += paragraphLines + 1;
            at = next;
        }
        const float newHeight = float(lines) * DialogView_LineHeight();
        // The change can be negative, so a short prompt shrinks the dialog. A message prompt is
        // 82.875 pixels high in the template; one line of text at a line height of 16 needs 32,
        // which gives -50.875.
        delta = newHeight - PixelsY(promptControl->height);
        layout.height += delta;
    }
    for (const TemplateControl& c : t.controls) {
        DialogControl control{c.role, {PixelsX(c.x), PixelsY(c.y), PixelsX(c.width), PixelsY(c.height)}, c.label};
        if (c.role == DialogRole::Prompt) control.rect.height += delta;
        // Controls below the prompt shift by the amount it grew, so the gaps between them stay as
        // in the template.
        if (c.movesWithPrompt) control.rect.y += delta;
        layout.controls.push_back(control);
    }
    return layout;
}

// Resets all that an earlier dialog left behind, including half of a surrogate pair that could
// otherwise join the first character typed here. The frame is not set until Draw.
void DialogView::Open(DialogRequestKind dialogKind, const char* dialogCaption, const char* prompt,
                      const std::string& initialField, const std::string& initialPassword) {
    kind = dialogKind;
    caption = dialogCaption != nullptr ? dialogCaption : "";
    layout = DialogView_Layout(kind, prompt);
    field = initialField;
    password = initialPassword;
    focus = 0;
    answer = -1;
    highSurrogate = 0;
    open = true;
}

void DialogView::Close() {
    // Overwritten before clear(), which only sets the length and need not erase the characters.
    // The caller must copy field and password before closing; answer stays readable.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
    field.clear();
    open = false;
}

void DialogView::Press(DialogRole role) {
    // The first answer stands; later keys or clicks cannot change it.
    if (answer >= 0) return;
    // A message has nothing to refuse, so Escape gives 1 there as well.
    answer = role == DialogRole::Accept || kind == DIALOG_MESSAGE ? 1 : 0;
}

DialogRect DialogView::Placed(const DialogRect& r) const {
    return DialogRect{frame.x + r.x, frame.y + r.y, r.width, r.height};
}

// True means the dialog took the event. While open it also swallows releases, moves and the wheel,
// so that they do not reach whatever handles events after it.
bool DialogView::TakeEvent(const WindowEvent& e) {
    if (!open) return false;
    switch (e.msg) {
        case WindowMsg::KeyDown:
            if (e.key == VK_KEY_RETURN) Press(DialogRole::Accept);
            else if (e.key == VK_KEY_ESCAPE) Press(DialogRole::Reject);
            else if (e.key == VK_KEY_TAB && kind == DIALOG_LOGIN) focus = 1 - focus;
            else if (e.key == VK_KEY_BACK && (kind == DIALOG_INPUT || kind == DIALOG_LOGIN)) RemoveLastCharacter(&Focused());
            return true;
        case WindowMsg::Char:
            // Control characters and 127 are refused, so Return, Tab and Backspace, handled above
            // as keys, add no text. The length is tested before the append.
            if ((kind == DIALOG_INPUT || kind == DIALOG_LOGIN) && e.unit >= 32 && e.unit != 127 &&
                CodePoints(Focused()) < kFieldMaxUnits)
                AppendUnit(&Focused(), e.unit, &highSurrogate);
            return true;
        case WindowMsg::MouseDown:
            if (e.button == 1) {
                for (const DialogControl& c : layout.controls) {
                    if (!Placed(c.rect).Contains(float(e.x), float(e.y))) continue;
                    if (c.role == DialogRole::Accept || c.role == DialogRole::Reject) Press(c.role);
                    // Focus 0 is the text field and 1 the password field, the same values that Tab
                    // swaps.
                    if (c.role == DialogRole::Field) focus = 0;
                    if (c.role == DialogRole::PasswordField) focus = 1;
                }
            }
            return true;
        case WindowMsg::KeyUp:
        case WindowMsg::MouseUp:
        case WindowMsg::MouseMove:
        case WindowMsg::Wheel:
            return true;
        default:
            return false;
    }
}

void DialogView::Draw() {
    if (!open) return;
    int windowWidth = 0, windowHeight = 0;
    PlatformWindow_GetClientSize(&windowWidth, &windowHeight);
    const float line = DebugOverlay_LineHeight();
    const float bar = line + 6;
    frame.width = layout.width;
    frame.height = layout.height;
    // Recomputed at each draw, so the dialog follows a resized window. The cast drops the fraction
    // to start on a whole pixel: a question 478.5 wide in an 800 pixel window starts at 160, not
    // 160.75.
    frame.x = std::max(1.0f, float(int((float(windowWidth) - layout.width) / 2)));
    // The frame's y is the top of the panel, with the caption bar above it. Adding bar centres the
    // two together, and the lower limit keeps the caption on screen in a small window.
    frame.y = std::max(bar + 1, float(int((float(windowHeight) - layout.height + bar) / 2)));

    DebugOverlay_BeginDraw();
    Frame(DialogRect{frame.x, frame.y - bar, frame.width, frame.height + bar}, kBorder, kPanel);
    DebugOverlay_DrawRect(frame.x, frame.y - bar, frame.width, bar, kCaptionBar);
    Print(frame.x + 4, frame.y - bar + 3, caption.c_str(), kCaptionBar, kWhite);
    // Centres a line of text in a control 14 units high: 22.75 pixels with a line of 16 gives
    // 3.375. It stops at 0 when the font is taller than the control.
    const float textOffset = std::max(0.0f, (PixelsY(14) - line) / 2);
    for (const DialogControl& c : layout.controls) {
        const DialogRect r = Placed(c.rect);
        switch (c.role) {
            case DialogRole::Prompt: {
                float y = r.y;
                for (const std::string& text : layout.promptLines) {
                    const float x = layout.centred ? r.x + (r.width - DebugOverlay_TextWidth(text.c_str())) / 2 : r.x;
                    Print(x, y, text.c_str(), kPanel, kInk);
                    y += DialogView_LineHeight();
                }
                break;
            }
            case DialogRole::Label: Print(r.x, r.y, c.label, kPanel, kInk); break;
            case DialogRole::Field:
            case DialogRole::PasswordField: {
                const bool isPassword = c.role == DialogRole::PasswordField;
                Frame(r, (isPassword ? focus == 1 : focus == 0) ? kCaptionBar : kBorder, kWhite);
                // One asterisk stands for each character, not each byte, so an accented letter
                // shows as one.
                std::string shown = isPassword ? std::string(CodePoints(password), '*') : field;
                // The end of a long text stays in view.
                while (!shown.empty() && DebugOverlay_TextWidth(shown.c_str()) > r.width - 6) shown.erase(0, 1);
                Print(r.x + 3, r.y + textOffset, shown.c_str(), kWhite, kInk);
                break;
            }
            case DialogRole::Accept:
            case DialogRole::Reject: {
                // The thicker border marks the button that Return stands for.
                Frame(r, kBorder, kButton, c.role == DialogRole::Accept ? 2 : 1);
                Print(r.x + (r.width - DebugOverlay_TextWidth(c.label)) / 2, r.y + textOffset, c.label, kButton, kInk);
                break;
            }
        }
    }
    DebugOverlay_EndDraw();
}
