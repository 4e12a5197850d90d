/*
 * Drives the CD by sending MCI text commands to the "cdaudio" device and parsing the text that
 * comes back. Two pieces of state are shared: the single reply buffer, which the next command may
 * overwrite, and the device's time format, which decides how positions are read and written.
 * Functions that switch the format to milliseconds put it back to tmsf before they return. The
 * result code of a command is ignored, so a query shows failure only through the reply it parses.
 */
#include "Sound/CD_Audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Mci.h"

namespace {

// Every CD command takes this as its reply text; queries read it afterwards.
char s_reply[20];

void Send(const char* command) { Mci_SendString(command, s_reply, sizeof s_reply); }

void SendFormatted(const char* format, int a, int b = 0) {
    char command[256];
    std::snprintf(command, sizeof command, format, a, b);
    Send(command);
}

// Gives 0 for a reply that does not begin with a number. Read it before the next Send, including
// one hidden in CD_IsPresent.
int ReplyNumber() { return std::atoi(s_reply); }
bool ReplyIs(const char* text) { return std::strcmp(s_reply, text) == 0; }

// The two decimal characters of the reply at `at` (tt:mm:ss:ff).
int ReplyField(size_t at) {
    // A reply too short for the field, such as an empty one, counts as 0.
    if (std::strlen(s_reply) < at + 2) return 0;
    const char field[3] = {s_reply[at], s_reply[at + 1], '\0'};
    return std::atoi(field);
}

void SetTmsf() { Send("set cdaudio time format tmsf wait"); }

}  // namespace

void CD_Init() {
    Send("close cdaudio");
    Send("open cdaudio");
}

bool CD_IsPresent() {
    Send("open cdaudio");
    Send("status cdaudio media present");
    return ReplyIs("true");
}

int CD_GetTrackCount() {
    Send("open cdaudio");
    if (!CD_IsPresent()) return 0;
    Send("status cdaudio number of tracks");
    return ReplyNumber();
}

bool CD_IsPlaying() {
    Send("open cdaudio");
    if (!CD_IsPresent()) return false;
    Send("status cdaudio mode");
    return ReplyIs("playing");
}

bool CD_IsPaused() {
    Send("open cdaudio");
    if (!CD_IsPresent()) return false;
    Send("status cdaudio mode");
    // A stopped disc counts as paused too.
    return ReplyIs("paused") || ReplyIs("stopped");
}

int CD_GetTrack() {
    Send("open cdaudio");
    SetTmsf();
    if (!CD_IsPresent()) return 0;
    Send("status cdaudio position");
    return ReplyField(0);
}

int CD_GetLength() {
    Send("open cdaudio");
    Send("set cdaudio time format ms wait");
    int length = 0;
    if (CD_IsPresent()) {
        Send("status cdaudio length wait");
        length = ReplyNumber();
    }
    // Restored even with no disc, because the format was changed before the check.
    SetTmsf();
    return length;
}

int CD_GetTrackLength(int track) {
    Send("open cdaudio");
    if (track <= 0 || track > CD_GetTrackCount()) return 0;
    Send("set cdaudio time format milliseconds wait");
    int length = 0;
    if (CD_IsPresent()) {
        SendFormatted("status cdaudio length track %d", track);
        length = ReplyNumber();
    }
    SetTmsf();
    return length;
}

int CD_GetPosition() {
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    int position = 0;
    if (CD_IsPresent()) {
        Send("status cdaudio position");
        position = ReplyNumber();
    }
    SetTmsf();
    return position;
}

int CD_GetTrackPosition() {
    Send("open cdaudio");
    SetTmsf();
    if (!CD_IsPresent()) return 0;
    Send("status cdaudio position");
    // Minutes and seconds within the track; the frames are dropped. "03:01:25:10" gives (1 * 60 +
    // 25) * 1000 = 85000.
    return (ReplyField(3) * 60 + ReplyField(6)) * 1000;
}

void CD_Play(int first, int last) {
    if (!CD_IsPresent()) return;
    SetTmsf();
    if (last < first) return;
    if (first < 1) first = 1;
    if (last < CD_GetTrackCount()) {
        // In tmsf a bare number is the start of that track, so ending at last + 1 plays the last
        // track whole: 2 to 4 of 12 sends "from 2 to 5". The disc's final track has no successor,
        // hence the open-ended form below.
        SendFormatted("play cdaudio from %d to %d", first, last + 1);
    } else {
        SendFormatted("play cdaudio from %d", first);
    }
}

void CD_Stop() {
    if (CD_IsPresent()) Send("stop cdaudio");
}

void CD_Pause() {
    if (CD_IsPresent()) Send("pause cdaudio");
}

void CD_Resume() {
    if (CD_IsPresent()) Send("play cdaudio");
}

void CD_SetPosition(int milliseconds) {
    if (!CD_IsPresent()) return;
    Send("set cdaudio time format milliseconds wait");
    // CD_IsPlaying sends commands of its own here, but none of them changes the time format.
    SendFormatted(CD_IsPlaying() ? "play cdaudio from %d" : "seek cdaudio to %d", milliseconds);
    Send("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int milliseconds) {
    if (!CD_IsPresent()) return;
    const int track = CD_GetTrack();
    if (track <= 0) return;
    char position[64];
    // Track 3 at 85000 ms becomes "3:1:25"; the part below a second is cut off.
    std::snprintf(position, sizeof position, "%d:%d:%d", track, milliseconds / 60000, milliseconds % 60000 / 1000);
    SetTmsf();
    const std::string command = std::string(CD_IsPlaying() ? "play cdaudio from " : "seek cdaudio to ") + position;
    Send(command.c_str());
    Send("set cdaudio time format tmsf");
}

void CD_OpenDoor() {
    Send("open cdaudio");
    Send("set cdaudio door open");
}

void CD_CloseDoor() {
    Send("open cdaudio");
    Send("set cdaudio door closed");
}

std::string MCI_Command(const char* command) {
    char reply[256] = {};
    // The array is zeroed and its last byte is never offered, so the reply is always terminated.
    // s_reply stays untouched.
    Mci_SendString(command, reply, 255);
    return reply;
}
