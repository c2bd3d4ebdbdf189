#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_geometrysetting.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <functional>

namespace
{

namespace uw = ulvo::gui::wx;

void pressEscapeIn(wxWindow* window)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(key);
}

void clickButtonOf(wxWindow* window, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(click);
}

class ApplyCountingDialog : public uw::Dialog
{
public:
    explicit ApplyCountingDialog(wxWindow* parent) : uw::Dialog(parent, "apply") {}
    bool TransferDataFromWindow() override
    {
        ++transfers;
        return true;
    }
    int transfers = 0;
};

class DialogTest : public ShownFrameFixture
{
protected:
    uw::Dialog* makeDialog()
    {
        auto* dialog = new uw::Dialog(frame, "dialog");
        dialog->accepted.connect([this] { ++accepted; });
        dialog->rejected.connect([this] { ++rejected; });
        dialog->closed.connect([this] { ++closed; });
        return dialog;
    }

    int accepted = 0;
    int rejected = 0;
    int closed = 0;
};

struct ModalAnswer
{
    const char* name;
    std::function<void(wxDialog*)> answer;
    int code;
    int accepted;
    int rejected;
};

TEST_F(DialogTest, ModalDialogsEndWithTheirCodeAndSignalOnce)
{
    const ModalAnswer answers[] = {
        {"Escape", pressEscapeIn, wxID_CANCEL, 0, 1},
        {"OK", [](wxDialog* d) { clickButtonOf(d, wxID_OK); }, wxID_OK, 1, 0},
        {"Cancel", [](wxDialog* d) { clickButtonOf(d, wxID_CANCEL); }, wxID_CANCEL, 0, 1},
        {"close box", [](wxDialog* d) { d->Close(); }, wxID_CANCEL, 0, 1},
        {"other code", [](wxDialog* d) { static_cast<uw::Dialog*>(d)->finish(42); }, 42, 0, 0},
    };
    for (const ModalAnswer& answer : answers)
    {
        SCOPED_TRACE(answer.name);
        accepted = rejected = 0;
        uw::Dialog* dialog = makeDialog();
        const AnswerHook hook(answer.answer);
        EXPECT_EQ(dialog->ShowModal(), answer.code);
        EXPECT_EQ(accepted, answer.accepted);
        EXPECT_EQ(rejected, answer.rejected);
        EXPECT_FALSE(dialog->IsShown());
        dialog->Destroy();
    }
}

TEST_F(DialogTest, ClosingAModelessDialogRejectsAndHidesItForAnotherRound)
{
    uw::Dialog* dialog = makeDialog();
    dialog->Show();
    dialog->Close();
    EXPECT_EQ(rejected, 1);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);

    dialog->Show();
    clickButtonOf(dialog, wxID_OK);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    dialog->Destroy();
}

TEST_F(DialogTest, AModelessDialogThatDestroysOnCloseIsGoneAfterItsResult)
{
    uw::Dialog* dialog = makeDialog();
    dialog->setDestroyOnClose(true);
    wxWeakRef<wxWindow> alive(dialog);
    dialog->Show();
    pressEscapeIn(dialog);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(closed, 1);
    runPosted();
    EXPECT_FALSE(alive);
}

TEST_F(DialogTest, HidingAModelessDialogThatDestroysOnCloseRejectsIt)
{
    uw::Dialog* dialog = makeDialog();
    dialog->setDestroyOnClose(true);
    wxWeakRef<wxWindow> alive(dialog);
    dialog->Show();
    dialog->Hide();
    EXPECT_EQ(rejected, 1);
    runPosted();
    EXPECT_FALSE(alive);
}

TEST_F(DialogTest, ASlotCannotChangeTheResultWhileItIsGiven)
{
    uw::Dialog* dialog = makeDialog();
    dialog->accepted.connect([dialog] { dialog->reject(); });
    dialog->Show();
    dialog->accept();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 0);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    dialog->Destroy();
}

TEST_F(DialogTest, ASlotMayDeleteTheDialogItFinishes)
{
    uw::Dialog* dialog = makeDialog();
    dialog->setDestroyOnClose(true);
    dialog->accepted.connect([dialog] { delete dialog; });
    dialog->Show();
    dialog->accept();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogTest, ApplyTransfersDataWithoutEndingTheDialog)
{
    auto* dialog = new ApplyCountingDialog(frame);
    dialog->Show();
    clickButtonOf(dialog, wxID_APPLY);
    EXPECT_EQ(dialog->transfers, 1);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Destroy();
}

// A dialog whose contents need `least` of client room, given a smaller size of its own.
uw::Dialog* dialogNeeding(wxWindow* parent, const wxSize& least)
{
    auto* dialog = new uw::Dialog(parent, "sized", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* contents = new wxPanel(dialog);
    contents->SetMinSize(least);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(contents, 1, wxEXPAND);
    dialog->SetSizer(column);
    dialog->SetSize(120, 80);
    return dialog;
}

wxPoint centreOf(const wxRect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// As a window manager under load reports a title bar only after the dialog is shown.
void tellATitleBarLate(uw::Dialog& dialog)
{
    auto extents = dialog.m_decorSize;
    extents.top += 24;
    dialog.GTKUpdateDecorSize(extents);
}

TEST_F(DialogTest, ADialogOpensAtLeastAtItsContentsSizeAndInsideItsDisplay)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* name;
        wxSize least;
        bool fits;
    };
    for (const Case& c : {Case{"smaller than the display", {420, 310}, true},
                          Case{"larger than the display", area.GetSize() + wxSize(300, 300), false}})
    {
        SCOPED_TRACE(c.name);
        uw::Dialog* dialog = dialogNeeding(frame, c.least);
        dialog->Show();
        settle();
        const wxRect opened = dialog->GetRect();
        EXPECT_TRUE(area.Contains(opened))
            << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height;
        if (c.fits)
        {
            EXPECT_GE(dialog->GetClientSize().x, c.least.x);
            EXPECT_GE(dialog->GetClientSize().y, c.least.y);
        }
        dialog->Destroy();
        runPosted();
    }
}

TEST_F(DialogTest, ACentredDialogOpensOverItsParentAsTheParentStandsThen)
{
    uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
    dialog->Centre();
    // The parent settles somewhere else before the dialog opens, as a frame being maximised does.
    frame->SetSize(300, 250, 500, 400);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return frame->GetPosition() == wxPoint(300, 250); }));
    dialog->Show();
    settle();
    const wxPoint over = centreOf(frame->GetScreenRect());
    const wxPoint centre = centreOf(dialog->GetScreenRect());
    EXPECT_NEAR(centre.x, over.x, 2);
    EXPECT_NEAR(centre.y, over.y, 2);
    dialog->Destroy();
}

TEST_F(DialogTest, ACentredDialogOverAParentAtOrPastTheDisplayEdgeOpensInsideTheDisplay)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* name;
        wxPoint parentAt;
    };
    for (const Case& c : {Case{"parent hanging over the corner", area.GetBottomRight() - wxPoint(120, 90)},
                          Case{"parent off the display", {area.GetRight() + 400, area.y}}})
    {
        SCOPED_TRACE(c.name);
        uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
        dialog->Centre();
        frame->SetSize(c.parentAt.x, c.parentAt.y, 500, 400);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return frame->GetPosition() == c.parentAt; }));
        dialog->Show();
        settle();
        const wxRect opened = dialog->GetScreenRect();
        EXPECT_TRUE(area.Contains(opened))
            << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height;
        dialog->Destroy();
        runPosted();
    }
}

TEST_F(DialogTest, ACentredDialogStaysCentredWhenItsFrameExtentsArriveLate)
{
    uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
    dialog->Centre();
    dialog->Show();
    settle();
    const wxSize client = dialog->GetClientSize();
    tellATitleBarLate(*dialog);
    settle();
    ASSERT_EQ(dialog->GetClientSize(), client);
    const wxPoint over = centreOf(frame->GetScreenRect());
    const wxPoint centre = centreOf(dialog->GetScreenRect());
    EXPECT_NEAR(centre.x, over.x, 2);
    EXPECT_NEAR(centre.y, over.y, 2);
    dialog->Destroy();
}

TEST_F(DialogTest, ADialogGivenAPlaceOfItsOwnKeepsIt)
{
    uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
    dialog->Move(40, 60);
    frame->SetSize(300, 250, 500, 400);
    settle();
    dialog->Show();
    settle();
    EXPECT_EQ(dialog->GetPosition(), wxPoint(40, 60));
    dialog->Destroy();
}

// Whatever place a dialog opens at, its whole frame lies in the work area once the window
// manager told its extents, which under load comes only after the dialog is shown.
TEST_F(DialogTest, ADialogKeepsItsWholeFrameInsideTheWorkAreaWhenItsFrameExtentsArriveLate)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* name;
        std::function<void(uw::Dialog&)> place;
    };
    for (const Case& c :
         {
             Case{"placed at the bottom edge", [&](uw::Dialog& dialog)
                  { dialog.Move(area.x + 40, area.GetBottom() + 1 - dialog.GetSize().y); }},
             Case{"a stored size taller than the display",
                  [&](uw::Dialog& dialog)
                  {
                      const wxString stored = wxString::Format("0,0,400,%d", area.height + 200);
                      uw::GeometrySetting::apply(&dialog, stored);
                  }},
         })
    {
        SCOPED_TRACE(c.name);
        uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
        dialog->SetClientSize(200, 300);
        c.place(*dialog);
        dialog->Show();
        settle();
        const wxSize client = dialog->GetClientSize();
        tellATitleBarLate(*dialog);
        settle();
        const wxRect opened = dialog->GetScreenRect();
        EXPECT_TRUE(area.Contains(opened))
            << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height;
        EXPECT_GE(dialog->GetClientSize().x, std::min(client.x, area.width));
        dialog->Destroy();
        runPosted();
    }
}

// While a window manager takes a new dialog over, the toolkit may report its client at the
// screen's origin for a moment; the dialog still opens where it was placed, not clamped to the
// corner over the main window's menu bar.
TEST_F(DialogTest, ADialogPlacedOfItsOwnIgnoresAPassingReportOfThePlaceItOpensAt)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    uw::Dialog* dialog = dialogNeeding(frame, {200, 100});
    const wxPoint placed(area.x + 300, area.y + 200);
    dialog->Move(placed);
    // Queued before the dialog's own work after showing, as the toolkit's report comes first.
    dialog->CallAfter(
        [dialog, area]
        {
            dialog->m_x = area.x - 1;
            dialog->m_y = area.y - 20;
        });
    dialog->Show();
    settle();
    EXPECT_EQ(dialog->GetPosition(), placed);
    dialog->Destroy();
}

} // namespace
