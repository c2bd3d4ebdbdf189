/*
 * Docks the tool views around the document area, saves the layout as text and reads it into a
 * second docking area in the same frame. The fixture's area pointer moves on to the new area with
 * each load, so later saves and lookups refer to the current one. The explorer and the properties
 * panel must be carried over as the same objects, and a layout that has been read once must save
 * to the same text again. The view types are registered in the set-up, before any layout is read.
 */
#include "../../workspace/gui/workspace_gui_support.h"

#include "explorer_projectexplorer.h"
#include "workspace_propertiespanel.h"
#include "workspace_toolpanels.h"
#include "workspace_undohistorypanel.h"

#include "dock_dockedwindow.h"
#include "dock_maindockpanel.h"
#include "settings_usersettings.h"

#include <gtest/gtest.h>

namespace
{

// Depth-first search that tests a window before its children and returns the first match, or null
// if the type does not occur. The root itself must not be null.
template<class Window>
Window* windowIn(wxWindow* root)
{
    if (auto* found = dynamic_cast<Window*>(root))
        return found;
    for (wxWindow* child : root->GetChildren())
    {
        if (Window* found = windowIn<Window>(child))
            return found;
    }
    return nullptr;
}

// The docking area around the document: explorer left, properties right, undo history below and
// auto-hidden.
class ToolViewLayoutTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // The setting belongs to a shared instance, so TearDown puts it back for the tests that
        // follow.
        UserSettings::instance().loadingLayerEnabled = false;
        registerToolPanelWindowTypes();
        registerExplorerWindowTypes();
        makeDocumentPanel();
    }
    void TearDown() override
    {
        UserSettings::instance().loadingLayerEnabled = true;
        WorkspaceFixture::TearDown();
    }

    // Wraps the view in a pane and docks it through a drag source, as a drop at that side of the
    // document would. The local reference ends on return, so the returned pointer is valid only as
    // long as the area keeps the pane.
    DockComponent* dockTool(AppPanel* view, const wchar_t* title, DockPosition position)
    {
        DockComponentRef pane(new DockedWindow(view, title));
        SimpleDragSource source(pane.get());
        // Each pane is placed relative to the document, not to the pane docked before it.
        EXPECT_TRUE(area->dock(&source, area->documentComponent(), position));
        area->layout();
        settle();
        return pane.get();
    }

    ulvo::String savedArea()
    {
        return saved([&](ulvo::Archive& out) { area->serialize(out); });
    }

    // A new area in the same frame, as the next main frame makes it, with the layout read in.
    void loadIntoNewArea(const ulvo::String& text)
    {
        auto* other = new MainDockPanelDocking(frame);
        // The old area is hidden, not destroyed, so the shared views still exist when the layout
        // asks for them and can be moved across.
        area->Hide();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(other, 1, wxEXPAND);
        // The frame deletes its previous sizer here, which takes the old area out of the frame's
        // layout.
        frame->SetSizer(sizer);
        area = other;
        frame->Layout();
        load(text, other, [&](ulvo::Archive& in) { other->serialize(in); });
        other->layout();
        settle();
    }
};

TEST_F(ToolViewLayoutTest, TheToolViewsRoundTripAndTheSharedOnesMoveIntoTheNewArea)
{
    auto* explorer = new ProjectExplorer(area->clientWindow());
    explorer->setProject(&project);
    auto* properties = new PropertiesPanel(area->clientWindow());
    auto* undo = new UndoHistoryPanel(area->clientWindow());
    dockTool(explorer, L"Project Explorer", DockPositionLeft);
    dockTool(properties, L"Properties", DockPositionRight);
    DockComponent* undoPane = dockTool(undo, L"Undo History", DockPositionBottom);
    ASSERT_TRUE(area->setAutoHide(undoPane, true, false));
    settle();

    const ulvo::String first = savedArea();
    for (const wchar_t* name :
         {L"ProjectExplorer", L"PropertiesPanel", L"UndoHistoryPanel", L"MainDocumentPanel"})
        EXPECT_NE(first.Find(ulvo::String(L"class=\"") + name + L"\""), wxNOT_FOUND) << name;

    // Kept because loading redirects area; the check on the explorer's parent needs the old one.
    MainDockPanelDocking* old = area;
    loadIntoNewArea(first);
    // Comparing pointers shows that the view was moved, where a newly created explorer would have
    // a different address.
    EXPECT_EQ(ProjectExplorer::instance(), explorer) << "the one explorer, moved";
    EXPECT_EQ(PropertiesPanel::existing(), properties);
    EXPECT_EQ(dockComponentOfWindow(explorer)->mainDockPanel(), area);
    EXPECT_NE(explorer->GetParent(), old->clientWindow());
    const ulvo::String second = savedArea();

    loadIntoNewArea(second);
    // The comparison is between the second and the third text. The first was saved from panes
    // docked by hand and is not required to match.
    EXPECT_EQ(savedArea(), second);
    EXPECT_EQ(ProjectExplorer::instance(), explorer);
}

TEST_F(ToolViewLayoutTest, TheWholeWorkspaceWithAnAutoHiddenPaneReadsBackAsItWasSaved)
{
    // Turned off while the workspace is built and read back, and on again once the first load is
    // done.
    UserSettings::instance().lazyTabLoading = false;
    auto* explorer = new ProjectExplorer(area->clientWindow());
    explorer->setProject(&project);
    dockTool(explorer, L"Project Explorer", DockPositionLeft);
    dockTool(new PropertiesPanel(area->clientWindow()), L"Properties", DockPositionRight);
    DockComponent* undoPane =
        dockTool(new UndoHistoryPanel(area->clientWindow()), L"Undo History", DockPositionBottom);
    ASSERT_TRUE(area->setAutoHide(undoPane, true, false));
    buildWorkspace(*document);
    const ulvo::String first = savedArea();

    loadIntoNewArea(first);
    UserSettings::instance().lazyTabLoading = true;
    // Looked up by type inside the new area, so the check applies to the panel placed there and
    // not to the one docked by hand.
    UndoHistoryPanel* undo = windowIn<UndoHistoryPanel>(area);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(area->isAutoHidden(dockComponentOfWindow(undo))) << "still tucked away";
    MainDocumentPanel* panel = MainDocumentPanel::instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pageCount(), 11);
    EXPECT_EQ(panel->tabControl()->groupCount(), 3);
    EXPECT_EQ(panel->tabTitle(panel->currentPage()), L"Page 3");
    // Read once, the layout's text is fixed from then on.
    const ulvo::String second = savedArea();
    loadIntoNewArea(second);
    // The load replaced the area once more, so the earlier pointer no longer describes the current
    // layout.
    undo = windowIn<UndoHistoryPanel>(area);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(area->isAutoHidden(dockComponentOfWindow(undo)));
    // The thumbnail is cut from both texts before they are compared. Using EXPECT_TRUE keeps a
    // failure from printing two whole layouts.
    EXPECT_TRUE(withoutThumbnail(savedArea()) == withoutThumbnail(second));
}

} // namespace
