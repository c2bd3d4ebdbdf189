/*
 * Runs the worker that exports a time range of a log on its own thread, and checks its result, its
 * signals and the files it leaves. The first group uses a fake log source whose export hook stands
 * in for the writer, so a test can inspect the request, fail on purpose or hold the writer until
 * it is stopped. The second group trims real WNLOG files in a temporary project folder and
 * compares the folder's contents before and after. Signals arrive through the GUI thread's queue,
 * so the tests have to run that queue themselves before they look at counters or progress values.
 */
#include "track_trimlog.h"

#include "log_fileaccessexception.h"

#include "../../fixtures/fixture_folder.h"
#include "held_read_lock.h"
#include "log_wnlogfile.h"
#include "test_log_context.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace
{

using ryn::TimeValue;
using ryn::TrimLogChannel;
using ryn::TrimLogThread;

// Runs the GUI thread's queue until the run completed.
void awaitTrimCompletion(TrimLogThread& thread, const int& completions)
{
    // Keeps a run that never reports completion from holding this loop forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The counter is taken by reference, so the loop sees the increment that a handler makes while
    // the queue runs.
    while (completions == 0 && std::chrono::steady_clock::now() < deadline)
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread.joinAndRelease();
    // Delivers what was posted between the last pass of the loop and the join. A second completion
    // would show up here and break the checks for exactly one.
    ulvo::gui::wx::GuiThreadQueue::runPosted();
}

class TrimLogThreadTest : public ::testing::Test
{
protected:
    TrimLogThreadTest()
    {
        // The log has just the channel "Speed", while the options name A, B and C. That is enough
        // here, as the tests check which names reach the request and not what is exported.
        ryn::testing::TestLog log;
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1, 2, 3}));
        file = context.open(log);
        context.awaitLoaded(file);
        // The cast gives null if the log has another kind of source, which is why the tests that
        // set a hook assert the pointer first.
        source = dynamic_cast<ryn::testing::FakeLogSource*>(file->getDataSource().get());
        for (const auto& [name, exported] : {std::pair{L"A", true}, {L"B", false}, {L"C", true}})
            options.channels.append(TrimLogChannel{exported, name});
        options.outputPath = L"/out/trimmed.wnlog";
        options.notesText = L"notes";
        options.notesMetadata = L"<notes/>";
    }

    void awaitCompletion(TrimLogThread& thread) { awaitTrimCompletion(thread, completions); }

    // Connects both handlers before the caller can start the thread, so no signal is missed. They
    // write to the fixture's members, which therefore add up over several threads in one test.
    std::unique_ptr<TrimLogThread> makeThread()
    {
        auto thread =
            std::make_unique<TrimLogThread>(options, ryn::LogFilePtr(file), TimeValue(10), TimeValue(20));
        thread->completed.connect([this] { ++completions; });
        thread->progress.connect([this](double fraction) { fractions.push_back(fraction); });
        return thread;
    }

    ryn::testing::TestLogContext context;
    ryn::LogFile* file = nullptr;
    ryn::testing::FakeLogSource* source = nullptr;
    ryn::TrimLogOptions options;
    int completions = 0;
    std::vector<double> fractions;
};

TEST_F(TrimLogThreadTest, TheWriterGetsTheMarkedChannelsRangeAndNotesOfTheOptionsAtStart)
{
    ASSERT_TRUE(source);
    ryn::LogExportRequest seen;
    // The hook's return value decides whether the run counts as a success. It fills a local of the
    // test, which is read only after awaitCompletion has joined the thread.
    source->exportHook =
        [&seen](const ryn::LogExportRequest& request, const ryn::ProgressReport&, const std::atomic<bool>&)
    {
        seen = request;
        return true;
    };
    auto thread = makeThread();
    // Marks changed after the worker was made do not reach it.
    options.channels.clear();
    thread->start();
    awaitCompletion(*thread);
    EXPECT_TRUE(thread->succeeded());
    EXPECT_EQ(completions, 1);
    // B is left out because its mark is false, and the others keep their order in the list.
    EXPECT_EQ(seen.channelNames, (std::vector<ulvo::String>{L"A", L"C"}));
    EXPECT_EQ(seen.startTime, 10);
    EXPECT_EQ(seen.endTime, 20);
    EXPECT_EQ(seen.outputPath, L"/out/trimmed.wnlog");
    EXPECT_EQ(seen.firstText, L"notes");
    EXPECT_EQ(seen.secondText, L"<notes/>");
}

TEST_F(TrimLogThreadTest, EveryFailureEndsAsFailedWithOneCompletion)
{
    ASSERT_TRUE(source);
    // A writer can fail by its return value or by either kind of exception. An exception that
    // escaped the thread's function would end the whole process, so the worker has to turn it into
    // a failed result.
    const std::function<bool()> failures[] = {
        [] { return false; },
        []() -> bool { throw ryn::LogFileAccessException(L"refused"); },
        []() -> bool { throw ulvo::Exception(L"disk full"); },
    };
    for (const auto& failure : failures)
    {
        // The counter is shared by all three runs. Left at 1, it would end the next wait loop
        // before that run had completed.
        completions = 0;
        source->exportHook = [&failure](const ryn::LogExportRequest&, const ryn::ProgressReport&,
                                        const std::atomic<bool>&) { return failure(); };
        auto thread = makeThread();
        thread->start();
        awaitCompletion(*thread);
        EXPECT_FALSE(thread->succeeded());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TrimLogThreadTest, AnAbortStopsTheWriterAtItsNextCheck)
{
    ASSERT_TRUE(source);
    // Tells the test that the hook is running, so that the stop below hits a writer at work and
    // not a thread that has yet to begin.
    std::atomic<bool> writing{false};
    source->exportHook = [&writing](const ryn::LogExportRequest&, const ryn::ProgressReport&,
                                    const std::atomic<bool>& keepGoing)
    {
        writing = true;
        // Nothing but the cleared flag ends this loop, so the test finishes only if the stop
        // reaches the writer.
        while (keepGoing.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    auto thread = makeThread();
    thread->start();
    while (!writing.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread->stop();
    awaitCompletion(*thread);
    EXPECT_FALSE(thread->succeeded());
    EXPECT_EQ(completions, 1);
}

TEST_F(TrimLogThreadTest, ProgressReachesTheGuiOncePerWholePercent)
{
    // This thread is never started. The test calls reportProgress itself and decides when the
    // queue runs.
    auto thread = makeThread();
    // 0.004 is still 0 percent, and 0.011 and 0.019 are both 1 percent, so the three reports lead
    // to a single signal with 0.01.
    for (double fraction : {0.004, 0.011, 0.019})
        thread->reportProgress(fraction);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    // Still 1 percent, which was already delivered, so this adds nothing.
    thread->reportProgress(0.015);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    thread->reportProgress(0.5);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(fractions, (std::vector<double>{0.01, 0.5}));
    EXPECT_EQ(completions, 0);
}

// Two WNLOG logs open in a project, and one in the same folder that is not.
class TrimLogOutputTest : public ::testing::Test
{
protected:
    TrimLogOutputTest()
    {
        EXPECT_TRUE(fixtures.generate("wnlog", {}, "make_wnlog.py"));
        source = openCopy("src.wnlog", "little.wnlog");
        other = openCopy("other.wnlog", "big.wnlog");
        // Has the same bytes as other.wnlog but is never opened in the project, so it may be
        // overwritten.
        context.folder.write("closed.wnlog", text(fixtures.bytes("big.wnlog")));
        options.channels.append(TrimLogChannel{true, L"Sine"});
    }

    static std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

    // The local LogFilePtr ends with this method, so the returned pointer relies on another owner
    // to keep the file alive. The checks are EXPECT because ASSERT needs a function that returns
    // void.
    ryn::LogFile* openCopy(const std::string& name, const std::string& fixture)
    {
        const std::string path = context.folder.write(name, text(fixtures.bytes(fixture)));
        ryn::LogFilePtr file = context.model().createLogFile(ulvo::String::FromUTF8(path));
        file->open();
        EXPECT_TRUE(context.awaitLoaded(file.get()));
        EXPECT_TRUE(file->isLoaded()) << name;
        return file.get();
    }

    // Every file of the project's folder with its bytes.
    std::map<std::string, std::string> folderContents() const
    {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::directory_iterator(context.folder.path()))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            // Opening a link reads its target, so link.wnlog is listed with the bytes of
            // other.wnlog.
            contents[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return contents;
    }

    // The source's first half second, onto that path; answers the finished thread.
    std::unique_ptr<TrimLogThread> trimOnto(const std::string& path, bool cancelled = false)
    {
        options.outputPath = ulvo::String::FromUTF8(path);
        auto thread = std::make_unique<TrimLogThread>(options, ryn::LogFilePtr(source), TimeValue(0),
                                                      TimeValue(500000000));
        // The handler refers to this local, so the run has to be over before the method returns.
        // awaitTrimCompletion joins the thread for that.
        int completions = 0;
        thread->completed.connect([&completions] { ++completions; });
        {
            // The writer waits for the source's lock, so the stop comes before its first step.
            std::optional<HeldReadLock> reading;
            if (cancelled)
                reading.emplace(*source->getDataSource());
            thread->start();
            if (cancelled)
                thread->requestStop();
        }
        awaitTrimCompletion(*thread, completions);
        EXPECT_EQ(completions, 1);
        return thread;
    }

    ryn::testing::TestLogContext context;
    ulvo::testing::FixtureFolder fixtures;
    ryn::LogFile* source = nullptr;
    ryn::LogFile* other = nullptr;
    ryn::TrimLogOptions options;
};

TEST_F(TrimLogOutputTest, AnOpenLogUnderAnyNameIsRefusedAndKept)
{
    // The hard link is a second name for the very file of src.wnlog, and the symbolic link leads
    // to the other open log. Comparing path texts would catch neither, nor the "./" spelling
    // below.
    std::filesystem::create_hard_link(context.folder / "src.wnlog", context.folder / "alias.wnlog");
    std::filesystem::create_symlink(context.folder / "other.wnlog", context.folder / "link.wnlog");
    // Taken after the links were made, so they count as part of the folder that must stay
    // unchanged.
    const std::map<std::string, std::string> before = folderContents();
    for (const std::string output : {"src.wnlog", "alias.wnlog", "./src.wnlog", "other.wnlog", "link.wnlog"})
    {
        const std::unique_ptr<TrimLogThread> thread = trimOnto(context.folder / output);
        EXPECT_FALSE(thread->succeeded()) << output;
        EXPECT_EQ(thread->errorText(), L"Cannot overwrite a log file that is open.") << output;
        // Compared with == inside EXPECT_TRUE, so that a mismatch does not print whole binary
        // files.
        EXPECT_TRUE(folderContents() == before) << output;
    }
}

TEST_F(TrimLogOutputTest, AClosedLogIsReplacedOnlyByATrimThatSucceeds)
{
    const std::string closed = context.folder / "closed.wnlog";
    const std::map<std::string, std::string> before = folderContents();
    // The cancelled run comes first, while the old file is still there to be kept. Comparing the
    // whole folder also shows any partial output left under another name.
    EXPECT_FALSE(trimOnto(closed, true)->succeeded());
    EXPECT_TRUE(folderContents() == before);

    const std::unique_ptr<TrimLogThread> thread = trimOnto(closed);
    EXPECT_TRUE(thread->succeeded()) << thread->errorText();
    const std::map<std::string, std::string> after = folderContents();
    // An equal count means that the successful run left no extra file beside its output.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after.at("closed.wnlog"), before.at("closed.wnlog"));
    ryn::WnlogFile trimmed;
    // Reading the result back shows that it is a complete log with records in it, and not just
    // different bytes.
    trimmed.open(ulvo::String::FromUTF8(closed));
    EXPECT_EQ(trimmed.channelInfo(2)->name, ulvo::String("Sine"));
    EXPECT_GT(trimmed.recordCount(), 0u);
}

TEST(TrimLogChannels, OneColumnOfNamesAndTheRangeStartsAtTheSelection)
{
    ryn::TrimLogChannelList list;
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma"})
        list.append(TrimLogChannel{true, name});
    // "beta" stays first although "Alpha" would sort before it, so the list keeps the order of
    // appending.
    EXPECT_EQ(list.traits().getDisplayText(list.element(0), 0), L"beta");
    EXPECT_EQ(list.traits().getDisplayText(list.element(0), 1), L"");
    EXPECT_EQ(ryn::TrimLogOptions().rangeSelection.mode, DataRangeMode::Selection);
}

} // namespace
