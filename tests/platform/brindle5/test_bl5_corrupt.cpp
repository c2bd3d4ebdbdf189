/*
 * Feeds damaged images to BL5_open through memory and checks that each fails with its own error
 * code, while the session stays usable. The images come from three sources: a table of hand-built
 * faults, chains of nested records on both sides of the depth limit, and random changes to an
 * image the library saved. The builders of bl5_test_support.h lay out the bytes, so a case can
 * break one field and keep the sizes around it right.
 */
#include "bl5_test_support.h"

#include <random>

namespace
{

using bl5test::bl5Image;
using bl5test::bl5Record;
using bl5test::bl5U16;
using bl5test::bl5U32;
using bl5test::ScopedSession;

// Built from the inside out, because a record's size must be known before it can be wrapped. Each
// level adds 10 bytes, four of size and six of group header and terminator, so depth 900 gives 19
// + 6 + 9000 = 9025 bytes.
std::string bl5Nested(int depth)
{
    std::string record = bl5Record(bl5U16(0));
    for (int i = 0; i < depth; ++i)
        record = bl5Record(bl5U16(7) + bl5U16(1) + bl5U16(0) + record);
    return std::string("BRINDLE v1.00 file\x1A", 19) + record;
}

struct CorruptCase
{
    const char* name;
    std::string image;
    int error;
};

std::vector<CorruptCase> bl5CorruptCases()
{
    const std::string child = bl5Record(bl5U16(0));
    // A root with one group, type 5 with one child: a record of 12 content bytes, six for the
    // group list and six for the child. Dropping the last byte leaves 11 where the size says 12.
    const std::string valid = bl5Image(bl5U16(5) + bl5U16(1) + bl5U16(0) + child);
    // The order within a record explains several rows: groups come first, then values, then a
    // zero. An id such as 5 after a value is thus looked up as a value id. Data 1063 needs its
    // length from 1066 before it, and the trailer row has the right layout of 24 bytes with hash
    // bytes that do not match.
    return {
        {"empty", "", BL5_ERR_TRUNCATED},
        {"short", "BRINDLE v1", BL5_ERR_TRUNCATED},
        {"bad magic", "BRINDLE v2.00 file\x1A\x02\0\0\0\0\0", BL5_ERR_BAD_MAGIC},
        {"size past the end", valid.substr(0, valid.size() - 1), BL5_ERR_SIZE_PAST_END},
        {"fewer children than counted", bl5Image(bl5U16(5) + bl5U16(2) + bl5U16(0) + child),
         BL5_ERR_GROUP_COUNT},
        {"more bytes than children", bl5Image(bl5U16(5) + bl5U16(1) + bl5U16(0) + child + child),
         BL5_ERR_GROUP_COUNT},
        {"repeated group",
         bl5Image(bl5U16(5) + bl5U16(1) + bl5U16(5) + bl5U16(1) + bl5U16(0) + child + child),
         BL5_ERR_GROUP_COUNT},
        {"unknown value id", bl5Image(bl5U16(14000) + bl5U16(1) + bl5U16(0)), BL5_ERR_UNKNOWN_VID},
        {"group after values", bl5Image(bl5U16(8000) + bl5U16(1) + bl5U16(5) + bl5U16(1) + bl5U16(0)),
         BL5_ERR_UNKNOWN_VID},
        {"data without its length", bl5Image(bl5U16(1063) + "abcd" + bl5U16(0)), BL5_ERR_DATA_LENGTH},
        {"data past its record", bl5Image(bl5U16(1066) + bl5U32(100) + bl5U16(1063) + "abcd" + bl5U16(0)),
         BL5_ERR_SIZE_PAST_END},
        {"text past its record", bl5Image(bl5U16(1002) + std::string(1, '\x32') + "abc" + bl5U16(0)),
         BL5_ERR_TEXT_PAST_RECORD},
        {"wide text past its record", bl5Image(bl5U16(4000) + bl5U16(40) + "ab" + bl5U16(0)),
         BL5_ERR_TEXT_PAST_RECORD},
        {"fixed value past its record", bl5Image(bl5U16(1000) + "abc"), BL5_ERR_SIZE_PAST_END},
        {"no terminator", bl5Image(bl5U16(8000) + bl5U16(1)), BL5_ERR_SIZE_PAST_END},
        {"bad trailer", valid + "garbage", BL5_ERR_BAD_TRAILER},
        {"trailer of wrong hash", valid + "BL5T" + bl5U32(1) + std::string(16, '\0'), BL5_ERR_BAD_TRAILER},
        {"nested too deeply", bl5Nested(1200), BL5_ERR_TOO_DEEP},
    };
}

TEST(Bl5CorruptImages, FailWithTheirErrorAndLeaveAnEmptyUsableRoot)
{
    for (const CorruptCase& c : bl5CorruptCases())
    {
        ScopedSession session;
        const std::vector<unsigned char> bytes(c.image.begin(), c.image.end());
        EXPECT_EQ(bl5test::openMemory(session.get(), bytes), c.error) << c.name;
        EXPECT_EQ(BL5_lastError(session.get()), c.error) << c.name;
        BL5_Item root = session.root();
        EXPECT_EQ(BL5_getTypeList(root, nullptr, 0), 0) << c.name;
        EXPECT_EQ(BL5_getValueList(root, nullptr, 0), 0) << c.name;
        // Appending shows that the failed open left a root that can still be built on, not just an
        // empty one.
        EXPECT_EQ(BL5_appendItems(root, 5, 1), BL5_OK) << c.name;
    }
}

TEST(Bl5CorruptImages, NestingBelowTheLimitOpens)
{
    ScopedSession session;
    const std::string image = bl5Nested(900);
    EXPECT_EQ(bl5test::openMemory(session.get(), std::vector<unsigned char>(image.begin(), image.end())),
              BL5_OK);
    const std::vector<unsigned char> again = bl5test::saveToMemory(session.get());
    // Equal bytes also show that a save to memory adds no trailer.
    EXPECT_EQ(std::string(again.begin(), again.end()), image);
}

// Byte flips and truncations of a real image never crash, hang or read out of bounds; what
// opens saves again.
TEST(Bl5CorruptImages, MutationLoop)
{
    ScopedSession source;
    BL5_Item root = source.root();
    BL5_setUtf8(root, 1002, "mutation");
    for (int i = 0; i < 6; ++i)
    {
        BL5_Item child = bl5test::appendChild(root, static_cast<uint16_t>(10 + i % 2));
        bl5test::setNumber<uint32_t>(child, 10000, static_cast<uint32_t>(i));
        BL5_setUtf16(child, 4001, u"wide");
        // Lengths run from 0 to 35 bytes, so the image includes an empty data value.
        BL5_allocData(child, static_cast<uint64_t>(i * 7));
        BL5_setUtf8(bl5test::appendChild(child, 3), 2000, "leaf");
    }
    const std::vector<unsigned char> image = bl5test::saveToMemory(source.get());
    std::mt19937 random(1234);
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<unsigned char> mutated = image;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < flips; ++f)
            mutated[random() % mutated.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
        // Every fifth round also cuts the image, to any length from zero to one byte less than the
        // whole.
        if (round % 5 == 0)
            mutated.resize(random() % mutated.size());
        ScopedSession session;
        // The open may succeed, as a flip inside a text or number leaves a well-formed image; then
        // the save has to work too.
        if (bl5test::openMemory(session.get(), mutated) == BL5_OK)
            bl5test::saveToMemory(session.get());
    }
}

} // namespace
