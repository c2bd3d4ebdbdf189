// KVT inputs: classification by logger family, capabilities, serial protocols, CAN bus speeds
// and the limits on logged CAN identifiers.
#include "vmf_loggersetupkvt.h"
#include "vmf_values.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;

// Makes a loose input that belongs to no setup until a test adds it. All of them are called "In",
// so tests keep the pointers and don't look them up by name. The port goes into sourceInt and
// counts from zero.
LogChannelInfo::Ptr input(std::int32_t kind, bool canFlag = false, std::uint32_t address = 0, int port = 0)
{
    auto made = LogChannelInfo::create();
    made->name = L"In";
    made->sourceKind = kind;
    made->flags.rootFlag9 = canFlag;
    made->address = address;
    made->sourceInt = port;
    return made;
}

// Adds an output fed by the base input. A rate of zero or less is stored as Off, which gives an
// output that exists but logs nothing. The name is made unique against the outputs already there,
// so it can be called in a loop.
LogChannelInfo::Ptr logOutput(LoggerSetupKvt& setup, const LogChannelInfo::Ptr& base, std::int64_t ms)
{
    auto made = LogChannelInfo::createDerived(base);
    made->name = setup.uniqueOutputName(L"Out");
    made->logRate = ms > 0 ? ryn::LogRate::fromMilliseconds(ms) : ryn::LogRate(ryn::LogRate::Kind::Off);
    made->flags.maths = true;
    setup.addOutput(made);
    return made;
}

enum Table
{
    Can,
    Serial,
    Analogue,
    Speed,
    Internal,
    None
};

// Turns the setup's predicates into one answer. Where more than one accepts an input, the earlier
// question wins, so the order is part of the result: CAN is asked first and serial last.
Table classify(const LoggerSetupKvt& setup, const LogChannelInfo& in)
{
    if (setup.isCanInput(in))
        return Can;
    if (setup.isAnalogueInput(in))
        return Analogue;
    if (setup.isSpeedInput(in))
        return Speed;
    if (setup.isInternalInput(in))
        return Internal;
    if (setup.isSerialInput(in))
        return Serial;
    return None;
}

TEST(KvtInputs, ClassificationByFamilyTakesTheCanRuleFirst)
{
    struct Case
    {
        std::uint16_t type;
        std::int32_t kind;
        bool canFlag;
        Table expected;
    };
    // The same kind means different things by family: kind 3 is internal for type 28, CAN for 23
    // and serial for 25. The flag overrides the kind, as with type 28 and kind 1, which is serial
    // without it and CAN with it.
    const Case cases[] = {
        {28, 1, false, Serial},   {28, 1, true, Can},       {28, 0, false, Can},    {28, 3, false, Internal},
        {30, 3, false, Internal}, {30, 6, false, Internal}, {30, 1, false, Serial}, {30, 2, false, None},
        {3, 2, false, Analogue},  {3, 6, false, Speed},     {3, 9, false, Speed},   {3, 4, false, Serial},
        {3, 3, false, Internal},  {3, 1, false, Can},       {29, 0, false, None},   {29, 3, false, Internal},
        {23, 3, false, Can},      {23, 1, false, Analogue}, {23, 2, false, Speed},  {23, 5, false, Serial},
        {25, 3, false, Serial},   {25, 3, true, Can},
    };
    for (const Case& c : cases)
    {
        LoggerSetupKvt setup;
        setup.newSetup(c.type);
        // The input is never added to the setup; the answer depends only on the setup's family and
        // on the channel's own fields.
        EXPECT_EQ(classify(setup, *input(c.kind, c.canFlag)), c.expected)
            << "type " << c.type << " kind " << c.kind << " flag " << c.canFlag;
    }
}

TEST(KvtInputs, ImportedDataHasNoCanAnalogueOrSpeedInputs)
{
    ulvo::testing::FixtureFolder folder;
    const ulvo::String path = ulvo::String::FromUTF8(folder.path("imported.vmf").c_str());
    {
        // The inner scope ends the writing setup before the file is loaded, so the checks below
        // see what the file holds and nothing kept in memory.
        LoggerSetupKvt setup;
        setup.newSetup(3);
        setup.file().commit();
        // Both values go straight into the file's logger item, past the setup's own methods, and
        // must survive save() for the reloaded setup to answer as imported data.
        ryn::vmf::writeValue<std::uint8_t>(setup.file().loggerItem(), 6068, 1);
        ryn::vmf::writeText(setup.file().loggerItem(), 1064, L"C:\\runs\\run1.csv ");
        ASSERT_TRUE(setup.save(path));
    }
    LoggerSetupKvt setup;
    ASSERT_TRUE(setup.load(path));
    ASSERT_TRUE(setup.isImportedData());
    EXPECT_EQ(classify(setup, *input(7)), Internal);
    // Kind 2 would be an analogue input for an ordinary type 3 setup; imported data turns it into
    // an internal one.
    EXPECT_EQ(classify(setup, *input(2)), Internal);
    EXPECT_EQ(classify(setup, *input(1, true)), Can) << "the flag still makes a CAN input";
    EXPECT_EQ(setup.canPortCount(), 0u);
    EXPECT_FALSE(setup.hasSerialInputs());
    // Nothing falls outside these two tables: together they account for all the inputs.
    EXPECT_EQ(setup.internalInputs().count() + setup.canInputs().count(), setup.inputs().count());
    // The folder part and the trailing space of the stored path are both dropped from the name
    // shown.
    EXPECT_EQ(setup.displayName(), L"Imported Data\nrun1.csv");
}

TEST(KvtInputs, CapabilitiesByFamily)
{
    struct Case
    {
        std::uint16_t type;
        unsigned ports;
        bool serial;
        bool secondPort;
        bool xcp;
        bool conditions;
        bool rk99Options;
    };
    // Port count and serial inputs are independent: type 23 has no CAN port but does have serial
    // inputs, and type 12 is the reverse. In this table XCP is answered with yes for type 30
    // alone.
    const Case cases[] = {
        {25, 1, true, false, false, true, false},  {28, 2, true, true, false, true, false},
        {30, 2, true, true, true, true, false},    {3, 1, true, false, false, false, true},
        {12, 1, false, false, false, false, true}, {29, 0, false, false, false, false, false},
        {23, 0, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        LoggerSetupKvt setup;
        setup.newSetup(c.type);
        EXPECT_EQ(setup.canPortCount(), c.ports) << c.type;
        EXPECT_EQ(setup.hasSerialInputs(), c.serial) << c.type;
        EXPECT_EQ(setup.hasCanPort2(), c.secondPort) << c.type;
        EXPECT_EQ(setup.hasXcpCcp(0), c.xcp) << c.type;
        EXPECT_EQ(setup.hasLoggingConditions(), c.conditions) << c.type;
        EXPECT_EQ(setup.usesRk99Options(), c.rk99Options) << c.type;
    }
}

TEST(KvtInputs, ChangingTheSerialProtocolRebuildsTheSerialInputs)
{
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // Held as a pointer so that the check below can tell an untouched row from one rebuilt with
    // the same values.
    const LogChannelInfo::Ptr kept = setup.serialInputs().element(3);
    // A copy of the options; edits to it reach the setup only through setLoggerOptions(), which
    // can then compare the old protocol with the new one.
    ryn::vmf::LoggerOptions block = setup.optionBlock();
    block.beaconMaskTime = 1234;
    setup.setLoggerOptions(block);
    EXPECT_EQ(setup.serialInputs().element(3), kept) << "an unchanged protocol touches no input";

    block.serialProtocol = 10;
    setup.setLoggerOptions(block);
    ASSERT_EQ(setup.serialInputs().count(), 100);
    EXPECT_EQ(setup.serialInputs().element(0)->name, L"Serial 1");
    EXPECT_EQ(setup.serialInputs().element(99)->name, L"Serial 100");
    // Only the serial rows are replaced: 39 default inputs less 28 serial ones leaves 11, and 11 +
    // 100 makes 111.
    EXPECT_EQ(setup.inputs().count(), 111);

    // Going back restores the 28 serial inputs, while the internal inputs and the two outputs come
    // through both changes.
    block.serialProtocol = 0;
    setup.setLoggerOptions(block);
    EXPECT_EQ(setup.serialInputs().count(), 28);
    EXPECT_EQ(setup.findInput(L"Internal Vbatt")->name, L"Internal Vbatt");
    EXPECT_EQ(setup.outputs().count(), 2);

    LoggerSetupKvt rk99;
    rk99.newSetup(3);
    ryn::vmf::LoggerOptions rk99Block = rk99.optionBlock();
    rk99Block.serialProtocol = 3;
    rk99.setLoggerOptions(rk99Block);
    EXPECT_EQ(rk99.serialInputs().count(), 28) << "the family's serial kind keeps them serial";
    // Kind 4 is what the type 3 family classifies as serial, so rebuilt rows have to carry it to
    // land in the serial table again.
    EXPECT_EQ(rk99.serialInputs().element(0)->sourceKind, 4);
    EXPECT_EQ(rk99.serialProtocols().back().name, L"ULVO GPS");
}

TEST(KvtInputs, BusSpeedsBecomeTheFamilysSetting)
{
    LoggerSetupKvt rk2;
    rk2.newSetup(28);
    EXPECT_TRUE(rk2.setCanBusSpeed(0, 125000));
    EXPECT_EQ(rk2.canBusSetting(0), 0x0480u);
    // The code is the setting with its two bytes swapped: 0x4345 becomes 0x4543. Port 1 still has
    // its default, because the call above changed port 0 alone.
    EXPECT_EQ(rk2.canBusCode(1), 0x4543) << "the default 1 Mbit/s";
    // An unsupported speed is reported by the return value, whereas a port number beyond 1 is a
    // caller's error and throws.
    EXPECT_FALSE(rk2.setCanBusSpeed(1, 100000));
    EXPECT_EQ(rk2.canBusSetting(1), 0x4345u) << "an unsupported speed stores nothing";
    EXPECT_THROW(rk2.canBusSetting(2), ulvo::Exception);
    EXPECT_THROW(rk2.setCanBusSetting(2, 0), ulvo::Exception);

    LoggerSetupKvt rk99;
    rk99.newSetup(3);
    // The supported speeds differ by family: type 28 takes 125000, and type 3 refuses it but takes
    // 160000.
    EXPECT_FALSE(rk99.setCanBusSpeed(0, 125000));
    EXPECT_TRUE(rk99.setCanBusSpeed(0, 160000));
    EXPECT_EQ(rk99.canBusCode(0), 0xC425);
    ryn::vmf::LoggerOptions block = rk99.optionBlock();
    // The changed block is stored before the next speed is set, so that speed is turned into a
    // code with legacyMode at 0.
    block.legacyMode = 0;
    rk99.setLoggerOptions(block);
    EXPECT_TRUE(rk99.setCanBusSpeed(0, 500000));
    EXPECT_EQ(rk99.canBusCode(0), 0x4114);
}

TEST(KvtInputs, LoggedCanIdentifierLimitsPerPortFirst)
{
    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    // 53 different identifiers on port 0, from 0x100 to 0x134, one more than the 52 this type
    // allows.
    for (std::uint32_t id = 0; id < 53; ++id)
    {
        const auto in = input(0, true, 0x100 + id, 0);
        rk3.addInput(in);
        logOutput(rk3, in, 10);
    }
    // Sits on the other port and is logged Off, so it must raise neither the total nor the count
    // of port 1.
    const auto quiet = input(2, true, 0x7FF, 1);
    rk3.addInput(quiet);
    logOutput(rk3, quiet, 0);
    EXPECT_EQ(rk3.loggedCanCodeCount(), 53u);
    EXPECT_EQ(rk3.loggedCanCodeCount(1), 0u) << "an input logged Off counts nothing";
    EXPECT_EQ(rk3.checkCanCodeCounts(), L"CAN Channel 1: The logged CAN code count (53) is nore than the "
                                        L"number supported by the logger (52).");

    LoggerSetupKvt rk1;
    rk1.newSetup(25);
    // The same test one past the limit of 32 for type 25, with identifiers 0x200 to 0x220.
    for (std::uint32_t id = 0; id < 33; ++id)
    {
        const auto in = input(0, true, 0x200 + id, 0);
        rk1.addInput(in);
        logOutput(rk1, in, 10);
    }
    EXPECT_EQ(rk1.checkCanCodeCounts(), L"CAN Channel 1: The logged CAN code count (33) is nore than the "
                                        L"number supported by the logger (32).");
    // canCodeCountOk() judges the number it is given, not the setup's own count, and the limit
    // itself still passes.
    EXPECT_FALSE(rk1.canCodeCountOk(33));
    EXPECT_TRUE(rk1.canCodeCountOk(32));
}

TEST(KvtInputs, FreeCanMessageSkipsMessagesWithAUsedInput)
{
    LoggerSetupKvt setup;
    setup.newSetup(28);
    std::vector<LogChannelInfo::Ptr> rows;
    // Twelve rows make three messages of four. Rows 0 to 3 have addresses 0x100 to 0x103 and rows
    // 4 to 11 have 0x204 to 0x20B.
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        rows.push_back(input(0, true, i < 4 ? 0x100 + i : 0x200 + i, 0));
        setup.addInput(rows.back());
    }
    for (int i = 0; i < 4; ++i)
        logOutput(setup, rows[static_cast<std::size_t>(i)], 10);
    // Uses message 1 without logging it: a maths channel derived from row 6 is enough to make the
    // whole message count as taken.
    auto maths = LogChannelInfo::createDerived(rows[6]);
    maths->name = L"M";
    setup.addMaths(maths);

    LoggerSetupKvt::Inputs found;
    ASSERT_TRUE(setup.findFreeCanMessage(found, 0));
    EXPECT_EQ(found[0], rows[8]) << "message 1 feeds a maths channel";
    // 0x102 is the address of row 2, yet the result starts at row 0: a match on any row, as here,
    // returns its whole message.
    ASSERT_TRUE(setup.findCanMessage(0x102, found, 0));
    EXPECT_EQ(found[0], rows[0]);
    EXPECT_FALSE(setup.findCanMessage(0x999, found, 0));
    // A failed search also clears the result, so rows from the successful search before it don't
    // linger.
    EXPECT_EQ(found[0], nullptr);
    // Messages count from zero, so with three of them index 3 is the first one out of range.
    EXPECT_FALSE(setup.canMessage(3, found, 0)) << "three messages only";
    EXPECT_FALSE(setup.canMessage(0, found, 2)) << "no third port";
}

// What the setup answers about its CAN messages while a batch keeps them must be what it
// answers without one, after every kind of change an import makes.
TEST(KvtInputs, BatchAnswersFollowEveryAddition)
{
    // The answers to compare, gathered in one value. The defaulted comparison covers every field,
    // and the braces in the lambda below fill them by position, so a new field has to go in at the
    // same place in both.
    struct Answers
    {
        unsigned all, port0, port1;
        unsigned ids, port0Ids;
        bool free;
        std::uint32_t freeAddress;
        bool found;
        bool operator==(const Answers&) const = default;
    };
    const auto answers = [](LoggerSetupKvt& setup)
    {
        LoggerSetupKvt::Inputs free;
        LoggerSetupKvt::Inputs found;
        const bool hasFree = setup.findFreeCanMessage(free, 0);
        // The free message is read only when one was found; otherwise its address counts as 0,
        // which keeps the two setups comparable.
        return Answers{setup.loggedCanCodeCount(),
                       setup.loggedCanCodeCount(0),
                       setup.loggedCanCodeCount(1),
                       setup.canIdCount(-1),
                       setup.canIdCount(0),
                       hasFree,
                       hasFree ? free[0]->address : 0u,
                       setup.findCanMessage(0x201, found, 0)};
    };
    // A setup with its own rows. Steps name rows by index, so one step can be applied to both
    // setups although their channel objects differ.
    struct Built
    {
        LoggerSetupKvt setup;
        std::vector<LogChannelInfo::Ptr> rows;
    };
    // The order matters: later steps use rows and addresses left by earlier ones, and a later step
    // appends row 16 to the 16 made first.
    const std::function<void(Built&)> steps[] = {
        [](Built& b)
        {
            for (std::uint32_t i = 0; i < 16; ++i)
            {
                // In each group of four the last row gets the next address: rows 0 to 2 have 0x100
                // and row 3 has 0x101, up to 0x400 and 0x401. That gives eight identifiers in 16
                // rows.
                b.rows.push_back(input(0, true, 0x100 * (i / 4 + 1) + (i % 4 == 3 ? 1 : 0), 0));
                b.setup.addInput(b.rows.back());
            }
        },
        [](Built& b) { logOutput(b.setup, b.rows[0], 10); },
        [](Built& b) { logOutput(b.setup, b.rows[5], 0); },
        [](Built& b) { logOutput(b.setup, b.rows[7], 10); },
        [](Built& b) { b.setup.setCanInputAddress(*b.rows[0], 0x201); },
        [](Built& b) { b.setup.setCanInputAddress(*b.rows[7], 0x100); },
        [](Built& b)
        {
            auto maths = LogChannelInfo::createDerived(b.rows[9]);
            maths->name = L"M";
            b.setup.addMaths(maths);
        },
        [](Built& b)
        {
            // Repeats identifier 0x201 on port 1, where it adds to that port's count but not to
            // the overall one.
            b.rows.push_back(input(0, true, 0x201, 1));
            b.setup.addInput(b.rows.back());
            logOutput(b.setup, b.rows.back(), 10);
        },
        [](Built& b) { logOutput(b.setup, b.rows[13], 10); },
    };
    Built plain;
    Built batched;
    plain.setup.newSetup(30);
    batched.setup.newSetup(30);
    // Has to be a named object: it covers the batch as long as it lives, and a temporary would end
    // before the first step. Declared after the setup, it is also destroyed before it.
    const LoggerSetupKvt::BatchLookups lookups(batched.setup);
    for (std::size_t n = 0; n < std::size(steps); ++n)
    {
        steps[n](plain);
        steps[n](batched);
        // Compared after every step and not just at the end, so an answer that went stale points
        // to the change that caused it.
        EXPECT_TRUE(answers(plain.setup) == answers(batched.setup)) << "after step " << n;
    }
    // Checks the actual numbers too, since two setups could agree on a wrong one. Rows 0 and 7
    // have moved to 0x201 and 0x100, row 13 is at 0x400, and the 0x201 on port 1 is the same
    // identifier again.
    EXPECT_EQ(answers(batched.setup).all, 3u) << "0x201, 0x100 and 0x400 are logged";
    EXPECT_EQ(answers(batched.setup).port0Ids, 8u) << "logged or not, every identifier of its rows";
}

TEST(KvtInputs, PageAnswersFollowTheFamilyAndTheOptionFlags)
{
    struct Case
    {
        std::uint16_t type;
        bool comCodes;
        bool zeroTrigger;
        bool inherited;
    };
    const Case cases[] = {
        {3, true, false, false}, {25, false, false, false}, {28, false, false, false},
        {30, false, true, true}, {31, false, true, true},   {32, true, false, false},
    };
    for (const Case& c : cases)
    {
        LoggerSetupKvt setup;
        // A new ECU logger setup wants a calibration; the answers need only the type.
        setup.newSetup(c.type == 32 ? 25 : c.type);
        // For type 32 this turns a type 25 setup into the type under test; for the others it sets
        // the type they already have.
        setup.setLoggerType(c.type);
        EXPECT_EQ(setup.hasInputComCodes(), c.comCodes) << c.type;
        EXPECT_EQ(setup.showsZeroTrigger(), c.zeroTrigger) << c.type;
        EXPECT_EQ(setup.outputRatesInherited(), c.inherited) << c.type;
        // With default options neither lock is on for any of these types.
        EXPECT_FALSE(setup.comCodesLocked()) << c.type;
        EXPECT_FALSE(setup.ratesFromSources()) << c.type;
    }
    LoggerSetupKvt setup;
    setup.newSetup(3);
    ryn::vmf::LoggerOptions options = setup.optionBlock();
    // Loop and fast logging are the RK99's own options, not these locks.
    options.loopLog = 1;
    options.fastLog = 1;
    setup.setLoggerOptions(options);
    EXPECT_FALSE(setup.comCodesLocked());
    EXPECT_FALSE(setup.ratesFromSources());
}

} // namespace
