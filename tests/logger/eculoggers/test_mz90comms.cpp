// The MZ90 link through its own mediator to the register ECU simulated over a pseudo-terminal,
// with a definition written by make_ort.py and the download make_legacy.py writes; the test's
// main thread plays the GUI thread.
#include "eculoggers_mz90basesetup.h"
#include "eculoggers_mz90comms.h"

#include "engine_sim.h"
#include "export_fixtures.h"
#include "mediator_fixture.h"

#include "legacy_mz90processor.h"
#include "vmf_file.h"
#include "vmf_loggersetupkvt.h"

#include "ulvocom_blockxfer.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_errortext.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"

#include "ulvo_tempfile.h"

#include "../../fixtures/fixture_folder.h"
#include "../../ulvocom/ort/ort_memoryfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using ryn::LoggerResult;
using ryn::sim::SimRegisterEcu;
using ulvo::testing::runEventLoopUntil;

// In the calibration; the definition's register commands carry 13-bit addresses, so the ECU
// keeps them at their low 13 bits.
constexpr std::uint32_t kEraseOption = 0x4100;
constexpr std::uint32_t kLogReset = 0x4200;
// The mask drops the bits above the low 13, so 0x4100 is kept at 0x0100, 0x4200 at 0x0200 and
// 0x4600 at 0x0600. Definition items are built with the full address, while direct access to the
// ECU's memory goes through the mask; mixing the two would touch a different byte.
constexpr std::uint32_t kAddressMask = 0x1FFF;

// The ECU the definition describes, answering from its register memory.
void fillEcu(SimRegisterEcu& ecu)
{
    // The pattern goes in first because the identity and the log reset byte are written over it
    // below. It keeps the low byte of a * 11 + 5, so address 0 holds 5 and address 1 holds 16, and
    // neighbouring registers differ.
    for (std::uint32_t a = 0; a < 0x9000; ++a)
        ecu.memory()[a] = std::uint8_t(a * 11 + 5);
    const std::string identity("QZ80TEST1.23");
    const auto at = ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress;
    // The whole identity field is zeroed before the 12 characters are copied, so pattern bytes
    // cannot follow the text. The copy has no bounds check of its own: a longer identity must
    // still fit kIdentityBytes.
    std::fill_n(at, ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
    std::copy(identity.begin(), identity.end(), at);
    // The pattern would leave 5 here (0x200 * 11 + 5 = 0x1605, low byte 0x05). Starting from 0
    // lets the erase test tell an untouched byte from the 1 it expects after an erase.
    ecu.memory()[kLogReset & kAddressMask] = 0;
}

// The engine is stopped, as a log download asks.
void stopEngine(SimRegisterEcu& ecu, const ulvocom::Ort& definition)
{
    // The register's place comes from the definition, not from a constant, so the bit is cleared
    // where the link will look for it. Call this after fillEcu, whose pattern would set the bit
    // again in some bytes.
    const ulvocom::EcuDataRef stat1 = definition.ecuRegister(ulvocom::Ecu::kStat1Register).dataRef();
    // A register without an address ends the loop at once and leaves memory alone. Otherwise each
    // of its bytes loses bit 0x20, whichever of them carries it: 0x65 becomes 0x45.
    for (std::uint32_t i = 0; stat1.hasAddress() && i < stat1.byteCount; ++i)
        ecu.memory()[(std::uint32_t(stat1.address) + i) & kAddressMask] &= std::uint8_t(~0x20);
}

// Everything one operation reported, in order, and its result.
// Guarded: a link may still report after the test let go of this record.
struct Outcome : ulvo::GuardedObject
{
    // Construct the record before the operation starts, or its first lines are missed. Passing
    // this as the receiver ties both connections to the record's lifetime, which the guarded base
    // exists for.
    explicit Outcome(ryn::LoggerComms& comms)
    {
        // The level is dropped, so tests compare text alone.
        comms.logSignal.connect(this, [this](const ulvo::String& text, ulvo::logging::Level)
                                { lines.push_back(ulvo::toUtf8(text)); });
        // A later result would replace an earlier one; tests therefore use a new Outcome for each
        // run.
        comms.resultSignal.connect(this, [this](const LoggerResult& result) { code = result.code(); });
    }
    bool logged(const std::string& text) const
    {
        // The whole line must match; a line that merely contains the text does not count.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Whether `first` was logged before `second`.
    bool loggedBefore(const std::string& first, const std::string& second) const
    {
        const auto a = std::find(lines.begin(), lines.end(), first);
        // The search for the second text starts at the first occurrence of the first, so with
        // lines x, y the pair (y, x) gives false. A missing first text also gives false, without a
        // second search.
        return a != lines.end() && std::find(a, lines.end(), second) != lines.end();
    }

    std::vector<std::string> lines;
    // Empty until a result arrives, which is what finish waits for; an empty value is thus
    // different from a failed operation.
    std::optional<LoggerResult::Code> code;
};

// The work files the link names in the process's temporary folder.
std::vector<std::string> leftWorkFiles()
{
    std::vector<std::string> left;
    // The folder is listed without descending into subfolders. An entry counts by its name's start
    // alone, so a file that a test itself put here under such a name would count as left over too.
    for (const auto& entry : std::filesystem::directory_iterator(ulvo::fs::tempPath().utf8_string()))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("mz90"))
            left.push_back(name);
    }
    return left;
}

// Shares one generated folder across the suite, while each test gets its own definition and
// simulated line. A typical test makes a link with makeComms, attaches an Outcome, requests an
// operation, starts it and pumps the event loop in finish until the result is in. What the ECU
// holds is changed through line.withEcu, and TearDown checks that no work file survived.
class Mz90CommsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleAppTest::SetUpTestSuite();
        // The folder must exist before the first fixture object does, because the definition
        // member reads from it while it is constructed. GoogleTest runs this function ahead of
        // that construction.
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("definitions", {"00112233445566778899aabbccddeeff"}, "make_ort.py"));
        ASSERT_TRUE(s_folder->generate("mz90", {}, "make_legacy.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        // ECU state is reached through withEcu here and throughout the tests. It hands back what
        // the callable returns, as logResetValue relies on; the 0 returned here carries no
        // meaning.
        line.withEcu(
            [this](SimRegisterEcu& ecu)
            {
                fillEcu(ecu);
                stopEngine(ecu, *definition);
                return 0;
            });
        // The item gives the link a one-byte log reset register at 0x4200. logResetValue reads the
        // same byte at its masked address to see whether an erase reached the ECU.
        definition->addItem(std::make_unique<ulvocom::Parameter>(
            definition.get(), L"Log Reset", ulvocom::EcuDataRef{std::int32_t(kLogReset), 1, 0}));
        // The hook takes a plain context pointer, so the lambda captures nothing and gets the
        // address of the definition member. It reads that member when called, so a definition
        // assigned later is the one handed out.
        ulvocom::setOrtLoaderHook([](void* context, const ulvocom::EcuIdentity&)
                                  { return *static_cast<ulvocom::OrtPtr*>(context); },
                                  &definition);
    }
    void TearDown() override
    {
        // The hook goes first since its context points into this fixture, which is about to be
        // destroyed. The queue is drained before the folder is checked, so work still waiting for
        // the GUI thread is done by then. Links held by the test body are already gone, as its
        // locals end before TearDown.
        ulvocom::setOrtLoaderHook(nullptr, nullptr);
        mediatortest::drainGuiQueue();
        EXPECT_EQ(leftWorkFiles(), std::vector<std::string>{});
    }

    // A link whose mediator opens the pseudo-terminal, as setPort would the unit's adapter.
    std::unique_ptr<ryn::MZ90Comms> makeComms()
    {
        auto comms = std::make_unique<ryn::MZ90Comms>();
        // The factory has to be in place before the link starts, since the mediator opens its port
        // through it. Every link made here talks to the same line.peer, so a test uses them one
        // after another.
        comms->mediator().setCommsFactory(std::make_shared<enginetest::SimSerialFactory>(line.peer, false));
        return comms;
    }
    void addEraseOption(std::uint8_t value)
    {
        // Two halves must agree: the definition gets the option at its full address 0x4100, and
        // the ECU gets the value at 0x0100. Without the second half the fill pattern would leave 5
        // there.
        definition->addItem(std::make_unique<ulvocom::Option>(
            definition.get(), L"Log Enable Erase", ulvocom::EcuDataRef{std::int32_t(kEraseOption), 1, 0}));
        line.withEcu(
            [value](SimRegisterEcu& ecu)
            {
                ecu.memory()[kEraseOption & kAddressMask] = value;
                return 0;
            });
    }
    static ::testing::AssertionResult finish(const Outcome& outcome)
    {
        // Reports and results reach the test through the event loop, so waiting means running it.
        // The 60 seconds are an upper limit; the wait ends as soon as a result is in. Success here
        // says that a result arrived, not that it was a good one.
        if (runEventLoopUntil([&] { return outcome.code.has_value(); }, std::chrono::seconds(60)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no result after " << ::testing::PrintToString(outcome.lines);
    }
    void serveLog()
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                // The ECU serves the very bytes of mz90.log, so a test can convert that file
                // directly and compare.
                ecu.log() = s_folder->bytes("mz90.log");
                return 0;
            });
    }
    std::uint8_t logResetValue()
    {
        return line.withEcu([](SimRegisterEcu& ecu) { return ecu.memory()[kLogReset & kAddressMask]; });
    }
    static ulvo::String path(const std::string& name) { return ulvo::fromUtf8(s_folder->path(name).c_str()); }
    // A KVT setup of the MZ90 with the download's own sources under other names.
    static ulvo::String saveOverride(const std::string& name, const std::vector<std::string>& sources)
    {
        // The list must hold at least three names, as they are indexed without a check. The names
        // are the caller's, which lets a test see from the converted file whose setup was used.
        exportfixtures::KvtSetup setup(29);
        setup.source(sources[0], 0);
        setup.source(sources[1], 3, 2);
        setup.source(sources[2], 3);
        // The location holds a bare pointer into this string, so the string must live until save
        // has returned.
        const std::u16string where = Brindle5::toUtf16(path(name));
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(where.c_str());
        EXPECT_EQ(setup.session.save(location), 0);
        return path(name);
    }
    // Every source's name and bytes.
    static std::vector<std::pair<std::wstring, Bytes>> sourceContents(const std::string& name)
    {
        // An open failure is recorded as a test failure but does not leave the function, so the
        // error text of the file appears beside the caller's own comparison.
        ryn::vmf::File file;
        EXPECT_TRUE(file.open(path(name))) << ulvo::toUtf8(file.lastError());
        std::vector<std::pair<std::wstring, Bytes>> contents;
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            // The buffer is sized from the source's length before the read. Pairs are kept in file
            // order, so comparing two results also compares the order of the sources.
            Bytes bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            contents.emplace_back(source->info->name.ToStdWstring(), std::move(bytes));
        }
        return contents;
    }
    static std::vector<std::wstring> sourceNames(const std::string& name)
    {
        ryn::vmf::File file;
        EXPECT_TRUE(file.open(path(name))) << ulvo::toUtf8(file.lastError());
        std::vector<std::wstring> names;
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
            names.push_back(file.sourceAt(i)->info->name.ToStdWstring());
        return names;
    }

    static ulvo::testing::FixtureFolder* s_folder;
    // Loaded anew for each test, because tests add items to it and one test's options must not
    // show up in the next.
    ulvocom::OrtPtr definition = orttest::loaded(s_folder->bytes("definition_323.ort"));
    mediatortest::FakeUi ui;
    enginetest::SimLine line;
};

ulvo::testing::FixtureFolder* Mz90CommsTest::s_folder = nullptr;

TEST_F(Mz90CommsTest, StartWithoutARequestRefuses)
{
    // This link gets no factory, as start has to refuse before a port is needed.
    ryn::MZ90Comms comms;
    try
    {
        comms.start();
        FAIL() << "started";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "MZ90 command not initialized.");
    }
    EXPECT_FALSE(comms.isRunning());
}

TEST_F(Mz90CommsTest, ConnectingSynchronisesTheCalibrationOnce)
{
    // A calibration download is the connection with its synchronisation.
    for (const bool calibration : {false, true})
    {
        auto comms = makeComms();
        Outcome outcome(*comms);
        // A new link is made on each pass, so a calibration found after the run was loaded by that
        // run.
        EXPECT_EQ(comms->calibration(), nullptr);
        ASSERT_TRUE(calibration ? comms->downloadCalibration() : comms->connectEcu());
        comms->start();
        ASSERT_TRUE(finish(outcome));
        EXPECT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
        EXPECT_EQ(outcome.lines.back(), "Operation succeeded.");
        // The connection synchronised it: no second synchronisation ran for the request itself.
        EXPECT_EQ(std::count(outcome.lines.begin(), outcome.lines.end(), "Reading Calibration..."), 1)
            << ::testing::PrintToString(outcome.lines);
        ASSERT_NE(comms->calibration(), nullptr);
        // Comparing pointers shows that the link works with the definition supplied by the loader
        // hook, not with an equal one from elsewhere.
        EXPECT_EQ(comms->calibration()->definition(), definition.get());
    }
}

TEST_F(Mz90CommsTest, EraseFollowsTheDefinitionsEraseOption)
{
    struct Case
    {
        const char* name;
        // An empty value means the option is left out of the definition, which is a different case
        // from an option that reads 0.
        std::optional<std::uint8_t> option;
        LoggerResult::Code code;
        std::uint8_t reset;
    };
    for (const Case& test :
         {Case{"no option", std::nullopt, LoggerResult::Success, 1},
          Case{"enabled", 1, LoggerResult::Success, 1}, Case{"disabled", 0, LoggerResult::Failed, 0}})
    {
        SCOPED_TRACE(test.name);
        // The definition is replaced before SetUp runs again, because SetUp adds the Log Reset
        // item to the current one. SetUp also refills the memory: the enabled case leaves 1 in the
        // reset byte, and the disabled case after it expects 0.
        definition = orttest::loaded(s_folder->bytes("definition_323.ort"));
        SetUp();
        if (test.option)
            addEraseOption(*test.option);
        auto comms = makeComms();
        Outcome outcome(*comms);
        ASSERT_TRUE(comms->eraseLog());
        comms->start();
        ASSERT_TRUE(finish(outcome));
        EXPECT_EQ(outcome.code, test.code) << ::testing::PrintToString(outcome.lines);
        // The result code alone would not show whether the ECU was written to; this byte does. For
        // the disabled option it must still be 0.
        EXPECT_EQ(logResetValue(), test.reset);
        if (test.code == LoggerResult::Failed)
        {
            EXPECT_TRUE(
                outcome.loggedBefore("Log erase is not enabled in the ECU.", "Failed to initiate command."))
                << ::testing::PrintToString(outcome.lines);
        }
        // The link is ended and its queued work run before the next pass replaces the definition
        // and refills the ECU.
        comms.reset();
        mediatortest::drainGuiQueue();
    }
}

TEST_F(Mz90CommsTest, ABaseSetupIsBuiltFromTheConnectedDefinitionAndHandedOutOnce)
{
    auto comms = makeComms();
    Outcome outcome(*comms);
    ASSERT_TRUE(comms->downloadDescriptor());
    comms->start();
    ASSERT_TRUE(finish(outcome));
    ASSERT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
    // Ownership passes to the caller, so the second takeSetup at the end must return nothing.
    std::unique_ptr<ryn::LoggerSetup> setup = comms->takeSetup();
    ASSERT_TRUE(setup);
    // The type is checked ahead of the static_cast below, which makes no check at run time.
    EXPECT_EQ(setup->loggerType(), ryn::MZ90Comms::kLoggerType);
    // Without log input options every input keeps its internal name.
    auto& kvt = static_cast<ryn::LoggerSetupKvt&>(*setup);
    ASSERT_EQ(kvt.inputCount(), ryn::kMz90LogInputs);
    // Indexes count from 0 and the names from 1, so index 126 is "Internal 127".
    EXPECT_EQ(kvt.inputAt(126)->name, ulvo::String(L"Internal 127"));
    EXPECT_FALSE(comms->takeSetup());
}

TEST_F(Mz90CommsTest, ALogInputOptionReadFromTheEcuNamesItsInputAndAddsTheItemsChannel)
{
    // The option's calibrated value is the two-byte code of the item's address.
    constexpr std::uint32_t kInputOption = 0x4600;
    constexpr std::int32_t kBoost = 0x0700;
    definition->addItem(std::make_unique<ulvocom::Option>(
        definition.get(), L"LOG IP 5", ulvocom::EcuDataRef{std::int32_t(kInputOption), 2, 0}));
    // The definition takes ownership of the parameter. The reference that addItem returns is used
    // to set the multiplier afterwards, since the unique_ptr has been given away.
    auto& boost = static_cast<ulvocom::Parameter&>(definition->addItem(
        std::make_unique<ulvocom::Parameter>(definition.get(), L"Boost", ulvocom::EcuDataRef{kBoost, 2, 0})));
    boost.setMultiplier(ulvocom::Var::fromDouble(0.5));
    line.withEcu(
        [](SimRegisterEcu& ecu)
        {
            // The code is stored high byte first: 0x20 | 0x07 gives 0x27, then the low byte 0x00,
            // so the ECU holds 27 00 for address 0x0700. Both addresses are masked, giving 0x0600
            // and 0x0601.
            ecu.memory()[kInputOption & kAddressMask] = std::uint8_t(0x20 | (kBoost >> 8));
            ecu.memory()[(kInputOption + 1) & kAddressMask] = std::uint8_t(kBoost & 0xFF);
            return 0;
        });
    auto comms = makeComms();
    Outcome outcome(*comms);
    ASSERT_TRUE(comms->downloadDescriptor());
    comms->start();
    ASSERT_TRUE(finish(outcome));
    ASSERT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
    const std::unique_ptr<ryn::LoggerSetup> setup = comms->takeSetup();
    ASSERT_TRUE(setup);
    auto& kvt = static_cast<ryn::LoggerSetupKvt&>(*setup);
    // "LOG IP 5" counts from 1 and so names the input at index 4. The input carries an underscore
    // before the item's name, while the channel built on it has the plain name.
    EXPECT_EQ(kvt.inputAt(4)->name, ulvo::String(L"_Boost"));
    ASSERT_EQ(kvt.outputCount(), 1u);
    const ryn::LogChannelInfo::Ptr channel = kvt.outputAt(0);
    EXPECT_EQ(channel->name, ulvo::String(L"Boost"));
    EXPECT_EQ(channel->getBase(), kvt.inputAt(4));
    ASSERT_TRUE(channel->sensor());
    EXPECT_EQ(channel->sensor()->name, ulvo::String(L"_SC0"));
    // The item's multiplier of 0.5 arrives as the coefficient a of the channel's sensor scaling.
    EXPECT_DOUBLE_EQ(channel->sensor()->scaling.a().toDouble(), 0.5);
}

TEST_F(Mz90CommsTest, AnUnreadableSetupFailsWithoutContactingTheEcu)
{
    auto comms = makeComms();
    Outcome outcome(*comms);
    // The request is accepted although the file does not exist; the failure shows up as the result
    // of the run. No test may write missing.kvt to the shared folder.
    ASSERT_TRUE(comms->uploadSetup(path("missing.kvt")));
    comms->start();
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.code, LoggerResult::Failed);
    // The complete log is compared, so a line about connecting would fail the test as well.
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"Reading setup.", "Operation failed."}));
    EXPECT_FALSE(comms->ecu()->comms().isOpen());
}

TEST_F(Mz90CommsTest, ADownloadIsConvertedAsTheWritersFileIs)
{
    serveLog();
    auto comms = makeComms();
    Outcome outcome(*comms);
    ASSERT_TRUE(comms->downloadLog(path("download.vmf"), 0, {}));
    comms->start();
    ASSERT_TRUE(finish(outcome));
    ASSERT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
    // The reference is made from the same bytes without any link. Comparing names, contents and
    // order of the sources then shows that the transfer changed nothing.
    ryn::legacy::Mz90LogProcessor direct;
    ASSERT_TRUE(direct.processLog(path("mz90.log"), path("direct.vmf")));
    EXPECT_EQ(sourceContents("download.vmf"), sourceContents("direct.vmf"));
}

// The adapter is pulled while the log streams in: the partial file never reaches the processor.
TEST_F(Mz90CommsTest, ALinkClosedMidDownloadLeavesNothingAtTheDestination)
{
    // The suite shares one folder: a name no other test writes, so what is found is this run's.
    const std::string destination = "unplugged.vmf";
    ASSERT_FALSE(std::filesystem::exists(s_folder->path(destination)));
    serveLog();
    line.withEcu(
        [](SimRegisterEcu& ecu)
        {
            // The next test shows that this fault alone ends in a receive timeout. Here it keeps
            // the log from completing while the test waits for the moment to unplug.
            ecu.setFaults({{SimRegisterEcu::Fault::DropAfterBlock, 1}});
            return 0;
        });
    auto comms = makeComms();
    Outcome outcome(*comms);
    ASSERT_TRUE(comms->downloadLog(path(destination), 0, {}));
    comms->start();
    // Pulled once the second block went out, so the engine holds part of the log; a pull on the
    // start text alone lands before the first block.
    const auto blocksAsked = [this]
    {
        // Block requests are counted as recorded commands consisting of the single byte 'G'.
        return line.withEcu([](SimRegisterEcu& ecu)
                            { return std::count(ecu.commands().begin(), ecu.commands().end(), Bytes{'G'}); });
    };
    // The wait also ends on an early result, so a download that failed too soon does not use up
    // the time limit. The check after it then separates the two outcomes.
    ASSERT_TRUE(runEventLoopUntil([&] { return blocksAsked() >= 2 || outcome.code.has_value(); }))
        << ::testing::PrintToString(outcome.lines);
    ASSERT_FALSE(outcome.code.has_value()) << ::testing::PrintToString(outcome.lines);
    line.unplug();
    // The engine notices a hang-up only after its own timeouts, if at all: a user stops it then.
    if (!runEventLoopUntil([&] { return outcome.code.has_value(); }, std::chrono::seconds(5)))
        comms->requestStop();
    ASSERT_TRUE(finish(outcome));
    // The transaction may take the hang-up for an empty log; either way nothing is converted.
    EXPECT_NE(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
    EXPECT_FALSE(outcome.logged("Processing Log"));
    EXPECT_FALSE(std::filesystem::exists(s_folder->path(destination)));
}

// The ECU falls silent mid-download: the download ends by itself, saying in words what failed.
TEST_F(Mz90CommsTest, AnEcuFallingSilentMidDownloadEndsItWithWhatFailedInWords)
{
    const std::string destination = "silent.vmf";
    serveLog();
    line.withEcu(
        [](SimRegisterEcu& ecu)
        {
            ecu.setFaults({{SimRegisterEcu::Fault::DropAfterBlock, 1}});
            return 0;
        });
    auto comms = makeComms();
    Outcome outcome(*comms);
    ASSERT_TRUE(comms->downloadLog(path(destination), 0, {}));
    comms->start();
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.code, LoggerResult::Failed);
    // The expected text is made from the same two error bits, combined with OR, by the function
    // that words them. A change of wording therefore does not break the test, but a different
    // error does.
    const ulvocom::EcuError silence = ulvocom::ecuerror::kReceiveFailed | ulvocom::ecuerror::kTimeout;
    EXPECT_TRUE(outcome.logged("Failed: " + ulvocom::errorText(silence).utf8_string()))
        << ::testing::PrintToString(outcome.lines);
    EXPECT_TRUE(outcome.logged(ulvocom::comms::ecuSilenceText().utf8_string()));
    EXPECT_FALSE(outcome.logged("Processing Log"));
    EXPECT_FALSE(std::filesystem::exists(s_folder->path(destination)));
}

TEST_F(Mz90CommsTest, AStopWhileTheEcuStageWaitsEndsAbortedAndJoins)
{
    // Set before any link starts, so that the connection gets no answer and is still waiting when
    // the stop comes.
    line.silent = true;
    for (int run = 0; run < 3; ++run)
    {
        auto comms = makeComms();
        Outcome outcome(*comms);
        ASSERT_TRUE(comms->connectEcu());
        comms->start();
        // The delays are 0, 30 and 60 ms, so the stops land at different moments: the first right
        // after start, the last in the destructor case.
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(30 * run));
        if (run == 2)
        {
            // The destructor itself stops a stage still under way.
            comms.reset();
            continue;
        }
        comms->stop();
        ASSERT_TRUE(finish(outcome));
        EXPECT_EQ(outcome.code, LoggerResult::Aborted);
        EXPECT_EQ(outcome.lines.back(), "Operation aborted.");
    }
}

TEST_F(Mz90CommsTest, ARawLogIsConvertedWithTheOverrideTakenByTheNextStart)
{
    const ulvo::String setup = saveOverride("override.kvt", {"Ax", "Cx", "Dx"});
    const Bytes original = s_folder->bytes("mz90.log");
    // No factory is set because the conversion works on a file and needs no port.
    ryn::MZ90Comms comms;
    ASSERT_FALSE(comms.setLogSetupOverride(setup));
    {
        Outcome outcome(comms);
        // There is no separate start here: processRawLog sets the run going itself, and finish
        // waits for its result.
        comms.processRawLog(path("mz90.log"), path("overridden.vmf"));
        ASSERT_TRUE(finish(outcome));
        ASSERT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
        EXPECT_TRUE(outcome.loggedBefore("Writing Log Setup Override", "Processing Log"));
    }
    EXPECT_EQ(sourceNames("overridden.vmf"), (std::vector<std::wstring>{L"Ax", L"Cx", L"Dx"}));
    // The caller's raw file is never changed.
    EXPECT_EQ(s_folder->bytes("mz90.log"), original);
    // The override served one run only.
    comms.joinAndRelease();
    {
        // A new record for the second run, since the first one holds the override line that must
        // be absent now.
        Outcome outcome(comms);
        comms.processRawLog(path("mz90.log"), path("plain.vmf"));
        ASSERT_TRUE(finish(outcome));
        ASSERT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.lines);
        EXPECT_FALSE(outcome.logged("Writing Log Setup Override"));
    }
    EXPECT_EQ(sourceNames("plain.vmf"), (std::vector<std::wstring>{L"A", L"C", L"D"}));
}

TEST_F(Mz90CommsTest, ARawLogWithABadHeaderFailsBeforeAnyConversion)
{
    Bytes raw = s_folder->bytes("mz90.log");
    // Two 32-bit offsets, lowest byte first, are overwritten: bytes 26 to 29 become 100 and bytes
    // 30 to 33 become 90. The setup would then start after the log. The fills clear the upper
    // three bytes of each, as their end position is not included.
    raw[26] = 100;
    raw[30] = 90;
    std::fill(raw.begin() + 27, raw.begin() + 30, 0);
    std::fill(raw.begin() + 31, raw.begin() + 34, 0);
    s_folder->write("bad.log", raw);
    ryn::MZ90Comms comms;
    comms.setLogSetupOverride(saveOverride("override.kvt", {"A", "C", "D"}));
    Outcome outcome(comms);
    comms.processRawLog(path("bad.log"), path("bad.vmf"));
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.code, LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Error reading log file header - setup start is after log start"));
    EXPECT_FALSE(outcome.logged("Processing Log"));
    // The failure has to come before the output file is created, so not even an empty one may be
    // there.
    EXPECT_FALSE(std::filesystem::exists(s_folder->path("bad.vmf")));
}

} // namespace
