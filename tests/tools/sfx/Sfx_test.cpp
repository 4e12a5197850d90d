// The sound program on small recipes: faults named where they are, effects
// levelled, loops that meet themselves, music families that keep time and
// headroom, and the same samples from every run.
#include <gtest/gtest.h>

#include <cmath>

#include "sfx/Dsp.h"
#include "sfx/Music.h"
#include "sfx/Sfx.h"
#include "tools/sfx/Seam.h"

using namespace sfx;

namespace {

// Every sound of a recipe text, made.
std::vector<Rendered> MakeAllOf(const std::string& text) {
    // The name given here is what a fault's message starts with, so the tests can look for
    // "t.sfx:" and a line number.
    const SoundSet set = SoundSet::ReadText(text, "t.sfx");
    std::vector<Rendered> made;
    // One job may make several sounds, so they are laid end to end in job order. Tests index the
    // result by the recipe's order, as with a music's layers and then its tune.
    for (size_t job = 0; job < set.JobCount(); ++job)
        for (Rendered& r : set.Make(job)) made.push_back(std::move(r));
    return made;
}

// The message of the fault a recipe raises, whether in reading or in making, or "" if it raises
// none. An empty message contains no line or reason, so a faulty recipe that is accepted fails its
// case. Exceptions of another type pass through and fail the test.
std::string FaultOf(const std::string& text) {
    try {
        MakeAllOf(text);
    } catch (const art::RecipeError& e) {
        return e.what();
    }
    return "";
}

// The text opens with a newline, which counts as its first line. Adding or removing a line here
// shifts every line number the fault cases expect.
const char* kInstrument = R"(
instrument beep
  sine decay 0.05 gain (vel * 0.5)
end
instrument hit
  noise for 0.05 decay 0.01
end
)";

TEST(Sfx, FaultsNameTheirLineAndReason) {
    struct Case {
        const char* text;
        // Counted within the case's own text, before the instruments are put in front.
        const char* line;
        const char* reason;
    };
    // A missing setting is reported at the line that opens the sound, a bad one at its own line.
    // The length (1 / 0 * 0) comes to not-a-number in floating point, which is neither below nor
    // above a limit, yet the range must refuse it. Three 1/4 steps fill 3/4 of a bar, which goes
    // 2.67 times into 2 bars.
    const Case cases[] = {
        {"sound a\n  length 0.1\n  sine\nend\n", "t.sfx:1:", "needs a \"by\""},
        {"sound a\n  by \"x\"\n  length 0.1\n  sine frq 3\nend\n", "t.sfx:4:", "\"frq\" is not a setting"},
        {"sound a\n  by \"x\"\n  length 0.1\n  sine freq\nend\n", "t.sfx:4:", "\"freq\" needs 1 values"},
        {"sound a\n  by \"x\"\n  length 0.1\n  sine at 0.05 for 0.1\nend\n", "t.sfx:4:", "runs past the end"},
        {"sound a\n  by \"x\"\n  length 0.1\n  voice vowel y\nend\n", "t.sfx:4:", "is not a vowel"},
        {"sound a\n  by \"x\"\n  length 0.1\n  stream\n  sine\nend\n", "t.sfx:1:", "needs \"loop\""},
        {"sound a\n  by \"x\"\n  length (1 / 0 * 0)\n  sine\nend\n", "t.sfx:3:", "lasts 0.001 to 120 s"},
        {"sound a\n  by \"x\"\n  length 0.1\n  square seq 0.05 \"C4 H4\"\nend\n", "t.sfx:4:", "\"H4\" is not a note"},
        {"sound a b a\n  by \"x\"\n  length 0.1\n  sine\nend\n", "t.sfx:1:", "a is made a second time"},
        {"music m\n  by \"x\"\n  bars 2\n  layer l\n    play beep 1/4 \"C4 D4 E4\"\n  end\nend\n", "t.sfx:5:",
         "does not divide its 2"},
        {"music m\n  by \"x\"\n  bars 1\n  layer l\n    play gong 1/4 \"C4\"\n  end\nend\n", "t.sfx:5:",
         "no instrument gong"},
        {"music m\n  by \"x\"\n  bars 1\n  layer l\n    chords beep 1/1 \"Qm\"\n  end\nend\n", "t.sfx:5:",
         "\"Qm\" is not a chord"},
        {"music m\n  by \"x\"\n  bars 1\n  layer l\n    play beep 1/4 \"C4*x\"\n  end\nend\n", "t.sfx:5:",
         "not a cell repeated"},
        {"music m\n  by \"x\"\n  bars 1\n  layer l\n    arp beep 1/1 \"C\" order sideways\n  end\nend\n", "t.sfx:5:",
         "an arp's order is"},
    };
    for (const Case& c : cases) {
        const std::string fault = FaultOf(std::string(kInstrument) + c.text);
        SCOPED_TRACE(c.text);
        // The instruments above take seven lines.
        const int line = std::stoi(std::string(c.line).substr(6)) + 7;
        EXPECT_NE(fault.find("t.sfx:" + std::to_string(line) + ":"), std::string::npos) << fault;
        EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
    }
}

TEST(Sfx, EffectsComeToOneLoudnessUnderTheCeiling) {
    // A crack over faint noise (its peaks far above its mean) and a soft sine.
    const std::vector<Rendered> made = MakeAllOf(R"(
sound crack
  by "x"
  length 0.4
  noise for 0.03 decay 0.005 gain 1
  noise gain 0.02
end
sound hum
  by "x"
  length 0.5
  sine freq 220 gain 0.01
end
)");
    ASSERT_EQ(made.size(), 2u);
    for (const Rendered& r : made) {
        SCOPED_TRACE(r.plan.name);
        ASSERT_EQ(r.channels.size(), 1u);
        EXPECT_EQ(r.channels[0].size(), static_cast<size_t>(r.plan.frames));
        // Gain that lifts the crack's mean lifts its peaks too, so loudness and ceiling are
        // checked on the same samples.
        EXPECT_NEAR(Loudness(r.channels), kEffectLoudness, 0.1);
        EXPECT_LE(Peak(r.channels), DbToGain(kPeakCeiling) + 1e-9);
    }
}

// The metal note starts at 0.6 s and lasts 0.5 s, so it ends 0.35 s past the 0.75 s loop. Without
// "loop" a sound that runs past its end is a fault.
TEST(Sfx, LoopsMeetThemselves) {
    // Filtered noise, a detuned buzz with wobbling pitch and a swept filter,
    // and a ringing note that runs over the end: each would click at the
    // seam if it started afresh there.
    const std::vector<Rendered> made = MakeAllOf(R"(
sound loop
  by "x"
  length 0.75
  loop
  noise bandpass 700 q 3 sweep 2 1 flutter 3 0.5
  saw freq 97 unison 3 20 wobble 4 0.5 lowpass 900 q 2 gain 0.4
  metal at 0.6 for 0.5 freq 1200 ratios "1 2.76" decay 0.2
end
)");
    ASSERT_EQ(made.size(), 1u);
    const Channel& s = made[0].channels[0];
    ASSERT_EQ(s.size(), static_cast<size_t>(0.75 * kRate));
    // Samples here are floats, so the hair is far smaller than the one a test on 16-bit samples
    // would need.
    EXPECT_TRUE(MeetsItself(s, 1e-4)) << SeamJump(s) << " against " << StepsAroundSeam(s);
    // The ring that ran over the end goes on at the start.
    EXPECT_GT(std::fabs(s[100]), 0.01);
}

TEST(Sfx, AFamilysLayersShareTheirLengthAndHeadroom) {
    const std::vector<Rendered> made = MakeAllOf(std::string(kInstrument) + R"(
music m
  by "x"
  tempo 120
  bars 2
  layer a
    play hit 1/4 ". X . . | . . . ."
  end
  layer b
    chords beep 1/1 "C G7" octave 4 gain 3
    echo 0.5 0.5 0.5
  end
  tune t
    bars 1
    arp beep 1/1 "Am" rate 1/8 order updown rhythm "X x - ."
  end
end
)");
    ASSERT_EQ(made.size(), 3u);
    // A beat lasts 0.5 s, so a bar is 2 s; the tune's own "bars 1" overrides the family's 2.
    const long bar = 2 * kRate;  // four beats at 120 a minute
    EXPECT_EQ(made[0].plan.frames, 2 * bar);
    EXPECT_EQ(made[1].plan.frames, 2 * bar);
    EXPECT_EQ(made[2].plan.frames, bar);
    EXPECT_EQ(made[0].plan.family, "m");
    // The tune stands outside the family, so it may differ in length and is left out of the sum
    // below.
    EXPECT_EQ(made[2].plan.family, "");
    std::vector<Channel> sum(2, Channel(static_cast<size_t>(2 * bar), 0.0f));
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(made[l].channels.size(), 2u);
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < sum[c].size(); ++i) sum[c][i] += made[l].channels[c][i];
    }
    // The layers are added sample by sample because each could keep under the limit alone and
    // still exceed it when played together. -1.5 dB is a factor of about 0.841.
    EXPECT_LE(Peak(sum), DbToGain(-1.5) + 1e-6);
    // The one hit lands on the second beat and nowhere else.
    const Channel& hits = made[0].channels[0];
    size_t first = 0;
    while (first < hits.size() && hits[first] == 0) ++first;
    // The pattern's first 1/4 is a rest, so the hit falls 0.5 s in. If no hit sounded, the search
    // would stop at the full length and fail here.
    EXPECT_NEAR(static_cast<double>(first), kRate / 2, 1.0);
    EXPECT_TRUE(MeetsItself(made[1].channels[0], 1e-4));
}

TEST(Sfx, VariantsDifferAndEveryRunIsTheSame) {
    const char* text = R"(
sound a b
  by "x"
  length (0.1 + rand(0, 0.1))
  noise lowpass (rand(500, 3000)) decay 0.03
end
)";
    // Each call reads the text anew, so equal results show that the random values don't carry over
    // from an earlier run.
    const std::vector<Rendered> first = MakeAllOf(text), second = MakeAllOf(text);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].channels, first[1].channels);
    // Compared exactly, with no tolerance: every sample must be the same.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(first[i].channels, second[i].channels);
}

TEST(Sfx, NotesAndChords) {
    struct Note {
        const char* name;
        double hz;
    };
    // Equal temperament from A4: C4 lies nine semitones below, 440 * 2^(-9/12) = 261.626.
    for (const Note& n : {Note{"A4", 440.0}, Note{"C4", 261.626}, Note{"Bb2", 116.541}, Note{"F#3", 184.997}}) {
        double hz = 0;
        ASSERT_TRUE(NoteFrequency(n.name, &hz)) << n.name;
        EXPECT_NEAR(hz, n.hz, 0.01) << n.name;
    }
    // A name needs a capital letter from A to G and a single octave digit, so "A" and "C#" fail
    // for lack of an octave and "A44" for a digit too many.
    double hz;
    for (const char* bad : {"H4", "A", "A44", "a4", "C#"}) EXPECT_FALSE(NoteFrequency(bad, &hz)) << bad;

    std::vector<double> tones;
    ASSERT_TRUE(ChordTones("Dm", 3, &tones));
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_NEAR(tones[0], 146.832, 0.01);  // D3
    EXPECT_NEAR(tones[1], 174.614, 0.01);  // F3
    EXPECT_NEAR(tones[2], 220.0, 0.01);    // A3
    // The vector still holds Dm's three tones; a size of 4 shows that the call replaces them
    // instead of adding to them.
    ASSERT_TRUE(ChordTones("Ebmaj7", 3, &tones));
    EXPECT_EQ(tones.size(), 4u);
    ASSERT_TRUE(ChordTones("F#m7", 2, &tones));
    // The fourth tone is a minor seventh, ten semitones above the root, a ratio of about 1.782.
    EXPECT_NEAR(tones[3] / tones[0], std::exp2(10 / 12.0), 1e-9);
    // All that follows the root must be a known chord kind: "Dmm" is refused although it begins
    // with the valid "Dm".
    for (const char* bad : {"", "H", "Cx", "Dmm"}) EXPECT_FALSE(ChordTones(bad, 3, &tones)) << bad;
}

}  // namespace
