/*
 * Checks the pictures and figures the scatter plot worker produces: density, time map, regression
 * slope, point shapes, layer colours and the handling of a request that replaces another. Most
 * tests share a fixture that builds a log, offers ready-made settings and runs a fresh worker
 * until its image is there. Reference values come from numpy, from exact geometry or from a second
 * plot that must look the same. One test stands apart: it stops the worker in mid-computation
 * through its clock.
 */
#include "graphdata_xyplotthread.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>

namespace
{

using ryn::PlotImage;
using ryn::XYPlotSettings;
using ryn::XYPlotThread;
using ryn::testing::pythonOracleLine;
using ryn::testing::pythonOracleNumbers;
using ryn::testing::runPythonOracle;

constexpr std::int64_t kPeriod = 1000000;
// Width and height differ, so mixing up columns and rows would show in the comparisons.
constexpr int kWidth = 48;
constexpr int kHeight = 32;

// "X" and "Y" from a seeded generator, Y NaN now and then, "Gate" 0 on every eleventh sample, and
// "Same" one value throughout; 1 ms apart.
class XYPlotThreadTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> spread(0.0, 10.0);
        std::normal_distribution<double> noise(0.0, 0.8);
        for (int i = 0; i < 600; ++i)
        {
            x.push_back(spread(random));
            // Y follows 0.7 X + 1 with noise, which gives the regression a clear slope. It reads
            // x.back(), so X has to be added first.
            y.push_back(i % 37 == 5 ? std::nan("") : 0.7 * x.back() + 1 + noise(random));
            gate.push_back(i % 11 == 0 ? 0 : 1);
        }
        ryn::testing::TestLog log;
        log.duration = 600 * kPeriod;
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"X", kPeriod, x));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Y", kPeriod, y));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Gate", kPeriod, gate));
        log.channels.push_back(
            ryn::testing::fakeFixedRateChannel(L"Same", kPeriod, std::vector<double>(600, 4.0)));
        // Requests name channels and pass the project, so the log must be loaded and made the main
        // layer before a test runs a worker.
        file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
    }

    // Both axes get fixed ranges, because the oracle is called with the same limits, 0 to 10 and
    // -1 to 9. Tests change single fields of the returned copy.
    XYPlotSettings settings() const
    {
        XYPlotSettings made;
        made.plotWidth = kWidth;
        made.plotHeight = kHeight;
        made.axes[0].channel = L"X";
        made.axes[0].is_manual_scale = true;
        made.axes[0].user_range = {0, 10};
        made.axes[1].channel = L"Y";
        made.axes[1].is_manual_scale = true;
        made.axes[1].user_range = {-1, 9};
        // Entry i carries i in its red byte, so a pixel tells its table index.
        for (int i = 0; i < 256; ++i)
            made.colourTable[i] = ryn::packRgba(std::uint8_t(i), 0, 0, 255);
        // The gate channel holds only 0 and 1, so a limit of 0.5 with "greater" lets the ones
        // through and drops every eleventh sample.
        made.conditions.lhs.enabled = true;
        made.conditions.lhs.channel = L"Gate";
        made.conditions.lhs.comparison = ryn::ChannelCondition::kGreater;
        made.conditions.lhs.value = 0.5;
        return made;
    }

    // The samples that count: Y a number and the gate open.
    std::string validLines(bool withTimes) const
    {
        // The filter repeats the plot's condition here, so the oracle needs no notion of gates or
        // NaN. The lines go out as X, Y and, if wanted, times; a sample's time is its index times
        // kPeriod, which must match the fake channels.
        std::vector<double> vx, vy, vt;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!std::isnan(y[i]) && gate[i] > 0.5)
            {
                vx.push_back(x[i]);
                vy.push_back(y[i]);
                vt.push_back(double(i * kPeriod));
            }
        return pythonOracleLine(vx) + pythonOracleLine(vy) + (withTimes ? pythonOracleLine(vt) : "");
    }

    // Each call replaces the worker, so nothing carries over from an earlier plot. The new one
    // stays in the member, and slope() and timeAtPixel() can then be asked about the picture just
    // returned. A timeout is recorded as a failure but still returns an image, so callers test
    // valid() before relying on pixels.
    PlotImage run(const XYPlotSettings& wanted)
    {
        worker = std::make_unique<XYPlotThread>();
        worker->request(wanted, project);
        PlotImage image;
        EXPECT_TRUE(project.pumpUntil([&] { return !worker->isBusy() && worker->copyImage(image); }));
        return image;
    }

    ryn::testing::TestLogContext project;
    ryn::LogFile* file = nullptr;
    std::vector<double> x, y, gate;
    // Declared after the project, so it is destroyed before the project it was given.
    std::unique_ptr<XYPlotThread> worker;
};

TEST_F(XYPlotThreadTest, DensityCountsAndBlurMatchNumpyForEachRadius)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    // The radii lead to different kernels: none for 0, a single tap for 1, three taps for 2 and an
    // uneven four for 2.5.
    for (const double radius : {0.0, 1.0, 2.0, 2.5})
    {
        XYPlotSettings wanted = settings();
        wanted.is_density_plot = true;
        wanted.density_plot_show_points = false;
        wanted.density_plot_radius = radius;
        const PlotImage image = run(wanted);
        ASSERT_TRUE(image.valid());
        // The numbers after the size are the X and Y limits from settings() and must change
        // together with them.
        const std::vector<double> expected = pythonOracleNumbers(
            runPythonOracle("views/graph_data_oracle.py",
                            "density " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                                " 0 10 -1 9 " + std::to_string(radius),
                            validLines(false)));
        ASSERT_EQ(expected.size(), std::size_t(kWidth * kHeight));
        // A single pixel may differ by one table entry, but only a few may: the limit is 48 * 32 /
        // 50 = 30 pixels, so a shift of the whole picture by one entry still fails.
        int off = 0;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
            {
                const int got = image.pixel(c, r)[0];
                const int want = int(expected[std::size_t(r) * kWidth + c]);
                // The grids are 32-bit reals: a sum may truncate one entry lower.
                EXPECT_LE(std::abs(got - want), 1) << "radius " << radius << " at " << c << "," << r;
                off += got != want;
            }
        EXPECT_LT(off, kWidth * kHeight / 50) << "radius " << radius;
    }
}

TEST_F(XYPlotThreadTest, TheTimeMapKeepsTheFirstValidSampleOfEachPixelAndClicksFindTheNearest)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    XYPlotSettings wanted = settings();
    wanted.is_solid_colour = true;
    wanted.shapeSize = 0.5;
    ASSERT_TRUE(run(wanted).valid());
    const std::vector<double> expected = pythonOracleNumbers(
        runPythonOracle("views/graph_data_oracle.py",
                        "timemap " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 0 10 -1 9",
                        validLines(true)));
    ASSERT_EQ(expected.size(), std::size_t(kWidth * kHeight));
    int filled = 0;
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
        {
            const std::int64_t want = std::int64_t(expected[std::size_t(r) * kWidth + c]);
            // A negative number from the oracle marks a pixel no sample falls on. Those are
            // skipped here, since the worker answers with a nearby sample's time for them.
            if (want >= 0)
            {
                ++filled;
                EXPECT_EQ(worker->timeAtPixel(c, r), want) << c << "," << r;
            }
        }
    // Without this check the comparison above would also pass if the oracle had found hardly any
    // samples.
    ASSERT_GT(filled, 100);
    // Gated and NaN samples never reach the map.
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
        {
            // Every pixel must give a time now, including those without a sample of their own.
            // Sample times are multiples of kPeriod, so the division recovers the index and the
            // sample can be checked against the gate and NaN.
            const std::int64_t t = worker->timeAtPixel(c, r);
            ASSERT_GE(t, 0);
            const std::size_t i = std::size_t(t / kPeriod);
            EXPECT_FALSE(std::isnan(y[i]) || gate[i] < 0.5) << "sample " << i;
        }
    EXPECT_EQ(worker->timeAtPixel(-50, -50), worker->timeAtPixel(0, 0)) << "clamped to the edge";
}

TEST_F(XYPlotThreadTest, TheRegressionMatchesPolyfitAndOneXValueReadsInfinite)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    XYPlotSettings wanted = settings();
    wanted.is_solid_colour = true;
    wanted.plot_regression_line = true;
    run(wanted);
    const std::vector<double> fit =
        pythonOracleNumbers(runPythonOracle("views/graph_data_oracle.py", "polyfit", validLines(false)));
    // The fit has two numbers, slope first, and only the slope is compared.
    ASSERT_EQ(fit.size(), 2u);
    EXPECT_NEAR(worker->slope(), fit[0], std::abs(fit[0]) * 1e-9);

    // All X values are now 4, so the points stand on a vertical line and no finite slope exists.
    wanted.axes[0].channel = L"Same";
    run(wanted);
    EXPECT_EQ(worker->slope(), std::numeric_limits<double>::infinity());
}

TEST_F(XYPlotThreadTest, AnAxisOfNoWidthDrawsNothingAndAMissingChannelGivesAnEmptyImage)
{
    XYPlotSettings wanted = settings();
    wanted.is_solid_colour = true;
    wanted.plot_regression_line = true;
    // A range from 5 to 5 cannot be scaled to columns. The image must still be valid, with every
    // alpha byte 0, and the time map has nothing to find, so it answers -1.
    wanted.axes[0].user_range = {5, 5};
    const PlotImage flat = run(wanted);
    ASSERT_TRUE(flat.valid());
    for (std::size_t i = 3; i < flat.rgba.size(); i += 4)
        ASSERT_EQ(flat.rgba[i], 0) << "no sample and no line on a range of no width";
    EXPECT_EQ(worker->timeAtPixel(3, 3), -1);

    wanted = settings();
    // Here the ranges are usable again and only the channel name finds nothing. The worker must
    // still finish with a valid, clear image, or run() would wait until its timeout.
    wanted.axes[1].channel = L"Missing";
    const PlotImage empty = run(wanted);
    ASSERT_TRUE(empty.valid());
    for (std::size_t i = 3; i < empty.rgba.size(); i += 4)
        ASSERT_EQ(empty.rgba[i], 0);
}

TEST_F(XYPlotThreadTest, AFilledSquareCoversItsPixelsAndAnOutlineLeavesItsMiddle)
{
    // Every sample at (4, 4), mapped onto the middle of pixel (24, 16); a 5-pixel square around it.
    XYPlotSettings wanted = settings();
    wanted.is_solid_colour = true;
    wanted.solidColour = ryn::packRgba(0, 0, 255);
    wanted.shapeSize = 5;
    // The gate is switched off so that all samples count; they fall on the same spot.
    wanted.conditions = {};
    wanted.axes[0].channel = L"Same";
    wanted.axes[1].channel = L"Same";
    // The range is chosen so that 4 lands on a whole column: 47 * 4 / (4 * 47 / 24) = 24. On the Y
    // axis it lies 15 rows above the bottom row 31, which is row 16.
    wanted.axes[0].user_range = {0, 4.0 * (kWidth - 1) / 24};
    wanted.axes[1].user_range = {0, 4.0 * (kHeight - 1) / 15};
    const PlotImage filled = run(wanted);
    const int cx = kWidth / 2, cy = kHeight / 2;
    ASSERT_TRUE(filled.valid());
    // Offsets from -2 to 2 are the five pixels of the square's side. All of them must be fully
    // opaque, with no soft border.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const std::uint8_t* p = filled.pixel(cx + dx, cy + dy);
            EXPECT_EQ(p[2], 255) << dx << "," << dy;
            EXPECT_EQ(p[3], 255) << dx << "," << dy;
        }
    // Four pixels from the centre is beyond the half width of 2.5, so nothing may be drawn there.
    EXPECT_EQ(filled.pixel(cx + 4, cy)[3], 0);
    wanted.shapeFilled = false;
    const PlotImage outline = run(wanted);
    EXPECT_EQ(outline.pixel(cx, cy)[3], 0) << "an outline leaves the middle";
    // The outline runs along the border pixels, two from the centre. They may be partly covered,
    // so any alpha above 0 will do.
    EXPECT_GT(outline.pixel(cx + 2, cy)[3], 0);
}

TEST_F(XYPlotThreadTest, AShapeCutByTheLeftEdgeIsTheSameShapeMovedLeft)
{
    // The first sample alone (repeated blends would hide the edges' cover), its centre at column
    // 6.6 and then 8 columns further left, off the image: the second picture is the first moved
    // by 8 columns, the quarter-pixel offset included.
    const auto plotAt = [&](double column)
    {
        XYPlotSettings wanted = settings();
        wanted.is_solid_colour = true;
        wanted.solidColour = ryn::packRgba(0, 0, 255);
        wanted.shapeSize = 5;
        wanted.conditions = {};
        // The samples are kPeriod apart, so a range that ends at half a period holds only the one
        // at time 0.
        wanted.dataRange = {ryn::TimeValue(0), ryn::TimeValue(kPeriod / 2)};
        wanted.axes[0].channel = L"Same";
        wanted.axes[1].channel = L"Same";
        // Solves the axis mapping for its lower limit, so that the value 4 lands on the wanted
        // column of a range 10 wide. For column 6.6 the limit is 4 - 66 / 47 = 2.596, and (4 -
        // 2.596) / 10 * 47 gives 6.6 back.
        const double lowest = 4 - column * 10 / (kWidth - 1);
        wanted.axes[0].user_range = {lowest, lowest + 10};
        wanted.axes[1].user_range = {0, 4.0 * (kHeight - 1) / 15};
        return run(wanted);
    };
    const PlotImage inside = plotAt(6.6);
    const PlotImage cut = plotAt(-1.4);
    ASSERT_TRUE(inside.valid() && cut.valid());
    int inked = 0;
    // Column c of the cut picture is held against column c + 8 of the whole one, so only the 40
    // columns that have a partner are visited.
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c + 8 < kWidth; ++c)
        {
            const std::uint8_t* moved = cut.pixel(c, r);
            const std::uint8_t* original = inside.pixel(c + 8, r);
            inked += moved[3] > 0;
            ASSERT_EQ(std::vector<std::uint8_t>(moved, moved + 4),
                      std::vector<std::uint8_t>(original, original + 4))
                << c << "," << r;
        }
    // Two blank pictures would match as well; at least one pixel must carry ink.
    EXPECT_GT(inked, 0);
}

// The first opaque pixel's colour; 0 for none.
std::uint32_t firstOpaqueColour(const PlotImage& image)
{
    // Partly covered edge pixels are passed over, because their alpha is below 255. The 0 returned
    // for none cannot be confused with opaque black, whose packed alpha is 255.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] == 255)
            return ryn::packRgba(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]);
    return 0;
}

TEST_F(XYPlotThreadTest, ASolidPlotEqualsTheSamePointsColouredOneByOne)
{
    // Solid plots skip points that would change no pixel; the third channel's mode with one
    // colour throughout draws every point, so both pictures must be the same.
    XYPlotSettings solid = settings();
    solid.is_solid_colour = true;
    solid.solidColour = ryn::packRgba(20, 90, 200);
    for (bool filled : {true, false})
    {
        solid.shapeFilled = filled;
        // Copied after shapeFilled is set, so both plots share shape, size and colour and differ
        // only in how the colour is found.
        XYPlotSettings byChannel = solid;
        byChannel.is_solid_colour = false;
        byChannel.is_density_plot = false;
        byChannel.axes[2].channel = L"Same";
        byChannel.axes[2].is_manual_scale = true;
        // The constant 4 sits in the middle of 0 to 8. Which table entry it picks does not matter,
        // since every entry holds the solid colour.
        byChannel.axes[2].user_range = {0, 8};
        byChannel.colourTable.fill(solid.solidColour);
        const PlotImage expected = run(byChannel);
        const PlotImage plotted = run(solid);
        ASSERT_TRUE(plotted.valid());
        EXPECT_EQ(plotted.rgba, expected.rgba) << filled;
        // Two clear images would be equal too, so the picture must also contain the colour asked
        // for.
        EXPECT_EQ(firstOpaqueColour(plotted), solid.solidColour);
    }
}

TEST_F(XYPlotThreadTest, PlottedLayersTakeTheirLayersColoursAndTheLastLayerGivesTheSlope)
{
    // The second layer: a falling line without noise, Y = 8 - 0.6 X.
    std::vector<double> x2, y2;
    // X runs evenly from 0.5 to 9.5 and Y falls from 7.7 to 2.3, inside both fixed ranges.
    for (int i = 0; i < 600; ++i)
    {
        x2.push_back(0.5 + 9.0 * i / 599);
        y2.push_back(8 - 0.6 * x2.back());
    }
    ryn::testing::TestLog second;
    second.name = "second.fake";
    second.duration = 600 * kPeriod;
    second.channels.push_back(ryn::testing::fakeFixedRateChannel(L"X", kPeriod, x2));
    second.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Y", kPeriod, y2));
    ryn::LogFile* other = project.open(second);
    ASSERT_TRUE(project.awaitLoaded(other));
    ryn::Layers& layers = project.model().getLayers();
    layers.addLayer(other, -1);
    // The added layer is waited for before its colour is read and the plot requested.
    ASSERT_TRUE(project.pumpUntil([&] { return layers.getActiveLayerCount() == 2; }));
    const ulvo::gui::wx::Colour c = layers.getLayerColour(1).colour();
    const std::uint32_t layerColour = ryn::packRgba(c.red, c.green, c.blue, c.alpha);

    XYPlotSettings wanted = settings();
    wanted.conditions = {};
    wanted.is_solid_colour = true;
    wanted.solidColour = ryn::packRgba(0, 200, 0);
    wanted.plotLayers = true;
    // The pixel checks below tell the layers apart by colour alone, so they mean something only if
    // the two differ.
    ASSERT_NE(layerColour, wanted.solidColour);
    const PlotImage image = run(wanted);
    ASSERT_TRUE(image.valid());
    const auto colourAt = [&](double vx, double vy)
    {
        // Rounds to the nearest pixel, with rows counted from the top and Y running from -1 to 9.
        // The point (1, 7.4) gives column int(4.7 + 0.5) = 5 and row int(4.96 + 0.5) = 5.
        const int col = int((kWidth - 1) * vx / 10 + 0.5),
                  row = int((kHeight - 1) * (1 - (vy + 1) / 10) + 0.5);
        const std::uint8_t* p = image.pixel(col, row);
        return ryn::packRgba(p[0], p[1], p[2], p[3]);
    };
    // On the second layer's line far from the first layer's points, and the other way round.
    EXPECT_EQ(colourAt(1.0, 7.4), layerColour);
    // At X = 9 the second line stands at 8 - 5.4 = 2.6, while the first layer's points gather
    // around 0.7 * 9 + 1 = 7.3. At X = 1 it is 7.4 against 1.7.
    EXPECT_EQ(colourAt(9.0, 2.6), layerColour);
    int mainPixels = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        mainPixels += ryn::packRgba(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]) ==
                      wanted.solidColour;
    EXPECT_GT(mainPixels, 50) << "the main layer keeps the plot's own colour";
    // Each layer draws its line over its points; the slope shown is the last one's.
    wanted.plot_regression_line = true;
    run(wanted);
    // The first layer's slope would be near 0.7, so the sign alone shows which layer the value
    // came from.
    EXPECT_NEAR(worker->slope(), -0.6, 0.6 * 1e-9);
}

TEST(XYPlotThreadRequests, ANewRequestMidComputationWinsAndNothingOfTheOldOneIsPublished)
{
    // This test does not use the fixture, so it has to set up the application itself before the
    // project is created.
    ulvo::testing::ensureConsoleApp();
    std::vector<double> values(20000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 100) / 10;
    ryn::testing::TestLogContext project;
    ryn::testing::TestLog log;
    log.duration = std::int64_t(values.size()) * kPeriod;
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"X", kPeriod, values));
    ryn::LogFile* file = project.open(log);
    ASSERT_TRUE(project.awaitLoaded(file));
    project.model().getLayers().setMainLayer(file, -1);

    // The clock holds the first computation where it would publish a partial picture, until the
    // second request is in; from then on it reads 10 s, past any partial interval.
    std::mutex mutex;
    // The mutex guards calls, held and released. The clock and the test each wait on this one
    // condition variable for the other's flag.
    std::condition_variable changed;
    int calls = 0;
    bool held = false, released = false;
    XYPlotThread worker;
    worker.setClock(
        [&]() -> std::int64_t
        {
            std::unique_lock lock(mutex);
            // The first call returns 0 and the second one blocks. When it is let go it returns 10
            // seconds, so a partial picture of the first request would be due at exactly the
            // moment the second request has replaced it.
            if (++calls == 2)
            {
                held = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            }
            return released ? 10000000 : 0;
        });
    std::vector<std::uint32_t> published;
    // Each publication leaves one colour in the list, so both the number and the order of the
    // pictures can be checked afterwards.
    worker.ready.connect(
        [&]
        {
            PlotImage image;
            if (worker.copyImage(image))
                published.push_back(firstOpaqueColour(image));
        });
    XYPlotSettings first;
    first.plotWidth = kWidth;
    first.plotHeight = kHeight;
    for (auto& axis : first.axes)
    {
        axis.channel = L"X";
        axis.is_manual_scale = true;
        axis.user_range = {0, 10};
    }
    // The loop gives every axis a channel, and the third has to lose it again because these plots
    // use one solid colour.
    first.axes[2].channel.clear();
    first.is_solid_colour = true;
    first.solidColour = ryn::packRgba(255, 0, 0);
    XYPlotSettings second = first;
    second.solidColour = ryn::packRgba(0, 0, 255);

    PlotImage image;
    // Called before any request, so there is no picture to copy yet.
    EXPECT_FALSE(worker.copyImage(image)) << "asks for partial pictures";
    worker.request(first, project);
    {
        // Only when the clock reports that it is held is the first computation known to be under
        // way. Sending the second request earlier could replace the first before it had started.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
    }
    // The worker is still stopped in the clock at this point, so request() must return without
    // waiting for the running computation; otherwise the release below would never be reached.
    worker.request(second, project);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(
        project.pumpUntil([&] { return !worker.isBusy() && !published.empty() && published.back() != 0; }));
    // The list must hold exactly one entry. A partial or finished red picture from the first
    // request would appear as an additional one, even if the blue one came last.
    EXPECT_EQ(published, std::vector<std::uint32_t>{second.solidColour});
    ASSERT_TRUE(worker.copyImage(image));
    EXPECT_EQ(firstOpaqueColour(image), second.solidColour);
}

TEST(XYPlotDensityKernel, TapsForTheRadii)
{
    EXPECT_TRUE(ryn::densityKernel(0).empty());
    EXPECT_EQ(ryn::densityKernel(1), std::vector<float>({1.0f}));
    // Each tap is 1 less its distance from the peak, divided by the radius rounded up: with radius
    // 2 the neighbours are 1 - 1 / 2 = 0.5.
    EXPECT_EQ(ryn::densityKernel(2), std::vector<float>({0.5f, 1.0f, 0.5f}));
    const std::vector<float> taps = ryn::densityKernel(2.5);
    // Radius 2.5 gives an even number of taps, so the kernel is lopsided: the peak is at index 2,
    // with two taps before it and one after. The steps are thirds, which floats cannot hold
    // exactly, hence the tolerant comparisons.
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_FLOAT_EQ(taps[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(taps[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(taps[2], 1.0f);
    EXPECT_FLOAT_EQ(taps[3], 2.0f / 3);
}

} // namespace
