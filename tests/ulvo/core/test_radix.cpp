/*
 * Checks the conversion of integers to digits, once into a string and once through a stream.
 */
#include "ulvo_radix.h"

#include "ulvo_string.h"

#include <gtest/gtest.h>

using ulvo::String;

namespace
{

String binary(std::uint32_t value)
{
    // Old content shows that binaryDigits replaces the text instead of appending to it.
    String text = "old";
    ulvo::binaryDigits(value, text);
    return text;
}

String inRadix(std::int32_t value, int radix)
{
    String text = "<";
    ulvo::StringStream stream(text);
    ulvo::writeNumberInRadix(stream, value, radix);
    return text;
}

TEST(Radix, BinaryDigits)
{
    EXPECT_EQ(binary(5), "101");
    EXPECT_EQ(binary(0), "0");
    EXPECT_EQ(binary(1), "1");
    EXPECT_EQ(binary(0xFFFFFFFF), String(std::wstring(32, L'1')));
    EXPECT_EQ(binary(0x80000000), "1" + String(std::wstring(31, L'0')));
}

TEST(Radix, WriteNumberInRadix)
{
    EXPECT_EQ(inRadix(255, 16), "<FF");
    EXPECT_EQ(inRadix(-1, 16), "<FFFFFFFF");
    EXPECT_EQ(inRadix(8, 8), "<10");
    EXPECT_EQ(inRadix(-42, 10), "<-42");
    EXPECT_EQ(inRadix(-1, 2), "<" + String(std::wstring(32, L'1')));
    EXPECT_EQ(inRadix(7, 3), "<???7");
}

TEST(Radix, UnknownRadixKeepsTheStreamsBase)
{
    String text;
    ulvo::StringStream stream(text);
    stream << std::hex;
    ulvo::writeNumberInRadix(stream, 255, 5);
    EXPECT_EQ(text, "???FF");
}

} // namespace
