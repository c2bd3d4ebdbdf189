#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_categoryaxisrenderer.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <set>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// A white bitmap with a memory context on it, measuring in the running GUI font.
class AxisCanvas
{
public:
    AxisCanvas(int width = 260, int height = 120) : m_bitmap(width, height, 24), m_dc(m_bitmap)
    {
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
        m_dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        m_dc.SetTextForeground(*wxBLACK);
    }
    wxDC& dc() { return m_dc; }
    wxImage image()
    {
        m_dc.SelectObject(wxNullBitmap);
        return m_bitmap.ConvertToImage();
    }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

bool inked(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
}

std::vector<int> inkedColumns(const wxImage& image, int y)
{
    std::vector<int> columns;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (inked(image, x, y))
            columns.push_back(x);
    return columns;
}

// Tick slots as the generator hands them out after the renderer's last pass.
std::vector<uw::AxisTick> generatorTicks(const uw::AxisRenderer& axis)
{
    uw::AxisTickGen ticks = axis.tickGen();
    ticks.restart();
    std::vector<uw::AxisTick> slots;
    uw::AxisTick tick;
    while (ticks.next(tick))
        slots.push_back(tick);
    return slots;
}

const wxRect kPlot(10, 10, 200, 50);

TEST(AxisRenderer, HorizontalTicksLieAtTheGeneratorsPositionsInsideThePlot)
{
    AxisCanvas canvas;
    uw::AxisRenderer axis;
    axis.setRange(0, 100);
    axis.drawTicks(canvas.dc(), kPlot, false);
    const wxImage image = canvas.image();

    std::vector<int> expected;
    std::vector<int> majors;
    for (const uw::AxisTick& tick : generatorTicks(axis))
    {
        if (tick.position > kPlot.width - 1)
            continue;
        expected.push_back(kPlot.x + tick.position);
        if (!tick.minor)
            majors.push_back(kPlot.x + tick.position);
    }
    ASSERT_GT(majors.size(), 2u);
    EXPECT_EQ(expected.front(), 10);
    EXPECT_EQ(expected.back(), 209) << "the upper end lies on the plot's last column";
    const int axisLine = kPlot.y + kPlot.height;
    EXPECT_EQ(inkedColumns(image, axisLine), expected);
    EXPECT_FALSE(inked(image, 210, axisLine));
    // Major ticks are 4 pixels long, minor ones 2, both starting just below the plot.
    EXPECT_EQ(inkedColumns(image, axisLine + 3), majors);
    EXPECT_TRUE(inkedColumns(image, axisLine + 4).empty());
    EXPECT_TRUE(inkedColumns(image, axisLine - 1).empty());
}

TEST(AxisRenderer, LabelsStartSixPixelsBelowTheAxisLineAndMeasureCoversThem)
{
    AxisCanvas canvas;
    uw::AxisRenderer axis;
    axis.setRange(0, 100);
    axis.hideGrid();
    const wxRect measured = axis.measure(canvas.dc(), kPlot);
    axis.draw(canvas.dc(), kPlot);
    const wxImage image = canvas.image();

    const int axisLine = kPlot.y + kPlot.height;
    wxRect ink;
    for (int y = axisLine + 4; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (inked(image, x, y))
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(inkedColumns(image, axisLine + 4).empty());
    EXPECT_TRUE(inkedColumns(image, axisLine + 5).empty());
    EXPECT_GE(ink.y, axisLine + 6);
    EXPECT_TRUE(measured.Contains(ink))
        << "measured " << measured.x << "," << measured.y << " " << measured.width << "x" << measured.height;
    EXPECT_EQ(measured.y, axisLine + 6 - 6) << "grown up to the axis line by gap and major tick";
}

// A plot ending near the window's edge: the last label moves left to end before the given
// column, the others stay centred on their ticks.
TEST(AxisRenderer, HorizontalLabelsEndBeforeTheirRightColumn)
{
    AxisCanvas canvas;
    uw::AxisRenderer axis;
    axis.setRange(0, 100);
    axis.hideGrid();
    const wxRect free = axis.measure(canvas.dc(), kPlot);
    const int edge = kPlot.GetRight() + 2;
    ASSERT_GT(free.GetRight(), edge) << "the last label reaches past the edge unless moved";
    axis.setLabelRight(edge);
    const wxRect kept = axis.measure(canvas.dc(), kPlot);
    EXPECT_EQ(kept.GetRight(), edge);
    EXPECT_EQ(kept.x, free.x) << "the first label stays where it was";
    EXPECT_EQ(kept.height, free.height);
}

TEST(AxisRenderer, AnEmptyOrInvertedRangeDrawsAndMeasuresNothing)
{
    for (const auto& range : {std::pair{0.0, 0.0}, std::pair{5.0, 1.0}})
    {
        AxisCanvas canvas;
        uw::AxisRenderer axis;
        axis.setRange(range.first, range.second);
        EXPECT_TRUE(axis.measure(canvas.dc(), kPlot).IsEmpty());
        axis.draw(canvas.dc(), kPlot);
        const wxImage image = canvas.image();
        for (int y = 0; y < image.GetHeight(); ++y)
            ASSERT_TRUE(inkedColumns(image, y).empty())
                << range.first << ".." << range.second << " row " << y;
    }
}

TEST(AxisRenderer, AFlippedVerticalAxisDrawsRightOfThePlot)
{
    AxisCanvas canvas;
    uw::AxisRenderer axis;
    axis.setRange(-5, 5);
    uw::AxisStyle style;
    style.horizontal = false;
    style.flipped = true;
    style.grid = false;
    axis.setStyle(style);
    const wxRect plot(10, 10, 100, 100);
    axis.draw(canvas.dc(), plot);
    const wxImage image = canvas.image();
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (inked(image, x, y))
            {
                ++ink;
                ASSERT_GT(x, plot.GetRight() + 1) << "ink at " << x << "," << y;
            }
    EXPECT_GT(ink, 0);
}

TEST(AxisRenderer, MinorGridOnlyAtMinorSlotsAndMajorGridOnlyAtMajorOnes)
{
    AxisCanvas canvas;
    uw::AxisRenderer axis;
    axis.setRange(0, 100);
    axis.setMinorGridColour(uw::SmartColour(wxColour(0, 255, 0)));
    axis.setMajorGridColour(uw::SmartColour(wxColour(0, 0, 255)));
    axis.drawMinorGrid(canvas.dc(), kPlot);
    axis.drawMajorGrid(canvas.dc(), kPlot);
    const wxImage image = canvas.image();
    std::set<int> minors;
    std::set<int> majors;
    for (const uw::AxisTick& tick : generatorTicks(axis))
        if (tick.position <= kPlot.width - 1)
            (tick.minor ? minors : majors).insert(kPlot.x + tick.position);
    const int row = kPlot.y + 20;
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        const bool green = image.GetGreen(x, row) == 255 && image.GetRed(x, row) == 0;
        const bool blue =
            image.GetBlue(x, row) == 255 && image.GetRed(x, row) == 0 && image.GetGreen(x, row) == 0;
        EXPECT_EQ(green, minors.count(x) == 1) << x;
        EXPECT_EQ(blue, majors.count(x) == 1) << x;
    }
    EXPECT_TRUE(inkedColumns(image, kPlot.y - 1).empty());
    EXPECT_TRUE(inkedColumns(image, kPlot.GetBottom() + 2).empty());
}

TEST(CategoryAxisRenderer, CountsFactorIntoPrimesOfTheIntervals)
{
    const struct
    {
        int count;
        std::vector<int> factors;
        int initialStep;
    } cases[] = {
        {0, {}, 1},      {1, {}, 1}, {2, {}, 1}, {8, {7}, 7}, {13, {2, 2, 3}, 4}, {101, {2, 2, 5, 5}, 20},
        {10, {3, 3}, 3},
    };
    for (const auto& c : cases)
    {
        uw::CategoryAxisRenderer axis;
        axis.setCount(c.count);
        EXPECT_EQ(axis.factors(), c.factors) << c.count;
        EXPECT_EQ(axis.initialStep(), c.initialStep) << c.count;
    }
}

uw::CategoryAxisRenderer numberedAxis(int count)
{
    uw::CategoryAxisRenderer axis;
    axis.setCount(count);
    axis.setLabelProvider([](int index) { return ulvo::toString(index); });
    return axis;
}

TEST(CategoryAxisRenderer, FewerThanTwoPositionsDrawNothing)
{
    for (int count : {0, 1})
    {
        AxisCanvas canvas;
        uw::CategoryAxisRenderer axis = numberedAxis(count);
        axis.draw(canvas.dc(), wxRect(10, 10, 200, 20));
        EXPECT_TRUE(axis.labelledPositions().empty());
        const wxImage image = canvas.image();
        for (int y = 0; y < image.GetHeight(); ++y)
            ASSERT_TRUE(inkedColumns(image, y).empty()) << count;
    }
}

TEST(CategoryAxisRenderer, LabelsEndsFirstThenDividingStepsThenTheRest)
{
    AxisCanvas canvas(900, 80);
    uw::CategoryAxisRenderer axis = numberedAxis(13);
    axis.draw(canvas.dc(), wxRect(10, 10, 840, 20));
    EXPECT_EQ(axis.labelledPositions(), (std::vector<int>{0, 12, 4, 8, 1, 2, 3, 5, 6, 7, 9, 10, 11}));
}

TEST(CategoryAxisRenderer, TwoPositionsAreBothLabelledWithoutMinorTicks)
{
    AxisCanvas canvas;
    uw::CategoryAxisRenderer axis = numberedAxis(2);
    const wxRect rect(10, 10, 200, 20);
    axis.draw(canvas.dc(), rect);
    EXPECT_EQ(axis.labelledPositions(), (std::vector<int>{0, 1}));
    const wxImage image = canvas.image();
    // Major ticks are 5 pixels (length + 1) from the anchor below the rectangle.
    const int anchor = rect.y + rect.height;
    EXPECT_TRUE(inked(image, 10, anchor + 4));
    EXPECT_TRUE(inked(image, 210, anchor + 4));
    EXPECT_EQ(inkedColumns(image, anchor + 1), (std::vector<int>{10, 210}));
}

TEST(CategoryAxisRenderer, AShortAxisKeepsOnlyTheFirstLabelWithItsTick)
{
    AxisCanvas canvas;
    uw::CategoryAxisRenderer axis = numberedAxis(13);
    const wxRect rect(10, 10, 6, 20);
    axis.draw(canvas.dc(), rect);
    EXPECT_EQ(axis.labelledPositions(), (std::vector<int>{0}));
    const wxImage image = canvas.image();
    EXPECT_TRUE(inked(image, 10, rect.y + rect.height + 4)) << "the first label's major tick";
}

TEST(CategoryAxisRenderer, MinorTicksSkipLabelledPositionsAndStayApart)
{
    AxisCanvas canvas(700, 80);
    uw::CategoryAxisRenderer axis = numberedAxis(101);
    const wxRect rect(10, 10, 600, 20);
    axis.draw(canvas.dc(), rect);
    const std::vector<int>& labelled = axis.labelledPositions();
    ASSERT_GE(labelled.size(), 2u);
    ASSERT_LT(labelled.size(), 101u) << "some positions stay unlabelled at this width";
    const wxImage image = canvas.image();
    std::set<int> majorColumns;
    for (int index : labelled)
        majorColumns.insert(rect.x + index * rect.width / 100);
    // Rows the minor ticks (3 long) do not reach show the major ticks only.
    EXPECT_EQ(inkedColumns(image, rect.y + rect.height + 4),
              std::vector<int>(majorColumns.begin(), majorColumns.end()));
    const std::vector<int> all = inkedColumns(image, rect.y + rect.height + 1);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GT(all[i] - all[i - 1], 1) << "ticks at " << all[i - 1] << " and " << all[i];
}

} // namespace
