#include "log_logfilemodel.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ryn::LogFile;
using ryn::Track;
using ryn::TrackPtr;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

struct TrackEvents : ulvo::GuardedObject,
                     ulvo::EventHandler<ryn::events::TrackChanged>,
                     ulvo::EventHandler<ryn::events::GpsLapBeaconsChanged>
{
    void handleEvent(const ryn::events::TrackChanged&) override
    {
        lines.push_back("track");
        if (model && model->getTrack())
            statuses.push_back(model->getTrack()->statusText);
    }
    void handleEvent(const ryn::events::GpsLapBeaconsChanged&) override { lines.push_back("gps beacons"); }
    std::vector<std::string> lines;
    // The track's status at each change, when given the model.
    ryn::LogFileModel* model = nullptr;
    std::vector<ulvo::String> statuses;
};

TestLog plainLog(const std::string& name)
{
    TestLog log;
    log.name = name;
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1.0, 2.0, 3.0}));
    return log;
}

class LogFileModelTrackTest : public ulvo::testing::ConsoleAppTest
{
protected:
    LogFileModelTrackTest()
    {
        project.addHandler(&events);
        // Answers a track that names the log it came from, or fails without one.
        model.setTrackComputation(
            [this](const ryn::TrackCreator::Job& job)
            {
                ++calculations;
                if (!job.logFile)
                    return TrackPtr();
                TrackPtr track(new Track());
                track->setSourceLogFile(job.logFile.get());
                track->lapBeacons = {ryn::LapBeacon{250.0}};
                return track;
            });
    }

    LogFile* load(const std::string& name)
    {
        LogFile* file = project.open(plainLog(name));
        EXPECT_TRUE(project.awaitLoaded(file)) << name;
        return file;
    }

    TestLogContext project;
    ryn::LogFileModel& model = project.model();
    TrackEvents events;
    std::atomic<int> calculations{0};
};

TEST_F(LogFileModelTrackTest, GpsBeaconsOnAProjectWithoutTrackMakeAnEmptyOne)
{
    ryn::GpsLapBeacons beacons;
    beacons.latitudeChannel = L"Lat";
    beacons.beacons.push_back(ryn::GpsLapBeacon{});
    model.setGpsLapBeacons(beacons);
    ASSERT_TRUE(model.getTrack());
    EXPECT_EQ(model.getTrack()->params.gpsLapBeacons, beacons);
    EXPECT_FALSE(model.getTrack()->hasPoints());
    EXPECT_EQ(events.lines, std::vector<std::string>{"gps beacons"});
}

TEST_F(LogFileModelTrackTest, LoadingTheSourceOfAGeneratedTrackRecalculatesIt)
{
    Track generated;
    generated.params.source = project.pathOf("a.fake");
    model.setTrack(generated);
    const TrackPtr held = model.getTrack();
    EXPECT_EQ(events.lines, std::vector<std::string>{"track"});

    LogFile* a = load("a.fake");
    // The file's arrival starts a calculation from it, whose result replaces the track.
    EXPECT_TRUE(a->isActive());
    ASSERT_TRUE(project.pumpUntil([&] { return model.getTrack().get() != held.get(); }));
    EXPECT_EQ(model.getTrack()->getSourceLogFile(), a);
    EXPECT_EQ(model.getTrack()->lapBeacons, std::vector<ryn::LapBeacon>{ryn::LapBeacon{250.0}});
    EXPECT_GE(events.lines.size(), 3u);
}

// A failure names its reason and is announced like the calculation was, so that no view keeps
// showing the calculation.
TEST_F(LogFileModelTrackTest, StatusShowsTheCalculationAndWhyItFailed)
{
    events.model = &model;
    struct Case
    {
        const wchar_t* source;
        const wchar_t* status;
    };
    for (const Case& c : {Case{L"/nowhere/missing.fake", L"Failed to create track: missing.fake is not open"},
                          Case{L"", L"Failed to create track: no log file is chosen to make it from"}})
    {
        Track generated;
        generated.params.source = c.source;
        model.setTrack(generated);
        const TrackPtr held = model.getTrack();
        model.recalculateTrack();
        EXPECT_EQ(held->statusText, ulvo::translate(L"Calculating Track..."));
        ASSERT_TRUE(project.pumpUntil([&] { return held->statusText == c.status; })) << held->statusText;
        EXPECT_EQ(events.statuses.back(), c.status);
        // A failure keeps the track.
        EXPECT_EQ(model.getTrack().get(), held.get());
    }
    EXPECT_GE(calculations.load(), 2);
}

// Open Log (Replace) over an imported track: its points owe nothing to the log that closes, and
// none that opens replaces them.
TEST_F(LogFileModelTrackTest, AnImportedTrackOutlivesItsLogWithoutACalculation)
{
    LogFile* a = load("a.fake");
    Track imported;
    imported.points = {{0, 0}, {10, 0}, {10, 10}};
    imported.customData = true;
    imported.params.alwaysRecalculate = false;
    imported.setSourceLogFile(a);
    model.setTrack(imported);
    const TrackPtr held = model.getTrack();
    // A calculation would be asked for, and shown, at once.
    model.closeAllLogFiles();
    EXPECT_EQ(held->statusText, L"");
    load("b.fake");
    EXPECT_EQ(model.getTrack().get(), held.get());
    EXPECT_EQ(held->points.size(), 3u);
    EXPECT_EQ(held->statusText, L"");
}

TEST_F(LogFileModelTrackTest, ClosingTheSourceReplacesAGeneratedTrackAndKeepsADrawnOne)
{
    LogFile* a = load("a.fake");
    Track drawn;
    drawn.points = {{0, 0}, {10, 0}, {10, 10}};
    drawn.customData = true;
    drawn.setSourceLogFile(a);
    model.setTrack(drawn);
    const TrackPtr held = model.getTrack();
    model.closeLogFile(a);
    EXPECT_EQ(model.getTrack().get(), held.get());
    EXPECT_EQ(held->getSourceLogFile(), nullptr);
    EXPECT_EQ(held->points.size(), 3u);

    LogFile* b = load("b.fake");
    Track generated;
    generated.setSourceLogFile(b);
    generated.params.segments = {{L"Turn 1", 0.0, ryn::TrackSegment::LeftTurn},
                                 {L"Back Straight", 350.5, ryn::TrackSegment::Straight}};
    generated.builtFromGps = true;
    model.setTrack(generated);
    // setTrack copies into the object views hold.
    EXPECT_EQ(model.getTrack().get(), held.get());
    EXPECT_EQ(held->params.segments, generated.params.segments);
    EXPECT_TRUE(held->builtFromGps);
    model.closeLogFile(b);
    EXPECT_NE(model.getTrack().get(), held.get());
    EXPECT_FALSE(model.getTrack()->hasPoints());
    EXPECT_EQ(model.getTrack()->getSourceLogFile(), nullptr);
    // The definition waits for the log that takes the closed one's place.
    EXPECT_EQ(model.getTrack()->params.segments, generated.params.segments);
    LogFile* c = load("c.fake");
    ASSERT_TRUE(project.pumpUntil([&] { return model.getTrack()->getSourceLogFile() == c; }));
    EXPECT_EQ(model.getTrack()->params.source, project.pathOf("c.fake"));
}

// With no log left to make it from, a calculation could only fail over the log the user closed:
// the track is emptied, the views hear of it, and nothing is calculated.
TEST_F(LogFileModelTrackTest, ClosingTheLastLogEmptiesAGeneratedTrackWithoutAFailure)
{
    events.model = &model;
    for (const bool all : {true, false})
    {
        SCOPED_TRACE(all ? "close all" : "close the log");
        Track generated;
        generated.params.source = project.pathOf("a.fake");
        model.setTrack(generated);
        // The log takes the track once the model has heard it loaded, and its calculation
        // answers: nothing is left on its way when the log closes.
        LogFile* a = load("a.fake");
        ASSERT_TRUE(project.pumpUntil(
            [&]
            {
                const TrackPtr track = model.getTrack();
                return track->getSourceLogFile() == a && track->statusText.empty();
            }));
        events.statuses.clear();
        if (all)
            model.closeAllLogFiles();
        else
            model.closeLogFile(a);
        EXPECT_EQ(model.getTrack()->getSourceLogFile(), nullptr);
        EXPECT_EQ(model.getTrack()->statusText.utf8_string(), "");
        // The views hear of it; work of the log's own still on its way may have started a
        // calculation just before, which never ends in a failure.
        ASSERT_FALSE(events.statuses.empty());
        EXPECT_EQ(events.statuses.back().utf8_string(), "");
        for (const ulvo::String& status : events.statuses)
            EXPECT_EQ(status.utf8_string().find("Failed"), std::string::npos) << status.utf8_string();
    }
}

// A calculation still running when its log closes brings none of that log's track back.
TEST_F(LogFileModelTrackTest, ACalculationRunningWhenItsLogClosesBringsNothingBack)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    std::atomic<bool> answered{false};
    model.setTrackComputation(
        [&, released](const ryn::TrackCreator::Job& job)
        {
            started = true;
            released.wait();
            TrackPtr track(new Track());
            track->setSourceLogFile(job.logFile.get());
            track->points = {{0, 0}, {10, 0}, {10, 10}};
            answered = true;
            return track;
        });
    LogFile* a = load("a.fake");
    Track generated;
    generated.setSourceLogFile(a);
    model.setTrack(generated);
    model.recalculateTrack();
    ASSERT_TRUE(project.pumpUntil([&] { return started.load(); }));
    model.closeLogFile(a);
    release.set_value();
    ASSERT_TRUE(project.pumpUntil([&] { return answered.load(); }));
    // Long enough for an answer that stood to reach the model.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(model.getTrack()->hasPoints());
    EXPECT_EQ(model.getTrack()->statusText.utf8_string(), "");
}

TEST_F(LogFileModelTrackTest, ClosingTheSourceHandsAGeneratedTrackToTheLogStillOpen)
{
    LogFile* a = load("a.fake");
    LogFile* b = load("b.fake");
    Track generated;
    generated.name = L"Club";
    generated.params.lapOrMode = -1;
    generated.setSourceLogFile(a);
    model.setTrack(generated);
    model.closeLogFile(a);
    ASSERT_TRUE(project.pumpUntil([&] { return model.getTrack()->getSourceLogFile() == b; }));
    EXPECT_EQ(model.getTrack()->name, L"Club");
    EXPECT_EQ(model.getTrack()->params.timeMax.count(), b->getTimeRange().second);
}

TEST_F(LogFileModelTrackTest, ATrackThatNeverHadALogTakesNoneThatLoads)
{
    ryn::GpsLapBeacons beacons;
    beacons.beacons.push_back(ryn::GpsLapBeacon{});
    model.setGpsLapBeacons(beacons);
    const TrackPtr held = model.getTrack();
    load("a.fake");
    EXPECT_EQ(model.getTrack().get(), held.get());
    EXPECT_EQ(held->getSourceLogFile(), nullptr);
    EXPECT_EQ(held->params.source, L"");
}

TEST_F(LogFileModelTrackTest, ARenamedSourceIsFoundWhenATrackStillNamesTheOldPath)
{
    LogFile* a = load("a.fake");
    const ulvo::String oldPath = project.pathOf("old.fake");
    model.handleEvent(ryn::events::LogFileRenamed{a, oldPath});
    Track stale;
    stale.params.source = oldPath;
    model.setTrack(stale);
    EXPECT_EQ(model.getTrack()->getSourceLogFile(), a);
    EXPECT_EQ(model.getTrack()->params.source, a->getFileName());
}

// A calculation answers the parameters it was asked with: beacons added while it runs stay, and a
// calculation overtaken by a newer request is not reported as a failure.
TEST_F(LogFileModelTrackTest, BeaconsAddedWhileTheTrackIsCalculatedStayAndAnOvertakenOneIsNoFailure)
{
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    model.setTrackComputation(
        [this, gate](const ryn::TrackCreator::Job& job)
        {
            if (++calculations > 1)
                gate.wait();
            TrackPtr track(new Track(job.params));
            track->points = {{0, 0}, {10, 0}, {10, 10}};
            return track;
        });
    LogFile* a = load("a.fake");
    Track generated;
    generated.name = L"Club";
    generated.setSourceLogFile(a);
    model.setTrack(generated);
    const TrackPtr held = model.getTrack();
    model.recalculateTrack();
    // The first answer is posted, and a second request overtakes it before it is delivered.
    while (calculations.load() < 1)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    model.recalculateTrack();
    ryn::GpsLapBeacons beacons;
    beacons.beacons.push_back(ryn::GpsLapBeacon{});
    model.setGpsLapBeacons(beacons);
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(model.getTrack().get(), held.get());
    EXPECT_EQ(held->statusText, ulvo::translate(L"Calculating Track..."));

    release.set_value();
    ASSERT_TRUE(project.pumpUntil([&] { return model.getTrack()->hasPoints(); }));
    EXPECT_EQ(model.getTrack()->params.gpsLapBeacons, beacons);
    EXPECT_EQ(model.getTrack()->name, L"Club");
    EXPECT_EQ(model.getTrack()->statusText, L"");
}

} // namespace
