/*
 * Tests the places panel and the thread that fetches its icons, in a frame of its own beside the
 * application's top window. Places are added through addPlace(), chosen with made-up key and mouse
 * events, and collected in `chosen` by the placeChosen signal. A new place shows a folder picture
 * until the thread answers, and the answers arrive while the tests pump events. The thread's life
 * is watched through a guarded pointer: it ends when the top window closes or when its panel goes.
 */
#include "filebrowser_placespanel.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_programresources.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>

#include <filesystem>
#include <string>
#include <vector>

namespace placespanel_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

// A places panel in its own frame beside the shown top window, over folders p0..p3 of a sandbox.
class PlacesPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        app.app().resources().addTable(programImageResources());
        for (const char* name : {"p0", "p1", "p2", "p3", "gone"})
            stdfs::create_directories(sandbox / name);
        ShownFrameFixture::SetUp();
        // Has to come before the panel is made: its icon thread binds a close handler to whichever
        // window is the top window at that moment.
        wxTheApp->SetTopWindow(frame);
        panelFrame = new wxFrame(nullptr, wxID_ANY, "places", wxDefaultPosition, wxSize(240, 200));
        panel = new FilePlacesPanel(panelFrame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        panelFrame->SetSizer(sizer);
        panelFrame->Show();
        panel->placeChosen.connect([this](const ShellPath& path) { chosen.push_back(path.displayPath()); });
        // The guarded pointer turns null when the thread deletes itself, which is how the tests
        // and TearDown() learn of its end.
        thread = panel->iconThread();
        settle();
    }
    void TearDown() override
    {
        if (panelFrame)
            panelFrame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ShownFrameFixture::TearDown();
        // The thread deletes itself once its worker has ended.
        pumpGuiUntil([this] { return !thread; });
    }

    ShellPath folder(int i) const
    {
        return ShellPath::fromParsingName(pathText(sandbox / ("p" + std::to_string(i))));
    }
    FilePlaceItemPtr addFolder(int i, const String& name = String())
    {
        FilePlaceItemPtr item(new FilePlaceItem(name, folder(i)));
        panel->addPlace(item);
        return item;
    }
    // Hands the event straight to the panel's handler, so the panel does not need the keyboard
    // focus.
    void key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    void select(int row) { panel->setSelection(ulvo::ModelSelection(panel->cellIndex(row, 0))); }
    void clickRow(int row)
    {
        const wxRect rect = panel->rowRect(row);
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            // rowRect() counts from the top of the whole content, so the scroll position is taken
            // off to get a point in the viewport. Ten pixels in and half the height down lies
            // within the row.
            event.SetPosition(rect.GetPosition() + wxPoint(10, rect.height / 2) - panel->scrollPosition());
            event.SetEventObject(panel->viewport());
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            panel->viewport()->ProcessWindowEvent(event);
        }
    }
    // True while at least one item still shows the picture it was added with. A failed lookup
    // replaces that picture by an empty icon, so missing folders do not keep the wait going.
    bool waitingForIcons(const std::vector<FilePlaceItemPtr>& items) const
    {
        for (const FilePlaceItemPtr& item : items)
            if (item->icon.name() == L"folder.png")
                return true;
        return false;
    }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    wxFrame* panelFrame = nullptr;
    FilePlacesPanel* panel = nullptr;
    ulvo::GuardedPtr<FilePlacesIconThread> thread;
    std::vector<String> chosen;
};

TEST_F(PlacesPanelTest, EnterAndKeypadEnterChooseTheSelectedPlaceAndLeaveNoSelection)
{
    for (int i = 0; i < 3; ++i)
        addFolder(i);
    for (const int code : {WXK_RETURN, WXK_NUMPAD_ENTER})
    {
        // Choosing a place clears the selection, so each round has to select the row again.
        select(1);
        key(code);
        EXPECT_TRUE(panel->selection().isEmpty());
    }
    EXPECT_EQ(chosen, (std::vector<String>{folder(1).displayPath(), folder(1).displayPath()}));
    // Nothing is selected by now, so Enter chooses nothing and the count stays at 2.
    key(WXK_RETURN);
    EXPECT_EQ(chosen.size(), 2u);
    // Other keys move the selection as in any grid.
    select(0);
    key(WXK_DOWN);
    ASSERT_FALSE(panel->selection().isEmpty());
    EXPECT_EQ(panel->selection().first().row(), 1);
    EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(PlacesPanelTest, AClickChoosesThePlaceAndKeepsNoRowSelected)
{
    addFolder(0);
    addFolder(1, L"Named");
    clickRow(1);
    EXPECT_EQ(chosen, std::vector<String>{folder(1).displayPath()});
    EXPECT_TRUE(panel->selection().isEmpty());
    // A given name is shown as it is; the place added without one falls back to its folder's name,
    // p0.
    EXPECT_EQ(panel->places().text(panel->places().index(1, 0), ulvo::RoleText), L"Named");
    EXPECT_EQ(panel->places().text(panel->places().index(0, 0), ulvo::RoleText), L"p0");
}

// The panel does not own its items, so a row can outlive the place it stands for. Such a row can
// still be selected, but Enter must not report a path for it.
TEST_F(PlacesPanelTest, APlaceThatDiedIsNotChosen)
{
    FilePlaceItem* item = new FilePlaceItem(String(), folder(0));
    panel->addPlace(FilePlaceItemPtr(item));
    delete item;
    select(0);
    key(WXK_RETURN);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PlacesPanelTest, IconsArriveAfterTheFolderPictureInTheOrderAsked)
{
    ASSERT_TRUE(thread);
    std::vector<FilePlaceItem*> answered;
    thread->itemChanged.connect([&](const FilePlaceItemPtr& item) { answered.push_back(item.get()); });
    // A place that brings its own icon is not looked up: it is missing from `answered` and its
    // icon source stays the same.
    const ulvo::gui::wx::Icon own(wxBitmap(16, 16));
    FilePlaceItemPtr given(new FilePlaceItem(L"given", folder(0), own));
    panel->addPlace(given);
    std::vector<FilePlaceItemPtr> items = {addFolder(1), addFolder(2), addFolder(3)};
    FilePlaceItemPtr missing(
        new FilePlaceItem(L"gone", ShellPath::fromParsingName(pathText(sandbox / "gone"))));
    // The folder is removed before the place is added, so the thread meets a path that no longer
    // exists. It still has to answer, in turn, with an empty icon.
    stdfs::remove(sandbox / "gone");
    panel->addPlace(missing);
    // No events were pumped since the places were added, so no answer can have been delivered yet.
    for (const FilePlaceItemPtr& item : items)
        EXPECT_EQ(item->icon.name(), L"folder.png");
    items.push_back(missing);
    ASSERT_TRUE(pumpGuiUntil([&] { return !waitingForIcons(items); }));
    EXPECT_EQ(answered,
              (std::vector<FilePlaceItem*>{items[0].get(), items[1].get(), items[2].get(), missing.get()}));
    EXPECT_FALSE(items[0]->icon.isEmpty());
    EXPECT_TRUE(missing->icon.isEmpty());
    EXPECT_EQ(given->icon.source(), own.source());
}

TEST_F(PlacesPanelTest, ClosingTheTopWindowEndsTheThreadWhileThePanelLives)
{
    ASSERT_TRUE(thread);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
    close.SetEventObject(frame);
    close.SetCanVeto(true);
    frame->ProcessWindowEvent(close);
    // Checked without pumping: the thread must be gone by the time the close handler returns.
    EXPECT_FALSE(thread);
    EXPECT_EQ(panel->iconThread(), nullptr);
    // With no thread left to look it up, a place added now keeps the folder picture.
    const FilePlaceItemPtr item = addFolder(0);
    EXPECT_EQ(item->icon.name(), L"folder.png");
}

// A top window that tells how many close handlers are bound to it.
class CloseHandlerFrame : public wxFrame
{
public:
    CloseHandlerFrame() : wxFrame(nullptr, wxID_ANY, "top") {}
    int closeHandlers() const
    {
        int count = 0;
        // wxWidgets creates this list with the first dynamic binding and may leave null entries
        // behind after an unbind, hence both checks. The list is a protected member, which is why
        // the frame is a derived class.
        if (m_dynamicEvents)
            for (const wxDynamicEventTableEntry* entry : *m_dynamicEvents)
                if (entry && entry->m_eventType == wxEVT_CLOSE_WINDOW)
                    ++count;
        return count;
    }
};

TEST_F(PlacesPanelTest, AThreadThatEndedWithItsPanelLeavesNoHandlerOnTheTopWindow)
{
    auto* top = new CloseHandlerFrame;
    wxTheApp->SetTopWindow(top);
    // The frame may have close handlers of its own, so the test compares with this count, not with
    // zero.
    const int before = top->closeHandlers();
    auto* other = new wxFrame(nullptr, wxID_ANY, "other places");
    const ulvo::GuardedPtr<FilePlacesIconThread> otherThread = (new FilePlacesPanel(other))->iconThread();
    EXPECT_EQ(top->closeHandlers(), before + 1);
    other->Destroy();
    runPosted();
    // The handler is unbound when the thread ends, which is later than the panel's end, so the
    // count is read after this wait.
    ASSERT_TRUE(pumpGuiUntil([&] { return !otherThread; }));
    EXPECT_EQ(top->closeHandlers(), before);
    wxTheApp->SetTopWindow(frame);
    top->Destroy();
}

} // namespace placespanel_test
