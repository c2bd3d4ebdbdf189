#include "vmf_striplogdata.h"

#include "vmf_ids.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::uint16_t kStripLogger = 32;
constexpr std::uint16_t kStripOther = 100;

BL5_Item loggerWithData(BL5_Item root)
{
    BL5_Item logger = Brindle5::Item::appendItem(root, kStripLogger);
    BL5_appendItems(logger, ryn::vmf::kTidMarker, 2);
    BL5_appendItems(logger, ryn::vmf::kTidData, 3);
    BL5_appendItems(logger, kStripOther, 1);
    return logger;
}

} // namespace

TEST(StripLogData, OnlyTheFirstLoggerLosesMarkersAndData)
{
    Brindle5::LegacySession session;
    BL5_Item first = loggerWithData(session.root());
    BL5_Item second = loggerWithData(session.root());
    ryn::stripLogData(session, kStripLogger);
    EXPECT_EQ(BL5_getItemCount(first, ryn::vmf::kTidMarker), 0);
    EXPECT_EQ(BL5_getItemCount(first, ryn::vmf::kTidData), 0);
    EXPECT_EQ(BL5_getItemCount(first, kStripOther), 1);
    EXPECT_EQ(BL5_getItemCount(second, ryn::vmf::kTidMarker), 2);
    EXPECT_EQ(BL5_getItemCount(second, ryn::vmf::kTidData), 3);
}

TEST(StripLogData, NoSuchChildChangesNothing)
{
    Brindle5::LegacySession session;
    BL5_Item other = Brindle5::Item::appendItem(session.root(), kStripOther);
    BL5_appendItems(other, ryn::vmf::kTidData, 2);
    ryn::stripLogData(session, kStripLogger);
    EXPECT_EQ(BL5_getItemCount(other, ryn::vmf::kTidData), 2);
}
