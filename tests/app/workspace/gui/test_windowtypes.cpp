/*
 * Checks how window elements in a layout archive become windows and back, through a registry that
 * ties a class name to a type and a creator. Reading goes from readWindow through the fixture's
 * load, which puts a parent window and the project on the archive context before
 * serializeWindowElement runs; writing goes through saved. Registrations are not held by the
 * fixture, so a name keeps its creator until it is registered again. The last two tests cover
 * views that are moved to a new parent instead of being created twice.
 */
#include "workspace_gui_support.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "gui_pump.h"
#include "ulvo_archivevalues.h"

#include <gtest/gtest.h>

namespace
{

class WindowTypesTest : public wstest::WorkspaceFixture
{
protected:
    // One "window" element read under the area.
    wxWindow* readWindow(const ulvo::String& element)
    {
        // Starts as null, so a null result means that the element set no window. A window that is
        // made gets area as its parent, and wxWidgets deletes it with that parent.
        wxWindow* window = nullptr;
        load(L"<layout>" + element + L"</layout>", area,
             [&](ulvo::Archive& in) { serializeWindowElement(in, window); });
        return window;
    }
};

// Writing looks up the object's own type, so the registration of the base class does not serve for
// this one.
class DerivedView : public wstest::TestView
{
public:
    using TestView::TestView;
};

// Registered, but no view: its content cannot be archived.
class PlainWindow : public wxPanel
{
public:
    explicit PlainWindow(wxWindow* parent) : wxPanel(parent) {}
};

TEST_F(WindowTypesTest, ClassNamesMatchInAnyCaseAndAreWrittenAsRegistered)
{
    wxWindow* window = readWindow(
        LR"(<window class="testview"><properties><data><number value="5"/></data></properties></window>)");
    auto* view = dynamic_cast<wstest::TestView*>(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), area);
    EXPECT_EQ(view->number, 5);
    EXPECT_EQ(view->project(), &project);
    const ulvo::String text = saved([&](ulvo::Archive& out) { serializeWindowElement(out, window); });
    EXPECT_NE(text.Find(LR"(<window class="TestView">)"), wxNOT_FOUND) << text;
}

TEST_F(WindowTypesTest, UnknownOrMissingClassesGiveNoWindowAndRaiseNothing)
{
    for (const wchar_t* element : {LR"(<window class="NoSuchView"/>)", LR"(<window/>)"})
        EXPECT_EQ(readWindow(element), nullptr) << element;
    // No element leaves the pointer alone.
    wxWindow* window = area;
    load(L"<layout/>", area, [&](ulvo::Archive& in) { serializeWindowElement(in, window); });
    EXPECT_EQ(window, area);
}

TEST_F(WindowTypesTest, TheLastRegistrationOfANameWins)
{
    int calls = 0;
    // SetUp has already registered this name. The lambda refers to the local calls and must not
    // run after this test; the next fixture's SetUp registers TestView again and so replaces it.
    registerWindowType(typeid(wstest::TestView), L"TestView",
                       [&](wxWindow* parent)
                       {
                           ++calls;
                           return new wstest::TestView(parent, L"second");
                       });
    auto* view = dynamic_cast<wstest::TestView*>(readWindow(LR"(<window class="TestView"/>)"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view->text, L"second");
}

TEST_F(WindowTypesTest, WritingFailsForUnregisteredClassesAndForWindowsThatAreNoViews)
{
    registerWindowType<PlainWindow>(L"PlainWindow");
    struct Case
    {
        wxWindow* window;
        const wchar_t* message;
    };
    // DerivedView is an AppPanel without a registration; PlainWindow is registered, so its write
    // gets past the type lookup and reaches the second error.
    auto* derived = new DerivedView(area);
    auto* plain = new PlainWindow(area);
    for (const Case& c :
         {Case{derived, L"Unrecognized type when writing, '(anonymous namespace)::DerivedView'"},
          Case{plain, L"Cannot serialize non AppPanel derived windows."}})
    {
        // Reading assigns the pointer, so it is taken by non-const reference, to which a member of
        // the const Case cannot be bound.
        wxWindow* window = c.window;
        try
        {
            saved([&](ulvo::Archive& out) { serializeWindowElement(out, window); });
            ADD_FAILURE() << "no error for " << ulvo::String(c.message);
        }
        catch (const ulvo::ArchiveException& error)
        {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST_F(WindowTypesTest, AViewThatFailsToReadIsDestroyedAndTheErrorPassesOn)
{
    const int before = wstest::TestView::alive;
    // A non-null start shows that the failed read sets the pointer to null, unlike a missing
    // element, which leaves it as it was.
    wxWindow* window = area;
    EXPECT_THROW(
        load(
            LR"(<layout><window class="TestView"><properties><data><text value="throw"/></data></properties></window></layout>)",
            area, [&](ulvo::Archive& in) { serializeWindowElement(in, window); }),
        ulvo::ArchiveException);
    EXPECT_EQ(window, nullptr);
    runPosted();
    EXPECT_EQ(wstest::TestView::alive, before);
}

TEST_F(WindowTypesTest, AWindowElementNeedsAParentWindowOnTheContext)
{
    // Built by hand, because load would put a parent on the context.
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(LR"(<layout><window class="TestView"/></layout>)");
    ulvo::Archive::LeaveChildGuard leave(in);
    in.enterChild(L"layout");
    wxWindow* window = nullptr;
    try
    {
        serializeWindowElement(in, window);
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), L"serialize: invalid Window parent");
    }
}

// A pane naming the shared view, read twice: one window, under the last pane, known to that pane
// only.
TEST_F(WindowTypesTest, ASharedViewNamedTwiceEndsInTheLastPaneAlone)
{
    DockComponentRef original(new DockedWindow(new wstest::SharedView(area->clientWindow()), L"shared"));
    area->add(original.get(), DockPositionRight);
    area->layout();
    const ulvo::String text =
        saved([&](ulvo::Archive& out) { serializeComponent(out, original, area, area); });
    DockComponentList panes;
    for (int i = 0; i < 2; ++i)
    {
        DockComponentRef component;
        // Each reading makes a new pane, but the shared view's creator hands back the existing
        // view. The view thus goes from original to panes[0] to panes[1].
        load(text, area->clientWindow(),
             [&](ulvo::Archive& in) { serializeComponent(in, component, area, area); });
        ASSERT_TRUE(component) << text;
        area->add(component.get(), DockPositionRight);
        area->layout();
        panes.push_back(component);
    }
    runPosted();
    wstest::SharedView* shared = wstest::SharedView::instance();
    ASSERT_NE(shared, nullptr);
    DockedWindow* second = panes[1]->asDockedWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findInfo(shared), second->infos().active());
    EXPECT_EQ(dockComponentOf(shared), second);
    for (DockComponent* earlier : {original.get(), panes[0].get()})
        EXPECT_EQ(earlier->asDockedWindow()->findInfo(shared), nullptr);
    // Closing the last pane takes the view with it; nothing else points at it.
    second->close(second->infos().active());
    // These references would keep the closed panes alive, so they are dropped before the wait for
    // the view to go.
    panes.clear();
    original = DockComponentRef();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([] { return wstest::SharedView::instance() == nullptr; }));
    area->layout();
}

TEST_F(WindowTypesTest, ASharedViewRefusesToMoveIntoItself)
{
    auto* shared = new wstest::SharedView(area);
    // inner lies inside the shared view, so moving the view under it would make a window its own
    // ancestor. The creator returns null and leaves the parent unchanged.
    auto* inner = new wxPanel(shared);
    EXPECT_EQ(wstest::SharedView::singletonCreator(inner), nullptr);
    EXPECT_EQ(shared->GetParent(), area);
    EXPECT_EQ(wstest::SharedView::singletonCreator(area), shared);
    makeDocumentPanel();
    WorkPage* page = document->currentWorkPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(readWindow(LR"(<window class="MainDocumentPanel"/>)"), document);
    wxWindow* window = nullptr;
    // The same refusal for the document panel: page lies inside document, so no window results,
    // though under area the same element gave document.
    load(LR"(<layout><window class="MainDocumentPanel"/></layout>)", page,
         [&](ulvo::Archive& in) { serializeWindowElement(in, window); });
    EXPECT_EQ(window, nullptr);
    shared->Destroy();
}

} // namespace
