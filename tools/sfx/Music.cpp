/*
 * Turns a "music" block into stereo loops in two stages. The constructor reads the block from top
 * to bottom, keeps each pattern as its unevaluated statement, and runs RenderPattern without an
 * output to find faults early. Render later runs RenderPattern again with a buffer: cells become
 * notes, notes go through the instrument's voices, and Mix adds the samples around the loop. Each
 * part then gets its echo and gain, and the levelling comes last because it needs the peaks of
 * finished parts. Nothing changes a recipe once it is built.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace sfx {

namespace {

constexpr double kFamilyCeiling = -1.5;  // dBFS: the whole family, with room for the encoder

// The words allowed after the cells. One list serves play, chords and arp alike, and RenderPattern
// checks rate, order and rhythm for all three, though just an arp uses them.
const std::vector<KeySpec> kPatternKeys = {
    {"gain", "n", 1}, {"pan", "n", 1}, {"transpose", "n", 1}, {"octave", "n", 1},
    {"bars", "nn", 2}, {"rate", "n", 1}, {"order", "t", 1}, {"rhythm", "t", 1},
};

// "up" has no branch in RenderPattern because the chord's tones already rise. A name added here
// without a branch there would pass the check and play as "up".
const std::vector<std::string> kOrders = {"up", "down", "updown", "root", "bounce"};

// Intervals are semitones above the root.
struct Quality {
    const char* suffix;
    std::vector<int> intervals;
};
// Longest suffixes first, so "m7" is not read as "m".
const Quality kQualities[] = {
    {"maj7", {0, 4, 7, 11}}, {"add9", {0, 4, 7, 14}}, {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},
    {"dim", {0, 3, 6}},      {"aug", {0, 4, 8}},      {"m7", {0, 3, 7, 10}}, {"m9", {0, 3, 7, 14}},
    {"7", {0, 4, 7, 10}},    {"5", {0, 7, 12}},       {"m", {0, 3, 7}},      {"", {0, 4, 7}},
};

// One note of a pattern.
struct Note {
    // Onset and length are in seconds, the onset counted from the start of one repeat. An hz of 0
    // marks a hit without a pitch.
    double onset, length, hz, velocity;
};

// Adds at positions modulo the loop, so a note ringing past the end continues at the start: in
// 1000 frames, sample 15 of a note starting at 990 lands on frame 5. The second modulo brings a
// negative start into range too.
void Mix(const std::vector<float>& samples, long start, double left, double right, std::vector<Channel>& out) {
    const long frames = static_cast<long>(out[0].size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t at = static_cast<size_t>(((start + static_cast<long>(i)) % frames + frames) % frames);
        out[0][at] += static_cast<float>(samples[i] * left);
        out[1][at] += static_cast<float>(samples[i] * right);
    }
}

// A ping-pong echo over a loop: two turns, so the echoes of the loop's end
// sound at its start.
void Echo(std::vector<Channel>& lr, long delay, double feedback, double mix) {
    const long n = static_cast<long>(lr[0].size());
    // A delay of no frames, or of the whole loop or more, leaves the sound dry.
    if (delay <= 0 || delay >= n) return;
    std::vector<double> wetL(static_cast<size_t>(n), 0.0), wetR(static_cast<size_t>(n), 0.0);
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < n; ++i) {
            const size_t j = static_cast<size_t>((i - delay + n) % n);
            const double in = 0.5 * (lr[0][j] + lr[1][j]);
            // The input enters on the left alone and each side feeds the other, which makes the
            // echoes alternate. With feedback 0.5, a click of 1 on both channels gives 1 on the
            // left after one delay, 0.5 on the right after two and 0.25 on the left after three.
            // The dry signal stays untouched until both turns are over, or the second would echo
            // echoes twice.
            const double left = in + feedback * wetR[j], right = feedback * wetL[j];
            wetL[static_cast<size_t>(i)] = left;
            wetR[static_cast<size_t>(i)] = right;
        }
    }
    for (long i = 0; i < n; ++i) {
        lr[0][static_cast<size_t>(i)] += static_cast<float>(mix * wetL[static_cast<size_t>(i)]);
        lr[1][static_cast<size_t>(i)] += static_cast<float>(mix * wetR[static_cast<size_t>(i)]);
    }
}

}  // namespace

// Splits the name into root and suffix: "F#m7" in octave 3 has the root F#3 and the suffix "m7",
// so its tones lie 0, 3, 7 and 10 semitones up. On failure `tones` keeps what it held.
bool ChordTones(const std::string& name, int octave, std::vector<double>* tones) {
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return false;
    size_t at = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) at = 2;
    double root;
    if (!NoteFrequency(name.substr(0, at) + std::to_string(octave), &root)) return false;
    const std::string suffix = name.substr(at);
    for (const Quality& q : kQualities) {
        // The whole remainder must match, so the empty suffix takes just a bare root such as "C",
        // and an unknown ending falls through to false.
        if (suffix != q.suffix) continue;
        tones->clear();
        for (int interval : q.intervals) tones->push_back(root * std::exp2(interval / 12.0));
        return true;
    }
    return false;
}

void ReadInstrument(const art::Statement& s, Instruments& into) {
    if (s.words.size() != 2) Fail(s.Where(), "\"instrument\" takes its name");
    std::vector<VoiceRecipe>& voices = into[s.words[1].text];
    // An entry that already has voices was defined before. Since a music block starts from a copy
    // of the shared instruments, it cannot redefine one of those either.
    if (!voices.empty()) Fail(s.Where(), "instrument " + s.words[1].text + " is defined twice");
    for (const art::Statement& v : s.body) voices.push_back(ReadVoice(v));
    if (voices.empty()) Fail(s.Where(), "instrument " + s.words[1].text + " has no voice");
}

// Order matters within the block: a part finds just the instruments, defines and layers above it.
// Tempo, bars and beats may stand anywhere, as lengths and pattern timing are worked out after the
// last statement.
MusicRecipe::MusicRecipe(const art::Statement& block, const Instruments& shared)
    : where_(block.Where()), instruments_(shared) {
    if (block.words.size() != 2) Fail(where_, "\"music\" takes the family's name");
    family_ = block.words[1].text;
    // An empty scope: these numbers cannot refer to "tempo" or "beat", as the keys of a pattern
    // can.
    art::Scope none;
    for (const art::Statement& s : block.body) {
        const std::string& k = s.Keyword();
        if (k == "by") {
            by_ = QuotedText(s);
        } else if (k == "tempo") {
            tempo_ = EvalWord(s, 1, none);
        } else if (k == "bars") {
            bars_ = static_cast<int>(EvalWord(s, 1, none));
        } else if (k == "beats") {
            beats_ = static_cast<int>(EvalWord(s, 1, none));
        } else if (k == "define") {
            if (s.words.size() != 3 || !s.words[2].quoted) Fail(s.Where(), "\"define\" takes a name and \"cells\"");
            // The added space keeps the last cell of one line apart from the first of the next.
            defines_[s.words[1].text] += " " + s.words[2].text;  // a long one goes on over lines
        } else if (k == "instrument") {
            ReadInstrument(s, instruments_);
        } else if (k == "layer" || k == "tune") {
            if (s.words.size() != 2) Fail(s.Where(), "\"" + k + "\" takes its name");
            Part part;
            part.plan.name = s.words[1].text;
            part.plan.kind = Kind::Music;
            part.plan.loop = true;
            part.plan.channels = 2;
            part.plan.where = s.Where();
            part.plan.family = k == "layer" ? family_ : "";
            for (const art::Statement& p : s.body) {
                const std::string& pk = p.Keyword();
                if (pk == "by") {
                    part.plan.by = QuotedText(p);
                } else if (pk == "gain") {
                    part.gain = EvalWord(p, 1, none);
                } else if (pk == "echo") {
                    part.echoBeats = EvalWord(p, 1, none);
                    part.echoFeedback = EvalWord(p, 2, none);
                    part.echoMix = EvalWord(p, 3, none);
                    if (part.echoFeedback < 0 || part.echoFeedback >= 0.9) Fail(p.Where(), "an echo's feedback is 0 to 0.9");
                } else if (pk == "bars" && k == "tune") {
                    part.bars = static_cast<int>(EvalWord(p, 1, none));
                } else if (pk == "use") {
                    if (p.words.size() != 2) Fail(p.Where(), "\"use\" takes a layer's name");
                    auto found = std::find_if(layers_.begin(), layers_.end(),
                                              [&](const Part& l) { return l.plan.name == p.words[1].text; });
                    if (found == layers_.end()) Fail(p.Where(), "\"use\" names no layer above it: " + p.words[1].text);
                    // Copies the patterns but not the layer's gain or echo. They are checked again
                    // against this part's own bars, so a pattern for bars 9 to 16 fails in a tune
                    // of 8.
                    part.patterns.insert(part.patterns.end(), found->patterns.begin(), found->patterns.end());
                } else if (pk == "play" || pk == "chords" || pk == "arp") {
                    if (p.words.size() < 4) Fail(p.Where(), "\"" + pk + "\" takes an instrument, a step and cells");
                    if (!instruments_.count(p.words[1].text)) Fail(p.Where(), "no instrument " + p.words[1].text + " above it");
                    Keys::Parse(p, 4, kPatternKeys);  // checked now, read when rendering
                    // The result is dropped; the call makes sure that a named define exists by
                    // now. The text is looked up again for rendering, so lines added to the define
                    // further down count as well.
                    Cells(p, 3);
                    part.patterns.push_back(p);
                } else {
                    Fail(p.Where(), "a " + k + " knows no \"" + pk + "\"");
                }
            }
            // Takes the block's "by" as read so far, so that line has to stand above the parts
            // relying on it.
            if (part.plan.by.empty()) part.plan.by = by_;
            if (part.patterns.empty()) Fail(s.Where(), part.plan.name + " plays nothing");
            (k == "layer" ? layers_ : tunes_).push_back(std::move(part));
        } else {
            Fail(s.Where(), "music knows no \"" + k + "\"");
        }
    }
    if (by_.empty()) Fail(where_, "music " + family_ + " needs a \"by\": what in the game plays it");
    // Written as a negated range so that a NaN fails too.
    if (!(tempo_ >= 30 && tempo_ <= 300)) Fail(where_, "a tempo is 30 to 300 beats a minute");
    if (bars_ < 1 || bars_ > 256 || beats_ < 1 || beats_ > 16) Fail(where_, "music needs 1 to 256 \"bars\" of 1 to 16 beats");
    const double barSeconds = beats_ * 60.0 / tempo_;
    for (std::vector<Part>* list : {&layers_, &tunes_}) {
        for (Part& part : *list) {
            // Layers accept no "bars" and so all get the family's length, which Render relies on
            // when it sums them.
            if (part.bars == 0) part.bars = bars_;
            if (part.bars < 1 || part.bars > 256) Fail(part.plan.where, "a tune lasts 1 to 256 bars");
            // Rounded once for the whole part, so no error builds up bar by bar: 4 bars of 4 beats
            // at 120 last 8 seconds, or 8 * kRate frames.
            part.plan.frames = std::lround(part.bars * barSeconds * kRate);
            // Faults of the patterns now rather than after minutes of synthesis.
            for (size_t i = 0; i < part.patterns.size(); ++i) RenderPattern(part, part.patterns[i], i, nullptr);
        }
    }
}

std::vector<Plan> MusicRecipe::Plans() const {
    std::vector<Plan> plans;
    for (const std::vector<Part>* list : {&layers_, &tunes_})
        for (const Part& part : *list) plans.push_back(part.plan);
    return plans;
}

std::vector<std::string> MusicRecipe::Cells(const art::Statement& s, size_t word) const {
    const art::Word& w = s.words[word];
    std::string text = w.text;
    if (!w.quoted) {
        auto found = defines_.find(w.text);
        if (found == defines_.end()) Fail(s.Where(), "\"" + w.text + "\" is neither \"cells\" nor a define above");
        text = found->second;
    }
    const std::vector<std::string> cells = SplitCells(text, s.Where());
    if (cells.empty()) Fail(s.Where(), "the pattern has no cells");
    return cells;
}

// Works out the timing, builds the notes of one repeat, then plays them once per repeat through
// each voice of the instrument. A check and a rendering share all the code up to the test of
// `out`, so they agree on what a valid pattern is.
void MusicRecipe::RenderPattern(const Part& part, const art::Statement& s, size_t index, std::vector<Channel>* out) const {
    const std::string kind = s.Keyword();
    // Seeded by part name and position, so a rendering can be repeated exactly and the earlier
    // check does not disturb it. Putting a pattern ahead of others renumbers them and changes
    // their random draws.
    art::Random random(art::HashName(part.plan.name + "/" + std::to_string(index)));
    art::Scope scope;
    scope.random = &random;
    scope.values["tempo"] = tempo_;
    scope.values["beat"] = 60.0 / tempo_;
    const Keys keys = Keys::Parse(s, 4, kPatternKeys);
    auto key = [&](const char* name, size_t i, double fallback) { return keys.Number(name, i, scope, fallback); };

    const double beat = 60.0 / tempo_, bar = beats_ * beat;
    // At 120 beats a minute a step of 1/16 is 0.0625 * 4 * 0.5 = 0.125 s.
    const double step = EvalWord(s, 2, scope) * 4.0 * beat;
    const std::vector<std::string> cells = Cells(s, 3);
    // Bars count from 1 and the last is included.
    const int first = static_cast<int>(key("bars", 0, 1)), last = static_cast<int>(key("bars", 1, part.bars));
    if (first < 1 || last > part.bars || first > last) Fail(s.Where(), "\"bars\" lies outside the part's bars");
    if (step <= 0) Fail(s.Where(), "the step must be above 0");
    const double span = (last - first + 1) * bar, length = static_cast<double>(cells.size()) * step;
    // 12 cells of 1/16 last 0.75 of a 4-beat bar: they fill 3 bars 4 times, but 4 bars 5.33 times,
    // which is refused. The tolerance absorbs floating-point error in the division, and the test
    // against 1 refuses a pattern longer than its bars.
    const double repeats = span / length;
    if (std::fabs(repeats - std::round(repeats)) > 1e-6 || std::round(repeats) < 1)
        Fail(s.Where(), "the pattern lasts " + std::to_string(length / bar) + " bars, which does not divide its " +
                            std::to_string(last - first + 1));
    const double transpose = std::exp2(key("transpose", 0, 0) / 12.0);
    const int octave = static_cast<int>(key("octave", 0, 3));
    const double rate = key("rate", 0, 1.0 / 16) * 4.0 * beat;
    const std::string order = keys.Text("order", 0, "up");
    if (std::find(kOrders.begin(), kOrders.end(), order) == kOrders.end())
        Fail(s.Where(), "an arp's order is up, down, updown, root or bounce");
    if (rate <= 0) Fail(s.Where(), "an arp's rate must be above 0");
    // An arp's rhythm: x plays, X accents, "-" holds, "." rests, counted in
    // steps of its rate from the start of the pattern.
    std::vector<std::string> rhythm = SplitCells(keys.Text("rhythm", 0, "X"), s.Where());
    for (const std::string& r : rhythm) {
        if (r != "x" && r != "X" && r != "-" && r != ".") Fail(s.Where(), "a rhythm has only x, X, - and .");
    }

    // The notes of one repeat, from the cells.
    std::vector<Note> notes;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string& c = cells[i];
        if (c == "." || c == "-") continue;
        // Counts the cell and the "-" after it: "C4 - - ." holds for 3 steps. A "-" at the very
        // start or after a rest has nothing to hold and stays silent.
        size_t held = 1;
        while (i + held < cells.size() && cells[i + held] == "-") ++held;
        const double onset = static_cast<double>(i) * step, len = static_cast<double>(held) * step;
        double hz = 0;
        std::vector<double> tones;
        if (kind == "play") {
            if (c == "x" || c == "X") {
                notes.push_back({onset, len, 0.0, c == "X" ? 1.0 : 0.75});
                continue;
            }
            if (!NoteFrequency(c, &hz)) Fail(s.Where(), "\"" + c + "\" is not a note, x or X");
            notes.push_back({onset, len, hz * transpose, 1.0});
            continue;
        }
        if (!ChordTones(c, octave, &tones)) Fail(s.Where(), "\"" + c + "\" is not a chord");
        for (double& t : tones) t *= transpose;
        if (kind == "chords") {
            // Dividing by the root of the tone count keeps the sum of squares at 1, so a chord of
            // four tones (0.5 each) is meant no louder than one of three (0.577 each).
            for (double t : tones) notes.push_back({onset, len, t, 1.0 / std::sqrt(static_cast<double>(tones.size()))});
            continue;
        }
        // A line over the chord while it holds, one note a step of the rhythm.
        if (tones.size() < 4) tones.push_back(tones[0] * 2.0);
        std::vector<double> cycle = tones;
        if (order == "down") std::reverse(cycle.begin(), cycle.end());
        // The turning points are not doubled: tones 0 1 2 3 cycle as 0 1 2 3 2 1. The cycle has at
        // least four tones here, as a triad has just gained its octave.
        if (order == "updown")
            for (size_t t = tones.size() - 2; t >= 1; --t) cycle.push_back(tones[t]);
        if (order == "root") cycle = {tones[0]};
        if (order == "bounce") cycle = {tones[0], tones[0] * 2.0};
        // This `first` counts rate steps from the pattern's start and hides the bar number above.
        // The rhythm therefore runs on across chord changes: a chord at step 8 under a rhythm of 3
        // cells begins on cell 2. `played` restarts with each chord and skips rests, so every
        // chord opens on the first tone of its order.
        const long count = std::lround(len / rate), first = std::lround(onset / rate);
        for (long n = 0, played = 0; n < count; ++n) {
            const std::string& r = rhythm[static_cast<size_t>(first + n) % rhythm.size()];
            if (r != "x" && r != "X") continue;
            // A hold ends with its chord, so no note rings on under the next one.
            long hold = 1;
            while (n + hold < count && rhythm[static_cast<size_t>(first + n + hold) % rhythm.size()] == "-") ++hold;
            notes.push_back({onset + static_cast<double>(n) * rate, static_cast<double>(hold) * rate,
                             cycle[static_cast<size_t>(played++) % cycle.size()], r == "X" ? 1.0 : 0.8});
        }
    }

    if (out == nullptr) return;  // checked only
    const std::vector<VoiceRecipe>& instrument = instruments_.at(s.words[1].text);
    const double gain = key("gain", 0, 1.0), pan = key("pan", 0, 0.0);
    const double start = (first - 1) * bar;
    // Each voice rendered draws the next random number, so repeats differ in their seeds, and
    // reordering these loops would change the sound.
    for (long r = 0; r < std::lround(repeats); ++r) {
        for (const Note& note : notes) {
            scope.values["note"] = note.hz;
            scope.values["len"] = note.length;
            // Velocity reaches the sound just through expressions that use "vel"; it is not
            // multiplied in below.
            scope.values["vel"] = note.velocity;
            const double onset = start + static_cast<double>(r) * length + note.onset;
            for (const VoiceRecipe& voice : instrument) {
                for (VoiceParams& p : EvaluateVoice(voice, scope, note.length)) {
                    // A voice without a pitch of its own plays the note's.
                    if (!voice.keys.Has("freq") && note.hz > 0) p.freq = note.hz;
                    p.gain *= gain;
                    double left, right;
                    PanGains(pan + p.pan, &left, &right);
                    const std::vector<float> samples = RenderVoice(p, random.Next(), false, 0);
                    Mix(samples, std::lround((onset + p.at) * kRate), left, right, *out);
                }
            }
        }
    }
}

// The echo runs over the finished loop, with note tails already wrapped, and the gain comes last
// so that it scales dry sound and echo together.
std::vector<Channel> MusicRecipe::RenderPart(const Part& part) const {
    std::vector<Channel> out(2, Channel(static_cast<size_t>(part.plan.frames), 0.0f));
    for (size_t i = 0; i < part.patterns.size(); ++i) RenderPattern(part, part.patterns[i], i, &out);
    if (part.echoMix > 0)
        Echo(out, std::lround(part.echoBeats * 60.0 / tempo_ * kRate), part.echoFeedback, part.echoMix);
    Scale(out, part.gain);
    return out;
}

std::vector<Rendered> MusicRecipe::Render() const {
    std::vector<Rendered> made;
    // The layers together: all at full gain peak under the family's ceiling.
    std::vector<Channel> sum(2, Channel(layers_.empty() ? 0 : static_cast<size_t>(layers_[0].plan.frames), 0.0f));
    // Layers can cancel each other in the sum, so a single layer may peak above it; the louder of
    // the two decides.
    double loudest = 0;
    for (const Part& part : layers_) {
        Rendered r{part.plan, RenderPart(part)};
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < sum[c].size(); ++i) sum[c][i] += r.channels[c][i];
        loudest = std::max(loudest, Peak(r.channels));
        made.push_back(std::move(r));
    }
    // One factor for all layers keeps their balance. A peak of 2 against a ceiling of about 0.84
    // scales each by 0.42; a quiet family is raised the same way, and a silent one is left alone
    // to avoid dividing by zero.
    const double ceiling = DbToGain(kFamilyCeiling), peak = std::max(Peak(sum), loudest);
    for (Rendered& r : made) {
        if (peak > 0) Scale(r.channels, ceiling / peak);
    }
    // Tunes are no part of the sum, so each is brought to the ceiling by its own peak.
    for (const Part& part : tunes_) {
        Rendered r{part.plan, RenderPart(part)};
        const double tunePeak = Peak(r.channels);
        if (tunePeak > 0) Scale(r.channels, ceiling / tunePeak);
        made.push_back(std::move(r));
    }
    return made;
}

}  // namespace sfx
