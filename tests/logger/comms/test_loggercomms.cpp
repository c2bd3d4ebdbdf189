#include "logger_loggercomms.h"

#include "setup_loggersetup.h"

#include "ulvo_exception.h"
#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegateserver.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ulvo::testing::runEventLoopUntil;
using Level = ulvo::logging::Level;

// A link whose operation is whatever the test scripts, with the worker services opened up.
class ScriptedComms : public ryn::LoggerComms
{
public:
    ScriptedComms() : LoggerComms(30, nullptr) {}
    ~ScriptedComms() override { endWorker(); }

    std::unique_ptr<ryn::LoggerSetup> takeSetup() override { return nullptr; }

    using LoggerComms::ensureIdle;
    using LoggerComms::finishOperation;
    using LoggerComms::log;
    using LoggerComms::setMessage;
    using LoggerComms::setProgress;

    std::function<void(ScriptedComms&)> script;

protected:
    void run() override { script(*this); }
};

// Everything the four signals deliver, in arrival order.
struct Recorder
{
    explicit Recorder(ryn::LoggerComms& comms)
    {
        comms.messageSignal.connect([this](const ulvo::String& text, Level level)
                                    { events.push_back("message " + toNarrow(text) + levelText(level)); });
        comms.progressSignal.connect([this](double value)
                                     { events.push_back("progress " + std::to_string(value)); });
        comms.logSignal.connect([this](const ulvo::String& text, Level level)
                                { events.push_back("log " + toNarrow(text) + levelText(level)); });
        comms.resultSignal.connect(
            [this](const ryn::LoggerResult& result)
            {
                events.push_back("result " + std::to_string(result.code()) + " " + toNarrow(result.text()));
                ++results;
            });
    }

    static std::string levelText(Level level) { return level == Level::Info ? "" : " (not info)"; }

    std::vector<std::string> events;
    int results = 0;
};

class LoggerCommsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void pumpFlush() { ulvo::gui::wx::GuiThreadQueue::runPosted(); }
};

TEST(LoggerResultTest, EachCodeCarriesItsText)
{
    const std::vector<std::pair<int, std::string>> cases{
        {0, ""},       {1, "Possible Corruption Detected"}, {2, "Aborted"},
        {3, "Failed"}, {4, "Nothing to Download"},          {7, "Unspecified"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(text, toNarrow(ryn::LoggerResult(static_cast<ryn::LoggerResult::Code>(code)).text()))
            << code;
}

TEST_F(LoggerCommsTest, StatusAndProgressSetBeforeOneFlushArriveAsTheLatestOnly)
{
    struct Case
    {
        std::string name;
        std::function<void(ScriptedComms&)> set;
        std::vector<std::string> delivered;
    };
    const std::vector<Case> cases{
        {"three texts",
         [](ScriptedComms& c)
         {
             c.setMessage(L"one");
             c.setMessage(L"two");
             c.setMessage(L"three");
         },
         {"message three", "progress 0.000000"}},
        {"two fractions",
         [](ScriptedComms& c)
         {
             c.setProgress(0.5);
             c.setProgress(0.7);
         },
         {"progress 0.700000"}},
        {"thousandths truncated", [](ScriptedComms& c) { c.setProgress(0.9999); }, {"progress 0.999000"}},
        {"empty text", [](ScriptedComms& c) { c.setMessage(L""); }, {"progress 0.000000"}},
    };
    for (const Case& test : cases)
    {
        ScriptedComms comms;
        Recorder recorder(comms);
        test.set(comms);
        pumpFlush();
        EXPECT_EQ(test.delivered, recorder.events) << test.name;
        // The flush took the text: nothing is delivered twice.
        comms.setProgress(0.0);
        pumpFlush();
        EXPECT_EQ(test.delivered.size() + 1, recorder.events.size()) << test.name;
    }
}

TEST_F(LoggerCommsTest, TheFinalTextAndEveryLogLineArriveBeforeTheResult)
{
    struct Case
    {
        ryn::LoggerResult::Code code;
        std::optional<ulvo::String> failure;
        std::string text;
        std::string result;
    };
    const std::vector<Case> cases{
        {ryn::LoggerResult::Success, std::nullopt, "Operation succeeded.", "result 0 "},
        {ryn::LoggerResult::NothingToDownload, std::nullopt, "Nothing to download.",
         "result 4 Nothing to Download"},
        {ryn::LoggerResult::Aborted, std::nullopt, "Operation aborted.", "result 2 Aborted"},
        {ryn::LoggerResult::PossibleCorruption, std::nullopt, "Operation failed.",
         "result 1 Possible Corruption Detected"},
        {ryn::LoggerResult::Success, ulvo::String(L"Disk gone"), "Disk gone", "result 3 Failed"},
    };
    for (const Case& test : cases)
    {
        ScriptedComms comms;
        Recorder recorder(comms);
        comms.script = [&test](ScriptedComms& c)
        {
            c.setMessage(L"Working");
            c.log(L"step one", Level::Warning);
            c.log(L"step two", Level::Info);
            c.finishOperation(test.code, test.failure);
        };
        comms.start();
        ASSERT_TRUE(runEventLoopUntil([&] { return recorder.results == 1; }));
        const auto& events = recorder.events;
        const auto position = [&](const std::string& event)
        { return std::find(events.begin(), events.end(), event) - events.begin(); };
        const auto resultAt = position(test.result);
        ASSERT_LT(resultAt, static_cast<long>(events.size())) << test.text;
        EXPECT_EQ(static_cast<long>(events.size()) - 1, resultAt) << test.text;
        EXPECT_LT(position("log step one (not info)"), position("log step two"));
        EXPECT_LT(position("log step two"), position("log " + test.text));
        EXPECT_LT(position("message " + test.text), resultAt) << test.text;
        EXPECT_LT(position("log " + test.text), resultAt) << test.text;
    }
}

TEST_F(LoggerCommsTest, ARequestOrStartWhileRunningThrowsAndLeavesTheOperationRunning)
{
    ScriptedComms comms;
    Recorder recorder(comms);
    std::atomic<bool> release{false};
    comms.script = [&release](ScriptedComms& c)
    {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.finishOperation(ryn::LoggerResult::Success);
    };
    comms.start();
    try
    {
        comms.ensureIdle();
        ADD_FAILURE() << "no refusal";
    }
    catch (const ulvo::Exception& refusal)
    {
        EXPECT_EQ("LoggerComms is running!", toNarrow(refusal.message()));
    }
    EXPECT_THROW(comms.start(), ulvo::Exception);
    EXPECT_TRUE(comms.isRunning());
    release = true;
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.results == 1; }));
    EXPECT_EQ("result 0 ", recorder.events.back());
}

// The result reaches the GUI thread before the worker has ended: the next request is set up
// from the result at once, as the logger handling does.
TEST_F(LoggerCommsTest, TheNextOperationStartsFromTheResultWhileTheLastRunStillEnds)
{
    ScriptedComms comms;
    Recorder recorder(comms);
    std::atomic<bool> windDown{true};
    comms.script = [&windDown](ScriptedComms& c)
    {
        c.finishOperation(ryn::LoggerResult::Success);
        while (windDown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    comms.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.results == 1; }));
    EXPECT_TRUE(comms.isRunning());
    EXPECT_NO_THROW(comms.ensureIdle());
    windDown = false;
    comms.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.results == 2; }));
}

TEST_F(LoggerCommsTest, DestroyingDuringALongStepWaitsForTheRunAndDeliversNothing)
{
    auto comms = std::make_unique<ScriptedComms>();
    Recorder recorder(*comms);
    std::atomic<bool> inside{false};
    std::atomic<bool> returned{false};
    comms->script = [&](ScriptedComms& c)
    {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.log(L"late line");
        c.setMessage(L"late text");
        c.finishOperation(ryn::LoggerResult::Success);
        returned = true;
    };
    comms->start();
    while (!inside)
        std::this_thread::yield();
    comms.reset();
    EXPECT_TRUE(returned);
    bool after = false;
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0([&after] { after = true; }));
    ASSERT_TRUE(runEventLoopUntil([&] { return after; }));
    pumpFlush();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(LoggerCommsTest, TheBaseOffersNothingButAnswersARawProcessingWithAFailure)
{
    ScriptedComms comms;
    Recorder recorder(comms);
    EXPECT_FALSE(comms.eraseLog());
    EXPECT_FALSE(comms.downloadLog(L"/tmp/x.vmf", 0, {}));
    EXPECT_FALSE(comms.supportsEngineHistoryLogWrite());
    EXPECT_EQ(nullptr, comms.ecu());
    comms.processRawLog(L"/in", L"/out.vmf");
    ASSERT_TRUE(runEventLoopUntil([&] { return recorder.results == 1; }));
    EXPECT_EQ(
        (std::vector<std::string>{"log Raw processing is not supported for this logger.", "result 3 Failed"}),
        recorder.events);
}

// The write capability follows the download one unless a family says otherwise.
class HistoryComms : public ScriptedComms
{
public:
    bool supportsEngineHistoryLogDownload() const override { return true; }
};

TEST_F(LoggerCommsTest, HistoryWriteFollowsHistoryDownload)
{
    HistoryComms comms;
    EXPECT_TRUE(comms.supportsEngineHistoryLogWrite());
}

TEST_F(LoggerCommsTest, ManyStartsStopsAndDestructionsOnOtherThreadsStaySound)
{
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        ScriptedComms comms;
        comms.script = [](ScriptedComms& c)
        {
            for (int step = 0; step < 50 && c.isRunning(); ++step)
            {
                c.setProgress(step / 50.0);
                c.setMessage(L"Step");
            }
            c.finishOperation(c.isRunning() ? ryn::LoggerResult::Success : ryn::LoggerResult::Aborted);
        };
        comms.start();
        if (cycle % 3 == 0)
            comms.requestStop();
        if (cycle % 3 == 1)
            comms.stop();
        if (cycle % 10 == 0)
            pumpFlush();
    }
    bool after = false;
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0([&after] { after = true; }));
    EXPECT_TRUE(runEventLoopUntil([&] { return after; }));
}

} // namespace
