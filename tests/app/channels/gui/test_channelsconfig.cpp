/*
 * Checks the channel list's configuration dialog against its view in both directions: a control
 * changes the view's model, and a change made by the view shows up in the dialog. Tests open the
 * dialog through the view, work its controls and then read the model. Counting the main frame's
 * "modified" calls shows that an edit is applied once and does not echo back as a second change.
 * Most tests open the log first, since the channel names come from it.
 */
#include "channels_configdialog.h"
#include "channels_test_fixture.h"

#include "modal_answer_hook.h"

#include "views_channelselectiondialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/imagpng.h>

#include <cstdlib>
#include <functional>

namespace
{

// A user's click: the box flips, then tells its handlers.
void clickBox(ulvo::gui::wx::CheckBox* box)
{
    // SetValue() sends no event in wxWidgets, so the event is made by hand. The box is flipped
    // first, so handlers find the new state both in the box and in the event.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(event);
}

class ChannelsConfigTest : public ChannelsViewTest
{
protected:
    ChannelsViewConfigDialog* openDialog()
    {
        // Creates the dialog on the first call and shows the same one again later, so a pointer
        // from an earlier call stays good while the view lives.
        view->configure();
        return view->configDialog();
    }
};

TEST_F(ChannelsConfigTest, OneDialogPerViewPlacedBesideIt)
{
    ChannelsViewConfigDialog* first = openDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    first->Hide();
    EXPECT_EQ(openDialog(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetTitle(), L"Channel List Configuration");
}

// OK only hides the dialog; the view going then takes it along.
TEST_F(ChannelsConfigTest, ADialogLeftAfterOkGoesWithTheView)
{
    openLog();
    // Guarded, because the test ends by asking whether the dialog is gone, and a raw pointer could
    // not tell.
    const ulvo::GuardedPtr<ChannelsViewConfigDialog> dialog(openDialog());
    clickBox(dialog->rawBox());
    dialog->titleEdit()->setText(L"Engine");
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    // The view lets go of the project before it is deleted.
    view->setProject(nullptr);
    delete view;
    // The fixture's member would otherwise point to the deleted view.
    view = nullptr;
    // The dialog need not be gone as soon as the view is, so posted work runs before the check.
    runPosted();
    EXPECT_EQ(dialog.get(), nullptr);
}

TEST_F(ChannelsConfigTest, EachControlWritesItsOptionOnceAndMarksModified)
{
    openLog();
    ChannelsViewConfigDialog* dialog = openDialog();
    ryn::ChannelViewModel& model = view->model();
    struct BoxCase
    {
        const char* name;
        ulvo::gui::wx::CheckBox* box;
        // Reads the option from the view or its model and not from the box, so a box that changes
        // without writing its option is caught.
        std::function<bool()> option;
    };
    const BoxCase boxes[] = {
        {"limits", dialog->showLimitsBox(), [this] { return view->showAlarms(); }},
        {"raw", dialog->rawBox(), [&model] { return model.showRawValues(); }},
        {"hex", dialog->hexBox(), [&model] { return model.showRawHex(); }},
        {"details", dialog->cursorDetailsBox(), [&model] { return model.showCursorDetails(); }},
        {"time", dialog->detailBox(ryn::kDetailTime), [&model] { return model.showTime(); }},
        {"lap distance", dialog->detailBox(ryn::kDetailLapDistance),
         [&model] { return model.showLapDistance(); }},
        {"all", dialog->showAllBox(), [&model] { return model.showAll(); }},
    };
    for (const BoxCase& item : boxes)
    {
        // The starting value is read and not assumed, so the test does not depend on the defaults.
        // It also has to match what the box shows on opening.
        const bool before = item.option();
        EXPECT_EQ(item.box->GetValue(), before) << item.name;
        const std::size_t marks = mainFrame.count("modified");
        clickBox(item.box);
        EXPECT_EQ(item.option(), !before) << item.name;
        // Exactly one more: none would mean an unsaved change goes unnoticed, two that the view's
        // update came back through the dialog.
        EXPECT_EQ(mainFrame.count("modified"), marks + 1) << item.name;
    }
    dialog->maxColumnsSpin()->SetValue(0);
    EXPECT_EQ(model.maxLayerColumns(), 0);
    // With no layer columns allowed, only the name column is left.
    EXPECT_EQ(model.columnCount(), 1);
    dialog->timePrecisionSpin()->SetValue(5);
    EXPECT_EQ(model.timePrecision(), 5);
    dialog->distancePrecisionSpin()->SetValue(2);
    EXPECT_EQ(model.distancePrecision(), 2);
    dialog->titleEdit()->setText(L"Engine");
    EXPECT_EQ(view->getTitle(), L"Engine");
    // The other direction: a title set on the view must replace the text in the open dialog.
    view->setTitle(L"Chassis");
    EXPECT_EQ(dialog->titleEdit()->GetValue(), L"Chassis");
}

TEST_F(ChannelsConfigTest, HeaderSortMovesTheComboAndTheComboSetsTheSort)
{
    openLog();
    ChannelsViewConfigDialog* dialog = openDialog();
    // Sort mode 1 is in force when the dialog opens. One click on the first column's header turns
    // it into 2.
    EXPECT_EQ(dialog->sortCombo()->value(), 1);
    view->onHeaderClick(0);
    EXPECT_EQ(dialog->sortCombo()->value(), 2);
    // SetSelection() takes a position in the combo, so the sort value 0 is first turned into one
    // by findValue().
    dialog->sortCombo()->SetSelection(dialog->sortCombo()->findValue(0));
    EXPECT_EQ(view->model().sort(), 0);
}

TEST_F(ChannelsConfigTest, ShowAllGreysTheListAndKeepsIt)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"TimeLow", L"Index"});
    ChannelsViewConfigDialog* dialog = openDialog();
    EXPECT_TRUE(dialog->addAllButton()->IsEnabled());
    EXPECT_TRUE(dialog->listEditor().grid()->IsEnabled());
    // While every channel is shown the chosen list has no effect, so its controls are greyed but
    // its names stay.
    clickBox(dialog->showAllBox());
    EXPECT_FALSE(dialog->addAllButton()->IsEnabled());
    EXPECT_FALSE(dialog->removeAllButton()->IsEnabled());
    EXPECT_FALSE(dialog->listEditor().grid()->IsEnabled());
    clickBox(dialog->showAllBox());
    EXPECT_TRUE(dialog->listEditor().grid()->IsEnabled());
    // Only saves a picture when the variable names a folder. No check depends on it.
    if (const char* folder = std::getenv("RYN_SHOT_DIR"))
    {
        settle();
        // Added once per process, as a handler stays registered. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(dialog).SaveFile(wxString(folder) + "/channels_config.png", wxBITMAP_TYPE_PNG);
    }
    // After switching show all on and off the names are the same and in the same order.
    EXPECT_EQ(ryn::channelNamesOf(dialog->nameList()), (std::vector<ulvo::String>{L"TimeLow", L"Index"}));
}

TEST_F(ChannelsConfigTest, ListEditsReachTheViewOnce)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"TimeLow", L"Index"});
    ChannelsViewConfigDialog* dialog = openDialog();
    // The selected row decides where names go in: with row 0 selected the two new ones land
    // between TimeLow and Index.
    dialog->listEditor().setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    std::size_t marks = mainFrame.count("modified");
    dialog->insertNames({L"TimeHigh", L"Missing"});
    EXPECT_EQ(view->model().channels(),
              (std::vector<ulvo::String>{L"TimeLow", L"TimeHigh", L"Missing", L"Index"}));
    // Two names inserted together count as one change.
    EXPECT_EQ(mainFrame.count("modified"), marks + 1);
    // The unknown name stays listed but shows no row.
    EXPECT_EQ(static_cast<int>(view->model().rows().size()), 3);

    // With nothing selected, new names go to the end.
    dialog->listEditor().clearSelection();
    dialog->insertNames({L"Last"});
    EXPECT_EQ(view->model().channels().back(), L"Last");

    marks = mainFrame.count("modified");
    dialog->removeAll();
    EXPECT_TRUE(view->model().channels().empty());
    dialog->addAll();
    EXPECT_EQ(static_cast<int>(view->model().channels().size()), project.channelsModel().rowCount());
    // One mark for removing all and one for adding all, however many channels that is.
    EXPECT_EQ(mainFrame.count("modified"), marks + 2);

    // A change made by the view comes back into the list.
    view->setChannelList({L"Index"});
    EXPECT_EQ(ryn::channelNamesOf(dialog->nameList()), (std::vector<ulvo::String>{L"Index"}));
}

TEST_F(ChannelsConfigTest, AddPicksChannelsInTheSelectionDialog)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"Index"});
    ChannelsViewConfigDialog* dialog = openDialog();
    // Has to be in place before add(), which opens a modal dialog and does not return until it is
    // answered.
    AnswerHook answer(
        [](wxDialog* shown)
        {
            // The cast relies on add() opening nothing but the channel selection dialog.
            auto* selection = static_cast<ryn::ChannelSelectionDialog*>(shown);
            selection->selectChannel(L"TimeHigh");
            selection->finish(wxID_OK);
        });
    dialog->listEditor().add();
    EXPECT_EQ(view->model().channels(), (std::vector<ulvo::String>{L"Index", L"TimeHigh"}));
}

TEST_F(ChannelsConfigTest, WithoutAProjectAddAndAddAllDoNothing)
{
    ChannelsViewConfigDialog* dialog = openDialog();
    dialog->addAll();
    // No answer hook is set here, so this must return by itself: a modal dialog would leave the
    // test waiting.
    dialog->addChannels();
    EXPECT_TRUE(dialog->nameList().elements().empty());
}

} // namespace
