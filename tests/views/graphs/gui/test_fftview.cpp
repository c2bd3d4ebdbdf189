/*
 * Exercises an FFT view through its panel, its configuration dialog and a workspace archive, and
 * compares its spectrum with one that Python computes from the same samples. A test changes
 * settings on the panel, pumps GUI events until the worker has answered, and then reads the
 * notice, the spectrum or the painted pixels. The fixtures build on one another: the first hosts
 * the view over the default log, the next replaces that log by a generated sine whose file name
 * comes from the test parameter.
 */
#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_registration.h"

#include "log_channelsmodel.h"

#include "../../../fixtures/fixture_folder.h"
#include "graphs_test_fixture.h"
#include "python_oracle.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <tuple>

namespace
{

using ryn::FFTView;
using ryn::FFTViewPanel;

class FFTViewTest : public PlotViewTest
{
protected:
    void SetUp() override
    {
        PlotViewTest::SetUp();
        // The workspace test depends on this registration: loading makes the view from its type
        // name, and findAddView() looks up the entries by name.
        ryn::registerPlotViewTypes();
        view = host(new FFTView(frame));
    }
    void TearDown() override
    {
        // The view lets go of the project before the base fixture tears down; the project itself
        // is a member and outlives TearDown().
        view->setProject(nullptr);
        PlotViewTest::TearDown();
    }
    FFTViewPanel& panel() { return view->panel(); }
    FFTView* view = nullptr;
};

TEST_F(FFTViewTest, ANewViewStartsLogarithmicWithWindowAndOverlapAndEvenStampsGiveTheFrequencies)
{
    const ryn::FFTSettings& s = panel().settings();
    EXPECT_TRUE(s.x_scale.is_logarithmic);
    EXPECT_TRUE(s.y_scale.is_logarithmic);
    EXPECT_TRUE(s.window_data);
    EXPECT_TRUE(s.overlap);
    EXPECT_EQ(s.smoothing, 1.0);
    // A range unlike the automatic one, so that the reset by the channel change below can be seen.
    panel().setXUserRange({1, 2});
    // Takes whichever of the two channels is not the current one, because setting the same channel
    // again counts as no change.
    panel().setChannel(panel().channel() == L"Index" ? L"TimeLow" : L"Index");
    // The records carry their own times, 100 us apart: three decades up to 5 kHz.
    EXPECT_DOUBLE_EQ(panel().channelRate(), 10000.0);
    // Half the rate is the upper end, 10000 / 2 = 5000, and a thousandth of that the lower one, 5.
    EXPECT_EQ(s.x_scale.automatic, ryn::ValueRange({5, 5000}));
    EXPECT_EQ(s.x_scale.user_range, s.x_scale.automatic) << "a new channel resets the user range";
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return panel().worker().generation() > 0; }));
}

// The channel's label and the frequency title share the bottom line: on a small view the label
// ends short of the title, and the view's own size, at which a new view opens, shows it whole.
TEST_F(FFTViewTest, TheChannelsLabelKeepsOffTheAxisTitleAndTheViewsOwnSizeShowsItWhole)
{
    const ulvo::String name = L"Front Left Wheel Speed Filtered";
    projecttest::addMathsChannel(project, name);
    panel().setChannel(name);
    // The label's full width in the panel's font, units included, as the measure for cut and
    // uncut.
    const int whole =
        panel().GetTextExtent(project.getChannelsModel()->getLabelWithUnits(ryn::ChannelName(name))).x;
    const wxSize own = view->GetBestSize();
    for (const wxSize& size : {wxSize(200, 200), own})
    {
        SCOPED_TRACE(size.x);
        const wxRect legend = panel().legendRect(size);
        ASSERT_FALSE(legend.IsEmpty());
        EXPECT_LT(legend.GetRight(), panel().xTitleRect(size).x);
    }
    // At 200 pixels the label has to be cut to stay clear of the title; at the best size it has
    // its full width.
    EXPECT_LT(panel().legendRect(wxSize(200, 200)).width, whole);
    EXPECT_EQ(panel().legendRect(own).width, whole);
}

TEST_F(FFTViewTest, UnchangedValuesMarkNothingAndToggledOnesMarkEachTime)
{
    panel().setChannel(L"Index");
    // Choosing the channel the first time may mark the project too, so the record is emptied
    // before the counting starts.
    mainFrame.calls.clear();
    panel().setChannel(L"Index");
    panel().setYUserRange(panel().settings().y_scale.user_range);
    EXPECT_EQ(mainFrame.count("modified"), 0u);
    panel().setXUserRange(panel().settings().x_scale.user_range);
    EXPECT_EQ(mainFrame.count("modified"), 1u) << "the X range marks even when equal";
    view->configure();
    settle();
    ryn::FFTViewConfigPlot& page = view->configDialog()->plotPage();
    click(page.windowBox());
    click(page.windowBox());
    EXPECT_TRUE(panel().settings().window_data);
    // One mark from the X range and one from each of the two clicks, although the second click
    // brings the setting back to where it began.
    EXPECT_EQ(mainFrame.count("modified"), 3u);
    view->configure();
    EXPECT_EQ(&view->configDialog()->plotPage(), &page) << "one dialog per view";
}

TEST_F(FFTViewTest, TheSettingsComeBackFromAWorkspaceAndTheChannelListGivesTheChannel)
{
    panel().setChannel(L"Index");
    panel().setOverlap(false);
    panel().setSmoothing(3.5);
    panel().setYAutomatic(false);
    panel().setYUserRange({1e-3, 10});
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    // serializeWindow() works in both directions on a wxWindow pointer: here it reads the view to
    // save, and further down it fills a null pointer with the view it makes.
    wxWindow* saved = view;
    serializeWindow(out, saved, frame);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    // Binds the project to the loading archive before the view is read, and keeps it bound to the
    // end of the test.
    ulvo::ArchiveContextScope bound(in, &project);
    ASSERT_TRUE(in.enterChild(L"view"));
    wxWindow* made = nullptr;
    serializeWindow(in, made, frame);
    auto* restored = dynamic_cast<FFTView*>(made);
    ASSERT_NE(restored, nullptr) << "made through the name FFTView";
    const ryn::FFTSettings& s = restored->panel().settings();
    EXPECT_EQ(s.channel, L"Index");
    EXPECT_FALSE(s.overlap);
    EXPECT_EQ(s.smoothing, 3.5);
    EXPECT_TRUE(s.y_scale.is_user_scale);
    EXPECT_EQ(s.y_scale.user_range, ryn::ValueRange({1e-3, 10}));
    // This second view is unknown to TearDown(), which detaches only the hosted one, so it is
    // detached and destroyed here.
    restored->setProject(nullptr);
    restored->Destroy();

    const AddViewEntry* entry = findAddView(L"FFTView");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->channelListOnly);
    ASSERT_TRUE(entry->build && entry->setChannel);
    // The entry acts on the view passed to it. That is the hosted view, still on "Index", so
    // "TimeLow" is a visible change.
    entry->setChannel(*view, L"TimeLow");
    EXPECT_EQ(panel().channel(), L"TimeLow");
    const AddViewEntry* histogram = findAddView(L"HistogramView");
    ASSERT_TRUE(histogram != nullptr && histogram->build && histogram->setChannel);
    ASSERT_TRUE(findAddView(L"XYPlotView")->build);
}

// A 10 Hz sine logged at 500 Hz by a logger that stamps every record, evenly ("sine") or not
// ("sinejitter").
class FFTSineTest : public FFTViewTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Runs before SetUp() opens the log, which must exist by then. A constructor cannot use the
    // ASSERT macros, so the result is kept and the tests check it first.
    FFTSineTest() { m_made = m_sines.generate("sine", {}, "make_wnlog.py"); }
    std::string logPath() const override { return m_sines.path(std::string(GetParam()) + ".wnlog"); }
    // Until the worker answered the newest request.
    bool awaitSpectrum()
    {
        return ulvo::testing::pumpGuiUntil([&] { return !panel().calculating(); });
    }
    // The panel's picture as the canvas paints it.
    wxImage painted()
    {
        wxBitmap target(panel().GetClientSize());
        wxMemoryDC dc(target);
        // Invalidating first makes the canvas draw anew instead of reusing a picture from before
        // the last change. The memory DC only gives it something to paint on; the result is read
        // from the canvas's base image.
        panel().canvas().invalidate();
        panel().canvas().paint(dc, false);
        return panel().canvas().baseImage().bitmap().ConvertToImage();
    }
    std::size_t linePixels()
    {
        const wxImage image = painted();
        const wxColour line = ulvo::gui::wx::toWxColour(panel().lineColour().colour());
        // GetRight() and GetBottom() name the last column and row inside the rectangle, so the
        // loops below leave those two out. Only pixels of exactly the line's colour count; blended
        // ones at its edges do not.
        const wxRect& r = panel().plotRect();
        std::size_t n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += image.GetRed(x, y) == line.Red() && image.GetGreen(x, y) == line.Green() &&
                     image.GetBlue(x, y) == line.Blue();
        return n;
    }
    std::string samples() const
    {
        const std::vector<std::uint8_t> bytes = m_sines.bytes(std::string(GetParam()) + ".samples");
        return std::string(bytes.begin(), bytes.end());
    }

    ulvo::testing::FixtureFolder m_sines;
    bool m_made = false;
};

TEST_P(FFTSineTest, TheSpectrumPeaksAtTheSineAndMatchesNumpy)
{
    ASSERT_TRUE(m_made);
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "scipy is not installed (scripts/install-deps.sh installs it)";
    panel().setChannel(L"Sine");
    ASSERT_TRUE(awaitSpectrum());
    EXPECT_EQ(ulvo::toUtf8(panel().notice()), "");
    const ryn::Spectrum spectrum = panel().spectrum();
    // The oracle is called with the same 4096, so both sides must cut the samples into segments of
    // equal length for the comparison to hold.
    ASSERT_EQ(spectrum.segment, 4096u);
    const std::vector<std::string> lines =
        ryn::testing::runPythonOracle("views/graph_data_oracle.py", "logwelch 4096 1 1 1", samples());
    // The oracle answers with the frequencies, the densities and the sampling rate, one line each.
    ASSERT_EQ(lines.size(), 3u);
    const double rate = ryn::testing::pythonOracleNumbers({lines[2]}).at(0);
    // An evenly stamped log reads as its fixed rate, not as a variable one without frequencies.
    if (std::string(GetParam()) == "sine")
    {
        EXPECT_DOUBLE_EQ(rate, 500.0);
    }
    EXPECT_NEAR(panel().channelRate(), rate, 1e-9 * rate);
    // For a rate of 500 Hz the automatic axis runs from 500 / 2000 = 0.25 to 500 / 2 = 250 Hz.
    EXPECT_NEAR(panel().settings().x_scale.automatic.minimum, rate / 2000, 1e-9);
    EXPECT_NEAR(panel().settings().x_scale.automatic.maximum, rate / 2, 1e-9);
    const std::vector<double> frequencies = ryn::testing::pythonOracleNumbers({lines[0]});
    const std::vector<double> density = ryn::testing::pythonOracleNumbers({lines[1]});
    ASSERT_EQ(density.size(), spectrum.density.size());
    const double peak = *std::max_element(density.begin(), density.end());
    for (std::size_t k = 0; k < density.size(); ++k)
    {
        // The tolerance is purely relative, so a frequency of 0 has to match exactly.
        ASSERT_NEAR(spectrum.frequencies[k], frequencies[k], 1e-9 * frequencies[k]) << k;
        // Far from the peak the density can be so small that rounding alone exceeds a relative
        // tolerance; the share of the peak gives those entries an absolute floor.
        ASSERT_NEAR(spectrum.density[k], density[k], 1e-8 * density[k] + 1e-15 * peak) << k;
    }
    // The search leaves out the first entry. The tolerance is the rate over the segment length,
    // 500 / 4096 or about 0.12 Hz, so the peak may be one frequency step off 10 Hz.
    const auto top = std::max_element(spectrum.density.begin() + 1, spectrum.density.end());
    EXPECT_NEAR(spectrum.frequencies[std::size_t(top - spectrum.density.begin())], 10.0, rate / 4096);
    EXPECT_GT(linePixels(), 100u) << "drawn on the logarithmic axes";

    // X is linear for the entire log and logarithmic for the selection, while Y is linear in both.
    // With the logarithmic pair above, three combinations of axes get drawn.
    for (DataRangeMode mode : {DataRangeMode::EntireLog, DataRangeMode::Selection})
    {
        ryn::DataRange range;
        range.mode = mode;
        panel().setDataRange(range);
        panel().setXLogarithmic(mode == DataRangeMode::Selection);
        panel().setYLogarithmic(false);
        ASSERT_TRUE(awaitSpectrum());
        EXPECT_EQ(ulvo::toUtf8(panel().notice()), "") << int(mode);
        EXPECT_GT(linePixels(), 100u) << "drawn on linear axes, mode " << int(mode);
    }
}

TEST_P(FFTSineTest, TheLastFrequencyLabelEndsInsideThePlot)
{
    ASSERT_TRUE(m_made);
    panel().setChannel(L"Sine");
    panel().setXLogarithmic(false);
    ASSERT_TRUE(awaitSpectrum());
    // With X linear the axis ends near 250 Hz, so a label can belong to the plot's very edge,
    // where centring it on its tick would push it outside. The tolerance of 1 leaves room for the
    // uneven log's rate.
    ASSERT_NEAR(panel().settings().x_scale.inForce().maximum, 250, 1);
    const wxImage image = painted();
    const wxRect& r = panel().plotRect();
    const auto rgb = [&](int x, int y)
    { return std::make_tuple(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // The top right corner pixel serves as the reference for the bare margin colour.
    const auto margin = rgb(image.GetWidth() - 1, 0);
    // Right of the frame, from the ticks down to the window's edge: the margin alone.
    int ink = 0;
    for (int y = r.GetBottom() + 2; y < image.GetHeight(); ++y)
        for (int x = r.GetRight() + 3; x < image.GetWidth(); ++x)
            ink += rgb(x, y) != margin ? 1 : 0;
    EXPECT_EQ(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(EvenAndUnevenStamps, FFTSineTest, ::testing::Values("sine", "sinejitter"));

// A type of its own, so that these tests can be instantiated with the even log alone: the notice
// about 11 samples depends on stamps exactly 2 ms apart.
class FFTNoticeTest : public FFTSineTest
{
};

TEST_P(FFTNoticeTest, APlotWithoutASpectrumSaysWhyInThePlotArea)
{
    ASSERT_TRUE(m_made);
    panel().setChannel(L"Sine");
    ASSERT_TRUE(awaitSpectrum());
    // Counted while the spectrum is shown and checked at the end, so the notices are known to have
    // replaced a line that was really drawn.
    const std::size_t drawn = linePixels();
    ASSERT_EQ(ulvo::toUtf8(panel().notice()), "");
    ryn::DataRange twentyMs;
    twentyMs.mode = DataRangeMode::FixedTimeRange;
    // From 1.00 s to 1.02 s in nanoseconds. At 500 Hz a record comes every 2 ms, and with both
    // ends included that makes 20 / 2 + 1 = 11 samples.
    twentyMs.timeRange = {ryn::TimeValue(1000000000), ryn::TimeValue(1020000000)};
    struct Case
    {
        const wchar_t* channel;
        ryn::DataRange range;
        ryn::ValueRange xUser;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {L"", {}, {}, L"No channel chosen"},
        {L"Nope", {}, {}, L"No channel 'Nope' in the log"},
        {L"Sine", twentyMs, {}, L"11 samples in the data range, at least 16 needed"},
        {L"Sine", {}, {1000, 2000}, L"The spectrum lies outside the axis ranges"},
    };
    for (const Case& c : cases)
    {
        // The channel goes first because a new channel resets the user range, which would undo the
        // range set below. Each case sets all four values, so nothing is left over from the one
        // before.
        panel().setChannel(c.channel);
        panel().setDataRange(c.range);
        panel().setXUserRange(c.xUser);
        // An empty range, with its maximum at 0, stands for the automatic axis. Only the last case
        // has limits of its own, 1000 to 2000 Hz, well above the 250 Hz at which the spectrum
        // ends.
        panel().setXAutomatic(c.xUser.maximum == 0);
        ASSERT_TRUE(awaitSpectrum()) << c.notice;
        EXPECT_EQ(ulvo::toUtf8(panel().notice()), ulvo::toUtf8(c.notice));
        // Grid lines cross the whole plot area: a text pixel differs from the top of its column
        // and from the left end of its row.
        const wxImage image = painted();
        const wxRect& r = panel().plotRect();
        const auto rgb = [&](int x, int y)
        { return std::make_tuple(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
        std::size_t marked = 0;
        // Looks at 16 rows around the middle and the central half of the columns, where the notice
        // is centred.
        for (int y = r.y + r.height / 2 - 8; y < r.y + r.height / 2 + 8; ++y)
            for (int x = r.x + r.width / 4; x < r.x + 3 * r.width / 4; ++x)
                marked += rgb(x, y) != rgb(x, r.y + 1) && rgb(x, y) != rgb(r.x + 1, y);
        EXPECT_GT(marked, 20u) << "the text is in the plot: " << ulvo::toUtf8(c.notice);
    }
    EXPECT_GT(drawn, 100u);
}

TEST_P(FFTNoticeTest, ANoticeWiderThanThePlotWrapsInsideIt)
{
    ASSERT_TRUE(m_made);
    frame->SetClientSize(220, 300);
    frame->Layout();
    // One name can be broken at a space, the other has none inside it.
    for (const wchar_t* channel : {L"Damper FL", L"Damper_Front_Left_Corrected_Position"})
    {
        // Set before the ranges, since a new channel would reset the empty user ranges given
        // below.
        panel().setChannel(channel);
        // Axes without a range draw no grid: every pixel of the plot's colour but the text's.
        panel().setXAutomatic(false);
        panel().setYAutomatic(false);
        panel().setXUserRange({});
        panel().setYUserRange({});
        ASSERT_TRUE(awaitSpectrum()) << channel;
        settle();
        const wxImage image = painted();
        const wxRect& r = panel().plotRect();
        ASSERT_LT(r.width, 200) << "narrower than the notice's one line";
        const auto rgb = [&](int x, int y)
        { return std::make_tuple(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
        const auto plain = rgb(r.x + 1, r.y + 1);
        // The box around the text starts inside out, so the first text pixel sets all four sides.
        // If there is none, left stays greater than right and the assertion below the loops fails.
        int left = r.GetRight(), right = r.x, top = r.GetBottom(), bottom = r.y;
        // Unlike linePixels(), this includes the last row and column, because text touching the
        // edge must be found.
        for (int y = r.y; y <= r.GetBottom(); ++y)
            for (int x = r.x; x <= r.GetRight(); ++x)
                if (rgb(x, y) != plain)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, right) << "the text is in the plot: " << ulvo::String(channel);
        EXPECT_GT(left, r.x + 1) << ulvo::String(channel);
        EXPECT_LT(right, r.GetRight() - 1) << ulvo::String(channel);
        // Text higher than one character line must have taken at least two.
        EXPECT_GT(bottom - top, panel().GetCharHeight()) << "wrapped: " << ulvo::String(channel);

        // The channel's label, left of the axis title on its line, ends before the title.
        const int title = r.x + (r.width - panel().GetTextExtent(L"Frequency [Hz]").x) / 2;
        // The three columns just left of the title must show the bare margin over a full character
        // height. The reference colour comes from the window's first column on the same line.
        const int line = panel().GetClientSize().y - 3;
        const auto margin = rgb(0, line);
        for (int y = line - panel().GetCharHeight(); y < line; ++y)
            for (int x = title - 4; x < title - 1; ++x)
                ASSERT_EQ(rgb(x, y), margin) << x << ", " << y << ": " << ulvo::String(channel);
    }
}

INSTANTIATE_TEST_SUITE_P(EvenStamps, FFTNoticeTest, ::testing::Values("sine"));

} // namespace
