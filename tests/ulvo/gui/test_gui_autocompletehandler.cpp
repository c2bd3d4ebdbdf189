/*
 * Exercises the completion pop-up of a text control: what it lists, how keys and the mouse move
 * the highlight, and when a row counts as chosen. Keys go straight to the handler, while mouse
 * events pass through the application's filter, so clicks on other windows are seen too. Accepted
 * rows collect in `chosen`, which tells an accepted list from a dismissed one.
 */
#include "ulvo_gui_wx_autocompletehandler.h"

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"

#include "name_list_model.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::String;
using ulvo::gui::wx::AutoCompleteHandler;

using NameModel = ulvo::testing::NameListModel;
using ulvo::testing::numberedChannelNames;

class AutoCompleteTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        text = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(150, 24));
        handler = std::make_unique<AutoCompleteHandler>(text);
        handler->completionChosen.connect([this](ModelIndex index) { chosen.push_back(index); });
        settle();
    }
    // The handler was made for the text control, so it goes first, before the fixture takes down
    // the frame that holds the control.
    void TearDown() override
    {
        handler.reset();
        ShownFrameFixture::TearDown();
    }

    void show(const String& typed)
    {
        // The rectangle is in screen coordinates, and the pop-up is placed against it.
        handler->showCompletions(typed, wxRect(text->GetScreenPosition(), text->GetSize()));
    }

    // Answers whether the handler let the key go on.
    bool press(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        handler->onKey(event);
        return event.GetSkipped();
    }

    // Gives -1 when no row is highlighted.
    int highlightedRow()
    {
        return handler->popupGrid()->selection().isEmpty() ? -1
                                                           : handler->popupGrid()->selection().first().row();
    }

    ScopedUlvoApp app;
    wxTextCtrl* text = nullptr;
    std::unique_ptr<AutoCompleteHandler> handler;
    std::vector<ModelIndex> chosen;
};

TEST_F(AutoCompleteTest, ShowsTheMatchesUnderTheTextWithTheLongestPrefixHighlighted)
{
    NameModel model({"RPM", "Speed", "Engine speed"});
    handler->setModel(&model);
    // Matches "Speed" and "Engine speed" regardless of case. "Speed", row 1, is highlighted
    // because it begins with the typed text.
    show("spe");
    ASSERT_TRUE(handler->isPopupShown());
    EXPECT_EQ(2, handler->popupGrid()->rowCount());
    EXPECT_EQ(model.index(1, 0), handler->currentIndex());
    const wxRect popup(handler->popupWindow()->GetScreenPosition(), handler->popupWindow()->GetSize());
    // The pop-up overlaps the bottom edge of the text control by one pixel.
    EXPECT_EQ(text->GetScreenPosition().y + text->GetSize().y - 1, popup.y);
    EXPECT_GE(popup.width, 200);

    show("xyz");
    EXPECT_FALSE(handler->isPopupShown());
    show("spe");
    show("");
    EXPECT_FALSE(handler->isPopupShown()) << "an empty text lists nothing in the default mode";
}

TEST_F(AutoCompleteTest, ThirtyMatchesShowTwelveRows)
{
    NameModel model(numberedChannelNames(30));
    handler->setModel(&model);
    show("chan");
    ASSERT_TRUE(handler->isPopupShown());
    const auto* rows = handler->popupGrid()->rowAxis();
    // A row takes its own height plus the grid line, and the window adds two pixels to twelve of
    // these.
    const int step = static_cast<int>(rows->defaultSize()) + rows->lineWidth();
    EXPECT_EQ(12 * step + 2, handler->popupWindow()->GetSize().y);
}

TEST_F(AutoCompleteTest, KeysMoveAcceptAndDismissOnlyWhileShown)
{
    NameModel model(numberedChannelNames(30));
    handler->setModel(&model);
    EXPECT_TRUE(press(WXK_RETURN)) << "a hidden pop-up leaves Enter to the text control";
    EXPECT_TRUE(press(WXK_DOWN));

    handler->setAutoSelect(false);
    // In this mode an empty text lists every name, so all 30 rows are there to move through, and
    // without automatic selection none starts highlighted.
    handler->setMatchMode(ulvo::CompletionList::kContainingOrAll);
    show("");
    ASSERT_TRUE(handler->isPopupShown());
    EXPECT_EQ(-1, highlightedRow());
    int highlightChanges = 0;
    handler->highlightChanged.connect([&] { ++highlightChanges; });
    EXPECT_FALSE(press(WXK_UP));
    EXPECT_EQ(29, highlightedRow()) << "Up with nothing highlighted goes to the last row";
    // Already on the last row, so the highlight stays at 29. Page Up then moves ten rows to 19,
    // and Up reaches 18.
    EXPECT_FALSE(press(WXK_PAGEDOWN));
    EXPECT_EQ(29, highlightedRow());
    EXPECT_FALSE(press(WXK_PAGEUP));
    EXPECT_FALSE(press(WXK_UP));
    EXPECT_EQ(18, highlightedRow());
    EXPECT_EQ(4, highlightChanges);
    // An ordinary character is left to the text control even while the list is open.
    EXPECT_TRUE(press('a'));

    // Tab accepts the highlighted row and is kept from the text control.
    EXPECT_FALSE(press(WXK_TAB));
    EXPECT_FALSE(handler->isPopupShown());
    EXPECT_EQ(std::vector<ModelIndex>{model.index(18, 0)}, chosen);

    show("");
    EXPECT_FALSE(press(WXK_DOWN));
    EXPECT_EQ(0, highlightedRow()) << "Down with nothing highlighted goes to the first row";
    EXPECT_FALSE(press(WXK_ESCAPE));
    EXPECT_FALSE(handler->isPopupShown());
    // Escape closes the list without choosing, so the count stays at one.
    EXPECT_EQ(1u, chosen.size());
}

TEST_F(AutoCompleteTest, MousePicksTheRowLastHoveredInsideThePopup)
{
    NameModel model(numberedChannelNames(5));
    handler->setModel(&model);
    show("chan");
    ASSERT_TRUE(handler->isPopupShown());
    ulvo::gui::wx::AbstractModelGrid* grid = handler->popupGrid();
    // Lets the pop-up finish its layout before a cell position is read from it.
    settle();
    const wxRect row3 = grid->viewCellRect(3, 0);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(grid->viewport());
    motion.SetPosition(row3.GetTopLeft() + wxPoint(4, 2));
    app.filter(motion);
    EXPECT_EQ(3, highlightedRow());

    // Dragged out and released over the text control.
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(text);
    release.SetPosition(wxPoint(5, 5));
    // The release falls outside the list, yet row 3, the last one hovered, is accepted.
    app.filter(release);
    EXPECT_FALSE(handler->isPopupShown());
    EXPECT_EQ(std::vector<ModelIndex>{model.index(3, 0)}, chosen);

    // A press outside closes the list before any release is seen.
    show("chan");
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(text);
    press.SetPosition(wxPoint(5, 5));
    app.filter(press);
    // The list is already closed, so this release adds no second choice.
    app.filter(release);
    EXPECT_FALSE(handler->isPopupShown());
    EXPECT_EQ(1u, chosen.size());
}

TEST_F(AutoCompleteTest, AReceiverDestroyingTheHandlerOnAChoiceIsSafe)
{
    NameModel model({"Speed"});
    handler->setModel(&model);
    // Connected after the fixture's own receiver, which has already recorded the choice when this
    // one destroys the handler in the middle of its own signal. The key event belongs to press(),
    // so it can still be read afterwards.
    handler->completionChosen.connect([this](ModelIndex) { handler.reset(); });
    show("sp");
    EXPECT_FALSE(press(WXK_RETURN));
    EXPECT_EQ(nullptr, handler);
    EXPECT_EQ(1u, chosen.size());
}

} // namespace
