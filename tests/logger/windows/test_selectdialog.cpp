// The logger select panel and dialog over factories of a scripted source, driven through the
// grid's signals and, for the modal run, from inside its loop.
#include "logger_selectdialog.h"

#include "logger_factory_drives.h"

#include "modal_answer_hook.h"
#include "windows_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <wx/settings.h>

namespace
{

using Factory = ulvo::RCPtr<const ryn::LoggerFactory>;

Factory drive(const wchar_t* root)
{
    // The prefix has to be a ulvo::String because two plain wide literals or pointers cannot be
    // added. The new object goes straight into the counted pointer that is returned.
    return new ryn::LoggerFactoryRK2(ulvo::String(L"RK2 on ") + root, root);
}

class LoggerSelectTest : public LoggerWindowTest
{
protected:
    // A panel on the frame that finds what `found` holds, as new factories each time.
    ryn::LoggerSelectPanel* makePanel()
    {
        // The callback holds the fixture and reads `found` anew on each call. A test therefore
        // changes `found` first and then calls refresh() to make the panel see it.
        auto* panel = new ryn::LoggerSelectPanel(frame,
                                                 [this]
                                                 {
                                                     ryn::LoggerFactoryList list;
                                                     for (const auto& root : found)
                                                         list.push_back(drive(root.c_str()));
                                                     return list;
                                                 });
        // The frame is already on screen when the panel arrives, so Layout() is called by hand to
        // give the panel its size.
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        frame->Layout();
        return panel;
    }

    static std::vector<int> selectedRows(ryn::LoggerSelectPanel& panel)
    {
        return panel.grid()->selection().rows();
    }

    // Root folders for the next search. It starts out empty, so a new panel begins with the
    // placeholder row.
    std::vector<std::wstring> found;
};

TEST_F(LoggerSelectTest, ThePlaceholderIsAGreyRowNobodyCanChoose)
{
    ryn::LoggerSelectPanel* panel = makePanel();
    // Held by reference across refresh(): the checks after the second search read the same model
    // object, now with other rows.
    const ryn::LoggerFactoryModel& model = panel->model();
    ASSERT_EQ(model.count(), 1);
    const ulvo::ModelIndex row = model.index(0, 0);
    EXPECT_EQ(model.text(row, ulvo::RoleText), L"Logger Not Detected");
    EXPECT_EQ(model.flags(row), ulvo::ItemNoFlags);
    std::uint32_t colour = 0;
    ASSERT_TRUE(model.roleValue(row, ulvo::RoleTextColour, colour));
    EXPECT_EQ(colour, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT).GetRGB());
    // The placeholder row has a null element, so this asks for a null factory and must leave
    // nothing chosen.
    panel->selectFactory(model.element(0));
    EXPECT_FALSE(panel->hasValidSelection());

    found = {L"/media/a"};
    panel->refresh();
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.text(model.index(0, 0), ulvo::RoleText), L"RK2 on /media/a");
    EXPECT_NE(model.flags(model.index(0, 0)) & ulvo::ItemSelectable, 0u);
    // A real logger row gives no text colour of its own, so the call returns false and the grey of
    // the placeholder does not linger.
    EXPECT_FALSE(model.roleValue(model.index(0, 0), ulvo::RoleTextColour, colour));
    // Nothing was selected by hand here: refresh() itself chose the first logger.
    EXPECT_TRUE(panel->hasValidSelection());
}

TEST_F(LoggerSelectTest, RefreshKeepsTheChoiceByIdentityOrFallsBackToTheFirst)
{
    ryn::LoggerSelectPanel* panel = makePanel();
    found = {L"/media/a", L"/media/b", L"/media/c"};
    panel->refresh();
    EXPECT_EQ(selectedRows(*panel), std::vector<int>{0});
    // This counted copy keeps the old factory alive after refresh() replaces the list, so it can
    // still be compared with its successor.
    const Factory chosen = panel->model().element(1);
    panel->selectFactory(chosen);

    // Now /media/c is first and /media/b is at row 1. Row 1 shows that the choice was kept, since
    // falling back would have given row 0.
    found = {L"/media/c", L"/media/b"};
    panel->refresh();
    EXPECT_EQ(selectedRows(*panel), std::vector<int>{1});
    // The search made new objects, so the pointers differ and only isSame() can tell that both
    // stand for the same logger.
    EXPECT_NE(panel->selectedFactory(), chosen);
    EXPECT_TRUE(panel->selectedFactory()->isSame(*chosen));

    // The chosen /media/b is gone, so the selection falls back to row 0.
    found = {L"/media/c"};
    panel->refresh();
    EXPECT_EQ(selectedRows(*panel), std::vector<int>{0});

    found.clear();
    panel->refresh();
    // An empty search still counts one row, the placeholder, whose element is null and which is
    // not selected.
    EXPECT_EQ(panel->model().count(), 1);
    EXPECT_EQ(panel->model().element(0), nullptr);
    EXPECT_TRUE(selectedRows(*panel).empty());
    EXPECT_EQ(panel->selectedFactory(), nullptr);
}

TEST_F(LoggerSelectTest, BothRowsOfOneLoggerAreSelectedTogether)
{
    // The last two factories share the root /media/b and differ in name and in the final number,
    // so they are two rows for one logger.
    const ryn::LoggerFactoryList list = {
        new ryn::LoggerFactoryRK2(L"RK2 on /media/a", L"/media/a"),
        new ryn::LoggerFactoryRK99(L"Series 3 Logger on /media/b", L"/media/b", 3),
        new ryn::LoggerFactoryRK99(L"Series 2 Logger on /media/b", L"/media/b", 2),
    };
    ryn::LoggerSelectDialog dialog(frame, list);
    EXPECT_EQ(dialog.GetTitle(), "Select Logger");
    EXPECT_EQ(dialog.selectedFactory(), list[0]);
    dialog.selectFactory(list[2]);
    EXPECT_EQ(selectedRows(*dialog.panel()), (std::vector<int>{1, 2}));
    // Asking for list[2] selects rows 1 and 2, and the dialog then reports the upper one, list[1],
    // rather than the one asked for.
    EXPECT_EQ(dialog.selectedFactory(), list[1]);
    dialog.selectFactory(nullptr);
    EXPECT_FALSE(dialog.hasValidSelection());
}

TEST_F(LoggerSelectTest, WithNothingFoundOnlyCancelEndsTheDialog)
{
    ryn::LoggerSelectDialog dialog(frame, {});
    std::vector<bool> okEnabled;
    // The hook must exist before ShowModal(), which blocks. Its function runs inside the modal
    // loop and has to end the dialog, or the call would not return.
    AnswerHook answer(
        [&](wxDialog*)
        {
            // wxWidgets normally refreshes enabled states when idle. Forcing it here makes the OK
            // button's state current before it is read.
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            okEnabled.push_back(dialog.okButton()->IsEnabled());
            keepScreenshot(capture(&dialog), "select_dialog_empty");
            // A double click on the placeholder, then OK: neither ends the dialog.
            dialog.panel()->grid()->activated(dialog.panel()->model().index(0, 0));
            dialog.accept();
            // The second entry records whether the dialog is still modal after both attempts, not
            // a button state. The expected {false, true} therefore reads as OK disabled, dialog
            // still open.
            okEnabled.push_back(dialog.IsModal());
            dialog.reject();
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialog.selectedFactory(), nullptr);
}

TEST_F(LoggerSelectTest, ActivatingALoggerAcceptsIt)
{
    const ryn::LoggerFactoryList list = {drive(L"/media/a"), drive(L"/media/b")};
    ryn::LoggerSelectDialog dialog(frame, list);
    AnswerHook answer(
        [&](wxDialog*)
        {
            dialog.selectFactory(list[1]);
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_TRUE(dialog.okButton()->IsEnabled());
            keepScreenshot(capture(&dialog), "select_dialog");
            // Activating row 1 is the only thing that ends this loop, so wxID_OK below shows that
            // it accepts without a press of the OK button.
            dialog.panel()->grid()->activated(dialog.panel()->model().index(1, 0));
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.selectedFactory(), list[1]);
    EXPECT_EQ(dialog.GetSize(), wxSize(400, 400));
}

} // namespace
