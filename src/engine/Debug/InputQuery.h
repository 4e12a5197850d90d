#pragma once
// The dialogs scripts open: a yes/no question, a line of text, a message,
// and a user name with a password. Modal ones block the calling script
// until answered; asynchronous ones return a request id at once and report
// the answer as an asynchronous event (subtype 63) with a ds_map.
//
// Every dialog is first offered to the dialog sink (platform/MessageBox.h).
// Without a display or with "-headless", a modal dialog answers Cancel or
// No at once ("caption: prompt" goes to the standard error stream), and an
// asynchronous request finishes as cancelled.
//
// Asynchronous requests wait on one queue and are shown one at a time,
// oldest first: the next is shown when the previous one's answer is
// collected, just before its event is raised. The shown dialog's answer
// is handed in once per frame by Dialog_ServeFrame. A modal dialog opened
// meanwhile keeps its answer to itself.

#include <cstddef>
#include <cstdint>
#include <string>

enum DialogRequestKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };
constexpr int32_t kDialogEventSubtype = 63;
// The answer and password buffers; longer texts are cut to one byte less.
constexpr size_t kDialogBufferSize = 8194;

// Modal. True for Yes.
bool Dialog_ShowQuestion(const char* caption, const char* text);
// Modal. On OK the answer replaces *result and the answer is true; on
// Cancel *result stays as it was.
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* result);

// Asynchronous; each returns the request id.
int32_t Dialog_RequestInputAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_RequestQuestionAsync(const char* caption, const char* text);
int32_t Dialog_RequestMessageAsync(const char* caption, const char* text);
int32_t Dialog_RequestLoginAsync(const char* userName, const char* password);

// Shows the oldest queued request (nothing when none is queued).
void DialogQueue_ShowNext();
// Unlinks the queued request with that id, then shows the next.
void DialogQueue_Remove(int32_t id);

// Finishes the request with that id: status, and the text (a memory-manager
// block the request takes) as its data. Nothing for an id not on the list
// (the text is freed).
void DialogRequest_Finish(int32_t id, int32_t status, char* text);
// The text is "name#password" (or empty); userLength is the name's length.
void DialogRequest_FinishLogin(int32_t id, int32_t userLength, char* text);

// Once per frame: the shown dialog's answer, once given, finishes its
// request.
void Dialog_ServeFrame();

// The shared buffers of the shown dialog: the default or answer (the
// login's user name) and the login's password.
const char* Dialog_AnswerBuffer();
const char* Dialog_PasswordBuffer();

// The number a text begins with (an optional sign, digits, a fraction);
// 0 when it begins with none.
double Dialog_LeadingNumber(const char* text);
