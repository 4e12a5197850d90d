// The audio views of the debug overlay: what each playing OpenAL source of
// the pool holds and how far it has played.
#include <cstdio>

#include "Debug/DebugOverlay.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Main.h"

namespace {

constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0000FF;

// An integer of a buffer that exists; 0 otherwise (and no OpenAL error).
ALint BufferValue(ALint buffer, ALenum what) {
    ALint value = 0;
    if (buffer > 0 && alIsBuffer(static_cast<ALuint>(buffer))) alGetBufferi(static_cast<ALuint>(buffer), what, &value);
    return value;
}

void Print(float x, float y, const char* format, long long value, uint32_t colour = kWhite) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    DebugOverlay_PrintOutlined(x, y, text, kOutline, colour);
}

}  // namespace

void Audio_DrawDebugOverlay() {
    if (g_AudioSources == nullptr) return;
    const float w3 = DebugOverlay_TextWidth("MMM"), w5 = DebugOverlay_TextWidth("MMMMM");
    const float w8 = DebugOverlay_TextWidth("MMMMMMMM"), line = DebugOverlay_LineHeight();
    float y = 100.0f;
    for (int i = 0; i < g_AudioSourceCount; ++i) {
        const ALuint source = g_AudioSources[i];
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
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
        Print(x, y, "%lld", static_cast<long long>(gain * 65536.0f));
        x += w5;
        Print(x, y, "%08llx", static_cast<uint32_t>(offset));
        x += w8;
        for (ALint j = 0; j < queued; ++j) {
            DebugOverlay_DrawRect(x, y, x + 100, y + line, kWhite);
            Print(x + 40, y, "%lld", j, kBlue);
            if (j == 0 && size > 0) {
                // How far the first buffer has played.
                const float bytes = static_cast<float>(offset) * (BufferValue(buffer, AL_BITS) / 8) *
                                    static_cast<float>(BufferValue(buffer, AL_CHANNELS));
                const float bar = x + bytes * 100.0f / static_cast<float>(size);
                DebugOverlay_DrawRect(bar, y, bar + 1, y + line, kBlue);
            }
            x += 105;
        }
        y += line;
    }
}

void Audio_DebugSyncGroups() {}
