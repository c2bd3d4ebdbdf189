#include "track_trimlog.h"

#include "log_fileaccessexception.h"

#include "test_log_context.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using ryn::TimeValue;
using ryn::TrimLogChannel;
using ryn::TrimLogThread;

class TrimLogThreadTest : public ::testing::Test
{
protected:
    TrimLogThreadTest()
    {
        ryn::testing::TestLog log;
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1, 2, 3}));
        file = context.open(log);
        context.awaitLoaded(file);
        source = dynamic_cast<ryn::testing::FakeLogSource*>(file->getDataSource().get());
        for (const auto& [name, exported] : {std::pair{L"A", true}, {L"B", false}, {L"C", true}})
            options.channels.append(TrimLogChannel{exported, name});
        options.outputPath = L"/out/trimmed.wnlog";
        options.notesText = L"notes";
        options.notesMetadata = L"<notes/>";
    }

    // Runs the GUI thread's queue until the run completed.
    void awaitCompletion(TrimLogThread& thread)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (completions == 0 && std::chrono::steady_clock::now() < deadline)
        {
            ulvo::gui::wx::GuiThreadQueue::runPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread.joinAndRelease();
        ulvo::gui::wx::GuiThreadQueue::runPosted();
    }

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
    const std::function<bool()> failures[] = {
        [] { return false; },
        []() -> bool { throw ryn::LogFileAccessException(L"refused"); },
        []() -> bool { throw ulvo::Exception(L"disk full"); },
    };
    for (const auto& failure : failures)
    {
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
    std::atomic<bool> writing{false};
    source->exportHook = [&writing](const ryn::LogExportRequest&, const ryn::ProgressReport&,
                                    const std::atomic<bool>& keepGoing)
    {
        writing = true;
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
    auto thread = makeThread();
    for (double fraction : {0.004, 0.011, 0.019})
        thread->reportProgress(fraction);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    thread->reportProgress(0.015);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    thread->reportProgress(0.5);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(fractions, (std::vector<double>{0.01, 0.5}));
    EXPECT_EQ(completions, 0);
}

TEST(TrimLogChannels, OneColumnOfNamesAndTheRangeStartsAtTheSelection)
{
    ryn::TrimLogChannelList list;
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma"})
        list.append(TrimLogChannel{true, name});
    EXPECT_EQ(list.traits().getDisplayText(list.element(0), 0), L"beta");
    EXPECT_EQ(list.traits().getDisplayText(list.element(0), 1), L"");
    EXPECT_EQ(ryn::TrimLogOptions().rangeSelection.mode, DataRangeMode::Selection);
}

} // namespace
