// The generic conversion between logger types names every row it could not take along.
#include "setup_item.h"
#include "vmf_kvt_convert.h"

#include "log_notes.h"

#include "ulvo_canid.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;

// Collects input names, output names and transmit identifiers into one set, so two setups can be
// compared by plain set difference. Equal names collapse into one entry, and maths channels and
// sensors are not covered.
std::set<std::wstring> namesOf(LoggerSetupKvt& setup)
{
    std::set<std::wstring> names;
    for (auto* table : {&setup.inputs(), &setup.outputs()})
        for (const auto& row : table->elements())
            names.insert(row->name.ToStdWstring());
    // A message is represented by its formatted identifier, so 0x321 appears as "0x321", the same
    // text the conversion's warnings quote.
    for (const auto& [port, channel] : setup.file().canTransmit().channels())
        for (const auto& message : channel->messages.elements())
            names.insert(ulvo::formatCanId(message->id, 0).ToStdWstring());
    return names;
}

// Converts type 30 to 25 and back, then holds the names that disappeared against the names the
// first conversion reported.
TEST(KvtConvert, ARoundTripReportsExactlyWhatItLost)
{
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    auto secondPort = LogChannelInfo::create();
    secondPort->name = L"Can Two";
    // The kind of 2 and the sourceInt of 1 set this input apart from "Can One", which keeps the
    // defaults; type 25 takes that one and drops this one.
    secondPort->sourceKind = 2;
    secondPort->flags.rootFlag9 = true;
    secondPort->sourceInt = 1;
    rk3.addInput(secondPort);
    auto firstPort = LogChannelInfo::create();
    firstPort->name = L"Can One";
    firstPort->flags.rootFlag9 = true;
    rk3.addInput(firstPort);
    for (const auto& [name, base] : {std::pair{L"Wheel", secondPort}, std::pair{L"Engine", firstPort}})
    {
        // Deriving ties the output to its input, so Wheel depends on the input that gets lost and
        // Engine on the one that stays.
        auto out = LogChannelInfo::createDerived(base);
        out->name = name;
        out->logRate = ryn::LogRate::fromMilliseconds(1);
        rk3.addOutput(out);
    }
    // One message on each port; neither survives the conversion to type 25, so both identifiers
    // are expected among the losses.
    for (const auto& [port, id] : {std::pair<std::uint8_t, std::uint32_t>{0, 0x321}, {1, 0x654}})
    {
        auto message = std::make_shared<ryn::CanTxMessage>();
        message->id = id;
        rk3.canTxMessages(port).append(message);
    }
    rk3.setNotes(L"kept");

    ryn::KvtConversion rk1 = ryn::convertSetupGeneric(rk3, 25);
    ASSERT_TRUE(rk1.setup);
    EXPECT_EQ(rk1.setup->loggerType(), 25);
    EXPECT_EQ(rk1.setup->notes(), L"kept");
    EXPECT_TRUE(rk1.setup->findInput(L"Can One"));
    EXPECT_TRUE(rk1.setup->findOutput(L"Engine"));
    EXPECT_EQ(rk1.setup->sensors().count(), 3);
    EXPECT_EQ(rk1.setup->serialInputs().count(), 39)
        << "the RK1 reads every input without the CAN flag as serial";
    ryn::KvtConversion back = ryn::convertSetupGeneric(*rk1.setup, 30);

    const std::set<std::wstring> before = namesOf(rk3);
    const std::set<std::wstring> after = namesOf(*back.setup);
    std::set<std::wstring> reported;
    std::vector<std::wstring> silenced;
    EXPECT_EQ(rk1.issues.errorCount(), 0u);
    // With no errors and as many warnings as issues, losing a row is shown to be a warning that
    // does not stop the conversion.
    EXPECT_EQ(rk1.issues.warningCount(), rk1.issues.issues().size());
    for (const ryn::kps::Issue& issue : rk1.issues.issues())
    {
        const std::wstring text = issue.text.ToStdWstring();
        // These warnings concern outputs that were kept but lost their input. They are set aside,
        // because counting them as lost rows would make the comparison of names fail.
        if (text.starts_with(L"Output '"))
        {
            silenced.push_back(text);
            continue;
        }
        // The row's name is the text between the first two quotes. If there is no quote at all,
        // open is npos, open + 1 wraps to 0 and the second search fails too, so the assertion
        // stops the test before substr.
        const auto open = text.find(L'\'');
        const auto close = text.find(L'\'', open + 1);
        ASSERT_NE(close, std::wstring::npos) << text;
        EXPECT_NE(text.find(L"is not supported by " + ryn::loggerTypeName(25).ToStdWstring()),
                  std::wstring::npos)
            << text;
        reported.insert(text.substr(open + 1, close - open - 1));
    }
    EXPECT_TRUE(back.issues.issues().empty()) << "RK3 holds all an RK1 holds";
    // A name counts as lost when it was there before and is missing after the round trip.
    std::set<std::wstring> lost;
    for (const std::wstring& name : before)
        if (!after.count(name))
            lost.insert(name);
    // Equality checks both directions: a row that vanished without a warning fails, and so does a
    // warning about a row that is still there.
    EXPECT_EQ(reported, lost);
    EXPECT_EQ(lost, (std::set<std::wstring>{L"Can Two", L"0x321", L"0x654"}))
        << "the second port's input and the transmit messages";
    ASSERT_TRUE(rk1.setup->findOutput(L"Wheel"));
    // Wheel remains as a row, but without a base and with logging off, whereas Engine keeps its
    // rate of 1 ms.
    EXPECT_FALSE(rk1.setup->findOutput(L"Wheel")->getBase()) << "kept, without the input it cannot have";
    EXPECT_EQ(rk1.setup->findOutput(L"Wheel")->logRate.kind(), ryn::LogRate::Kind::Off);
    EXPECT_EQ(rk1.setup->findOutput(L"Engine")->logRate, ryn::LogRate::fromMilliseconds(1));
    EXPECT_EQ(silenced,
              std::vector<std::wstring>{L"Output 'Wheel' reads 'Can Two', which was not converted, and "
                                        L"is no longer logged"});

    ulvo::testing::FixtureFolder folder;
    const auto path = [&folder](const char* name)
    { return ulvo::String::FromUTF8(folder.path(name).c_str()); };
    ASSERT_TRUE(rk3.save(path("a.vmf")));
    ASSERT_TRUE(back.setup->save(path("b.vmf")));
    // Both setups are read back from disk and compared as item trees, which must differ because
    // the round trip dropped rows.
    ryn::vmf::File a;
    ryn::vmf::File b;
    ASSERT_TRUE(a.openSetup(path("a.vmf")));
    ASSERT_TRUE(b.openSetup(path("b.vmf")));
    EXPECT_FALSE(ryn::compareItemSubtrees(a.loggerItem(), b.loggerItem())) << "the round trip lost rows";
}

// Twelve inputs the target cannot take feed twenty outputs logged at 1 kHz, some through another
// output: each output is listed with the input it lost and is left off, also in the saved file.
TEST(KvtConvert, OutputsOfDroppedInputsAreListedAndLeftOff)
{
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    std::vector<LogChannelInfo::Ptr> dropped;
    // These inputs have the same settings as "Can Two" in the test above, so type 25 takes none of
    // them.
    for (int i = 0; i < 12; ++i)
    {
        auto input = LogChannelInfo::create();
        input->name = ulvo::String::Format(L"Port Two %d", i);
        input->sourceKind = 2;
        input->flags.rootFlag9 = true;
        input->sourceInt = 1;
        rk3.addInput(input);
        dropped.push_back(input);
    }
    // The lambda returns the new output so that it can serve as the base of another output, which
    // is how the chained ones are made.
    const auto output = [&rk3](const ulvo::String& name, const LogChannelInfo::Ptr& base)
    {
        auto made = LogChannelInfo::createDerived(base);
        made->name = name;
        made->logRate = ryn::LogRate::fromMilliseconds(1);
        rk3.addOutput(made);
        return made;
    };
    std::vector<std::wstring> expected;
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen outputs share twelve inputs, so Direct 12 to Direct 15 read Port Two 0 to Port
        // Two 3 a second time.
        const LogChannelInfo::Ptr base = dropped[static_cast<std::size_t>(i % 12)];
        const LogChannelInfo::Ptr made = output(ulvo::String::Format(L"Direct %d", i), base);
        expected.push_back(L"Output '" + made->name.ToStdWstring() + L"' reads '" +
                           base->name.ToStdWstring() +
                           L"', which was not converted, and is no longer logged");
        if (i < 4)
        {
            const LogChannelInfo::Ptr chained = output(ulvo::String::Format(L"Chained %d", i), made);
            // A chained output is expected to name the input at the root, not the output between
            // them: Chained 2 reads Direct 2, yet the text names Port Two 2.
            expected.push_back(L"Output '" + chained->name.ToStdWstring() + L"' reads '" +
                               base->name.ToStdWstring() +
                               L"', which was not converted, and is no longer logged");
        }
    }
    // A control row: its input exists in the target, so it must stay logged and must not appear
    // among the warnings.
    output(L"Kept", rk3.findInput(L"Internal Temp"));

    ryn::KvtConversion rk1 = ryn::convertSetupGeneric(rk3, 25);
    ASSERT_TRUE(rk1.setup);
    std::vector<std::wstring> inputs;
    std::vector<std::wstring> outputs;
    // The conditional picks one of the two vectors by the start of the text, and the push goes
    // into that one.
    for (const ryn::kps::Issue& issue : rk1.issues.issues())
        (issue.text.StartsWith(L"Output '") ? outputs : inputs).push_back(issue.text.ToStdWstring());
    EXPECT_EQ(inputs.size(), 12u);
    // Both lists are sorted because the order of the warnings is not under test. Vectors rather
    // than sets are compared, so a warning given twice would still show.
    std::sort(expected.begin(), expected.end());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, expected);

    ulvo::testing::FixtureFolder folder;
    const ulvo::String path = ulvo::String::FromUTF8(folder.path("rk1.vmf").c_str());
    ASSERT_TRUE(rk1.setup->save(path));
    LoggerSetupKvt reopened;
    ASSERT_TRUE(reopened.load(path));
    // Counts the affected outputs that are off after loading. A row missing from the file lowers
    // the count as much as one still logged does.
    int off = 0;
    for (std::size_t i = 0; i < reopened.outputCount(); ++i)
    {
        const LogChannelInfo& row = *reopened.outputAt(i);
        if (row.name == L"Kept")
            EXPECT_EQ(row.logRate, ryn::LogRate::fromMilliseconds(1));
        else if (row.name.StartsWith(L"Direct") || row.name.StartsWith(L"Chained"))
            off += row.logRate.kind() == ryn::LogRate::Kind::Off ? 1 : 0;
    }
    // Sixteen direct and four chained outputs.
    EXPECT_EQ(off, 20);
}

TEST(KvtConvert, NothingIsLostBetweenTypesThatHoldTheSameRows)
{
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    auto message = std::make_shared<ryn::CanTxMessage>();
    message->id = 0x100;
    message->signals.append(ryn::CanTxSignal::internalChannelSignal(1));
    rk3.canTxMessages(1).append(message);
    // Types 30 and 31 hold the same rows, so nothing may be reported, and the message on port 1
    // has to arrive as well.
    ryn::KvtConversion vorex = ryn::convertSetupGeneric(rk3, 31);
    EXPECT_TRUE(vorex.issues.issues().empty());
    EXPECT_EQ(vorex.setup->inputs().count(), rk3.inputs().count());
    EXPECT_EQ(vorex.setup->outputs().count(), 2);
    EXPECT_EQ(vorex.setup->findOutput(L"CJT")->sensor()->name, L"Internal Temp");
    // The sensor has the same name but is another object, so changing the converted setup does not
    // reach into the source.
    EXPECT_NE(vorex.setup->findOutput(L"CJT")->sensor(), rk3.findOutput(L"CJT")->sensor()) << "a clone";
    ASSERT_EQ(vorex.setup->canTxMessages(1).count(), 1);
    EXPECT_EQ(vorex.setup->canTxMessages(1).element(0)->signals.element(0)->subSignals.count(), 7);
}

TEST(KvtConvert, OutputsFollowTheCopiesOfTheirInputsAndMathsChannels)
{
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    auto input = LogChannelInfo::create();
    input->name = L"Can One";
    input->flags.rootFlag9 = true;
    rk3.addInput(input);
    auto maths = LogChannelInfo::create();
    maths->name = L"Ratio";
    // Maths channels are added through the file and not to the input table, so they test a second
    // path for finding an output's base.
    rk3.file().addMathChannel(maths);
    for (const auto& [name, base] : {std::pair{L"Engine", input}, std::pair{L"Ratio Out", maths}})
    {
        auto out = LogChannelInfo::createDerived(base);
        out->name = name;
        rk3.addOutput(out);
    }
    ryn::KvtConversion vorex = ryn::convertSetupGeneric(rk3, 31);
    ASSERT_EQ(vorex.setup->mathsCount(), 1u);
    // The outputs must point to this copy. One that still pointed to the source's channel would
    // tie the two setups together.
    const LogChannelInfo::Ptr mathsCopy = vorex.setup->mathsAt(0);
    EXPECT_NE(mathsCopy, maths);
    ASSERT_TRUE(vorex.setup->findOutput(L"Ratio Out"));
    EXPECT_EQ(vorex.setup->findOutput(L"Ratio Out")->getBase(), mathsCopy);
    EXPECT_EQ(vorex.setup->findOutput(L"Engine")->getBase(), vorex.setup->findInput(L"Can One"));
    EXPECT_EQ(rk3.findOutput(L"Ratio Out")->getBase(), maths) << "the source is untouched";
}

TEST(KvtConvert, AFixedSlotTypeTakesTheCanInputsIntoItsOwnRowsInOrder)
{
    LoggerSetupKvt rk1;
    rk1.newSetup(25);
    std::vector<LogChannelInfo::Ptr> can;
    // 82 inputs are two more than the 80 CAN rows of type 3, so the last two find no place.
    for (int i = 1; i <= 82; ++i)
    {
        auto input = LogChannelInfo::create();
        input->name = ulvo::String::Format(L"Can %d", i);
        input->flags.rootFlag9 = true;
        // The second input carries bit 29 above its identifier and the others count up from 0x101
        // to 0x152, so each address is distinct and a row in the wrong place shows.
        input->address = i == 2 ? (0x18FF0001u | (1u << 29)) : 0x100u + static_cast<std::uint32_t>(i);
        input->sourceWord = static_cast<std::int16_t>(i % 4);
        input->sourceByte = 7;
        rk1.addInput(input);
        can.push_back(input);
    }
    auto maths = LogChannelInfo::create();
    maths->name = L"Ratio";
    rk1.file().addMathChannel(maths);
    // The list counts from zero: can[79] is "Can 80", the last input with a row, and can[81] is
    // "Can 82", which has none. "Logger Status" repeats the name of an output that type 3 already
    // has.
    const std::pair<const wchar_t*, LogChannelInfo::Ptr> outputs[] = {
        {L"First", can[0]},    {L"Last Slot", can[79]},
        {L"Beyond", can[81]},  {L"On Serial", rk1.findInput(L"Serial 1")},
        {L"Ratio Out", maths}, {L"Logger Status", can[1]}};
    for (const auto& [name, base] : outputs)
    {
        auto out = LogChannelInfo::createDerived(base);
        out->name = name;
        rk1.addOutput(out);
    }
    LoggerSetupKvt fresh;
    fresh.newSetup(3);
    // The rows of an untouched setup of the target type show which settings belong to the type
    // itself.
    const std::deque<LogChannelInfo::Ptr> ownRows = fresh.canInputs().elements();
    ASSERT_EQ(ownRows.size(), 80u);

    ryn::KvtConversion rk99 = ryn::convertSetupGeneric(rk1, 3);
    ASSERT_TRUE(rk99.setup);
    LoggerSetupKvt& made = *rk99.setup;
    EXPECT_EQ(made.loggerType(), 3);
    const std::deque<LogChannelInfo::Ptr> rows = made.canInputs().elements();
    ASSERT_EQ(rows.size(), 80u) << "no row added, none removed";
    // Row i takes name, address and sourceWord from the i-th input, while kind, comcode and
    // sourceByte stay as in the fresh setup, so the 7 given to the inputs is not what is compared.
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->name, can[i]->name);
        EXPECT_EQ(rows[i]->address, can[i]->address);
        EXPECT_EQ(rows[i]->sourceWord, can[i]->sourceWord);
        EXPECT_EQ(rows[i]->sourceKind, ownRows[i]->sourceKind) << "the type's own settings stay";
        EXPECT_EQ(rows[i]->comcode, ownRows[i]->comcode);
        EXPECT_EQ(rows[i]->sourceByte, ownRows[i]->sourceByte);
    }
    EXPECT_EQ(made.inputs().count(), fresh.inputs().count());
    EXPECT_EQ(made.findOutput(L"First")->getBase(), rows[0]);
    EXPECT_EQ(made.findOutput(L"Last Slot")->getBase(), rows[79]);
    EXPECT_FALSE(made.findOutput(L"Beyond")->getBase()) << "its input has no row";
    // "Serial 1" is not among the added CAN inputs, so its output is linked by name to the input
    // the target already has.
    EXPECT_EQ(made.findOutput(L"On Serial")->getBase(), made.findInput(L"Serial 1"))
        << "the type's own input of that name";
    EXPECT_EQ(made.findOutput(L"Ratio Out")->getBase(), made.mathsAt(0));
    EXPECT_EQ(made.findOutput(L"Logger Status")->getBase(), rows[1])
        << "the source's output replaced the type's";
    // Counts rows of this name, since replacing the type's own output must leave one and not a
    // second beside it.
    int statusOutputs = 0;
    for (const auto& row : made.outputs().elements())
        statusOutputs += row->name == L"Logger Status";
    EXPECT_EQ(statusOutputs, 1);

    std::set<std::wstring> reported;
    for (const ryn::kps::Issue& issue : rk99.issues.issues())
    {
        const std::wstring text = issue.text.ToStdWstring();
        const auto open = text.find(L'\'');
        reported.insert(text.substr(open + 1, text.find(L'\'', open + 1) - open - 1));
    }
    // Checks the edge from both sides: 81 and 82 did not fit and are named, while 80 took the last
    // row and is not.
    EXPECT_TRUE(reported.count(L"Can 81") && reported.count(L"Can 82"));
    EXPECT_FALSE(reported.count(L"Can 80"));
    EXPECT_FALSE(reported.count(L"Serial 1"));
    // A new setup of type 25 brings 28 inputs of its own, and the 82 added ones must all still be
    // there.
    EXPECT_EQ(rk1.inputs().count(), 28 + 82) << "the source is untouched";
    EXPECT_EQ(rk1.findOutput(L"First")->getBase(), can[0]);

    ulvo::testing::FixtureFolder folder;
    const ulvo::String path = ulvo::String::FromUTF8(folder.path("rk99.vmf").c_str());
    ASSERT_TRUE(made.save(path));
    LoggerSetupKvt reopened;
    ASSERT_TRUE(reopened.load(path));
    ASSERT_EQ(reopened.canInputs().count(), 80);
    // Element 1 is the input whose address has bit 29 set, so this shows that the full value
    // survives saving and loading.
    EXPECT_EQ(reopened.canInputs().element(1)->address, can[1]->address);
    ASSERT_TRUE(reopened.findOutput(L"Last Slot")->getBase());
    // After loading, the link has to lead to "Can 80" again, the input in the last of the 80 rows.
    EXPECT_EQ(reopened.findOutput(L"Last Slot")->getBase()->name, L"Can 80");
}

TEST(KvtConvert, RkOneAndTwoConvertFullyIntoEachOtherAndTheSourceStays)
{
    LoggerSetupKvt rk1;
    rk1.newSetup(25);
    auto input = LogChannelInfo::create();
    input->name = L"Can One";
    input->flags.rootFlag9 = true;
    rk1.addInput(input);
    auto out = LogChannelInfo::createDerived(input);
    out->name = L"Engine";
    rk1.addOutput(out);
    rk1.setNotes(L"kept");
    const std::set<std::wstring> names = namesOf(rk1);

    // Unlike the generic conversion, this one returns the setup alone without a list of issues, so
    // completeness is checked by comparing all collected names.
    std::unique_ptr<LoggerSetupKvt> rk2 = ryn::convertKvtSetupToRk2(rk1);
    ASSERT_TRUE(rk2);
    EXPECT_EQ(rk2->loggerType(), 28);
    EXPECT_EQ(rk1.loggerType(), 25);
    EXPECT_EQ(namesOf(*rk2), names);
    EXPECT_EQ(rk2->notes(), L"kept");
    // Equal names would also hold if the rows were shared; different pointers show that they are
    // not.
    EXPECT_NE(rk2->findOutput(L"Engine"), rk1.findOutput(L"Engine")) << "independent rows";
    EXPECT_EQ(ryn::convertKvtSetupToRk1(*rk2)->loggerType(), 25);
}

TEST(KvtConvert, TheTablesOfferTheFullConversionsAndTwelveGenericTypes)
{
    // Walks a table up to the entry whose target type is 0. A null table gives an empty list here
    // instead of being read.
    const auto codes = [](const ryn::KvtConversionEntry* table)
    {
        std::vector<int> out;
        for (; table && table->targetType != 0; ++table)
            out.push_back(table->targetType);
        return out;
    };
    EXPECT_EQ(codes(ryn::fullKvtConversions(25)), (std::vector<int>{28}));
    EXPECT_EQ(codes(ryn::fullKvtConversions(28)), (std::vector<int>{25}));
    // A type without full conversions gets a null pointer rather than a table holding only the end
    // entry, so callers have to check for it.
    EXPECT_EQ(ryn::fullKvtConversions(30), nullptr);
    EXPECT_EQ(codes(ryn::genericKvtConversions()),
              (std::vector<int>{25, 28, 30, 31, 10, 3, 22, 12, 2, 14, 15, 26}));
    LoggerSetupKvt rk1;
    rk1.newSetup(25);
    // Runs each generic entry from type 25, including the one that targets type 25 itself, and
    // checks that the result has the type the entry promises.
    for (const ryn::KvtConversionEntry* entry = ryn::genericKvtConversions(); entry->targetType != 0; ++entry)
    {
        std::unique_ptr<LoggerSetupKvt> made = entry->convert(rk1);
        ASSERT_TRUE(made) << entry->targetType;
        EXPECT_EQ(made->loggerType(), entry->targetType);
    }
    // The pointer leads to the first entry, which for type 25 is its only one and converts to 28.
    EXPECT_EQ(ryn::fullKvtConversions(25)->convert(rk1)->loggerType(), 28);
}

} // namespace
