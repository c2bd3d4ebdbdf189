/*
 * Draws two-dimensional charts into bitmaps and compares pixels, sample points and axis records
 * with values worked out from the plot rectangle. A data set binds sample functions to axes, a
 * line layer turns it into points, and the chart lays out and draws its layers through a renderer
 * that is open between begin() and end(). Plot rectangle, scales, ticks and points are results of
 * a drawing, so the tests draw first and read them afterwards. The reduced drawing of long data
 * sets is checked against a full one. The view test sends mouse events to a shown window and reads
 * the status line.
 */
#include "ulvo_gui_wx_chart2d.h"
#include "ulvo_gui_wx_chart2dview.h"
#include "ulvo_gui_wx_statustext.h"

#include "shown_frame_fixture.h"

#include <wx/statusbr.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{

namespace uw = ulvo::gui::wx;

// Layers share an axis by holding the same pointer, so a test that wants separate axes calls this
// once for each.
std::shared_ptr<uw::ChartAxis> chartAxis(double min, double max, bool horizontal)
{
    auto axis = std::make_shared<uw::ChartAxis>();
    axis->min = min;
    axis->max = max;
    axis->horizontal = horizontal;
    return axis;
}

std::shared_ptr<uw::ChartDataSet> dataSet(std::shared_ptr<uw::ChartAxis> x, std::shared_ptr<uw::ChartAxis> y,
                                          std::function<double(double)> fy, double start, double end,
                                          double step)
{
    auto set = std::make_shared<uw::ChartDataSet>();
    // The x binding carries a function and its inverse, here both the identity, which lets a value
    // on the axis be turned back into the parameter t. The y binding has no inverse.
    auto identity = [](double t) { return t; };
    set->bindings.push_back({identity, identity, std::move(x)});
    set->bindings.push_back({std::move(fy), {}, std::move(y)});
    set->start = start;
    set->end = end;
    set->step = step;
    return set;
}

// A chart drawn into a bitmap of its own.
struct ChartPicture
{
    explicit ChartPicture(wxSize size = wxSize(300, 200)) : bitmap(size.x, size.y, 24) {}

    // Layout measures label texts, so it needs the renderer already open on the bitmap. The pixels
    // are read after end() has closed the drawing.
    wxImage draw()
    {
        renderer.begin(bitmap);
        chart.layout(wxRect(bitmap.GetSize()), renderer);
        chart.draw(renderer);
        renderer.end();
        return bitmap.ConvertToImage();
    }
    // Opens and closes a pass of its own on the same renderer, so call it before or after draw(),
    // not inside another begin() and end().
    int measuredWidth(const ulvo::String& text)
    {
        renderer.begin(bitmap);
        renderer.setFont(chart.labelFont(), uw::Colour{});
        const int width = renderer.textExtent(text).width;
        renderer.end();
        return width;
    }

    // May be replaced between two drawings to resize the chart: draw() takes the layout size from
    // whatever bitmap is here.
    wxBitmap bitmap;
    uw::ChartRendererGC renderer;
    uw::Chart2D chart;
};

// Compares exactly, without tolerance, so it suits flat areas and sharp lines but not antialiased
// edges.
bool hasColour(const wxImage& image, int x, int y, const uw::Colour& colour)
{
    return image.GetRed(x, y) == colour.red && image.GetGreen(x, y) == colour.green &&
           image.GetBlue(x, y) == colour.blue;
}

TEST(Chart2D, WithoutLayersThePlotKeepsMarginsOfFourDigits)
{
    ChartPicture picture;
    const wxImage image = picture.draw();
    const int margin = picture.measuredWidth("0000");
    ASSERT_GT(margin, 0);
    // The width of four digits is kept free on all four sides, above and below as well.
    EXPECT_EQ(picture.chart.plotRect(), wxRect(margin, margin, 300 - 2 * margin, 200 - 2 * margin));
    const auto& style = picture.chart.style();
    EXPECT_TRUE(hasColour(image, margin / 2, 100, style[uw::Chart2D::ChartBackground]));
    // The border lies one pixel outside the plot rectangle: its left column is margin - 1 and its
    // right one 300 - margin, the first column after the plot.
    EXPECT_TRUE(hasColour(image, margin - 1, 100, style[uw::Chart2D::PlotBorder]));
    EXPECT_TRUE(hasColour(image, margin + 5, 100, style[uw::Chart2D::PlotBackground]));
    EXPECT_TRUE(hasColour(image, 300 - margin, 100, style[uw::Chart2D::PlotBorder]));
}

TEST(Chart2D, SharedAxesMakeOneRecordAndOppositeAxesGoAboveAndRight)
{
    ChartPicture picture;
    auto x = chartAxis(0, 10, true);
    auto y = chartAxis(0, 5, false);
    auto top = chartAxis(0, 100, true);
    top->oppositeSide = true;
    auto right = chartAxis(-1, 1, false);
    right->oppositeSide = true;
    auto square = [](double t) { return t * t; };
    picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(x, y, square, 0, 2, 0.1)));
    picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(x, y, square, 0, 1, 0.1)));
    picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(top, right, square, 0, 1, 0.1)));
    picture.draw();
    // Three layers name six axes, but the first two share x and y, which leaves x, y, top and
    // right. Two of these four are horizontal.
    ASSERT_EQ(picture.chart.axes().size(), 4u);
    EXPECT_EQ(picture.chart.xAxes().size(), 2u);
    const wxRect plot = picture.chart.plotRect();
    for (const uw::Chart2D::AxisRecord* record : picture.chart.axes())
    {
        // wxRect::GetBottom() and GetRight() give the last row and column inside the rectangle, so
        // the border below the plot is at GetBottom() + 1 and the one above it at y - 1.
        const wxRect& a = record->axisRect;
        if (record->axis == x)
            EXPECT_EQ(a.y + 1, plot.GetBottom() + 1) << "the bottom axis line lies on the plot border";
        else if (record->axis == top)
            EXPECT_EQ(a.GetBottom() - 1, plot.y - 1) << "the top axis line lies on the plot border";
        else if (record->axis == y)
            EXPECT_EQ(a.x + a.width, plot.x - 1);
        else
            EXPECT_EQ(a.x - 1, plot.GetRight() + 1);
    }
}

TEST(Chart2D, BottomAxisTicksHangBelowTheBorderAtTheGeneratorsPositions)
{
    ChartPicture picture;
    auto x = chartAxis(0, 10, true);
    x->grid = false;
    auto y = chartAxis(0, 1, false);
    y->grid = false;
    // The constant 2 lies outside the y range of 0 to 1, so no part of the curve belongs in the
    // plot.
    picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(
        x, y, [](double) { return 2.0; }, 0, 10, 1)));
    const wxImage image = picture.draw();
    const uw::Chart2D::AxisRecord* record = picture.chart.xAxes().front();
    // Stepping through the ticks changes the generator, so the test walks a copy and leaves the
    // chart's record alone.
    uw::AxisTickGen ticks = record->ticks;
    ticks.restart();
    std::vector<int> majors;
    uw::AxisTick tick;
    // Tick positions count from the left end of the axis rectangle. The generator may go on past
    // the end of the axis, and those ticks are left out; a tick exactly on the end, one past
    // GetRight(), still counts.
    while (ticks.next(tick))
        if (!tick.minor && record->axisRect.x + tick.position <= record->axisRect.GetRight() + 1)
            majors.push_back(record->axisRect.x + tick.position);
    // With fewer than two major ticks the comparison below would prove little.
    ASSERT_GE(majors.size(), 2u);
    // Major ticks are 5 pixels from the axis line, minor ones 3.
    const int line = record->axisRect.y + 1;
    // The row at line + 4 is beyond the reach of the minor ticks but still crosses the major ones,
    // so its inked columns must be the major positions. Both lists run from left to right and can
    // be compared directly.
    std::vector<int> inked;
    for (int px = 0; px < image.GetWidth(); ++px)
        if (hasColour(image, px, line + 4, picture.chart.style()[uw::Chart2D::AxisLine]))
            inked.push_back(px);
    EXPECT_EQ(inked, majors);
}

TEST(Chart2D, ZeroLineOnlyStrictlyInsideThePlot)
{
    // A zero that falls on either end of the range would coincide with the border, so only the
    // range with zero between its ends expects a line.
    const struct
    {
        double min, max;
        bool drawn;
    } cases[] = {{-10, 10, true}, {0, 10, false}, {1, 10, false}, {-10, 0, false}};
    for (const auto& c : cases)
    {
        ChartPicture picture;
        auto x = chartAxis(c.min, c.max, true);
        auto y = chartAxis(5, 6, false);
        picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(
            x, y, [](double) { return 100.0; }, 0, 1, 1)));
        const wxImage image = picture.draw();
        const wxRect plot = picture.chart.plotRect();
        int zeroColumns = 0;
        // The scan takes in the border column on each side, so a zero line drawn on the border by
        // mistake would be counted too.
        for (int px = plot.x - 1; px <= plot.GetRight() + 1; ++px)
            zeroColumns +=
                hasColour(image, px, plot.y + plot.height / 2, picture.chart.style()[uw::Chart2D::ZeroLine]);
        EXPECT_EQ(zeroColumns, c.drawn ? 1 : 0) << c.min << ".." << c.max;
    }
}

TEST(Chart2D, StepsDrawAStaircaseEndingExactlyAtTheEnd)
{
    ChartPicture picture;
    auto x = chartAxis(0, 10, true);
    auto y = chartAxis(0, 10, false);
    // Samples are taken at 0, 1 and 2, and the last step is cut short to finish at 2.5.
    auto layer = std::make_shared<uw::ChartLayer2DLine>(dataSet(
        x, y, [](double t) { return t * 2; }, 0, 2.5, 1));
    layer->setStraight(false);
    picture.chart.addLayer(layer);
    picture.draw();
    const auto px = [&](double v) { return layer->xScale() * v + layer->xOffset(); };
    const auto py = [&](double v) { return layer->yScale() * v + layer->yOffset(); };
    // Each value is held until the next sample and then jumps: 0 is held up to t = 1, where the
    // line rises to 2. The cut step holds 4 from 2 to 2.5 and ends with the jump to 5.
    const std::vector<std::pair<double, double>> expected = {{0, 0}, {1, 0},   {1, 2},  {2, 2},
                                                             {2, 4}, {2.5, 4}, {2.5, 5}};
    ASSERT_EQ(layer->points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(layer->points()[i].m_x, px(expected[i].first)) << i;
        EXPECT_DOUBLE_EQ(layer->points()[i].m_y, py(expected[i].second)) << i;
    }
    const wxRect plot = picture.chart.plotRect();
    EXPECT_DOUBLE_EQ(px(0), plot.x);
    // The end of the range maps to the plot's outer edge, one past its last pixel column. Pixel
    // rows grow downwards, so the lowest y value maps to plot.y + plot.height.
    EXPECT_DOUBLE_EQ(px(10), plot.x + plot.width);
    EXPECT_DOUBLE_EQ(py(0), plot.y + plot.height);
}

TEST(Chart2D, StepsThatNeverReachTheEndAreRefusedAndTinyStepsCapped)
{
    // Adding 0, a negative number or NaN never brings t up to the end, and an infinite step is no
    // usable distance either. The call counter shows that such a set is turned down before its
    // function is asked for a single value.
    for (double step : {0.0, -1.0, std::nan(""), double(INFINITY)})
    {
        ChartPicture picture;
        int calls = 0;
        auto layer = std::make_shared<uw::ChartLayer2DLine>(dataSet(
            chartAxis(0, 1, true), chartAxis(0, 1, false), [&calls](double t) { return ++calls, t; }, 0, 1,
            step));
        picture.chart.addLayer(layer);
        picture.draw();
        EXPECT_EQ(calls, 0) << step;
        EXPECT_TRUE(layer->points().empty()) << step;
    }
    // A step of 1e-12 over a span of 1 would mean 1e12 samples. The upper bound shows the cap at
    // work, the lower one that the set is still sampled and not refused.
    ChartPicture picture;
    long calls = 0;
    auto layer = std::make_shared<uw::ChartLayer2DLine>(dataSet(
        chartAxis(0, 1, true), chartAxis(0, 1, false), [&calls](double t) { return ++calls, t; }, 0, 1,
        1e-12));
    picture.chart.addLayer(layer);
    picture.draw();
    EXPECT_LE(calls, uw::ChartLayer2DLine::kMaxSamples + 1);
    EXPECT_GT(calls, uw::ChartLayer2DLine::kMaxSamples / 2);
}

TEST(Chart2D, ZeroSpansGiveFiniteTransformsAndValues)
{
    ChartPicture picture;
    // Both axes have equal ends, so a plain division of the plot size by the span would be a
    // division by zero.
    auto layer = std::make_shared<uw::ChartLayer2DLine>(dataSet(
        chartAxis(3, 3, true), chartAxis(1, 1, false), [](double t) { return t; }, 0, 1, 0.5));
    picture.chart.addLayer(layer);
    picture.draw();
    EXPECT_TRUE(std::isfinite(layer->xScale()));
    EXPECT_TRUE(std::isfinite(layer->yOffset()));
    const auto [xv, yv] = layer->valueAt(picture.chart.plotRect().x + 10);
    EXPECT_TRUE(std::isfinite(xv));
    EXPECT_TRUE(std::isfinite(yv));
}

TEST(Chart2D, ValueUnderTheMouseFollowsTheBackFunctionAndRounds)
{
    ChartPicture picture;
    auto layer = std::make_shared<uw::ChartLayer2DLine>(dataSet(
        chartAxis(0, 100, true), chartAxis(0, 200, false), [](double t) { return 2 * t; }, 0, 100, 1));
    picture.chart.addLayer(layer);
    picture.draw();
    const wxRect plot = picture.chart.plotRect();
    // The odd fraction puts the position between round values, so that the rounding has something
    // to do.
    const double pixel = plot.x + plot.width / 3.0 + 0.123;
    const auto [xv, yv] = layer->valueAt(pixel);
    // A span of 100 keeps one decimal.
    EXPECT_DOUBLE_EQ(xv, std::round((pixel - layer->xOffset()) / layer->xScale() * 10) / 10);
    // The y value belongs to the rounded x, not to the exact mouse position, so the two numbers
    // shown agree: an x of 33.4 goes with a y of 66.8.
    EXPECT_DOUBLE_EQ(yv, 2 * xv);
}

// Compares what a layer draws with and without keeping only each pixel column's extremes. The
// x axis spans as many units as the plot has pixels.
std::pair<wxImage, wxImage> decimatedAndFull(std::function<double(double)> fx,
                                             std::function<double(double)> fy, double step,
                                             std::pair<size_t, size_t>& pointCounts)
{
    std::pair<wxImage, wxImage> images;
    for (bool decimate : {true, false})
    {
        ChartPicture picture(wxSize(400, 250));
        auto xAxis = chartAxis(0, 100, true);
        auto set = dataSet(xAxis, chartAxis(-1.5, 1.5, false), fy, 0, 100, step);
        // Replaces only the forward function of the x binding; the axis and the inverse stay as
        // dataSet() set them.
        set->bindings[0].value = fx;
        auto layer = std::make_shared<uw::ChartLayer2DLine>(set);
        layer->setDecimation(decimate);
        picture.chart.addLayer(layer);
        // The plot's width is known only after a layout, so a first drawing finds it and the
        // second one uses it as the range.
        picture.draw();
        const int width = picture.chart.plotRect().width;
        xAxis->max = set->end = width;
        // The axis and the data set were changed directly, so the chart has to be told that its
        // layout is out of date.
        picture.chart.invalidate();
        (decimate ? images.first : images.second) = picture.draw();
        (decimate ? pointCounts.first : pointCounts.second) = layer->points().size();
        // The new range brings new labels. Had they changed the margins, one unit would no longer
        // be one pixel and the comparison would lose its basis.
        EXPECT_EQ(picture.chart.plotRect().width, width);
    }
    return images;
}

TEST(Chart2D, KeepingColumnExtremesDrawsTheSamePicture)
{
    // Samples that share their column's x exactly: every pixel equal.
    std::pair<size_t, size_t> points;
    // Rounding t down gives the samples of one column the same x, so dropping those between the
    // extremes cannot shift an edge by part of a pixel. That is why this comparison allows no
    // differing pixel.
    const auto [kept, full] =
        decimatedAndFull([](double t) { return std::floor(t); },
                         [](double t) { return std::sin(t * 37) * std::cos(t / 9); }, 0.003, points);
    // A step of 0.003 puts about 333 samples into a one-unit column; six kept of 333 is a
    // reduction of about 55 times, so a factor of 50 leaves a little room.
    EXPECT_LT(points.first * 50, points.second) << "at most six of some 333 samples per column are kept";
    ASSERT_EQ(kept.GetSize(), full.GetSize());
    long differing = 0;
    for (int y = 0; y < kept.GetHeight(); ++y)
        for (int x = 0; x < kept.GetWidth(); ++x)
            differing += kept.GetRed(x, y) != full.GetRed(x, y) ||
                         kept.GetGreen(x, y) != full.GetGreen(x, y) ||
                         kept.GetBlue(x, y) != full.GetBlue(x, y);
    EXPECT_EQ(differing, 0);
}

// The first and last row of each column where the red line covers at least `share` of a pixel
// of the white plot; -1 for a column without.
std::vector<std::pair<int, int>> inkRowsPerColumn(const wxImage& image, double share)
{
    // Red on white keeps the red channel high while green falls as the line covers more of the
    // pixel. A share of 0.5 therefore accepts green values up to 127.
    std::vector<std::pair<int, int>> rows(size_t(image.GetWidth()), {-1, -1});
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) <= 255 * (1 - share))
            {
                // Rows are visited from the top, so the first hit stays as the upper end while
                // each further hit moves the lower end down.
                if (rows[size_t(x)].first < 0)
                    rows[size_t(x)].first = y;
                rows[size_t(x)].second = y;
            }
    return rows;
}

// In every column the reduced drawing's ink starts and ends within a pixel of where the full
// drawing's does: no higher than its faintest ink, no lower than its solid ink.
TEST(Chart2D, TallRunsDrawnAsBandsReachAsFarAsEverySample)
{
    struct Case
    {
        const char* name;
        std::function<double(double)> fy;
    };
    const std::vector<Case> cases = {
        {"noise", [](double t) { return std::sin(t * 37) * std::cos(t / 9); }},
        {"square wave: flat runs end in jumps", [](double t) { return std::fmod(t, 20) < 10 ? 1.0 : -1.0; }},
        {"saw tooth: steep edges in one column", [](double t) { return std::fmod(t, 7) / 3.5 - 1; }},
        {"fast sine: turns in the middle of runs", [](double t) { return std::sin(t * 2.3); }},
    };
    for (const Case& c : cases)
    {
        std::pair<size_t, size_t> points;
        const auto [kept, full] = decimatedAndFull([](double t) { return t; }, c.fy, 0.003, points);
        EXPECT_LT(points.first * 50, points.second) << c.name;
        // The reduced drawing is measured at half coverage. The full one gives two limits: its
        // faint ink is the furthest the result may reach, its solid ink the least it must cover,
        // each with one pixel of tolerance.
        const auto keptRows = inkRowsPerColumn(kept, 0.5);
        const auto faint = inkRowsPerColumn(full, 0.2);
        const auto solid = inkRowsPerColumn(full, 0.8);
        for (size_t x = 0; x < keptRows.size(); ++x)
        {
            const auto [top, bottom] = keptRows[x];
            SCOPED_TRACE(testing::Message() << c.name << ", column " << x);
            if (top < 0)
            {
                // A column may stay empty in the reduced drawing only if the full one has no solid
                // ink there.
                EXPECT_LT(solid[x].first, 0);
                continue;
            }
            // The other way round, ink in the reduced drawing needs at least faint ink in the same
            // column of the full one.
            ASSERT_GE(faint[x].first, 0);
            EXPECT_GE(top, faint[x].first - 1);
            EXPECT_LE(bottom, faint[x].second + 1);
            if (solid[x].first >= 0)
            {
                EXPECT_LE(top, solid[x].first + 1);
                EXPECT_GE(bottom, solid[x].second - 1);
            }
        }
    }
}

TEST(Chart2D, BindingsThatReadBlocksGiveTheSamePointsWithoutACallASample)
{
    // Times 0 to 5000 in steps of 1 include both ends, which makes 5001 samples.
    std::vector<double> recorded(5001);
    for (size_t i = 0; i < recorded.size(); ++i)
        recorded[i] = std::sin(double(i) * 0.01) + (i % 3 == 0 ? 0.2 : 0);
    std::vector<std::vector<wxPoint2DDouble>> points;
    long singleCalls = 0;
    for (bool blocks : {false, true})
    {
        ChartPicture picture;
        auto set = dataSet(
            chartAxis(0, 5000, true), chartAxis(-2, 2, false),
            [&](double t) { return ++singleCalls, recorded[size_t(t)]; }, 0, 5000, 1);
        if (blocks)
        {
            // The pass without blocks runs first and does count calls. Clearing the counter here
            // makes the final check speak for the block pass alone.
            singleCalls = 0;
            set->bindings[1].values = [&](const double* times, double* values, size_t count)
            {
                for (size_t i = 0; i < count; ++i)
                    values[i] = recorded[size_t(times[i])];
            };
        }
        auto layer = std::make_shared<uw::ChartLayer2DLine>(set);
        layer->setStraight(false);
        picture.chart.addLayer(layer);
        picture.draw();
        points.push_back(layer->points());
    }
    EXPECT_EQ(singleCalls, 0);
    ASSERT_EQ(points[0].size(), points[1].size());
    for (size_t i = 0; i < points[0].size(); ++i)
        EXPECT_EQ(points[0][i], points[1][i]) << i;
}

// A long data set is reduced on several threads, each from the first column that begins in its
// share of the samples to the first that begins after it: points and picture are those of one
// pass over every sample, which per-sample bindings still get.
TEST(Chart2D, LongDataSetsReducedOnThreadsGiveWhatOnePassGives)
{
    struct Case
    {
        const char* name;
        std::function<double(double)> fx;
        std::function<double(double)> fy;
        double start;
        double end;
        double step;
    };
    const auto identity = [](double t) { return t; };
    const double nan = std::nan("");
    // The curves aim at the seams between shares: an x that turns back, 80000 missing samples in a
    // row, and a single column that never ends. In the last case steps of 0.75 from 0.25 reach
    // 187654.0, so the end at 187654.3 needs a sample of its own.
    const std::vector<Case> cases = {
        {"noise on a slow wave", identity,
         [](double t) { return std::sin(t * 1e-4) + 0.3 * std::sin(t * 0.37); }, 0, 199999, 1},
        {"a curve that goes back and forth", [](double t) { return 1e5 * (1 + std::sin(t * 1e-4)); },
         [](double t) { return std::cos(t * 3e-4) + 0.2 * std::sin(t); }, 0, 2e5, 1},
        {"a gap longer than a thread's share", identity,
         [nan](double t) { return t > 6e4 && t < 1.4e5 ? nan : std::sin(t * 0.01); }, 0, 2e5, 1},
        {"every sample in one column", [](double) { return 1e5; }, [](double t) { return std::sin(t * 0.3); },
         0, 2e5, 1},
        {"an end between samples", identity, [](double t) { return std::sin(t * 0.02); }, 0.25, 187654.3,
         0.75},
    };
    // Remembered so that the block functions can tell whether they run on another thread than the
    // one that draws.
    const std::thread::id drawing = std::this_thread::get_id();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<wxPoint2DDouble>> points;
        std::vector<wxImage> images;
        // Atomic because block functions on several threads may write it at the same time.
        std::atomic<bool> elsewhere{false};
        for (bool blocks : {false, true})
        {
            ChartPicture picture(wxSize(600, 300));
            auto set =
                dataSet(chartAxis(0, 2e5, true), chartAxis(-1.5, 1.5, false), c.fy, c.start, c.end, c.step);
            set->bindings[0].value = c.fx;
            // Each block function holds its own copy of the per-sample function and calls it for
            // every time in the block, so both passes see the same values.
            if (blocks)
                for (auto& binding : set->bindings)
                    binding.values = [&, f = binding.value](const double* times, double* values, size_t count)
                    {
                        elsewhere = elsewhere || std::this_thread::get_id() != drawing;
                        for (size_t i = 0; i < count; ++i)
                            values[i] = f(times[i]);
                    };
            auto layer = std::make_shared<uw::ChartLayer2DLine>(set);
            picture.chart.addLayer(layer);
            images.push_back(picture.draw());
            points.push_back(layer->points());
        }
        // With one processor, or when the count is unknown and reported as 0, there may be no
        // second thread to expect.
        if (std::thread::hardware_concurrency() > 1)
        {
            EXPECT_TRUE(elsewhere);
        }
        EXPECT_EQ(points[0], points[1]);
        ASSERT_EQ(images[0].GetSize(), images[1].GetSize());
        // wxImage stores three bytes for each pixel, so this compares the whole pictures byte for
        // byte.
        EXPECT_EQ(0, std::memcmp(images[0].GetData(), images[1].GetData(),
                                 size_t(images[0].GetWidth()) * size_t(images[0].GetHeight()) * 3));
    }
}

class Chart2DViewTest : public ShownFrameFixture
{
};

TEST_F(Chart2DViewTest, CursorReadOutGoesToTheStatusLineAndClearsOutsideThePlot)
{
    frame->CreateStatusBar();
    // The status text goes to a frame set for the whole program, not to the view's parent, so it
    // has to be set before the first mouse event.
    uw::setStatusTextFrame(frame);
    auto* view = new uw::Chart2DView(frame);
    view->SetSize(frame->GetClientSize());
    view->addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(
        chartAxis(0, 10, true), chartAxis(0, 100, false), [](double t) { return t * t; }, 0, 10, 0.5)));
    // Forces a paint now: the plot rectangle used for the mouse positions below is empty until the
    // chart has been laid out.
    view->Refresh();
    view->Update();
    settle();
    const wxRect plot = view->chart().plotRect();
    ASSERT_FALSE(plot.IsEmpty());

    // Hands the event straight to the view, so the test does not depend on where the real pointer
    // is.
    auto move = [view](wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetPosition(at);
        view->ProcessWindowEvent(event);
    };
    move(wxEVT_MOTION, wxPoint(plot.x + plot.width / 2, plot.y + 5));
    const wxString inside = frame->GetStatusBar()->GetStatusText(0);
    EXPECT_TRUE(inside.StartsWith("X = ")) << inside;
    EXPECT_NE(inside.Find(", Y = "), wxNOT_FOUND) << inside;
    move(wxEVT_MOTION, wxPoint(plot.x - 3, plot.y + 5));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    // Going back inside puts a text on the status line again; otherwise the leave event would have
    // nothing to clear.
    move(wxEVT_MOTION, wxPoint(plot.x + 1, plot.y + 1));
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0), "");
    move(wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    // The line is already empty here, so a text that still reached the old frame would show.
    uw::setStatusTextFrame(nullptr);
    uw::showStatusText("no frame");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
}

} // namespace
namespace
{

// The ink of dark text in a part of a chart picture.
struct InkBounds
{
    // The starting values are inside out, so the first inked pixel sets all four. Without ink, top
    // stays INT_MAX and right stays -1, which fails the checks for the topmost and the last label
    // instead of passing them.
    int left = INT_MAX;
    int right = -1;
    int top = INT_MAX;
    int bottom = -1;
};

InkBounds inkIn(const wxImage& image, const wxRect& area)
{
    InkBounds ink;
    // Callers may pass an area that reaches beyond the picture, as the one below the x axis does;
    // reading is limited to what exists.
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x)
            if (image.GetRed(x, y) < 160)
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The position along the axis of the last tick inside the plot whose label the generator
// keeps (it drops labels that would run into the one before).
int lastLabelledPosition(ChartPicture& picture, const uw::Chart2D::AxisRecord& record, int length)
{
    auto metrics = std::make_shared<uw::ChartAxisTickGenMetrics>();
    metrics->setRenderer(&picture.renderer);
    // Labels are measured with the renderer, so it must be open and hold the record's label font
    // before the generator is set up. This needs the chart's own drawing to be finished.
    picture.renderer.begin(picture.bitmap);
    picture.renderer.setFont(record.labelFont, uw::Colour{});
    // The copy gets its own metrics and is set up again with the same bounds and the given length,
    // which repeats the chart's choice of labels without touching its record.
    uw::AxisTickGen ticks = record.ticks;
    ticks.setFontMetrics(metrics);
    const uw::ChartAxis& axis = *record.axis;
    ticks.setup(ticks.lower(), ticks.upper(), std::uint32_t(length), metrics, axis.timeFormat,
                axis.horizontal, axis.logarithmic);
    ticks.restart();
    uw::AxisTick tick;
    // Stays -1 when no tick within the length keeps its label.
    int last = -1;
    ulvo::String label;
    while (ticks.next(tick))
    {
        if (!tick.labelled || tick.position > length)
            continue;
        // An empty label is how the generator reports one that it dropped for lack of room.
        int extent = 0;
        ticks.currentLabel(extent, label);
        if (!label.empty())
            last = tick.position;
    }
    picture.renderer.end();
    return last;
}

TEST(Chart2D, EveryLabelOfATickInsideThePlotIsDrawnWhole)
{
    const struct
    {
        double xMax;
        double yMin;
        double yMax;
    } ranges[] = {{10, 0, 10}, {20000, -1, 1}, {10, 0, 1000}, {10, 0, 100}};
    // Resizing changes the ticks and with them the labels' widths.
    const wxSize sizes[] = {{300, 120}, {300, 900}, {420, 160}, {300, 200}, {300, 600}};
    for (const auto& range : ranges)
    {
        // One chart goes through all the sizes, so a margin left over from an earlier size would
        // show up as a cut label.
        ChartPicture picture;
        picture.chart.addLayer(std::make_shared<uw::ChartLayer2DLine>(dataSet(
            chartAxis(0, range.xMax, true), chartAxis(range.yMin, range.yMax, false),
            [](double t) { return t; }, 0, range.xMax, range.xMax / 10)));
        for (const wxSize& size : sizes)
        {
            SCOPED_TRACE(testing::Message()
                         << range.xMax << " x " << range.yMax << " at " << size.x << "x" << size.y);
            picture.bitmap = wxBitmap(size.x, size.y, 24);
            const wxImage image = picture.draw();
            const wxRect plot = picture.chart.plotRect();
            const uw::Chart2D::AxisRecord* x = picture.chart.xAxes().front();
            const uw::Chart2D::AxisRecord* y = picture.chart.yAxes().front();
            // Left of the y ticks and below the x ticks only labels are drawn.
            const int yLine = y->axisRect.x + y->axisRect.width;
            // Stops 5 pixels short of the axis line, the length of a major tick, so that tick
            // marks are not taken for label ink.
            const InkBounds left = inkIn(image, wxRect(0, 0, yLine - 5, size.y));
            const int xLine = x->axisRect.y + 1;
            const InkBounds below = inkIn(image, wxRect(0, xLine + 6, size.x, size.y));
            EXPECT_GE(left.left, 1) << "y labels touch the left edge";
            // Positions on the y axis count upwards from its lower end, while pixel rows count
            // downwards.
            const int topLabel = y->axisRect.GetBottom() - lastLabelledPosition(picture, *y, plot.height);
            const int endLabel = x->axisRect.x + lastLabelledPosition(picture, *x, plot.width);
            // A label is centred on its tick, so a whole one has ink above the tick's row, and the
            // last one along x has ink to the right of its tick's column.
            EXPECT_LT(left.top, topLabel) << "the topmost label";
            EXPECT_GE(left.top, 1);
            EXPECT_GT(below.right, endLabel) << "the last label along x";
            EXPECT_EQ(lastLabelledPosition(picture, *x, plot.width), plot.width)
                << "the range's end is labelled";
            // The last column is size.x - 1, so ink up to size.x - 2 leaves one free pixel at the
            // edge; the same holds for the bottom row.
            EXPECT_LE(below.right, size.x - 2);
            EXPECT_LE(below.bottom, size.y - 2);
        }
    }
}

} // namespace
