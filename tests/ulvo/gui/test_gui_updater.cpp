#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_appupdater.h"
#include "ulvo_gui_wx_appupdaterprogressdialog.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_toaster.h"

#include "app_beside_suite.h"
#include "loopback_http_server.h"
#include "memory_settings.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "update_signing.h"

#include <wx/checkbox.h>
#include <wx/stopwatch.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::AppUpdateInfo;
using ulvo::AppUpdateItem;
using ulvo::String;

class SettingsApp : public uw::App
{
public:
    ulvo::ISettings* settings() override { return &store; }
    ulvo::testing::MemorySettingsStore store;
};

bool waitFor(const std::function<bool()>& done)
{
    wxStopWatch clock;
    while (!done())
    {
        if (clock.Time() > 20000)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    return true;
}

template<class T>
T* findChild(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* deeper = findChild<T>(child))
            return deeper;
    }
    return nullptr;
}

// A top window whose closing is only counted.
class CountedTop : public wxFrame
{
public:
    CountedTop() : wxFrame(nullptr, wxID_ANY, "top")
    {
        Bind(wxEVT_CLOSE_WINDOW,
             [this](wxCloseEvent& event)
             {
                 ++closes;
                 event.Veto();
             });
    }
    int closes = 0;
};

class UpdaterTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.emplace();
        top = new CountedTop;
        wxTheApp->SetTopWindow(top);
        uw::NotificationController::instance().reset();
        previousLauncher = uw::AppUpdaterProgressDialog::setLauncher(
            [this](int, const std::vector<std::string>& a)
            {
                launched.push_back(a);
                return 0;
            });
    }
    void TearDown() override
    {
        uw::AppUpdaterProgressDialog::setLauncher(previousLauncher);
        uw::NotificationController::instance().reset();
        wxTheApp->SetTopWindow(frame);
        top->Destroy();
        runPosted();
        ShownFrameFixture::TearDown();
        app.reset();
    }

    static AppUpdateInfo result(const char* version, bool manual, const char* error = "")
    {
        AppUpdateItem item;
        item.name = "Ryndesk";
        item.version = version;
        item.error = error;
        return {{item}, manual};
    }

    std::optional<AppBesideSuite<SettingsApp>> app;
    CountedTop* top = nullptr;
    std::vector<std::vector<std::string>> launched;
    ulvo::InstallerLauncher previousLauncher;
};

TEST_F(UpdaterTest, NotificationsSayWhatTheCheckFound)
{
    uw::NotificationController::instance().setMainWindow(frame);
    uw::AppUpdater updater;
    updater.setApplication("Ryndesk", "3.1.20.500");
    const struct
    {
        const char* version;
        bool manual;
        const char* error;
        const wchar_t* message;
        std::size_t actions;
    } cases[] = {
        {"3.1.20.500", true, "",
         L"<b>No Updates Available</b><br/>You are already up to date.<br/>Ryndesk 3.1.20.500", 0},
        {"3.1.20.500", false, "", nullptr, 0},
        {"3.1.20.499", false, "", nullptr, 0},
        {"3.2", false, "", L"<b>Update Available</b><br/>Ryndesk version 3.2 is available to download.", 2},
        {"", true, "Request error: HTTP Status 404",
         L"<b>Update Check Error</b><br/>An error occurred whilst checking for updates:<br/>Request error: "
         L"HTTP Status 404",
         0},
        {"", false, "Request error: HTTP Status 404", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        updater.dismiss();
        updater.onCheckResult(result(c.version, c.manual, c.error));
        if (!c.message)
        {
            EXPECT_FALSE(updater.notification()) << c.version << " " << c.manual;
            continue;
        }
        ASSERT_TRUE(updater.notification()) << c.version;
        EXPECT_EQ(updater.notification()->message, String(c.message));
        EXPECT_EQ(updater.notification()->actions.size(), c.actions);
    }
    EXPECT_EQ(updater.toaster(), nullptr);
}

TEST_F(UpdaterTest, WithoutAMainWindowEveryMessageIsAToast)
{
    uw::AppUpdater updater;
    updater.setApplication("Ryndesk", "3.1.20.500");
    updater.onCheckResult(result("3.2", false));
    ASSERT_NE(updater.toaster(), nullptr);
    EXPECT_EQ(updater.toaster()->title(), "Update Available");
    EXPECT_EQ(updater.toaster()->message(), "Ryndesk version 3.2 available to download.");
    EXPECT_NE(updater.toaster()->link(), nullptr);
    EXPECT_EQ(updater.toaster()->GetParent()->GetParent(), top);

    updater.onCheckResult(result("", true, "Request error: timeout"));
    ASSERT_NE(updater.toaster(), nullptr);
    EXPECT_EQ(updater.toaster()->message(),
              "An error occurred whilst checking for updates:\n\nRequest error: timeout");
    EXPECT_EQ(updater.toaster()->link(), nullptr);
    updater.onCheckResult(result("1.0", true));
    EXPECT_EQ(updater.toaster()->title(), "No Updates Available");
    updater.dismiss();
    runPosted();
}

TEST_F(UpdaterTest, ManualDialogStoresTheCheckBoxEvenWhenCancelled)
{
    uw::AppUpdater updater;
    updater.setApplication("Ryndesk", "3.1.20.500");
    String instruction;
    AnswerHook answer(
        [&instruction](wxDialog* dialog)
        {
            instruction = static_cast<uw::TaskDialog*>(dialog)->instructionLabel()->GetLabel();
            findChild<wxCheckBox>(dialog)->SetValue(false);
            dialog->EndModal(wxID_CANCEL);
        });
    updater.onCheckResult(result("3.2", true));
    EXPECT_EQ(instruction, "Update Ryndesk?");
    EXPECT_FALSE((*app)->store.valueForKey("updates/enabled", ulvo::Variant(true)).toBool());
    EXPECT_EQ(updater.progressDialog(), nullptr);
}

TEST_F(UpdaterTest, TestingAddressFromTheEnvironmentIsAManualCheck)
{
    const std::string body = "<update><version>3.1.20.500</version></update>";
    ulvo::testing::LoopbackHttpServer server(
        [&body](const ulvo::testing::SeenRequest&, ulvo::testing::HttpExchange& exchange)
        { exchange.respond(200, body); });
    uw::NotificationController::instance().setMainWindow(frame);
    uw::AppUpdater updater;
    updater.setApplication("Ryndesk", "3.1.20.500");
    testsupport::ScopedEnvironment environment;
    environment.set("RYN_UPDATES_TESTING_URL", "");
    updater.checkTestingAddress();
    EXPECT_FALSE(updater.checker()->checkInFlight());
    environment.set("RYN_UPDATES_TESTING_URL", server.url("/check/ryn.xml"));
    updater.checkTestingAddress();
    ASSERT_TRUE(waitFor([&updater] { return updater.notification() != nullptr; }));
    EXPECT_TRUE(updater.notification()->message.StartsWith("<b>No Updates Available</b>"));
}

TEST(UpdateProgressText, ByteCountsAsMegabytes)
{
    EXPECT_EQ(uw::downloadProgressText(1572864, 3145728), "1.50 MB of 3.00 MB");
    EXPECT_EQ(uw::downloadProgressText(0, 2000ull << 20), "0.00 MB of 2.00 GB");
}

class ProgressDialogTest : public UpdaterTest
{
protected:
    uw::AppUpdaterProgressDialog* makeDialog()
    {
        item.name = "Ryndesk";
        item.version = "3.2.0.1";
        item.whats_new = "<p>New <a href='file:///etc/passwd'>things</a></p>";
        item.file_path = folder / "Setup Ryndesk 3.2.0.1 Update";
        return new uw::AppUpdaterProgressDialog(frame, item, progress, publisher.keys());
    }
    void place(const std::string& bytes)
    {
        folder.write("Setup Ryndesk 3.2.0.1 Update", bytes);
        publisher.describe(item, bytes);
    }

    ulvo::testing::TestPublisher publisher;
    ulvo::testing::ScratchFolder folder;
    std::shared_ptr<ulvo::AppUpdateProgressShared> progress =
        std::make_shared<ulvo::AppUpdateProgressShared>();
    AppUpdateItem item;
};

TEST_F(ProgressDialogTest, BarAndDetailFollowTheCounts)
{
    uw::AppUpdaterProgressDialog* dialog = makeDialog();
    EXPECT_TRUE(dialog->htmlView()->remoteContent());
    dialog->refresh();
    EXPECT_TRUE(dialog->progressBar()->isPulsing());
    EXPECT_EQ(dialog->detailLabel()->GetLabel(), "Connecting...");
    progress->received = 1572864;
    progress->total = 3145728;
    dialog->refresh();
    EXPECT_EQ(dialog->progressBar()->GetValue(), 500);
    EXPECT_EQ(dialog->detailLabel()->GetLabel(), "1.50 MB of 3.00 MB");
    progress->finished = true;
    dialog->refresh();
    EXPECT_EQ(dialog->progressBar()->GetValue(), 1000);
    EXPECT_FALSE(dialog->installButton()->IsEnabled());

    AppUpdateItem failed = item;
    failed.error = "Request error: HTTP Status 500";
    dialog->onFinished(failed);
    EXPECT_EQ(dialog->statusLabel()->GetLabel(), "Download Failed");
    EXPECT_EQ(dialog->detailLabel()->GetLabel(), "Request error: HTTP Status 500");
    EXPECT_EQ(dialog->cancelButton()->GetLabel(), "Close");
    EXPECT_FALSE(dialog->installButton()->IsEnabled());
    dialog->Destroy();
}

TEST_F(ProgressDialogTest, InstallStartsOnlyTheCheckedFileThenClosesTheTopWindow)
{
    uw::AppUpdaterProgressDialog* dialog = makeDialog();
    place("#!/bin/sh\n");
    // Finished but not verified: Install stays off and does nothing.
    progress->finished = true;
    dialog->onFinished(item);
    EXPECT_FALSE(dialog->installButton()->IsEnabled());
    dialog->accept();
    runPosted();
    EXPECT_TRUE(launched.empty());
    dialog->Destroy();

    dialog = makeDialog();
    place("#!/bin/sh\n");
    progress->verified = true;
    progress->alreadyDownloaded = true;
    dialog->onFinished(item);
    EXPECT_EQ(dialog->statusLabel()->GetLabel(), "Installer was already downloaded");
    EXPECT_EQ(dialog->detailLabel()->GetLabel(), "Ryndesk 3.2.0.1 is ready to install");
    EXPECT_TRUE(dialog->installButton()->IsEnabled());
    dialog->accept();
    runPosted();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], std::vector<std::string>{item.file_path.ToStdString()});
    EXPECT_EQ(top->closes, 1);
    dialog->Destroy();

    // Swapped after the check: refused and reported, the program stays.
    dialog = makeDialog();
    place("#!/bin/sh\n");
    dialog->onFinished(item);
    folder.write("Setup Ryndesk 3.2.0.1 Update", "#!/bin/sh\necho swapped\n");
    uw::msgbox::SuppressMessageBoxes quiet;
    dialog->accept();
    runPosted();
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(top->closes, 1);
    EXPECT_EQ(uw::msgbox::pendingMessage(), "The installer changed after it was checked.");
    dialog->Destroy();
}

TEST_F(UpdaterTest, AcceptedNotificationDownloadsIntoTheDownloadsFolder)
{
    testsupport::Sandbox sandbox;
    const ulvo::testing::TestPublisher publisher;
    const std::string installer(200000, 'i');
    ulvo::testing::LoopbackHttpServer server(
        [&installer](const ulvo::testing::SeenRequest&, ulvo::testing::HttpExchange& exchange)
        { exchange.respond(200, installer); });
    uw::NotificationController::instance().setMainWindow(frame);
    uw::AppUpdater updater;
    updater.setApplication("Ryndesk", "3.1.20.500");
    updater.checker()->setPublisherKeys(publisher.keys());
    AppUpdateInfo offer = result("3.2.0.1", false);
    offer.items[0].installer = server.url("/setup");
    publisher.describe(offer.items[0], installer);
    updater.onCheckResult(offer);
    ASSERT_TRUE(updater.notification());
    updater.notification()->actions.front().callback();
    uw::AppUpdaterProgressDialog* dialog = updater.progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->item().file_path, String(sandbox / "home/Setup Ryndesk 3.2.0.1 Update"));
    ASSERT_TRUE(waitFor([dialog] { return dialog->installButton()->IsEnabled(); }));
    EXPECT_EQ(dialog->statusLabel()->GetLabel(), "Download completed");
    EXPECT_TRUE(std::filesystem::exists(sandbox / "home/Setup Ryndesk 3.2.0.1 Update"));
    dialog->Destroy();
    runPosted();
}

} // namespace
