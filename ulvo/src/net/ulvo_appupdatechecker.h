#pragma once
// The update checker: fetches the update description, and downloads an installer into a private
// temporary file beside its final place, checks its size, SHA-256 and signed manifest, and only
// then gives it its final name. Results and progress arrive on the GUI thread.
#include "ulvo_appupdate.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <map>
#include <memory>

namespace ulvo
{

namespace winhttp
{
class MemoryDownloadRequest;
}

class InstallerDownloadRequest;

struct AppUpdateProgressSnapshot
{
    std::uint64_t received = 0;
    // 0 while unknown.
    std::uint64_t total = 0;
    bool finished = false;
    bool alreadyDownloaded = false;
    // The installer at the item's file path passed every check.
    bool verified = false;
};

class AppUpdateProgressShared : public GuardedObject
{
public:
    AppUpdateProgressShared();
    ~AppUpdateProgressShared();

    Signal<AppUpdateItem> finishedSignal;
    Signal<String> statusSignal;
    // The download was cancelled; its checker forgets it.
    Signal0 cancelled;

    std::uint64_t received = 0;
    std::uint64_t total = 0;
    bool finished = false;
    bool alreadyDownloaded = false;
    bool verified = false;
    std::unique_ptr<InstallerDownloadRequest> request;
};

AppUpdateProgressSnapshot progressSnapshot(const std::shared_ptr<AppUpdateProgressShared>& progress);
// Ends a running download and removes its temporary file.
void cancelDownload(const std::shared_ptr<AppUpdateProgressShared>& progress);

// "Request error: HTTP Status %0" or "Request error: %0".
String requestErrorText(std::uint32_t code, std::uint32_t status);

class AppUpdateCheckerPrivate : public std::enable_shared_from_this<AppUpdateCheckerPrivate>,
                                public GuardedObject
{
public:
    AppUpdateCheckerPrivate();
    ~AppUpdateCheckerPrivate();

    // While a check is in flight a manual request makes that check manual; nothing else starts.
    void checkForUpdates(const String& url, bool manual);
    std::shared_ptr<AppUpdateProgressShared> downloadAndCheckUpdate(const AppUpdateItem& item);

    bool checkInFlight() const { return m_request != nullptr; }
    // The built-in keys unless replaced.
    void setPublisherKeys(PublisherKeys keys) { m_keys = std::move(keys); }
    const PublisherKeys& publisherKeys() const { return m_keys; }

    Signal<AppUpdateInfo> resultSignal;

private:
    void onCheckFinished(std::uint32_t code, std::uint32_t status);
    void onDownloadFinished(const std::string& key, std::uint32_t code, std::uint32_t status);
    bool reportExistingFile(const AppUpdateItem& item, AppUpdateProgressShared& progress);

    std::unique_ptr<winhttp::MemoryDownloadRequest> m_request;
    String m_url;
    bool m_manual = false;
    std::map<std::string, std::shared_ptr<AppUpdateProgressShared>> m_downloads;
    std::map<std::string, AppUpdateItem> m_downloadItems;
    PublisherKeys m_keys;
};

// The handle the updater holds.
class AppUpdateChecker
{
public:
    AppUpdateChecker() : m_checker(std::make_shared<AppUpdateCheckerPrivate>()) {}

    void checkForUpdates(const String& url) { m_checker->checkForUpdates(url, false); }
    void checkForUpdatesManually(const String& url) { m_checker->checkForUpdates(url, true); }
    std::shared_ptr<AppUpdateProgressShared> downloadAndCheckUpdate(const AppUpdateItem& item)
    {
        return m_checker->downloadAndCheckUpdate(item);
    }
    Signal<AppUpdateInfo>& resultSignal() { return m_checker->resultSignal; }
    const std::shared_ptr<AppUpdateCheckerPrivate>& checker() const { return m_checker; }

private:
    std::shared_ptr<AppUpdateCheckerPrivate> m_checker;
};

} // namespace ulvo
