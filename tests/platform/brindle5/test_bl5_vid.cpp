#include "brindle5/bl5_vid.h"

#include <gtest/gtest.h>

namespace
{

struct VidCase
{
    uint16_t vid;
    int type;
    uint32_t sizeOfLength10;
};

class VidTableTest : public ::testing::TestWithParam<VidCase>
{
};

TEST_P(VidTableTest, TypeAndStoredSize)
{
    const VidCase& c = GetParam();
    EXPECT_EQ(Brindle5::valueTypeOf(c.vid), c.type) << c.vid;
    EXPECT_EQ(Brindle5::valueSizeOf(c.vid, 10), c.sizeOfLength10) << c.vid;
}

INSTANTIATE_TEST_SUITE_P(Ranges, VidTableTest,
                         ::testing::Values(VidCase{999, 0, 0}, VidCase{1000, 6, 8}, VidCase{1002, 7, 11},
                                           VidCase{1003, 11, 5}, VidCase{1005, 5, 8}, VidCase{1028, 10, 3},
                                           VidCase{1052, 3, 2}, VidCase{1063, 9, 10}, VidCase{1066, 4, 4},
                                           VidCase{1113, 1, 1}, VidCase{1135, 8, 12}, VidCase{1151, 4, 11},
                                           VidCase{1154, 4, 11}, VidCase{1155, 7, 11}, VidCase{1168, 4, 4},
                                           VidCase{1169, 0, 0}, VidCase{1499, 0, 0}, VidCase{1500, 6, 8},
                                           VidCase{2000, 7, 11}, VidCase{3999, 7, 11}, VidCase{4000, 8, 12},
                                           VidCase{6000, 2, 1}, VidCase{8000, 3, 2}, VidCase{9999, 3, 2},
                                           VidCase{10000, 4, 4}, VidCase{12000, 5, 8}, VidCase{13499, 5, 8},
                                           VidCase{13500, 12, 8}, VidCase{13512, 5, 8}, VidCase{13999, 12, 8},
                                           VidCase{14000, 0, 0}, VidCase{65535, 0, 0}));

TEST(VidTable, UndoSizesFollowTheTypeEvenWhereTheLoggerTableSaysText)
{
    // A 32-bit value restored by an undo command must keep its four bytes.
    EXPECT_EQ(Brindle5::valueSizeForVid(1151, 0), 4u);
    EXPECT_EQ(Brindle5::valueSizeOf(1151, 0), 1u);
    EXPECT_EQ(Brindle5::valueTypeForVid(1003), 11);
    EXPECT_EQ(Brindle5::valueSizeForVid(1135, 6), 8u);
}

} // namespace

namespace
{

TEST(VidTable, TextTestsCoverTheLoggerTextIdsAndTheirRanges)
{
    struct TextCase
    {
        uint16_t vid;
        bool narrow;
        bool wide;
    };
    const TextCase cases[] = {{1002, true, false},  {1151, true, false},  {1154, true, false},
                              {1155, true, false},  {1150, false, false}, {1135, false, true},
                              {1999, false, false}, {2000, true, false},  {3999, true, false},
                              {4000, false, true},  {5999, false, true},  {6000, false, false},
                              {1003, false, false}, {1063, false, false}};
    for (const TextCase& c : cases)
    {
        EXPECT_EQ(Brindle5::isNarrowTextValue(c.vid), c.narrow) << c.vid;
        EXPECT_EQ(Brindle5::isWideTextValue(c.vid), c.wide) << c.vid;
    }
    EXPECT_TRUE(Brindle5::isValueIdInRange(65535, 60000, 65535)) << "compared unsigned";
    EXPECT_TRUE(Brindle5::isValueIdInRange(5, 5, 5));
    EXPECT_FALSE(Brindle5::isValueIdInRange(4, 5, 3));
}

} // namespace
