// The buffer built-ins and asynchronous buffer files.
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Base/LoadSave.h"
#include "support/AsyncEvents.h"
#include "support/DsFixture.h"
#include "support/TempSandbox.h"

namespace {

// Calls the script built-ins for buffers by name and checks their results, reported errors and the
// files they leave. Buffers, queued requests and the function table are shared by the whole
// process, so SetUp registers the functions only when they are absent, and TearDown drops buffers
// and requests before the base fixture goes. Asynchronous calls return an id at once; their
// outcome arrives later as an event in the log, which tests wait for before looking at files or
// buffers.
class Buffers : public DsTest {
protected:
    void SetUp() override {
        DsTest::SetUp();
        if (Builtin_FindIndex("buffer_create") < 0) Buffer_RegisterFunctions();
    }
    void TearDown() override {
        // IdsAndCreation expects its first id to be 0, so no buffer may survive from an earlier
        // test.
        Buffer_DeleteAll();
        Async_ClearRequests();
        DsTest::TearDown();
    }
    TempSandbox box;
    AsyncEventLog log;
};

TEST_F(Buffers, IdsAndCreation) {
    EXPECT_EQ(Call("buffer_create", {4, buffer_fixed, 1}).Real(), 0);
    Call("buffer_delete", {0});
    // The slot freed just before is reused, so a script that keeps an old id may reach a different
    // buffer.
    EXPECT_EQ(Call("buffer_create", {4, buffer_fixed, 1}).Real(), 0);
    // Together with buffer 0 this puts 33 buffers, ids 0 to 32, in use at once.
    for (int i = 1; i < 33; ++i) Call("buffer_create", {1, buffer_grow, 1});
    EXPECT_EQ(Buffer_Get(32) != nullptr, true);

    EXPECT_EQ(Call("buffer_create", {0, buffer_grow, 1}).Real(), -1);
    EXPECT_TRUE(errors.Reported("buffer_create: Illegal size"));
    // Clears the recorded errors, so the next check can only be met by a new message.
    errors.Reset();
    EXPECT_EQ(Call("buffer_create", {4, buffer_grow, 2000}).Real(), -1);
    EXPECT_TRUE(errors.Reported("buffer_create: Illegal alignment size"));
    errors.Reset();
    EXPECT_EQ(Call("buffer_create", {4, 9, 1}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Unknown buffer type"));

    EXPECT_EQ(Call("buffer_exists", {Val()}).Kind(), ValueKind::Bool);
    // Buffer 0 exists at this point, so the answer also proves that a default Val is not taken as
    // id 0.
    EXPECT_EQ(Call("buffer_exists", {Val()}).Real(), 0);
    EXPECT_EQ(Call("buffer_get_type", {Val()}).Real(), -1);
    EXPECT_EQ(Call("buffer_get_type", {0}).Real(), buffer_fixed);
}

TEST_F(Buffers, ReadWriteAndMessages) {
    Val b = Call("buffer_create", {4, buffer_fixed, 1});
    EXPECT_EQ(Call("buffer_write", {b, buffer_u16, 0x1234}).Real(), 0);
    // Moves to offset 2 of 4. The 4-byte read that follows would need bytes 2 to 5, so it reports
    // an error and gives 0.
    Call("buffer_seek", {b, 0, 2});
    EXPECT_EQ(Call("buffer_read", {b, buffer_u32}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Attempting to read from outside the buffer, returning 0"));
    errors.Reset();
    Call("buffer_seek", {b, 0, 0});
    EXPECT_EQ(Call("buffer_read", {b, buffer_u16}).Number(), 0x1234);
    // Values are stored low byte first: 0x1234 has 0x34 at offset 0.
    EXPECT_EQ(Call("buffer_peek", {b, 0, buffer_u8}).Number(), 0x34);
    EXPECT_EQ(Call("buffer_read", {77, buffer_u8}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Illegal Buffer Index"));
    EXPECT_EQ(Call("buffer_md5", {b, 0, -1}).Text().size(), 32u);
    EXPECT_EQ(Call("buffer_sizeof", {buffer_f64}).Real(), 8);

    Val decoded = Call("buffer_base64_decode", {"YWJj"});
    // "YWJj" decodes to the three bytes "abc", but the buffer made for them is 7 bytes, so its
    // size is not the length of the decoded data.
    EXPECT_EQ(Call("buffer_get_size", {decoded}).Real(), 7);
    Call("buffer_resize", {decoded, -3});
    EXPECT_TRUE(errors.Reported("buffer_resize: Illegal size"));
    // A refused resize leaves the buffer as it was.
    EXPECT_EQ(Call("buffer_get_size", {decoded}).Real(), 7);

    Call("buffer_copy", {b, 0, 4, b, 0});
    EXPECT_TRUE(errors.Reported("Source and Destination buffers can't be the same"));
}

TEST_F(Buffers, FilesWholeAndPartial) {
    TempSandbox::WriteFile(box.program + "ten.bin", "0123456789");
    Val b = Call("buffer_load", {"ten.bin"});
    EXPECT_EQ(Call("buffer_get_size", {b}).Real(), 10);
    EXPECT_EQ(Call("buffer_get_type", {b}).Real(), buffer_grow);
    EXPECT_EQ(Call("buffer_load", {"missing.bin"}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Cannot load buffer file"));
    // Offset 2 and length 3 of "0123456789" give "234". The file goes to the save area although
    // the source came from the program directory.
    Call("buffer_save_ext", {b, "part.bin", 2, 3});
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "part.bin"), "234");
    Val p = Call("buffer_create", {4, buffer_fixed, 1});
    // Reads 4 bytes from file offset 6 into buffer offset 0, which exactly fills the fixed buffer.
    Call("buffer_load_partial", {p, "ten.bin", 6, 4, 0});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(int(p.Real()))->GetData()), 4), "6789");
}

TEST_F(Buffers, AsyncSaveAndLoad) {
    Val b = Call("buffer_create", {5, buffer_fixed, 1});
    memcpy(Buffer_Get(int(b.Real()))->GetData(), "HELLO", 5);
    double id = Call("buffer_save_async", {b, "slot.sav", 0, 5}).Real();
    ASSERT_GE(id, 0);
    // Later changes are not saved: the bytes were taken at the call.
    memcpy(Buffer_Get(int(b.Real()))->GetData(), "XXXXX", 5);
    // WaitFor takes the total number of events logged so far, which is why the later wait asks for
    // 2.
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(log.events[0].kind, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(log.events[0].Real("id"), id);
    EXPECT_EQ(log.events[0].Real("status"), 1);
    EXPECT_EQ(log.events[0].Real("error"), 0);
    // A save outside any group lands in a folder named "default", so the group of that name below
    // finds the file.
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "default/slot.sav"), "HELLO");

    // A group with one missing file still loads the other.
    Val target = Call("buffer_create", {1, buffer_grow, 1});
    Call("buffer_async_group_begin", {"default"});
    Call("buffer_load_async", {target, "slot.sav", 0, -1});
    Call("buffer_load_async", {target, "nowhere.sav", 0, -1});
    // The loads inside a group are only collected; ending it starts them under one id, and one
    // event reports them all.
    double group = Call("buffer_async_group_end").Real();
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.events[1].Real("id"), group);
    // One failed file makes the status of the whole group 0, even though the other file was
    // loaded.
    EXPECT_EQ(log.events[1].Real("status"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(int(target.Real()))->GetData()), 5), "HELLO");
}

TEST_F(Buffers, AsyncSaveChecksItsIdAndRange) {
    EXPECT_EQ(Call("buffer_save_async", {42, "x.sav", 0, 4}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Illegal Buffer Index"));
    errors.Reset();
    Val b = Call("buffer_create", {4, buffer_fixed, 1});
    // Offset 2 plus 10 bytes runs past the 4-byte buffer. The range is refused as a whole, not
    // shortened.
    EXPECT_EQ(Call("buffer_save_async", {b, "x.sav", 2, 10}).Real(), -1);
    EXPECT_EQ(Call("buffer_save_async", {b, "x.sav", -1, 2}).Real(), -1);
    EXPECT_TRUE(errors.Reported("buffer_save_async: Illegal range"));
    // Refused calls leave nothing queued, so no event will follow for them.
    EXPECT_TRUE(g_AsyncRequests == nullptr);
}

TEST_F(Buffers, GroupRules) {
    Call("buffer_async_group_begin", {"my saves"});
    EXPECT_TRUE(errors.Reported("Group name should not contain whitespace or slash characters."));
    errors.Reset();
    Call("buffer_async_group_begin", {"g"});
    // The second begin is refused and "g" stays open, which the next end relies on.
    Call("buffer_async_group_begin", {"h"});
    EXPECT_TRUE(errors.Reported("only one buffer group at a time"));
    errors.Reset();
    // Ending an empty group reports an error but still closes it, so the following end finds no
    // group.
    Call("buffer_async_group_end");
    EXPECT_TRUE(errors.Reported("no content in group to save"));
    errors.Reset();
    Call("buffer_async_group_end");
    EXPECT_TRUE(errors.Reported("no matching buffer_group_begin"));
    errors.Reset();
    EXPECT_EQ(Call("buffer_async_group_option", {"nonsense", 1}).Real(), 0);
    // An unknown option goes to the console and returns 0, unlike the script errors above.
    EXPECT_TRUE(errors.console.Contains("unknown option nonsense passed to F_BUFFER_Async_Group_Option\n"));
    EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "x"}).Real(), 1);
}

TEST_F(Buffers, TempLocationOnlyInsideTheSaveArea) {
    Call("buffer_async_group_option", {"temprloc", "/tmp"});
    // The option was ignored for a folder outside the save area, so a path in it is still refused.
    EXPECT_EQ(LoadSave_ResolveSavePath("/tmp/x.sav"), "");
    Call("buffer_async_group_option", {"temprloc", (box.save + "temp").c_str()});
    // A folder inside the save area is accepted and added to the whitelist as a prefix.
    EXPECT_TRUE(Whitelist_MatchesPrefix(SaveWhitelist, box.save + "temp/x"));
}

} // namespace
