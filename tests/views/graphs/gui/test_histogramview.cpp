/*
 * Checks the histogram view from its bin table and dialog down to the bars its worker draws. The
 * dialog tests change controls and read the result from the panel, the archive test rebuilds a
 * second view from saved XML, and the drawing tests poll the worker and examine the alpha of
 * single pixels in the image it delivers. Expected bar heights follow from the logs' known
 * contents, 400 records at an even spacing, so they change with those logs.
 */
#include "graphs_histogrambins.h"
#include "graphs_histogramconfigdialog.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_registration.h"

#include "graphs_test_fixture.h"
#include "modal_answer_hook.h"

#include "workspace_windowtypes.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_spinbox.h"

#include "log_channelsmodel.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/imagpng.h>
#include <wx/radiobut.h>

#include <cstdlib>

namespace
{

using ryn::HistogramBinConfig;
using ryn::HistogramPanel;
using ryn::HistogramView;

class HistogramViewTest : public PlotViewTest
{
protected:
    void SetUp() override
    {
        PlotViewTest::SetUp();
        ryn::registerPlotViewTypes();
        view = host(new HistogramView(frame));
    }
    void TearDown() override
    {
        view->setProject(nullptr);
        PlotViewTest::TearDown();
    }
    HistogramPanel& panel() { return view->panel(); }
    // The view holds the dialog; the reference returned is good as long as that dialog exists.
    // Settling lets it finish opening before a test touches its controls.
    ryn::HistogramConfigDialog& open()
    {
        view->configure();
        settle();
        return *view->configDialog();
    }

    HistogramView* view = nullptr;
};

TEST_F(HistogramViewTest, TheBinTableAddsBetweenNeighboursAndKeepsEditsInOrder)
{
    HistogramBinConfig& table = open().plotPage().binTable();
    const struct
    {
        std::vector<double> before;
        int current;
        std::vector<double> after;
    } adds[] = {
        {{}, 0, {0}},
        {{0, 10}, 0, {0, 5, 10}},
        {{0, 10}, 1, {0, 5, 10}},
    };
    for (const auto& row : adds)
    {
        table.setValues(row.before);
        // An empty table has no row to make current; adding to it starts with 0.
        if (!row.before.empty())
            table.setCurrentRow(row.current);
        table.add();
        EXPECT_EQ(table.values(), row.after) << row.current;
    }
    table.setValues({0, 5, 10});
    // The first value, 0, becomes 12 and moves behind 10, from row 0 to row 2.
    table.editRow(0, 12);
    EXPECT_EQ(table.values(), std::vector<double>({5, 10, 12}));
    EXPECT_EQ(table.currentRow(), 2) << "the edited value stays current";
    table.editRow(0, 10);
    EXPECT_EQ(table.values(), std::vector<double>({10, 10, 12})) << "equal values both stay";
    table.setValues({1, 2});
    table.setCurrentRow(0);
    table.remove();
    EXPECT_EQ(table.values().size(), 2u) << "two rows are the least";
}

TEST_F(HistogramViewTest, TheTableReachesThePanelAndTheGeneratorSpansEitherWay)
{
    ryn::HistogramConfigPlot& page = open().plotPage();
    // Setting a radio button from code sends no event in wxWidgets, so its handler is called by
    // hand on the next line.
    page.manualBinsRadio().SetValue(true);
    page.onRadio();
    EXPECT_TRUE(panel().useManualBins());
    EXPECT_TRUE(page.binTable().IsEnabled());
    EXPECT_FALSE(page.binCountSpin().IsEnabled());
    // Given out of order on purpose: the values have to arrive at the panel sorted, and without a
    // further call.
    page.binTable().setValues({3, 1, 2});
    EXPECT_EQ(panel().manualBins(), std::vector<double>({1, 2, 3}));

    for (const auto& [low, high] : {std::pair{0.0, 100.0}, std::pair{100.0, 0.0}})
    {
        // Four bins need five edges, (100 - 0) / 4 = 25 apart, and come out ascending even when
        // the limits are given from high to low.
        ryn::HistogramBinGeneratorDialog generator(view, {low, high});
        generator.countSpin().SetValue(4);
        EXPECT_EQ(generator.generate(), std::vector<double>({0, 25, 50, 75, 100})) << low;
    }
}

TEST_F(HistogramViewTest, YLimitsGoAscendingAndTheAutomaticBoxDisablesThem)
{
    ryn::HistogramConfigPlot& page = open().plotPage();
    page.yMaximumSpin().SetValue(20);
    // The minimum now exceeds the maximum of 20, and the panel gets the two swapped, as 20 to 50.
    page.yMinimumSpin().SetValue(50);
    EXPECT_EQ(panel().yRange(), ryn::ValueRange({20, 50}));
    click(page.yAutomaticBox());
    EXPECT_TRUE(panel().yAutoScale());
    EXPECT_FALSE(page.yMinimumSpin().IsEnabled());
    // More than the largest number of bins; 4096 is what reaches the panel.
    page.binCountSpin().SetValue(9999);
    EXPECT_EQ(panel().binCount(), 4096u);
}

TEST_F(HistogramViewTest, AWorkspaceRebuildsTheHistogramWithItsBinsAndDropsTakeTheFirstName)
{
    panel().setXChannel(L"Index");
    EXPECT_EQ(panel().xAxis().channel, L"Index");
    panel().setManualBins({30, 10, 20});
    panel().setUseManualBins(true);
    panel().setBinCount(17);
    panel().setYAutoScale(true);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    wxWindow* saved = view;
    serializeWindow(out, saved, frame);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ulvo::ArchiveContextScope bound(in, &project);
    ASSERT_TRUE(in.enterChild(L"view"));
    wxWindow* made = nullptr;
    // The pointer starts as null and receives the view made from the archive.
    serializeWindow(in, made, frame);
    auto* restored = dynamic_cast<HistogramView*>(made);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->panel().xAxis().channel, L"Index");
    EXPECT_EQ(restored->panel().manualBins(), std::vector<double>({10, 20, 30}));
    EXPECT_TRUE(restored->panel().useManualBins());
    EXPECT_EQ(restored->panel().binCount(), 17u);
    EXPECT_TRUE(restored->panel().yAutoScale());
    // TearDown() looks after the hosted view only, so the rebuilt one is detached and destroyed
    // here.
    restored->setProject(nullptr);
    restored->Destroy();

    ulvo::gui::wx::DragDropEvent drop(wxEVT_NULL, nullptr);
    // The last argument is the drop's result and comes back unchanged when the drop is taken.
    EXPECT_EQ(view->dropChannels({L"TimeLow", L"Index"}, drop, 3), 3);
    EXPECT_EQ(panel().xAxis().channel, L"TimeLow");
}

// At the view's own size, at which a new view opens, each axis shows at least three of its
// numbers: the proportion and the channel's values.
TEST_F(HistogramViewTest, AViewsOwnSizeShowsNumbersAlongBothAxes)
{
    panel().setXChannel(L"Index");
    panel().setXAutoScale(false);
    panel().setXUserRange({0, 400});
    frame->SetClientSize(view->GetBestSize());
    frame->Layout();
    panel().Refresh();
    // Update() paints at once, so the label counts below are read from axes already laid out for
    // the new size.
    panel().Update();
    settle();
    // Guards the premise: the frame must really have given the view its own size.
    ASSERT_EQ(panel().GetClientSize(), view->GetBestSize());
    wxClientDC dc(&panel());
    dc.SetFont(panel().GetFont());
    EXPECT_GE(panel().xRenderer().labelCount(dc, panel().plotRect()), 3);
    EXPECT_GE(panel().yRenderer().labelCount(dc, panel().plotRect()), 3);
}

TEST_F(HistogramViewTest, TheWorkerDrawsBarsIntoThePlotArea)
{
    panel().setXChannel(L"Index");
    panel().setXAutoScale(false);
    panel().setXUserRange({0, 400});
    panel().setBinCount(4);
    // 400 records 0..399 in four bins of 25 % each (the lowest edge's 0 left out): every bar
    // stands a quarter of the height, so the row above the frame's bottom is covered.
    ryn::PlotImage image;
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // The result is copied only when the worker is idle, and a picture without the first
            // bar keeps the wait going. One eighth of the width is the middle of the first of four
            // bins, and index 3 is the alpha.
            return !panel().worker().isBusy() && panel().worker().copyResult(image) &&
                   image.pixel(image.width / 8, image.height - 2)[3] > 0;
        }));
    EXPECT_EQ(image.width, panel().plotRect().width);
    EXPECT_EQ(image.pixel(image.width / 8, image.height / 2)[3], 0) << "above the bar";
}

// A speed logged in km/h from 80 to 320, shown in mph: about 50 to 199 on an axis of 0 to 200.
class HistogramUnitsTest : public HistogramViewTest
{
protected:
    std::string logPath() const override { return logs.speed(); }
};

TEST_F(HistogramUnitsTest, BinsCountTheValuesInTheDisplayUnitsTheAxisShows)
{
    const ryn::LogChannelPtr speed = project.findChannel(L"Speed");
    ASSERT_NE(speed, nullptr);
    // The units are switched before the channel is chosen, so the limits 0 to 200 below are meant
    // in mph.
    project.getChannelsModel()->setDisplayUnits(*speed, ulvo::units::UnitID(L"mph", L"speed"));
    EXPECT_EQ(project.getChannelsModel()->getLabelWithUnits(ryn::ChannelName(L"Speed")), L"Speed [mph]");
    panel().setXChannel(L"Speed");
    panel().setXAutoScale(false);
    panel().setXUserRange({0, 200});
    panel().setBinCount(10);
    // The bars of 20 mph each: none below 40, one of about 28 samples from 40 to 60, about 54
    // in each of the others up to 200.
    ryn::PlotImage image;
    // Every bin's outline runs along the bottom row, an empty one's too.
    const auto barTop = [&](int bin)
    {
        // The middle of a bin out of ten: bin 2 gives 5/20 of the width, which is 50 mph on an
        // axis of 200.
        const int x = image.width * (2 * bin + 1) / 20;
        // Scans downwards and stops short of the bottom row, so an empty bin yields height - 1,
        // the value the callers take for no bar.
        for (int y = 0; y + 1 < image.height; ++y)
            if (image.pixel(x, y)[3] > 0)
                return y;
        return image.height - 1;
    };
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // The last bin must have a bar as well, so an image drawn before the current settings
            // does not end the wait.
            return !panel().worker().isBusy() && panel().worker().copyResult(image) && image.width > 0 &&
                   barTop(9) < image.height - 1;
        }));
    const auto height = [&](int bin) { return double(image.height - 1 - barTop(bin)) / image.height * 100; };
    for (int bin : {0, 1})
        EXPECT_EQ(barTop(bin), image.height - 1) << "no bar from " << bin * 20 << " mph";
    // 400 samples make 399 steps over 240 km/h, which is about 149.1 mph, hence some 2.68 samples
    // per mph.
    const double samplesPerMph = 399.0 / (240.0 / 1.609344);
    // The speeds start at 80 / 1.609344 = 49.7 mph, so this bin is filled over 10.3 mph only:
    // about 27.5 samples. Dividing by 4 turns a count out of 400 into percent, here about 6.9.
    EXPECT_NEAR(height(2), (60 - 80 / 1.609344) * samplesPerMph / 4, 1.5);
    // Full bins reach 20 * 2.68 / 4, about 13.4 %. The last bin is left out because the log ends
    // at 198.8 mph, just short of its upper edge.
    for (int bin = 3; bin < 9; ++bin)
        EXPECT_NEAR(height(bin), 20 * samplesPerMph / 4, 1.5) << "from " << bin * 20 << " mph";
    if (const char* folder = std::getenv("RYN_PLOT_SHOT_DIR"))
    {
        view->Refresh();
        settle();
        // Saving as PNG needs a handler, and it is added only if none is registered yet. wxImage
        // takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        EXPECT_TRUE(capture(view).SaveFile(std::string(folder) + "/histogram-mph.png", wxBITMAP_TYPE_PNG));
    }
}

} // namespace
