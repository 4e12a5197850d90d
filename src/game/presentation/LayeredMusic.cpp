// LayeredMusic: the music of a match. Every layer of the stage's song loops
// from the start, and each step decides how loud each one plays: the drums
// follow how fast the fencers move, the melodic layers change at random
// and then hold a while, the mines' machine grows louder toward the
// centre, the end rooms fade the song as a fencer nears the far end, and
// the whole song fades in at the start. Visible, it draws its mixer.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/RightOfWay.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/VolumeControl.h"
#include "stages/Levels.h"

using namespace ksl;

namespace {


// Each stage's layers in the order they are listed, with the mixer's labels.
struct Layer {
    // Compared with System's level in Create, so a layer is listed and played when its stage is
    // the current one.
    int level;
    // The sound index is also the key in the mixer, volumes, ids and layerStrings maps.
    int32_t sound;
    const char* label;
};
constexpr Layer kLayers[] = {
    {kCastle, snd::music_Castle_Drms1, "DRUMS1"},
    {kCastle, snd::music_Castle_Drms2, "DRUMS2"},
    {kCastle, snd::music_Castle_Synth1, "SYNTH1"},
    {kCastle, snd::music_Castle_Synth2, "SYNTH2"},
    {kMines, snd::music_Mines_Synth1, "SYNTH1"},
    {kMines, snd::music_Mines_Synth2, "SYNTH2"},
    {kMines, snd::music_Mines_Synth4Part2, "SYNTH4_PT2"},
    {kMines, snd::music_Mines_Synth4Part3, "SYNTH4_PT_3"},
    {kMines, snd::music_Mines_BasicDrums, "BASIC_DRUMS"},
    {kMines, snd::music_Mines_Drums4Part2, "DRUMS_4_PT2"},
    {kMines, snd::music_Mines_MechanicalLayer, "MECHANICAL"},
    {kSky, snd::music_Clouds_SynthsPart1, "SYNTHS_PT1"},
    {kSky, snd::music_Clouds_SynthsPart2, "SYNTHS_PT2"},
    {kSky, snd::music_Clouds_SynthsPart3, "SYNTHS_PT3"},
    {kSky, snd::music_Clouds_SynthsPart4, "SYNTHS_PT4"},
    {kSky, snd::music_Clouds_Drums, "DRUMS"},
    {kWilds, snd::music_Forest_Drums, "DRUMS"},
    {kWilds, snd::music_Forest_Synth1, "SYNTH_1"},
    {kWilds, snd::music_Forest_Synth2, "SYNTH_2"},
    {kWilds, snd::music_Forest_Synth3, "SYNTH_3"},
};

// Game feel: how fast the levels follow, and the melodic rhythm in steps.
constexpr double kDrumsFall = 0.00555555555555556;  // from 1 to 0 in 180 still steps
// Each is the share of the remaining gap closed per step, so a change starts fast and flattens
// out; kFadeIn brings maximumVol to about half after 14 unpaused steps.
constexpr double kFadeIn = 0.05, kDipRecovery = 0.015, kLevelEasing = 0.05;
constexpr double kRerollEvery = 240, kRandomPhase = 720, kSetPhase = 1200, kSkySection = 960;
constexpr double kFencerSpread = 280;  // the distance at which the dip is fullest

// ---- The mixer's maps --------------------------------------------------------------------------

double Find(CInstance* self, CInstance* other, const CompiledNameCell& map, double layer) {
    return Call(kslFunc_ds_map_find_value, self, other, Get(self, map), layer).Real();
}
// ds_map_replace adds a key that is not there yet, which is how Create fills the mixer, volumes
// and ids maps.
void Put(CInstance* self, CInstance* other, const CompiledNameCell& map, double layer, const Value& v) {
    Call(kslFunc_ds_map_replace, self, other, Get(self, map), layer, v);
}
double Mixer(CInstance* self, CInstance* other, double layer) { return Find(self, other, kslVar_mixer, layer); }
void SetMixer(CInstance* self, CInstance* other, double layer, double v) { Put(self, other, kslVar_mixer, layer, v); }

// x eased toward y by k.
double Eased(double x, double y, double k) { return x + (y - x) * k; }
double EaseMixer(CInstance* self, CInstance* other, double layer, double target, double k) {
    // The new level is stored and also returned, so that MinesRules can derive a second drum layer
    // from it.
    const double v = Eased(Mixer(self, other, layer), target, k);
    SetMixer(self, other, layer, v);
    return v;
}
// A floor, not an assignment: a layer already louder keeps its level. It writes into the mixer
// itself, so the next easing starts from the raised value and the floor has to be applied again
// each step.
void RaiseMixer(CInstance* self, CInstance* other, double layer, double least) {
    SetMixer(self, other, layer, std::max(Mixer(self, other, layer), least));
}

double Clamp(CInstance* self, CInstance* other, double v, double lo, double hi) {
    return Call(kslFunc_clamp, self, other, v, lo, hi).Real();
}

// One of the values, from the shared generator.
template <class... V>
double OneOf(CInstance* self, CInstance* other, V... values) {
    // Repeating a value weights it: 1, 1, 2, 2, 3 gives 1 and 2 two chances in five each and 3 one
    // in five.
    return Call(kslFunc_choose, self, other, values...).Real();
}

bool ModeIs(CInstance* self, const char* mode) { return Same(Get(self, kslVar_mode), Value(mode)); }

// The first melodic choice of a match is always arrangement 1, and holds.
bool TakeFirstChoice(CInstance* self) {
    // Callers draw their random choice first and then let this override it, so the first choice
    // uses up the generator like any other. Clearing the flag makes the override happen once per
    // instance.
    if (!Is(self, kslVar_firstChoice)) return false;
    Set(self, kslVar_firstChoice, 0);
    return true;
}

// The melodic phases: in "random" a reroll every 240 steps until the
// phase has run 720, then "set" until 1200.
template <class Reroll>
void Phases(CInstance* self, CInstance* other, Reroll reroll, bool announce) {
    // The counter is read before the reroll, and Step_2 adds 1 after the rules. A new match
    // therefore rerolls at once on 0, while a return to "random" is next seen with counter 1 and
    // keeps the old arrangement until 240, then rerolls at 480 and 720 and leaves the phase at
    // 721.
    const double counter = Real(self, kslVar_counter);
    if (ModeIs(self, "random")) {
        if (Eq(Mod(counter, kRerollEvery), 0)) reroll();
        if (Gt(counter, kRandomPhase)) {
            if (announce) Call(kslFunc_show_debug_message, self, other, "music set to set");
            Set(self, kslVar_mode, "set");
            Set(self, kslVar_counter, 0);
        }
    } else if (Gt(counter, kSetPhase)) {
        Set(self, kslVar_mode, "random");
        Set(self, kslVar_counter, 0);
    }
}

// ---- Each stage's rules ------------------------------------------------------------------------

void CastleRules(CInstance* self, CInstance* other) {
    const double drums = Real(self, kslVar_DRUMS);
    // Both drum layers chase the same target, the second ten times more slowly, so it joins in
    // only after the fencers have kept moving for a while.
    EaseMixer(self, other, snd::music_Castle_Drms1, drums, 0.05);
    // Arrangement 3 has no synth layer, so the first drums are held at half or more to keep the
    // song from falling silent when nobody moves.
    if (Eq(Real(self, kslVar_SYNTH), 3)) RaiseMixer(self, other, snd::music_Castle_Drms1, 0.5);
    EaseMixer(self, other, snd::music_Castle_Drms2, drums, 0.005);
    Phases(self, other, [&] {
        Call(kslFunc_show_debug_message, self, other, "music set to random");
        SetMixer(self, other, snd::music_Castle_Synth1, 0);
        SetMixer(self, other, snd::music_Castle_Synth2, 0);
        // Arrangement 1 plays the first synth, 2 the second and 3 neither. Both were set to 0 just
        // before, so at most one sounds.
        Set(self, kslVar_SYNTH, OneOf(self, other, 1, 1, 2, 2, 3));
        if (TakeFirstChoice(self)) {
            Set(self, kslVar_SYNTH, 1);
            Set(self, kslVar_mode, "set");
        }
        // Read back from the instance because the first choice may have replaced the value drawn
        // above.
        const double synth = Real(self, kslVar_SYNTH);
        if (Eq(synth, 2)) SetMixer(self, other, snd::music_Castle_Synth2, 1);
        if (Eq(synth, 1)) SetMixer(self, other, snd::music_Castle_Synth1, 1);
    }, true);
    // The slow layer would otherwise outlast the fast one when the drums die down. If the first
    // has fallen to 0.2 while the second is still at 0.6, the second is cut to 0.2.
    SetMixer(self, other, snd::music_Castle_Drms2,
             std::min(Mixer(self, other, snd::music_Castle_Drms1), Mixer(self, other, snd::music_Castle_Drms2)));
}

// The machine layer by the room's place in the stage: loudest in the centre.
double MachineLevel(double roomCode) {
    const struct {
        double code, level;
    } kRooms[] = {{1, 1}, {2, 0.75}, {5, 0.75}, {3, 0.5}, {6, 0.5}, {9, 0.25}, {11, 0.25}};
    for (const auto& r : kRooms) {
        if (Eq(roomCode, r.code)) return r.level;
    }
    // Rooms not in the table, among them the end rooms 4 and 7, have no machine sound.
    return 0;
}

void MinesRules(CInstance* self, CInstance* other) {
    const double basic = EaseMixer(self, other, snd::music_Mines_BasicDrums, Real(self, kslVar_DRUMS), 0.05);
    // The target is three tenths of the basic drums as eased here, before the floor below can
    // raise them: basic drums at 0.8 give a target of 0.24.
    EaseMixer(self, other, snd::music_Mines_Drums4Part2, 0.3 * basic, 0.005);
    // With both main synths off the basic drums stay at half or more, because the two substitute
    // layers may have been drawn as silent too.
    if (Eq(Real(self, kslVar_SYNTH1), 0) && Eq(Real(self, kslVar_SYNTH2), 0)) {
        RaiseMixer(self, other, snd::music_Mines_BasicDrums, 0.5);
    }
    SetMixer(self, other, snd::music_Mines_MechanicalLayer, MachineLevel(GlobalReal(kslVar_roomCode)));
    Phases(self, other, [&] {
        for (int32_t layer : {snd::music_Mines_Synth1, snd::music_Mines_Synth2, snd::music_Mines_Synth4Part2,
                              snd::music_Mines_Synth4Part3}) {
            SetMixer(self, other, layer, 0);
        }
        Set(self, kslVar_SYNTH1, OneOf(self, other, 0, 1));
        // The drawn value is itself the layer's level, so 0.5 plays the second synth at half.
        Set(self, kslVar_SYNTH2, OneOf(self, other, 0, 0.5, 1));
        if (TakeFirstChoice(self)) {
            Set(self, kslVar_SYNTH1, 1);
            Set(self, kslVar_SYNTH2, 1);
            Set(self, kslVar_mode, "set");
        }
        const double synth1 = Real(self, kslVar_SYNTH1), synth2 = Real(self, kslVar_SYNTH2);
        SetMixer(self, other, snd::music_Mines_Synth2, synth2);
        // A part 4 layer can sound only in place of its silent partner, and then on an even
        // chance. With synth2 at 0.5 this one stays at 0; with synth2 at 0 it is either 0 or 1.
        SetMixer(self, other, snd::music_Mines_Synth4Part2, Eq(synth2, 0) ? OneOf(self, other, 0, 1) : 0);
        SetMixer(self, other, snd::music_Mines_Synth1, synth1);
        SetMixer(self, other, snd::music_Mines_Synth4Part3, Eq(synth1, 0) ? OneOf(self, other, 0, 1) : 0);
    }, false);
    SetMixer(self, other, snd::music_Mines_Drums4Part2,
             std::min(Mixer(self, other, snd::music_Mines_BasicDrums), Mixer(self, other, snd::music_Mines_Drums4Part2)));
}

// The sky's melody runs through four sections, each followed by itself or
// the next; it ignores the mode.
void SkyRules(CInstance* self, CInstance* other) {
    constexpr int32_t kSections[] = {snd::music_Clouds_SynthsPart1, snd::music_Clouds_SynthsPart2,
                                     snd::music_Clouds_SynthsPart3, snd::music_Clouds_SynthsPart4};
    EaseMixer(self, other, snd::music_Clouds_Drums, Real(self, kslVar_DRUMS), 0.05);
    // airPart is 0 only until the first pass, which lets the first section start without waiting.
    // Later ones wait until the counter reaches 961.
    if (!Gt(Real(self, kslVar_counter), kSkySection) && !Eq(Real(self, kslVar_airPart), 0)) return;
    Set(self, kslVar_counter, 0);
    double part = Real(self, kslVar_airPart) + 1;
    if (Gt(part, 4)) part = 1;
    Set(self, kslVar_airPart, part);
    const int current = Int(part);
    // The part counts on 1, 2, 3, 4, 1 whichever section is drawn. Part 2 plays section 2 or 3,
    // and part 4 plays 4 or 1, since 4 % 4 + 1 is 1.
    double section = OneOf(self, other, current, current % 4 + 1);
    if (TakeFirstChoice(self)) section = 1;
    for (int32_t layer : kSections) SetMixer(self, other, layer, 0);
    SetMixer(self, other, kSections[Int(section) - 1], 1);
}

void WildsRules(CInstance* self, CInstance* other) {
    constexpr int32_t kSynths[] = {snd::music_Forest_Synth1, snd::music_Forest_Synth2, snd::music_Forest_Synth3};
    EaseMixer(self, other, snd::music_Forest_Drums, Real(self, kslVar_DRUMS), 0.05);
    // Arrangement 4 matches none of the three synths below, so the drums carry the song at half
    // level or more.
    if (Eq(Real(self, kslVar_SYNTH), 4)) RaiseMixer(self, other, snd::music_Forest_Drums, 0.5);
    Phases(self, other, [&] {
        for (int32_t layer : kSynths) SetMixer(self, other, layer, 0);
        // Each synth has two chances in seven, and drums alone one in seven.
        Set(self, kslVar_SYNTH, OneOf(self, other, 1, 1, 2, 2, 3, 3, 4));
        if (TakeFirstChoice(self)) {
            Set(self, kslVar_SYNTH, 1);
            Set(self, kslVar_mode, "set");
        }
        const double synth = Real(self, kslVar_SYNTH);
        for (int i = 0; i < 3; ++i) {
            if (Eq(synth, i + 1)) SetMixer(self, other, kSynths[i], 1);
        }
    }, false);
}

void StageRules(CInstance* self, CInstance* other) {
    const struct {
        int level;
        void (*rules)(CInstance*, CInstance*);
    } kStages[] = {{kCastle, CastleRules}, {kMines, MinesRules}, {kSky, SkyRules}, {kWilds, WildsRules}};
    // The level is looked up afresh each step, while the layers were fixed in Create. A stage
    // added here also needs its entries in kLayers, or its rules would ease layers that have no
    // voice.
    const int level = Int(RealOf(obj::System, kslVar_level));
    for (const auto& stage : kStages) {
        if (stage.level == level) stage.rules(self, other);
    }
}

// ---- The step's other parts --------------------------------------------------------------------

// The music dips while the fencers stand close; without fencers it dips a little.
void DipFromFencers(CInstance* self, CInstance* other) {
    switch (Call(kslFunc_instance_number, self, other, obj::Man).Int()) {
    case 0: dipMusic(self, other, 0.8, false); break;
    case 1: dipMusic(self, other, 1, false); break;
    case 2: {
        const double d = std::fabs(RealOf(obj::YellowPlayer, kslVar_x) - RealOf(obj::OrangePlayer, kslVar_x));
        // The factor runs from 0.25 when the fencers share an x to 1.25 at 280 pixels or more; 140
        // pixels apart gives 0.75. Height does not count.
        dipMusic(self, other, Clamp(self, other, d / kFencerSpread, 0, 1) + 0.25, false);
        break;
    }
    default: break;
    }
}

// In the end rooms the song fades as a fencer nears the far end: 0 at the
// outer edge, a quarter at the inner one.
double EndRoomFactor(CInstance* self, CInstance* other) {
    const double code = GlobalReal(kslVar_roomCode);
    if (!Eq(code, 4) && !Eq(code, 7)) return 1;
    if (!Exists(self, other, obj::Man)) return 0;
    const double q = RealOf(obj::Man, kslVar_x) / Real(self, kslVar_room_width);
    // Room 4 has its far end at the left and room 7 at the right, so r is 0 at the far end in
    // both. Squaring makes the song drop early: halfway across, r is 0.5 and the factor 0.0625.
    const double r = Eq(code, 4) ? q : 1 - q;
    return Clamp(self, other, 0.25 * r * r, 0, 1);
}

void UpdateDrums(CInstance* self, CInstance* other) {
    const double v = Clamp(self, other, getManVelocity(self, other), 0, 1);
    const double drums = Real(self, kslVar_DRUMS);
    // Rises at once to the fencers' speed but falls by a fixed amount per step, so a short stop
    // hardly thins the drums. From 1 down to a speed of 0.2 takes about 144 steps.
    Set(self, kslVar_DRUMS, Lt(v, drums) ? Clamp(self, other, drums - kDrumsFall, 0, 1) : v);
}

// Every layer's level eases toward its target and sets its voice's gain.
void ApplyLevels(CInstance* self, CInstance* other, double endRoom) {
    const Value layers = Get(self, kslVar_layers);
    const double music = RealOf(obj::System, kslVar_musicVol), fade = Real(self, kslVar_maximumVol);
    const int n = Call(kslFunc_ds_list_size, self, other, layers).Int();
    for (int i = 0; i < n; ++i) {
        const double layer = Call(kslFunc_ds_list_find_value, self, other, layers, i).Real();
        // The mixer may jump between 0 and 1 on a reroll; easing the played level toward this
        // product turns the jump into a crossfade. A layer switched on at full fade goes 0, 0.05,
        // 0.0975 and so on.
        const double target = Mixer(self, other, layer) * endRoom * fade;
        const double level = Eased(Find(self, other, kslVar_volumes, layer), target, kLevelEasing);
        Put(self, other, kslVar_volumes, layer, level);
        // The player's music volume is multiplied in after the easing, so a changed setting is
        // heard at once. The gain time is 0 because the smoothing has already been done.
        Call(kslFunc_audio_sound_gain, self, other, Find(self, other, kslVar_ids, layer), level * music, 0);
    }
}

// Stops every voice and frees the instance's maps and list.
void StopAndFree(CInstance* self, CInstance* other) {
    const Value ids = Get(self, kslVar_ids);
    // Takes the first entry until none is left, so no key is followed after its deletion. The
    // voices must be stopped before the ids map goes, as it holds their handles.
    while (Call(kslFunc_ds_map_size, self, other, ids).Int() > 0) {
        const Value key = Call(kslFunc_ds_map_find_first, self, other, ids);
        Call(kslFunc_audio_stop_sound, self, other, Call(kslFunc_ds_map_find_value, self, other, ids, key));
        Call(kslFunc_ds_map_delete, self, other, ids, key);
    }
    // The variables keep their old handles after this, so the function must run no more than once
    // per instance.
    for (const CompiledNameCell* map : {&kslVar_ids, &kslVar_mixer, &kslVar_volumes, &kslVar_layerStrings}) {
        Call(kslFunc_ds_map_destroy, self, other, Get(self, *map));
    }
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_layers));
}

}  // namespace

void ksl_Object_LayeredMusic_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_mode, "random");
    Set(self, kslVar_counter, 0);
    Set(self, kslVar_firstChoice, 1);
    Set(self, kslVar_maximumVol, 0);
    const Value layers = Call(kslFunc_ds_list_create, self, other);
    Set(self, kslVar_layers, layers);
    for (const CompiledNameCell* map : {&kslVar_ids, &kslVar_mixer, &kslVar_volumes}) {
        Set(self, *map, Call(kslFunc_ds_map_create, self, other));
    }
    const int level = Int(RealOf(obj::System, kslVar_level));
    for (const Layer& l : kLayers) {
        if (l.level != level) continue;
        Call(kslFunc_ds_list_add, self, other, layers, l.sound);
        Put(self, other, kslVar_mixer, l.sound, 0);
        Put(self, other, kslVar_volumes, l.sound, 0);
        // All the stage's voices start in one event and keep looping, silent ones included. Layers
        // are brought in by gain alone, which keeps them in time with each other; starting one
        // later would break that.
        Put(self, other, kslVar_ids, l.sound, Call(kslFunc_audio_play_sound, self, other, l.sound, 1, true));
    }
    Set(self, kslVar_dipLevels, 1);
    const Value labels = Call(kslFunc_ds_map_create, self, other);
    Set(self, kslVar_layerStrings, labels);
    // Labels are stored for every stage, though Draw looks up just those of the listed layers.
    for (const Layer& l : kLayers) Call(kslFunc_ds_map_add, self, other, labels, l.sound, l.label);
    Set(self, kslVar_airPart, 0);
    // Matches no arrangement, so the drum floors of the castle and the wilds stay off until a
    // first choice is made.
    Set(self, kslVar_SYNTH, -1);
    Set(self, kslVar_SYNTH1, 0);
    Set(self, kslVar_SYNTH2, 0);
    Set(self, kslVar_DRUMS, 0);
}

// The dip and the voices' gains follow even while paused; the rest waits.
void ksl_Object_LayeredMusic_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DipFromFencers(self, other);
    double endRoom = 1;
    if (!paused(self, other)) {
        // DRUMS must be updated before the stage's rules read it, and the counter raised after
        // them, so that the first step sees 0 and picks an arrangement.
        UpdateDrums(self, other);
        StageRules(self, other);
        endRoom = EndRoomFactor(self, other);
        Add(self, kslVar_counter, 1);
        Set(self, kslVar_maximumVol, Eased(Real(self, kslVar_maximumVol), 1, kFadeIn));
        Set(self, kslVar_dipLevels, Eased(Real(self, kslVar_dipLevels), 1, kDipRecovery));
    }
    ApplyLevels(self, other, endRoom);
}

void ksl_Object_LayeredMusic_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    StopAndFree(self, other);
}

// Other event 3 is GameMaker's Game End, which does not run Destroy, so the voices and structures
// are released here as well.
void ksl_Object_LayeredMusic_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    StopAndFree(self, other);
}

// The mixer: each layer's label, its level as a green bar, its target as a
// magenta mark and the dipped target as a cyan one.
void ksl_Object_LayeredMusic_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kWidth = 200, kHeight = 80, kMagenta = 16711935, kCyan = 16776960;
    consoleStyle(self, other);
    drawSetHV(self, other, 2, 1);
    const double base = cameraCenterY(self, other) + 32;
    const Value layers = Get(self, kslVar_layers);
    const int n = Call(kslFunc_ds_list_size, self, other, layers).Int();
    // Covers 2 pixels either side of x; the level bar and both marks share it.
    auto bar = [&](double x, double top, double bottom, double colour) {
        Call(kslFunc_draw_rectangle_colour, self, other, x - 2, top, x + 2, bottom, colour, colour, colour, colour,
             false);
    };
    for (int i = 0; i < n; ++i) {
        const double layer = Call(kslFunc_ds_list_find_value, self, other, layers, i).Real();
        // The columns start at the left edge of a 200 pixel strip centred in the view: four layers
        // stand at -100, -50, 0 and 50 from the centre. The cast keeps i / n from being cut to 0.
        const double x = cameraCenterX(self, other) - kWidth / 2 + (static_cast<double>(i) / n) * kWidth;
        const Value label = Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_layerStrings), layer);
        Call(kslFunc_draw_text_ext_transformed_colour, self, other, x, base + 10, label, -1, 200, 1, 1, 45, kWhite,
             kWhite, kWhite, kWhite, 1);
        bar(x, base - kHeight * Find(self, other, kslVar_volumes, layer), base, kGreen);
        const double mixer = Mixer(self, other, layer);
        // y grows downward, so a louder layer is marked higher: a mixer level of 0.5 lies 40
        // pixels above the base. The dipped mark shows dipLevels, a factor that ApplyLevels does
        // not put into the gains.
        const double mark = base - kHeight * mixer, dipped = base - kHeight * mixer * Real(self, kslVar_dipLevels);
        bar(x, mark, mark + 1, kMagenta);
        bar(x, dipped, dipped + 1, kCyan);
    }
}
