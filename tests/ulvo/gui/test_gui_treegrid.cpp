#include "ulvo_gui_wx_treegrid.h"

#include "proxy_test_models.h"
#include "shown_frame_fixture.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_guiqueue.h"
#include "ulvo_modelproxysort.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::String;
using ulvo::gui::wx::TreeGrid;
using ulvo::testing::TextTreeModel;

// The texts in a second column, so that column 1 exists beside the tree column.
class TwoColumnTree : public TextTreeModel
{
public:
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return 2; }
};

std::vector<String> texts(std::initializer_list<const char*> list)
{
    std::vector<String> out;
    for (const char* text : list)
        out.emplace_back(text);
    return out;
}

class TreeGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new TreeGrid(frame);
        grid->SetSize(0, 0, 300, 10 * rowHeight() + 4);
        model.insert({}, 0, texts({"A", "B", "C"}));
        model.insert({0}, 0, texts({"a1", "a2", "a3"}));
        model.insert({0, 0}, 0, texts({"deep"}));
        grid->setModel(&model);
        settle();
    }
    void TearDown() override
    {
        grid->setModel(nullptr);
        ShownFrameFixture::TearDown();
    }

    int rowHeight() const { return grid ? static_cast<int>(grid->rowAxis()->size()) : 20; }
    // The tree proxy's index of a shown row.
    ModelIndex node(int row) const { return grid->tree().index(row, 0, ModelIndex::invalid); }
    std::vector<String> shown() const
    {
        std::vector<String> out;
        for (int row = 0; row < grid->rowCount(); ++row)
            out.push_back(grid->cellText(row, 0));
        return out;
    }
    int firstVisibleRow() const
    {
        int first = 0;
        int last = 0;
        grid->visibleRows(&first, &last);
        return first;
    }
    bool rowFullyVisible(int row) const
    {
        const wxRect cell = grid->viewCellRect(row, 0);
        return cell.y >= 0 && cell.GetBottom() < grid->viewport()->GetClientSize().y;
    }
    void mouse(wxEventType type, wxPoint at)
    {
        wxMouseEvent event(type);
        event.SetEventObject(grid->viewport());
        event.SetPosition(at);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        grid->viewport()->GetEventHandler()->ProcessEvent(event);
    }
    void key(int code)
    {
        for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP})
        {
            wxKeyEvent event(type);
            event.SetEventObject(grid->viewport());
            event.m_keyCode = code;
            grid->viewport()->GetEventHandler()->ProcessEvent(event);
        }
    }

    TreeGrid* grid = nullptr;
    TwoColumnTree model;
};

TEST_F(TreeGridTest, ExpandingAndCollapsingSignalOnlyOnChange)
{
    std::vector<std::pair<int, bool>> changes;
    grid->expandedChanged.connect([&](const ModelIndex& index, bool expanded)
                                  { changes.emplace_back(index.row(), expanded); });
    EXPECT_EQ(texts({"A", "B", "C"}), shown());

    grid->setExpanded(node(0), true);
    EXPECT_EQ(texts({"A", "a1", "a2", "a3", "B", "C"}), shown());
    EXPECT_TRUE(grid->isExpanded(ModelIndex(0, 0)));
    grid->setExpanded(node(0), true);
    // A node without children does not toggle.
    grid->toggleExpanded(node(4));
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{0, true}}), changes);

    grid->setRootIndexExpanded(model.indexAt({0, 0}), true);
    EXPECT_EQ(texts({"A", "a1", "deep", "a2", "a3", "B", "C"}), shown());
    EXPECT_TRUE(grid->isRootIndexExpanded(model.indexAt({0, 0})));

    grid->toggleExpanded(node(0));
    EXPECT_EQ(texts({"A", "B", "C"}), shown());
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}}), changes);
}

TEST_F(TreeGridTest, TextStartsAfterIndentButtonAndMargins)
{
    grid->expandAll(true);
    ASSERT_EQ(texts({"A", "a1", "deep", "a2", "a3", "B", "C"}), shown());
    const wxRect cell = grid->spanCellRect(2, 0);
    const auto layout = grid->nodeCellLayout(cell, grid->cellIndex(2, 0));
    const int glyph = grid->expanderSize().x;
    EXPECT_EQ(20 + 3 + glyph + 3 - 1, layout.text.x - cell.x);
    EXPECT_EQ(cell.GetRight(), layout.text.GetRight());
    EXPECT_EQ(2, grid->depth(grid->cellIndex(2, 0)));
    EXPECT_EQ(0, grid->depth(grid->cellIndex(2, 1)));
}

TEST_F(TreeGridTest, ChildrenOfANodeThatDoesNotIndentStayAtItsDepth)
{
    // Items flagged 0x10 do not indent their children.
    class FlatFirstLevel : public TextTreeModel
    {
    public:
        ulvo::ItemFlags flags(const ModelIndex& index) const override
        {
            return TextTreeModel::flags(index) | (parent(index).isValid() ? 0 : 0x10);
        }
    };
    FlatFirstLevel flat;
    flat.insert({}, 0, texts({"A"}));
    flat.insert({0}, 0, texts({"a1"}));
    flat.insert({0, 0}, 0, texts({"deep"}));
    grid->setModel(&flat);
    grid->expandAll(true);
    ASSERT_EQ(texts({"A", "a1", "deep"}), shown());
    EXPECT_EQ(0, grid->depth(grid->cellIndex(1, 0)));
    EXPECT_EQ(1, grid->depth(grid->cellIndex(2, 0)));
    grid->setModel(&model);
}

TEST_F(TreeGridTest, ExpanderHitAreaReachesThreePixelsBeyondTheButton)
{
    grid->setExpanded(node(0), true);
    // Row 1 is "a1", one level deep, with a child of its own.
    const wxRect button = grid->nodeCellLayout(grid->spanCellRect(1, 0), grid->cellIndex(1, 0)).button;
    const int middle = button.y + button.height / 2;
    const auto pressAt = [&](int x)
    {
        const wxPoint at = wxPoint(x, middle) - grid->scrollPosition();
        mouse(wxEVT_LEFT_DOWN, at);
        mouse(wxEVT_LEFT_UP, at);
        return grid->isExpanded(ModelIndex(1, 0));
    };
    EXPECT_FALSE(pressAt(button.x - 4));
    EXPECT_TRUE(pressAt(button.x - 2));
    // Toggles back.
    EXPECT_FALSE(pressAt(button.GetRight() + 3));
    // The same place within column 1 is no expander.
    EXPECT_FALSE(pressAt(grid->spanCellRect(1, 1).x + button.x - 2));
}

TEST_F(TreeGridTest, DoubleClickTogglesAfterTheGridSignals)
{
    std::vector<std::string> events;
    grid->doubleClicked.connect([&](ModelIndex) { events.push_back("double"); });
    grid->expandedChanged.connect([&](const ModelIndex&, bool on)
                                  { events.push_back(on ? "expanded" : "collapsed"); });
    const wxPoint onText = grid->viewCellRect(0, 0).GetPosition() + wxPoint(40, 3);
    mouse(wxEVT_LEFT_DCLICK, onText);
    EXPECT_EQ((std::vector<std::string>{"double", "expanded"}), events);
    grid->setToggleOnDoubleClick(false);
    mouse(wxEVT_LEFT_DCLICK, onText);
    EXPECT_TRUE(grid->isExpanded(ModelIndex(0, 0)));
}

TEST_F(TreeGridTest, HorizontalArrowsExpandAndCollapseInOneColumn)
{
    TextTreeModel single;
    single.insert({}, 0, texts({"A", "B"}));
    single.insert({0}, 0, texts({"a1"}));
    grid->setModel(&single);
    grid->setSelection(ModelSelection(ModelIndex(0, 0)));
    key(WXK_RIGHT);
    EXPECT_EQ(texts({"A", "a1", "B"}), shown());
    key(WXK_LEFT);
    EXPECT_EQ(texts({"A", "B"}), shown());
    EXPECT_EQ(0, grid->selection().first().row());

    // With two columns the arrows move instead.
    grid->setModel(&model);
    grid->setSelection(ModelSelection(ModelIndex(0, 0)));
    key(WXK_RIGHT);
    EXPECT_EQ(texts({"A", "B", "C"}), shown());
    EXPECT_EQ(1, grid->selection().first().column());
}

TEST_F(TreeGridTest, ExpandingRevealsTheChildrenAndKeepsTheNodeInView)
{
    for (const bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred);
        TextTreeModel big;
        std::vector<String> top;
        for (int i = 0; i < 30; ++i)
            top.push_back(String::Format("item %d", i));
        big.insert({}, 0, top);
        big.insert({8}, 0, texts({"c1", "c2", "c3"}));
        std::vector<String> many;
        for (int i = 0; i < 25; ++i)
            many.push_back(String::Format("child %d", i));
        big.insert({9}, 0, many);
        grid->setDeferUpdates(deferred);
        grid->setModel(&big);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        ASSERT_EQ(0, firstVisibleRow());
        ASSERT_TRUE(rowFullyVisible(8));

        // A few children: the last one comes into view, and so does the node.
        grid->setExpanded(node(8), true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        EXPECT_TRUE(rowFullyVisible(11));
        EXPECT_TRUE(rowFullyVisible(8));
        grid->setExpanded(node(8), false);
        ulvo::gui::wx::GuiThreadQueue::runPosted();

        // More children than fit: the node stays at the top.
        grid->setExpanded(node(9), true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        EXPECT_EQ(9, firstVisibleRow());

        // Collapsing never scrolls.
        const wxPoint before = grid->scrollPosition();
        grid->setExpanded(node(9), false);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        EXPECT_EQ(before, grid->scrollPosition());
        grid->setModel(nullptr);
        grid->scrollToPosition(wxPoint(0, 0));
    }
}

TEST_F(TreeGridTest, RowsChangedUnderneathKeepTheSelectedRowsUntilAReset)
{
    grid->setExpanded(node(0), true);
    grid->setSelection(ModelSelection(ModelIndex(2, 0)));
    ASSERT_EQ(String("a2"), grid->cellText(2, 0));

    model.insert({0}, 0, texts({"a0"}));
    EXPECT_EQ(texts({"A", "a0", "a1", "a2", "a3", "B", "C"}), shown());
    // The shown rows stay selected; the root selection names the item now at that row.
    EXPECT_EQ(2, grid->selection().first().row());
    EXPECT_TRUE(grid->rootSelection().first() == model.indexAt({0, 1}));

    // Removing the selected row's part of the tree leaves rows that no longer exist.
    grid->setSelection(ModelSelection(ModelIndex(6, 0)));
    model.remove({}, 1, 2);
    EXPECT_EQ(texts({"A", "a0", "a1", "a2", "a3"}), shown());
    model.resetAll();
    EXPECT_TRUE(grid->selection().isEmpty());
}

TEST_F(TreeGridTest, AStackedViewProxyIsShownUntilRemoved)
{
    ulvo::ModelProxySort sorted;
    sorted.setSort(0, ulvo::ModelSortMode::Descending);
    grid->setViewModel(&sorted);
    EXPECT_EQ(&sorted, grid->model());
    EXPECT_EQ(texts({"C", "B", "A"}), shown());
    // Expansion goes through the view's mapping to the node.
    grid->expandOrCollapse(ModelIndex(2, 0), true);
    EXPECT_TRUE(grid->isRootIndexExpanded(model.indexAt({0})));

    grid->setViewModel(nullptr);
    EXPECT_EQ(&grid->tree(), grid->model());
    EXPECT_EQ(texts({"A", "a1", "a2", "a3", "B", "C"}), shown());
}

} // namespace
