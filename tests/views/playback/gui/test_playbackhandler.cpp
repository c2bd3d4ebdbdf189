#include "playback_handler.h"

#include "project_appproject.h"
#include "settings_usersettings.h"

#include "log_cursordata.h"

#include "ulvo_animtimer.h"
#include "ulvo_clock.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace
{

std::uint32_t g_playbackMs = 0;

struct PlaybackFakeTicks
{
    PlaybackFakeTicks()
    {
        ulvo::ClockSource fake = ulvo::clockSource();
        fake.milliseconds = [] { return g_playbackMs; };
        fake.timeOfDayMs = [] { return g_playbackMs; };
        previous = ulvo::setClockSource(fake);
    }
    ~PlaybackFakeTicks() { ulvo::setClockSource(previous); }
    ulvo::ClockSource previous;
};

constexpr std::int64_t kMs = 1000000;

class PlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_playbackMs = 1000;
        UserSettings& settings = UserSettings::instance();
        settings.playbackRate = 1.0;
        settings.playbackLoop = true;
        settings.playbackRange = LogPlaybackHandler::kRangeAll;
        handler.setTimer(&timer);
        handler.started.connect([this] { ++starts; });
        handler.stopped.connect([this] { ++stops; });
    }

    void openLog()
    {
        ASSERT_TRUE(folder.generate("sized", {"400", "100000"}, "make_wnlog.py"));
        ASSERT_TRUE(project.openLogFile(folder.path("sized.wnlog")));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&] { return project.logEnd() > 0 && project.playbackTimeStep() > 1; }));
        handler.setProject(&project);
    }

    std::int64_t cursor() { return project.logFileModel().getCursor().time.count(); }

    void jumpTo(std::int64_t time)
    {
        ryn::LogCursor at;
        at.flags = 1;
        at.time = ryn::TimeValue(time);
        project.logFileModel().setCursorWithFlag(at);
        ulvo::testing::pumpGuiUntil([&] { return cursor() == time; });
    }

    void tickAfter(std::uint32_t ms)
    {
        g_playbackMs += ms;
        handler.onTick();
    }

    PlaybackFakeTicks ticks;
    ulvo::testing::FixtureFolder folder;
    projecttest::RecordingFrame frame;
    AppProject project;
    ulvo::gui::wx::AnimTimer timer{1};
    LogPlaybackHandler handler;
    int starts = 0;
    int stops = 0;
};

TEST_F(PlaybackTest, StartsInsideTheRangeAndStepsOnTheSamplePeriod)
{
    ASSERT_NO_FATAL_FAILURE(openLog());
    const std::int64_t end = project.logEnd();
    // The log has no fixed-rate channel: playback steps by whole milliseconds.
    EXPECT_EQ(project.playbackTimeStep(), kMs);
    jumpTo(end);
    handler.start();
    EXPECT_TRUE(handler.isPlaying());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cursor(), 0) << "at the range end it starts from the range start";

    tickAfter(505);
    EXPECT_EQ(cursor(), 505 * kMs);

    handler.setRate(1.0 / 16);
    EXPECT_EQ(cursor(), 505 * kMs);
    tickAfter(8);
    EXPECT_EQ(cursor(), 505 * kMs) << "half a millisecond stays within the step";
    tickAfter(8);
    EXPECT_EQ(cursor(), 506 * kMs);

    handler.setRate(2.0);
    tickAfter(100);
    EXPECT_EQ(cursor(), 706 * kMs) << "the new rate counts from the change on";

    jumpTo(2000 * kMs);
    tickAfter(100);
    EXPECT_EQ(cursor(), 2200 * kMs) << "a jump by the user re-bases the clock";

    handler.toggle();
    EXPECT_FALSE(handler.isPlaying());
    EXPECT_EQ(stops, 1);
    tickAfter(1000);
    EXPECT_EQ(handler.now(), 2200 * kMs / 1000) << "stopped, the clock holds";
}

TEST_F(PlaybackTest, AtTheEndLoopsOrHoldsWhilePlaying)
{
    ASSERT_NO_FATAL_FAILURE(openLog());
    const std::int64_t end = project.logEnd();
    handler.start();
    tickAfter(std::uint32_t(end / kMs) + 500);
    EXPECT_EQ(cursor(), 0) << "looped to the range start";
    EXPECT_TRUE(handler.isPlaying());
    tickAfter(100);
    EXPECT_EQ(cursor(), 100 * kMs);

    handler.setLoop(false);
    tickAfter(std::uint32_t(end / kMs));
    EXPECT_EQ(cursor(), end);
    EXPECT_TRUE(handler.isPlaying()) << "playback stays on at the end";
    tickAfter(1000);
    EXPECT_EQ(cursor(), end) << "the clock holds at the end";

    handler.stop();
    handler.start();
    EXPECT_EQ(cursor(), 0) << "a restart begins at the range start";
}

TEST_F(PlaybackTest, RangeCodes)
{
    ASSERT_NO_FATAL_FAILURE(openLog());
    const std::int64_t end = project.logEnd();
    const auto mainRange = project.mainLayerRange();
    const struct
    {
        int code;
        std::pair<std::int64_t, std::int64_t> bounds;
    } cases[] = {
        {LogPlaybackHandler::kRangeAll, {0, end}},
        {LogPlaybackHandler::kRangeSelection, {0, end}},
        {LogPlaybackHandler::kRangeMainLayer, mainRange},
        {LogPlaybackHandler::kRangeView,
         {project.ranges().getViewTime().start.count(), project.ranges().getViewTime().end.count()}},
        {7, {0, end}},
    };
    for (const auto& c : cases)
    {
        handler.setRange(c.code);
        EXPECT_EQ(handler.rangeBounds(), c.bounds) << c.code;
    }

    project.setSelectionTimeRange({ryn::TimeValue(1000 * kMs), ryn::TimeValue(1500 * kMs)});
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return project.ranges().getLayerSelectionTime(0).start.count() == 1000 * kMs; }));
    handler.setRange(LogPlaybackHandler::kRangeSelection);
    jumpTo(200 * kMs);
    handler.start();
    EXPECT_EQ(cursor(), 1000 * kMs) << "before the range it starts at the range start";
    tickAfter(300);
    EXPECT_EQ(cursor(), 1300 * kMs);
    tickAfter(300);
    EXPECT_EQ(cursor(), 1000 * kMs);
}

// The handler keeps the main log's end between ticks; a new main log, or the main one closing,
// must still hold the cursor within the end that now stands.
TEST_F(PlaybackTest, WhilePlayingTheEndFollowsTheMainLog)
{
    ASSERT_TRUE(folder.generate("sized", {"200", "100000"}, "make_wnlog.py"));
    std::filesystem::rename(folder.path("sized.wnlog"), folder.path("short.wnlog"));
    ASSERT_NO_FATAL_FAILURE(openLog());
    ASSERT_TRUE(project.openLogFile(folder.path("short.wnlog")));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 2));
    ASSERT_TRUE(project.logFileAt(0) && project.logFileAt(1));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return project.logFileAt(0)->isLoaded() && project.logFileAt(1)->isLoaded(); }));
    // Told apart by their length, and the long one made main, whichever the loads chose.
    const auto endOf = [](ryn::LogFile* log) { return log->fullTimeRange().second; };
    ryn::LogFile* const longLog = endOf(project.logFileAt(0)) > endOf(project.logFileAt(1))
                                      ? project.logFileAt(0)
                                      : project.logFileAt(1);
    ryn::LogFile* const shortLog =
        longLog == project.logFileAt(0) ? project.logFileAt(1) : project.logFileAt(0);
    project.getLayers().setMainLayer(longLog, -1);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logEnd() == endOf(longLog); }));
    const std::int64_t longEnd = project.logEnd();

    const auto playTo3s = [&]
    {
        handler.stop();
        jumpTo(0);
        handler.start();
        tickAfter(3000);
        ASSERT_EQ(cursor(), 3000 * kMs);
    };
    ASSERT_NO_FATAL_FAILURE(playTo3s());
    project.getLayers().setMainLayer(shortLog, -1);
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return project.logEnd() > 0 && project.logEnd() < longEnd; }));
    tickAfter(100);
    EXPECT_LE(cursor(), project.logEnd()) << "the short log made main";

    project.getLayers().setMainLayer(longLog, -1);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logEnd() == longEnd; }));
    ASSERT_NO_FATAL_FAILURE(playTo3s());
    project.closeLogFile(longLog);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logEnd() < longEnd; }));
    tickAfter(100);
    EXPECT_LE(cursor(), project.logEnd()) << "the main log closed";
    EXPECT_TRUE(handler.isPlaying());
}

TEST_F(PlaybackTest, WithoutAMainLogTheEndIsZeroAndTheStepOneNanosecond)
{
    handler.setProject(&project);
    EXPECT_EQ(project.playbackTimeStep(), 1);
    EXPECT_EQ(project.logEnd(), 0);
    EXPECT_EQ(handler.rangeBounds(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    handler.start();
    tickAfter(100);
    EXPECT_EQ(cursor(), 0);
    EXPECT_TRUE(handler.isPlaying());
}

TEST_F(PlaybackTest, RatesAreHeldWithinTheirLimits)
{
    const struct
    {
        double asked;
        double kept;
    } cases[] = {
        {4.0, 4.0},
        {0.0, 1.0 / 512},
        {-3.0, 1.0 / 512},
        {std::numeric_limits<double>::quiet_NaN(), 1.0 / 512},
        {1e9, 512.0},
        {std::numeric_limits<double>::infinity(), 512.0},
        {-std::numeric_limits<double>::infinity(), 512.0},
    };
    for (const auto& c : cases)
    {
        handler.setRate(c.asked);
        EXPECT_EQ(handler.rate(), c.kept) << c.asked;
    }
}

TEST_F(PlaybackTest, ATickWithoutItsProjectStops)
{
    handler.setProject(&project);
    handler.start();
    handler.setProject(nullptr);
    handler.onTick();
    EXPECT_FALSE(handler.isPlaying());
    EXPECT_EQ(stops, 1);
}

TEST(PlaybackClockTest, CountsAcrossTheTickWrap)
{
    PlaybackFakeTicks ticks;
    g_playbackMs = std::numeric_limits<std::uint32_t>::max() - 99;
    LogPlaybackClockInternal clock;
    clock.start(5000, 2.0);
    g_playbackMs += 150;
    EXPECT_EQ(clock.now(), 5000 + 150 * 1000 * 2);
    clock.stop(42);
    g_playbackMs += 10;
    EXPECT_EQ(clock.now(), 42);
}

} // namespace
