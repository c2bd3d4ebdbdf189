// Links from setup items to outputs, and the channel items grouped by class.
#include "vmf_kvt_references.h"
#include "vmf_loggersetupkvt.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;

// Checks two ways of relating stored items: a link from an item to an output, and an index of
// channel items grouped by class. A link is resolved by the output's stored item and its name
// together, so the outputs have to be committed before one is set. The index is filled by reading
// the child items of a setup item, and the same index object can be read into again.
TEST(KvtReferences, ItemsLinkToOutputsByTheirItem)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    const LogChannelInfo::Ptr battery = setup.findOutput(L"Battery");
    BL5_Item holder = Brindle5::Item::appendItem(setup.file().loggerItem(), 300);
    EXPECT_EQ(ryn::findReferencedOutput(holder, setup), nullptr);

    // The link leads to the stored item behind battery's storageBookmark, so the file is committed
    // before the link is set.
    setup.file().commit();
    ryn::setOutputReference(holder, setup, battery);
    EXPECT_EQ(ryn::findReferencedOutput(holder, setup), battery);
    EXPECT_EQ(ryn::referencedItem(holder), BL5_getBookmark(setup.file().session(), battery->storageBookmark));

    // Same name, another item: no match.
    const LogChannelInfo::Ptr cjt = setup.findOutput(L"CJT");
    const ulvo::String name = cjt->name;
    cjt->name = L"Battery";
    EXPECT_EQ(ryn::findReferencedOutput(holder, setup), battery);
    cjt->name = name;
    battery->name = L"Renamed";
    EXPECT_EQ(ryn::findReferencedOutput(holder, setup), nullptr) << "the name must match too";
    battery->name = L"Battery";

    // A null output removes the link. Doing it again on an item without one must change nothing.
    ryn::setOutputReference(holder, setup, nullptr);
    EXPECT_EQ(ryn::referencedItem(holder), nullptr);
    ryn::setOutputReference(holder, setup, nullptr);
    EXPECT_EQ(BL5_getItemCount(holder, 112), 0) << "an item without a link stays without";
    EXPECT_EQ(ryn::referencedItem(nullptr), nullptr);
}

TEST(KvtReferences, ChannelClassesNumberTheirItems)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_Item setup = Brindle5::Item::appendItem(session.root(), 28);
    ryn::vmf::writeValue<std::uint32_t>(setup, 10011, 19200);
    ryn::vmf::writeValue<std::uint8_t>(setup, 6026, 3);
    ryn::ChannelClassIndex index;
    ryn::readChannelClasses(index, setup);
    EXPECT_TRUE(index.items.empty());
    // 19200 and 3 are already written, but the index keeps its defaults 9600 and 11 until 6003
    // exists.
    EXPECT_EQ(index.baudRate, 9600u) << "without 6003 the stream values are not read";
    EXPECT_EQ(index.streamFormat, 11);

    for (const std::uint16_t type : {2, 0, 1, 0, 3})
        ryn::vmf::writeValue<std::uint16_t>(Brindle5::Item::appendItem(setup, 100), 1051, type);
    // Detaches the item of class 3, so four of the five remain to be indexed.
    BL5_detachItem(BL5_getItem(setup, 100, 4));
    ryn::vmf::writeValue<std::uint8_t>(setup, 6003, 2);
    ryn::readChannelClasses(index, setup);
    EXPECT_EQ(index.streamMode, 2);
    EXPECT_EQ(index.baudRate, 19200u);
    EXPECT_EQ(index.streamFormat, 3);
    // Class 0 comes first, then class 2, each in item order: items 1 and 3, then item 0.
    // class0Count is 2 and marks where class 2 begins.
    EXPECT_EQ(index.order02, (std::vector<std::int32_t>{1, 3, 0}));
    // The reverse of order02: item 0 stands at place 2, item 1 at 0 and item 3 at 1. Item 2 is of
    // class 1 and reads 0, its place in class1.
    EXPECT_EQ(index.position, (std::vector<std::int32_t>{2, 0, 0, 1}));
    ASSERT_EQ(index.class1.size(), 1u);
    EXPECT_EQ(index.class1[0].second, 2);
    EXPECT_EQ(index.class1[0].first, BL5_getItem(setup, 100, 2));
    EXPECT_TRUE(index.class3.empty()) << "the detached item is skipped";
    EXPECT_EQ(index.items.size(), 4u);
    EXPECT_EQ(index.class0Count, 2u);
}

} // namespace
