/*
 * Exercises MathLibrary in memory: its function list, its channel list and the XML form of a
 * single channel. Two notions of sameness run through the tests: some calls compare the channel
 * object itself, others its guid, and a clone, which is a new object with the old guid, tells them
 * apart. Functions are stored by value and looked up by uuid, and exporting them to a model makes
 * new objects that still share the lookup tables.
 */
#include "log_mathlibrary.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::MathLibrary;

LogChannelInfo::Ptr namedMathsChannel(const wchar_t* name)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    return info;
}

TEST(MathLibrary, FunctionsAreFoundByIdentifierFirstMatchFirst)
{
    MathLibrary library;
    const ulvo::Uuid id(true);
    EXPECT_EQ(library.findFunction(id), nullptr);
    ryn::MathFunction first;
    first.uuid = id;
    first.name = L"first";
    library.addFunction(first);
    ryn::MathFunction second = first;
    second.name = L"second";
    library.addFunction(second);
    ASSERT_NE(library.findFunction(id), nullptr);
    EXPECT_EQ(library.findFunction(id)->name, L"first");
    // The second function carries a uuid already in the list, so addFunction leaves the list as it
    // was.
    EXPECT_EQ(library.functions().size(), 1u);
    EXPECT_EQ(library.findFunction(ulvo::Uuid(true)), nullptr);
}

TEST(MathLibrary, ExportedFunctionsFollowTheRowsAsCopiesSharingTheirTables)
{
    MathLibrary library;
    ryn::ConstMathFunctionModel model;
    model.append(ulvo::RCPtrConst<ryn::MathFunction>(new ryn::MathFunction));
    // The library is still empty here, so the model keeps its single row. That row stays at index
    // 0 later, which is why library function 0 is expected at row 1.
    library.appendFunctionsTo(model);
    EXPECT_EQ(model.count(), 1);

    for (const wchar_t* name : {L"boost", L"trim", L"gain"})
    {
        ryn::MathFunction function;
        function.name = name;
        function.arity = 2;
        function.lookupTable = new ryn::MathLookupTable;
        library.addFunction(function);
    }
    library.appendFunctionsTo(model);
    ASSERT_EQ(model.count(), 4);
    for (int row = 1; row < 4; ++row)
    {
        const ryn::MathFunction& listed = library.functions()[static_cast<std::size_t>(row - 1)];
        const ryn::MathFunction* exported = model.element(row).get();
        EXPECT_NE(exported, &listed);
        EXPECT_EQ(exported->name, listed.name);
        EXPECT_EQ(exported->uuid, listed.uuid);
        EXPECT_EQ(exported->lookupTable, listed.lookupTable);
        // A count of 1 means that the model is the sole owner of the exported copy.
        EXPECT_EQ(exported->refCount(), 1);
    }
    EXPECT_EQ(model.findFunction(L"gain", 2), model.element(3).get());
}

TEST(MathLibrary, IdentityAgainstIdentifier)
{
    MathLibrary library;
    const LogChannelInfo::Ptr speed = namedMathsChannel(L"Speed");
    const LogChannelInfo::Ptr rpm = namedMathsChannel(L"Rpm");
    // A null channel is accepted and takes up index 0, which puts `speed` at 1 and `rpm` at 2 and
    // makes the count 3.
    library.addChannel(nullptr);
    EXPECT_TRUE(library.addChannel(speed));
    EXPECT_FALSE(library.addChannel(speed));
    library.addChannel(rpm);
    // containsChannel and eraseChannel look for this very object, so the clone is not found and
    // nothing is erased. indexOfChannel and findChannel go by guid, so the same clone leads to
    // `speed`.
    const LogChannelInfo::Ptr clone = LogChannelInfo::clone(*speed);
    EXPECT_FALSE(library.containsChannel(clone));
    library.eraseChannel(clone);
    EXPECT_EQ(library.channelCount(), 3u);
    EXPECT_EQ(library.indexOfChannel(clone), 1);
    EXPECT_EQ(library.findChannel(clone->guid), speed);
    EXPECT_EQ(library.indexOfChannel(namedMathsChannel(L"other")), -1);

    // Swapping an index with itself must leave the channel in place.
    library.swapChannels(1, 1);
    EXPECT_EQ(library.getChannel(1), speed);
    library.swapChannels(1, 2);
    EXPECT_EQ(library.indexOfChannel(speed), 2);
    EXPECT_EQ(library.getChannel(1), rpm);
    library.eraseChannel(speed);
    EXPECT_EQ(library.channelCount(), 2u);
    EXPECT_EQ(library.getChannel(5), nullptr);
}

TEST(MathLibrary, ChannelsReadBackAsNewMathsDefinitions)
{
    const LogChannelInfo::Ptr saved = namedMathsChannel(L"Power");
    saved->units = ulvo::units::UnitID(L"kW", L"power");
    saved->script = L"'Torque' * 'Rpm'";
    saved->flags.resample = 1;
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    LogChannelInfo::Ptr slot = saved;
    out.enterChild(L"item");
    MathLibrary::serializeChannel(slot, out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    // Starts out pointing at the saved channel, so the later inequality proves that loading puts a
    // new object into the handle and does not write into the one it was given.
    LogChannelInfo::Ptr read = saved;
    in.enterChild(L"item");
    MathLibrary::serializeChannel(read, in);
    in.leaveChild();
    ASSERT_NE(read, saved);
    EXPECT_TRUE(read->flags.maths);
    // The guid is not carried over: a channel read back counts as a new definition.
    EXPECT_NE(read->guid, saved->guid);
    EXPECT_EQ(read->name, L"Power");
    EXPECT_EQ(read->units, saved->units);
    EXPECT_EQ(read->script, saved->script);
    EXPECT_TRUE(read->flags.resample);
}

} // namespace
