/*
 * Drives a read-only combo box over a four-row model and compares the signals it sends with a log
 * of strings. The box, its drop-down popup and the grid inside the popup are exercised with
 * synthetic wheel, mouse and key events, sent straight to the window's event handler, so the
 * drop-down need not be opened. The order in the log matters: the index signal comes before the
 * value signal.
 */
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modelgridcombopopup.h"
#include "ulvo_standarditemmodel.h"

#include "shown_frame_fixture.h"

#include <algorithm>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::ModelIndex;
using ulvo::String;

class ModelComboBoxTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        for (const char* text : {"Dry", "Damp", "Wet", "Snow"})
        {
            ulvo::RCPtr<ulvo::StandardModelItem> item(
                new ulvo::StandardModelItem(text, ulvo::ItemDefaultFlags));
            item->setData(uw::kComboTextRole, ulvo::Variant(String(text)));
            model.append(item);
        }
        box = new uw::ModelComboBox(frame, wxCB_READONLY);
        box->setModel(&model);
        box->indexChanged.connect([this](ModelIndex index)
                                  { log.push_back("index " + String::number(index.row())); });
        box->valueChanged.connect([this](const String& text) { log.push_back("value " + text); });
        box->enterPressed.connect([this] { log.push_back("enter"); });
    }
    void TearDown() override
    {
        // Goes before the frame is torn down. A test may already have deleted the box, provided
        // that it set the pointer to null, since deleting null does nothing.
        delete box;
        ShownFrameFixture::TearDown();
    }
    void wheel(wxWindow* target, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // A full notch is 120 units, so a rotation of 60 is half a notch and -240 is two notches
        // down.
        event.m_wheelDelta = 120;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    int currentRow() const { return box->currentIndex().row(); }

    ulvo::StandardItemModel model;
    uw::ModelComboBox* box = nullptr;
    std::vector<String> log;
};

TEST_F(ModelComboBoxTest, MovingWithoutACurrentRowStartsAtTheFirst)
{
    // With no current row, a step of 1 lands on row 0 rather than row 1. The later step of 10
    // stops at the last row, 3, and the wrapping call then goes round to 0.
    box->moveSelection(1);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(log, (std::vector<String>{"index 0", "value Dry"}));
    box->moveSelection(10);
    EXPECT_EQ(currentRow(), 3);
    box->selectNextWrapping();
    EXPECT_EQ(currentRow(), 0);
}

TEST_F(ModelComboBoxTest, SelectingTheCurrentRowAgainInAnyColumnAnnouncesNothing)
{
    box->setSelection(ModelIndex(2, 0));
    log.clear();
    box->setSelection(ModelIndex(2, 0));
    // Column 3 does not exist in the model; the row alone decides whether the selection changed,
    // and the current column stays 0.
    box->setSelection(ModelIndex(2, 3));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->currentIndex().column(), 0);
    // An invalid index clears the selection, which is announced like any other change, with row -1
    // and an empty text.
    box->setSelection(ModelIndex());
    EXPECT_EQ(log, (std::vector<String>{"index -1", "value "}));
    EXPECT_EQ(box->currentText(), String());
}

TEST_F(ModelComboBoxTest, TextsSelectTheirRows)
{
    box->selectText("Wet");
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(box->currentText(), String("Wet"));
    EXPECT_EQ(String(box->GetValue()), String("Wet"));
    box->selectText("Hail");
    EXPECT_FALSE(box->currentIndex().isValid());
}

TEST_F(ModelComboBoxTest, TheWheelOverAClosedBoxMovesOneRowPerNotch)
{
    box->setSelection(ModelIndex(2, 0));
    wheel(box, 60);
    EXPECT_EQ(currentRow(), 2);
    // The box adds up part turns: 60 + 60 = 120 moves one row up, from 2 to 1. The -240 that
    // follows moves two rows down, to 3.
    wheel(box, 60);
    EXPECT_EQ(currentRow(), 1);
    wheel(box, -240);
    EXPECT_EQ(currentRow(), 3);
}

TEST_F(ModelComboBoxTest, HoveringHighlightsWithoutChoosingAndReleasingChooses)
{
    box->setSelection(ModelIndex(0, 0));
    log.clear();
    uw::ModelGridComboPopup* popup = box->popup();
    uw::ModelGrid* grid = popup->grid();
    // The popup is not opened, so it and the grid are sized by hand; updateLayout then gives row 2
    // a rectangle to aim at.
    popup->SetSize(200, 200);
    grid->SetSize(200, 200);
    grid->updateLayout();
    const wxRect row2 = grid->visibleCellRect(2, 0);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(row2.GetPosition() + wxPoint(3, 3));
    motion.SetEventObject(grid->viewport());
    grid->viewport()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(popup->hoverIndex().row(), 2);
    EXPECT_TRUE(log.empty());

    // The release carries no position of its own, so the row chosen is the one highlighted by the
    // motion before it.
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(grid->viewport());
    grid->viewport()->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(log, (std::vector<String>{"index 2", "value Wet"}));
}

TEST_F(ModelComboBoxTest, TheDropDownHeightIsLimitedByAPreferredHeightOnlyBetween16AndTheMaximum)
{
    uw::ModelGridComboPopup* popup = box->popup();
    // A preferred height of 0 sets no limit and yields the natural height, against which the other
    // cases are measured.
    const int full = popup->GetAdjustedSize(50, 0, 1000).y;
    EXPECT_EQ(popup->GetAdjustedSize(50, 40, 1000).y, std::min(full, 40));
    EXPECT_EQ(popup->GetAdjustedSize(50, 15, 1000).y, full);
    EXPECT_EQ(popup->GetAdjustedSize(50, 1000, 1000).y, full);
    EXPECT_EQ(popup->GetAdjustedSize(50, 15, 30).y, std::min(full, 30));
    EXPECT_GE(popup->GetAdjustedSize(5000, 0, 1000).x, 5000);
}

TEST_F(ModelComboBoxTest, TheOpenDropDownScrollsOnlyByWholeNotches)
{
    for (int i = 0; i < 60; ++i)
        model.append(ulvo::RCPtr<ulvo::StandardModelItem>(
            new ulvo::StandardModelItem("More", ulvo::ItemDefaultFlags)));
    uw::ModelGrid* grid = box->popup()->grid();
    box->popup()->SetSize(200, 100);
    grid->SetSize(200, 100);
    grid->updateLayout();
    // Three turns of -40 make up one notch of -120, so the view stays at the top until the third.
    wheel(grid->viewport(), -40);
    wheel(grid->viewport(), -40);
    EXPECT_EQ(grid->GetViewStart().y, 0);
    wheel(grid->viewport(), -40);
    EXPECT_GT(grid->GetViewStart().y, 0);
    EXPECT_FALSE(box->currentIndex().isValid());
}

TEST_F(ModelComboBoxTest, ASlotThatDestroysTheBoxStopsTheValueSignal)
{
    // Connected after the logging slot, which has therefore already noted "index 1" when the box
    // goes. The box must not send its value signal after that.
    box->indexChanged.connect(
        [this](ModelIndex)
        {
            delete box;
            box = nullptr;
        });
    box->setSelection(ModelIndex(1, 0));
    EXPECT_EQ(log, (std::vector<String>{"index 1"}));
}

TEST_F(ModelComboBoxTest, EnterWithTheDropDownClosedReportsEnter)
{
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(log, (std::vector<String>{"enter"}));
}

TEST_F(ModelComboBoxTest, AReplacedModelNoLongerFeedsTheText)
{
    ulvo::StandardItemModel other;
    ulvo::RCPtr<ulvo::StandardModelItem> item(new ulvo::StandardModelItem("Other", ulvo::ItemDefaultFlags));
    other.append(item);
    box->setModel(&other);
    box->setSelection(ModelIndex(0, 0));
    EXPECT_EQ(String(box->GetValue()), String("Other"));
    // The local model dies before TearDown deletes the box, so it is unbound first.
    box->setModel(nullptr);
}

} // namespace
