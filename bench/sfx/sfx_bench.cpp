// The sound program's cost, against its budget of 60 s of one core for
// every sound of the game: a 10 s stereo stem with the instruments of the
// game's music, made and encoded to Ogg Vorbis as the build does. The
// figure times the seconds of music the recipes hold (levels.txt) gives
// the whole set's music share.
#include <benchmark/benchmark.h>

#include "sfx/Ogg.h"
#include "sfx/Sfx.h"

namespace {

// 5 bars at 120 beats a minute: 10 s. Bass, pad, arpeggio, lead and drums
// on the shared instruments' models.
const char* kStem = R"(
instrument kick
  sine freq 140 42 glide 0.07 decay 0.16 for 0.45 gain (vel * 1.1)
  noise for 0.012 highpass 2500 decay 0.003 gain (vel * 0.25)
end
instrument snare
  noise for 0.28 highpass 900 lowpass 8000 decay 0.07 gain (vel * 0.55)
  triangle for 0.12 freq 200 170 decay 0.04 gain (vel * 0.45)
end
instrument hat
  noise for 0.07 highpass 7500 decay 0.018 gain (vel * 0.22)
end
instrument bass
  saw lowpass (note * 8) (note * 2.5) q 1.3 decay 0.18 sustain 0.45 release 0.03 gain (vel * 0.5)
  square freq (note / 2) lowpass 300 decay 0.3 sustain 0.6 release 0.03 gain (vel * 0.25)
end
instrument strings
  saw for (len + 0.3) unison 4 16 vibrato 5.5 0.06 lowpass 2200 q 0.7 attack 0.18 release 0.3 gain (vel * 0.14)
end
instrument arpsynth
  square lowpass 2600 900 decay 0.1 sustain 0.25 release 0.04 gain (vel * 0.16)
end
instrument lead
  square vibrato 5 0.12 lowpass 2800 q 0.9 attack 0.015 release 0.08 gain (vel * 0.16)
end
music bench
  by "the benchmark"
  tempo 120
  bars 5
  layer stem
    play kick 1/16 "X . . x . . X . . . X . . . . ."
    play snare 1/16 ". . . . X . . . . . . . X . . x"
    play hat 1/16 "x x X x"
    arp bass 1/1 "Dm Bb Gm A Dm" rate 1/8 order root rhythm "X . x x . x x ." octave 2
    chords strings 1/1 "Dm Bb Gm A Dm" octave 3
    arp arpsynth 1/1 "Dm Bb Gm A Dm" rate 1/16 order updown octave 4
    play lead 1/8 "D5 - - - A4 - D5 E5 | F5 - E5 - D5 - C5 - | D5 - - - Bb4 - - - | . . F4 G4 A4 - Bb4 - | A4 - - - - - . ."
    echo 0.75 0.3 0.25
  end
end
)";

const sfx::SoundSet& Stem() {
    static const sfx::SoundSet set = sfx::SoundSet::ReadText(kStem, "bench.sfx");
    return set;
}

void BM_SynthesiseStem(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Stem().Make(0));
}
BENCHMARK(BM_SynthesiseStem)->Unit(benchmark::kMillisecond);

void BM_EncodeStem(benchmark::State& state) {
    const sfx::Rendered stem = Stem().Make(0)[0];
    for (auto _ : state) benchmark::DoNotOptimize(sfx::OggBytes(stem, sfx::OggQuality(stem.plan.kind)));
}
BENCHMARK(BM_EncodeStem)->Unit(benchmark::kMillisecond);

void BM_SynthesiseAndEncodeStem(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<sfx::Rendered> made = Stem().Make(0);
        benchmark::DoNotOptimize(sfx::OggBytes(made[0], sfx::OggQuality(made[0].plan.kind)));
    }
}
BENCHMARK(BM_SynthesiseAndEncodeStem)->Unit(benchmark::kMillisecond);

}  // namespace
