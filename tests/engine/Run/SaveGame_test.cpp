/*
 * Checks that a running game written to bytes comes back, both as an exact byte layout and as
 * restored state, and that unusable input is refused with the game unchanged. SetUp starts a tiny
 * game with fixed values, and Save and Load call the writer and the reader directly on memory
 * buffers. Tests usually save, change the live game, load, and then see which values won. The last
 * two tests take the queued way instead, by file name and by buffer id, where a load only takes
 * effect in the next Frame(). Score, counters and globals are shared by the whole program, so each
 * test begins and ends with a reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Run/SaveGame.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/Variable_Access.h"
#include "engine/Run/TestGame.h"
#include "support/ConsoleCapture.h"
#include "support/FakeInstanceServices.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace testgame;

// One object, one room, one instance with one variable, one global.
struct SavedGames : ::testing::Test {
    FakeInstanceServices assets;
    CInstance* inst = nullptr;

    void SetUp() override {
        Reset();
        RunState_Reset();
        // Has to be set before Start makes the instance, whose slot 0 is filled further down.
        // TearDown puts it back to 0.
        CInstance::s_VariableCount = 1;
        RoomDef room("rOne");
        room.instances = {{16, 32, 0, 100001}};
        ASSERT_TRUE(Start(Build({ObjDef("oThing")}, {room})));
        Variable_CreateGlobals(1, 1);
        CRoomClass* r = RunningRoom;
        // From here on each value is pinned down because the byte-for-byte test writes the same
        // numbers out by hand; a change here needs the same change there.
        r->SetCaption("");
        r->width = 320;
        r->height = 240;
        r->speed = 60;
        r->persistent = false;
        r->colour = 0x123456;
        r->show_colour = true;
        for (auto& b : r->backgrounds) b = RoomBackground{};
        for (auto& v : r->views) v = RoomView{};
        r->views_enabled = false;
        // Set after Start, so the saved counters don't depend on how many ids starting the game
        // used up.
        NextInstanceId = 200000;
        NextTileId = 5;
        StepCounter = 3;
        inst = r->instances.head;
        ScriptValue_InitReal(inst->GetSlot(0), 5);
        ScriptValue_InitReal(GlobalVariablesObject->GetSlot(0), 7);
    }
    void TearDown() override {
        // A load still queued by a test must not come due in a later one.
        SaveGame_ClearQueue();
        Reset();
        RunState_Free();
        CInstance::s_VariableCount = 0;
    }
    // Only the bytes up to the write position belong to the image; the grown buffer may be larger.
    std::vector<uint8_t> Save() {
        IBuffer b(16, buffer_grow, 1);
        b.Seek(0, 0);
        SaveGame_WriteToBuffer(&b);
        return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetPosition());
    }
    // Works on a copy, so a test can load an image and still compare against it. The result is
    // applied at once, without the queue.
    bool Load(std::vector<uint8_t> bytes) {
        IBuffer b(bytes.data(), (int)bytes.size(), buffer_fixed, 1, false);
        return SaveGame_Load(&b);
    }
};

// Little-endian bytes written from the format description.
struct Expected {
    // Built without IBuffer on purpose, so a mistake in the buffer's own number writing can't
    // cancel itself out in the comparison.
    std::vector<uint8_t> b;
    // The cast to unsigned keeps the shift free of sign bits. 851 is 0x353 and comes out as 53 03
    // 00 00.
    void S32(int32_t v) {
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)((uint32_t)v >> (8 * i)));
    }
    // Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and gives 00 00
    // 80 3F.
    void F32(float f) {
        uint32_t u;
        memcpy(&u, &f, 4);
        S32((int32_t)u);
    }
    void F64(double d) {
        uint64_t u;
        memcpy(&u, &d, 8);
        for (int i = 0; i < 8; i++) b.push_back((uint8_t)(u >> (8 * i)));
    }
    // Text has no length in front; a zero byte ends it.
    void Str(const char* s) {
        for (; *s; s++) b.push_back((uint8_t)*s);
        b.push_back(0);
    }
    // A kind of 0 marks a number and the double follows, 12 bytes in all.
    void Real(double d) {
        S32(0);
        F64(d);
    }
};

TEST_F(SavedGames, TheImageOfATinyGameMatchesItsDescription) {
    Expected e;
    // Header.
    e.S32(851);
    e.S32(0);    // game id
    e.S32(0);    // room
    e.S32(-1);   // pending room code
    e.S32(0);    // transition kind
    e.S32(0);    // score
    e.S32(1);    // show score
    e.S32(0);    // caption set
    e.Str("Score: '");  // the start caption, as a run starts it
    e.S32(-1);   // lives
    e.S32(0);
    e.Str("Lives: ");
    // Health is an eight-byte double, while score and lives are four-byte integers.
    e.F64(100);  // health
    e.S32(0);
    e.Str("Health: ");
    e.S32(-1);   // cursor sprite
    e.S32(3);    // step counter
    e.S32(1);    // draw events
    // Globals: one slot, no globalvar flags.
    e.S32(1);
    e.Real(7);
    e.S32(0);
    // Cameras.
    e.S32(0);
    // Rooms.
    e.S32(1);
    // The next instance id and the next tile id, as SetUp left them.
    e.S32(200000);
    e.S32(5);
    e.S32(1);  // slot 0 present
    e.Str("");
    e.S32(320);
    e.S32(240);
    e.S32(60);
    e.S32(0);
    e.S32(0x123456);
    e.S32(1);
    e.Str("");
    // All eight backgrounds are written, used or not: 13 fields of four bytes, 52 bytes each.
    for (int i = 0; i < 8; i++) {
        e.S32(0);   // visible
        e.S32(0);   // foreground
        e.S32(-1);  // index
        e.F32(0);
        e.F32(0);
        e.S32(1);   // tiled
        e.S32(1);
        e.F32(0);
        e.F32(0);
        e.F32(1);
        e.F32(1);
        e.S32(0xFFFFFF);
        e.F32(1);
    }
    e.S32(0);  // views off
    // Views have a fixed count too. Their positions and sizes are floats in the room but integers
    // in the image, so fractions are lost.
    for (int i = 0; i < 8; i++) {
        e.S32(0);
        for (int v : {0, 0, 640, 480, 0, 0, 640, 480}) e.S32(v);
        e.F32(0);
        for (int v : {32, 32, -1, -1, -1, -1, -1}) e.S32(v);
    }
    e.S32(0);  // tiles
    e.S32(0);  // layers
    e.S32(1);  // active instances
    // From the id to the layer an instance takes 64 fields of four bytes, 256 bytes, and its
    // variables follow. The test with the huge count relies on this size.
    e.S32(100001);
    e.S32(0);   // deactivated
    e.S32(0);   // object
    e.S32(-1);  // sprite
    for (float f : {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f}) e.F32(f);
    e.S32(0xFFFFFF);
    e.S32(-1);  // mask
    e.F32(0);   // depth
    e.S32(0);   // precise
    // The pair 16, 32 appears three times, as position, start and previous position, because the
    // instance has not moved yet. The 270 is the gravity direction.
    for (float f : {16.0f, 32.0f, 16.0f, 32.0f, 16.0f, 32.0f, 0.0f, 0.0f, 0.0f, 270.0f, 0.0f, 0.0f, 0.0f}) e.F32(f);
    for (int v : {16, 16, 32, 32}) e.S32(v);  // the point box of an instance without sprite
    e.S32(1);  // visible
    e.S32(0);
    e.S32(0);
    // One entry for each alarm, with -1 for an alarm that is not set.
    for (int i = 0; i < 12; i++) e.S32(-1);
    e.S32(0);   // destroyed
    e.S32(-1);  // path
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) e.F32(f);
    e.S32(0);
    e.F32(0);
    e.F32(0);
    e.S32(-1);  // time line
    e.F32(0);
    e.F32(0);
    e.F32(1);
    e.S32(0);
    e.S32(0);
    e.S32(0);   // outside room
    e.S32(-1);  // layer
    e.S32(1);   // one variable
    e.Real(5);
    e.S32(0);   // deactivated instances
    // Virtual keys.
    e.S32(851);
    e.S32(0);

    std::vector<uint8_t> image = Save();
    // The sizes must agree first, since the loop indexes both arrays. It stops at the first wrong
    // byte, as one extra or missing field would shift everything after it.
    ASSERT_EQ(image.size(), e.b.size());
    for (size_t i = 0; i < image.size(); i++) ASSERT_EQ(image[i], e.b[i]) << "byte " << i;
}

TEST_F(SavedGames, EveryStateComesBack) {
    inst->SetPosition(40.5f, 60.25f);
    inst->SetSpeed(3);
    inst->SetDirection(45);
    inst->alarm[3] = 17;
    inst->path_index = 2;
    inst->path_position = 0.25f;
    inst->path_speed = 4;
    inst->path_xstart = 9;
    inst->timeline_index = 1;
    inst->timeline_position = 12.5f;
    inst->timeline_running = true;
    inst->timeline_loop = true;
    inst->depth = -10;
    ScriptValue_SetString(inst->GetSlot(0), "hello");
    ScriptValue_SetReal(GlobalVariablesObject->GetSlot(0), 99);
    Score = 1234;
    Lives = 3;
    RunState_SetCaption(&CaptionLives, "Hearts: ");
    // Keeps the state for the comparison, including hspeed, which is not set here but follows from
    // speed 3 and direction 45. The instance itself is changed below and then replaced by the
    // load.
    CInstance copy(0, 0, 0, -1, false);
    copy.CopyFrom(inst, false);
    std::vector<uint8_t> image = Save();

    // Change everything, then load.
    inst->SetPosition(0, 0);
    inst->alarm[3] = -1;
    Score = 0;
    ScriptValue_SetReal(GlobalVariablesObject->GetSlot(0), 0);
    // This instance is not in the image, so the load has to remove it. It also moves the live id
    // counter past 200000; the last check gets 200001 only if the saved counter is put back.
    RunningRoom->CreateInstance(5, 5, 0);
    ASSERT_TRUE(Load(image));

    ASSERT_EQ(RunningRoom->instances.count, 1);
    CInstance* back = Instance_FindById(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, RunningRoom->instances.head);
    EXPECT_EQ(back->x, copy.x);
    EXPECT_EQ(back->y, copy.y);
    EXPECT_EQ(back->speed, copy.speed);
    EXPECT_EQ(back->direction, copy.direction);
    EXPECT_EQ(back->hspeed, copy.hspeed);
    EXPECT_EQ(back->alarm[3], 17);
    EXPECT_EQ(back->path_index, 2);
    EXPECT_EQ(back->path_position, 0.25f);
    EXPECT_EQ(back->path_speed, 4);
    EXPECT_EQ(back->path_xstart, 9);
    EXPECT_EQ(back->timeline_index, 1);
    EXPECT_EQ(back->timeline_position, 12.5f);
    EXPECT_TRUE(back->timeline_running);
    EXPECT_TRUE(back->timeline_loop);
    EXPECT_EQ(back->depth, -10);
    EXPECT_STREQ(ScriptValue_GetText(back->GetSlot(0)), "hello");
    EXPECT_EQ(GlobalVariablesObject->GetSlot(0)->real, 99);
    EXPECT_EQ(Score, 1234);
    EXPECT_EQ(Lives, 3);
    EXPECT_STREQ(CaptionLives->text, "Hearts: ");
    EXPECT_EQ(back->object, Object_Get(0));
    // The object's own list is rebuilt with the loaded instance; leftover entries would make the
    // count larger than one.
    EXPECT_EQ(Object_Get(0)->own_instances.count, 1);
    // New instances continue after the saved id.
    EXPECT_EQ(RunningRoom->CreateInstance(0, 0, 0)->id, 200001);
}

// Every field of the instance piece gets a value of its own; after a load
// each is back and a second image is byte for byte the first.
TEST_F(SavedGames, EveryFieldOfTheInstancePieceComesBack) {
    // The tables of member pointers drive both the writing and the checking, so a new field needs
    // one row. Values differ within a table, so two fields read in the wrong order are caught, and
    // the fractions are exact in binary, so plain equality works.
    struct FloatField {
        float CInstance::*field;
        float value;
    };
    const FloatField floats[] = {
        {&CInstance::image_index, 1.5f},    {&CInstance::image_speed, 0.25f},
        {&CInstance::image_xscale, -2},     {&CInstance::image_yscale, 3},
        {&CInstance::image_angle, 33},      {&CInstance::image_alpha, 0.5f},
        {&CInstance::depth, -7},            {&CInstance::x, 11},
        {&CInstance::y, 12},                {&CInstance::xstart, 13},
        {&CInstance::ystart, 14},           {&CInstance::xprevious, 15},
        {&CInstance::yprevious, 16},        {&CInstance::direction, 17},
        {&CInstance::speed, 18},            {&CInstance::friction, 19},
        {&CInstance::gravity_direction, 20}, {&CInstance::gravity, 21},
        {&CInstance::hspeed, 22},           {&CInstance::vspeed, 23},
        {&CInstance::path_position, 0.125f}, {&CInstance::path_positionprevious, 0.0625f},
        {&CInstance::path_speed, 24},       {&CInstance::path_scale, 25},
        {&CInstance::path_orientation, 26}, {&CInstance::path_xstart, 27},
        {&CInstance::path_ystart, 28},      {&CInstance::timeline_prevposition, 29},
        {&CInstance::timeline_position, 30}, {&CInstance::timeline_speed, 31},
    };
    struct IntField {
        int32_t CInstance::*field;
        int32_t value;
    };
    const IntField ints[] = {
        {&CInstance::sprite_index, 41}, {&CInstance::mask_index, 42},   {&CInstance::bbox_left, 43},
        {&CInstance::bbox_right, 44},   {&CInstance::bbox_top, 45},     {&CInstance::bbox_bottom, 46},
        {&CInstance::path_index, 47},   {&CInstance::path_endaction, 2}, {&CInstance::timeline_index, 48},
        {&CInstance::layer_id, 49},
    };
    bool CInstance::*const flags[] = {&CInstance::precise,          &CInstance::visible,
                                       &CInstance::solid,            &CInstance::persistent,
                                       &CInstance::timeline_running, &CInstance::timeline_loop,
                                       &CInstance::outside_room};
    // Written straight to the fields and not through setters: speed 18, direction 17 and hspeed 22
    // don't fit together, so a load that worked out one from the others would fail here.
    for (const FloatField& f : floats) inst->*f.field = f.value;
    for (const IntField& f : ints) inst->*f.field = f.value;
    // Flipped instead of set to true, because visible is already true and would prove nothing.
    for (auto f : flags) inst->*f = !(inst->*f);
    bool flagValues[7];
    for (int i = 0; i < 7; i++) flagValues[i] = inst->*flags[i];
    inst->image_blend = 0x00ABCDEF;
    for (int i = 0; i < 12; i++) inst->alarm[i] = 100 + i;
    // Marks the box as up to date, so that the made-up values 43 to 46 stand.
    inst->bbox_dirty = false;
    std::vector<uint8_t> image = Save();

    ASSERT_TRUE(Load(image));
    CInstance* back = Instance_FindById(100001);
    ASSERT_NE(back, nullptr);
    for (const FloatField& f : floats) EXPECT_EQ(back->*f.field, f.value) << f.value;
    for (const IntField& f : ints) EXPECT_EQ(back->*f.field, f.value) << f.value;
    for (int i = 0; i < 7; i++) EXPECT_EQ(back->*flags[i], flagValues[i]) << i;
    EXPECT_EQ(back->image_blend, 0x00ABCDEFu);
    for (int i = 0; i < 12; i++) EXPECT_EQ(back->alarm[i], 100 + i);
    EXPECT_EQ(Save(), image);
}

TEST_F(SavedGames, DeactivatedInstancesAndTilesComeBack) {
    RoomTile t{1, 2, 3, 4, 5, 6, 7, 8, 42, 1, 1, 0xFF, 1, true};
    RunningRoom->AddRuntimeTile(t);
    RunningRoom->tiles[0].id = 42;
    CInstance* other = RunningRoom->CreateInstance(50, 50, 0);
    // The flag alone does not move the instance to the room's deactivated list; the activation
    // pass below has to run before the save.
    other->deactivated = true;
    Step_ProcessPending();
    ActivationList.Clear();
    Room_ApplyActivation(RunningRoom);
    int32_t nextTile = NextTileId;
    std::vector<uint8_t> image = Save();
    // A live value unlike the saved one, so the check can tell a restored counter from one that
    // was left alone.
    NextTileId = 1000;
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(RunningRoom->deactivated_instances.count, 1);
    EXPECT_EQ(RunningRoom->instances.count, 1);
    ASSERT_EQ(RunningRoom->tile_count, 1);
    EXPECT_EQ(RunningRoom->tiles[0].id, 42);
    EXPECT_EQ(NextTileId, nextTile);  // the saved counter, not one bumped by the reloaded tile
    EXPECT_EQ(Object_Get(0)->own_instances.count, 1);  // the deactivated one joins no list
}

TEST_F(SavedGames, AViewReadsBackTruncated) {
    // Views are stored as integers, so 10.75 comes back as 10.
    RunningRoom->views[0].xview = 10.75f;
    std::vector<uint8_t> image = Save();
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(RunningRoom->views[0].xview, 10);
}

// A damaged image changes nothing: every cut of a good image is refused
// and the game is as it was.
TEST_F(SavedGames, TruncatedImagesLeaveTheGameUntouched) {
    std::vector<uint8_t> image = Save();
    inst->SetPosition(99, 98);
    Score = 77;
    ConsoleCapture console;
    // Each cut below 200 bytes is tried, then 200, 237, 274 and so on. As 37 is not a multiple of
    // four, the later cuts also fall at changing places inside the fields.
    for (size_t cut = 0; cut < image.size(); cut += (cut < 200 ? 1 : 37)) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        EXPECT_FALSE(Load(part)) << cut;
        ASSERT_EQ(Instance_FindById(100001), inst) << cut;
        EXPECT_EQ(inst->x, 99);
        EXPECT_EQ(Score, 77);
    }
    EXPECT_TRUE(console.Contains("WARNING: Game load failed, the saved game is damaged"));
}

TEST_F(SavedGames, HugeCountsAreRefusedBeforeAnythingIsMade) {
    std::vector<uint8_t> image = Save();
    // The instance count of the room: patch it to two billion.
    size_t at = image.size() - 8 /* keys */ - 4 /* deactivated */ - 16 /* one variable */ - 256 - 4;
    // The offset counts back 288 bytes from the end, where 256 is the fixed part of one instance.
    // If the instance piece gets another field, the check for a count of 1 fails before a wrong
    // place is patched.
    int32_t count;
    memcpy(&count, &image[at], 4);
    ASSERT_EQ(count, 1);
    // Still a positive 32-bit number, so a test for negative counts alone would let it through.
    int32_t huge = 2000000000;
    memcpy(&image[at], &huge, 4);
    Score = 5;
    EXPECT_FALSE(Load(image));
    EXPECT_EQ(Score, 5);
}

// The version is stored low byte first, 53 03 for 851, so changing the first byte to 52 makes it
// 850. The version read is kept even though the load is refused, and the image is not reported as
// damaged.
TEST_F(SavedGames, OtherVersionsAreIgnored) {
    std::vector<uint8_t> image = Save();
    image[0] = 0x52;  // 850
    image[1] = 0x03;
    Score = 9;
    ConsoleCapture console;
    EXPECT_FALSE(Load(image));
    EXPECT_EQ(LoadedSaveVersion, 850);
    EXPECT_EQ(Score, 9);
    EXPECT_FALSE(console.Contains("damaged"));
}

TEST_F(SavedGames, ADifferentGlobalCountIsAFormatChange) {
    std::vector<uint8_t> image = Save();
    // The live game now has two global slots while the image holds one. This is reported as a
    // runtime error, and the instance must still be the same object.
    Variable_CreateGlobals(2, 1);
    RuntimeErrorCapture errors;
    EXPECT_FALSE(Load(image));
    EXPECT_EQ(errors.Take(), "Save game format has changed");
    EXPECT_EQ(Instance_FindById(100001), inst);
}

TEST_F(SavedGames, FilesGoThroughTheSaveAreaAndApplyAtTheNextStep) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char dir[] = "/tmp/kestrune_save_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    LoadSave_SetSaveDirectory((std::string(dir) + "/").c_str());
    Score = 11;
    ASSERT_TRUE(SaveGame_SaveFile("slot1.sav"));
    Score = 22;
    ConsoleCapture console;
    SaveGame_LoadFile("slot1.sav");
    // The first request is still waiting, so this one is dropped with a warning and the first
    // stays queued.
    SaveGame_LoadFile("slot1.sav");
    EXPECT_TRUE(console.Contains("WARNING: Load game being ignored due to load game already queued"));
    EXPECT_EQ(Score, 22);  // not yet
    Frame();
    EXPECT_EQ(Score, 11);
    // A name that leaves the save area resolves to nothing.
    EXPECT_FALSE(SaveGame_SaveFile("../../escape.sav"));
    SaveGame_LoadFile("/etc/passwd");
    EXPECT_TRUE(console.Contains("WARNING: Game load failed, /etc/passwd not found"));
    SaveGame_LoadFile(nullptr);
    EXPECT_TRUE(console.Contains("WARNING: Game load failed, null filename passed"));
    std::string cleanup = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

// game_save_buffer and game_load_buffer use the file's byte format in a
// script's buffer, with the same check of damaged data.
TEST_F(SavedGames, BuffersRoundTripAndADamagedBufferIsRefused) {
    const int32_t id = Buffer_Create(64, buffer_grow, 1);
    ASSERT_GE(id, 0);
    Score = 11;
    ASSERT_TRUE(SaveGame_WriteToBufferId(id));
    // Nothing changes between the two saves, so both ways of writing must give equal bytes.
    const std::vector<uint8_t> image = Save();
    IBuffer* buffer = Buffer_Get(id);
    ASSERT_EQ(std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetPosition()), image);

    // Applied at the next step, read from the buffer's position.
    buffer->Seek(0, 0);
    Score = 22;
    ASSERT_TRUE(SaveGame_QueueLoadBuffer(id));
    EXPECT_EQ(Score, 22);
    Frame();
    EXPECT_EQ(Score, 11);

    // A cut-off image (the virtual keys lost) changes nothing.
    const int32_t cut = Buffer_Create(64, buffer_grow, 1);
    IBuffer* damaged = Buffer_Get(cut);
    // The keys piece is the last 8 bytes; without 6 of them the image ends two bytes into that
    // piece, after all the rest has been read.
    damaged->WriteBytes(image.data(), 1, (int)image.size() - 6);
    // Writing left the position at the end, and the load reads from wherever the position is.
    damaged->Seek(0, 0);
    Score = 33;
    ConsoleCapture console;
    // Queueing succeeds because the contents are only examined when the load comes due in Frame().
    ASSERT_TRUE(SaveGame_QueueLoadBuffer(cut));
    Frame();
    EXPECT_EQ(Score, 33);
    EXPECT_TRUE(console.Contains("WARNING: Game load failed, the saved game is damaged"));

    // No buffer: refused at once; a buffer deleted while queued: refused
    // when the load comes due.
    EXPECT_FALSE(SaveGame_WriteToBufferId(12345));
    EXPECT_FALSE(SaveGame_QueueLoadBuffer(12345));
    EXPECT_TRUE(console.Contains("WARNING: No buffer available for 12345"));
    buffer->Seek(0, 0);
    ASSERT_TRUE(SaveGame_QueueLoadBuffer(id));
    // The deleted buffer held a good image with a score of 11, so a score still at 33 shows that
    // it was not loaded.
    Buffer_Delete(id);
    Frame();
    EXPECT_EQ(Score, 33);
    // Also removes the cut buffer, which would otherwise stay in the shared buffer list.
    Buffer_DeleteAll();
}

}  // namespace
