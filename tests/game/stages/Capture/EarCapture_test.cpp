// The listener's master gain heard through OpenAL Soft's wave-file back
// end: the effects volume of System is the gain of every sound, so at 0 the
// game is silent however loud a sound plays, and at 1 the same sound is
// heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "game/GameRun.h"
#include "presentation/SoundEffectScripts.h"
#include "support/WaveCapture.h"

namespace {

using namespace ksl;

// A looping sword ring at the listener for a third of a second of real
// time, at the effects volume given; what the device mixed.
WaveSamples Heard(double effectsVolume) {
    WaveCapture_Install();
    std::string scenario = R"({"room": "rPlayground", "frames": 12, "system": {"sfxVol": )" +
                           std::to_string(effectsVolume) + "}}";
    gametest::Run run = gametest::RunGame(
        scenario, {},
        [](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            if (s.step == 1) {
                playSoundAtLoopEffect(self, self, snd::sfxSwordCockRing, RealOf(obj::Ear, kslVar_x),
                                      RealOf(obj::Ear, kslVar_y), 1, 2);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Each step waits for the mixer to have heard most of its time,
            // so that a loaded machine still captures the third of a second.
            WaveCapture_WaitForSeconds(s.step * 0.025, std::chrono::seconds(2));
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
    return WaveCapture_Read();
}

int Peak(const WaveSamples& w) {
    int peak = 0;
    for (const auto* channel : {&w.left, &w.right}) {
        for (int16_t s : *channel) peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(EarCapture, AnEffectsVolumeOfZeroIsSilence) {
    WaveSamples loud = Heard(1);
    ASSERT_GT(loud.Seconds(), 0.2) << "nothing was captured";
    EXPECT_GT(Peak(loud), 1000) << "the ring was not heard at full volume";
    WaveSamples silent = Heard(0);
    ASSERT_GT(silent.Seconds(), 0.2) << "nothing was captured";
    EXPECT_EQ(Peak(silent), 0);
}

}  // namespace
