#pragma once
// Display names of events, keys and mouse, other and asynchronous
// subtypes, for error reports and the debugger. Formatted texts live in
// shared buffers that stay valid until the next call.

const char* Event_KeyName(int code);
const char* Event_MouseName(int subtype);
const char* Event_OtherName(int subtype);
const char* Event_AsyncName(int subtype);
const char* Event_GetDisplayName(int type, int subtype);
