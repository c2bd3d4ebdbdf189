/*
 * Checks when and in which order a log file tells its receivers about loads and changes. Reports
 * may come from another thread; they are gathered, and the event loop of the test thread delivers
 * them, so nothing arrives until a test runs that loop or closes the file. A recorder turns each
 * event into a line of text, and scripted data sources with a gate hold a load at a chosen point.
 * The later tests cover names, look-ups through a parent file, maths and the values of a file that
 * is not loaded.
 */
#include "log_channelinfo.h"
#include "log_datasourceglobal.h"
#include "log_file.h"
#include "log_fileimpl.h"
#include "log_mathlibrary.h"

#include "console_app.h"
#include "scripted_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using ryn::LogFilePtr;
using ryn::testing::LogEventRecorder;
using ryn::testing::makeScriptedLogFile;
using ryn::testing::OpenScript;
using ryn::testing::ScriptedLog;
using Lines = std::vector<std::string>;

class LogFileEventsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // Opens a log of the channels and waits until its load has been announced.
    LogFilePtr openLoaded(ScriptedLog log = ScriptedLog(), LogFilePtr parent = nullptr)
    {
        LogFilePtr file = makeScriptedLogFile(log, std::move(parent));
        // Registered before the open, so that the load result cannot be missed.
        file->addEventHandler(&recorder);
        // The recorder may have seen another file load in the same test, so the wait is for one
        // load more than before.
        const int loads = recorder.loadedCount;
        file->open();
        EXPECT_TRUE(recorder.awaitLoaded(loads + 1));
        EXPECT_TRUE(file->isLoaded());
        // Late notifications of the load are let through and then wiped, so a test starts from an
        // empty record.
        settle();
        recorder.log.clear();
        return file;
    }
    // Lets the loader's first passes and their notifications run out.
    static void settle() { ulvo::testing::runEventLoopFor(50ms); }

    // Shared by all files of a test. Files are locals of the test body, so they are gone before it
    // is destroyed.
    LogEventRecorder recorder;
};

TEST_F(LogFileEventsTest, ReportsBetweenTwoDeliveriesArriveOnceEachInTheFixedOrder)
{
    LogFilePtr file = openLoaded(ryn::testing::scriptedChannels({L"Brake", L"Speed"}));
    const ryn::LogChannelPtr brake = file->findChannel(L"Brake");
    const ryn::LogChannelPtr speed = file->findChannel(L"Speed");
    ASSERT_TRUE(brake && speed);
    // Reported from another thread, as a data source's workers do.
    std::thread worker(
        [&]
        {
            // The order is mixed and everything but Brake is reported twice, so neither the order
            // nor the number of calls can explain the result.
            file->limitsChanged();
            file->peakDataChanged(speed.get());
            file->channelChanged(speed.get());
            file->unitsChanged();
            file->channelChanged(brake.get());
            file->channelChanged(speed.get());
            file->peakDataChanged(speed.get());
            file->unitsChanged();
            file->limitsChanged();
        });
    // All reports are in before the event loop runs, which puts them into one delivery.
    worker.join();
    // Nothing was delivered on the worker's thread.
    EXPECT_TRUE(recorder.log.empty());
    // Limits come last in the fixed order, so once they are seen the rest has arrived; settling
    // afterwards would reveal a second delivery.
    ulvo::testing::runEventLoopUntil([&] { return !recorder.only({"limits"}).empty(); });
    settle();
    // The kinds have a fixed order. Within one kind the first report counts: Speed was reported
    // before Brake.
    EXPECT_EQ(recorder.only({"channel", "peak", "base units", "limits"}),
              (Lines{"channel Speed", "channel Brake", "peak Speed", "base units", "channels", "limits"}));
    file->close();
}

TEST_F(LogFileEventsTest, ChangesReportedWhileLoadingGoOutAfterTheLoadResult)
{
    ryn::testing::OpenGate gate;
    LogFilePtr file = makeScriptedLogFile(ryn::testing::scriptedOpen(OpenScript::Ok, &gate));
    file->addEventHandler(&recorder);
    file->open();
    // Makes sure that the loader is inside its open, so the two reports below fall into the load.
    gate.awaitEntered();
    file->limitsChanged();
    file->unitsChanged();
    settle();
    // The event loop has run, so the changes were held back and not merely left waiting in the
    // queue.
    EXPECT_TRUE(recorder.log.empty());
    gate.release();
    ASSERT_TRUE(recorder.awaitLoaded());
    settle();
    EXPECT_EQ(recorder.only({"loaded", "base units", "limits"}), (Lines{"loaded", "base units", "limits"}));
    // Looks at the whole record: no event of any kind came before the load result.
    EXPECT_EQ(recorder.log.front(), "loaded");
    file->close();
}

TEST_F(LogFileEventsTest, CloseDeliversWhatIsPendingBeforeItReturnsAndNothingTwice)
{
    LogFilePtr file = openLoaded();
    file->limitsChanged();
    file->close();
    // No event loop ran since the report, so close itself made the delivery.
    EXPECT_EQ(recorder.only({"limits"}), Lines{"limits"});
    settle();
    EXPECT_EQ(recorder.only({"limits"}), Lines{"limits"});
    EXPECT_FALSE(file->isLoaded());
}

// Waits on the loader alone: the GUI thread's queue, where a load result waits, is not run.
bool awaitWithoutDelivery(const std::function<bool()>& done)
{
    // A generous limit that ends a hanging test; a successful wait stops as soon as the condition
    // holds.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Asked once more, so a condition met just at the deadline still counts.
    return done();
}

// Closed wherever its load is, a log announces no load result, neither at the close nor later:
// its model tells that it closed. Its loader is gone, so it opens again at once.
TEST_F(LogFileEventsTest, ALogClosedAtAnyPointOfItsLoadAnnouncesNoLoadResult)
{
    // The four states a close can meet: a loader that has just been started, one held in its open,
    // and a good or a failed result that waits in the queue.
    enum class Point
    {
        BeforeTheOpen,
        WhileOpening,
        LoadedResultQueued,
        FailureQueued,
    };
    for (const Point point :
         {Point::BeforeTheOpen, Point::WhileOpening, Point::LoadedResultQueued, Point::FailureQueued})
    {
        SCOPED_TRACE(static_cast<int>(point));
        recorder = LogEventRecorder();
        ryn::testing::OpenGate gate;
        // One point uses the failing script and one uses the gate; the other two open freely.
        ryn::testing::ScriptedLog log =
            ryn::testing::scriptedOpen(point == Point::FailureQueued ? OpenScript::Error : OpenScript::Ok,
                                       point == Point::WhileOpening ? &gate : nullptr);
        LogFilePtr file = makeScriptedLogFile(log);
        file->addEventHandler(&recorder);
        file->open();
        std::thread releaser;
        if (point == Point::WhileOpening)
        {
            gate.awaitEntered();
            // The open ends only once the close has begun.
            releaser = std::thread(
                [&]
                {
                    // The test thread is inside close at that moment, so a second thread has to
                    // open the gate.
                    awaitWithoutDelivery([&] { return file->isClosed(); });
                    gate.release();
                });
        }
        // The loader's questions for the maths context are answered here, so that its result
        // stays queued.
        if (point == Point::LoadedResultQueued)
        {
            ASSERT_TRUE(awaitWithoutDelivery(
                [&]
                {
                    // The loader needs an answer from this thread, whose queue is not running.
                    // Asking directly supplies it without delivering the load result.
                    file->impl().getMathInfo();
                    return file->isLoaded();
                }));
        }
        if (point == Point::FailureQueued)
        {
            // The error text is set before the failure is announced, which makes it a sign that
            // the result is queued.
            ASSERT_TRUE(awaitWithoutDelivery([&] { return !file->getErrorText().empty(); }));
        }
        file->close();
        if (releaser.joinable())
            releaser.join();
        // Runs the queue, so that a result left in it would be delivered now and recorded.
        settle();
        EXPECT_EQ(recorder.only({"loaded", "failed"}), Lines{});
        EXPECT_FALSE(file->isLoaded());

        EXPECT_NO_THROW(file->open());
        // Lets the second load pass, whatever the gate's state after the first one.
        gate.release();
        ASSERT_TRUE(recorder.awaitLoaded());
        // One result from the second load, good or failed as the script has it; a leftover of the
        // first would make it two.
        EXPECT_EQ(recorder.only({"loaded", "failed"}).size(), 1u);
        file->close();
    }
}

TEST_F(LogFileEventsTest, AThrowingReceiverKeepsNeitherLaterReceiversNorLaterEventsFromTheirTurn)
{
    struct Thrower : ulvo::GuardedObject, ulvo::EventHandler<ryn::events::ChannelChanged>
    {
        void handleEvent(const ryn::events::ChannelChanged&) override
        {
            throw std::runtime_error("receiver bug");
        }
    };
    Thrower thrower;
    LogEventRecorder first;
    LogFilePtr file = makeScriptedLogFile({});
    // Registered before the recorder, so it throws before the recorder has had its turn.
    file->addEventHandler(&thrower);
    file->addEventHandler(&recorder);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    settle();
    recorder.log.clear();
    file->loadResultSignal().connect([](ryn::LogFileError, ulvo::RCPtr<ryn::LogFile>) {});
    file->channelChanged(file->findChannel(L"Speed").get());
    file->limitsChanged();
    ulvo::testing::runEventLoopUntil([&] { return !recorder.only({"limits"}).empty(); });
    // The channel event reached the later receiver, and the limits, which come after it, were
    // delivered too.
    EXPECT_EQ(recorder.only({"channel", "limits"}), (Lines{"channel Speed", "channels", "limits"}));
    file->close();
}

TEST_F(LogFileEventsTest, ANotificationOfADestroyedFileDoesNothing)
{
    LogFilePtr file = openLoaded();
    file->limitsChanged();
    // Drops the file with a report still pending. Unlike a close, this does not deliver it.
    file.reset();
    settle();
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(LogFileEventsTest, RenamingSendsTheOldPathOnlyForARealChange)
{
    LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->addEventHandler(&recorder);
    file->setFileName(L"/logs/a.fake");
    file->setFileName(L"/logs/a.fake");
    file->setFileName(L"/logs/b.fake");
    // The record is complete without running the event loop, so a rename is announced at once. The
    // first naming replaces no path and sends nothing, and neither does setting the same path
    // again.
    EXPECT_EQ(recorder.log, Lines{"renamed from /logs/a.fake"});
    EXPECT_EQ(ulvo::toUtf8(file->getDisplayName()), "b.fake");
}

// Names as text, without the sources' own hidden and internal channels.
Lines namedChannels(const std::vector<ulvo::String>& names)
{
    Lines text;
    for (const ulvo::String& name : names)
        if (!name.StartsWith(L"~{") && !name.StartsWith(L":"))
            text.push_back(ulvo::toUtf8(name));
    return text;
}

TEST_F(LogFileEventsTest, ChannelNamesAreThisFilesThenTheParentsItLacks)
{
    LogFilePtr global = openLoaded(ryn::testing::scriptedChannels({L"Lap", L"Speed"}));
    LogFilePtr file = openLoaded(ryn::testing::scriptedChannels({L"Speed", L"~Hidden", L"Oil~Temp"}), global);
    std::vector<ulvo::String> names;
    file->getChannelNames(names);
    // The file's own names come first in character order, which puts the tilde after the letters.
    // The parent adds Lap, while its Speed is left out as a duplicate.
    EXPECT_EQ(namedChannels(names), (Lines{"Oil~Temp", "Speed", "~Hidden", "Lap"}));
    file->getVisibleChannelNames(names);
    // The same vector is passed again and holds no names from before, so the call replaces its
    // content. A tilde hides a channel at the start of its name alone: Oil~Temp stays.
    EXPECT_EQ(namedChannels(names), (Lines{"Oil~Temp", "Speed", "Lap"}));
    EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                             [](const ulvo::String& name) { return name.StartsWith(L"~"); }));

    // Look-ups prefer this file and fall back to the parent, also once this file is closed.
    const ryn::LogChannelPtr ownSpeed = file->findChannel(L"Speed");
    const ryn::LogChannelPtr parentSpeed = global->findChannel(L"Speed");
    ASSERT_TRUE(ownSpeed && parentSpeed);
    EXPECT_NE(ownSpeed, parentSpeed);
    EXPECT_EQ(file->findChannel(L"Lap"), global->findChannel(L"Lap"));
    std::vector<ryn::LogChannelPtr> fileChannels;
    std::vector<ryn::LogChannelPtr> globalChannels;
    file->collectChannels(fileChannels);
    global->collectChannels(globalChannels);
    EXPECT_GT(fileChannels.size(), globalChannels.size());
    // The parent's channels are appended after the file's own, so both lists end with the same
    // one.
    EXPECT_EQ(fileChannels.back(), globalChannels.back());

    file->close();
    fileChannels.clear();
    file->collectChannels(fileChannels);
    // A closed file collects nothing, not even from its parent, although the look-up below still
    // reaches the parent.
    EXPECT_TRUE(fileChannels.empty());
    EXPECT_EQ(file->findChannel(L"Speed"), parentSpeed);
    global->close();
}

TEST_F(LogFileEventsTest, TheGlobalLayerLoadsItsOwnSourceWithoutAFile)
{
    LogFilePtr global(new ryn::LogFile(nullptr, nullptr));
    global->addEventHandler(&recorder);
    // Takes the place of open: no file name was set, and the path below is a fixed one.
    global->startGlobalLayer();
    ASSERT_TRUE(recorder.awaitLoaded());
    EXPECT_TRUE(recorder.success);
    EXPECT_TRUE(global->isGlobalLayer());
    EXPECT_EQ(ulvo::toUtf8(global->getFileName()), "ryn:/global_layer");
    EXPECT_TRUE(dynamic_cast<ryn::LogDataSourceGlobal*>(global->getDataSource().get()));
    global->close();
}

TEST_F(LogFileEventsTest, ALapModeSetBeforeTheLoadIsAppliedByIt)
{
    LogFilePtr file = makeScriptedLogFile({});
    EXPECT_EQ(file->getLapMode(), -1);
    file->setLapMode(3);
    file->addEventHandler(&recorder);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    // The mode was set when no data source was loaded, so the file has to keep it and pass it on
    // during the load.
    EXPECT_EQ(file->getDataSource()->getLapBeacon(), 3);
    file->setLapMode(5);
    EXPECT_EQ(file->getLapMode(), 5);
    file->close();
}

TEST_F(LogFileEventsTest, AMathsPassAnnouncesTheChannelsOnlyWhenItChangedThem)
{
    LogFilePtr file = openLoaded(ryn::testing::scriptedChannels({L"Speed"}));
    // Nothing built over nothing: no channels event, which would have every view lay out again.
    file->setGlobalMaths(ryn::MathLibrary());
    settle();
    EXPECT_EQ(recorder.only({"channels"}), Lines{});

    ryn::LogChannelInfoPtr twice = ryn::LogChannelInfo::create();
    twice->name = L"Twice";
    // Refers to the log's channel by name, so Speed must be among the scripted channels for this
    // one to be built.
    twice->script = L"'Speed' * 2";
    twice->guid = ulvo::Uuid(true);
    ryn::MathLibrary library;
    library.addChannel(twice);
    file->setGlobalMaths(library);
    // The counterpart of the empty pass: a channel was added, so the event has to come.
    ulvo::testing::runEventLoopUntil([&] { return !recorder.only({"channels"}).empty(); });
    settle();
    EXPECT_TRUE(file->findChannel(L"Twice"));
    file->close();
}

TEST_F(LogFileEventsTest, UnloadedFilesAnswerNeutralValues)
{
    LogFilePtr file = makeScriptedLogFile({});
    // The file was never opened, yet each query answers with a fixed value instead of failing.
    EXPECT_EQ(file->getTimeRange(), ryn::TimeRange(0, 1000000000));
    EXPECT_EQ(file->getTimeBasePeriod(), 1);
    EXPECT_EQ(file->getLapCount(), 0u);
    EXPECT_EQ(file->getLapRange(-1), ryn::TimeRange(0, 0));
    ulvo::String error;
    EXPECT_FALSE(file->saveAs(&error, L"/logs/copy.fake"));
    EXPECT_EQ(ulvo::toUtf8(error), "Log file is not loaded");
    // The null entry shows that files are appended and that what the list already holds is left
    // alone.
    std::vector<ryn::LogFile*> files{nullptr};
    file->collectLogFiles(files);
    EXPECT_EQ(files, (std::vector<ryn::LogFile*>{nullptr, file.get()}));
}

} // namespace
