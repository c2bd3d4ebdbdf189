/*
 * Hosts each of the three plot views in turn and fills one caption twice, the way a rebuilt pane
 * does. The count of buttons shows whether the second filling replaced the first.
 */
#include "graphs_fftview.h"
#include "graphs_histogramview.h"
#include "graphs_registration.h"
#include "graphs_xyplotview.h"

#include "graphs_test_fixture.h"

#include "dock_button.h"
#include "dock_windowinfo.h"

namespace
{

class PlotCaptionTest : public PlotViewTest
{
protected:
    // A pane hosts its view again whenever it is rebuilt, as when a project reopens.
    template<class View>
    void expectOneConfigureButton()
    {
        View* view = host(new View(frame));
        DockedWindowInfo info(view, L"Plot", ulvo::gui::wx::Icon());
        view->fillDockInfo(nullptr, &info);
        // The same info object is passed again: a view that merely appended its button would leave
        // two.
        view->fillDockInfo(nullptr, &info);
        ASSERT_EQ(info.buttons().size(), 1u);
        EXPECT_EQ(info.buttons().front()->toolTip(), L"Configure...");
        view->setProject(nullptr);
    }
};

TEST_F(PlotCaptionTest, EachHostingLeavesOneConfigureButtonInTheCaption)
{
    ryn::registerPlotViewTypes();
    expectOneConfigureButton<ryn::XYPlotView>();
    expectOneConfigureButton<ryn::HistogramView>();
    expectOneConfigureButton<ryn::FFTView>();
}

} // namespace
