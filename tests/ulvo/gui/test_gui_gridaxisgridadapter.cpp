/*
 * Checks that a one-row header grid made by a model grid stays aligned with the body it heads. The
 * fixture shows a body of 30 rows and 8 columns and asks it for a horizontal header. The tests
 * then change a column width, the scroll position, the model or the window size on one side and
 * read the effect on the other. Edges are compared in screen pixels, after settle() has let the
 * windows catch up.
 */
#include "ulvo_gui_wx_gridaxisgridadapter.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"

#include "shown_frame_fixture.h"
#include "test_models.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::gui::wx::AbstractModelGrid;
using ulvo::gui::wx::GridAxisGridAdapter;

class HeaderGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetSize(420, 320);
        body = new ulvo::gui::wx::ModelGrid(frame);
        body->SetSize(0, 0, 400, 280);
        body->setModel(&model);
        header = body->createModelHeader(wxHORIZONTAL, -1);
        settle();
    }

    // Every column edge of the header lies where the body has it, in screen pixels.
    void expectEdgesMatch(const char* when)
    {
        AbstractModelGrid* cells = header->headerGrid();
        // A failed ASSERT leaves only this helper, so the calling test carries on after it.
        ASSERT_EQ(body->columnCount(), cells->columnCount()) << when;
        // Content x = 0 in screen pixels: the viewport's left edge less the amount scrolled. A
        // viewport at 200 scrolled by 120 has its origin at 80.
        const int bodyLeft = body->viewport()->GetScreenPosition().x - body->scrollPosition().x;
        const int headerLeft = cells->viewport()->GetScreenPosition().x - cells->scrollPosition().x;
        for (int column = 0; column <= body->columnCount(); ++column)
        {
            // Eight columns have nine edges. The last one has no item position, so the loop runs
            // one step past the end and takes the total size there.
            const int bodyEdge = column < body->columnCount() ? body->columnAxis()->itemPosition(column)
                                                              : body->columnAxis()->totalSize();
            const int headerEdge = column < cells->columnCount() ? cells->columnAxis()->itemPosition(column)
                                                                 : cells->columnAxis()->totalSize();
            EXPECT_EQ(bodyLeft + bodyEdge, headerLeft + headerEdge) << when << ", edge " << column;
        }
    }

    ulvo::testing::TableModel model{30, 8};
    // A child window of frame, so wxWidgets destroys it along with the frame and the fixture never
    // deletes it.
    ulvo::gui::wx::ModelGrid* body = nullptr;
    GridAxisGridAdapter* header = nullptr;
};

TEST_F(HeaderGridTest, TakesTheBodysDefaultRowHeightAndItsColumns)
{
    EXPECT_EQ(static_cast<int>(body->rowAxis()->defaultSize()), header->headerSize().y);
    EXPECT_EQ(1, header->headerGrid()->rowCount());
    expectEdgesMatch("at first");
}

TEST_F(HeaderGridTest, ResizingEitherSideResizesTheOther)
{
    AbstractModelGrid* cells = header->headerGrid();
    cells->setColWidth(3, 150);
    cells->columnResized(3, 150);
    EXPECT_EQ(150.0f, body->columnAxis()->itemSize(3));

    body->setColWidth(2, 90);
    body->columnResized(2, 90);
    EXPECT_EQ(90.0f, cells->columnAxis()->itemSize(2));
    settle();
    expectEdgesMatch("after resizing");
}

TEST_F(HeaderGridTest, ScrollingEitherSideMovesBothWithoutPingPong)
{
    body->setColWidth(1, 130);
    body->columnResized(1, 130);
    body->scrollToPosition(wxPoint(120, 40));
    settle();
    EXPECT_EQ(body->scrollPosition().x, header->headerGrid()->scrollPosition().x);
    // Must be above zero, or the last check could not tell an untouched vertical offset from one
    // reset to zero.
    const int down = body->scrollPosition().y;
    EXPECT_GT(down, 0);
    expectEdgesMatch("after scrolling the body");

    header->headerGrid()->scrollToPosition(wxPoint(60, 0));
    settle();
    EXPECT_EQ(header->headerGrid()->scrollPosition().x, body->scrollPosition().x);
    EXPECT_EQ(down, body->scrollPosition().y) << "the header moves the body along the header only";
}

TEST_F(HeaderGridTest, ReplacingTheBodysModelRebindsTheHeader)
{
    ulvo::testing::TableModel wider(5, 11);
    body->setModel(&wider);
    // Read without settle(), so the rebinding has to happen inside setModel() itself.
    EXPECT_EQ(11, header->headerGrid()->columnCount());
}

TEST_F(HeaderGridTest, ARowHeaderTakesTheDefaultColumnWidth)
{
    auto* rows = body->createModelHeader(wxVERTICAL, -1);
    // A vertical header runs along the rows, so its thickness is an x extent and its items are the
    // 30 rows.
    EXPECT_EQ(static_cast<int>(body->columnAxis()->defaultSize()), rows->headerSize().x);
    EXPECT_EQ(30, rows->itemCount());
}

TEST_F(HeaderGridTest, TheHeaderGridFillsItsPanelAfterTheBodyGrows)
{
    frame->SetSize(820, 320);
    body->SetSize(0, 0, 800, 280);
    settle();
    EXPECT_EQ(header->headerGrid()->GetSize().x, header->window()->GetClientSize().x);
    // The body was 400 wide at set-up, so this bound rules out a header that kept its earlier
    // width.
    EXPECT_GT(header->headerGrid()->GetSize().x, 700);
}

} // namespace
