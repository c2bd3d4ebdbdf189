#include "ulvo_gui_wx_appupdater.h"

#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_appupdaterprogressdialog.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_toaster.h"
#include "ulvo_logging.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"
#include "ulvo_variant.h"

#include <wx/utils.h>

#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kUpdateCommand = 5103;

void logUpdate(logging::Level level, const String& text)
{
    if (logging::Logger* log = logging::logger())
        log->write(level, text);
}

wxWindow* topWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

class BusyCursor
{
public:
    BusyCursor() { wxBeginBusyCursor(); }
    ~BusyCursor() { wxEndBusyCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

AppUpdater::AppUpdater() : m_checker(std::make_shared<AppUpdateCheckerPrivate>())
{
    if (const App* app = App::current())
    {
        m_displayName = app->GetAppDisplayName();
        m_version = app->currentVersion();
    }
    m_checker->resultSignal.connect(this, [this](const AppUpdateInfo& info) { onCheckResult(info); });
}

AppUpdater::~AppUpdater()
{
    dismiss();
}

void AppUpdater::setApplication(const String& displayName, const String& version)
{
    m_displayName = displayName;
    m_version = version;
}

bool AppUpdater::updatesEnabled() const
{
    App* app = App::current();
    ISettings* settings = app ? app->settings() : nullptr;
    return settings == nullptr || settings->valueForKey("updates/enabled", Variant(true)).toBool();
}

void AppUpdater::setUpdatesEnabled(bool enabled)
{
    if (App* app = App::current(); app && app->settings())
        app->settings()->setValueForKey("updates/enabled", Variant(enabled));
}

void AppUpdater::checkAutomatically(const String& url)
{
    if (!updatesEnabled())
    {
        logUpdate(logging::Level::Info, "Check for updates is disabled");
        return;
    }
    logUpdate(logging::Level::Info, "Checking for updates (auto): " + loggableUrl(url));
    m_checker->checkForUpdates(url, false);
}

void AppUpdater::checkManually(const String& url)
{
    logUpdate(logging::Level::Info, "Checking for updates: " + loggableUrl(url));
    m_checker->checkForUpdates(url, true);
}

void AppUpdater::checkTestingAddress()
{
    const char* address = std::getenv("RYN_UPDATES_TESTING_URL");
    if (address == nullptr || *address == '\0')
        return;
    checkManually(fromUtf8(address));
}

void AppUpdater::onCheckResult(const AppUpdateInfo& info)
{
    if (info.items.empty())
        return;
    const AppUpdateItem& item = info.items.front();
    try
    {
        if (!item.error.empty())
        {
            logUpdate(logging::Level::Error, "Update check fail: " + item.error);
            if (info.manual)
                showCheckError(item.error);
        }
        else if (isNewerVersion(item.version, m_version))
        {
            if (info.manual)
                showUpdateDialog(item);
            else
                showUpdateNotification(item);
        }
        else if (info.manual)
            showUpToDate();
    }
    catch (const Exception& error)
    {
        logUpdate(logging::Level::Error, "Update check exception: " + error.message());
        if (info.manual)
            showCheckError(error.message());
    }
}

void AppUpdater::showUpdateDialog(const AppUpdateItem& item)
{
    const std::array<int, 4> running = parseVersionNumbers(m_version);
    TaskDialogInfo description;
    description.caption = m_displayName;
    description.instruction = translate("Update %0?").arg(m_displayName);
    description.content = translate("An newer version is available to download.");
    description.icon = ThemedPngIcon("app-update.48x48.png");
    if (kUpdateInstallEnabled)
    {
        TaskDialogButton update;
        update.id = kUpdateCommand;
        update.text = translate("Update to version %0").arg(item.version);
        update.icon = ThemedPngIcon("go.png");
        update.note = translate("You are currently running version %0")
                          .arg(String::Format("%d.%d.%d", running[0], running[1], running[2]));
        description.commandButtons.push_back(update);
    }
    TaskDialogButton cancel;
    cancel.id = wxID_CANCEL;
    cancel.text = translate("Cancel");
    cancel.style = 0x900;
    description.buttons.push_back(cancel);
    description.checkBoxText = translate("Check for updates automatically");
    description.checkBoxValue = updatesEnabled();
    TaskDialog dialog(topWindow(), description);
    const int result = dialog.ShowModal();
    setUpdatesEnabled(dialog.isCheckBoxChecked());
    if (result == kUpdateCommand)
        installUpdate(item);
}

SimpleToaster* AppUpdater::makeToaster(const String& title, const String& text, const char* icon)
{
    auto* toaster = new SimpleToaster(topWindow());
    toaster->m_destroyWhenHidden = true;
    toaster->setPlacement(wxSize(1, 1), wxRIGHT | wxBOTTOM);
    toaster->useToastOpacity();
    toaster->setText(title, text);
    toaster->setIcon(ThemedPngIcon(icon));
    m_toaster = toaster;
    return toaster;
}

void AppUpdater::showUpdateNotification(const AppUpdateItem& item)
{
    dismiss();
    GuardedPtr<AppUpdater> self(this);
    if (NotificationController::instance().hasMainWindow())
    {
        NotificationActions actions;
        if (kUpdateInstallEnabled)
            actions.emplace_back(translate("Download & Install Update..."),
                                 [self, item]
                                 {
                                     if (self)
                                         self->installUpdate(item);
                                 });
        actions.emplace_back(translate("Remind Me Later"), std::function<void()>());
        m_notification = showInfoNotification(
            ThemedPngIcon("app-update.png"),
            translate("<b>Update Available</b><br/>%0 version %1 is available to download.")
                .arg(m_displayName)
                .arg(item.version),
            std::move(actions));
        return;
    }
    SimpleToaster* toaster =
        makeToaster(translate("Update Available"),
                    translate("%0 version %2 available to download.").arg(m_displayName).arg(item.version),
                    "app-update.48x48.png");
    if (kUpdateInstallEnabled)
    {
        toaster->setLink(translate("Download & Install Update..."));
        toaster->linkClicked.connect(this, [this, item] { installUpdate(item); });
    }
    toaster->fitContent();
    toaster->showAnimated(300, 1);
}

void AppUpdater::showCheckError(const String& error)
{
    dismiss();
    if (NotificationController::instance().hasMainWindow())
    {
        m_notification = showErrorNotification(
            translate("<b>Update Check Error</b><br/>An error occurred whilst checking for updates:<br/>%0")
                .arg(error));
        return;
    }
    SimpleToaster* toaster = makeToaster(
        translate("Update Check Error"),
        translate("An error occurred whilst checking for updates:\n\n%0").arg(error), "error.48x48.png");
    toaster->fitContent();
    toaster->showAnimated(300, 1);
}

void AppUpdater::showUpToDate()
{
    dismiss();
    if (NotificationController::instance().hasMainWindow())
    {
        m_notification = showInfoNotification(
            translate("<b>No Updates Available</b><br/>You are already up to date.<br/>%0 %1")
                .arg(m_displayName)
                .arg(m_version));
        return;
    }
    SimpleToaster* toaster =
        makeToaster(translate("No Updates Available"),
                    translate("You are already up to date.\n\n%0 %1").arg(m_displayName).arg(m_version),
                    "tick.48x48.png");
    toaster->fitContent();
    toaster->showAnimated(300, 1);
}

void AppUpdater::installUpdate(const AppUpdateItem& item)
{
    // Copied first: the item may live in the notification that dismiss destroys.
    AppUpdateItem copy = item;
    dismiss();
    const BusyCursor busy;
    copy.file_path =
        fs::join(fs::knownFolder(fs::FolderKind::Downloads), installerFileName(copy.name, copy.version));
    const std::shared_ptr<AppUpdateProgressShared> progress = m_checker->downloadAndCheckUpdate(copy);
    auto* dialog = new AppUpdaterProgressDialog(topWindow(), copy, progress, m_checker->publisherKeys());
    dialog->setDestroyOnClose(true);
    dialog->Show();
    m_progressDialog = dialog;
}

void AppUpdater::dismiss()
{
    if (SimpleToaster* toaster = m_toaster.get())
        toaster->onCloseClicked();
    if (m_notification)
    {
        m_notification->close();
        m_notification.reset();
    }
}

} // namespace ulvo::gui::wx
