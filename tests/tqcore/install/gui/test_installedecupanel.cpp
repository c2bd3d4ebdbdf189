// The installed ECU panel and picker over a private store: listing, uninstalling, the scan of
// the store folder with "Show installed only" cleared, and a double-clicked version closing the picker.
#include "install_installedecupanel.h"

#include "install_installecusearchflow.h"
#include "install_ortlookup.h"
#include "install_windowprompts.h"
#include "ulvo_gui_wx_notification.h"

#include "fixture_folder.h"
#include "modal_answer_hook.h"
#include "ort_keysettings.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "settings_usersettings.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_memorystream.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallhandler.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/sizer.h>

namespace
{

class InstalledEcuPanelTest : public ShownFrameFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_sandbox = std::make_unique<testsupport::Sandbox>();
        s_fixtures = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_fixtures->generate("definitions", {orttest::kTestKey}, "make_ort.py"));
        s_keys.setValueForKey("ecu/ort_signature_key", ulvo::String(orttest::kTestKey));
        ulvocom::setOrtKeySettings(&s_keys);
    }
    static void TearDownTestSuite()
    {
        ulvocom::setOrtKeySettings(nullptr);
        s_fixtures.reset();
        s_sandbox.reset();
    }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        const ulvocom::InstallationSet installed = ulvocom::EcuInstall::handler().installations();
        for (const auto& [name, versions] : installed.byName())
            for (const auto& [version, installation] : versions)
                ulvocom::EcuInstall::handler().uninstall(installation);
        // Uninstalling keeps the files; a scan must not find those of earlier tests.
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(ulvo::toUtf8(ulvocom::EcuInstall::storeFolder()))))
            std::filesystem::remove_all(entry.path());
        frame->SetSize(700, 400);
    }

    tqcore::InstalledEcuPanel* makePanel()
    {
        auto* panel = new tqcore::InstalledEcuPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
        return panel;
    }

    // An unsigned archive of `version` installed under the name ENGINE.
    static void installVersion(const std::string& version)
    {
        const std::string path = s_fixtures->path("engine-" + version + ".zoraza");
        ulvocom::EcuIdentity identity;
        identity.parse(R"({"Name":"ENGINE","Version":")" + version + R"(","DefinitionType":"ort"})");
        const std::string body = version;
        ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
        ulvocom::writeDefinitionArchive(ulvo::fromUtf8(path.c_str()), identity, source);
        ulvocom::EcuInstall::installFile(ulvo::fromUtf8(path.c_str()));
    }

    static std::vector<wxString> labelsIn(wxWindow* window)
    {
        std::vector<wxString> labels{window->GetLabel()};
        for (wxWindow* child : window->GetChildren())
            for (const wxString& label : labelsIn(child))
                labels.push_back(label);
        return labels;
    }

    static void installFixture()
    {
        ulvocom::EcuInstall::installFile(ulvo::fromUtf8(s_fixtures->path("identity_334.ort").c_str()));
    }

    static std::unique_ptr<testsupport::Sandbox> s_sandbox;
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_fixtures;
    static orttest::KeySettings s_keys;
    ScopedUlvoApp app;
};

std::unique_ptr<testsupport::Sandbox> InstalledEcuPanelTest::s_sandbox;
std::unique_ptr<ulvo::testing::FixtureFolder> InstalledEcuPanelTest::s_fixtures;
orttest::KeySettings InstalledEcuPanelTest::s_keys;

TEST_F(InstalledEcuPanelTest, ListsInstalledVersionsAndUninstallsAfterAsking)
{
    installFixture();
    tqcore::InstalledEcuPanel* panel = makePanel();
    ASSERT_EQ(panel->names().count(), 1);
    EXPECT_EQ(panel->names().element(0), ulvo::String(L"QZ80TEST"));
    ASSERT_TRUE(panel->selectKey({L"QZ80TEST", L"1.23 "}));
    ASSERT_EQ(panel->versions().count(), 1);
    ASSERT_NE(panel->selectedEcu(), nullptr);

    std::vector<ulvo::String> notes;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            if (auto* task = dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog))
                notes.push_back(task->instructionLabel()->GetLabel());
            dialog->EndModal(wxID_OK);
        });
    wxCommandEvent press(wxEVT_BUTTON);
    for (wxWindow* child : panel->GetChildren())
        if (child->GetLabel() == L"Uninstall")
        {
            press.SetEventObject(child);
            press.SetId(child->GetId());
            child->GetEventHandler()->ProcessEvent(press);
        }
    settle();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].StartsWith(L"Uninstall ")) << notes[0];
    EXPECT_TRUE(ulvocom::EcuInstall::handler().installations().byName().empty());
    EXPECT_EQ(panel->names().count(), 0);
}

TEST_F(InstalledEcuPanelTest, ClearingShowInstalledOnlyListsEveryStoreFile)
{
    const std::string store = ulvo::toUtf8(ulvocom::EcuInstall::storeFolder());
    std::filesystem::copy_file(s_fixtures->path("identity_334.ort"), store + "/loose.ort",
                               std::filesystem::copy_options::overwrite_existing);
    tqcore::InstalledEcuPanel* panel = makePanel();
    EXPECT_EQ(panel->names().count(), 0);
    panel->setShowInstalledOnly(false);
    ASSERT_EQ(panel->names().count(), 1);
    ASSERT_TRUE(panel->selectKey({L"QZ80TEST", L"1.23 "}));
    const ulvocom::InstalledEcu* row = panel->selectedEcu();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ulvo::toUtf8(row->filename), store + "/loose.ort");
    EXPECT_EQ(row->file_time, 0u) << "scanned rows show no date";
    std::filesystem::remove(store + "/loose.ort");
}

TEST_F(InstalledEcuPanelTest, DoubleClickedVersionClosesThePicker)
{
    installFixture();
    tqcore::InstalledEcuPickerDlg picker(frame);
    std::optional<ulvocom::EcuIdentity> chosen;
    picker.panel()->ecuActivated.connect([&](const ulvocom::EcuIdentity& identity) { chosen = identity; });
    ASSERT_TRUE(picker.panel()->selectKey({L"QZ80TEST", L"1.23 "}));
    const AnswerHook doubleClick(
        [&](wxDialog*)
        { picker.panel()->versionsGrid()->doubleClicked(picker.panel()->versions().index(0, 0)); });
    EXPECT_EQ(picker.ShowModal(), wxID_OK);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name(), ulvo::String(L"QZ80TEST"));
}

TEST_F(InstalledEcuPanelTest, VersionsShowSortedByTheProxyAndSelectionMapsToTheirRows)
{
    installVersion("2.10");
    installVersion("2.9");
    tqcore::InstalledEcuPanel* panel = makePanel();
    ASSERT_TRUE(panel->selectKey({L"ENGINE", L"2.10"}));
    ASSERT_EQ(panel->versions().count(), 2);
    EXPECT_EQ(panel->versions().element(0).identity.getString("Version"), ulvo::String(L"2.10"))
        << "versions in byte order";
    ASSERT_NE(panel->selectedEcu(), nullptr);
    EXPECT_EQ(panel->selectedEcu()->identity.getString("Version"), ulvo::String(L"2.10"));

    // What a click on the title does: the shown order changes, the rows behind it do not.
    panel->sortedVersions().setSort(0, ulvo::ModelSortMode::Descending);
    settle();
    ASSERT_TRUE(panel->selectKey({L"ENGINE", L"2.10"}));
    EXPECT_EQ(panel->versionsGrid()->selection().current().row(), 1);
    EXPECT_EQ(panel->selectedEcu()->identity.getString("Version"), ulvo::String(L"2.10"));
    EXPECT_EQ(panel->versionsGrid()->cellText(0, 0), panel->versions().element(1).identity.toString());

    const auto menu = panel->versionsMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u) << "no editor for definition files here";
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxString(L"Open containing folder"));
}

TEST_F(InstalledEcuPanelTest, ReadOnlyFileIsOfferedOnlyForUninstalling)
{
    installFixture();
    tqcore::InstalledEcuPanel* panel = makePanel();
    ASSERT_TRUE(panel->selectKey({L"QZ80TEST", L"1.23 "}));
    const std::string path = ulvo::toUtf8(ulvocom::EcuInstall::installedPath(*panel->selectedEcu()));
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    std::vector<wxString> labels;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            labels = labelsIn(dialog);
            dialog->EndModal(wxID_CANCEL);
        });
    for (wxWindow* child : panel->GetChildren())
        if (child->GetLabel() == L"Uninstall")
        {
            wxCommandEvent press(wxEVT_BUTTON, child->GetId());
            press.SetEventObject(child);
            child->GetEventHandler()->ProcessEvent(press);
        }
    settle();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const wxString& l) { return l.StartsWith("Uninstall QZ80"); }));
    EXPECT_FALSE(
        std::any_of(labels.begin(), labels.end(), [](const wxString& l) { return l.StartsWith("Delete "); }));
    EXPECT_EQ(panel->names().count(), 1) << "cancelled";
}

TEST_F(InstalledEcuPanelTest, PickerOffersOkOnlyWithAVersionSelected)
{
    installFixture();
    tqcore::InstalledEcuPickerDlg picker(frame);
    picker.Show();
    settle();
    picker.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(picker.okButton()->IsEnabled());
    ASSERT_TRUE(picker.panel()->selectKey({L"QZ80TEST", L"1.23 "}));
    picker.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(picker.okButton()->IsEnabled());
    picker.Hide();
}

TEST_F(InstalledEcuPanelTest, InstallWithProgressNotifiesOnlyWhenAsked)
{
    ulvo::gui::wx::NotificationController& notifications = ulvo::gui::wx::NotificationController::instance();
    notifications.reset();
    notifications.setMainWindow(frame);
    // The file is opened by the program's loader before the store takes it.
    static tqcore::InstallContext context;
    context.parent = frame;
    ulvocom::setOrtLoaderHook([](void*, const ulvocom::EcuIdentity& identity)
                              { return tqcore::LoadOrtForEcu(context, identity, {}); },
                              nullptr);
    const ulvo::String fixture = ulvo::fromUtf8(s_fixtures->path("identity_334.ort").c_str());
    ulvocom::InstalledEcu record;
    ASSERT_TRUE(tqcore::InstallEcuWithProgress(frame, fixture, &record, 0));
    EXPECT_TRUE(notifications.notifications().empty());
    ASSERT_TRUE(tqcore::InstallEcuWithProgress(frame, fixture, &record, 1));
    settle();
    ASSERT_EQ(notifications.notifications().size(), 1u);
    EXPECT_EQ(notifications.notifications().front()->message,
              L"Installed ECU Definition<br/>" + record.identity.toString());
    EXPECT_FALSE(tqcore::InstallEcuWithProgress(frame, L"", &record, 1)) << "nothing chosen";
    notifications.reset();
    ulvocom::setOrtLoaderHook(nullptr, nullptr);
}

// The whole road in the program's windows: nothing installed, the wizard finds the one file in
// the last folder and closes by itself, the file is installed with progress and loaded.
TEST_F(InstalledEcuPanelTest, ConnectedEcuWithoutDefinitionIsSearchedInstalledAndLoaded)
{
    ulvo::testing::ScratchFolder folder;
    std::filesystem::copy_file(s_fixtures->path("identity_334.ort"), folder / "found.ort");
    UserSettings::instance().setLastFolder(L"ort", ulvo::fromUtf8((folder / "").c_str()));
    tqcore::WindowInstallPrompts prompts(frame);
    static tqcore::InstallContext context;
    context.parent = frame;
    context.prompts = &prompts;
    ulvocom::setOrtLoaderHook([](void*, const ulvocom::EcuIdentity& identity)
                              { return tqcore::LoadOrtForEcu(context, identity, {}); },
                              nullptr);
    std::vector<wxString> dialogs;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            dialogs.push_back(dialog->GetTitle());
            if (!dynamic_cast<tqcore::InstallEcuSearchFlow*>(dialog))
                dialog->EndModal(wxID_CANCEL);
        });
    ulvocom::EcuIdentity identity;
    identity.parse(std::string(R"({"Name":"QZ80TEST","Version":"1.23 ","DefinitionType":"ort"})"));
    const ulvocom::OrtPtr ort = ulvocom::loadOrt(identity);
    ulvocom::setOrtLoaderHook(nullptr, nullptr);
    ASSERT_TRUE(ort);
    EXPECT_EQ(ort->name(), ulvo::String(L"QZ80TEST"));
    EXPECT_TRUE(ulvocom::EcuInstall::storeHasInstalledPath(identity));
    ASSERT_EQ(dialogs.size(), 1u) << "only the wizard asked";
    EXPECT_TRUE(dialogs[0].StartsWith(L"Install ECU: ")) << dialogs[0];
}

} // namespace
