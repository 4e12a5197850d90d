#include <gtest/gtest.h>

#include <string>

#include "Code/FormatBuffer.h"
#include "Code/TextBuilder.h"

namespace {

TEST(TextBuilder, ReserveGrowsToThreeHalvesOfTheNeed) {
    TextBuilder b;
    char* at = b.Reserve(10);
    EXPECT_EQ(b.capacity, 15);
    EXPECT_EQ(at, b.text);
    b.length = 10;
    b.Reserve(4);  // 15 - 10 - 1 = 4 free: enough
    EXPECT_EQ(b.capacity, 15);
    b.Reserve(5);  // 3/2 of 15 = 22, but at least 3/2 of 15 = 22
    EXPECT_EQ(b.capacity, 22);
    b.Reserve(40);  // 3/2 of 22 = 33 < 3/2 of 50 = 75
    EXPECT_EQ(b.capacity, 75);
    b.Free();
    EXPECT_EQ(b.text, nullptr);
    EXPECT_EQ(b.capacity, 0);
    EXPECT_EQ(b.length, 0);
}

// 3/2 of one byte rounds down to one: the text and its zero must still fit.
TEST(TextBuilder, ReserveAlwaysLeavesRoomForTheZero) {
    for (int n : {0, 1}) {
        TextBuilder b;
        b.Reserve(n);
        EXPECT_GE(b.capacity, n + 1) << n;
        b.Free();
    }
}

TEST(TextBuilder, AppendsTextAndNumbers) {
    TextBuilder b;
    b.AppendText("called from ");
    b.AppendText(nullptr);
    b.AppendText("");
    b.AppendInt(-2147483647 - 1);
    b.AppendText(" ");
    b.AppendInt(42);
    EXPECT_STREQ(b.text, "called from -2147483648 42");
    EXPECT_EQ(b.length, 26);
    EXPECT_LT(b.length, b.capacity);
    b.Free();
}

TEST(TextBuilder, ManyAppendsKeepEveryByte) {
    TextBuilder b;
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        const std::string piece(i % 7 + 1, static_cast<char>('a' + i % 26));
        b.AppendText(piece.c_str());
        expected += piece;
    }
    EXPECT_EQ(std::string(b.text), expected);
    EXPECT_EQ(b.length, static_cast<int>(expected.size()));
    b.Free();
}

TEST(FormatBuffer, FormatsPastItsCapacity) {
    FormatBuffer f;
    f.AppendFormat("%s=%d;", "a", 1);
    const std::string longText(3000, 'x');
    f.AppendFormat("%s", longText.c_str());
    f.AppendFormat("%d", 9);
    EXPECT_EQ(std::string(f.text), "a=1;" + longText + "9");
    EXPECT_EQ(f.length, static_cast<int>(4 + longText.size() + 1));
    f.AppendFormat(nullptr);
    EXPECT_EQ(f.length, static_cast<int>(4 + longText.size() + 1));
    f.Free();
    EXPECT_EQ(f.text, nullptr);
}

}  // namespace
