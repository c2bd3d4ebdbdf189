#pragma once
// The user's side of the update check: asks the checker, decides whether the offered version is
// newer than the running one, tells the user (dialog, notification, or a toast without a main
// window), and on acceptance opens the progress dialog that downloads and installs.
#include "ulvo_appupdatechecker.h"
#include "ulvo_guarded.h"

#include <memory>

class wxWindow;

namespace ulvo::gui::wx
{

class AppUpdaterProgressDialog;
class Notification;
class SimpleToaster;

class AppUpdater : public GuardedObject
{
public:
    AppUpdater();
    virtual ~AppUpdater();

    void checkAutomatically(const String& url);
    void checkManually(const String& url);
    // A manual check against RYN_UPDATES_TESTING_URL; nothing when it is unset or empty. The
    // address gets every check a real one gets.
    void checkTestingAddress();
    void onCheckResult(const AppUpdateInfo& info);
    void showUpdateNotification(const AppUpdateItem& item);
    void installUpdate(const AppUpdateItem& item);
    void dismiss();

    // The name and version the program shows; the application's own unless set.
    void setApplication(const String& displayName, const String& version);
    const std::shared_ptr<AppUpdateCheckerPrivate>& checker() const { return m_checker; }
    SimpleToaster* toaster() const { return m_toaster.get(); }
    const std::shared_ptr<Notification>& notification() const { return m_notification; }
    AppUpdaterProgressDialog* progressDialog() const { return m_progressDialog.get(); }

private:
    void showUpdateDialog(const AppUpdateItem& item);
    void showCheckError(const String& error);
    void showUpToDate();
    SimpleToaster* makeToaster(const String& title, const String& text, const char* icon);
    bool updatesEnabled() const;
    void setUpdatesEnabled(bool enabled);

    std::shared_ptr<AppUpdateCheckerPrivate> m_checker;
    GuardedPtr<SimpleToaster> m_toaster;
    std::shared_ptr<Notification> m_notification;
    GuardedPtr<AppUpdaterProgressDialog> m_progressDialog;
    String m_displayName;
    String m_version;
};

} // namespace ulvo::gui::wx
