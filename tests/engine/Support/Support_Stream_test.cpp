// The memory stream: growth, bounds of every read, the hexadecimal text
// form and zlib inflation.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

#include "Platform/MemoryManager.h"
#include "Support/Support_Stream.h"
#include "support/TempSandbox.h"

namespace {

// ToHexText hands out a buffer that the caller must release with MemFree. The text is copied first
// and a null result becomes empty text, so the tests can compare the returned string freely.
std::string Hex(const CStream& s) {
    char* text = s.ToHexText();
    std::string out = text ? text : "";
    MemFree(text);
    return out;
}

TEST(CStream, GrowsByDoubling) {
    CStream s(0);
    s.WriteU32(302);
    EXPECT_EQ(s.GetSize(), 4u);
    s.WriteU32(0);
    EXPECT_EQ(s.GetSize(), 8u);
    s.WriteReal(1.0);
    EXPECT_EQ(s.GetSize(), 16u);
    // Values are stored low byte first: 302 is 0x12E and gives 2E010000, the zero gives four empty
    // bytes, and the double 1.0 ends in F03F. 16 bytes make 32 digits.
    EXPECT_EQ(Hex(s), "2E01000000000000000000000000F03F");
    EXPECT_EQ(s.Write("x", 0), 0u);
    EXPECT_EQ(s.Write(nullptr, 3), 0u);
}

TEST(CStream, ReadsNeverPassTheEnd) {
    CStream s(0);
    s.WriteU32(7);
    s.WriteU32(1000);   // a string length far beyond the bytes that follow
    s.Write("abc", 3);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInt32(), 7);
    // The length word asks for 1000 bytes but only three follow, so the string is cut at the end
    // of the stream and still terminated. The result belongs to the caller.
    char* text = s.ReadString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    MemFree(text);
    // The cut string used up the last bytes. From here each kind of read has to answer with its
    // empty value instead of touching memory past the buffer.
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.ReadReal(), 0.0);
    EXPECT_EQ(s.ReadString(), nullptr);

    // A value that does not fit reads as 0 and leaves the position.
    CStream t(0);
    t.Write("\x01\x02\x03", 3);
    t.SetPosition(0);
    EXPECT_EQ(t.ReadInt32(), 0);
    EXPECT_EQ(t.GetPosition(), 0u);
    uint8_t bytes[8] = {};
    // Unlike ReadInt32, a raw byte read accepts a partial result: it returns 3 of the 8 bytes
    // asked for.
    EXPECT_EQ(t.ReadBytes(bytes, 8), 3u);
}

TEST(CStream, HexTextRoundTrip) {
    CStream s(0);
    s.FromHexText("2e0100000200000000000000000000000000f03f0100000003000000616263");
    EXPECT_EQ(s.GetSize(), 31u);
    EXPECT_EQ(s.ReadInt32(), 302);
    EXPECT_EQ(s.ReadInt32(), 2);
    s.SetPosition(s.GetSize());
    EXPECT_EQ(Hex(s), "2E0100000200000000000000000000000000F03F0100000003000000616263");

    // Pairs that are not hexadecimal shrink the byte count; an odd last
    // character is dropped.
    CStream odd(0);
    odd.FromHexText("ABC");
    EXPECT_EQ(odd.GetSize(), 1u);
    EXPECT_EQ(odd.GetBuffer()[0], 0xAB);
    CStream unchanged(0);
    unchanged.WriteU32(5);
    unchanged.FromHexText("");
    EXPECT_EQ(unchanged.GetSize(), 4u);
}

TEST(CStream, CopyFromSharesOrCopies) {
    CStream source(0);
    source.Write("0123456789", 10);
    source.SetPosition(2);
    CStream shared(0);
    // Sharing takes three bytes from the source's current position, 2, without copying: the
    // pointer lies inside the source's own memory. The source moves on to 5, just as if it had
    // been read.
    shared.CopyFrom(&source, 3, true);
    EXPECT_EQ(shared.GetSize(), 3u);
    EXPECT_EQ(shared.GetBuffer(), source.GetBuffer() + 2);
    EXPECT_EQ(source.GetPosition(), 5u);
    CStream copied(0);
    // Only five bytes remain after position 5, so the request for 100 is cut to 5. In copy mode
    // the target ends up positioned behind the bytes it received.
    copied.CopyFrom(&source, 100, false);
    EXPECT_EQ(copied.GetPosition(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copied.GetBuffer()), 5), "56789");
    CStream whole(0);
    // A count of 0 stands for the whole source, not for nothing: the source is already at its end,
    // yet ten bytes are taken.
    whole.CopyFrom(&source, 0, true);
    EXPECT_EQ(whole.GetPosition(), 10u);
    EXPECT_EQ(source.GetPosition(), 10u);
}

TEST(CStream, DecompressInflatesZlibData) {
    std::string original;
    // This makes 48890 bytes of repetitive text, so the inflated result is far larger than the
    // packed input and cannot be sized from it.
    for (int i = 0; i < 5000; ++i) original += "line " + std::to_string(i) + "\n";
    uLongf packedSize = compressBound(original.size());
    std::string packed(packedSize, '\0');
    // packedSize goes in as the capacity of the buffer and comes back as the number of bytes
    // really written, which is why the string is cut to it afterwards.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                        reinterpret_cast<const Bytef*>(original.data()), original.size(), 9),
              Z_OK);
    packed.resize(packedSize);

    CStream s(0);
    // Decompress expects a 32-bit packed length followed by that many zlib bytes. The marker
    // written behind them shows that exactly this block is consumed, since the next read must
    // return it.
    s.WriteU32(uint32_t(packed.size()));
    s.Write(packed.data(), packed.size());
    s.WriteU32(0xDEADBEEF);
    s.SetPosition(0);
    CStream* out = s.Decompress();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetPosition(), 0u);
    EXPECT_EQ(out->GetSize(), original.size());
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(out->GetBuffer()), out->GetSize()) == original);
    EXPECT_EQ(uint32_t(s.ReadInt32()), 0xDEADBEEF);
    CStream_Delete(out);

    // Damaged or cut data gives no stream; an overlong length is bounded.
    CStream bad(0);
    bad.WriteU32(uint32_t(packed.size()) + 1000000);
    // Only half of the packed bytes follow, so even after the length is cut to what is there,
    // inflation cannot reach the end of the zlib data.
    bad.Write(packed.data(), packed.size() / 2);
    bad.SetPosition(0);
    EXPECT_EQ(bad.Decompress(), nullptr);
    CStream junk(0);
    junk.WriteU32(8);
    junk.Write("notzlib!", 8);
    junk.SetPosition(0);
    EXPECT_EQ(junk.Decompress(), nullptr);
}

TEST(CStream, LoadFileSkipsAndPrefersTheSaveArea) {
    TempSandbox box;
    TempSandbox::WriteFile(box.program + "f.bin", "PROGRAM");
    CStream s(0);
    s.LoadFile("f.bin", 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetBuffer()), s.GetSize()), "GRAM");
    TempSandbox::WriteFile(box.save + "f.bin", "SAVE");
    // The file in the save area now hides the one of the same name in the program folder. Its four
    // bytes are fewer than the 99 to skip, which leaves an empty stream.
    s.LoadFile("f.bin", 99);
    EXPECT_EQ(s.GetSize(), 0u);
    s.LoadFile("f.bin", 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetBuffer()), s.GetSize()), "SAVE");
    // A failed load also drops the earlier content, here the text SAVE.
    s.LoadFile("missing.bin", 0);
    EXPECT_EQ(s.GetSize(), 0u);
}

TEST(CStream, UnscrambleIsAPermutation) {
    CStream s(0);
    uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    s.Write(all, 256);
    s.Unscramble(12345, 0, 0);
    bool seen[256] = {};
    // The input holds each byte value once. If all 256 values are still present in the 256 output
    // bytes, no two inputs were mapped to the same output.
    for (int i = 0; i < 256; ++i) seen[s.GetBuffer()[i]] = true;
    for (bool b : seen) EXPECT_TRUE(b);
}

} // namespace
