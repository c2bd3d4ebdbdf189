/*
 * Drives a log file's background services over a fake source whose contents are simple enough to
 * work out by hand: after i seconds the distance is 10 * i metres and the speed is i. The fixture
 * prepares a file with a source factory and distance settings, the test adds its own settings, and
 * open then starts the load, which reports to a recorder. Results arrive while the event loop
 * runs, so the tests pump it until a condition holds. Work that could block is put on another
 * thread, which keeps the test's own thread free to serve it or to notice that it hangs.
 */
#include "log_channelinfo.h"
#include "log_file.h"
#include "log_fileimpl.h"
#include "log_taskprogress.h"

#include "console_app.h"
#include "fake_log_source.h"
#include "held_read_lock.h"
#include "maths_mathinfo.h"
#include "ulvo_messagedelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace
{

using ryn::LogFile;
using ryn::LogFilePtr;

// Times are whole nanoseconds, so halves and fifths of a second are still exact integers and can
// be compared for equality.
constexpr std::int64_t kSvcSecond = 1000000000;

// The bounds are taken as given, without sorting: the request test passes a later start than end
// on purpose.
ryn::RangeVariant svcTimes(std::int64_t start, std::int64_t end)
{
    return ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)};
}

ryn::RangeVariant svcDistances(double start, double end)
{
    return ryn::TRange<ryn::Metres>{start, end};
}

// Holds the fake source's open until released.
class ServiceOpenGate
{
public:
    // Waits on the flag rather than on the notification alone, so a release that comes before the
    // source gets here is not lost. The gate never closes again, and later calls return at once.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Adds two controls to the fake source: an optional gate in its open and the permission for maths.
// The gate is borrowed and may be null; if given, it has to live until the open has passed it.
class ServiceLogSource : public ryn::testing::FakeLogSource
{
public:
    ServiceLogSource(ryn::LogDataSourceHost* host, ServiceOpenGate* gate, bool mathsAllowed)
        : FakeLogSource(host), m_gate(gate), m_mathsAllowed(mathsAllowed)
    {
    }
    bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) override
    {
        if (m_gate)
            m_gate->pass();
        return FakeLogSource::openImpl(path, error, state);
    }
    void getInfo(ryn::LogDataSourceInfo& info) override
    {
        FakeLogSource::getInfo(info);
        // Set after the base call, so the test's choice is the one that remains.
        info.mathsAllowed = m_mathsAllowed ? 1 : 0;
    }

private:
    ServiceOpenGate* m_gate;
    bool m_mathsAllowed;
};

// Keeps the outcome of a load for the waits. The flags stay set, so a test that opens several
// files assigns a fresh recorder before each one.
class LoadedRecorder : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded& event) override
    {
        loaded = true;
        success = event.success;
    }

    bool loaded = false;
    bool success = false;
};

// A log of 20 s: "Distance" 10 m a second and "Speed" counting the seconds.
class LogFileServicesTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // Prepares a file but does not open it, which leaves the caller room for settings that must be
    // there when loading starts. The handler is already attached, so the load event reaches the
    // fixture's recorder.
    LogFilePtr makeFile(ServiceOpenGate* gate = nullptr, std::deque<ryn::Marker> markers = {},
                        bool mathsAllowed = true)
    {
        LogFilePtr file(new LogFile(nullptr, nullptr));
        // The markers are captured by value because the factory runs later, when this function's
        // arguments are gone. The gate is captured as a plain pointer.
        file->impl().setSourceFactory(
            [gate, markers, mathsAllowed](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ServiceLogSource(host, gate, mathsAllowed);
                std::vector<double> metres;
                std::vector<double> seconds;
                // Both ends are included: 21 samples, one a second, from 0 to 20. Sample 3 is 30 m
                // and speed 3.
                for (int i = 0; i <= 20; ++i)
                {
                    metres.push_back(10.0 * i);
                    seconds.push_back(i);
                }
                auto distance = ryn::testing::fakeFixedRateChannel(L"Distance", kSvcSecond, metres);
                distance.units = ulvo::units::UnitID(L"m", L"distance");
                source->addChannelData(distance);
                source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Speed", kSvcSecond, seconds));
                source->setDuration(21 * kSvcSecond);
                source->setFileMarkers(markers);
                return ryn::LogDataSourcePtr(source);
            });
        // Names the channel that conversions between time and distance go by; the range, segment,
        // cursor and lap tests all build on it.
        ryn::DistanceChannelSettings settings;
        settings.distanceChannels = {L"Distance"};
        file->impl().setDistanceSettings(settings);
        file->addEventHandler(&recorder);
        file->setFileName(L"/logs/services.fake");
        return file;
    }

    // For tests that need nothing special before loading: returns once the load event has come. A
    // failed load is recorded as a test failure, but the file is returned all the same.
    LogFilePtr openLoaded(std::deque<ryn::Marker> markers = {})
    {
        LogFilePtr file = makeFile(nullptr, std::move(markers));
        file->open();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return recorder.loaded; }));
        EXPECT_TRUE(recorder.success);
        return file;
    }

    LoadedRecorder recorder;
};

// Both requests are made before open, so they are waiting together when the loader gets to them;
// the order of the callbacks then shows which it took first.
TEST_F(LogFileServicesTest, RangeRequestsAreServedNewestFirstOnTheLoader)
{
    ServiceOpenGate gate;
    LogFilePtr file = makeFile(&gate);
    std::vector<int> order;
    // Asked backwards, from 3 s to 1 s, yet answered in ascending order as 10 to 30 m.
    auto older = file->impl().requestData(svcTimes(3 * kSvcSecond, kSvcSecond), 0,
                                          [&](ryn::LogDataFuture*) { order.push_back(1); });
    // The offset of 2 s is added after conversion: 10 and 50 m lie at 1 and 5 s, which gives 3 to
    // 7 s.
    auto newer = file->impl().requestData(svcDistances(50, 10), 2 * kSvcSecond,
                                          [&](ryn::LogDataFuture*) { order.push_back(2); });
    file->open();
    gate.release();
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ryn::RangeVariant asked, converted;
    ASSERT_TRUE(older->getResult(asked, converted));
    EXPECT_EQ(converted, svcDistances(10, 30));
    ASSERT_TRUE(newer->getResult(asked, converted));
    EXPECT_EQ(converted, svcTimes(3 * kSvcSecond, 7 * kSvcSecond));
    file->close();
}

TEST_F(LogFileServicesTest, TimeSegmentsFollowTheLoadedDistanceChannel)
{
    LogFilePtr file = openLoaded();
    ryn::TaskProgress progress(L"segments");
    // Two segments need three boundaries: 0, 10 and 20 m, crossed at 0, 1 and 2 s.
    ryn::TimeSegmentRequest request;
    request.segments = 2;
    request.range = svcDistances(0, 20);
    file->impl().timeSegments().read(request, progress);
    EXPECT_EQ(request.times, (std::vector<std::int64_t>{0, kSvcSecond, 2 * kSvcSecond}));

    file->close();
    // The request still holds the times of the first read, so the empty result also shows that a
    // read clears what it cannot fill.
    request.segments = 2;
    request.range = svcDistances(0, 20);
    file->impl().timeSegments().read(request, progress);
    EXPECT_TRUE(request.times.empty()) << "no distance channel once closed";
}

// A change of state waits for every reader of the source and reads the distance channel again:
// the loader makes it, and the caller goes on while a reader keeps the log for a long time.
TEST_F(LogFileServicesTest, AChangeOfActivationDoesNotWaitForAReaderOfTheSource)
{
    LogFilePtr file = openLoaded();
    const ryn::LogDataSourcePtr source = file->getDataSource();
    ASSERT_TRUE(source && source->isActive());
    HeldReadLock held(*source);
    // Called from another thread so that a setActive that waits for the reader shows up as a
    // timeout and does not hang the test.
    auto asked = std::async(std::launch::async, [&] { file->setActive(false); });
    const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The file reports the requested state at once, while the source may still be active behind
    // the held lock.
    const bool answeredInactive = answered && !file->isActive();
    // Released before waiting for the call to end, and before any check: if setActive did wait for
    // the lock, the other order would never finish.
    held.release();
    asked.wait();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answeredInactive);
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !source->isActive(); }));

    file->setActive(true);
    EXPECT_TRUE(file->isActive());
    // The file has already answered active above; the source follows when the loader has made the
    // change.
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return source->isActive(); }));
    file->close();
}

TEST_F(LogFileServicesTest, QuestionsToTheGuiThreadAreAnsweredThereOrEndWithTheFile)
{
    LogFilePtr file = openLoaded();
    std::atomic<bool> askedOnGui{false};
    auto answered = std::async(std::launch::async,
                               [&]
                               {
                                   return file->impl().askGuiThread(
                                       [&]
                                       {
                                           askedOnGui = ulvo::detail::isGuiThread();
                                           return true;
                                       });
                               });
    // The question runs on this thread from the event loop. Calling get without pumping first
    // would block the very thread that has to answer.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil(
        [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(answered.get());
    EXPECT_TRUE(askedOnGui);

    // Stopped while waiting: the wait ends refused, and the question is never asked.
    std::atomic<bool> askedLate{false};
    // Tells that the worker is about to ask. The short sleep after it gives the call time to begin
    // waiting; this thread does not pump meanwhile, so the question cannot be answered before the
    // stop.
    std::atomic<bool> waiting{false};
    auto refused = std::async(std::launch::async,
                              [&]
                              {
                                  waiting = true;
                                  return file->impl().askGuiThread(
                                      [&]
                                      {
                                          askedLate = true;
                                          return true;
                                      });
                              });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    file->stop();
    // No event loop runs here: the stop alone has to end the wait.
    ASSERT_EQ(refused.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(refused.get());
    // Gives a question still lying in the queue a chance to run, which is what the next check
    // rules out.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(askedLate);
    file->close();
}

TEST_F(LogFileServicesTest, MathsInformationIsBuiltOnTheGuiThreadOnceForConcurrentAskers)
{
    LogFilePtr file = openLoaded();
    // The loader's first passes after loading may still rename channels, which asks for a new
    // context; the askers below must meet a quiet file.
    ulvo::RCPtrConst<ryn::MathInfo> quiet;
    // Quiet means that two passes in a row got the same object and the file is idle. The first
    // pass cannot succeed, as there is nothing yet to compare with. At 20 ms a pass the loop gives
    // up after about 5 s.
    for (int i = 0; i < 250; ++i)
    {
        const ulvo::RCPtrConst<ryn::MathInfo> now = file->impl().getMathInfo();
        if (now && now.get() == quiet.get() && file->impl().isIdle())
            break;
        quiet = now;
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(20));
    }
    auto first = std::async(std::launch::async, [&] { return file->impl().getMathInfo(); });
    auto second = std::async(std::launch::async, [&] { return file->impl().getMathInfo(); });
    const auto ready = [](auto& f)
    { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // Both askers depend on this thread to build the information, so it pumps until the two
    // futures are ready before fetching either.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return ready(first) && ready(second); }));
    // Holding this reference also keeps the object alive for the comparison after the change; a
    // freed address could be reused and make a new object look like the old one.
    const ulvo::RCPtrConst<ryn::MathInfo> a = first.get();
    const ulvo::RCPtrConst<ryn::MathInfo> b = second.get();
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(a->channels.empty());
    EXPECT_TRUE(a->unitSystem);

    // A change of the channel names makes the next answer a new one.
    file->impl().onMathInfoChanged();
    EXPECT_NE(file->impl().getMathInfo().get(), a.get());

    file->stop();
    // Asked from a worker and fetched without pumping: a stopped file must answer null by itself,
    // since nobody would serve the question here.
    auto stopped = std::async(std::launch::async, [&] { return file->impl().getMathInfo(); });
    EXPECT_FALSE(stopped.get()) << "a stopped file answers none off the GUI thread";
    file->close();
}

TEST_F(LogFileServicesTest, CursorValuesFollowTheCursorInEveryLayerOfTheFile)
{
    // The file gets three entries: its own main layer, one that belongs to no file, and a second
    // layer of its own shifted by 2 s. The foreign one sits in the middle, so skipping it must not
    // disturb the order of the others.
    LogFilePtr file = openLoaded();
    ryn::CursorEntry main;
    main.logFile = file.get();
    ryn::CursorEntry later = main;
    later.activeIndex = 1;
    later.offsets.timeOffset = 2 * kSvcSecond;
    ryn::CursorEntry otherFile = main;
    otherFile.logFile = nullptr;
    // Entries come before the cursor, since the records are made per entry when the cursor moves.
    file->impl().setCursorEntries({main, otherFile, later});
    ryn::LogCursor cursor;
    cursor.time = ryn::TimeValue(kSvcSecond + kSvcSecond / 2);
    file->impl().setCursor(cursor, false);
    ASSERT_TRUE(
        ulvo::testing::runEventLoopUntil([&] { return file->impl().cursorData().records.size() == 2; }));

    const ryn::CursorData& data = file->impl().cursorData();
    EXPECT_EQ(data.time, cursor.time);
    EXPECT_DOUBLE_EQ(data.distance, 15.0);
    ASSERT_EQ(data.records.size(), 2u) << "only this file's layers";
    // Distance is interpolated but speed is the sample at or before the cursor: 1.5 s gives 15 m
    // and speed 1, and the shifted layer at 3.5 s gives 35 m and speed 3.
    const struct
    {
        std::int64_t time;
        double distance;
        double speedSample;
    } expected[] = {{kSvcSecond + kSvcSecond / 2, 15.0, 1.0}, {3 * kSvcSecond + kSvcSecond / 2, 35.0, 3.0}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const ryn::CursorRecord& record = data.records[i];
        EXPECT_EQ(record.time.count(), expected[i].time) << i;
        EXPECT_DOUBLE_EQ(record.distance, expected[i].distance) << i;
        const auto speed =
            std::find_if(record.values.begin(), record.values.end(),
                         [](const ryn::CursorChannelValue& value) { return value.name == L"Speed"; });
        ASSERT_NE(speed, record.values.end());
        EXPECT_DOUBLE_EQ(speed->rawValue.toDouble(), expected[i].speedSample) << i;
    }

    // By distance: the time where the main layer has gone that far.
    cursor.timeLeads = false;
    cursor.distance = 42.0;
    file->impl().setCursor(cursor, false);
    // Waits for the time itself, because the two records of the earlier cursor are still there and
    // their number would tell nothing. 42 m at 10 m a second is 4.2 s.
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil(
        [&] { return file->impl().cursorData().time.count() == 4 * kSvcSecond + kSvcSecond / 5; }));
    file->close();
}

TEST_F(LogFileServicesTest, LapsCarryTheTimesTheirBeaconsAreCrossed)
{
    // Beacon markers at 5 and 12 s cut the log into three laps.
    LogFilePtr file = openLoaded({ryn::Marker(ryn::MarkerType::Beacon, 5 * kSvcSecond),
                                  ryn::Marker(ryn::MarkerType::Beacon, 12 * kSvcSecond)});
    file->setLapBeacons({{25.0}, {60.0}});
    // Gives an empty list while the lap information or the lap is missing, so it can be polled
    // before the laps have been worked out.
    const auto crossingsOf = [&](std::size_t lap)
    {
        std::vector<std::int64_t> times;
        const ulvo::RCPtr<ryn::LogDataLapInfo> laps = file->lapInfo();
        if (laps && lap < laps->laps.size())
            for (const ryn::BeaconCrossing& crossing : laps->laps[lap].beaconCrossings)
                times.push_back(crossing.time);
        return times;
    };
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return crossingsOf(1).size() == 2; }));
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = file->lapInfo();
    ASSERT_EQ(laps->laps.size(), 3u);
    // Lap beacons are distances from the start of each lap. Lap 0 starts at 0 m and meets them at
    // 2.5 and 6 s, the second one even though the lap ends at 5 s.
    EXPECT_EQ(crossingsOf(0), (std::vector<std::int64_t>{25 * kSvcSecond / 10, 6 * kSvcSecond}));
    // Lap 1 starts at 50 m, so its beacons lie at 75 and 110 m, crossed at 7.5 and 11 s.
    EXPECT_EQ(crossingsOf(1), (std::vector<std::int64_t>{75 * kSvcSecond / 10, 11 * kSvcSecond}));
    file->close();
}

TEST_F(LogFileServicesTest, PendingMarkersReplaceTheFileMarkersOrOnlyTheirFlags)
{
    const ryn::Marker fileMarker(ryn::MarkerType::Hand, 4 * kSvcSecond);
    // A copy of the file's marker, so the two match, with one flag and the title changed: the flag
    // should carry over in both modes, the title only when the list is replaced.
    ryn::Marker hidden = fileMarker;
    hidden.visible = false;
    hidden.title = L"not taken";
    // Matches nothing in the file. Mode 0 drops it, mode 1 keeps it as the second marker.
    const ryn::Marker unmatched(ryn::MarkerType::Hand, 9 * kSvcSecond);
    for (std::int32_t mode : {0, 1})
    {
        // Without a fresh recorder the second pass would see the first file's load and look at the
        // markers too early.
        recorder = LoadedRecorder();
        LogFilePtr file = makeFile(nullptr, {fileMarker});
        file->setPendingMarkers({hidden, unmatched}, mode);
        file->open();
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return recorder.loaded; }));
        const std::deque<ryn::Marker> markers = file->getMarkerInfo()->markers;
        if (mode == 0)
        {
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_FALSE(markers[0].visible);
            EXPECT_TRUE(markers[0].title.empty()) << "only the flags are taken";
        }
        else
        {
            ASSERT_EQ(markers.size(), 2u);
            EXPECT_EQ(markers[0].title, L"not taken");
        }
        file->close();
    }
}

// What the loader handed the maths builder, per category.
class MathsBuilderRecorder
{
public:
    using Category = ryn::LogFileImpl::MathsCategory;
    // Plain copies of what the tests compare, so later changes to the definitions do not alter
    // what was recorded.
    struct Channel
    {
        ulvo::String name;
        ulvo::String script;
        bool permitted;
    };

    // The function returned holds a pointer to this recorder, which therefore has to outlive the
    // file using it; the test declares the recorder before the file for that reason.
    ryn::LogFileImpl::MathsBuilder builder()
    {
        return [this](ryn::LogDataSource&, Category category, const ryn::MathLibrary& library)
        {
            std::vector<Channel> channels;
            for (const ryn::LogChannelInfoPtr& info : library.channels())
                channels.push_back({info->name, info->script, info->flags.mathsPermitted != 0});
            // Calls come from the loader while the test reads from its own thread. The list is
            // built before locking, so the lock covers only the handover.
            std::lock_guard hold(m_mutex);
            m_last[static_cast<int>(category)] = channels;
            ++m_calls[static_cast<int>(category)];
            return false;
        };
    }
    int calls(Category category)
    {
        std::lock_guard hold(m_mutex);
        return m_calls[static_cast<int>(category)];
    }
    // Returns a copy, so the caller can look at it after the lock is gone, even if another call
    // replaces the stored list.
    std::vector<Channel> last(Category category)
    {
        std::lock_guard hold(m_mutex);
        return m_last[static_cast<int>(category)];
    }

private:
    std::mutex m_mutex;
    // Indexed by the category's number, which must stay below 3. Calls are counted, but only the
    // latest library of each category is kept.
    int m_calls[3] = {};
    std::vector<Channel> m_last[3];
};

// The script is only recorded by the builder and not evaluated in this test, so it need not be one
// that compiles.
ryn::LogChannelInfoPtr svcMathsChannel(const wchar_t* name, const wchar_t* script)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = script;
    return info;
}

TEST_F(LogFileServicesTest, MathsLibrariesReachTheBuilderWholeAndOnlyWhereMathsIsAllowed)
{
    using Category = MathsBuilderRecorder::Category;
    for (bool allowed : {true, false})
    {
        recorder = LoadedRecorder();
        MathsBuilderRecorder built;
        LogFilePtr file = makeFile(nullptr, {}, allowed);
        file->impl().setMathsBuilder(built.builder());
        ryn::MathLibrary global;
        // Kept by the test to show later that emptying the script for a file without maths happens
        // on the file's own copy.
        const ryn::LogChannelInfoPtr power = svcMathsChannel(L"Power", L"Speed * 2");
        global.addChannel(power);
        file->setGlobalMaths(global);
        file->impl().addLocalChannel(svcMathsChannel(L"Mine", L"Speed + 1"));
        file->open();
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return recorder.loaded; }));

        EXPECT_EQ(file->isMathsPermitted(), allowed);
        const std::vector<MathsBuilderRecorder::Channel> globals = built.last(Category::Global);
        ASSERT_EQ(globals.size(), 1u);
        EXPECT_EQ(globals[0].script, allowed ? L"Speed * 2" : L"") << allowed;
        EXPECT_EQ(globals[0].permitted, allowed);
        EXPECT_EQ(power->script, L"Speed * 2") << "the project's definition is left alone";
        if (!allowed)
        {
            EXPECT_EQ(built.calls(Category::Local), 0) << "no file-local maths without maths";
            file->close();
            continue;
        }
        // A later edit hands over the whole library, the earlier channel too.
        const int before = built.calls(Category::Local);
        file->impl().addLocalChannel(svcMathsChannel(L"Yours", L"Speed - 1"));
        // Waits for a further call, not for any call: the load has already handed over the local
        // library once, with one channel.
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return built.calls(Category::Local) > before; }));
        const std::vector<MathsBuilderRecorder::Channel> locals = built.last(Category::Local);
        ASSERT_EQ(locals.size(), 2u);
        EXPECT_EQ(locals[0].name, L"Mine");
        EXPECT_EQ(locals[1].name, L"Yours");
        file->close();
    }
}

} // namespace
