#pragma once
// Hears OpenAL through its loopback device: the mixer runs only when the
// test asks for samples, so what is heard does not depend on how late a
// loaded machine runs the test or OpenAL's own threads. The device's
// context is current while it lives. Set up as WaveCapture_Install does
// first (OpenAL reads that configuration at the first device it opens).

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <vector>

#include "support/WaveCapture.h"

class Loopback {
public:
    static constexpr int kRate = 44100;

    Loopback() : previous_(alcGetCurrentContext()) {
        const auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device_ = open != nullptr && render_ != nullptr ? open(nullptr) : nullptr;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        context_ = device_ != nullptr ? alcCreateContext(device_, attributes) : nullptr;
        if (context_ != nullptr) alcMakeContextCurrent(context_);
    }
    // The context current before comes back, unless another took over
    // meanwhile (one that ended OpenAL leaves none).
    ~Loopback() {
        if (context_ != nullptr && alcGetCurrentContext() == context_) alcMakeContextCurrent(previous_);
        if (context_ != nullptr) alcDestroyContext(context_);
        if (device_ != nullptr) alcCloseDevice(device_);
    }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    bool Open() const { return context_ != nullptr; }
    // Mixes `frames` more sample frames onto the end of `out`.
    void Render(WaveSamples& out, int frames) {
        out.rate = kRate;
        std::vector<int16_t> stereo(2 * static_cast<size_t>(frames));
        render_(device_, stereo.data(), frames);
        for (int i = 0; i < frames; ++i) {
            out.left.push_back(stereo[2 * i]);
            out.right.push_back(stereo[2 * i + 1]);
        }
    }

private:
    ALCcontext* previous_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};
