#include "log_file.h"
#include "log_fileimpl.h"
#include "log_limitscache.h"
#include "log_limitsqueue.h"

#include "console_app.h"
#include "scratch_folder.h"
#include "scripted_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;
using ryn::LogFilePtr;
using ryn::testing::LogEventRecorder;
using ryn::testing::makeScriptedLogFile;
using ryn::testing::OpenGate;
using ryn::testing::OpenScript;

class LogFileLoadTest : public ulvo::testing::ConsoleAppTest
{
protected:
    LogFilePtr makeFile(OpenScript script, OpenGate* gate = nullptr)
    {
        LogFilePtr file = makeScriptedLogFile(ryn::testing::scriptedOpen(script, gate));
        file->addEventHandler(&recorder);
        return file;
    }

    LogEventRecorder recorder;
};

TEST_F(LogFileLoadTest, EveryLoadEndsWithOneLoadedEventCarryingItsText)
{
    struct Case
    {
        OpenScript script;
        bool success;
        const char* message;
    };
    const Case cases[] = {
        {OpenScript::Ok, true, ""},
        {OpenScript::Error, false, "bad header"},
        {OpenScript::EmptyError, false, "Failed to load file"},
        {OpenScript::Throw, false, "fake open failed"},
    };
    for (const Case& c : cases)
    {
        recorder = LogEventRecorder();
        LogFilePtr file = makeFile(c.script);
        file->open();
        ASSERT_TRUE(recorder.awaitLoaded());
        EXPECT_EQ(recorder.success, c.success);
        EXPECT_EQ(recorder.message, c.message);
        EXPECT_EQ(file->isLoaded(), c.success);
        EXPECT_EQ(file->getDataSource() != nullptr, c.success);
        EXPECT_EQ(ulvo::toUtf8(file->getErrorText()), c.message);
        file->close();
        EXPECT_EQ(recorder.loadedCount, 1);
    }
}

// Its access check waits for the limits pass of ":Lap", as on a long log whose pass ends before
// the log file, still loading, hands out the laps.
class LapsLateSource : public ryn::testing::FakeLogSource
{
public:
    using FakeLogSource::FakeLogSource;
    ryn::SetupAclInterface* getAccessControl() override
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        const ryn::LogChannelPtr lap = findChannel(L":Lap");
        while (lap && lap->envelopeBucketSize() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return nullptr;
    }
};

// A 100 s log whose beacon markers at 10 s and 70 s cut it into laps on beacon 1.
template<class Source>
ryn::LogDataSourcePtr twoLapsOf(const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
{
    auto* source = new Source(host);
    std::deque<ryn::Marker> markers;
    for (std::int64_t seconds : {10, 70})
    {
        ryn::Marker marker(ryn::MarkerType::Beacon, seconds * 1000000000);
        marker.beacon = 1;
        markers.push_back(marker);
    }
    source->setFileMarkers(markers);
    source->setFileLapBeacon(1);
    source->setDuration(100000000000);
    return ryn::LogDataSourcePtr(source);
}

TEST_F(LogFileLoadTest, LapEnvelopeMadeWhileLoadingFollowsTheLapsOnceLoaded)
{
    ryn::LimitsQueue queue(2);
    queue.start();
    LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->impl().setSourceFactory(twoLapsOf<LapsLateSource>);
    file->setFileName(L"/logs/laps.fake");
    file->addEventHandler(&recorder);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    ASSERT_TRUE(recorder.success);
    const ryn::LogChannelPtr lap = file->getDataSource()->findChannel(L":Lap");
    // The laps are 0, 1 and 2: the envelope's last bucket lies in lap 2. Read alone, as the event
    // loop asks often.
    const auto lastCentre = [&]
    {
        const std::uint64_t bucket = lap->envelopeBucketSize();
        ryn::EnvelopeEntry last{};
        if (bucket == 0 || lap->readEnvelope((lap->sampleCount() - 1) / bucket, &last, 1) != 1)
            return NAN;
        return last.centre;
    };
    EXPECT_TRUE(
        ulvo::testing::runEventLoopUntil([&] { return lastCentre() == 2.0f && !lap->limitsPending(); }))
        << lastCentre();
    file->close();
    queue.shutdown();
}

// Its access check waits until the ":Lap" pass has ended, written what it keeps and let the
// channel go, then holds back every later pass: a log closed before the pass over the laps it
// then hands out could run.
class LapsHandedAfterThePassSource : public ryn::testing::FakeLogSource
{
public:
    using FakeLogSource::FakeLogSource;
    ryn::SetupAclInterface* getAccessControl() override
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        const ryn::LogChannelPtr lap = findChannel(L":Lap");
        while (lap && (lap->envelopeBucketSize() == 0 || lap->limitsPending()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ryn::limitsScheduler()->holdStarts(true);
        return nullptr;
    }
};

class LapCacheTest : public LogFileLoadTest
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_oldCacheHome = old;
        m_queue.start();
        m_logPath = m_folder.write("laps.fake", "fake log");
    }
    void TearDown() override
    {
        m_queue.shutdown();
        if (m_oldCacheHome)
            ::setenv("XDG_CACHE_HOME", m_oldCacheHome->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    void useCacheHome(const std::string& name) { ::setenv("XDG_CACHE_HOME", (m_folder / name).c_str(), 1); }

    // Opens the log, laps at 10 s and 70 s of 100 s, on its own loader; `lapsLate` with the source
    // above, closing it as soon as it has loaded. Otherwise its passes wait until it has loaded,
    // and it closes once the ":Lap" pass is over.
    template<class Source>
    void openAndClose(bool lapsLate)
    {
        LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
        file->impl().setSourceFactory(twoLapsOf<Source>);
        file->setFileName(ulvo::fromUtf8(m_logPath.c_str()));
        recorder = LogEventRecorder();
        file->addEventHandler(&recorder);
        if (!lapsLate)
            m_queue.holdStarts(true);
        file->open();
        ASSERT_TRUE(recorder.awaitLoaded());
        ASSERT_TRUE(recorder.success);
        m_queue.holdStarts(false);
        if (!lapsLate)
        {
            const ryn::LogChannelPtr lap = file->getDataSource()->findChannel(L":Lap");
            ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !lap->limitsPending(); }));
        }
        file->close();
    }

    std::vector<char> lapCacheBytes() const
    {
        std::ifstream in(
            ulvo::toUtf8(ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(m_logPath.c_str()), L":Lap")),
            std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ulvo::testing::ScratchFolder m_folder;
    ryn::LimitsQueue m_queue{2};
    std::string m_logPath;
    std::optional<std::string> m_oldCacheHome;
};

// The lap channels are derived from the laps at every open: whether their limits came before the
// laps were handed out or after, they leave no cache for the next open to take.
TEST_F(LapCacheTest, LapChannelsLeaveNoCacheWhetherTheirLimitsCameBeforeTheLapsOrAfter)
{
    useCacheHome("late");
    openAndClose<LapsHandedAfterThePassSource>(true);
    openAndClose<ryn::testing::FakeLogSource>(false);
    EXPECT_TRUE(lapCacheBytes().empty());
    useCacheHome("loaded");
    openAndClose<ryn::testing::FakeLogSource>(false);
    EXPECT_TRUE(lapCacheBytes().empty());
}

TEST_F(LogFileLoadTest, PathOfNoKnownTypeIsNamedInTheError)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string path = folder.write("notes.abc", std::string(100, 'x'));
    LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->addEventHandler(&recorder);
    file->setFileName(ulvo::fromUtf8(path.c_str()));
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    EXPECT_FALSE(recorder.success);
    EXPECT_EQ(recorder.message, "Unrecognised file type for '" + path + "'");
}

TEST_F(LogFileLoadTest, StopDuringTheOpenAbortsTheLoadWhateverTheOpenSaid)
{
    for (OpenScript script : {OpenScript::Ok, OpenScript::Error, OpenScript::Throw})
    {
        recorder = LogEventRecorder();
        OpenGate gate;
        LogFilePtr file = makeFile(script, &gate);
        file->open();
        gate.awaitEntered();
        file->stop();
        gate.release();
        ASSERT_TRUE(recorder.awaitLoaded());
        EXPECT_FALSE(recorder.success);
        EXPECT_EQ(recorder.message, "Aborted loading");
        file->join();
        EXPECT_FALSE(file->isLoaded());
        EXPECT_EQ(file->getDataSource(), nullptr);
    }
}

TEST_F(LogFileLoadTest, AReloadReportsItsOwnErrorNotThePreviousOne)
{
    LogFilePtr file = makeFile(OpenScript::Error);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    EXPECT_EQ(ulvo::toUtf8(file->getErrorText()), "bad header");
    file->impl().setSourceFactory([](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
                                  { return ryn::LogDataSourcePtr(new ryn::testing::FakeLogSource(host)); });
    file->join();
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded(2));
    EXPECT_TRUE(recorder.success);
    EXPECT_EQ(ulvo::toUtf8(file->getErrorText()), "");
    file->close();
}

TEST_F(LogFileLoadTest, OpenRefusesAMissingPathAndASecondLoader)
{
    LogFilePtr unnamed(new ryn::LogFile(nullptr, nullptr));
    try
    {
        unnamed->open();
        ADD_FAILURE() << "opened without a path";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "LogFile::open: filename not set");
    }

    LogFilePtr file = makeFile(OpenScript::Error);
    file->open();
    EXPECT_THROW(file->open(), ulvo::Exception);
    ASSERT_TRUE(recorder.awaitLoaded());
    // The failed loader has ended but is not joined yet.
    EXPECT_THROW(file->open(), ulvo::Exception);
    file->join();
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded(2));
    file->close();
}

TEST_F(LogFileLoadTest, ASourceDroppedAfterItOpenedIsClosedFirst)
{
    ryn::testing::FakeLogSource* opened = nullptr;
    ryn::LogDataSourcePtr keep;
    LogFilePtr file = makeScriptedLogFile({});
    auto factory = [&](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
    {
        opened = new ryn::testing::ScriptedLogSource(host, OpenScript::Ok, nullptr);
        keep = opened;
        // Stopped between the open and the install.
        file->stop();
        return keep;
    };
    file->impl().setSourceFactory(factory);
    file->addEventHandler(&recorder);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    EXPECT_EQ(recorder.message, "Aborted loading");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->closeCount(), 1);
    file->join();
}

// A worker may keep a source after its log file has gone (a limits pass still running): the
// source then calls nothing of the file.
TEST_F(LogFileLoadTest, ASourceOutlivingItsLogFileNoLongerReachesIt)
{
    std::vector<ryn::LogDataSourcePtr> kept;
    {
        LogFilePtr file = makeFile(OpenScript::Ok);
        for (int load = 0; load < 2; ++load)
        {
            recorder = LogEventRecorder();
            file->open();
            ASSERT_TRUE(recorder.awaitLoaded());
            kept.push_back(file->getDataSource());
            file->close();
            EXPECT_TRUE(kept.back()->host()) << "a closed file keeps its source until the next open";
        }
        EXPECT_FALSE(kept[0]->host()) << "the source a reopen replaced";
    }
    for (const ryn::LogDataSourcePtr& source : kept)
    {
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->host());
        source->notifyLimitsChanged(nullptr);
        EXPECT_EQ(source->getDisplayName(), ulvo::String());
    }
}

TEST_F(LogFileLoadTest, LettingASourceGoWaitsForACallToItsFileInProgress)
{
    LogFilePtr file = makeFile(OpenScript::Ok);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    const ryn::LogDataSourcePtr source = file->getDataSource();
    std::atomic<bool> detached{false};
    std::thread letGo;
    {
        const ryn::LogDataSource::HostUse inProgress = source->host();
        ASSERT_TRUE(inProgress);
        letGo = std::thread(
            [&]
            {
                source->detachHost();
                detached = true;
            });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(detached.load());
    }
    letGo.join();
    EXPECT_TRUE(detached.load());
    EXPECT_FALSE(source->host());
    file->close();
}

TEST_F(LogFileLoadTest, ALowPriorityLoadOpensOnAHelperFivePrioritiesLower)
{
    int openNice = 0;
    pid_t openThread = 0;
    ryn::testing::ScriptedLog log;
    log.duringOpen = [&](ryn::testing::ScriptedLogSource&)
    {
        openThread = ::gettid();
        openNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(openThread));
    };
    LogFilePtr file = makeScriptedLogFile(log);
    file->addEventHandler(&recorder);
    file->setLowPriority(true);
    file->open();
    ASSERT_TRUE(recorder.awaitLoaded());
    EXPECT_TRUE(recorder.success);
    // Niceness stops at 19, as when the tests themselves run niced.
    EXPECT_EQ(openNice, std::min(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) + 5, 19));
    file->close();
}

// Every way of ending a log file while it loads or serves, many times over: nothing may hang,
// crash or race (run it under the thread sanitizer too).
TEST_F(LogFileLoadTest, OpenStopCloseAndDestroyInAnyOrderManyTimes)
{
    int files = 0;
    for (int i = 0; i < 1000; ++i)
    {
        LogFilePtr file = makeFile(i % 7 == 3 ? OpenScript::Error : OpenScript::Ok);
        file->open();
        switch (i % 5)
        {
        case 0:
            file->stop();
            break;
        case 1:
            file->close();
            break;
        case 2:
            file->stopAndJoin();
            file->close();
            break;
        case 3:
            file->limitsChanged();
            break;
        default:
            break;
        }
        if (i % 50 == 0)
            ulvo::testing::runEventLoopFor(5ms);
        file.reset();
        ++files;
    }
    ulvo::testing::runEventLoopFor(20ms);
    EXPECT_EQ(files, 1000);
    EXPECT_LE(recorder.loadedCount, 1000);
}

// A log owned by a static object closes after the main thread's own objects are gone, and its
// close still takes the file's and the source's locks.
LogFilePtr& staticLog()
{
    static LogFilePtr kept;
    return kept;
}

TEST_F(LogFileLoadTest, ALogOwnedByAStaticObjectClosesAtExit)
{
    EXPECT_EXIT(
        {
            LogFilePtr& log = staticLog();
            log = makeScriptedLogFile(ryn::testing::scriptedOpen(OpenScript::Ok));
            log->open();
            const bool loaded = ulvo::testing::runEventLoopUntil([&] { return log->isLoaded(); });
            std::exit(loaded && log->findChannel(L"Speed") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
