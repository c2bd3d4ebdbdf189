/*
 * Checks the panel that holds the workspace's tabs: saving and loading, deferred pages, damaged
 * input, tab numbering, groups, and the dialogs for new, closed and duplicated tabs. Loading tests
 * write a built workspace to text, read it into a second panel in a second area and compare the
 * text saved from there. Modal boxes are answered by hooks or fixed answers that must be in place
 * before the call that opens them. Two user settings are switched off in SetUp and put back in
 * TearDown.
 */
#include "workspace_gui_support.h"

#include "dock_dockedwindow.h"
#include "settings_usersettings.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"

#include "ulvo_base64.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/textdlg.h>

#include <cstring>
#include <vector>

namespace
{

// The settings are shared by the whole process, so a value left behind by one test would change
// the next. Both are off here; a test that wants deferred pages turns lazyTabLoading on itself.
class DocumentPanelTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // Set before the panel is made, so that pages are built as they are read and no cover
        // hides them.
        UserSettings::instance().loadingLayerEnabled = false;
        UserSettings::instance().lazyTabLoading = false;
        makeDocumentPanel();
    }
    void TearDown() override
    {
        // Put back to true whatever the test left there, as some tests change the lazy setting
        // midway.
        UserSettings::instance().loadingLayerEnabled = true;
        UserSettings::instance().lazyTabLoading = true;
        WorkspaceFixture::TearDown();
    }

    ulvo::String savedTabs(MainDocumentPanel& panel)
    {
        return saved([&](ulvo::Archive& out) { panel.saveTabs(out); });
    }
    void loadTabs(MainDocumentPanel& panel, const ulvo::String& text)
    {
        load(text, area, [&](ulvo::Archive& in) { panel.loadTabs(in); });
    }

    // A second panel in a second area, as a new main frame builds it.
    MainDocumentPanel* secondPanel()
    {
        auto* other = new MainDockPanelDocking(frame);
        // Both areas are children of the same frame; the first is hidden and the new sizer lays
        // out the second alone. SetSizer deletes the sizer it replaces.
        area->Hide();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(other, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // From now on the fixture's `area` is the new one, which loadTabs reads into, while
        // `document` still points to the first panel.
        area = other;
        auto* panel = new MainDocumentPanel(other, other);
        other->layout();
        frame->Layout();
        // Lets the new sizes take effect before anything is loaded into the panel.
        settle();
        return panel;
    }

    // Returns the first page with this title, or null when there is none or when the tab holds a
    // view directly and no work page.
    static WorkPage* pageTitled(MainDocumentPanel& panel, const ulvo::String& title)
    {
        for (int i = 0; i < panel.pageCount(); ++i)
        {
            if (panel.tabTitle(panel.pageAt(i)) == title)
                return dynamic_cast<WorkPage*>(panel.pageAt(i));
        }
        return nullptr;
    }
};

TEST_F(DocumentPanelTest, ASavedWorkspaceReadsBackIntoANewPanelAndSavesTheSame)
{
    buildWorkspace(*document);
    const ulvo::String first = savedTabs(*document);
    EXPECT_NE(first.Find(L"<thumbnail>"), wxNOT_FOUND);

    MainDocumentPanel* other = secondPanel();
    loadTabs(*other, first);
    // Ten work pages and one tab that holds a view directly.
    ASSERT_EQ(other->pageCount(), 11);
    EXPECT_EQ(other->tabControl()->groupCount(), 3);
    EXPECT_EQ(other->tabTitle(other->currentPage()), L"Page 3");
    // The direct view is the one page that is itself a TestView, so the cast picks it out.
    wstest::TestView* direct = nullptr;
    for (int i = 0; i < other->pageCount(); ++i)
    {
        if (auto* view = dynamic_cast<wstest::TestView*>(other->pageAt(i)))
            direct = view;
    }
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->number, 99);
    // Panes built in code have no chrome limits yet; from the first reading on, the text is fixed.
    const ulvo::String second = savedTabs(*other);
    // Counts the saved views by their opening tag, searching on from one character past each hit.
    // Ten pages of five views and the direct one make 51.
    const auto views = [](const ulvo::String& text)
    {
        const std::string all = text.utf8_string();
        std::size_t count = 0;
        for (std::size_t at = all.find("<window class=\"TestView\">"); at != std::string::npos;
             at = all.find("<window class=\"TestView\">", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(views(first), 51u);
    EXPECT_EQ(views(second), 51u);
    MainDocumentPanel* third = secondPanel();
    loadTabs(*third, second);
    // Thumbnails are taken out, so the layout alone has to match. Comparing inside EXPECT_TRUE
    // keeps a failure from printing two whole documents.
    EXPECT_TRUE(withoutThumbnail(savedTabs(*third)) == withoutThumbnail(second));
}

TEST_F(DocumentPanelTest, UnshownPagesStayUnbuiltTellTheirTitlesAndSaveWhatTheyRead)
{
    buildWorkspace(*document);
    // The workspace is passed through one panel first, because a first reading still changes the
    // text of panes built in code. The text saved after it can be compared exactly.
    MainDocumentPanel* read = secondPanel();
    loadTabs(*read, savedTabs(*document));
    const ulvo::String first = savedTabs(*read);
    UserSettings::instance().lazyTabLoading = true;
    // The views of the earlier panels are still alive, so only the difference counts: five on Page
    // 3, the current page, and the direct view make 6.
    const int before = wstest::TestView::alive;
    MainDocumentPanel* other = secondPanel();
    loadTabs(*other, first);
    // The current page and the direct view only.
    EXPECT_EQ(wstest::TestView::alive - before, 6);
    auto* lazy = pageTitled(*other, L"Page 5");
    ASSERT_NE(lazy, nullptr);
    ASSERT_TRUE(lazy->isDeferred());
    std::vector<ulvo::String> titles;
    // An unbuilt page can name its windows from what it has read, and is not built by being asked.
    lazy->windowTitles(titles);
    EXPECT_EQ(titles, (std::vector<ulvo::String>{L"v5.0", L"v5.1", L"v5.2", L"v5.3", L"v5.4"}));
    // Saving must not lose pages that were never shown: they write back what they read.
    EXPECT_TRUE(withoutThumbnail(savedTabs(*other)) == withoutThumbnail(first));

    // Showing the page is what builds it, once the events have run.
    other->selectPage(lazy);
    settle();
    EXPECT_FALSE(lazy->isDeferred());
    EXPECT_EQ(lazy->components().size(), 5u);
    EXPECT_EQ(services.suppressed, 0);
}

TEST_F(DocumentPanelTest, ABrokenTabIsKeptWholeWhileTheOthersLoad)
{
    buildWorkspace(*document);
    ulvo::String text = savedTabs(*document);
    // The first view of page 4 fails to read.
    const int at = text.Find(LR"(<number value="40"/>)");
    ASSERT_NE(at, wxNOT_FOUND);
    // Searches backwards from the number, so the text that is changed belongs to the same view and
    // not to an earlier one.
    const int textAt = text.rfind(LR"(<text value="view"/>)", at);
    text.replace(textAt, std::wcslen(LR"(<text value="view"/>)"), LR"(<text value="throw"/>)");
    // Cuts out Page 4 from its opening tag up to the first closing tag after it, so differences in
    // other tabs do not matter.
    const auto tab4 = [](const std::string& all)
    {
        const std::size_t start = all.find("<tab name=\"Page 4\"");
        return all.substr(start, all.find("</tab>", start) - start);
    };

    // Read at once, or when the unshown page is first shown: never read twice, saved as read.
    for (bool lazy : {false, true})
    {
        UserSettings::instance().lazyTabLoading = lazy;
        MainDocumentPanel* other = secondPanel();
        loadTabs(*other, text);
        ASSERT_EQ(other->pageCount(), 11);
        WorkPage* broken = pageTitled(*other, L"Page 4");
        ASSERT_NE(broken, nullptr);
        other->selectPage(broken);
        settle();
        // Leaves the broken page and comes back, to show that a second visit does not try the
        // reading again.
        other->selectPage(pageTitled(*other, L"Page 5"));
        other->selectPage(broken);
        settle();
        // In the lazy round Page 5 has been shown and has its 5 views, while Page 9 has not been
        // shown and has 0. In the other round both have 5. title[5] is the digit after "Page ".
        for (const wchar_t* title : {L"Page 5", L"Page 9"})
            EXPECT_EQ(pageTitled(*other, title)->components().size(), lazy && title[5] == L'9' ? 0u : 5u)
                << ulvo::String(title);
        // One failed view empties the whole page: no half-built layout remains, and the error is
        // kept with the page.
        EXPECT_TRUE(broken->components().empty()) << lazy;
        EXPECT_FALSE(broken->loadError().empty()) << lazy;
        // Page 3 was current when the text was saved, so it is made current again before the
        // comparison.
        other->selectPage(pageTitled(*other, L"Page 3"));
        EXPECT_TRUE(tab4(withoutThumbnail(savedTabs(*other))) == tab4(withoutThumbnail(text))) << lazy;
    }
}

TEST_F(DocumentPanelTest, ATabIconIsDecodedOnlyWhenItsPictureIsSmallEnough)
{
    // A PNG signature and header naming 5000 x 5000 pixels; nothing after it is read.
    const unsigned char huge[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0x13, 0x88, 0,    0,    0x13, 0x88, 8, 6, 0,  0,   0};
    // The counterpart: a real picture of 16 x 16 pixels, encoded here, which has to be accepted.
    wxImage small(16, 16);
    small.SetRGB(wxRect(0, 0, 16, 16), 200, 30, 30);
    wxMemoryOutputStream png;
    ASSERT_TRUE(small.SaveFile(png, wxBITMAP_TYPE_PNG));
    std::vector<char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    struct Case
    {
        std::string data;
        bool icon;
    };
    for (const Case& c : {Case{ulvo::base64Encode(huge, sizeof huge), false},
                          Case{ulvo::base64Encode(bytes.data(), bytes.size()), true}})
    {
        document->closeAllTabs();
        const ulvo::String xml = L"<layout><tabs><tab name=\"A\"><bitmap><data>" +
                                 ulvo::fromUtf8(c.data.c_str()) +
                                 L"</data></bitmap><workpage/></tab></tabs></layout>";
        load(xml, area, [&](ulvo::Archive& in) { document->loadTabs(in); });
        ASSERT_EQ(document->pageCount(), 1);
        // The tab is loaded in both cases; too large a picture costs it only the icon.
        EXPECT_EQ(document->tabIcon(document->pageAt(0)).isEmpty(), !c.icon);
    }
}

// Each case names the pages and groups that must be left after reading. The default group always
// counts as one, so the first case has 2: the default group and "Good", while the group with the
// unreadable id is dropped.
TEST_F(DocumentPanelTest, DamagedDocumentsLoadWhatTheyCan)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* xml;
        int pages;
        int groups;
    };
    const Case cases[] = {
        {L"bad group id",
         LR"(<layout><tabs><tab name="A"><workpage/></tab><groups selected="nonsense"><group name="Bad" id="xyz"/><group name="Good" id="6f1d8e8e-1111-4222-8333-444455556666"/></groups></tabs></layout>)",
         1, 2},
        {L"tabs without tabs",
         LR"(<layout><tab name="A"><workpage/></tab><tab name="B"><workpage/></tab></layout>)", 2, 1},
        {L"no current tab",
         LR"(<layout><tabs><tab name="A"><workpage/></tab><tab name="B"><workpage/></tab></tabs></layout>)",
         2, 1},
        {L"empty tab", LR"(<layout><tabs><tab name="A"/></tabs></layout>)", 0, 1},
    };
    for (const Case& c : cases)
    {
        // Unlike closing the last tab by closeTab, this puts no new tab in its place, which is why
        // the case with an empty tab can end with 0 pages.
        document->closeAllTabs();
        load(c.xml, area,
             [&](ulvo::Archive& in) { EXPECT_NO_THROW(document->loadTabs(in)) << ulvo::String(c.name); });
        EXPECT_EQ(document->pageCount(), c.pages) << ulvo::String(c.name);
        EXPECT_EQ(document->tabControl()->groupCount(), c.groups) << ulvo::String(c.name);
        // Each Freeze needs its Thaw, also on damaged input; a control left frozen would no longer
        // repaint.
        EXPECT_FALSE(document->tabControl()->IsFrozen());
    }
}

TEST_F(DocumentPanelTest, TheFirstTenTabsOfTheShownGroupAreNumbered)
{
    // With the tab the panel starts with, this makes 12, two more than there are digits.
    for (int i = 0; i < 11; ++i)
        document->createWorkPageTab(L"T", {}, false, false);
    for (int i = 0; i < 12; ++i)
    {
        ulvo::String label = L"T";
        ulvo::String tip;
        document->adjustTitle(document->pageAt(i), label);
        document->adjustTooltip(document->pageAt(i), tip);
        if (i < 10)
        {
            // The first tab gets 1, the ninth 9 and the tenth 10 % 10 = 0, in the order of the
            // keys on the keyboard.
            const ulvo::String digit = ulvo::String::number((i + 1) % 10);
            EXPECT_EQ(label, digit + L": T") << i;
            EXPECT_EQ(tip, document->tabTitle(document->pageAt(i)) + L" (Ctrl-" + digit + L")");
        }
        else
        {
            EXPECT_EQ(label, L"T");
            // Past the tenth tab the tooltip is still filled in, with the title alone.
            EXPECT_EQ(tip, L"T");
        }
        EXPECT_EQ(document->pageAt(i)->GetToolTip(), nullptr) << "it would show over the whole page";
    }
}

// The panel does not stay empty after its only tab is closed; it ends with one named Untitled.
TEST_F(DocumentPanelTest, ClosingTheLastTabLeavesAnUntitledOne)
{
    ASSERT_EQ(document->pageCount(), 1);
    document->closeTab(document->pageAt(0));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return document->pageCount() == 1; }));
    EXPECT_EQ(document->tabTitle(document->pageAt(0)), L"Untitled");
}

TEST_F(DocumentPanelTest, GroupsCycleBothWaysAndTheDefaultGroupOnlyWarns)
{
    ulvo::gui::wx::TabControl* tabs = document->tabControl();
    tabs->createGroup(L"One");
    tabs->createGroup(L"Two");
    // Index 2 is the last of three groups, so next wraps round to 0 and previous wraps back to 2.
    tabs->showGroupIndex(2);
    document->nextTabGroup();
    EXPECT_EQ(tabs->shownGroupIndex(), 0);
    document->previousTabGroup();
    EXPECT_EQ(tabs->shownGroupIndex(), 2);

    tabs->showGroupIndex(0);
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    document->renameCurrentTabGroup();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Cannot rename group \"Ungrouped\"");
    document->deleteCurrentTabGroup();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Cannot delete group \"Ungrouped\"");
    // An id that belongs to no group gives a message of its own and changes nothing.
    document->renameTabGroup(ulvo::Uuid(true));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Invalid Group ID");
    EXPECT_EQ(tabs->groupCount(), 3);
}

// The boxes answer with the pressed button's id: Ok and Yes must be taken as such.
TEST_F(DocumentPanelTest, ClosingTabsAndDeletingGroupsDoWhatTheAnswerSays)
{
    ulvo::gui::wx::TabControl* tabs = document->tabControl();
    tabs->createGroup(L"One");
    tabs->showGroupIndex(1);
    // The order matters: No comes first and leaves both groups, so that Yes still has one to
    // delete.
    for (const auto& [answer, groupsLeft] : {std::pair{wxID_NO, 2}, std::pair{wxID_YES, 1}})
    {
        const FixedAnswer given(answer);
        document->deleteCurrentTabGroup();
        EXPECT_EQ(tabs->groupCount(), groupsLeft) << answer;
    }
    {
        const FixedAnswer given(wxID_OK);
        document->newTab();
    }
    ASSERT_EQ(document->pageCount(), 2);
    // Closing a tab is confirmed with Ok and not with Yes. Cancel again comes first and keeps both
    // tabs.
    for (const auto& [answer, pagesLeft] : {std::pair{wxID_CANCEL, 2}, std::pair{wxID_OK, 1}})
    {
        const FixedAnswer given(answer);
        document->closeCurrentTab();
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return document->pageCount() == pagesLeft; }))
            << answer;
    }
}

// The window manager writes the title in bold beside an icon and three buttons of about a
// line's height: the dialog's own controls are narrower than that.
TEST_F(DocumentPanelTest, TheNewTabDialogIsWideEnoughForItsWholeTitle)
{
    int width = 0;
    int need = 0;
    wxString title;
    {
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                title = dialog->GetTitle();
                const wxFont bold = dialog->GetFont().Bold();
                int height = 0;
                dialog->GetTextExtent(title, &need, &height, nullptr, nullptr, &bold);
                // Four line heights for the icon and the three buttons: a title 150 pixels wide
                // and 18 high needs 150 + 4 * 18 = 222.
                need += 4 * height;
                width = dialog->GetClientSize().x;
                // Measured while the dialog is open, then cancelled, so no tab is added.
                dialog->EndModal(wxID_CANCEL);
            });
        document->newTab();
    }
    EXPECT_TRUE(title.EndsWith(": New Tab")) << title;
    EXPECT_GE(width, need);
    EXPECT_EQ(document->pageCount(), 1);
}

TEST_F(DocumentPanelTest, ABlankNewTabNameIsUntitledAndADuplicateCopiesTheViews)
{
    {
        AnswerHook hook(
            [](wxDialog* dialog)
            {
                // The entry is found by its window name, so renaming that control breaks this
                // test.
                dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("name", dialog))->SetValue("   ");
                dialog->EndModal(wxID_OK);
            });
        document->newTab();
    }
    ASSERT_EQ(document->pageCount(), 2);
    WorkPage* page = document->currentWorkPage();
    // The new tab goes to the end and becomes the current one.
    ASSERT_EQ(page, document->pageAt(1));
    EXPECT_EQ(document->tabTitle(page), L"Untitled");

    // The text and number differ from an empty view's, so a copy that made a new view without its
    // state would be noticed.
    auto* pane = new DockedWindow(new wstest::TestView(page->clientWindow(), L"state", 7), L"kept");
    page->add(pane, DockPositionInside);
    {
        AnswerHook hook(
            [](wxDialog* dialog)
            {
                dynamic_cast<wxTextEntryDialog*>(dialog)->SetValue("Copy");
                dialog->EndModal(wxID_OK);
            });
        // Asks for the name of the copy first, so the hook has to be waiting.
        document->duplicateCurrentTab();
    }
    ASSERT_EQ(document->pageCount(), 3);
    WorkPage* copy = document->currentWorkPage();
    ASSERT_EQ(copy, document->pageAt(2));
    EXPECT_EQ(document->tabTitle(copy), L"Copy");
    ASSERT_EQ(copy->components().size(), 1u);
    // From the copied pane to its active window: this must be a second TestView with the same
    // state.
    auto* view =
        dynamic_cast<wstest::TestView*>(copy->components()[0]->asDockedWindow()->infos().active()->window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text, L"state");
    EXPECT_EQ(view->number, 7);
}

TEST_F(DocumentPanelTest, TheLoadingCoverIsMadeOnceAndAlwaysGivesTheTabsBack)
{
    document->showLoading(true);
    EXPECT_TRUE(document->isLoadingShown());
    EXPECT_FALSE(document->tabControl()->IsShown());
    // A second call while the cover is up must not add another; the children with its name are
    // counted, each match adding 1.
    document->showLoading(true);
    int covers = 0;
    for (wxWindow* child : document->GetChildren())
        covers += child->GetName() == "LoadingLayer";
    EXPECT_EQ(covers, 1);
    document->showLoading(false);
    // Hiding twice is harmless: calls are not counted, so a single false is enough after two times
    // true.
    document->showLoading(false);
    EXPECT_FALSE(document->isLoadingShown());
    EXPECT_TRUE(document->tabControl()->IsShown());
    // The tabs are not only visible again but also back at the panel's upper left corner.
    EXPECT_EQ(document->tabControl()->GetPosition(), wxPoint(0, 0));
}

} // namespace
