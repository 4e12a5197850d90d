// The rooms' creation code on the real game data, in process: a tour of
// every room in room order reads the position code and the sword rule each
// leaves, the pass-through rooms' one frame, the tournament made anew, the
// controls titles, the sky's faint background, and the order in which a
// room's codes and its instances' events run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Object/Event.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Room/Room_Main.h"
#include "Script/Code_Class.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

// What entering a room leaves: its index and, after its first frame, the
// room it is in (a pass-through room has gone on), the globals roomCode,
// swords and editPlayerSlot, and what the tour looks at.
struct Visit {
    int32_t room = -1, after = -1;
    double roomCode = 0;
    std::string swords;         // "1", "0" or "unset"
    std::string editPlayerSlot;  // likewise
    double tournament = -1;
    int tournaments = 0;
    std::vector<std::string> coded;  // what the placed instances' codes set
};

// The variables that instance codes set, of every instance that has them,
// named by the instance's place (the wind band, which follows the camera,
// by the place it was put at).
std::vector<std::string> Coded() {
    std::vector<std::string> out;
    CInstance* self = System();
    auto each = [&](int32_t object, const char* name, auto describe, const CompiledNameCell& at = kslVar_x) {
        for (With w(self, self, object); w.Next();) {
            out.push_back(std::string(name) + " " + Number(Real(self, at)) + ": " + describe(self));
        }
    };
    each(obj::BackgroundParallaxReference, "reference", [](CInstance* i) {
        return Number(Real(i, kslVar_backgroundIndex)) + " depth " + Number(Real(i, kslVar_depth));
    });
    each(obj::Rain, "rain", [](CInstance* i) {
        Value v = Get(i, kslVar_intensity);
        char text[32];
        std::snprintf(text, sizeof text, "%g", v.IsNumber() ? v.Real() : -1.0);
        return std::string(text);
    });
    each(
        obj::WindSurface, "wind",
        [](CInstance* i) {
            Value v = Get(i, kslVar_type);
            return v.IsString() ? std::string(v.Text()) : std::string("-");
        },
        kslVar_xstart);
    each(obj::Pedestal, "pedestal", [](CInstance* i) { return "depth " + Number(Real(i, kslVar_depth)); });
    each(obj::Smoosher, "smoosher", [](CInstance* i) { return "y " + Number(Real(i, kslVar_y)); });
    return out;
}

std::string GlobalNow(const CompiledNameCell& variable) {
    Value v = Global(variable);
    return v.IsNumber() ? Number(v.Real()) : "unset";
}

// Every room after the start-up room, in room order; rTournamentIntro a
// second time at the end. Each is asked for after a step, entered as that
// frame ends, and read after its first step and its second.
std::vector<Visit> Tour(std::map<int32_t, std::function<void()>> checks = {}) {
    std::vector<int32_t> rooms;
    for (int32_t r = 1; r < 62; ++r) rooms.push_back(r);
    rooms.push_back(rm::rTournamentIntro);
    std::vector<Visit> visits;
    int next = 0;
    RunGame("{\"frames\": " + std::to_string(2 * rooms.size() + 2) + "}", {}, [&](const sim::SimStep& s) {
        CInstance* self = System();
        if (s.step % 2 == 1 && next > 0) {
            Visit& v = visits.back();
            v.room = CurrentRoomIndex;
            v.roomCode = GlobalReal(kslVar_roomCode);
            v.swords = GlobalNow(kslVar_swords);
            v.editPlayerSlot = GlobalNow(kslVar_editPlayerSlot);
            v.tournament = First(obj::Tournament) ? First(obj::Tournament)->id : -1;
            v.tournaments = Builtin("instance_number", obj::Tournament).Int();
            v.coded = Coded();
            auto check = checks.find(v.room);
            if (check != checks.end()) check->second();
        }
        if (s.step % 2 == 0 && next > 0) visits.back().after = CurrentRoomIndex;
        if (s.step % 2 == 0 && next < static_cast<int>(rooms.size())) {
            // A match carried along would play on in every room.
            kill(self, self, obj::Match);
            visits.push_back({});
            Call(kslFunc_room_goto, self, self, rooms[next++]);
        }
    });
    return visits;
}

TEST(RoomCreationCode, EveryRoomLeavesItsPositionAndSwords) {
    ConsoleLines console;
    std::string controlsText;
    double controlsColour = -1, skyAlpha = -1;
    std::vector<Visit> visits = Tour({
        {rm::rControlsRoom,
         [&] {
             CInstance* self = System();
             for (With w(self, self, obj::PlayerControlTitle); w.Next();) {
                 if (Real(self, kslVar_x) != 208) continue;
                 controlsText = Get(self, kslVar_text).Text();
                 controlsColour = Real(self, kslVar_image_blend);
             }
         }},
        {rm::rSkyCenter, [&] { skyAlpha = Get(System(), kslVar_background_alpha, 0).Real(); }},
        // A slot edited before the example room, which puts it back.
        {rm::rInitInputManager, [&] { SetGlobal(kslVar_editPlayerSlot, 2); }},
    });
    ASSERT_EQ(visits.size(), 62u);
    // Expected position codes and swords, room by room: "-" keeps what
    // the room before left.
    struct Row {
        int32_t room;
        double roomCode;
        const char* swords;
    };
    const Row stage[] = {
        {rm::rCastleLeftEnd, 4, "-"}, {rm::rCastleLeftB, 3, "-"}, {rm::rCastleLeftA, 2, "-"},
        {rm::rCastleCenter, 1, "1"}, {rm::rCastleRightA, 5, "-"}, {rm::rCastleRightB, 6, "-"},
        {rm::rCastleRightEnd, 7, "-"}, {rm::rCastleSuddenDeath, 8, "1"},
        {rm::rMinesLeftEnd, 4, "-"}, {rm::rMinesLeftC, 11, "1"}, {rm::rMinesLeftB, 3, "1"}, {rm::rMinesLeftA, 2, "1"},
        {rm::rMinesCenter, 1, "1"}, {rm::rMinesRightA, 5, "1"}, {rm::rMinesRightB, 6, "1"},
        {rm::rMinesRightC, 9, "1"}, {rm::rMinesRightEnd, 7, "-"}, {rm::rMinesSuddenDeath, 8, "1"},
        {rm::rPlayground, 1, "1"},
        {rm::rSkyLeftEnd, 4, "-"}, {rm::rSkyLeftB, 3, "1"}, {rm::rSkyLeftA, 2, "1"}, {rm::rSkyCenter, 1, "1"},
        {rm::rSkyRightA, 5, "1"}, {rm::rSkyRightB, 6, "1"}, {rm::rSkyRightEnd, 7, "-"},
        {rm::rSkySuddenDeath, 8, "1"},
        {rm::rWildsLeftEnd, 4, "-"}, {rm::rWildsLeftB, 3, "-"}, {rm::rWildsLeftA, 2, "-"},
        {rm::rWildsCenter, 1, "1"}, {rm::rWildsRightA, 5, "-"}, {rm::rWildsRightB, 6, "-"},
        {rm::rWildsRightEnd, 7, "-"}, {rm::rWildsSuddenDeath, 8, "1"},
    };
    std::map<int32_t, Row> expected;
    for (const Row& r : stage) expected[r.room] = r;
    for (const Row& r : std::vector<Row>{{rm::rCastleBCenter, 1, "1"},
                                         {rm::rCaslteBRightA, 5, "1"},
                                         {rm::rChallengeMode, 1, "1"},
                                         {rm::rControlsRoom, 1, "1"},
                                         {rm::rTutorial, 1, "0"},
                                         {rm::rPreMatch, 1, "1"}}) {
        expected[r.room] = r;
    }
    double roomCode = -1;
    std::string swords = "unset";
    for (size_t i = 0; i + 1 < visits.size(); ++i) {
        const Visit& v = visits[i];
        int32_t asked = static_cast<int32_t>(i) + 1;
        auto row = expected.find(asked);
        if (row != expected.end()) {
            roomCode = row->second.roomCode;
            if (std::string(row->second.swords) != "-") swords = row->second.swords;
        }
        EXPECT_EQ(v.roomCode, roomCode) << "room " << asked;
        EXPECT_EQ(v.swords, swords) << "room " << asked;
        EXPECT_EQ(v.editPlayerSlot, asked < rm::rExampleRoom ? "unset" : "-1") << "room " << asked;
    }
    // The example room's code left its mark on the rooms after it.
    EXPECT_EQ(visits[rm::rInitInputManager - 1].after, rm::rExampleRoom);
    EXPECT_EQ(visits.back().editPlayerSlot, "-1");
    // The pass-through rooms live one frame and go on.
    EXPECT_EQ(visits[rm::rForceStartLevel - 1].room, rm::rForceStartLevel);
    EXPECT_EQ(visits[rm::rForceStartLevel - 1].after, rm::rCastleBCenter);
    EXPECT_EQ(visits[rm::rTournamentIntro - 1].room, rm::rTournamentIntro);
    EXPECT_EQ(visits[rm::rTournamentIntro - 1].after, rm::rShowLadder);
    // Each visit to the intro leaves one new tournament.
    EXPECT_GE(visits[rm::rTournamentIntro - 1].tournament, 0);
    EXPECT_EQ(visits[rm::rTournamentIntro - 1].tournaments, 1);
    EXPECT_EQ(visits.back().tournaments, 1);
    EXPECT_GT(visits.back().tournament, visits[rm::rTournamentIntro - 1].tournament);
    EXPECT_EQ(visits.back().after, rm::rShowLadder);
    EXPECT_EQ(controlsText, "player 2");
    EXPECT_EQ(controlsColour, 4235519);
    EXPECT_FLOAT_EQ(skyAlpha, 0.1f);
    EXPECT_EQ(console.Count("waiting room"), 1);
    // The placed instances' codes: a reference's background and depth, a
    // rain's intensity, a wind's motion, the pedestal's depth, the crusher's
    // place. Instances whose code sets nothing keep their Create's values.
    using Coded = std::vector<std::string>;
    const std::map<int32_t, Coded> coded = {
        {rm::rMinesCenter, {"smoosher 32: y 400", "smoosher 448: y 416"}},
        {rm::rSkyLeftA, {"wind 416: swirly"}},
        {rm::rSkyRightA, {"reference 224: 0 depth 300", "reference 256: 1 depth 200", "wind 592: swirly"}},
        {rm::rWildsLeftB, {"reference 576: 0 depth 0", "reference 608: 1 depth 0", "rain 496: 0.2"}},
        {rm::rWildsLeftA, {"reference 368: 0 depth 0", "reference 402: 1 depth 0", "rain 544: 0.05"}},
        {rm::rWildsRightA, {"reference 368: 0 depth 0", "reference 402: 1 depth 0", "rain 558: 0.05"}},
        {rm::rWildsRightB,
         {"reference 192: 0 depth 0", "reference 224: 1 depth 0", "rain 496: 0.2", "pedestal 704: depth 200"}},
        {rm::rWildsRightEnd, {"reference 208: 0 depth 0", "reference 256: 1 depth 0"}},
    };
    for (const auto& [room, want] : coded) {
        Coded seen = visits[room - 1].coded;
        std::sort(seen.begin(), seen.end());
        Coded sorted = want;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(seen, sorted) << "room " << room;
    }
}

// A log of the code units that ran, in order: each watched unit's code is
// routed through a recorder that notes its name and runs it.
class CodeLog {
public:
    explicit CodeLog(std::vector<std::string> names) : names_(std::move(names)) { current_ = this; }
    ~CodeLog() { current_ = nullptr; }

    // Once the game is loaded: the watched units among the rooms' codes
    // and the given events of objects.
    void Install(std::vector<CEvent*> events) {
        std::vector<CCode*> codes;
        for (int slot = 0; slot < CodeList_Count(); ++slot) codes.push_back(CodeList_Get(slot));
        for (CEvent* e : events) codes.push_back(e ? e->code : nullptr);
        for (CCode* code : codes) {
            if (!code || !code->compiled || !code->compiled->name) continue;
            for (size_t i = 0; i < names_.size() && i < kMost; ++i) {
                if (names_[i] != code->compiled->name) continue;
                entries_[i] = {code->compiled->name, kRecorders[i]};
                originals_[i] = reinterpret_cast<void (*)(CInstance*, CInstance*)>(code->compiled->function);
                code->compiled = &entries_[i];
            }
        }
    }
    std::vector<std::string> ran;
    std::vector<double> roomCodes;  // the global roomCode as each unit began

private:
    static constexpr size_t kMost = 6;
    template <size_t I>
    static void Record(CInstance* self, CInstance* other) {
        current_->ran.push_back(current_->names_[I]);
        current_->roomCodes.push_back(GlobalReal(kslVar_roomCode));
        current_->originals_[I](self, other);
    }
    template <size_t... I>
    static constexpr std::array<CompiledFunction, kMost> Recorders(std::index_sequence<I...>) {
        return {reinterpret_cast<CompiledFunction>(&Record<I>)...};
    }
    static inline const std::array<CompiledFunction, kMost> kRecorders = Recorders(std::make_index_sequence<kMost>());
    std::vector<std::string> names_;
    CompiledScriptEntry entries_[kMost] = {};
    void (*originals_[kMost])(CInstance*, CInstance*) = {};
    static inline CodeLog* current_ = nullptr;
};

// Entering a room runs each placed instance's Create and then its code,
// then the room's own code, then the Room Start events, those of the
// persistent Match and System among them: a placed instance's Create sees
// the last room's roomCode, everything from the room's code on the new one.
TEST(RoomCreationCode, InstanceCodesThenTheRoomsThenRoomStart) {
    CodeLog log({"ksl_Object_BackgroundParallaxReference_Create_0", "ksl_RoomCC_rWildsLeftB_1165_Create",
                 "ksl_RoomCC_rWildsLeftB_1166_Create", "ksl_Room_rWildsLeftB_Create", "ksl_Object_Match_Other_4",
                 "ksl_Object_System_Other_4"});
    constexpr int kCreate = 0, kOther = 7, kRoomStart = 4;
    RunGame("{\"frames\": 3}",
            [&] {
                log.Install({Object_Get(obj::BackgroundParallaxReference)->GetEvent(kCreate, 0),
                             Object_Get(obj::Match)->GetEvent(kOther, kRoomStart),
                             System()->object->GetEvent(kOther, kRoomStart)});
            },
            [&](const sim::SimStep& s) {
                if (s.step == 0) Call(kslFunc_room_goto, System(), System(), rm::rControlsRoom);
                if (s.step == 1) {
                    // The controls screen plays a match of its own.
                    if (!Exists(System(), System(), obj::Match))
                        Call(kslFunc_instance_create, System(), System(), 0, 0, obj::Match);
                    log.ran.clear();
                    log.roomCodes.clear();
                    Call(kslFunc_room_goto, System(), System(), rm::rWildsLeftB);
                }
            });
    EXPECT_EQ(log.ran,
              (std::vector<std::string>{"ksl_Object_BackgroundParallaxReference_Create_0",
                                        "ksl_RoomCC_rWildsLeftB_1165_Create",
                                        "ksl_Object_BackgroundParallaxReference_Create_0",
                                        "ksl_RoomCC_rWildsLeftB_1166_Create", "ksl_Room_rWildsLeftB_Create",
                                        "ksl_Object_System_Other_4", "ksl_Object_Match_Other_4"}));
    EXPECT_EQ(log.roomCodes, (std::vector<double>{1, 1, 1, 1, 1, 3, 3}));
}

}  // namespace
