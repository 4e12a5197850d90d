/*
 * Plays one music file at a time through MCI text commands addressed to a numbered alias. MP3_Play
 * takes the next number, opens the file under it and starts it; the other functions then address
 * whichever number s_alias holds. State is not cached: MP3_IsActive and MP3_IsPlaying ask the
 * device for its mode on each call. Failures go to the console and are not returned to the caller.
 */
#include "Sound/MP3_Music.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Code/Console.h"
#include "Core/GameFilePath.h"
#include "platform/Mci.h"

float g_MusicVolume = 1.0f;

namespace {

// 0 when no alias is open.
int s_alias = 0;
// Meaningful only straight after a Send that returned false; a successful one leaves the old text
// in place.
char s_errorText[1024];

// Declared apart from its definition to carry the attribute, which lets the compiler check
// arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer results are cut at 4095 characters.
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Sends the command; an error puts its text in s_errorText and answers false.
bool Send(const std::string& command, char* reply = nullptr, uint32_t replySize = 0) {
    const uint32_t error = Mci_SendString(command.c_str(), reply, replySize);
    if (error == 0) return true;
    Mci_GetErrorString(error, s_errorText, sizeof s_errorText);
    return false;
}

// The alias's mode ("" when the query fails).
std::string Mode() {
    char reply[1024] = {};
    if (!Send(Format("status MediaFile%d mode", s_alias), reply, sizeof reply)) {
        g_OutputConsole.Output("error getting mp3 status - %s\n", s_errorText);
        return "";
    }
    return reply;
}

}  // namespace

void MP3_Play(const char* fileName, bool loop) {
    // A null name becomes an empty one, so the path is then just the game's directory.
    const std::string name = fileName != nullptr ? fileName : "";
    const std::string path = !name.empty() && (name[0] == '\\' || name[0] == '/') ? name
                                                                                 : Win32_GetGameDirectory() + name;
    const int n = ++s_alias;
    const char* p = path.c_str();
    // A failing command does not stop the later ones.
    if (!Send(Format("open \"%s\" type mpegvideo alias MediaFile%d", p, n))) {
        g_OutputConsole.Output("error opening mp3 file %s - %s\n", p, s_errorText);
    }
    if (!Send(Format("set MediaFile%d time format milliseconds", n))) {
        g_OutputConsole.Output("error opening set file time format for %s - %s\n", p, s_errorText);
    }
    if (!Send(Format("set MediaFile%d seek exactly on", n))) {
        g_OutputConsole.Output("error opening set file seek exactly for %s - %s\n", p, s_errorText);
    }
    if (!Send(Format(loop ? "play MediaFile%d repeat" : "play MediaFile%d", n))) {
        g_OutputConsole.Output("error playing file for %s - %s\n", p, s_errorText);
    }
    // Comes last because it needs s_alias set and the device open.
    MP3_SetVolume(g_MusicVolume);
}

void MP3_Stop() {
    // Testing for 0 first avoids querying an alias that was never opened, which would print an
    // error.
    if (s_alias == 0 || !MP3_IsActive()) return;
    if (!Send(Format("seek MediaFile%d to start", s_alias))) {
        g_OutputConsole.Output("error stopping mp3 file seeking - %s\n", s_errorText);
    }
    if (!Send(Format("stop MediaFile%d", s_alias))) g_OutputConsole.Output("error stopping mp3 - %s\n", s_errorText);
    if (!Send(Format("close MediaFile%d", s_alias))) g_OutputConsole.Output("error closing mp3 - %s\n", s_errorText);
    s_alias = 0;
}

void MP3_SetVolume(float volume) {
    if (s_alias == 0) return;
    // MCI's full volume is 1000, so 0.5 becomes 500. The value is not clamped here, nor stored in
    // g_MusicVolume.
    const int level = static_cast<int>(volume * 1000.0f);
    if (!Send(Format("setaudio MediaFile%d volume to %d", s_alias, level))) {
        g_OutputConsole.Output("error setting mp3 volume to %g(%d) - %s\n", volume, level, s_errorText);
    }
}

bool MP3_IsActive() {
    // One query serves both comparisons. A failed query gives "", which matches neither, so it
    // reads as inactive.
    const std::string mode = Mode();
    return strcasecmp(mode.c_str(), "playing") == 0 || strcasecmp(mode.c_str(), "paused") == 0;
}

bool MP3_IsPlaying() { return strcasecmp(Mode().c_str(), "playing") == 0; }
