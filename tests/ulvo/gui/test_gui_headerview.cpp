/*
 * Drives a HeaderView inside a shown frame with a small title model and checks titles, sorting,
 * widths, scrolling and tooltips. The fixture connects lambdas to the view's signals; they append
 * what was emitted to vectors, so a test acts on the view or the model and then compares the
 * record. Mouse input is synthetic and goes straight to the view's event handler. The view is
 * given the address of a model that it does not own, and several tests replace, shorten or destroy
 * that model.
 */
#include "ulvo_gui_wx_headerview.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

using ulvo::ModelSortMode;
using ulvo::gui::wx::HeaderView;

class TitleModel : public ulvo::Model
{
public:
    explicit TitleModel(std::vector<ulvo::String> titles) : m_titles(std::move(titles)) {}

    int columnCount(const ulvo::ModelIndex&) const override { return static_cast<int>(m_titles.size()); }
    // A column outside the titles gives "?" instead of indexing past the vector. A view that asks
    // for a column the model no longer has then shows up as a wrong title in the comparison.
    ulvo::String columnHeaderText(int column, const ulvo::ModelIndex&) const override
    {
        return column >= 0 && column < columnCount({}) ? m_titles[column] : ulvo::String("?");
    }
    // Only the tooltip role gets a value, built from the header text: column 2 of the fixture's
    // model gives "tip Unit". Other roles get an empty Variant.
    ulvo::Variant columnHeaderData(const ulvo::ModelIndex& index, int role) const override
    {
        if (role != ulvo::RoleToolTip)
            return {};
        return ulvo::Variant(ulvo::String("tip ") + columnHeaderText(index.column(), {}));
    }
    void setTitles(std::vector<ulvo::String> titles)
    {
        m_titles = std::move(titles);
        // Must come after the titles are replaced, since listeners that query the model on this
        // notification have to see the new ones.
        notifyAllChanged();
    }

private:
    std::vector<ulvo::String> m_titles;
};

// Reads the titles back from the control's items and not from the model, so it shows what the view
// really holds, even once its model is gone.
std::vector<ulvo::String> titlesOf(const HeaderView& view)
{
    std::vector<ulvo::String> titles;
    for (int k = 0; k < view.GetItemCount(); ++k)
    {
        UlvoWxHeaderItem item;
        item.mask = UlvoWxHeaderItem::kMaskText;
        view.GetItem(k, item);
        titles.push_back(item.text);
    }
    return titles;
}

class HeaderViewTest : public ::testing::Test
{
protected:
    // The signals are connected after setModel, so anything emitted while the model is first
    // applied is not recorded and the vectors start empty in each test.
    HeaderViewTest()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(30, 30), wxSize(400, 100));
        // Not the frame's only child, which the frame would stretch over its client area.
        m_view = new HeaderView(new wxPanel(m_frame));
        // The tests count on this width and on columns that start at 80 pixels: three of them end
        // at 240 and leave 60 pixels free.
        m_view->SetSize(0, 0, 300, 24);
        m_view->setModel(&m_model);
        m_frame->Show();
        m_view->columnResized().connect(
            [this](int column, int width) {
                m_resized.push_back({column, width});
            });
        m_view->sortChanged().connect(
            [this](int column, UlvoWxHeaderSort sort) {
                m_sorts.push_back({column, sort});
            });
        m_view->sortModeChanged().connect([this](int, ModelSortMode mode) { m_modes.push_back(mode); });
        m_view->columnClicked().connect([this](int column) { m_clicks.push_back(column); });
    }
    ~HeaderViewTest() override { m_frame->Destroy(); }

    // Sends a press and a release at the same x. ProcessEvent runs the handlers before it returns,
    // so results can be checked right after the call.
    void click(int x)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(x, 10));
            m_view->GetEventHandler()->ProcessEvent(event);
        }
    }

    TitleModel m_model{{"Name", "Value", "Unit"}};
    wxFrame* m_frame = nullptr;
    HeaderView* m_view = nullptr;
    std::vector<std::pair<int, int>> m_resized;
    std::vector<std::pair<int, UlvoWxHeaderSort>> m_sorts;
    std::vector<ModelSortMode> m_modes;
    std::vector<int> m_clicks;
};

TEST_F(HeaderViewTest, TitlesFollowTheModelAndSurplusItemsGo)
{
    EXPECT_EQ(titlesOf(*m_view), (std::vector<ulvo::String>{"Name", "Value", "Unit"}));
    m_model.setTitles({"A", "B", "C", "D", "E"});
    EXPECT_EQ(titlesOf(*m_view), (std::vector<ulvo::String>{"A", "B", "C", "D", "E"}));
    m_model.setTitles({"X", "Y"});
    EXPECT_EQ(titlesOf(*m_view), (std::vector<ulvo::String>{"X", "Y"}));

    TitleModel other({"Only"});
    m_view->setModel(&other);
    // The view has moved on to the other model. If it still listened to the old one, this change
    // would replace "Only".
    m_model.setTitles({"stale", "stale", "stale"});
    EXPECT_EQ(titlesOf(*m_view), (std::vector<ulvo::String>{"Only"}));
    m_view->setModel(nullptr);
    EXPECT_EQ(m_view->GetItemCount(), 0);
}

// The inner block ends the model's life while the view is still attached to it. The Refresh that
// follows has to work without a model, and the items keep the last titles.
TEST_F(HeaderViewTest, ADeadModelLeavesTheItems)
{
    {
        TitleModel brief({"One", "Two"});
        m_view->setModel(&brief);
    }
    m_view->Refresh();
    EXPECT_EQ(titlesOf(*m_view), (std::vector<ulvo::String>{"One", "Two"}));
    EXPECT_EQ(m_view->model(), nullptr);
}

// One rule explains both rows of cases: up goes to down, down goes to none, and none goes to the
// column's start mode. Column 0 therefore shows up, down, none, while column 2, which starts with
// down, shows down, none, down and never reaches up.
TEST_F(HeaderViewTest, ClickCyclesTheSortArrowFromTheColumnsStart)
{
    m_view->enableSorting();
    m_view->setSortOrderStart(2, ModelSortMode::Descending);
    struct Case
    {
        int x;
        UlvoWxHeaderSort shown;
    };
    // Column 0 starts up, column 2 down.
    const Case cases[] = {
        {10, UlvoWxHeaderSortUp},    {10, UlvoWxHeaderSortDown},  {10, UlvoWxHeaderSortNone},
        {170, UlvoWxHeaderSortDown}, {170, UlvoWxHeaderSortNone}, {170, UlvoWxHeaderSortDown},
    };
    for (const Case& c : cases)
    {
        click(c.x);
        // Columns are 80 pixels wide here, so x 10 gives column 0 and x 170 gives column 2.
        const int column = c.x / 80;
        EXPECT_EQ(m_view->GetItemSort(column), c.shown) << c.x;
        EXPECT_EQ(m_sorts.back(), std::make_pair(column, c.shown));
        EXPECT_EQ(m_modes.back(), ulvo::gui::wx::modeFromHeaderSort(c.shown));
    }
    EXPECT_EQ(m_clicks, (std::vector<int>{0, 0, 0, 2, 2, 2}));
    // Only one column shows an arrow.
    EXPECT_EQ(m_view->GetItemSort(0), UlvoWxHeaderSortNone);
}

TEST_F(HeaderViewTest, SettingWhatIsShownEmitsNothing)
{
    m_view->setSortIndicator(1, UlvoWxHeaderSortUp);
    m_view->setSortIndicator(1, UlvoWxHeaderSortUp);
    // The second call asks for the arrow already shown, so only the first one is recorded.
    EXPECT_EQ(m_sorts.size(), 1u);
    // 80 is the width the column already has.
    m_view->setColumnWidth(1, 80);
    EXPECT_TRUE(m_resized.empty());
    m_view->setColumnWidth(1, 95);
    EXPECT_EQ(m_resized, (std::vector<std::pair<int, int>>{{1, 95}}));

    // Without sorting a click only reports the column.
    click(10);
    EXPECT_EQ(m_sorts.size(), 1u);
    EXPECT_EQ(m_clicks, (std::vector<int>{0}));
}

TEST_F(HeaderViewTest, LastColumnFillsTheRestButKeepsAPixel)
{
    m_view->fitLastColumn();
    EXPECT_EQ(m_view->GetItemWidth(2), 300 - 160);
    m_view->setColumnWidth(0, 400);
    // Widening column 0 was recorded too; clearing leaves only the resize that comes from the fit.
    m_resized.clear();
    m_view->fitLastColumn();
    // Columns 0 and 1 now take 400 + 80 = 480 of 300 pixels. The rest would be -180, so the width
    // stops at 1.
    EXPECT_EQ(m_view->GetItemWidth(2), 1);
    EXPECT_EQ(m_resized, (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST_F(HeaderViewTest, ColumnAtFollowsTheScrolledItemsAndTooltipsComeFromTheModel)
{
    EXPECT_EQ(m_view->columnAt(wxPoint(90, 5)), 1);
    // The last column ends at 240, so 250 hits no column.
    EXPECT_EQ(m_view->columnAt(wxPoint(250, 5)), -1);
    m_view->SetScrollOffset(50);
    // With the offset, x 90 means 140 in the content, still within column 1 (80 to 160), and x 20
    // means 70, in column 0.
    EXPECT_EQ(m_view->columnAt(wxPoint(90, 5)), 1);
    EXPECT_EQ(m_view->columnAt(wxPoint(20, 5)), 0);

    wxMouseEvent motion(wxEVT_MOTION);
    // x 120 plus the offset of 50 is 170, which is column 2. Without the offset it would be column
    // 1 and the tooltip "tip Value".
    motion.SetPosition(wxPoint(120, 5));
    m_view->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(m_view->GetToolTipText(), "tip Unit");
    EXPECT_FALSE(m_view->AcceptsFocus());
}

} // namespace
