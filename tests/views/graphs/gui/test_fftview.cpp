#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_registration.h"

#include "graphs_test_fixture.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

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
        ryn::registerPlotViewTypes();
        view = host(new FFTView(frame));
    }
    void TearDown() override
    {
        view->setProject(nullptr);
        PlotViewTest::TearDown();
    }
    FFTViewPanel& panel() { return view->panel(); }
    FFTView* view = nullptr;
};

TEST_F(FFTViewTest, ANewViewStartsLogarithmicWithWindowAndOverlapAndAStoredTimeChannelHasNoFrequencies)
{
    const ryn::FFTSettings& s = panel().settings();
    EXPECT_TRUE(s.x_scale.is_logarithmic);
    EXPECT_TRUE(s.y_scale.is_logarithmic);
    EXPECT_TRUE(s.window_data);
    EXPECT_TRUE(s.overlap);
    EXPECT_EQ(s.smoothing, 1.0);
    panel().setXUserRange({1, 2});
    panel().setChannel(panel().channel() == L"Index" ? L"TimeLow" : L"Index");
    // The log's records carry their own times: no fixed rate, no automatic frequency range.
    EXPECT_EQ(s.x_scale.automatic, ryn::ValueRange());
    EXPECT_EQ(s.x_scale.user_range, s.x_scale.automatic) << "a new channel resets the user range";
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return panel().worker().generation() > 0; }));
}

TEST_F(FFTViewTest, UnchangedValuesMarkNothingAndToggledOnesMarkEachTime)
{
    panel().setChannel(L"Index");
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
    serializeWindow(in, made, frame);
    auto* restored = dynamic_cast<FFTView*>(made);
    ASSERT_NE(restored, nullptr) << "made through the name FFTView";
    const ryn::FFTSettings& s = restored->panel().settings();
    EXPECT_EQ(s.channel, L"Index");
    EXPECT_FALSE(s.overlap);
    EXPECT_EQ(s.smoothing, 3.5);
    EXPECT_TRUE(s.y_scale.is_user_scale);
    EXPECT_EQ(s.y_scale.user_range, ryn::ValueRange({1e-3, 10}));
    restored->setProject(nullptr);
    restored->Destroy();

    const AddViewEntry* entry = findAddView(L"FFTView");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->channelListOnly);
    ASSERT_TRUE(entry->build && entry->setChannel);
    entry->setChannel(*view, L"TimeLow");
    EXPECT_EQ(panel().channel(), L"TimeLow");
    const AddViewEntry* histogram = findAddView(L"HistogramView");
    ASSERT_TRUE(histogram != nullptr && histogram->build && histogram->setChannel);
    ASSERT_TRUE(findAddView(L"XYPlotView")->build);
}

} // namespace
