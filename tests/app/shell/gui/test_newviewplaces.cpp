// Views added from the Add menu to a page that has no room left to share: each takes a place of
// its own, staggered from the one added before it and inside the page, at the size its texts need.
#include "sized_log_frame_fixture.h"

#include "gauges_tachoview.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_plotbitmap.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "menu_walk.h"

#include "ulvo_gui_wx_axisrenderer.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <string>

namespace
{

std::string text(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

class NewViewPlacesTest : public shelltest::SizedLogFrameFixture
{
protected:
    NewViewPlacesTest()
    {
        frame->SetSize(wxDisplay(0u).GetClientArea());
        openSizedLog();
        settle();
        page = frame->currentWorkPage();
    }

    // The page tiled with views too small to give a new one half of theirs.
    void tileThePage(int columns, int rows)
    {
        const wxSize area = page->clientRect().GetSize();
        const wxSize tile(area.x / columns, area.y / rows);
        std::vector<DockComponent*> tiles;
        for (const DockComponentRef& component : page->components())
            tiles.push_back(component.get());
        while (static_cast<int>(tiles.size()) < columns * rows)
            tiles.push_back(dockIntoWorkPage(page, buildDockedView(L"NotesView", project, page)));
        for (int i = 0; i < columns * rows; ++i)
            tiles[i]->setRect(i % columns * tile.x, i / columns * tile.y, tile.x, tile.y, 3);
        page->layout();
        settle();
    }

    // Chooses the Add menu's entry and answers the pane it put on the page, its dialog closed.
    DockedWindow* addFromTheMenu(const std::string& entry)
    {
        const std::size_t before = page->components().size();
        if (!ulvo::testing::chooseFromMenuBar(*frame, L"Add", entry) ||
            !ulvo::testing::pumpGuiUntil([&] { return page->components().size() == before + 1; }))
            return nullptr;
        DockedWindow* pane = page->components().back()->asDockedWindow();
        settle();
        // The view's settings dialog opens beside it; the next entry is chosen from the frame.
        for (wxWindow* window : wxTopLevelWindows)
            if (window != frame && window->IsShown())
                window->Hide();
        settle();
        return pane;
    }

    template<class View>
    static View* viewOf(DockedWindow& pane)
    {
        return dynamic_cast<View*>(pane.infos().active()->window());
    }

    WorkPage* page = nullptr;
};

TEST_F(NewViewPlacesTest, ViewsAddedToAFullPageTakeTheirOwnStaggeredPlacesAtTheSizeTheirTextsNeed)
{
    ASSERT_NE(logView, nullptr);
    tileThePage(4, 4);
    DockedWindow* histogramPane = addFromTheMenu("Histogram");
    ASSERT_NE(histogramPane, nullptr);
    DockedWindow* tachoPane = addFromTheMenu("Tacho");
    ASSERT_NE(tachoPane, nullptr);
    auto* histogram = viewOf<ryn::HistogramView>(*histogramPane);
    auto* tacho = viewOf<ryn::TachoView>(*tachoPane);
    ASSERT_NE(histogram, nullptr);
    ASSERT_NE(tacho, nullptr);

    const wxRect area(page->clientRect().GetSize());
    const wxRect first = histogramPane->rect();
    const wxRect second = tachoPane->rect();
    EXPECT_TRUE(area.Contains(first)) << text(first) << " on " << text(area);
    EXPECT_TRUE(area.Contains(second)) << text(second) << " on " << text(area);
    // Staggered: the tacho leaves the histogram's caption corner in sight.
    EXPECT_GT(second.x, first.x) << text(first) << ", then " << text(second);
    EXPECT_GT(second.y, first.y) << text(first) << ", then " << text(second);
    EXPECT_FALSE(second.Contains(first.GetTopLeft())) << text(first) << ", then " << text(second);

    for (AppPanel* view : {static_cast<AppPanel*>(histogram), static_cast<AppPanel*>(tacho)})
    {
        const wxSize shown = view->GetClientSize();
        const wxSize needed = view->legibleSize();
        EXPECT_TRUE(shown.x >= needed.x && shown.y >= needed.y)
            << view->GetName() << " shown " << shown.x << "x" << shown.y << ", needs " << needed.x << "x"
            << needed.y;
    }
    // The histogram's proportion axis shows its numbers, not only its 0.
    ulvo::gui::wx::AxisRenderer proportion;
    proportion.setHorizontal(false);
    ryn::setAxisRange(proportion, {0, 100});
    wxClientDC dc(&histogram->panel());
    dc.SetFont(histogram->panel().GetFont());
    EXPECT_GE(proportion.labelCount(dc, histogram->panel().plotRect()), 3);
    EXPECT_TRUE(tacho->gauge().renderer().tickLabelsApart(wxRect(tacho->GetClientSize())));
}

} // namespace
