#pragma once
// The process's copy of the manifest of installed definitions: re-read whenever the file changed,
// every change written whole under the manifest's lock file, and reported on the GUI thread.
#include "ulvo_guarded.h"
#include "ulvo_logging.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvocom_installedecu.h"

#include <string>

namespace ulvocom
{

class EcuInstallHandler : public ulvo::GuardedObject
{
public:
    // Reads the manifest at once (SetupFailure when it is corrupted).
    explicit EcuInstallHandler(const ulvo::String& manifestPath);
    ~EcuInstallHandler() override;
    EcuInstallHandler(const EcuInstallHandler&) = delete;
    EcuInstallHandler& operator=(const EcuInstallHandler&) = delete;

    const ulvo::String& manifestPath() const { return m_manifestPath; }
    // A copy of the set as last read, under the store lock.
    InstallationSet installations() const;

    // Re-reads the manifest when its digest changed; writes an empty one when it is missing. A
    // manifest that cannot be read is moved aside to ".corrupted" and SetupFailure is thrown.
    void reload();
    bool findByIdentity(const EcuIdentity& identity, InstalledEcu* out = nullptr);
    bool findByNameVersion(const InstalledEcuKey& key, InstalledEcu* out = nullptr);
    // One change written to the manifest; the caller holds the store lock.
    void commitAdd(const InstalledEcu& installation);
    void commitRemove(const InstalledEcu& installation);

    // The program log, then the message signal on the GUI thread.
    void post(const ulvo::String& text, ulvo::logging::Level level);
    // Posts the message (and detail) as an error, then throws SetupFailure.
    [[noreturn]] void fail(const ulvo::String& message, const ulvo::String& detail);

    // Reads, checks, stores and records the definition file of the request, which then holds the
    // recorded installation. Failures are exceptions; nothing is recorded then.
    void install(InstalledEcu& request);
    // Removes the record; files are never deleted.
    void uninstall(const InstalledEcu& installation);
    // Records the installation found for the identity again with check_updates false.
    void stopCheckingUpdates(const EcuIdentity& identity);

    ulvo::Signal<EcuInstallHandler*>& installationsChanged() { return m_installationsChanged; }
    ulvo::Signal<ulvo::String, ulvo::logging::Level>& message() { return m_message; }

private:
    void reloadUnlocked();
    void readManifest(const std::string& digest);
    [[noreturn]] void corrupted();
    void commit(const InstalledEcu& change, bool add);
    void writeManifest();
    void postChanged();
    void record(InstalledEcu& request);

    ulvo::String m_manifestPath;
    std::string m_manifestSha1;
    InstallationSet m_installations;
    ulvo::Signal<EcuInstallHandler*> m_installationsChanged;
    ulvo::Signal<ulvo::String, ulvo::logging::Level> m_message;
};

} // namespace ulvocom
