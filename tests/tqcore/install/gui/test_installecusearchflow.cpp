// The "Install ECU" wizard over a private store: a connected ECU's search closing by itself on
// one definition or cancelling on none, staying open on differing files, the settings page's
// folder rules, searching again on re-entry, and refusing a second search while one is open.
#include "install_installecusearchflow.h"

#include "console_app.h"
#include "install_ortlookup.h"
#include "install_ortsearchlist.h"
#include "install_windowprompts.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "settings_usersettings.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_memorystream.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallationinprogress.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/timer.h>

namespace
{

namespace stdfs = std::filesystem;

ulvocom::EcuIdentity identityOf(const std::string& name)
{
    ulvocom::EcuIdentity identity;
    identity.parse(R"({"Name":")" + name + R"(","Version":"1.00","DefinitionType":"ort"})");
    return identity;
}

// Ends a wizard that failed to close by itself, so that a fault fails the test instead of hanging it.
class Watchdog : public wxTimer
{
public:
    explicit Watchdog(wxDialog& dialog) : m_dialog(dialog) { StartOnce(30000); }
    void Notify() override
    {
        if (m_dialog.IsModal())
            m_dialog.EndModal(wxID_ABORT);
    }

private:
    wxDialog& m_dialog;
};

class InstallEcuSearchFlowTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        UserSettings::instance().setLastFolder(L"ort", ulvo::fromUtf8((m_defs / "").c_str()));
    }
    // The settings are written now, while the sandbox their file lies in is there.
    void TearDown() override
    {
        ShownFrameFixture::TearDown();
        UserSettings::instance().saveIfModified();
    }

    // Same `digest` marks copies; `age` in hours sets the file time.
    std::string definition(const std::string& name, const std::string& identityName,
                           const std::string& digest, int age) const
    {
        const std::string path = m_defs / name;
        stdfs::create_directories(stdfs::path(path).parent_path());
        ulvocom::EcuIdentity identity = identityOf(identityName);
        identity.setUtf8("FileSha1", digest);
        const std::string body = name;
        ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
        ulvocom::writeDefinitionArchive(ulvo::fromUtf8(path.c_str()), identity, source);
        stdfs::last_write_time(path, stdfs::file_time_type::clock::now() - std::chrono::hours(age));
        return path;
    }

    static bool searchDone(tqcore::InstallEcuSearchFlow& flow)
    {
        return ulvo::testing::runEventLoopUntil([&] { return !flow.searchPage()->isSearching(); },
                                                std::chrono::seconds(30));
    }

    testsupport::Sandbox sandbox;
    ulvo::testing::ScratchFolder m_defs;
    ScopedUlvoApp app;
};

TEST_F(InstallEcuSearchFlowTest, ConnectedEcuSearchAcceptsCopiesOfOneDefinition)
{
    definition("old.zoraza", "ENGINE", "aa", 5);
    const std::string newest = definition("sub/new.zoraza", "ENGINE", "aa", 1);
    definition("other.zoraza", "GEARBOX", "bb", 0);
    tqcore::InstallEcuSearchFlow flow(frame);
    flow.setDestroyOnClose(false);
    Watchdog watchdog(flow);
    wxString title;
    wxString finish;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            title = dialog->GetTitle();
            finish = flow.nextButton()->GetLabel();
        });
    EXPECT_EQ(flow.runForIdentity(identityOf("ENGINE")), wxID_OK);
    EXPECT_EQ(title, wxString(L"Install ECU: ") + identityOf("ENGINE").toString());
    EXPECT_EQ(finish, wxString(L"&Install"));
    EXPECT_EQ(flow.currentPage(), flow.searchPage());
    EXPECT_EQ(flow.searchPage()->list()->results().count(), 2);
    EXPECT_EQ(ulvo::toUtf8(flow.selectedPath()), newest);
}

TEST_F(InstallEcuSearchFlowTest, ConnectedEcuSearchStaysOpenOnDifferingFilesAndCancelsOnNone)
{
    definition("a.zoraza", "ENGINE", "aa", 3);
    definition("b.zoraza", "ENGINE", "aa", 2);
    const std::string newest = definition("c.zoraza", "ENGINE", "cc", 1);
    {
        tqcore::InstallEcuSearchFlow flow(frame);
        flow.setDestroyOnClose(false);
        Watchdog watchdog(flow);
        ulvo::String selected;
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                if (searchDone(flow))
                    settle();
                selected = flow.selectedPath();
                dialog->EndModal(wxID_CANCEL);
            });
        EXPECT_EQ(flow.runForIdentity(identityOf("ENGINE")), wxID_CANCEL);
        EXPECT_EQ(ulvo::toUtf8(selected), newest);
        EXPECT_EQ(flow.searchPage()->list()->results().count(), 3);
    }
    tqcore::InstallEcuSearchFlow flow(frame);
    flow.setDestroyOnClose(false);
    Watchdog watchdog(flow);
    int dialogs = 0;
    AnswerHook hook([&](wxDialog*) { ++dialogs; });
    EXPECT_EQ(flow.runForIdentity(identityOf("NOSUCH")), wxID_CANCEL);
    EXPECT_EQ(dialogs, 1) << "no error box after the wizard";
}

TEST_F(InstallEcuSearchFlowTest, SettingsPageFolderRulesAndSearchingAgainOnReentry)
{
    const std::string match = definition("x.zoraza", "ENGINE", "aa", 1);
    tqcore::InstallEcuSearchFlow flow(frame);
    flow.setDestroyOnClose(false);
    flow.setIdentity(identityOf("ENGINE"));
    flow.showFirstPage();
    flow.Show();
    settle();
    tqcore::InstallEcuPageSearchSettings* settings = flow.settingsPage();
    ASSERT_EQ(flow.currentPage(), settings);
    flow.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(settings->folderEdit()->IsEnabled());
    settings->folderEdit()->setValue(L"/no/such/folder");
    EXPECT_TRUE(settings->isNextEnabled()) << "the default folders ignore the edit";

    settings->defaultFoldersBox()->SetValue(false);
    flow.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(settings->folderEdit()->IsEnabled());
    EXPECT_FALSE(settings->isNextEnabled());

    // Typed text is stored trimmed; a folder differing only in case is not stored again.
    const std::string folder = m_defs / "Picked";
    stdfs::create_directories(folder);
    const ulvo::String typed = ulvo::fromUtf8(("  " + folder + " ").c_str());
    settings->folderEdit()->edit()->textChanged(typed);
    settings->folderEdit()->setValue(typed);
    settings->folderEdit()->edit()->textChanged(typed);
    EXPECT_EQ(ulvo::toUtf8(UserSettings::instance().getLastFolder(L"ort")), folder);
    UserSettings::instance().setLastFolder(L"ort", ulvo::fromUtf8((m_defs / "PICKED").c_str()));
    settings->folderEdit()->setValue(ulvo::fromUtf8((m_defs / "picked").c_str()));
    settings->folderEdit()->edit()->textChanged(L"");
    EXPECT_EQ(ulvo::toUtf8(UserSettings::instance().getLastFolder(L"ort")), m_defs / "PICKED");

    settings->folderEdit()->setValue(ulvo::fromUtf8((m_defs / "").c_str()));
    ASSERT_TRUE(settings->isNextEnabled());
    tqcore::InstallEcuPageSearch* search = flow.searchPage();
    const wxSize frozen = search->GetSizer()->CalcMin();
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(flow.goNext());
        ASSERT_TRUE(searchDone(flow));
        settle();
        ASSERT_EQ(search->list()->results().count(), 1) << round;
        EXPECT_EQ(ulvo::toUtf8(flow.selectedPath()), match);
        EXPECT_EQ(flow.nextButton()->GetLabel(), wxString(L"&Install"));
        ASSERT_TRUE(flow.goBack());
    }
    EXPECT_EQ(search->GetSizer()->CalcMin(), frozen);
    flow.Hide();
}

TEST_F(InstallEcuSearchFlowTest, SecondSearchWhileAFlowIsOpenIsRefused)
{
    tqcore::WindowInstallPrompts prompts(frame);
    tqcore::InstallContext context;
    context.parent = frame;
    context.prompts = &prompts;
    {
        tqcore::InstallEcuSearchFlow flow(frame);
        flow.setDestroyOnClose(false);
        EXPECT_EQ(tqcore::InstallEcuSearchFlow::current(), &flow);
        EXPECT_THROW(tqcore::SearchAndInstallOrt(context, identityOf("ENGINE")),
                     ulvocom::EcuInstallationInProgress);
    }
    EXPECT_EQ(tqcore::InstallEcuSearchFlow::current(), nullptr);
}

TEST_F(InstallEcuSearchFlowTest, DefaultFoldersStartWithTheStoreAndHoldEachFolderOnce)
{
    const ulvo::String store = ulvocom::EcuInstall::storeFolder();
    UserSettings::instance().setLastFolder(L"ort", store.Upper());
    EXPECT_EQ(tqcore::DefaultOrtSearchFolders(), std::vector<ulvo::String>{store});
    const ulvo::String other = ulvo::fromUtf8((m_defs / "").c_str());
    UserSettings::instance().setLastFolder(L"ort", other);
    EXPECT_EQ(tqcore::DefaultOrtSearchFolders(), (std::vector<ulvo::String>{store, other}));
}

} // namespace
