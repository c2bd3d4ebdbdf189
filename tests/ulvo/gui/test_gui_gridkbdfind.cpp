#include "ulvo_gui_wx_gridkbdfind.h"

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"

#include "name_list_model.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::String;

class GridKbdFindTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ulvo::gui::wx::ModelGrid(frame);
        grid->setSelectionUnit(1);
        grid->setModel(&model);
        finder.attach(grid);
    }

    // Answers whether the grid was left the key.
    bool type(wxChar character, long time, int keyCode = 0)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_uniChar = character;
        event.m_keyCode = keyCode ? keyCode : static_cast<int>(character);
        event.SetTimestamp(time);
        event.SetEventObject(grid->viewport());
        grid->viewport()->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    }
    int selectedRow() const { return grid->selection().isEmpty() ? -1 : grid->selection().first().row(); }

    ulvo::testing::NameListModel model{
        {"apple", "abd", "abc one", "zeta", "abc two", "banana", "bongo", "berry", L"скорость", "cherry"}};
    ulvo::gui::wx::ModelGrid* grid = nullptr;
    ulvo::gui::wx::GridKbdFindController finder;
};

TEST_F(GridKbdFindTest, KeysWithinTheResetTimeExtendTheSearchAndAPauseStartsAgain)
{
    EXPECT_FALSE(type('a', 10000));
    EXPECT_EQ(0, selectedRow());
    type('b', 10400);
    EXPECT_EQ(1, selectedRow());
    type('c', 11800);
    EXPECT_EQ(2, selectedRow()) << "abc after the current row";
    type('z', 13301);
    EXPECT_EQ(3, selectedRow());
    EXPECT_EQ("z", finder.searchText());
}

TEST_F(GridKbdFindTest, RepeatingALetterStepsThroughItsRows)
{
    type('b', 10000);
    EXPECT_EQ(5, selectedRow());
    type('b', 10100);
    EXPECT_EQ(6, selectedRow());
    type('b', 10200);
    EXPECT_EQ(6, selectedRow()) << "three letters are a text again";
}

TEST_F(GridKbdFindTest, SearchWrapsRoundOnceAndAFailedKeyStaysInTheText)
{
    type('c', 10000);
    EXPECT_EQ(9, selectedRow());
    type('a', 20000);
    EXPECT_EQ(0, selectedRow()) << "nothing below cherry: from the top";

    EXPECT_FALSE(type('q', 20500));
    EXPECT_EQ(0, selectedRow());
    EXPECT_EQ("aq", finder.searchText());
    type('x', 21000);
    EXPECT_EQ("aqx", finder.searchText()) << "within the reset time of the last success";
}

TEST_F(GridKbdFindTest, NonLatinTypingFindsAndNonCharactersPassOn)
{
    EXPECT_FALSE(type(L'С', 10000));
    EXPECT_EQ(8, selectedRow());
    EXPECT_TRUE(type(WXK_NONE, 10100, WXK_DOWN));
    EXPECT_TRUE(type(WXK_NONE, 10200, WXK_F2));
    EXPECT_TRUE(type(L'\x7f', 10300));
    EXPECT_EQ(String(L"с"), finder.searchText()) << "kept in lower case";
}

TEST_F(GridKbdFindTest, ADeadGridLeavesTheControllerInert)
{
    grid->Destroy();
    EXPECT_FALSE(finder.findText("a"));
}

} // namespace
