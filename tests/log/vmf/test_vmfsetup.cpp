// Editing a VMF setup: channels added, moved and removed, the logger options of both families,
// committed, saved and read back.
#include "vmf_file.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;

// Builds setups in memory, without a generated log: a logger type is chosen, sources, outputs and
// options are added, and the result is saved and opened as a setup in a second file. The checks
// then look at that second file, so they cover both writing and reading. Definitions are shared
// pointers, which lets a test go on changing an output after adding it. Each test has its own
// folder, so the common file name does not clash.
class VmfSetup : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) const
    {
        return ulvo::String::FromUTF8(folder.path(name).c_str());
    }

    // Makes a free-standing definition with a 10 ms rate and its address marked as known. It
    // belongs to no file until it is passed to addSource.
    LogChannelInfo::Ptr sourceDefinition(const wchar_t* name, std::int32_t kind, std::uint32_t address)
    {
        LogChannelInfo::Ptr info = LogChannelInfo::create();
        info->name = name;
        info->sourceKind = kind;
        info->address = address;
        info->flags.rootFlag9 = true;
        info->logRate = ryn::LogRate::fromMilliseconds(10);
        return info;
    }

    // Saves `file` and opens the result as a setup.
    void reopen(ryn::vmf::File& file, ryn::vmf::File& back)
    {
        // A failed assertion leaves just this helper and not the calling test. The tests therefore
        // check counts on `back` themselves before they index into it.
        ASSERT_TRUE(file.saveAs(path("setup.vmf"))) << file.lastError();
        ASSERT_TRUE(back.openSetup(path("setup.vmf"))) << back.lastError();
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_F(VmfSetup, FamilyBKeepsItsOptionsAndCanCodesInTheSourceAddresses)
{
    ryn::vmf::File file;
    file.setLoggerType(3);
    const std::uint32_t wide = 1u << 29;
    file.addSource(sourceDefinition(L"Can A", 4, wide | 0x10000));
    file.addSource(sourceDefinition(L"Can B", 5, wide | 0x20000));
    ryn::vmf::LoggerOptions options;
    options.serialProtocol = 3;
    options.streamLength = 5;
    options.canByte1 = 1;
    options.canCode1 = 2;
    options.loopLog = 1;
    options.legacyMode = 0;
    options.can1TransmitAnalogues = 1;
    options.transmitCan2OnCan1 = 1;
    options.recordSwitchOnly = 1;
    options.can1BaseId = 7;
    // The list has to be sized before an entry is set. Changing the middle one of three shows that
    // position is kept.
    options.lights.resize(3);
    options.lights[1].logic = 2;
    file.setLoggerOptions(options);
    ryn::vmf::File back;
    reopen(file, back);
    ASSERT_EQ(back.sourceCount(), 2u);
    // Bits 4 to 15 of the address hold the code. They are 0 in the 0x10000 given above and 389, or
    // 0x185, after the save, so saving a family B setup rewrites this part of a source's address.
    EXPECT_EQ((back.sourceAt(0)->info->address >> 4) & 0xFFF, 389u);
    const ryn::vmf::LoggerOptions& read = back.loggerOptions();
    EXPECT_EQ(read.serialProtocol, 3);
    EXPECT_EQ(read.streamLength, 5);
    EXPECT_EQ(read.canByte1, 1);
    EXPECT_EQ(read.canCode1, 2);
    EXPECT_EQ(read.loopLog, 1);
    EXPECT_EQ(read.legacyMode, 0);
    EXPECT_EQ(read.can1TransmitAnalogues, 1);
    // Not set above, like alwaysLog and can2BaseId. The expected 0 shows that an option does not
    // pick up its neighbour's value, and 1408 is the default base.
    EXPECT_EQ(read.can2TransmitAnalogues, 0);
    EXPECT_EQ(read.transmitCan2OnCan1, 1);
    EXPECT_EQ(read.alwaysLog, 0);
    EXPECT_EQ(read.recordSwitchOnly, 1);
    EXPECT_EQ(read.can1BaseId, 7);
    EXPECT_EQ(read.can2BaseId, 1408);
    ASSERT_EQ(read.lights.size(), 3u);
    EXPECT_EQ(read.lights[1].logic, 2);
}

TEST_F(VmfSetup, FamilyAStoresOnlyPresentBlocksAndClampsThresholds)
{
    ryn::vmf::File file;
    file.setLoggerType(25);
    const auto source = sourceDefinition(L"Speed", 0, 12);
    file.addSource(source);
    LogChannelInfo::Ptr output = LogChannelInfo::createDerived(source);
    output->name = L"Speed out";
    file.addOutput(output);
    ryn::vmf::LoggerOptions options;
    options.startConditions.used = true;
    options.startConditions.logic = 1;
    options.startConditions.first.channel = output;
    // One condition points at an ordinary output and the other at the file's own beacon channel,
    // so both kinds of channel reference pass through the save.
    options.startConditions.first.value = 70000;
    options.startConditions.second.channel = file.beaconChannel();
    options.beaconMaskTime = 1234;
    // With bit 29 set this is 0x20001234, which needs more than 16 bits.
    options.statusOutputId = (1u << 29) | 0x1234;
    file.setLoggerOptions(options);
    ryn::vmf::File back;
    reopen(file, back);
    // The save itself succeeds; the text is left on the file that wrote it, so `file` is asked and
    // not `back`.
    EXPECT_NE(file.lastError().Find(L"Warning"), wxNOT_FOUND) << "70000 does not fit the raw threshold";
    BL5_Item logger = back.loggerItem();
    // One block for the start conditions that are used; the unused stop conditions add none.
    EXPECT_EQ(BL5_getItemCount(logger, 142), 1);
    BL5_Item first = BL5_getItem(BL5_getItem(logger, 142, 0), 110, 0);
    std::uint16_t raw = 0;
    EXPECT_EQ(BL5_getValue(first, 1089, &raw, 2), 2);
    // The stored threshold has 16 bits. Wrapping would give 70000 - 65536 = 4464, a plausible but
    // wrong value, so it is held at the maximum instead.
    EXPECT_EQ(raw, 65535) << "clamped, not wrapped";
    const ryn::vmf::LoggerOptions& read = back.loggerOptions();
    EXPECT_TRUE(read.startConditions.used);
    EXPECT_FALSE(read.stopConditions.used);
    ASSERT_TRUE(read.startConditions.first.channel);
    EXPECT_EQ(read.startConditions.first.channel->name, L"Speed out");
    EXPECT_EQ(read.startConditions.second.channel, back.beaconChannel()) << "channel number 255";
    EXPECT_EQ(read.beaconMaskTime, 1234);
    EXPECT_EQ(read.statusOutputId, (1u << 29) | 0x1234) << "the 32-bit address form";
    EXPECT_THROW(file.setCanChannelIndex(2, 1), ulvo::Exception);
}

TEST_F(VmfSetup, ChannelsAddMoveAndRemove)
{
    ryn::vmf::File file;
    file.setLoggerType(25);
    const auto a = sourceDefinition(L"A", 0, 1);
    const auto b = sourceDefinition(L"B", 0, 2);
    file.addSource(a);
    file.addSource(b);
    LogChannelInfo::Ptr outA = LogChannelInfo::createDerived(a);
    outA->name = L"Out A";
    outA->logRate = ryn::LogRate::fromMilliseconds(10);
    LogChannelInfo::Ptr outB = LogChannelInfo::createDerived(b);
    outB->name = L"Out B";
    file.addOutput(outA);
    file.addOutput(outB);
    LogChannelInfo::Ptr maths = LogChannelInfo::create();
    maths->initMaths();
    maths->name = L"M";
    maths->script = L"'Out A'+1";
    file.addMathChannel(maths);
    // A move past the start is ignored. The move by 1 after it swaps the two outputs, giving Out
    // B, then Out A.
    file.moveOutput(outA, -1);
    EXPECT_EQ(file.outputAt(0)->info, outA) << "the first output has no previous one";
    file.moveOutput(outA, 1);
    EXPECT_EQ(file.outputAt(0)->info, outB);
    // The definition is new and was not added to this file, so there is nothing to match.
    file.removeSource(LogChannelInfo::create());
    EXPECT_EQ(file.sourceCount(), 2u) << "an unknown definition changes nothing";
    file.removeSource(b);
    // Removing a source leaves its output in place, without a base. Both outputs are therefore
    // still there after the save.
    EXPECT_EQ(file.outputAt(0)->base, nullptr) << "its output loses the base";

    ryn::vmf::File back;
    reopen(file, back);
    ASSERT_EQ(back.sourceCount(), 1u);
    ASSERT_EQ(back.outputCount(), 2u);
    EXPECT_EQ(back.outputAt(0)->info->name, L"Out B") << "moved outputs keep their new order";
    EXPECT_EQ(back.outputAt(1)->info->name, L"Out A");
    // Source A is the one left, so Out A must link to index 0 by identity, and the link has to
    // survive the new output order.
    EXPECT_EQ(back.outputAt(1)->dataSource(), back.sourceAt(0).get());
    ASSERT_EQ(back.mathChannelCount(), 1u);
    EXPECT_EQ(back.mathChannelAt(0)->script, L"'Out A'+1");
    BL5_Item logger = back.loggerItem();
    EXPECT_EQ(BL5_getItemCount(logger, 133), 1) << "a setup stores the rate of the source an output uses";
    EXPECT_EQ(back.sourceAt(0)->info->logRate, ryn::LogRate::fromMilliseconds(10));
}

// The setup pages change what an output reads on its definition alone: the saved setup keeps it.
TEST_F(VmfSetup, AnOutputKeepsTheSourceItWasGivenAfterItWasAdded)
{
    ryn::vmf::File file;
    file.setLoggerType(30);
    const auto a = sourceDefinition(L"A", 0, 1);
    const auto b = sourceDefinition(L"B", 0, 2);
    file.addSource(a);
    file.addSource(b);
    // `added` is the base when the output joins the file, `given` the base set afterwards and
    // `reads` the name expected after the save. The rows cover a changed base, a base gained and a
    // base lost.
    const struct
    {
        const wchar_t* name;
        LogChannelInfo::Ptr added;
        LogChannelInfo::Ptr given;
        const wchar_t* reads;
    } cases[] = {
        {L"moved", a, b, L"B"},
        {L"given one", nullptr, a, L"A"},
        {L"cleared", b, nullptr, L""},
    };
    for (const auto& c : cases)
    {
        LogChannelInfo::Ptr output =
            c.added ? LogChannelInfo::createDerived(c.added) : LogChannelInfo::create();
        output->name = c.name;
        // The output is added before its base changes, and the file is not told of the change. The
        // save must therefore take the link from the definition and not from what was noted at
        // this call.
        file.addOutput(output);
        if (c.given)
            output->setBase(c.given);
        else
            output->detachFromBase();
    }
    ryn::vmf::File back;
    reopen(file, back);
    ASSERT_EQ(back.outputCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const LogChannelInfo::Ptr base = back.outputAt(i)->info->getBase();
        // An output without a base is compared as an empty name, which avoids dereferencing a null
        // pointer in the cleared case.
        EXPECT_EQ((base ? base->name : ulvo::String()).utf8_string(),
                  ulvo::String(cases[i].reads).utf8_string())
            << ulvo::String(cases[i].name).utf8_string();
    }
}

} // namespace

namespace
{

TEST_F(VmfSetup, AddressBlocksKeepTheirValues)
{
    ryn::vmf::File file;
    file.setLoggerType(25);
    LogChannelInfo::Ptr block = sourceDefinition(L"Block", 0, 0x1234 | (1u << 29));
    block->flags.ccp = true;
    // The helper marks the address as known, so this has to be cleared for a source whose address
    // lies in a block.
    block->flags.rootFlag9 = false;
    block->xcpAddress = 77;
    block->xcpStation = 5;
    file.addSource(block);
    // A second source without a block shows that the reader decides about the address flag source
    // by source: it stays set here and is clear for the first.
    file.addSource(sourceDefinition(L"Plain", 0, 300));
    ryn::vmf::File back;
    reopen(file, back);
    ASSERT_EQ(back.sourceCount(), 2u);
    const LogChannelInfo& read = *back.sourceAt(0)->info;
    EXPECT_TRUE(read.flags.ccp);
    EXPECT_FALSE(read.flags.rootFlag9) << "a block's address is not the source's own";
    EXPECT_EQ(read.address, 0x1234u | (1u << 29));
    EXPECT_EQ(read.xcpAddress, 77u);
    EXPECT_EQ(read.xcpStation, 5);
    EXPECT_EQ(back.sourceAt(1)->info->address, 300u);
    EXPECT_TRUE(back.sourceAt(1)->info->flags.rootFlag9);
}

} // namespace
