/*
 * Opens the start page over a real main frame and checks its links and its check box. The page
 * reads the shared user settings, so the tests feed it by writing a recent-project list to a file
 * and loading that into the settings, both before the page opens and while it is open. Settings
 * changed through the page are read back from memory and from the settings file.
 */
#include "shell_frame_fixture.h"

#include "shell_startpage.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_hyperlink.h"

#include <fstream>
#include <iterator>

namespace
{

class StartPageTest : public shelltest::MainFrameFixture
{
protected:
    // This body runs before the base class is torn down, so the page goes while the main frame
    // still exists. Destroying a top-level window is deferred, and settle lets that finish.
    ~StartPageTest() override
    {
        if (ryn::StartPageFrame* page = ryn::currentStartPage())
            page->Destroy();
        settle();
    }

    std::string projectFile(const std::string& name)
    {
        const std::string path = folder.path(name);
        std::ofstream(path) << "<project/>";
        return path;
    }

    // The recent-project list holds exactly these, latest first.
    void setRecent(const std::vector<std::string>& paths)
    {
        // The counter gives each call its own file, recent1.xml and then recent2.xml, so an
        // earlier list is never read back into a new one.
        const std::string file = folder.path("recent" + std::to_string(++lists) + ".xml");
        ulvo::RecentFiles list;
        list.setFilePath(ulvo::fromUtf8(file.c_str()));
        // The last path added counts as the latest, so the paths are added backwards: {gone, a, b}
        // goes in as b, a, gone and leaves gone on top.
        for (auto path = paths.rbegin(); path != paths.rend(); ++path)
            list.add(ulvo::fromUtf8(path->c_str()));
        // The list must be on disk before the settings load the same file.
        list.flush();
        UserSettings::instance().recentProjects().load(ulvo::fromUtf8(file.c_str()));
    }

    ulvo::testing::FixtureFolder folder;
    int lists = 0;
};

TEST_F(StartPageTest, OneWindowShowsALinkPerRecentProjectAndADeletedOneKeepsItsLink)
{
    const std::string gone = projectFile("gone.rynp");
    setRecent({gone, projectFile("a.rynp"), projectFile("b.rynp")});
    // Removed only after the list was written, so the entry is there but its file is not.
    std::filesystem::remove(gone);

    ryn::StartPageFrame* page = ryn::showStartPageFrame(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ryn::showStartPageFrame(frame), page) << "one window, raised again";
    settle();
    int shown = 0;
    // Goes over every slot, so links left visible without a project would be counted too.
    for (int slot = 0; slot < ryn::StartPagePanel::kRecentSlots; ++slot)
        shown += page->panel()->recentLink(slot)->IsShown() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    ulvo::gui::wx::Hyperlink* first = page->panel()->recentLink(0);
    EXPECT_EQ(first->GetLabel(), L"gone.rynp") << "the latest first";
    // The leading colon marks a project whose file is missing; the next check makes sure an
    // existing one does not get it.
    EXPECT_EQ(first->GetToolTipText(), L": " + ulvo::fromUtf8(gone.c_str()));
    EXPECT_FALSE(page->panel()->recentLink(1)->GetToolTipText().StartsWith(L": "));

    // The list's changes reach an open page.
    setRecent({projectFile("c.rynp")});
    settle();
    EXPECT_EQ(first->GetLabel(), L"c.rynp");
    EXPECT_FALSE(page->panel()->recentLink(1)->IsShown());
}

TEST_F(StartPageTest, TheWindowHasTheDividersWidthAndTheBoxesSaveAtOnce)
{
    ryn::StartPageFrame* page = ryn::showStartPageFrame(frame);
    settle();
    EXPECT_EQ(page->GetMinSize(), page->GetMaxSize()) << "not resizable";
    // 400 for the divider plus a margin of 16 on both sides, 432 in all.
    EXPECT_GE(page->GetClientSize().x, 400 + 2 * 16);
    EXPECT_TRUE(page->GetTitle().EndsWith(L" Quick Start"));

    UserSettings& settings = UserSettings::instance();
    settings.showStartPage = true;
    ulvo::gui::wx::CheckBox* box = page->panel()->quickStartBox();
    box->SetValue(false);
    // The test runs the click handler itself after setting the value, as a user's click would.
    box->clicked(false);
    EXPECT_FALSE(settings.showStartPage);
    // Read straight after the click, without settle, so a delayed save would fail here.
    std::ifstream file(UserSettings::userSettingsPath().utf8_string());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("show_start_page=\"0\""), std::string::npos) << "written to the settings file";
}

} // namespace
