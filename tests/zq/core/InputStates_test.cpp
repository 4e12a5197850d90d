// Input states and their wire form: golden bytes written by hand from the
// layout, reading them back, write -> read -> write over random states,
// quantisation of the local copy, and refusal of short or inconsistent
// bytes from a peer.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/StateEvents.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/core/WireTestInputs.h"

namespace {

using namespace ksl;

// The golden bytes and the 17-byte input block further down hold only for this set: nine buttons,
// axes 100 to 103 and positions 200 to 203.
void DefineInputs(CInstance* self) { zqtest::DefineWireTestInputs(self); }

// Buttons are addressed by id, while their bits on the wire follow the index, so the tests look
// the id up by index.
Value ButtonId(int index) { return Global(kslVar_g_zq_button_ids, At(index)); }

// Bytes are taken as unsigned char because a negative char would index digits out of range. The
// space goes before each byte but the first, so empty input gives an empty text.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Writes into a fresh string, so its size is exactly the size of the state on the wire.
std::string Bytes(CInstance* self, const Value& state, bool replay = false) {
    std::string out;
    zq_state_write_bytes(self, self, state, replay, &out);
    return out;
}

// Gives the number of bytes the state took up, or -1 when the bytes are refused.
int64_t Read(CInstance* self, const Value& state, const std::string& bytes) {
    return zq_state_read_bytes(self, self, state, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A buffer of these bytes, its position after them.
double BufferOf(const std::string& bytes) {
    // The buffer can grow because the round-trip test lets zq_state_write append to a three-byte
    // one. An id put in a state's kStateSeq list belongs to that state, and zq_state_clear deletes
    // the buffer; one kept out of a state is deleted by the test itself.
    int32_t id = Buffer_Create(int32_t(bytes.size()), buffer_grow, 1);
    Buffer_Get(id)->WriteBytes(bytes.data(), 1, int32_t(bytes.size()));
    return id;
}

// The field is a slot of the state that holds a list's id, such as kStateSeq or kStateEvents.
double ListSize(CInstance* self, const Value& state, int field) {
    return Call(kslFunc_ds_list_size, self, self, zq_field(state, field)).Real();
}

// The inputs of a state with nothing pressed and every value at 0 (the
// positions at their minimum): two button bytes, then the axes and the
// positions at their widths; the asynchronous axis has no bytes.
const char kZeroInputs[] = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A";

TEST(ZqStateBytes, GoldenStatesReadBackEqual) {
    gametest::InGame("", [](CInstance* self) {
        DefineInputs(self);
        // Nine is the least count that needs a second button byte, which the cases below expect.
        ASSERT_EQ(GlobalReal(kslVar_g_zq_button_count), 9);
        struct Case {
            const char* what;
            bool desyncs;
            std::function<void(const Value&)> fill;
            std::string inputs;  // the input sections
            std::string rest;    // flags and what follows
            bool replay = false;
        } const cases[] = {
            {"nothing", false, [](const Value&) {}, kZeroInputs, "00"},
            {"the first and the ninth button, bit 0 of each byte", false,
             [&](const Value& s) {
                 zq_state_set_button(self, self, s, ButtonId(0), 1);
                 zq_state_set_button(self, self, s, ButtonId(8), 1);
             },
             "01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A", "00"},
            {"axes at -1 by their widths (s8, s16, s32)", false,
             [&](const Value& s) {
                 // Each axis is sent as a whole number of steps, low byte first. At 100, 200 and
                 // 40000 steps per unit, -1 becomes -100 (9C), -200 (38 FF) and -40000 (C0 63 FF
                 // FF). Axis 103 is the asynchronous one, so setting it changes no byte.
                 for (int id : {100, 101, 102, 103}) zq_state_set_axis(self, self, s, id, -1);
             },
             "00 00 9C 38 FF C0 63 FF FF 00 00 00 00 00 00 00 0A", "00"},
            {"positions at their maximum (u8, u16, u32)", false,
             [&](const Value& s) {
                 // Positions are sent as steps above their minimum: 254 is FE, 255 in two bytes is
                 // FF 00, and 70000 is 0x11170, so 70 11 01 00.
                 zq_state_set_pos(self, self, s, 200, 254);
                 zq_state_set_pos(self, self, s, 201, 255);
                 zq_state_set_pos(self, self, s, 202, 70000);
                 // Position 203 runs from -1 to 1 in steps of 0.1, so 1 is step 20 (14), and the 0
                 // of a fresh state is step 10, the 0A that ends kZeroInputs.
                 zq_state_set_pos(self, self, s, 203, 1);
             },
             "00 00 00 00 00 00 00 00 00 FE FF 00 70 11 01 00 14", "00"},
            {"text", false, [](const Value& s) { zq_wset(s, kStateText, "hi"); }, kZeroInputs, "01 68 69 00"},
            {"two buffers", false,
             [&](const Value& s) {
                 // Flag 02 announces buffers: a four-byte count, then for each buffer a four-byte
                 // size and its bytes.
                 Value seq = zq_field(s, kStateSeq);
                 Call(kslFunc_ds_list_add, self, self, seq, BufferOf("\xAA\xBB\xCC"));
                 Call(kslFunc_ds_list_add, self, self, seq, BufferOf("\x01"));
             },
             kZeroInputs, "02 02 00 00 00 03 00 00 00 AA BB CC 01 00 00 00 01"},
            {"the three events", false,
             [&](const Value& s) {
                 // Flag 04 announces events: a four-byte count, then one code byte each. Only the
                 // owner change (02) carries more, its UID in four bytes.
                 Value events = zq_field(s, kStateEvents);
                 Call(kslFunc_ds_list_add, self, self, events, Global(kslVar_g_zq_input_StateEvent_Leaving));
                 Call(kslFunc_ds_list_add, self, self, events, zq_input_StateEvent_OwnerChange(7));
                 Call(kslFunc_ds_list_add, self, self, events, Global(kslVar_g_zq_input_StateEvent_OwnerChangeRe));
             },
             kZeroInputs, "04 03 00 00 00 01 02 07 00 00 00 03"},
            {"an owner change in a replay keeps no UID", false,
             [&](const Value& s) {
                 // In replay form the owner change goes out as code 03, the code of OwnerChangeRe,
                 // which has no UID after it.
                 Call(kslFunc_ds_list_add, self, self, zq_field(s, kStateEvents), zq_input_StateEvent_OwnerChange(7));
             },
             kZeroInputs, "04 01 00 00 00 03", true},
            {"the seed with desync detection on", true, [](const Value& s) { zq_wset(s, kStateSeed, -1); }, kZeroInputs,
             "00 FF FF FF FF"},
            {"the seed of 2^31 comes back as its signed reading", true,
             [](const Value& s) { zq_wset(s, kStateSeed, 2147483648.0); }, kZeroInputs, "00 00 00 00 80"},
            {"no seed with desync detection off", false, [](const Value& s) { zq_wset(s, kStateSeed, 12345); },
             kZeroInputs, "00"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Nothing in the bytes tells whether a seed follows: the flags are 00 with and without
            // one. Writer and reader must therefore run with the same setting, and it is set
            // before either is called.
            SetGlobal(kslVar_g_zq_flow_detect_desyncs, c.desyncs ? 1 : 0);
            Value state = zq_state_create(self, self);
            c.fill(state);
            // Rounds the polled values to whole steps in the net vectors, so it has to come after
            // the fill and before the bytes are taken.
            zq_state_netSet(self, self, state);
            std::string bytes = Bytes(self, state, c.replay);
            EXPECT_EQ(Hex(bytes), c.inputs + " " + c.rest);
            Value back = zq_state_create(self, self);
            ASSERT_EQ(Read(self, back, bytes), int64_t(bytes.size()));
            // There is no zq_state_netSet on the state read back, so reading alone must restore
            // everything the writer needs.
            EXPECT_EQ(Hex(Bytes(self, back, c.replay)), Hex(bytes));
            EXPECT_STREQ(zq_field(back, kStateText).Text(), zq_field(state, kStateText).Text());
            EXPECT_EQ(ListSize(self, back, kStateSeq), ListSize(self, state, kStateSeq));
            EXPECT_EQ(ListSize(self, back, kStateEvents), ListSize(self, state, kStateEvents));
            if (c.replay) {
                Value event = Call(kslFunc_ds_list_find_value, self, self, zq_field(back, kStateEvents), 0);
                // The list held an OwnerChange when it was written; the reader can only see the
                // code that replaced it.
                EXPECT_EQ(zq_field(event, 0).Real(), kEventOwnerChangeRe);
            }
            if (c.desyncs) {
                // The four seed bytes are read as a signed number: 00 00 00 80 gives -2147483648,
                // and FF FF FF FF gives -1.
                EXPECT_EQ(zq_field(back, kStateSeed).Real(), zq_field(state, kStateSeed).Real() > 2e9 ? -2147483648.0 : -1);
            }
            zq_state_destroy(self, self, state);
            zq_state_destroy(self, self, back);
        }
        // The debug text of a state.
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 0);
        Value state = zq_state_create(self, self);
        zq_state_set_axis(self, self, state, 100, 0.5);
        Call(kslFunc_ds_list_add, self, self, zq_field(state, kStateEvents), zq_input_StateEvent_OwnerChange(12));
        std::string text = zq_state_print(self, self, state).Text();
        // A search from the end limited to position 0 can match only at the start, so this checks
        // the prefix. The seed is printed as eight hexadecimal digits.
        EXPECT_EQ(text.rfind("{ seed: 00000000, ", 0), 0u) << text;
        // The expected 0.5 goes through the engine's own string function, so the check does not
        // depend on how many decimals it prints.
        std::string axis = ", A100: " + std::string(Call(kslFunc_string, self, self, 0.5).Text()) + ", A200: 0";
        EXPECT_NE(text.find(axis), std::string::npos) << text;
        EXPECT_NE(text.find(", text: \"\", events: [OwnerChange(12)] }"), std::string::npos) << text;
    });
}

// Asynchronous inputs have no bytes; a reader keeps its own values of them
// (an axis read fresh is 0, a position sits at its minimum).
TEST(ZqStateBytes, AsynchronousInputsAreSkipped) {
    gametest::InGame("", [](CInstance* self) {
        // DefineInputs is not called here, and position 300, with a range of 5 to 9, is made
        // asynchronous at once. The expected bytes are therefore the button section and the flags
        // byte alone.
        zq_pos_define(self, self, 300, 5, 9, "Pasync", "", 1);
        zq_pos_define_async(self, self, 300, 1);
        struct Case {
            std::vector<int> async;  // button indices made asynchronous, in turn
            const char* buttons;    // the button section with every button pressed
        } const cases[] = {{{}, "FF 01"}, {{8}, "FF"}, {{1}, "7F"}, {{0, 2, 3, 4, 5, 6, 7}, ""}};
        // With detection on, four seed bytes would follow the flags.
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 0);
        for (const Case& c : cases) {
            // These settings add up from case to case, so the order of the cases matters. The
            // remaining buttons close ranks: after 8 and then 1 are taken out, seven are left and
            // fill bits 0 to 6, which is 7F and not FD.
            for (int index : c.async) zq_button_define_async(self, self, ButtonId(index), 1);
            Value state = zq_state_create(self, self);
            for (int i = 0; i < 9; ++i) zq_state_set_button(self, self, state, ButtonId(i), 1);
            zq_state_set_pos(self, self, state, 300, 7);
            zq_state_netSet(self, self, state);
            std::string bytes = Bytes(self, state);
            // With no synchronous button left the section has no byte at all, not a zero byte, and
            // the flags come first.
            EXPECT_EQ(Hex(bytes), std::string(c.buttons) + (c.buttons[0] ? " " : "") + "00");
            Value back = zq_state_create(self, self);
            // Pressed before the read, so that a reader which cleared the buttons it gets no bits
            // for would fail once button 1 is asynchronous.
            zq_state_set_button(self, self, back, ButtonId(1), 1);
            ASSERT_EQ(Read(self, back, bytes), int64_t(bytes.size()));
            EXPECT_EQ(zq_state_get_button(self, self, back, ButtonId(1)), 1) << "kept, or read as pressed";
            // The sender's 7 does not travel: the reader still has the minimum a fresh state
            // starts with.
            EXPECT_EQ(zq_state_get_pos(self, self, back, 300), 5);
        }
    });
}

// A random state of the defined inputs: values on and off their grids,
// and now and then text, buffers and events.
Value RandomState(CInstance* self, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(-1, 1);
    Value state = zq_state_create(self, self);
    for (int i = 0; i < 9; ++i) zq_state_set_button(self, self, state, ButtonId(i), random() % 2);
    for (int id : {100, 101, 102, 103}) zq_state_set_axis(self, self, state, id, unit(random));
    // The shift and factor spread -1 to 1 over the position's full range, here 0 to 254; the next
    // two reach 255 and 70000.
    zq_state_set_pos(self, self, state, 200, (unit(random) + 1) * 127);
    zq_state_set_pos(self, self, state, 201, (unit(random) + 1) * 127.5);
    zq_state_set_pos(self, self, state, 202, (unit(random) + 1) * 35000);
    zq_state_set_pos(self, self, state, 203, unit(random));
    // Must follow the last input set above, or the bytes would miss it. Text, buffers, events and
    // seed are not rounded and can come later.
    zq_state_netSet(self, self, state);
    // One to 40 letters, so the text never contains the zero byte that ends it on the wire.
    if (random() % 2) zq_wset(state, kStateText, std::string(random() % 40 + 1, char('a' + random() % 26)).c_str());
    for (int n = int(random() % 3); n > 0; --n) {
        // The size is 1 to 300 and never 0, because the reader refuses a buffer of no bytes.
        Call(kslFunc_ds_list_add, self, self, zq_field(state, kStateSeq), BufferOf(std::string(random() % 300 + 1, char(random()))));
    }
    for (int n = int(random() % 3); n > 0; --n) {
        // The cast keeps the UID within the signed four bytes it has on the wire; a larger number
        // would not come back equal.
        Value event = random() % 2 ? zq_input_StateEvent_OwnerChange(double(int32_t(random())))
                                   : Global(kslVar_g_zq_input_StateEvent_Leaving);
        Call(kslFunc_ds_list_add, self, self, zq_field(state, kStateEvents), event);
    }
    // Set in each state, but it reaches the bytes only while desync detection is on.
    zq_wset(state, kStateSeed, double(int32_t(random())));
    return state;
}

TEST(ZqStateBytes, WriteReadWriteIsByteIdentical) {
    gametest::InGame("", [](CInstance* self) {
        DefineInputs(self);
        // The fixed seed draws the same sequence on each run, so a failing round can be repeated.
        std::mt19937 random(77);
        for (int round = 0; round < 200; ++round) {
            // Odd rounds carry a seed, even rounds do not.
            SetGlobal(kslVar_g_zq_flow_detect_desyncs, round % 2);
            Value state = RandomState(self, random);
            std::string bytes = Bytes(self, state);
            // Through the buffer forms, after other bytes.
            double buffer = BufferOf("xyz");
            // Writing starts at the buffer's position, which is 3 after "xyz", and must not assume
            // the start of the buffer.
            zq_state_write(self, self, state, buffer, false);
            // Back to the first byte of the state, as writing left the position at the end.
            Buffer_Get(int32_t(buffer))->Seek(0, 3);
            Value back = zq_state_create(self, self);
            ASSERT_TRUE(zq_state_read(self, self, back, buffer)) << round;
            // The reader has to stop right behind the state, so that whatever follows in the same
            // buffer can be read next.
            EXPECT_EQ(Buffer_Get(int32_t(buffer))->GetPosition(), int32_t(3 + bytes.size()));
            ASSERT_EQ(Hex(Bytes(self, back)), Hex(bytes)) << round;
            Buffer_Delete(int32_t(buffer));
            zq_state_destroy(self, self, state);
            zq_state_destroy(self, self, back);
        }
    });
}

// The local queued copy (a clone from the net values) holds what a reader
// of the bytes rebuilds, for the edge values.
TEST(ZqStateBytes, TheLocalCopyEqualsWhatAPeerRebuilds) {
    gametest::InGame("", [](CInstance* self) {
        DefineInputs(self);
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
        // Half steps go to the even neighbour: axis 100 at 0.125 is 12.5 steps and becomes 12, at
        // 0.375 it is 37.5 and becomes 38, and position 202 at 0.5 becomes 0.
        struct Case {
            int id;
            bool axis;
            double polled, net, local;  // net and local < -100: not pinned
        } const cases[] = {
            {100, true, -1, -100, -1},     {100, true, 1, 100, 1},         {100, true, 0.125, 12, 0.12},
            {100, true, 0.375, 38, 0.38},  {100, true, 0.734, 73, 0.73},   {101, true, 0.0025, 0, 0},
            {102, true, -0.7, -28000, -0.7}, {203, false, -1, 0, -1},      {203, false, 1, 20, 1},
            {203, false, 0.15, -999, -999}, {200, false, 254, 254, 254},   {202, false, 0.5, 0, 0},
            {201, false, 255, 255, 255},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id << " at " << c.polled);
            Value state = zq_state_create(self, self);
            if (c.axis) zq_state_set_axis(self, self, state, c.id, c.polled);
            else zq_state_set_pos(self, self, state, c.id, c.polled);
            zq_state_netSet(self, self, state);
            // The true asks for values rebuilt from the net vectors: 0.734 on axis 100 was rounded
            // to 73 and comes back as 0.73. A copy of the polled value would differ from what the
            // peer works with.
            Value local = zq_state_clone(self, self, state, true);
            Value peer = zq_state_create(self, self);
            std::string bytes = Bytes(self, state);
            ASSERT_EQ(Read(self, peer, bytes), int64_t(bytes.size()));
            double mine = c.axis ? zq_state_get_axis(self, self, local, c.id) : zq_state_get_pos(self, self, local, c.id);
            double theirs = c.axis ? zq_state_get_axis(self, self, peer, c.id) : zq_state_get_pos(self, self, peer, c.id);
            // Compared exactly, since both sides must compute with the same number down to the
            // last bit. The pinned decimals below are allowed the usual tolerance.
            EXPECT_EQ(mine, theirs);
            // Values of -100 or below mark a result left open. Position 203 at 0.15 lies about
            // 11.5 steps above -1, where the last bit of the arithmetic decides between 11 and 12;
            // only the agreement of both sides counts there.
            if (c.local > -100) {
                EXPECT_DOUBLE_EQ(mine, c.local);
            }
            if (c.net > -100) {
                Value net = zq_field(state, c.axis ? kStateNetAxes : kStateNetPositions);
                // The net vectors are ordered by the input's index, not by its id, so the id is
                // translated first.
                double index = c.axis ? zq_axis_get_idnex(self, self, c.id) : zq_pos_get_idnex(self, self, c.id);
                EXPECT_EQ(zq_vector_get(self, self, net, index), c.net);
            }
        }
        // A position rebuilt past its maximum is held at the maximum; the
        // clone carries no text, buffers or events.
        Value state = zq_state_create(self, self);
        // Written straight into the net vector, past the 20 steps the position has: -1 + 35 * 0.1
        // would be 2.5, and the clone must give 1.
        zq_vector_set(self, self, zq_field(state, kStateNetPositions), zq_pos_get_idnex(self, self, 203), 35);
        zq_wset(state, kStateText, "gg");
        Call(kslFunc_ds_list_add, self, self, zq_field(state, kStateSeq), BufferOf("b"));
        Value clone = zq_state_clone(self, self, state, true);
        EXPECT_EQ(zq_state_get_pos(self, self, clone, 203), 1);
        EXPECT_STREQ(zq_field(clone, kStateText).Text(), "");
        EXPECT_EQ(ListSize(self, clone, kStateSeq), 0);
        // Clear deletes the buffers and sets the seed to -1.
        double buffer = Call(kslFunc_ds_list_find_value, self, self, zq_field(state, kStateSeq), 0).Real();
        // The buffer's id was fetched beforehand, because the cleared list can no longer supply
        // it.
        zq_state_clear(self, self, state);
        EXPECT_EQ(Buffer_Get(int32_t(buffer)), nullptr);
        EXPECT_EQ(zq_field(state, kStateSeed).Real(), -1);
        EXPECT_STREQ(zq_field(state, kStateText).Text(), "");
        zq_state_destroy(self, self, state);
        zq_state_destroy(self, self, state);  // a second time does nothing
        EXPECT_EQ(zq_field(state, kStateDestroyed).Real(), 1);
    });
}

// Bytes from a peer: every cut of a valid state, and counts and sizes past
// the bytes or past the limits, are refused whole; the state keeps what it
// held and the buffer its position.
TEST(ZqStateBytes, ShortAndInconsistentStatesAreRefused) {
    gametest::InGame("", [](CInstance* self) {
        DefineInputs(self);
        // Makes the seed the last four bytes of the state, so the cuts below also run through it.
        SetGlobal(kslVar_g_zq_flow_detect_desyncs, 1);
        std::mt19937 random(78);
        Value rich = RandomState(self, random);
        // RandomState adds text, buffers and events only by chance; these three lines make sure
        // each section is there to be cut.
        zq_wset(rich, kStateText, "hello");
        Call(kslFunc_ds_list_add, self, self, zq_field(rich, kStateSeq), BufferOf("abc"));
        Call(kslFunc_ds_list_add, self, self, zq_field(rich, kStateEvents), zq_input_StateEvent_OwnerChange(5));
        std::string whole = Bytes(self, rich);
        // One state takes all the refused reads, so anything a single one of them left behind
        // shows in the checks after the loops.
        Value state = zq_state_create(self, self);
        // Starts at 0, so no bytes at all are refused as well, and ends one byte short of the
        // whole.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            ASSERT_EQ(Read(self, state, whole.substr(0, cut)), -1) << cut;
        }
        // The late cuts contain the complete text, buffers and events. A reader that filled the
        // state as it went along would have left them here.
        EXPECT_STREQ(zq_field(state, kStateText).Text(), "");
        EXPECT_EQ(ListSize(self, state, kStateSeq), 0);
        EXPECT_EQ(ListSize(self, state, kStateEvents), 0);
        // 0 is the seed of a newly created state; zq_state_clear would have set it to -1.
        EXPECT_EQ(zq_field(state, kStateSeed).Real(), 0);

        // Two button bytes, seven for the axes (1 + 2 + 4) and eight for the positions (1 + 2 + 4
        // + 1).
        const std::string inputs(17, '\0');  // the input sections of DefineInputs, all zero
        // The length is passed because the literal would otherwise end at its first zero byte.
        const std::string seed("\0\0\0\0", 4);
        // Four bytes, lowest first: 1000 becomes E8 03 00 00.
        auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        struct Case {
            const char* what;
            // Where a tail ends with the seed, the final section is present and the refusal has to
            // come from the count or size under test. The literals are split after an escape
            // because a following "abc" would be read as more hexadecimal digits.
            std::string tail;  // after the input sections
        } const cases[] = {
            {"text without its zero byte", "\x01" "abc"},
            {"text over 1,024 bytes", "\x01" + std::string(1025, 'a') + std::string(1, '\0') + seed},
            {"17 buffers", "\x02" + u32(17) + [&] { std::string s; for (int i = 0; i < 17; ++i) s += u32(1) + "x"; return s; }() + seed},
            {"a buffer of no bytes", "\x02" + u32(1) + u32(0) + seed},
            {"a buffer over 64 KB", "\x02" + u32(1) + u32(65537) + std::string(65537, 'x') + seed},
            {"a buffer longer than the bytes", "\x02" + u32(1) + u32(1000) + "abc" + seed},
            {"a buffer count of 2^32 - 1", "\x02" + u32(0xFFFFFFFFu) + seed},
            {"an event count past the bytes", "\x04" + u32(1000) + "\x01" + seed},
            {"an owner change without its UID", "\x04" + u32(1) + "\x02" "\x07"},
        };
        for (const Case& c : cases) {
            // Each case goes through both ways in, the plain bytes and the buffer form.
            EXPECT_EQ(Read(self, state, inputs + c.tail), -1) << c.what;
            double buffer = BufferOf(inputs + c.tail);
            IBuffer* b = Buffer_Get(int32_t(buffer));
            // BufferOf leaves the position at the end; without the seek the reader would find no
            // bytes and refuse them for the wrong reason.
            b->Seek(0, 0);
            EXPECT_FALSE(zq_state_read(self, self, state, buffer)) << c.what;
            EXPECT_EQ(b->GetPosition(), 0) << c.what;
            Buffer_Delete(int32_t(buffer));
        }
        EXPECT_EQ(ListSize(self, state, kStateSeq), 0);
        // At the limits, and an unknown event code passed over between two
        // known ones.
        std::string limits = inputs + "\x07" + std::string(1024, 'a') + std::string(1, '\0') + u32(16);
        // Sixteen buffers are the most allowed, and the first has the largest size, 65536 bytes;
        // one more of either is refused above.
        for (int i = 0; i < 16; ++i) limits += u32(i == 0 ? 65536 : 1) + std::string(i == 0 ? 65536 : 1, 'x');
        // The count of 3 includes the unknown code 09, which takes one byte and is dropped, so the
        // list ends up with two events.
        limits += u32(3) + "\x01" "\x09" "\x03" + seed;
        // The same state that refused everything before now reads to the last byte.
        ASSERT_EQ(Read(self, state, limits), int64_t(limits.size()));
        EXPECT_EQ(ListSize(self, state, kStateSeq), 16);
        EXPECT_EQ(ListSize(self, state, kStateEvents), 2);
        // The limit of 1,024 does not count the zero byte that ends the text.
        EXPECT_EQ(strlen(zq_field(state, kStateText).Text()), 1024u);
    });
}

}  // namespace
