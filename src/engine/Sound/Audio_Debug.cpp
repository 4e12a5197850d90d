// The audio views of the debug overlay: what each playing OpenAL source of
// the pool holds and how far it has played, and a sync group's source and
// channels.
#include <cstdio>

#include "Graphics/DebugOverlay.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"

namespace {

constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0000FF;

// An integer of a buffer that exists; 0 otherwise (and no OpenAL error).
ALint BufferValue(ALint buffer, ALenum what) {
    // Stays 0 when the handle is refused, which lets callers read 0 as "no size known". The sign
    // test comes before the cast, since -1 would turn into a huge unsigned name.
    ALint value = 0;
    if (buffer > 0 && alIsBuffer(static_cast<ALuint>(buffer))) alGetBufferi(static_cast<ALuint>(buffer), what, &value);
    return value;
}

// The value travels as a long long whatever its source type, so each format given here has to use
// an ll conversion such as %lld or %08llx.
void Print(float x, float y, const char* format, long long value, uint32_t colour = kWhite) {
    DebugOverlay_PrintOutlined(x, y, kOutline, colour, format, value);
}

// A line of the sync-group view: white on a black outline unless coloured.
template <typename... Args>
void Line(float y, uint32_t colour, const char* format, Args... args) {
    char text[512];
    // Text beyond 511 characters is cut off. It is then printed through "%s", so a percent sign in
    // a sound's name is not read as a format.
    std::snprintf(text, sizeof text, format, args...);
    DebugOverlay_PrintOutlined(10.0f, y, 0xFF000000, colour, "%s", text);
}

// A channel line's colour: the source's state, and for a playing source
// whether the sound is heard.
uint32_t ChannelColour(ALint state, float gain) {
    switch (state) {
    case AL_INITIAL: return 0xff00ffff;
    case AL_PAUSED: return 0xffff0000;
    case AL_STOPPED: return 0xffff00ff;
    // AL_PLAYING is the state left for the default: a gain of 0.01 or less counts as unheard.
    default: return gain > 0.01f ? 0xff00ff00 : 0xff0000ff;
    }
}

}  // namespace

void Audio_DrawDebugOverlay() {
    if (!Audio_Wake() || g_AudioSources == nullptr) return;
    // Column widths are measured in capital Ms of the overlay's own font, so the columns keep
    // their spacing if the font changes.
    const float w3 = DebugOverlay_TextWidth("MMM"), w5 = DebugOverlay_TextWidth("MMMMM");
    const float w8 = DebugOverlay_TextWidth("MMMMMMMM"), line = DebugOverlay_LineHeight();
    float y = 100.0f;
    for (int i = 0; i < g_AudioSourceCount; ++i) {
        const ALuint source = g_AudioSources[i];
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A skipped source leaves no gap, because y only moves on at the end of a drawn row.
        if (state != AL_PLAYING) continue;
        // The -1 makes BufferValue answer 0 if no buffer can be read, and a size of 0 suppresses
        // the progress bar below.
        ALint queued = 0, processed = 0, buffer = -1, offset = 0;
        ALfloat gain = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(source, AL_BUFFER, &buffer);
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        const ALint size = BufferValue(buffer, AL_SIZE);

        float x = 10;
        Print(x, y, "%lld", source);
        x = w8 + 10;
        Print(x, y, "%lld", buffer);
        x += w8;
        Print(x, y, "%lld", processed);
        x += w3;
        Print(x, y, "%lld", queued);
        x += w3;
        // Gain is shown as a whole number with 65536 for 1.0, so a gain of 0.5 prints 32768.
        Print(x, y, "%lld", static_cast<long long>(gain * 65536.0f));
        x += w5;
        Print(x, y, "%08llx", static_cast<uint32_t>(offset));
        x += w8;
        for (ALint j = 0; j < queued; ++j) {
            DebugOverlay_DrawRect(x, y, 100, line, kWhite);
            Print(x + 40, y, "%lld", j, kBlue);
            // The size test also keeps the division below from dividing by zero.
            if (j == 0 && size > 0) {
                // How far the first buffer has played.
                const float bytes = static_cast<float>(offset) * (BufferValue(buffer, AL_BITS) / 8) *
                                    static_cast<float>(BufferValue(buffer, AL_CHANNELS));
                // Played bytes scaled to the 100 wide box: offset 11025 in 16-bit stereo is 44100
                // bytes, which in a buffer of 176400 puts the bar 25 in.
                const float bar = x + bytes * 100.0f / static_cast<float>(size);
                DebugOverlay_DrawRect(bar, y, 1, line, kBlue);
            }
            x += 105;
        }
        y += line;
    }
}

void Audio_DebugSyncGroups() { g_OggAudio.DrawSyncGroupDebug(); }

void COggAudio::DrawSyncGroupDebug() {
    // -1 means that no group has been picked for display.
    if (debugGroup == -1) return;
    const int32_t used = syncGroups.GetLength();
    COggSyncGroup* group = GetSyncGroup(debugGroup);
    if (group == nullptr || !group->running) {
        Line(100.0f, kWhite, "Audio Sync Count %d", used);
        return;
    }
    Line(100.0f, kWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails", used, group->index,
         group->soundsAdded, group->underruns.load());
    const float line = DebugOverlay_LineHeight();
    float y = 2 * line + 100.0f;
    ALint queued = 0, offset = 0, state = AL_INITIAL;
    alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    // Channel 0's sound supplies the channel count for the progress bar; without one the bar is
    // worked out as mono.
    const CSoundAsset* first = group->soundsAdded > 0 ? group->channels[0].pendingSound : nullptr;
    const int32_t firstChannels = first != nullptr ? first->channels : 1;
    for (ALint i = 0; i < queued; ++i) {
        const float x = 10.0f + 105.0f * static_cast<float>(i);
        DebugOverlay_DrawRect(x, y, 100, line, kWhite);
        if (i == 0) {
            const float bar = x + static_cast<float>(offset) * 100.0f * 2.0f * static_cast<float>(firstChannels) /
                                      OGG_BUFFER_BYTES;
            DebugOverlay_DrawRect(bar, y, 1, line, kBlue);
        }
    }
    // Shares its y with the boxes and is drawn after them, so the text lies on top.
    Line(y, kWhite, "%d buffers queued", queued);
    y += 2 * line;
    // Loaded once, so every channel line below is measured against the same moment.
    const int64_t position = group->publishedPosition.load();
    for (int32_t j = 0; j < group->soundsAdded; ++j) {
        CSoundAsset* sound = group->channels[j].pendingSound;
        int32_t rate = 44100;
        if (sound != nullptr) {
            // A rate of 0 or less means the sound's facts have not been read yet. They have to be
            // read before the rate, length and channel count are used below.
            if (sound->sampleRate <= 0) ReadSoundInfo(sound);
            rate = sound->sampleRate;
        }
        // The decoder is the thread's: the same length as the sound's facts tell.
        const long long length = sound != nullptr ? sound->pcmLength : 0;
        // A source that has not been started shows 0 bytes, while synclen still gives the full
        // length.
        const long long total = state == AL_INITIAL ? 0 : length;
        // The group's position keeps counting past the end of a shorter sound, so it is wrapped:
        // position 250000 in a length of 100000 shows 50000. The test avoids a modulo by zero.
        const long long at = length > 0 ? position % length : 0;
        Line(y, ChannelColour(state, sound != nullptr ? sound->gain : 0.0f),
             "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", j,
             sound != nullptr && sound->name != nullptr ? sound->name : "NULL", total,
             sound != nullptr ? sound->channels : 1, rate, length, at);
        y += line;
    }
}
