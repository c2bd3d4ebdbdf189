// Every dialog the program can open here, opened at the size it opens with: its client holds its
// contents' least size, no shown control lies outside its parent's client area or over a shown
// sibling, and the dialog lies on its display.
#include "sized_log_frame_fixture.h"

#include "channels_view.h"
#include "logwindow_view.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "../../project/gui/project_test_frame.h"

#include "channels_configdialog.h"
#include "config_tracedialog.h"
#include "logwindow_configdialog.h"
#include "logwindow_snapsetupdialog.h"
#include "notes_autofilldialog.h"
#include "palette_dialog.h"
#include "palette_generatordialog.h"
#include "playback_ratedialog.h"
#include "project_appproject.h"
#include "project_newprojectdialog.h"
#include "project_projectsetupdialog.h"
#include "project_quickmodeselectdialog.h"
#include "shell_aboutbox.h"
#include "shell_preferencesdialog.h"
#include "tools_icondialog.h"
#include "tools_layeroffsetdialog.h"
#include "tools_windowslistdialog.h"
#include "views_adjustmentchannelconfig.h"
#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"
#include "views_markerdialog.h"
#include "views_markerfilterdialog.h"
#include "views_markerlist.h"

#include "config_laneconfigpanel.h"
#include "ulvo_gui_wx_spinctrlgeneric.h"
#include "ulvo_gui_wx_treegrid.h"

#include <wx/display.h>
#include <wx/scrolwin.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Identifies a control in failure messages by class, label, name and rectangle. The position is
// relative to the parent's client area, but for a top-level window it is in screen coordinates.
std::string describe(wxWindow* window)
{
    const wxRect rect = window->GetRect();
    return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" +
           window->GetLabel().utf8_string() + "\" (" + window->GetName().utf8_string() + ") at " +
           std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// Shown controls outside their parent's client area or over a shown sibling. A scrolled window
// shows part of a larger area, so its children are left to it; a generic spin control is drawn
// by its text and button, siblings that lie within its own rectangle.
void collectFaults(wxWindow* parent, std::vector<std::string>& faults)
{
    // Starts at 0,0, the origin that the children's rectangles use too, so they can be compared
    // directly. With a client area of 300x200, a child at 280,10 of size 40x20 reaches to 320 and
    // is reported.
    const wxRect client(parent->GetClientSize());
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
    {
        // Owned top-level windows have screen coordinates and do not belong in this comparison.
        // Hidden children are skipped because controls may share a place when only one of them is
        // shown, as the pages of a tab control do.
        if (child->IsTopLevel() || !child->IsShown() ||
            dynamic_cast<ulvo::gui::wx::SpinCtrlGenericBase*>(child) != nullptr)
            continue;
        shown.push_back(child);
        if (!client.Contains(child->GetRect()))
            faults.push_back(describe(child) + " lies outside " + describe(parent));
    }
    // Starting j after i compares each pair once, so four controls need six comparisons. Controls
    // that merely touch do not intersect: one at x 0 with width 100 and one at x 100 are accepted.
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        for (std::size_t j = i + 1; j < shown.size(); ++j)
        {
            if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                faults.push_back(describe(shown[i]) + " overlaps " + describe(shown[j]));
        }
    }
    // Only shown children are descended into, so nothing inside a hidden page is reported.
    for (wxWindow* child : shown)
    {
        // The scroll helper is a mixin and not a wxWindow, so this casts sideways to find any
        // scrolling window. Such a window has already been checked against its own parent and
        // siblings above.
        if (dynamic_cast<wxScrollHelperBase*>(child) == nullptr)
            collectFaults(child, faults);
    }
}

class DialogsFitTest : public shelltest::SizedLogFrameFixture
{
protected:
    DialogsFitTest()
    {
        openSizedLog();
        if (logView == nullptr)
            return;
        // Null when the view could not be added or is of another type. The test that needs it
        // asserts it first.
        channelsView = dynamic_cast<ChannelsView*>(addDockedView(L"ChannelsView", project, {}));
        settle();
    }

    ChannelsView* channelsView = nullptr;
};

struct DialogCase
{
    const char* name;
    // May return the dialog shown or not yet shown. The test shows it if needed and destroys it
    // afterwards, so each call must deliver a live window.
    std::function<wxTopLevelWindow*()> open;
};

TEST_F(DialogsFitTest, NoControlOfADialogLiesOutsideItsClientAreaOrOverASibling)
{
    ASSERT_NE(logView, nullptr);
    ASSERT_NE(channelsView, nullptr);
    ryn::Palette& palette = project->palette();
    const DialogCase cases[] = {
        {"Configure Log View",
         [&]() -> wxTopLevelWindow*
         {
             // The dialog is not returned by configure(), so it is fetched from the view
             // afterwards.
             logView->configure();
             return logView->configDialog();
         }},
        {"Configure Channel List",
         [&]() -> wxTopLevelWindow*
         {
             channelsView->configure();
             return channelsView->configDialog();
         }},
        {"Trace", [&] { return new ryn::LogLaneConfigTraceDialog(frame, &logView->engine(), 0, 0); }},
        {"Snap Setup", [&] { return new SnapSetupDialog(frame, project); }},
        {"Preferences", [&] { return new ryn::PreferencesDialog(frame, L"Preferences"); }},
        {"About", [&] { return new ryn::AboutBox(frame); }},
        {"Project Setup", [&] { return new ProjectSetupDialog(frame, project); }},
        {"New Project", [&] { return new NewProjectDialog(frame); }},
        {"Select Mode", [&] { return new QuickModeSelectDialog(frame, [](bool) {}); }},
        {"Layer Offset", [&] { return new LayerOffsetDialog(frame, project, nullptr); }},
        {"Tab Windows", [&] { return new WindowsListDialog(frame, *frame->documentPanel()); }},
        {"Add Marker", [&] { return new ryn::MarkerDialog(frame, L"Add Marker"); }},
        {"Marker Filter", [&] { return new ryn::MarkerFilterDialog(frame, 0); }},
        {"Markers", [&] { return MarkerConfigDialog::open(frame, *project, project->logFileAt(0)); }},
        {"Colour Palette", [&] { return new ryn::PaletteDialog(frame, palette); }},
        {"Palette Generator", [&] { return new ryn::PaletteGeneratorDialog(frame, palette); }},
        {"Notes Auto Fill", [&] { return new NotesAutoFill::SetingsDialog(frame); }},
        {"Adjustment Channel",
         [&] { return new ryn::AdjustmentChannelConfigDialog(frame, L"Adjustment Channel", project); }},
        {"Channel Properties",
         [&]
         {
             return new ryn::ChannelPropertiesDialog(
                 frame, project, {ryn::LogChannelRef(project->logFileAt(0)->findChannel(L"Index"))});
         }},
        {"Channel Selection", [&] { return new ryn::ChannelSelectionDialog(frame, project, 0); }},
        {"Playback Rate", [&] { return new PlaybackRateDialog(frame, 1.0, [](double) {}); }},
        {"Icon", [&] { return new ryn::IconDialog(frame, L"Icon"); }},
    };
    for (const DialogCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name));
        wxTopLevelWindow* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        // Sizes are measured only after the dialog is shown and the events are worked off, because
        // layout and the final window size may come only then.
        if (!dialog->IsShown())
            dialog->Show();
        settle();
        std::vector<std::string> faults;
        collectFaults(dialog, faults);
        std::string text;
        // All faults of a dialog go into one message, so a failing run lists every misplaced
        // control at once, and the EXPECT lets the remaining dialogs be checked too.
        for (const std::string& fault : faults)
            text += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << text;
        // The sizer's least size covers the contents without title bar and borders, so it is
        // compared with the client size and not the window size. A dialog without a sizer skips
        // this check.
        if (wxSizer* sizer = dialog->GetSizer())
        {
            const wxSize client = dialog->GetClientSize();
            const wxSize least = sizer->GetMinSize();
            EXPECT_TRUE(client.x >= least.x && client.y >= least.y)
                << "client " << client.x << "x" << client.y << ", contents " << least.x << "x" << least.y;
        }
        // The client area of the first display leaves out task bars and panels, and the whole
        // window including its frame must lie within it. The suffix in 0u matters: a plain 0 could
        // also be taken as a null window pointer.
        const wxRect area = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(area.Contains(dialog->GetRect())) << describe(dialog);
        dialog->Destroy();
        settle();
    }
}

TEST_F(DialogsFitTest, TheLaneTreeOpensShowingItsNameAndMultiAxisColumns)
{
    ASSERT_NE(logView, nullptr);
    logView->configure();
    LogViewConfigDialog* dialog = logView->configDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    ulvo::gui::wx::TreeGrid& tree = dialog->lanesPage().grid();
    const ulvo::gui::GridAxis* columns = tree.columnAxis();
    // The client width leaves out a vertical scroll bar, so both columns must be visible without
    // scrolling sideways. Columns 120 and 80 wide, for example, need at least 200.
    EXPECT_GE(static_cast<float>(tree.GetClientSize().x), columns->itemSize(0) + columns->itemSize(1));
    dialog->Destroy();
    settle();
}

// Under a window manager the stored whole-window size loses the title bar; the dialog must not
// shrink below its contents, which left the last row half hidden.
TEST_F(DialogsFitTest, TheLogViewDialogNeverShrinksBelowItsContents)
{
    ASSERT_NE(logView, nullptr);
    logView->configure();
    LogViewConfigDialog* dialog = logView->configDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    const wxSize least = dialog->GetSizer()->GetMinSize();
    // Asks for 22 pixels less than the contents need, as when the title bar is taken from the
    // stored height. With a least height of 400 the request is 378, and the dialog must still end
    // at 400 or more.
    dialog->SetClientSize(least.x, least.y - 22);
    settle();
    // Only the height is checked, because the requested width was already the least width.
    EXPECT_GE(dialog->GetClientSize().y, least.y);
    dialog->Destroy();
    settle();
}

} // namespace
