/*
 * Checks how a work page finds room for panes and what happens to panes that are added, captioned,
 * coloured or pasted. The placement and clipboard-scan functions are tested first, without a
 * window; WorkPageTest then builds a document panel and keeps its current page in page. paneAt
 * puts a view at a fixed rectangle, while addDockedView leaves the place to the program. Build
 * functions and theme colours outlive a fixture, so tests that change them clear or restore them.
 */
#include "workspace_gui_support.h"

#include "workspace_addview.h"

#include "dock_button.h"
#include "dock_caption.h"
#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"
#include "settings_usersettings.h"
#include "theme_colours.h"
#include "theme_settings.h"

#include "ulvo_gui_colours.h"

#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include <algorithm>

namespace
{

class WorkPageTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        makeDocumentPanel();
        page = document->currentWorkPage();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests may use page
        // without a check.
        ASSERT_NE(page, nullptr);
    }

    DockedWindow* paneAt(WorkPage* on, const wxRect& rect, const ulvo::String& text = {})
    {
        auto* pane = new DockedWindow(new wstest::TestView(on->clientWindow(), text), text);
        on->add(pane, DockPositionInside);
        // The pane is on the page before it gets its rectangle, and layout() comes last so that it
        // works with the final one.
        pane->setRect(rect.x, rect.y, rect.width, rect.height, 3);
        on->layout();
        return pane;
    }

    static void putText(const wxString& text)
    {
        // The locker closes the clipboard when it goes out of scope, and SetData takes over the
        // data object, so nothing is deleted here. A failed ASSERT leaves only this helper; the
        // caller goes on.
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }

    WorkPage* page = nullptr;
};

TEST(ClipboardScan, OnlyMarkupWithoutContentMayComeBeforeTheComponentsElement)
{
    struct Case
    {
        const wchar_t* text;
        bool yes;
    };
    // The third case has a '>' inside the DOCTYPE's brackets and another inside the CDATA, and
    // neither may end the skipping early. The element's name must match whole and in case. An
    // unclosed comment swallows the rest of the text, so the element inside it does not count.
    for (const Case& c : {
             Case{L"<components/>", true},
             Case{L" \t\r\n<?xml version=\"1.0\"?><!-- copied --><components>", true},
             Case{L"<!DOCTYPE x [<!ELEMENT a (b)>]><![CDATA[>]]><components a=\"1\">", true},
             Case{L"<component/>", false},
             Case{L"<componentsX/>", false},
             Case{L"<Components/>", false},
             Case{L"x<components/>", false},
             Case{L"<!-- open comment <components/>", false},
             Case{L"", false},
         })
        EXPECT_EQ(startsWithComponentsElement(c.text), c.yes) << ulvo::String(c.text);
}

TEST(FreeSpace, AWindowGoesWhereItFitsExactlyElseWhereItFitsElseWhereItIsStaggered)
{
    const std::vector<wxRect> one{{0, 0, 300, 200}};
    struct Case
    {
        std::vector<wxRect> taken;
        wxSize size;
        wxPoint expected;
    };
    // Neighbours share a one-pixel border: beside a pane 300 wide the next starts at 299, and 299
    // + 501 = 800 fills the width exactly. At 500 wide that exact fit is gone and the window goes
    // below, to y = 199. A width of 900 fits nowhere, so the last argument, (60, 40), is used. The
    // row of four ends at 797, which leaves no room for 200 beside it.
    for (const Case& c : {Case{{}, {300, 200}, {0, 0}}, Case{one, {501, 200}, {299, 0}},
                          Case{one, {500, 200}, {0, 199}}, Case{one, {900, 200}, {60, 40}},
                          // Four panes in a row leave many equal parts; duplicates must not matter.
                          Case{{{0, 0, 200, 100}, {199, 0, 200, 100}, {398, 0, 200, 100}, {597, 0, 200, 100}},
                               {200, 100},
                               {0, 99}}})
        EXPECT_EQ(freeSpacePosition({800, 600}, c.taken, c.size, {60, 40}), c.expected)
            << c.size.x << "x" << c.size.y;
}

TEST(NewViewPlace, TheFirstViewFillsThePageAndLaterOnesShareItOrTakeFreeRoom)
{
    const wxSize least(50, 40);
    const wxSize page(800, 600);
    struct Case
    {
        const char* name;
        std::vector<PagePane> panes;
        wxRect rect;
        int shared;
        wxRect rest;
    };
    // A shared pane is halved along its longer side: 800x600 gives two of 400x600, and 501x600 two
    // of 501x300. The new view takes the right or lower half, rest is what the old pane keeps, and
    // shared is that pane's index, or -1. In the last case half of 800 is 400, under the least
    // width of 700, so the result is an empty rectangle.
    for (const Case& c : {
             Case{"empty page", {}, {0, 0, 800, 600}, -1, {}},
             Case{"a wide pane splits side by side",
                  {{{0, 0, 800, 600}, least}},
                  {400, 0, 400, 600},
                  0,
                  {0, 0, 400, 600}},
             Case{"a tall pane splits one over the other",
                  {{{0, 0, 300, 600}, least}, {{299, 0, 501, 600}, least}},
                  {299, 300, 501, 300},
                  1,
                  {299, 0, 501, 300}},
             Case{"free room larger than half a pane",
                  {{{0, 0, 200, 600}, least}},
                  {199, 0, 600, 600},
                  -1,
                  {}},
             Case{"a pane that cannot keep its least size is not split",
                  {{{0, 0, 800, 600}, wxSize(700, 40)}},
                  {},
                  -1,
                  {}},
         })
    {
        SCOPED_TRACE(c.name);
        const NewViewPlace place = newViewPlace(page, c.panes, least);
        EXPECT_EQ(place.rect, c.rect);
        EXPECT_EQ(place.shared, c.shared);
        if (c.shared >= 0)
        {
            EXPECT_EQ(place.rest, c.rest);
        }
    }
}

TEST_F(WorkPageTest, AViewAddedToAPageFillsItAndTheNextSharesItWithoutOverlap)
{
    setAddViewBuild(L"NotesView", [](wxWindow* parent, AppProject*, const ulvo::String&)
                    { return new wstest::TestView(parent); });
    settle();
    const wxRect whole(wxPoint(0, 0), page->clientRect().GetSize());
    ASSERT_NE(addDockedView(L"NotesView", nullptr, {}), nullptr);
    ASSERT_NE(addDockedView(L"NotesView", nullptr, {}), nullptr);
    // An empty function takes this test's stub out again, since the entry is not part of the
    // fixture.
    setAddViewBuild(L"NotesView", {});
    const DockComponentList& panes = page->components();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_FALSE(panes[0]->rect().Intersects(panes[1]->rect()));
    // Union is the smallest rectangle around both panes, so equality means that together they
    // reach all four edges of the page.
    EXPECT_EQ(panes[0]->rect().Union(panes[1]->rect()), whole);
}

// A new view's pane is captioned with the view's own title, which for charts and notes is not
// the menu's entry.
TEST_F(WorkPageTest, ANewViewsPaneTakesTheCaptionOfItsKind)
{
    const struct
    {
        const wchar_t* kind;
        const wchar_t* caption;
    } cases[] = {{L"LogView", L"Trace"}, {L"LogViewOverview", L"Trace"}, {L"NotesView", L"Notes"},
                 {L"TachoView", L"Tacho"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.kind));
        // Copied before the stub replaces it. It goes back before the ASSERT below, which would
        // leave the test at once on failure.
        const AddViewEntry::Build kept = findAddView(c.kind)->build;
        setAddViewBuild(c.kind, [](wxWindow* parent, AppProject*, const ulvo::String&)
                        { return new wstest::TestView(parent); });
        DockedWindow* built = buildDockedView(c.kind, nullptr, page);
        const DockComponentRef pane(built);
        setAddViewBuild(c.kind, kept);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->infos().active()->title(), c.caption);
    }
}

// A view with a button of its own in the pane's caption.
class CaptionButtonView : public wstest::TestView
{
public:
    using wstest::TestView::TestView;
    // The base call runs even when info is null. Clearing the list after it leaves the button made
    // here as the only entry.
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override
    {
        AppPanel::fillDockInfo(dockedWindow, info);
        if (info == nullptr)
            return;
        info->buttons().clear();
        DockButtonRef button(new DockButton(ulvo::gui::wx::Icon(), [] {}));
        button->setToolTip(L"Configure...");
        info->buttons().push_back(button);
    }
};

TEST_F(WorkPageTest, AnAddedViewsOwnButtonsShowInItsCaption)
{
    setAddViewBuild(L"NotesView", [](wxWindow* parent, AppProject*, const ulvo::String&)
                    { return new CaptionButtonView(parent); });
    settle();
    AppPanel* view = addDockedView(L"NotesView", nullptr, {});
    setAddViewBuild(L"NotesView", {});
    ASSERT_NE(view, nullptr);
    settle();
    const DockComponentList& panes = page->components();
    ASSERT_EQ(panes.size(), 1u);
    DockCaption* caption = panes[0]->asDockedWindow()->caption();
    ASSERT_NE(caption, nullptr);
    const std::vector<DockButton*>& buttons = caption->visibleButtons();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                            [](const DockButton* button) { return button->toolTip() == L"Configure..."; }));
}

TEST_F(WorkPageTest, TheFirstViewOfAPageGoesToTheOrigin)
{
    DockedWindow* first = paneAt(page, {300, 300, 300, 200});
    page->placeInFreeSpace(first->componentWindow());
    EXPECT_EQ(first->rect().GetPosition(), wxPoint(0, 0));
}

TEST_F(WorkPageTest, ThePageTakesTheThemesWorkspaceColourAndFollowsItsChanges)
{
    UserSettings::instance();
    ryn::ThemeSettings* themes = ryn::installedThemes();
    ASSERT_NE(themes, nullptr) << "the settings build the themes";
    // The page from SetUp was made before the settings were asked for above, so a page created
    // after them is checked.
    page = document->createWorkPageTab(L"Themed", {}, true, false);
    ulvo::gui::wx::SmartColour& workspace = ryn::ThemeColourSettings::active(themes).viewWorkspace();
    EXPECT_EQ(page->GetBackgroundColour(), ulvo::gui::wx::toWxColour(workspace.colour()));
    // workspace is a reference into the active theme; this copy lets the last line put the colour
    // back.
    const ulvo::gui::wx::SmartColour before = workspace;
    workspace.setColour(wxColour(10, 120, 30));
    // The first call returns the broadcaster, the second sends the event. No settle() follows, so
    // the page must have the new colour when the broadcast returns.
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_EQ(page->GetBackgroundColour(), wxColour(10, 120, 30));
    workspace = before;
}

TEST_F(WorkPageTest, PastedPanesKeepTheirPlaceAndAreTheOnlySelection)
{
    DockedWindow* one = paneAt(page, {0, 0, 200, 150}, L"one");
    paneAt(page, {220, 0, 200, 150}, L"two");
    DockedWindow* three = paneAt(page, {0, 200, 200, 150}, L"three");
    // The middle pane stays unselected. The other page then holds "there", "one" and "three" in
    // that order, which is why index 1 is "one" and index 2 is "three" below.
    page->selectComponents({DockComponentRef(one), DockComponentRef(three)});
    page->copySelectedWindows();
    ASSERT_TRUE(page->canPasteWindows());

    WorkPage* other = document->createWorkPageTab(L"other", {}, true, false);
    settle();
    paneAt(other, {400, 300, 100, 100}, L"there");
    other->pasteWindows();
    const DockComponentList& placed = other->components();
    ASSERT_EQ(placed.size(), 3u);
    std::vector<ulvo::String> selected;
    for (const DockComponentRef& component : placed)
    {
        if (component->isSelected())
            selected.push_back(component->title());
    }
    EXPECT_EQ(selected, (std::vector<ulvo::String>{L"one", L"three"}));
    EXPECT_EQ(placed[2]->rect().GetPosition(), wxPoint(0, 200));
    auto* view = dynamic_cast<wstest::TestView*>(placed[1]->asDockedWindow()->infos().active()->window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text, L"one");
}

TEST_F(WorkPageTest, AFailedPasteReportsTheErrorAndLeavesThePageUsable)
{
    struct Case
    {
        wxString text;
        const wchar_t* start;
    };
    // Well-formed, but the two tags add 25 characters to kMaxClipboardText spaces, so it is the
    // length that is refused.
    const wxString huge = "<components>" + wxString(' ', WorkPage::kMaxClipboardText) + "</components>";
    for (const Case& c : {Case{"<components><component class=", L"Failed to paste:\nParse failed"},
                          Case{huge, L"Failed to paste:\n"}})
    {
        putText(c.text);
        // Keeps the error box from waiting for a user and makes its text available through
        // pendingMessage().
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        page->pasteWindows();
        EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().StartsWith(c.start))
            << ulvo::gui::wx::msgbox::pendingMessage();
        // A paste that fails must still thaw the page, as a frozen window does not repaint.
        EXPECT_FALSE(page->IsFrozen());
        EXPECT_TRUE(page->components().empty());
    }
    // The overlong text is still on the clipboard, so the limit holds for this query too, although
    // the text begins with the right element.
    EXPECT_FALSE(page->canPasteWindows());
}

} // namespace
