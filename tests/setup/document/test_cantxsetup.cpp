// The CAN transmit model: its storage under the logger item, its bound rows and its texts.
#include "setup_cantxsetup.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "ulvo_modelrowmap.h"
#include "ulvo_modelsortmode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ryn::CanTxMessage;
using ryn::CanTxSetup;
using ryn::CanTxSignal;
using ryn::CanTxSubSignal;

class CanTxSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.create();
        logger = Brindle5::Item::appendItem(session.root(), 30);
    }

    BL5_Item root() const { return BL5_getItem(logger, 243, 0); }
    BL5_Item channelItem(int i) const { return BL5_getItem(root(), 244, i); }

    static ulvo::String name(BL5_Item item)
    {
        ulvo::String text;
        Brindle5::Item::readUtf16(item, 1002, text);
        return text;
    }

    static std::shared_ptr<CanTxMessage> message(std::uint32_t id,
                                                 std::initializer_list<const wchar_t*> signalNames)
    {
        auto made = std::make_shared<CanTxMessage>();
        made->id = id;
        made->dlc = 8;
        made->rateMs = 100;
        for (const wchar_t* signalName : signalNames)
        {
            auto signal = std::make_shared<CanTxSignal>();
            signal->name = signalName;
            made->signals.append(signal);
        }
        return made;
    }

    Brindle5::LegacySession session;
    BL5_Item logger = nullptr;
};

TEST_F(CanTxSetupTest, SavedContentLoadsBackIntoANewModel)
{
    CanTxSetup setup;
    setup.legacyModeOff = true;
    auto status = CanTxSignal::internalChannelSignal(2);
    status->startBit = 16;
    status->littleEndian = true;
    auto first = message(0x20000000 | 0x18FF00, {});
    first->signals.append(status);
    setup.channelForPort(0)->messages.append(first);
    setup.channelForPort(1)->messages.append(message(0x123, {L"A", L"B"}));
    setup.save(logger);

    CanTxSetup back;
    back.load(logger);
    EXPECT_TRUE(back.legacyModeOff);
    ASSERT_EQ(back.channels().size(), 2u);
    const auto& port0 = *back.channels().at(0);
    ASSERT_EQ(port0.messages.count(), 1);
    const CanTxMessage& loaded = *port0.messages.element(0);
    EXPECT_EQ(loaded.id, 0x20000000u | 0x18FF00u);
    EXPECT_EQ(loaded.dlc, 8);
    EXPECT_EQ(loaded.rateMs, 100);
    ASSERT_EQ(loaded.signals.count(), 1);
    const CanTxSignal& signal = *loaded.signals.element(0);
    EXPECT_EQ(signal.name, L"Status 2");
    EXPECT_EQ(signal.channel, 2);
    EXPECT_EQ(signal.startBit, 16);
    EXPECT_EQ(signal.lengthBits, 8);
    EXPECT_TRUE(signal.littleEndian);
    EXPECT_EQ(signal.subSignalList(), L"0x01: Logging memory error, 0x04: No CAN Rx, 0x08: No Serial Rx, "
                                      L"0x10: Bad Setup, 0x20: Log Overrun");
    EXPECT_EQ(back.channels().at(1)->messages.element(0)->signalList(), L"A, B");
    EXPECT_EQ(name(channelItem(1)), L"CAN TX 2");
    EXPECT_EQ(name(BL5_getItem(channelItem(0), 245, 0)), L"Message: 0x0018FF00");
}

TEST_F(CanTxSetupTest, IdentifierFormsReplaceEachOther)
{
    CanTxSetup setup;
    auto sent = message(0x20000000 | 0x1ABCDE, {});
    setup.channelForPort(0)->messages.append(sent);
    setup.save(logger);
    BL5_Item item = BL5_getItem(channelItem(0), 245, 0);
    std::uint32_t wide = 0;
    ASSERT_EQ(BL5_getValue(item, 1143, &wide, 4), 4);
    EXPECT_EQ(wide, 0x1ABCDEu << 3);
    EXPECT_EQ(BL5_getValueSize(item, 1059), 0u);

    sent->id = 0x123;
    setup.save(logger);
    std::uint16_t narrow = 0;
    ASSERT_EQ(BL5_getValue(item, 1059, &narrow, 2), 2);
    EXPECT_EQ(narrow, 0x123 << 5);
    EXPECT_EQ(BL5_getValueSize(item, 1143), 0u);
}

TEST_F(CanTxSetupTest, APortAskedForIsSavedWithoutMessages)
{
    CanTxSetup setup;
    EXPECT_EQ(setup.channelForPort(1)->messages.count(), 0);
    EXPECT_EQ(setup.channelForPort(1), setup.channelForPort(1));
    setup.save(logger);
    ASSERT_EQ(BL5_getItemCount(root(), 244), 1);
    EXPECT_EQ(name(channelItem(0)), L"CAN TX 2");
    EXPECT_EQ(BL5_getItemCount(channelItem(0), 245), 0);
}

TEST_F(CanTxSetupTest, ReorderedRowsAreStoredInTheirNewOrder)
{
    CanTxSetup setup;
    auto& messages = setup.channelForPort(0)->messages;
    for (std::uint32_t id : {0x100u, 0x200u, 0x300u})
        messages.append(message(id, {}));
    setup.save(logger);
    ASSERT_TRUE(messages.moveRows(ulvo::ModelSelection(messages.index(2, 0)), -1));
    setup.save(logger);
    // Saved again: the items are reused, not appended.
    ASSERT_EQ(BL5_getItemCount(channelItem(0), 245), 3);
    EXPECT_EQ(name(BL5_getItem(channelItem(0), 245, 0)), L"Message: 0x100");
    EXPECT_EQ(name(BL5_getItem(channelItem(0), 245, 1)), L"Message: 0x300");
    EXPECT_EQ(name(BL5_getItem(channelItem(0), 245, 2)), L"Message: 0x200");
}

TEST_F(CanTxSetupTest, RemovingABoundRowDeletesItsItemAtOnceButReloadingDeletesNothing)
{
    CanTxSetup setup;
    auto sent = message(0x100, {L"Keep", L"Drop", L"Last"});
    sent->signals.element(1)->subSignals.append(std::make_shared<CanTxSubSignal>(1, L"Bit"));
    setup.channelForPort(0)->messages.append(sent);
    setup.save(logger);
    BL5_Item messageItem = BL5_getItem(channelItem(0), 245, 0);
    ASSERT_EQ(BL5_getItemCount(messageItem, 246), 3);

    sent->signals.removeRow(1);
    EXPECT_EQ(BL5_getItemCount(messageItem, 246), 2);
    setup.save(logger);
    ASSERT_EQ(BL5_getItemCount(messageItem, 246), 2);
    EXPECT_EQ(name(BL5_getItem(messageItem, 246, 1)), L"Last");

    sent.reset();
    setup.load(logger);
    setup.load(logger);
    setup.clear();
    EXPECT_EQ(BL5_getItemCount(root(), 244), 1);
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(channelItem(0), 245, 0), 246), 2);
}

TEST_F(CanTxSetupTest, AMissingRootLoadsEmpty)
{
    CanTxSetup setup;
    setup.legacyModeOff = true;
    setup.channelForPort(0);
    setup.load(logger);
    EXPECT_FALSE(setup.legacyModeOff);
    EXPECT_TRUE(setup.channels().empty());
}

TEST(CanTxTexts, SubSignalTextsPadTheMaskByItsSize)
{
    EXPECT_EQ(CanTxSubSignal(0x10, L"Bad Setup").text(), L"0x10: Bad Setup");
    EXPECT_EQ(CanTxSubSignal(0x1234, L"Wide").text(), L"0x1234: Wide");
    auto status = CanTxSignal::internalChannelSignal(1);
    EXPECT_EQ(status->subSignals.count(), 7);
    EXPECT_EQ(status->subSignalLines().substr(0, 21), L"0x01: Running\r\n0x02: ");
    const auto none = CanTxSignal::internalChannelSignal(18);
    EXPECT_EQ(none->channel, 0);
    EXPECT_TRUE(none->name.empty());
    EXPECT_EQ(none->valueType, 1);
    EXPECT_EQ(CanTxSignal::internalChannelSignal(6)->lengthBits, 40);
}

// The rows' order after sorting the model by its own texts.
template<class Model>
std::vector<int> sortedRows(Model& model, ulvo::ModelSortMode mode, int column = 0)
{
    ulvo::ModelRowMap rows;
    rows.resize(static_cast<std::size_t>(model.count()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<ulvo::ModelRowMap::value_type>(i);
    model.sort(nullptr, rows, column, mode);
    std::vector<int> order;
    for (std::size_t i = 0; i < rows.size(); ++i)
        order.push_back(rows[i]);
    return order;
}

TEST(CanTxRowModels, MessagesSortAndFindByTheirDecimalText)
{
    ryn::CanTxMessageModel messages;
    for (std::uint32_t id : {32u, 256u, 999u, 1000u})
    {
        auto row = std::make_shared<CanTxMessage>();
        row->id = id;
        messages.append(row);
    }
    EXPECT_EQ(sortedRows(messages, ulvo::ModelSortMode::Ascending), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(sortedRows(messages, ulvo::ModelSortMode::Descending, 2), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(sortedRows(messages, ulvo::ModelSortMode::None), (std::vector<int>{0, 1, 2, 3}));

    messages.element(1)->id = 500;
    messages.element(2)->id = 0x20000000 | 500;
    EXPECT_EQ(messages.text(messages.index(2, 0), ulvo::RoleText), L"500");
    EXPECT_EQ(messages.find(L"500", ulvo::RoleText, true).row(), 1);
    EXPECT_EQ(messages.find(L"1f4", ulvo::RoleText, false).row(), -1);
    EXPECT_TRUE(messages.text(messages.index(0, 0), ulvo::RoleToolTip).empty());
    EXPECT_TRUE(messages.text(messages.index(7, 0), ulvo::RoleText).empty());
    EXPECT_EQ(ryn::CanTxMessageModel().find(L"500", ulvo::RoleText, false).row(), -1);
}

TEST(CanTxRowModels, SignalsSortByNameIgnoringCaseAndShowTheirBitsAsLines)
{
    ryn::CanTxSignalModel signals;
    for (const wchar_t* name : {L"rpm", L"Boost", L"RPM2"})
    {
        auto row = std::make_shared<CanTxSignal>();
        row->name = name;
        signals.append(row);
    }
    EXPECT_EQ(sortedRows(signals, ulvo::ModelSortMode::Ascending, 3), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(signals.find(L"RPM", ulvo::RoleText, false).row(), 0);
    EXPECT_EQ(signals.find(L"RPM", ulvo::RoleText, true).row(), -1);
    EXPECT_TRUE(signals.text(signals.index(0, 0), ulvo::RoleToolTip).empty());

    auto status = CanTxSignal::internalChannelSignal(2);
    status->subSignals.removeRow(4);
    status->subSignals.removeRow(3);
    status->subSignals.removeRow(2);
    signals.append(status);
    EXPECT_EQ(signals.text(signals.index(3, 0), ulvo::RoleToolTip),
              L"0x01: Logging memory error\r\n0x04: No CAN Rx");
}

TEST(CanTxRowModels, CopyingASignalReplacesItsBitsAndKeepsItsOwnItem)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_Item parent = Brindle5::Item::appendItem(session.root(), 30);
    auto target = CanTxSignal::internalChannelSignal(1);
    target->binding.bind(Brindle5::Item::appendItem(parent, 246));
    auto source = CanTxSignal::internalChannelSignal(2);
    source->subSignals.removeRow(0);
    source->subSignals.removeRow(0);
    source->startBit = 24;
    source->littleEndian = true;

    *target = *source;
    EXPECT_EQ(target->name, L"Status 2");
    EXPECT_EQ(target->channel, 2);
    EXPECT_EQ(target->startBit, 24);
    EXPECT_TRUE(target->littleEndian);
    EXPECT_EQ(target->subSignalList(), L"0x08: No Serial Rx, 0x10: Bad Setup, 0x20: Log Overrun");
    EXPECT_NE(target->subSignals.element(0), source->subSignals.element(0));
    EXPECT_NE(target->binding.item(), nullptr);

    *target = *target;
    EXPECT_EQ(target->subSignals.count(), 3);
    const auto copy = CanTxSignal::clone(*source);
    EXPECT_EQ(copy->subSignalList(), source->subSignalList());
    EXPECT_EQ(copy->binding.item(), nullptr);
}

} // namespace
