/*
 * Checks how UUIDs are created, parsed, printed and ordered. One sample value is held as standard
 * text, as the 16 stored bytes and as packed text, and the tests convert between these forms.
 * Random values are then sent through both text forms and back. Generation is also checked across
 * a fork, where the child passes its value to the parent through a pipe.
 */
#include "string_printer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ulvo_exception.h"
#include "ulvo_uuid.h"

using namespace ulvo;

namespace
{

const char* kText = "00112233-4455-6677-8899-aabbccddeeff";
// The first three groups of the text are stored with their lowest byte first, the last eight bytes
// in reading order. So 00112233 becomes 33 22 11 00 and 4455 becomes 55 44, while 8899 stays 88
// 99. Packed text follows the stored bytes, not the standard text.
const std::uint8_t kBytes[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const char* kPacked = "33221100554477668899AABBCCDDEEFF";

Uuid withFirstByte(std::uint8_t first)
{
    Uuid uuid;
    uuid.data()[0] = first;
    return uuid;
}

std::string packed(const Uuid& uuid)
{
    char text[40];
    // The filler shows where digestToHex stops: 32 digits, the terminator at index 32, and the
    // byte at index 33 still an 'x'.
    std::memset(text, 'x', sizeof text);
    digestToHex(uuid.data(), text);
    EXPECT_EQ(text[32], '\0');
    EXPECT_EQ(text[33], 'x');
    return text;
}

} // namespace

TEST(Uuid, NilValue)
{
    EXPECT_TRUE(Uuid().isNil());
    EXPECT_TRUE(Uuid(false).isNil());
    EXPECT_TRUE(Uuid::nil().isNil());
    EXPECT_EQ(uuidToString(Uuid::nil()), L"00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(uuidFromString("00000000-0000-0000-0000-000000000000").isNil());
    EXPECT_FALSE(withFirstByte(1).isNil());
    Uuid last;
    last.data()[15] = 1;
    EXPECT_FALSE(last.isNil());
}

TEST(Uuid, StandardTextKeepsTheGuidByteLayout)
{
    const Uuid uuid = uuidFromString(kText);
    EXPECT_EQ(std::memcmp(uuid.data(), kBytes, 16), 0);
    EXPECT_EQ(uuidToNarrowString(uuid), kText);
    EXPECT_EQ(uuidToString(uuid), L"00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(uuidFromString("00112233-4455-6677-8899-AABBCCDDEEFF"), uuid);
    EXPECT_EQ(packed(uuid), kPacked);
}

TEST(Uuid, MalformedStandardTextsAreRefused)
{
    const char* texts[] = {
        "",
        "{00112233-4455-6677-8899-aabbccddeeff}",
        "00112233-4455-6677-8899-aabbccddeef",
        "00112233-4455-6677-8899-aabbccddeeff0",
        "00112233-4455-6677-8899aaabbccddeeff",
        "001122334-455-6677-8899-aabbccddeeff",
        "00112233-4455-6677-8899-aabbccddeefg",
        "0011223g-4455-6677-8899-aabbccddeeff",
        "00112233 4455 6677 8899 aabbccddeeff",
        "00112233445566778899aabbccddeeff",
        "+0112233-4455-6677-8899-aabbccddeeff",
    };
    for (const char* text : texts)
    {
        // A refused text must leave the output as it was, so it starts from a value that is not
        // nil and would show a reset.
        Uuid out = withFirstByte(7);
        EXPECT_FALSE(Uuid::tryParse(text, out)) << text;
        EXPECT_EQ(out, withFirstByte(7)) << text;
        EXPECT_EQ(ulvo::testing::thrownMessage([&] { uuidFromString(text); }), L"Could not create UUID")
            << text;
    }
}

TEST(Uuid, GeneratedUuidsAreVersion4AndDiffer)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i)
    {
        Uuid uuid;
        ASSERT_TRUE(Uuid::create(uuid));
        const std::string text = uuidToNarrowString(uuid);
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1), which holds the version.
        // Index 19 is the first digit of the fourth group, whose top two bits are the variant 10,
        // hence 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(uuidFromString(text), uuid);
        EXPECT_EQ(uuidFromPacked(packed(uuid)), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_FALSE(Uuid(true).isNil());
    EXPECT_NE(Uuid(true), Uuid(true));
}

TEST(Uuid, AForkedChildDrawsItsOwnUuids)
{
    // Drawing once before the fork sets up whatever state the generator keeps. If the child went
    // on from an inherited copy of it, parent and child would draw equal values.
    const Uuid beforeFork(true);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const Uuid uuid(true);
        const bool written = write(ends[1], uuid.data(), 16) == 16;
        // _exit ends the child without running exit handlers or flushing stdio buffers copied from
        // the parent, so the test program's output does not appear twice.
        _exit(written ? 0 : 1);
    }
    // The parent closes its writing end before it reads. If the child died without writing, read
    // then returns 0 instead of waiting forever.
    close(ends[1]);
    const Uuid mine(true);
    Uuid theirs;
    EXPECT_EQ(read(ends[0], theirs.data(), 16), 16);
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(mine, theirs);
    EXPECT_NE(beforeFork, theirs);
}

TEST(Uuid, PackedText)
{
    const Uuid uuid = uuidFromString(kText);
    EXPECT_EQ(uuidFromPacked(kPacked), uuid);
    EXPECT_EQ(uuidFromPacked("33221100554477668899aabbccddeeff"), uuid);
    // Characters that are not hexadecimal digits count as 0.
    const Uuid odd = uuidFromPacked("zz1G0-554477668899AABBCCDDEEFF!!");
    // The text is taken in pairs: "zz" gives 0x00, "1G" gives 0x10, "0-" gives 0x00, and the "!!"
    // at the end gives 0x00 in byte 15.
    EXPECT_EQ(odd.data()[0], 0x00);
    EXPECT_EQ(odd.data()[1], 0x10);
    EXPECT_EQ(odd.data()[2], 0x00);
    EXPECT_EQ(odd.data()[3], 0x55);
    EXPECT_EQ(odd.data()[15], 0x00);
    for (const char* bad : {"33221100554477668899AABBCCDDEEF", "33221100554477668899AABBCCDDEEFF0", ""})
        EXPECT_EQ(ulvo::testing::thrownMessage([&] { uuidFromPacked(bad); }), L"Invalid packed uuid string")
            << bad;
}

TEST(Uuid, OrderingIsUnsignedByteWise)
{
    // Compared as signed bytes, 0x80 would be -128 and come before 0x7F.
    EXPECT_LT(withFirstByte(0x7F), withFirstByte(0x80));
    EXPECT_LT(withFirstByte(0x00), withFirstByte(0xFF));
    // Only the last byte sets this value apart from its lower neighbour, so the comparison has to
    // go on through all 16 bytes after equal ones.
    Uuid late = withFirstByte(0x10);
    late.data()[15] = 0xFF;
    EXPECT_LT(withFirstByte(0x10), late);
    EXPECT_LT(late, withFirstByte(0x11));
    EXPECT_EQ(withFirstByte(0x42), withFirstByte(0x42));
    const std::set<Uuid> keys = {withFirstByte(0x80), withFirstByte(0x7F), Uuid::nil()};
    EXPECT_EQ(*keys.begin(), Uuid::nil());
    EXPECT_EQ(*keys.rbegin(), withFirstByte(0x80));
}
