// Byte buffers: alignment, the three end behaviours, typed conversions,
// copies, fills, digests and files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Platform/MemoryManager.h"
#include "support/TempSandbox.h"

namespace {

// Owns one ScriptValue and frees it at the end of the scope. The overloaded & hands out the inner
// ScriptValue, so &v can go straight to Read and Write.
struct Value {
    ScriptValue v;
    Value() { ScriptValue_InitUndefined(&v); }
    explicit Value(double d) { ScriptValue_InitReal(&v, d); }
    // Set to undefined first, so that ScriptValue_SetString works on an initialised value.
    explicit Value(const char* s) { ScriptValue_InitUndefined(&v); ScriptValue_SetString(&v, s); }
    ~Value() { ScriptValue_Free(&v); }
    ScriptValue* operator&() { return &v; }
    // A std::string can't be built from null, so a value without text reads as an empty one.
    std::string Text() const { const char* t = ScriptValue_GetText(&v); return t ? t : ""; }
};

// Reads the storage directly, whatever the buffer's position is, as two capital hex digits a byte.
// The caller keeps from + count within the size.
std::string Bytes(const IBuffer& b, int32_t from, int32_t count) {
    std::string out;
    char hex[4];
    for (int32_t i = 0; i < count; ++i) {
        snprintf(hex, sizeof hex, "%02X", b.GetData()[from + i]);
        out += hex;
    }
    return out;
}

TEST(IBuffer, AlignmentRequests) {
    // Requests are rounded up to a power of two, as in 3 to 4 and 300 to 512, while 0 and requests
    // from 512 up fall back to 1.
    struct { int32_t requested, alignment; } cases[] = {{0, 1}, {1, 1}, {3, 4}, {8, 8}, {300, 512}, {512, 1}, {1024, 1}};
    for (auto c : cases) {
        Buffer_Standard b(16, buffer_fixed, c.requested);
        EXPECT_EQ(b.GetAlignment(), c.alignment) << c.requested;
        // The block itself must start on the alignment, not only the offsets in it.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetData()) % c.alignment, 0u);
    }
}

TEST(IBuffer, FixedGrowAndWrapEnds) {
    Buffer_Standard fixed(4, buffer_fixed, 1);
    Value v(7);
    EXPECT_EQ(fixed.Write(buffer_u32, &v), 0);
    // The buffer is full after the four bytes above: -2, and the contents stay as they were.
    EXPECT_EQ(fixed.Write(buffer_u8, &v), -2);
    EXPECT_EQ(Bytes(fixed, 0, 4), "07000000");

    Buffer_Standard grow(1, buffer_grow, 1);
    // Capacity doubles until the value fits: 1, 2, 4, 8. The u32 after it needs 12 bytes, so 8
    // doubles to 16.
    EXPECT_EQ(grow.Write(buffer_f64, &v), 0);
    EXPECT_EQ(grow.GetSize(), 8);
    EXPECT_EQ(grow.Write(buffer_u32, &v), 0);
    EXPECT_EQ(grow.GetSize(), 16);

    // Five bytes with alignment 4 land at 0, 4, 8, 2, 6; the sixth at 0.
    Buffer_Standard wrap(10, buffer_wrap, 4);
    // Alignment is counted along the unwrapped offsets 0, 4, 8, 12, 16, 20, and the remainder by
    // 10 gives the place. Aligning after the wrap would put the fifth byte at 4 instead of 6.
    int32_t expected[] = {0, 4, 8, 2, 6, 0};
    for (int i = 0; i < 6; ++i) {
        Value byte(i + 1);
        ASSERT_EQ(wrap.Write(buffer_u8, &byte), 0);
        EXPECT_EQ(wrap.GetData()[expected[i]], i + 1) << i;
    }
}

TEST(IBuffer, EmptyGrowBufferGrows) {
    // Doubling an empty buffer never reaches any size; it starts from 1.
    Buffer_Standard grow(8, buffer_grow, 1);
    grow.Resize(0);
    EXPECT_EQ(grow.GetSize(), 0);
    Value v(0x01020304);
    EXPECT_EQ(grow.Write(buffer_u32, &v), 0);
    // From 1 the size doubles to 2 and then 4, where the four bytes fit.
    EXPECT_EQ(grow.GetSize(), 4);
    EXPECT_EQ(Bytes(grow, 0, 4), "04030201");
    // A default-made buffer has no storage at all and must grow in the same way.
    Buffer_Standard empty;
    EXPECT_EQ(empty.Write(buffer_u8, &v), 0);
    EXPECT_EQ(empty.GetSize(), 1);
}

TEST(IBuffer, NegativeResizeIsRefused) {
    Buffer_Standard b(8, buffer_grow, 1);
    // A refused size leaves the buffer as it was.
    b.Resize(-5);
    EXPECT_EQ(b.GetSize(), 8);
}

TEST(IBuffer, ReadsAlignAndStopAtTheEnd) {
    Buffer_Standard b(8, buffer_fixed, 4);
    Value one(1);
    b.Write(buffer_u8, &one);
    // The position is 1 after the byte, so the u32 moves up to 4 and the three bytes between stay
    // zero.
    b.Write(buffer_u32, &one);
    EXPECT_EQ(Bytes(b, 0, 8), "0100000001000000");
    b.Seek(0, 0);
    Value got;
    EXPECT_EQ(b.Read(buffer_u8, &got), 0);
    // Reading skips the same gap as writing did, so the two agree on where the u32 lies.
    EXPECT_EQ(b.Read(buffer_u32, &got), 0);
    // A u32 may exceed the range of Int32, so it's read as Int64 whatever its value.
    EXPECT_EQ(got.v.kind, ValueKind::Int64);
    EXPECT_EQ(got.v.i64, 1);

    Buffer_Standard small(4, buffer_fixed, 1);
    small.Seek(0, 2);
    // Two bytes are left of the four needed. Besides the -1 returned, the result is set to the
    // real -3.
    EXPECT_EQ(small.Read(buffer_u32, &got), -1);
    EXPECT_EQ(got.v.kind, ValueKind::Real);
    EXPECT_EQ(got.v.real, -3);
    // An unknown type also returns -1, but sets the result to 0.
    EXPECT_EQ(small.Read(99, &got), -1);
    EXPECT_EQ(got.v.real, 0);
}

TEST(IBuffer, TypedConversions) {
    Buffer_Standard b(64, buffer_grow, 1);
    // -1 stored as u32 is four FF bytes; the reads below take the same bytes as different types.
    // They give 4294967295 as u32, -1 as s32 and s8, and 65535 as u16.
    Value ff(-1);
    b.Write(buffer_u32, &ff);
    b.Seek(0, 0);
    Value got;
    b.Read(buffer_u32, &got);
    EXPECT_EQ(got.v.kind, ValueKind::Int64);
    EXPECT_EQ(got.v.i64, 4294967295LL);
    b.Seek(0, 0);
    b.Read(buffer_s32, &got);
    EXPECT_EQ(got.v.kind, ValueKind::Int32);
    EXPECT_EQ(got.v.i32, -1);
    b.Seek(0, 0);
    b.Read(buffer_s8, &got);
    EXPECT_EQ(got.v.i32, -1);
    b.Seek(0, 0);
    b.Read(buffer_u16, &got);
    EXPECT_EQ(got.v.i32, 65535);

    Value ab("ab");
    b.Seek(0, 0);
    b.Write(buffer_string, &ab);
    // buffer_string adds a terminating zero and buffer_text doesn't, hence 61 62 00 and then 61
    // 62.
    b.Write(buffer_text, &ab);
    EXPECT_EQ(Bytes(b, 0, 5), "6162006162");
    b.Seek(0, 0);
    b.Read(buffer_string, &got);
    EXPECT_EQ(got.Text(), "ab");
    // The position passes the terminator too, so the next read starts after it.
    EXPECT_EQ(b.GetPosition(), 3);

    Value undefined;
    EXPECT_EQ(b.Write(buffer_string, &undefined), -1);
    EXPECT_EQ(b.Write(buffer_f16, &ab), -1);

    Value half(0.5), pi(3.14159);
    b.Seek(0, 0);
    b.Write(buffer_f32, &half);
    // With alignment 1 the f64 lies right after the f32 at offset 4, and both values come back
    // unchanged.
    b.Write(buffer_f64, &pi);
    b.Write(buffer_bool, &half);   // 0.5 is not above 0.5
    b.Seek(0, 0);
    b.Read(buffer_f32, &got);
    EXPECT_EQ(got.v.real, 0.5);
    b.Read(buffer_f64, &got);
    EXPECT_EQ(got.v.real, 3.14159);
    b.Read(buffer_bool, &got);
    EXPECT_EQ(got.v.i32, 0);
}

TEST(IBuffer, SeekPeekAndPoke) {
    Buffer_Standard b(10, buffer_fixed, 1);
    // Base 2 counts back from the end: 10 - 3 = 7. Results outside the buffer are clamped, so 10 +
    // 5 gives 10 and the negative targets give 0.
    EXPECT_EQ(b.Seek(2, 3), 7);
    EXPECT_EQ(b.Seek(2, -5), 10);
    EXPECT_EQ(b.Seek(0, -4), 0);
    EXPECT_EQ(b.Seek(1, -4), 0);

    Value d(2.75);
    // Bytes 2 to 9 are exactly the last eight, so the value just fits.
    b.Poke(2, buffer_f64, &d);
    Value got;
    b.Peek(2, buffer_f64, &got);
    EXPECT_EQ(got.v.real, 2.75);
    b.Peek(3, buffer_f64, &got);   // would pass the end
    EXPECT_EQ(got.v.real, 0);
    b.Poke(5, buffer_f64, &d);     // does not fit: nothing
    b.Peek(2, buffer_f64, &got);
    EXPECT_EQ(got.v.real, 2.75);
    // Peek and Poke work at the offset given and never move the position.
    EXPECT_EQ(b.GetPosition(), 0);

    Buffer_Standard wrap(6, buffer_wrap, 1);
    Value word(0x11223344);
    // Bytes 44 33 go to offsets 4 and 5, and 22 11 continue at 0 and 1.
    wrap.Poke(4, buffer_u32, &word);
    EXPECT_EQ(Bytes(wrap, 0, 6), "221100004433");
    // Offset 10 wraps to 10 - 6 = 4, where the word was poked.
    wrap.Peek(10, buffer_u32, &got);
    EXPECT_EQ(got.v.i64, 0x11223344);
}

TEST(IBuffer, Fill) {
    Buffer_Standard a(8, buffer_fixed, 1);
    Value v(0x0102);
    // A size of -1 fills the whole buffer, here four u16 values.
    a.Fill(0, -1, buffer_u16, &v, -1, true);
    EXPECT_EQ(Bytes(a, 0, 8), "0201020102010201");

    Buffer_Standard b(10, buffer_fixed, 4);
    // The EE bytes show which places a fill has touched.
    memset(b.GetData(), 0xEE, 10);
    Value one(7);
    // The value lands on the aligned offsets 0, 4 and 8, and the bytes after each one are zeroed.
    b.Fill(0, -1, buffer_u8, &one, -1, true);
    // Two trailing bytes hold no aligned value: zeroed as a gap, then left.
    EXPECT_EQ(Bytes(b, 0, 10), "07000000070000000700");

    Buffer_Standard c(6, buffer_fixed, 4);
    memset(c.GetData(), 0xEE, 6);
    Value word(0x11111111);
    // The second word would start at 4 and need 8 bytes; only 6 exist, so the last two keep their
    // EE.
    c.Fill(0, 6, buffer_u32, &word, -1, true);
    EXPECT_EQ(Bytes(c, 0, 6), "11111111EEEE");

    Value empty("");
    c.Fill(0, 6, buffer_text, &empty, -1, true);   // a value of no bytes ends at once
    EXPECT_EQ(Bytes(c, 0, 6), "11111111EEEE");
}

TEST(IBuffer, CopiesFollowTheTypes) {
    Buffer_Standard src(4, buffer_fixed, 1);
    memcpy(src.GetData(), "\x01\x02\x03\x04", 4);

    Buffer_Standard grow(0, buffer_grow, 1);
    // The empty target grows to exactly 2 + 4 = 6 bytes, and the two bytes skipped read as zero.
    src.CopyTo(0, -1, &grow, 2);
    EXPECT_EQ(grow.GetSize(), 6);
    EXPECT_EQ(Bytes(grow, 0, 6), "000001020304");

    Buffer_Standard fixed(3, buffer_fixed, 1);
    // Ten bytes are asked for from offset 1, where the source has three; the fixed target has room
    // for two at its offset 1, so only 02 and 03 arrive.
    src.CopyTo(1, 10, &fixed, 1);
    EXPECT_EQ(Bytes(fixed, 0, 3), "000203");

    Buffer_Standard wrap(3, buffer_wrap, 1);
    // 01 goes to offset 2, then 02 and 03 to 0 and 1, and 04 replaces 01 at offset 2.
    EXPECT_EQ(Buffer_CopyFromMemory(&wrap, src.GetData(), 4, 0, 4, 2, false, true, false), 0);
    EXPECT_EQ(Bytes(wrap, 0, 3), "020304");

    // A grow buffer copying into itself past its end.
    Buffer_Standard self(4, buffer_grow, 1);
    memcpy(self.GetData(), "abcd", 4);
    // The source pointer lies in the block that has to grow, so the copy must still find its bytes
    // after the storage moves.
    self.CopyIn(self.GetData(), 4, 0, 4, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(self.GetData()), 8), "abcdabcd");

    // An offset equal to the target's size leaves no room and fails, as does a source of no bytes
    // on the next line.
    EXPECT_EQ(Buffer_CopyFromMemory(&fixed, src.GetData(), 4, 0, 4, 3, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyFromMemory(&fixed, src.GetData(), 0, 0, 4, 0, false, false, false), -1);
}

TEST(IBuffer, ResizeKeepsLeadingBytes) {
    Buffer_Standard b(8, buffer_grow, 1);
    memcpy(b.GetData(), "12345678", 8);
    b.Seek(0, 6);
    // The position 6 no longer exists in four bytes and goes back to 0.
    b.Resize(4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.GetData()), 4), "1234");
    EXPECT_EQ(b.GetPosition(), 0);
    b.Resize(6);
    EXPECT_EQ(Bytes(b, 0, 6), "313233340000");
}

// Grown in place or moved, pooled or large, shrunk and grown again: the
// contents stay, start on the alignment, and bytes past the old size read
// as zero, as a model of the bytes says.
TEST(IBuffer, ResizeAcrossBlockSizesKeepsContentsAligned) {
    for (int32_t alignment : {1, 8, 64, 256}) {
        Buffer_Standard b(10, buffer_grow, alignment);
        // Resized alongside the buffer with zero fill, the vector holds what the buffer's bytes
        // must be.
        std::vector<uint8_t> model(10);
        // After the shrink to 7, growing to 4000 must not bring the earlier bytes back.
        for (int32_t size : {10, 12, 200, 300, 301, 5000, 100000, 7, 4000, 4001, 150000}) {
            b.Resize(size);
            model.resize(size_t(size), 0);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.GetData()) % uintptr_t(alignment), 0u) << alignment;
            ASSERT_EQ(memcmp(b.GetData(), model.data(), model.size()), 0) << alignment << " " << size;
            // Marks go into both, on the last byte too, so the next resize has contents it could
            // lose.
            for (int32_t i = 0; i < size; i += 97) b.GetData()[i] = model[size_t(i)] = uint8_t(i / 97 + 1);
            b.GetData()[size - 1] = model.back() = 0xee;
        }
    }
}

TEST(IBuffer, DigestsAndBase64) {
    Buffer_Standard b(3, buffer_fixed, 1);
    memcpy(b.GetData(), "abc", 3);
    Value md5, sha1, b64;
    b.MD5(&md5, 0, -1);
    b.SHA1(&sha1, 0, -1);
    b.Base64Encode(&b64, 0, -1);
    EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1.Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(b64.Text(), "YWJj");

    // A wrap buffer digests past its end from offset 0.
    Buffer_Standard w(3, buffer_wrap, 1);
    memcpy(w.GetData(), "cab", 3);
    // From offset 1 the three bytes are a, b and, after the wrap, c: the digest of "abc" again.
    w.MD5(&md5, 1, 3);
    EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");

    Buffer_Standard empty(0, buffer_grow, 1);
    Value untouched(5);
    // MD5 of an empty buffer leaves the result as it was, while SHA1 below writes the digest of no
    // bytes.
    empty.MD5(&untouched, 0, -1);
    EXPECT_EQ(untouched.v.real, 5);
    empty.SHA1(&sha1, 0, -1);
    EXPECT_EQ(sha1.Text(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // Decoding 4 characters gives 3 bytes and 4 zero bytes.
    Buffer_Standard d(0, buffer_grow, 1);
    EXPECT_TRUE(d.Base64Decode("YWJj", 0, -1));
    EXPECT_EQ(d.GetSize(), 7);
    EXPECT_EQ(Bytes(d, 0, 7), "61626300000000");
}

TEST(IBuffer, StringsOfTheEngine) {
    Buffer_Standard b(0, buffer_grow, 1);
    b.WriteString("hello");
    b.WriteString(nullptr);
    b.Seek(0, 0);
    char* first = b.ReadString();
    char* second = b.ReadString();
    EXPECT_STREQ(first, "hello");
    // A null string is written as a text of the single character 04, so it reads back as that and
    // not as null.
    EXPECT_STREQ(second, "\x04");
    // ReadString allocates its result, and the caller releases it with MemFree.
    MemFree(first);
    MemFree(second);
}

TEST(IBuffer, SaveAndLoadFiles) {
    TempSandbox box;
    Buffer_Standard b(5, buffer_fixed, 1);
    memcpy(b.GetData(), "HELLO", 5);
    // Offset 1 and size 3 pick "ELL"; the missing directory is made inside the save area.
    EXPECT_TRUE(b.Save("out/b.bin", 1, 3));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "out/b.bin"), "ELL");

    Buffer_Standard in(0, buffer_grow, 1);
    EXPECT_TRUE(in.Load("out/b.bin", 0, -1, 0));
    EXPECT_EQ(in.GetSize(), 3);
    // A web address isn't loaded as a file; it fails just like a missing name.
    EXPECT_FALSE(in.Load("http://example.com/x", 0, -1, 0));
    EXPECT_FALSE(in.Load("missing.bin", 0, -1, 0));
}

TEST(BufferFast, BytesOnly) {
    Buffer_Fast f(2, buffer_fast, 1);
    // 300 doesn't fit a byte, so its low eight bits are stored: 300 - 256 = 44.
    Value v(300);
    // Any type of more than a byte isn't written here but gives -4, and nothing is stored, so both
    // bytes are still free for the writes below.
    EXPECT_EQ(f.Write(buffer_u16, &v), -4);
    EXPECT_EQ(f.Write(buffer_u8, &v), 0);
    EXPECT_EQ(f.Write(buffer_u8, &v), 0);
    EXPECT_EQ(f.Write(buffer_u8, &v), -2);
    f.Seek(0, 0);
    Value got;
    EXPECT_EQ(f.Read(buffer_u8, &got), 0);
    // The byte comes back as a Real, unlike the small integer types of Buffer_Standard, which give
    // Int32.
    EXPECT_EQ(got.v.kind, ValueKind::Real);
    EXPECT_EQ(got.v.real, 44);
}

} // namespace
