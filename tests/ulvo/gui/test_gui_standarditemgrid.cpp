/*
 * Tests two ways to fill a grid: a model of plain structs whose traits supply texts, widths,
 * alignments and drawing, and a grid of standard items with a sort proxy built in. With sorting
 * on, a shown row and the model row behind it differ, and the tests check that texts, items and
 * drawing still belong together. Painting is forced and its effect read back, either from a list
 * that a draw function fills or from captured pixels.
 */
#include "ulvo_gui_wx_standarditemgrid.h"

#include "shown_frame_fixture.h"
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_modelproxysort.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::RCPtr;
using ulvo::StandardModelItem;
using ulvo::String;

struct Part
{
    String name;
    int count = 0;
};

// A name column sized to its title and a count column of fixed width that draws itself.
class PartTraits : public ulvo::ModelTraits<Part>
{
public:
    PartTraits()
    {
        auto& name = addColumn("Name");
        name.textFunction = [](const Part& part) { return part.name; };
        auto& count = addColumn("Count");
        count.width = 80;
        count.alignment = 2;
        count.textFunction = [](const Part& part) { return String::Format("%d", part.count); };
        // The lambda holds this object's address, so the traits must stay where they were built; a
        // copy would record into the original's list.
        count.drawFunction = [this](Part& part, ulvo::FieldTraitsDrawParams& params)
        {
            // Packs the row and the count into one number: row 2 with count 3 gives 203. Counts
            // have to stay below 100 for this to be readable.
            drawn.push_back(params.index.row() * 100 + part.count);
            return true;
        };
        // Reaches the name column, which has no alignment of its own, although that was added
        // earlier; the count column keeps its 2.
        setDefaultAlignment(1);
    }
    String getDisplayText(const Part& part, int) const override { return part.name; }

    // Mutable, so that it can be changed even through a const reference to the traits.
    mutable std::vector<int> drawn;
};

using PartModel = ulvo::DequeModel<Part, PartTraits>;

class TraitsGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ulvo::gui::wx::ModelGrid(frame);
        grid->SetSize(0, 0, 300, 200);
        for (int i = 1; i <= 3; ++i)
            parts.append(Part{String::Format("part %d", i), i});
    }
    void TearDown() override
    {
        grid->setModel(nullptr);
        ShownFrameFixture::TearDown();
    }
    void paint()
    {
        grid->refreshAll();
        // Update paints what is marked at once, so the draw functions have run before a test reads
        // their list.
        grid->viewport()->Update();
        settle();
    }

    ulvo::gui::wx::ModelGrid* grid = nullptr;
    PartModel parts;
};

TEST_F(TraitsGridTest, ColumnWidthsAndAlignmentsComeFromTheTraits)
{
    grid->setModel(&parts);
    // Narrower than the title, so that applyColumnWidths has to widen it. The expected width is
    // the title plus a margin of 20 pixels at 96 dpi, which would be 30 at 144 dpi.
    grid->setColWidth(0, 12.0f);
    parts.traits().applyColumnWidths(*grid);
    const auto dc = ulvo::gui::wx::MakeMeasuringDC(grid->GetFont());
    const int titleWidth =
        ulvo::gui::wx::TextWidth(dc, "Name") + static_cast<int>(20 * ulvo::gui::wx::GetScreenDpi() / 96);
    EXPECT_EQ(static_cast<float>(titleWidth), grid->columnAxis()->itemSize(0));
    EXPECT_EQ(80.0f, grid->columnAxis()->itemSize(1));
    EXPECT_EQ(1, grid->colAlignment(0));
    EXPECT_EQ(2, grid->colAlignment(1));

    // A column already wider than its title keeps its width.
    grid->setColWidth(0, 400.0f);
    parts.traits().applyColumnWidths(*grid);
    EXPECT_EQ(400.0f, grid->columnAxis()->itemSize(0));
}

TEST_F(TraitsGridTest, DrawFunctionsGetTheElementBehindTheShownRow)
{
    ulvo::ModelProxySort sorted;
    sorted.setSortPolicy(&parts);
    sorted.setSourceModel(&parts);
    // The names run downwards, so the grid shows part 3, part 2 and part 1 from model rows 2, 1
    // and 0. That gives 203, 102 and 1 below.
    sorted.setSort(0, ulvo::ModelSortMode::Descending);
    grid->setModel(&sorted);
    grid->setCellRenderer(
        RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::ModelTraitsRenderer<PartModel>(parts)));
    // Drops what earlier paints may have recorded, so that the list holds the next paint alone.
    parts.traits().drawn.clear();
    paint();
    // Index rows are the renderer's model's: shown row 0 is part 3, at model row 2.
    EXPECT_EQ((std::vector<int>{203, 102, 1}), parts.traits().drawn);
    EXPECT_EQ(String("part 3"), grid->cellText(0, 0));
}

TEST_F(TraitsGridTest, ARendererWhoseModelDiedDrawsPlainText)
{
    auto other = std::make_unique<PartModel>();
    other->append(Part{String("gone"), 7});
    grid->setModel(&parts);
    grid->setCellRenderer(
        RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::ModelTraitsRenderer<PartModel>(*other)));
    // The renderer outlives its model and has to notice that before drawing. The grid's own model
    // has the same type, but its draw functions must not step in.
    other.reset();
    parts.traits().drawn.clear();
    paint();
    EXPECT_TRUE(parts.traits().drawn.empty());
}

class StandardItemGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ulvo::gui::wx::StandardItemGrid(frame);
        grid->SetSize(0, 0, 300, 200);
        for (const char* name : {"b", "c", "a"})
            grid->append(
                RCPtr<StandardModelItem>(new StandardModelItem(String(name), ulvo::ItemDefaultFlags)));
    }

    ulvo::gui::wx::StandardItemGrid* grid = nullptr;
};

TEST_F(StandardItemGridTest, ShownRowsLeadToTheItemsBehindThem)
{
    EXPECT_EQ(3, grid->rowCount());
    // The items were added as b, c, a and are now shown as c, b, a. itemAt takes shown rows, so
    // row 0 leads to the item at model row 1.
    grid->sortProxy().setSort(0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(String("c"), grid->cellText(0, 0));
    EXPECT_EQ(String("c"), grid->itemAt(0)->text());
    EXPECT_EQ(String("a"), grid->itemAt(ModelIndex(2, 0))->text());
    // A row past the end and a column that doesn't exist give null.
    EXPECT_EQ(nullptr, grid->itemAt(3));
    EXPECT_EQ(nullptr, grid->itemAt(ModelIndex(0, 1)));
}

TEST_F(StandardItemGridTest, ClearingForgetsTheSelectionAndTheRows)
{
    // The item is reached by model row and the check asked for by shown row; no sort has been set,
    // so row 1 is the same item in both.
    grid->itemModel().itemAt(1)->setChecked(true);
    EXPECT_TRUE(grid->isChecked(ModelIndex(1, 0)));
    EXPECT_FALSE(grid->isChecked(ModelIndex(0, 0)));
    // The selection and the anchor hold indexes, which would point at rows that are gone if clear
    // left them alone.
    grid->setSelection(ModelSelection(ModelIndex(1, 0)));
    grid->clear();
    EXPECT_EQ(0, grid->rowCount());
    EXPECT_TRUE(grid->selection().isEmpty());
    EXPECT_FALSE(grid->anchorIndex().isValid());
}

// Draws its cell as usual, and the second row's cell red far past its edges.
class OverflowingRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override
    {
        // The usual drawing comes first, so the red lies on top of it.
        BasicGridCellRenderer::draw(info, dc, cell);
        if (info.row != 1)
            return;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxRED_BRUSH);
        // 40 pixels on every side reach into the neighbouring rows unless the grid clips the
        // drawing.
        dc.DrawRectangle(wxRect(cell).Inflate(40));
    }
};

TEST_F(StandardItemGridTest, EachCellIsCutAtItsEdges)
{
    grid->setCellRenderer(RCPtr<ulvo::gui::wx::IGridCellRenderer>(new OverflowingRenderer));
    grid->refreshAll();
    grid->viewport()->Update();
    settle();
    const wxImage image = capture(grid->viewport());
    const wxRect first = grid->cellRect(0, 0);
    const wxRect second = grid->cellRect(1, 0);
    // The checks need a second row that has some height and lies wholly inside the captured image;
    // otherwise the pixels read below would say nothing about clipping.
    ASSERT_GT(second.height, 4);
    ASSERT_GT(image.GetHeight(), second.GetBottom());
    const int x = second.x + second.width / 2;
    // Shows that the renderer ran at all. Without it, finding no red in the first row would prove
    // nothing.
    EXPECT_EQ(pixel(image, x, second.y + second.height / 2), *wxRED) << "the second cell draws";
    // The row drawn before it, where only its overflow could reach.
    for (const int y : {first.y + first.height / 2, first.GetBottom()})
        EXPECT_NE(pixel(image, x, y), *wxRED) << y << ": " << pixelText(image, x, y);
}

} // namespace
