// Maths libraries that a log file's loader makes into channels of a real log: read back against
// the writer's values, their errors in the channels' status, and a file that allows no maths.
#include "log_channelinfo.h"
#include "log_channelsamplereader.h"
#include "log_datasourcewnlog.h"
#include "log_file.h"
#include "log_fileimpl.h"
#include "log_mathlibrary.h"
#include "maths_function.h"
#include "maths_value.h"
#include "memory_log.h"
#include "wnlog_fixture.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Remembers that the load event came and how it ended. Nothing clears loaded again, so one
// recorder serves one load; a second openWithMaths in the same test would stop waiting at once.
class MathsLoadRecorder : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        loaded = true;
        success = event.success;
        message = ulvo::toUtf8(event.message);
    }

    bool loaded = false;
    bool success = false;
    std::string message;
};

// A WNLOG source that says maths may not run on its file, as a protected file would.
class NoMathsWnlogSource : public ryn::LogDataSourceWNLog
{
public:
    using LogDataSourceWNLog::LogDataSourceWNLog;
    void getInfo(ryn::LogDataSourceInfo& info) override
    {
        // The base fills the info first, so nothing it writes can replace the zero set afterwards.
        LogDataSourceWNLog::getInfo(info);
        info.mathsAllowed = 0;
    }
};

// The guid is the definition's identity: edits and removals go by it, not by the name, so a test
// that wants to change a channel must keep the guid it got here.
ryn::LogChannelInfoPtr mathsDefinition(const wchar_t* name, const wchar_t* script)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = script;
    info->guid = ulvo::Uuid(true);
    return info;
}

struct MathsChannelStatus
{
    bool ok = true;
    ulvo::String message;
};

// Only the maths status is of interest; the two text results are asked for because getStatus fills
// them too. The channel must not be null.
MathsChannelStatus statusOf(const ryn::LogChannelPtr& channel)
{
    ulvo::String text, detail;
    ryn::MathStatus status;
    channel->getStatus(text, detail, status);
    return {status.ok, status.message};
}

// Waits until the loader has compiled the channel against the file's maths context.
ryn::LogChannelPtr awaitCompiled(ryn::LogFile& file, const wchar_t* name)
{
    // Looked up again on each pass, because the channel may appear only while the loop runs. It
    // stays null if the name never turns up, and the result of the wait is not checked here, so
    // callers have to test the pointer.
    ryn::LogChannelPtr channel;
    // The status carries translated text, so the comparison needs the translated form as well.
    const ulvo::String waiting = ulvo::translate("Waiting for maths context...");
    ulvo::testing::runEventLoopUntil(
        [&]
        {
            channel = file.findChannel(name);
            // A compile error ends the wait just as success does, since ok is not looked at. The
            // error tests depend on this to get their channel back.
            return channel && !channel->isStale() && statusOf(channel).message != waiting;
        });
    return channel;
}

// Walks the channel and the writer's records side by side; expected gets the record index, not a
// time. Values are compared exactly, which works because the lambdas repeat the script's
// arithmetic in doubles. A failed ASSERT leaves only this helper, so the calling test runs on.
void expectChannelFollows(const ryn::LogChannelPtr& channel, const ryn::testing::WnlogExpectation& log,
                          const std::function<double(std::uint64_t)>& expected)
{
    ASSERT_TRUE(channel);
    ASSERT_TRUE(channel->hasData()) << ulvo::toUtf8(statusOf(channel).message);
    // Reading in large blocks and one record at a time must give the same values, so a mistake at
    // a block's edge cannot hide behind one block size.
    for (const std::uint64_t blockSize : {2048, 1})
    {
        ryn::ChannelSampleReader reader(channel, blockSize);
        reader.rewind();
        for (std::uint64_t r = 0; r < log.recordCount(); ++r, reader.next())
        {
            ASSERT_TRUE(reader.isValid()) << r;
            ASSERT_EQ(reader.currentTime(), log.times[r]) << r;
            ASSERT_EQ(reader.currentAsReal(), expected(r)) << "record " << r << " block " << blockSize;
        }
    }
}

class LogFileMathsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The logs are written once for the suite.
    static void SetUpTestSuite()
    {
        ConsoleAppTest::SetUpTestSuite();
        // The folder is shared by the suite's tests and is dropped in TearDownTestSuite. The
        // result of writing the logs is kept, so that SetUp fails each test if the script did not
        // run.
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        s_generated = s_folder->generate("wnlog", {}, "make_wnlog.py");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_generated);
        m_log = ryn::testing::loadWnlogExpectation(*s_folder, "little");
    }

    // Opens the written log with the given libraries and returns after its load event. The source
    // factory, the handler and the libraries are all set before open, so the first load already
    // sees them and its event cannot be missed. A failed load is reported but the file is still
    // returned.
    ryn::LogFilePtr openWithMaths(const ryn::MathLibrary& local, const ryn::MathLibrary& global,
                                  bool mathsAllowed = true, const ryn::MathLibrary& adjustments = {})
    {
        ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
        if (!mathsAllowed)
            file->impl().setSourceFactory([](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
                                          { return ryn::LogDataSourcePtr(new NoMathsWnlogSource(host)); });
        file->addEventHandler(&m_recorder);
        file->setFileName(m_log.path);
        file->setLocalMaths(local);
        file->setGlobalMaths(global);
        file->setAdjustmentMaths(adjustments);
        file->open();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_recorder.loaded; }));
        EXPECT_TRUE(m_recorder.success) << m_recorder.message;
        return file;
    }

    // The value the writer recorded for this channel, independent of the loader being tested. The
    // name must be one of the log's own channels, as the index is used unchecked.
    double logValue(std::uint64_t record, const char* channel) const
    {
        return m_log.value(record, static_cast<std::size_t>(m_log.channelIndex(channel)));
    }

    static inline std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    static inline bool s_generated = false;
    ryn::testing::WnlogExpectation m_log;
    MathsLoadRecorder m_recorder;
};

// Follows one definition through its life: made, edited, removed. With a Counter of 5, Twice reads
// 11 at first and 4 after the edit.
TEST_F(LogFileMathsTest, LocalAndGlobalLibrariesBecomeChannelsThatReadTheLog)
{
    ryn::MathLibrary local;
    local.addChannel(mathsDefinition(L"Twice", L"'Counter' * 2 + 1"));
    ryn::MathLibrary global;
    global.addChannel(mathsDefinition(L"HalfRamp", L"'Ramp' / 2"));
    const ryn::LogFilePtr file = openWithMaths(local, global);

    expectChannelFollows(awaitCompiled(*file, L"Twice"), m_log,
                         [&](std::uint64_t r) { return logValue(r, "Counter") * 2 + 1; });
    expectChannelFollows(awaitCompiled(*file, L"HalfRamp"), m_log,
                         [&](std::uint64_t r) { return logValue(r, "Ramp") / 2; });

    // An edit reaches the same channel: views holding it see the new script.
    const ryn::LogChannelPtr twice = file->findChannel(L"Twice");
    // Working on a clone leaves the definition in the local library as it was, while the guid
    // still ties the edit to the existing channel.
    ryn::LogChannelInfoPtr edited = ryn::LogChannelInfo::clone(*local.channels()[0]);
    edited->script = L"'Counter' - 1";
    file->updateLocalChannel(edited);
    // Both conditions are needed: the new script alone does not tell that values for it can be
    // read.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
        [&] { return twice->getInfo()->script == L"'Counter' - 1" && twice->hasData(); }));
    EXPECT_EQ(file->findChannel(L"Twice"), twice);
    expectChannelFollows(twice, m_log, [&](std::uint64_t r) { return logValue(r, "Counter") - 1; });

    // Removing the definition detaches its channel and takes its name off the file; the loader
    // detaches it only once the channel set without it is published.
    file->removeLocalChannel(edited->guid);
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil(
        [&] { return !file->findChannel(L"Twice") && twice->isDetached(); }));
    file->close();
}

// Every load compiles its maths channels before the context arrives; that wait is no error.
TEST_F(LogFileMathsTest, LoadingMathsChannelsLogsNoErrorForTheContextWait)
{
    // Messages remembered from earlier tests are dropped before the load, or a repeated one might
    // stay out of the log and the check below would prove nothing.
    ryn::forgetLoggedMathMessages();
    ulvo::testing::InstalledMemoryLog log;
    ryn::MathLibrary local;
    local.addChannel(mathsDefinition(L"Twice", L"'Counter' * 2"));
    const ryn::LogFilePtr file = openWithMaths(local, {});
    expectChannelFollows(awaitCompiled(*file, L"Twice"), m_log,
                         [&](std::uint64_t r) { return logValue(r, "Counter") * 2; });
    // Closing first lets the check cover whatever the file logs while it shuts down.
    file->close();
    for (const std::string& text : log.texts())
        EXPECT_EQ(text.find("Waiting for maths context"), std::string::npos) << text;
}

// One axis from 0 to 256 through 128: slope 3, then `upper`.
ryn::MathFunction kinkedTable(const wchar_t* name, double upper)
{
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(1);
    table->setAxisLength(0, 3);
    const double inputs[] = {0, 128, 256};
    // The last cell continues from the kink with the new slope over another 128 inputs: upper 5
    // gives 384 + 640 = 1024, upper -1 gives 384 - 128 = 256.
    const double outputs[] = {0, 384, 384 + 128 * upper};
    for (std::size_t i = 0; i < 3; ++i)
    {
        table->setAxisValue(0, i, inputs[i]);
        // A cell is addressed by an array with one index per axis; with a single axis the loop
        // variable itself serves as that array.
        table->setCell(&i, 1, outputs[i]);
    }
    return ryn::MathFunction(name, table, L"");
}

TEST_F(LogFileMathsTest, LocalChannelsCallTheLocalLookupTables)
{
    ryn::MathLibrary local;
    ryn::MathFunction gearbox = kinkedTable(L"gearbox", 5);
    local.addFunction(gearbox);
    local.addChannel(mathsDefinition(L"Geared", L"gearbox('Counter')"));
    const ryn::LogFilePtr file = openWithMaths(local, {});
    const auto kinked = [&](std::uint64_t r, double upper)
    {
        const double x = logValue(r, "Counter");
        // The table's interpolation written as a formula. Both branches give 384 at 128, so the
        // kink belongs to either; an input of 200 with upper 5 gives 384 + 5 * 72 = 744.
        return x <= 128 ? 3 * x : 384 + upper * (x - 128);
    };
    const ryn::LogChannelPtr geared = awaitCompiled(*file, L"Geared");
    expectChannelFollows(geared, m_log, [&](std::uint64_t r) { return kinked(r, 5); });

    // An edit of the table reaches the channel reading it.
    ryn::MathFunction edited = kinkedTable(L"gearbox", -1);
    // Taking over the uuid makes this an edit of the table already in use instead of another
    // function with the same name.
    edited.uuid = gearbox.uuid;
    file->updateLocalFunction(edited);
    // Only inputs above 128 tell the two tables apart; an input of 100 gives 300 with both. The
    // first such record therefore decides, read through a new reader on each pass. If the log had
    // none, the wait could not succeed.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
        [&]
        {
            ryn::ChannelSampleReader reader(geared);
            reader.rewind();
            for (std::uint64_t r = 0; r < m_log.recordCount() && reader.isValid(); ++r, reader.next())
                if (logValue(r, "Counter") > 128)
                    return reader.currentAsReal() == kinked(r, -1);
            return false;
        }));
    expectChannelFollows(geared, m_log, [&](std::uint64_t r) { return kinked(r, -1); });

    // Without the table the script names an unknown function.
    file->removeLocalFunction(gearbox.uuid);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !geared->isStale() && !statusOf(geared).ok; }));
    file->close();
}

// Broken cannot be parsed and Missing names a channel the log lacks. Both must still exist as
// channels, so that the user has somewhere to see the error, and neither may hold back Good from
// the same library.
TEST_F(LogFileMathsTest, ScriptErrorsEndInTheChannelStatusAndTheOtherChannelsStillCompute)
{
    ryn::MathLibrary local;
    local.addChannel(mathsDefinition(L"Broken", L"'Counter' *"));
    local.addChannel(mathsDefinition(L"Missing", L"'Nope' + 1"));
    local.addChannel(mathsDefinition(L"Good", L"'Step' + 1"));
    const ryn::LogFilePtr file = openWithMaths(local, {});

    for (const wchar_t* name : {L"Broken", L"Missing"})
    {
        const ryn::LogChannelPtr channel = awaitCompiled(*file, name);
        ASSERT_TRUE(channel) << ulvo::toUtf8(name);
        const MathsChannelStatus status = statusOf(channel);
        EXPECT_FALSE(status.ok) << ulvo::toUtf8(name);
        EXPECT_FALSE(status.message.empty()) << ulvo::toUtf8(name);
        EXPECT_FALSE(channel->hasData()) << ulvo::toUtf8(name);
    }
    expectChannelFollows(awaitCompiled(*file, L"Good"), m_log,
                         [&](std::uint64_t r) { return logValue(r, "Step") + 1; });
    file->close();
}

TEST_F(LogFileMathsTest, WithoutMathsTheLocalLibraryIsDroppedAndOnlyAdjustmentsEvaluate)
{
    ryn::MathLibrary local;
    local.addChannel(mathsDefinition(L"Twice", L"'Counter' * 2 + 1"));
    ryn::MathLibrary global;
    global.addChannel(mathsDefinition(L"HalfRamp", L"'Ramp' / 2"));
    // An adjustment has no script: it names a base channel and an offset, so a Counter of 7 reads
    // 9 as Raised.
    ryn::LogChannelInfoPtr raised = mathsDefinition(L"Raised", L"");
    raised->flags.adjustment = 1;
    raised->adjustmentBase = L"Counter";
    raised->offset = ulvocom::Var::fromDouble(2.0);
    ryn::MathLibrary adjustments;
    adjustments.addChannel(raised);
    const ryn::LogFilePtr file = openWithMaths(local, global, false, adjustments);

    EXPECT_FALSE(file->isMathsPermitted());
    // The global channel stays on the file with its script emptied and a message saying why,
    // whereas the local one does not appear at all.
    const ryn::LogChannelPtr half = awaitCompiled(*file, L"HalfRamp");
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->getInfo()->script.empty());
    EXPECT_EQ(statusOf(half).message, ulvo::translate("Maths is not allowed on this file"));
    EXPECT_FALSE(half->hasData());
    EXPECT_FALSE(file->findChannel(L"Twice"));
    // Adjustments are made from their settings, not from scripts the file would run.
    expectChannelFollows(awaitCompiled(*file, L"Raised"), m_log,
                         [&](std::uint64_t r) { return logValue(r, "Counter") + 2; });
    file->close();
}

} // namespace
