/*
 * Tests the colour and gauge pages of the preferences dialog, with scheme files in the sandbox's
 * preinstalled and user folders. The fixture opens the dialog over the main frame, and the tests
 * act on a tab's scheme box, then check the list, the files on disk and the live user settings.
 * Tab and theme share an index from 0 to 2. Files written behind a tab's back show up after
 * refreshSchemes().
 */
#include "shell_frame_fixture.h"

#include "shell_colourpreferences.h"
#include "shell_preferencesdialog.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/textdlg.h>

#include <fstream>

namespace
{

namespace stdfs = std::filesystem;

class ColourPagesTest : public shelltest::MainFrameFixture
{
protected:
    ColourPagesTest()
    {
        stdfs::create_directories(preinstalled);
        stdfs::create_directories(user);
        dialog = new ryn::PreferencesDialog(frame, L"Preferences");
        dialog->selectPage(2);
        dialog->Show();
        settle();
    }
    ~ColourPagesTest() override
    {
        // The dialog goes before the base fixture destroys the frame that is its parent; Destroy()
        // may defer the deletion, so queued work is run here.
        dialog->Destroy();
        settle();
    }
    ryn::ColourPropertyPanel* tab(int index) const
    {
        return dialog->coloursPage()->tabs()[std::size_t(index)];
    }
    static std::vector<std::string> items(ryn::ColourPropertyPanel* tab)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < tab->schemeBox()->GetCount(); ++i)
            texts.push_back(tab->schemeBox()->itemText(int(i)).utf8_string());
        return texts;
    }
    // A reference into the live settings, so setting a colour through it changes the theme itself;
    // take a copy to remember a value.
    static ulvo::gui::wx::SmartColour& firstColour(int theme)
    {
        return *UserSettings::instance().themes[theme].colours.entries().front().item;
    }
    static void paintAllRed()
    {
        for (int theme = 0; theme < 3; ++theme)
            firstColour(theme).setColour(ulvo::gui::wx::Colour(255, 0, 0, 255));
    }

    // Initialised after the base fixture has set up the sandbox and before the constructor's body
    // creates the folders.
    const stdfs::path preinstalled{ryn::preinstalledSchemeFolder().utf8_string()};
    const stdfs::path user{ryn::userSchemeFolder().utf8_string()};
    ryn::PreferencesDialog* dialog = nullptr;
};

void touch(const stdfs::path& path)
{
    // Opening truncates, so an existing scheme is cut down to this bare element, which a later
    // test uses as its mark.
    std::ofstream(path) << "<user_colours/>";
}

TEST_F(ColourPagesTest, TabsFollowTheThemeAndShowItsColours)
{
    ulvo::gui::wx::TabControl* tabs = dialog->coloursPage()->tabControl();
    ASSERT_EQ(tabs->pageCount(), 3);
    EXPECT_EQ(tabs->selectedIndex(), UserSettings::isDarkTheme() ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(tab(i)->propertyPanel()->model().rowCount(), 0) << i;
}

TEST_F(ColourPagesTest, SchemesOfBothFoldersAreListedByNameAndOnlyTheUsersGo)
{
    touch(preinstalled / "Night.ucs");
    touch(user / "Night.ucs");
    touch(user / "a.b.ucs");
    touch(user / "Loud.UCS");
    touch(user / "notes.txt");
    stdfs::create_directories(user / "sub.ucs");
    ryn::ColourPropertyPanel* system = tab(0);
    system->refreshSchemes();
    // The preinstalled scheme comes first, then the user's with capitals before small letters.
    // Only the last extension is dropped (a.b.ucs gives a.b), its case does not matter, and the
    // text file and the folder are left out.
    EXPECT_EQ(items(system), (std::vector<std::string>{"Night", "Loud", "Night", "a.b"}));
    EXPECT_EQ(system->schemeBox()->GetSelection(), -1);

    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        system->schemeBox()->SetSelection(0);
        system->removeScheme();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Cannot remove pre-installed schemes");
    }
    EXPECT_TRUE(stdfs::exists(preinstalled / "Night.ucs"));
    // Index 2 is the user's Night, index 0 the preinstalled one of the same name: the removal has
    // to go by position, not by name.
    system->schemeBox()->SetSelection(2);
    system->removeScheme();
    EXPECT_FALSE(stdfs::exists(user / "Night.ucs"));
    EXPECT_EQ(items(system), (std::vector<std::string>{"Night", "Loud", "a.b"}));
}

TEST_F(ColourPagesTest, ASchemeLoadedOnOneTabChangesAllThemesAndResetTouchesOnlyItsOwn)
{
    // A copy, not a reference, or it would turn red with the theme.
    const ulvo::gui::wx::SmartColour before = firstColour(0);
    paintAllRed();
    UserSettings::instance().saveColours(ulvo::String((user / "Red.ucs").string()));
    for (int theme = 0; theme < 3; ++theme)
        tab(theme)->resetDefaults();
    // With the defaults back, red can return only from the saved file.
    ASSERT_TRUE(firstColour(0) == before);

    tab(2)->refreshSchemes();
    // Red is the only scheme in either folder, hence index 0. Choosing it on the last tab must
    // reach the other two themes as well.
    tab(2)->schemeBox()->SetSelection(0);
    settle();
    for (int theme = 0; theme < 3; ++theme)
        EXPECT_EQ(firstColour(theme).colour(), ulvo::gui::wx::Colour(255, 0, 0, 255)) << theme;
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());

    tab(1)->resetDefaults();
    EXPECT_NE(firstColour(1).colour(), ulvo::gui::wx::Colour(255, 0, 0, 255));
    EXPECT_EQ(firstColour(0).colour(), ulvo::gui::wx::Colour(255, 0, 0, 255));
    EXPECT_EQ(firstColour(2).colour(), ulvo::gui::wx::Colour(255, 0, 0, 255));
}

TEST_F(ColourPagesTest, AddingASchemeWritesTheUsersFolderAsksBeforeOverwritingAndRefusesPaths)
{
    // Makes a hook that types the name into the text prompt and accepts it; a dialog of another
    // type is left alone.
    const auto answerName = [](const wxString& name)
    {
        return [name](wxDialog* prompt)
        {
            if (auto* entry = dynamic_cast<wxTextEntryDialog*>(prompt))
            {
                entry->SetValue(name);
                prompt->EndModal(wxID_OK);
            }
        };
    };
    {
        AnswerHook hook(answerName("Mine"));
        tab(0)->addScheme();
    }
    ASSERT_TRUE(stdfs::exists(user / "Mine.ucs"));
    EXPECT_EQ(items(tab(0)), (std::vector<std::string>{"Mine"}));

    // Not answered Yes: the file keeps what it held.
    touch(user / "Mine.ucs");
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        AnswerHook hook(answerName("Mine"));
        tab(0)->addScheme();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Overwrite existing scheme \"Mine\"?");
    }
    std::ifstream kept(user / "Mine.ucs");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<user_colours/>");

    // With the extension added, these would end up as Escaped.ucs beside the user's folder, as
    // "...ucs" inside it, and as Deep.ucs in a new folder `sub`; the checks after the loop look
    // for each trace.
    for (const char* name : {"../Escaped", "..", "sub/Deep"})
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        AnswerHook hook(answerName(name));
        tab(0)->addScheme();
        EXPECT_FALSE(ulvo::gui::wx::msgbox::pendingMessage().empty()) << name;
    }
    EXPECT_FALSE(stdfs::exists(user.parent_path() / "Escaped.ucs"));
    EXPECT_FALSE(stdfs::exists(user / "sub"));
    EXPECT_FALSE(stdfs::exists(user / "...ucs"));
}

TEST_F(ColourPagesTest, TheGaugesPageIsOneTachometerTab)
{
    ulvo::gui::wx::TabControl* tabs = dialog->gaugesPage()->tabControl();
    ASSERT_EQ(tabs->pageCount(), 1);
    // The title is looked up through the page, as tabDescription takes a page and not an index.
    EXPECT_EQ(tabs->tabDescription(tabs->pageAt(0)).title, L"Tachometer");
}

} // namespace
