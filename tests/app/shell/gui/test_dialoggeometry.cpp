// The dialogs of the menus under a window manager, as a user meets them: each opens centred on
// the main frame with all its contents shown, a size the user gave by dragging comes back at the
// next opening, and nothing brings a dialog back smaller than it opens at first.
#include "sized_log_frame_fixture.h"

#include "logwindow_view.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "../../project/gui/project_test_frame.h"
#include "modal_answer_hook.h"

#include "browse_logfiledialog.h"
#include "browse_projectdialog.h"
#include "logwindow_configdialog.h"
#include "maths_managerdialog.h"
#include "project_appproject.h"
#include "project_projectsetupdialog.h"
#include "shell_preferencesdialog.h"
#include "shortcuts_actionconfigdialog.h"
#include "test_window_manager.h"
#include "trackmap_lapbeacondialog.h"
#include "user_resize.h"

#include "maths_managerpanel.h"

#include "log_channelinfo.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

namespace
{

std::string text(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

std::string text(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + text(rect.GetSize());
}

class DialogGeometryTest : public shelltest::SizedLogFrameFixture
{
protected:
    DialogGeometryTest()
    {
        frame->SetSize(wxDisplay(0u).GetClientArea().Deflate(40));
        openSizedLog();
        // The window manager took the frame over after it was shown: a dialog centred while the
        // frame still moves is measured against where the frame ends up.
        awaitSettled(frame);
    }

    // Until the window manager has placed and sized the window: the same rectangle twice.
    static void awaitSettled(wxTopLevelWindow* window)
    {
        wxRect last;
        int same = 0;
        ulvo::testing::pumpGuiUntil(
            [&]
            {
                shelltest::settle();
                const wxRect now = window->GetScreenRect();
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 2;
            });
    }

    // A drag of the window's border, then whatever the window manager makes of it.
    static void resizeAsTheUser(wxTopLevelWindow* window, const wxSize& client)
    {
        ulvo::testing::resizeAsTheUser(window, client);
        awaitSettled(window);
    }

    // As the user closes it: the close box, then whatever the dialog left for its owner.
    static void close(wxTopLevelWindow* window)
    {
        const wxWeakRef<wxTopLevelWindow> alive(window);
        window->Close();
        shelltest::settle();
        if (alive)
            alive->Destroy();
        shelltest::settle();
    }

    const ulvo::testing::TestWindowManager windowManager;
};

struct GeometryCase
{
    const char* name;
    std::function<wxTopLevelWindow*()> open;
    // A view's settings dialog opens beside its view instead.
    bool centred = true;
};

TEST_F(DialogGeometryTest, DialogsOpenCentredAtTheirBestSizeAndKeepOnlyTheUsersSize)
{
    ASSERT_NE(logView, nullptr);
    const GeometryCase cases[] = {
        {"Open Log Files", [&]
         { return new BrowseLogFileDialog(frame, L"Open Log Files", BrowseLogFileDialog::Mode::OpenMany); }},
        {"Save Project", [&] { return new BrowseProjectDialog(frame, L"Save Project", true); }},
        {"Open Project", [&] { return new BrowseProjectDialog(frame, L"Open Project", false); }},
        {"GPS Lap Beacons",
         [&]
         {
             // The log has no position channels to look for beacons in.
             const FixedAnswer noPositions(wxID_OK);
             return new ryn::LapBeaconDialog(frame, project);
         }},
        {"Keyboard Shortcuts", [&] { return new ActionConfigDialog(frame, frame->actions()); }},
        {"Edit Maths",
         [&]
         {
             auto* dialog = new MathManagerDialog(frame);
             dialog->setProject(project);
             return dialog;
         }},
        {"Configure Log View",
         [&]() -> wxTopLevelWindow*
         {
             logView->configure();
             return logView->configDialog();
         },
         false},
        {"Preferences", [&] { return new ryn::PreferencesDialog(frame, L"Preferences"); }},
        {"Project Setup", [&] { return new ProjectSetupDialog(frame, project); }},
    };
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const GeometryCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name));
        // What the dialog's settings hold between openings, as the program stores them.
        ulvo::String stored;
        const auto openShown = [&]
        {
            wxTopLevelWindow* dialog = c.open();
            ulvo::gui::wx::GeometrySetting::apply(dialog, stored);
            if (!dialog->IsShown())
                dialog->Show();
            awaitSettled(dialog);
            return dialog;
        };
        const auto closeStoring = [&](wxTopLevelWindow* dialog)
        {
            stored = ulvo::gui::wx::GeometrySetting::text(dialog);
            close(dialog);
        };
        const auto expectPlaced = [&](wxTopLevelWindow* dialog, const wxSize& best)
        {
            const wxRect rect = dialog->GetScreenRect();
            EXPECT_TRUE(screen.Contains(rect)) << text(rect);
            const wxRect over = frame->GetScreenRect();
            const wxPoint offset =
                rect.GetPosition() + rect.GetSize() / 2 - over.GetPosition() - over.GetSize() / 2;
            if (c.centred)
            {
                EXPECT_TRUE(std::abs(offset.x) <= 1 && std::abs(offset.y) <= 1)
                    << text(rect) << " over " << text(over);
            }
            const wxSize client = dialog->GetClientSize();
            const wxSize least = dialog->GetSizer()->GetMinSize();
            EXPECT_TRUE(client.x >= least.x && client.y >= least.y)
                << "client " << text(client) << ", contents " << text(least);
            EXPECT_TRUE(client.x >= best.x && client.y >= best.y)
                << "client " << text(client) << ", first opening " << text(best);
        };

        wxTopLevelWindow* dialog = openShown();
        const wxSize best = dialog->GetClientSize();
        expectPlaced(dialog, best);
        closeStoring(dialog);
        dialog = openShown();
        expectPlaced(dialog, best);
        const wxSize dragged = best + wxSize(90, 70);
        resizeAsTheUser(dialog, dragged);
        closeStoring(dialog);

        dialog = openShown();
        EXPECT_EQ(text(dialog->GetClientSize()), text(dragged)) << "the user's size comes back";
        expectPlaced(dialog, best);
        resizeAsTheUser(dialog, wxSize(best.x * 2 / 3, best.y * 2 / 3));
        closeStoring(dialog);
        dialog = openShown();
        expectPlaced(dialog, best);
        close(dialog);

        stored = L"0,0,663,181";
        dialog = openShown();
        expectPlaced(dialog, best);
        close(dialog);
    }
}

// Every category and every action of each shows its whole name and shortcut, and the maths channel list
// its names and all its columns, without scrolling sideways.
TEST_F(DialogGeometryTest, TheShortcutAndMathsListsOpenWideEnoughForTheirTexts)
{
    auto* shortcuts = new ActionConfigDialog(frame, frame->actions());
    shortcuts->Show();
    awaitSettled(shortcuts);
    ulvo::gui::wx::ModelGridAuto& actions = *shortcuts->actionGrid();
    ActionGroupModel& groups = shortcuts->model();
    // Every category is in sight without scrolling.
    ulvo::gui::wx::ModelGridAuto& categories = *shortcuts->categoryGrid();
    EXPECT_EQ(categories.rowAxis()->count(), groups.count());
    EXPECT_LE(categories.rowAxis()->totalSize(), categories.viewport()->GetClientSize().y);
    for (int row = 0; row < groups.count(); ++row)
    {
        shortcuts->categoryGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)));
        shelltest::settle();
        const ActionGroup& group = groups.group(row);
        SCOPED_TRACE(group.name.utf8_string());
        EXPECT_LE(actions.columnAxis()->totalSize(), actions.GetClientSize().x);
        EXPECT_GE(shortcuts->categoryGrid()->GetClientSize().x,
                  shortcuts->categoryGrid()->GetTextExtent(group.name).x);
        for (int index = 0; index < group.actions.count(); ++index)
        {
            const ActionInfo& info = group.actions.element(index);
            const ulvo::String name = strippedActionLabel(*info.action);
            // The icon stands before the name, and a cell keeps a margin of 2 on each side.
            EXPECT_LE(actions.GetTextExtent(name).x + 24, actions.columnAxis()->itemSize(0))
                << name.utf8_string();
            EXPECT_LE(actions.GetTextExtent(shortcutText(info.shortcut)).x + 4,
                      actions.columnAxis()->itemSize(1))
                << name.utf8_string();
        }
    }
    close(shortcuts);

    // A long maths channel name shows whole, and the other columns stay in sight.
    const ulvo::String longName = L"Front Left Wheel Speed Filtered And Averaged";
    projecttest::addMathsChannel(*project, longName);
    auto* maths = new MathManagerDialog(frame);
    maths->setProject(project);
    maths->Show();
    awaitSettled(maths);
    ulvo::gui::wx::AbstractModelGrid& channels = maths->panel().channelGrid();
    EXPECT_LE(channels.columnAxis()->totalSize(), channels.GetClientSize().x);
    EXPECT_GE(channels.columnAxis()->itemSize(1), channels.GetTextExtent(L"Channel Name").x);
    EXPECT_GE(channels.columnAxis()->itemSize(1), channels.GetTextExtent(longName).x);
    close(maths);
}

// Window tests start and stop window managers in one process: once one stopped, a frame shown
// next must not wait for it, to appear a second late under the next one, which hands it the keys.
TEST(DialogGeometryAfterAWindowManager, TheToolkitSeesItGoneOnceItStopped)
{
    {
        const ulvo::testing::TestWindowManager windowManager;
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "shown");
        dialog->Show();
        const bool shown =
            ulvo::testing::pumpGuiUntil([&] { return gtk_widget_get_mapped(dialog->GetHandle()) != 0; });
        dialog->Destroy();
        ASSERT_TRUE(shown);
    }
    EXPECT_FALSE(ulvo::testing::TestWindowManager::toolkitSeesOne());
}

} // namespace
