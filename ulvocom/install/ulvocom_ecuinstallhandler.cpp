#include "ulvocom_ecuinstallhandler.h"

#include "os/lock_file.h"
#include "os/win32_error.h"
#include "ulvo_archivexml.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_sha1.h"
#include "ulvo_stringarg.h"
#include "ulvo_textconv.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_setupfailure.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace ulvocom
{

namespace
{

using namespace std::chrono_literals;

// How long a commit waits for another process's read-modify-write of the manifest.
constexpr auto kManifestLockWait = 10s;
constexpr auto kManifestLockPause = 10ms;
// A renamed manifest that comes back with another revision was overwritten by a writer that
// took no lock; the change is applied again on top of it, a few times at most.
constexpr int kCommitPasses = 5;
constexpr int kRenameAttempts = 3;

std::string digestOf(const std::string& bytes)
{
    std::uint8_t digest[ulvo::hash::Sha1::kDigestSize];
    ulvo::hash::sha1(bytes.data(), bytes.size(), digest);
    return ulvo::toHexLower(digest, sizeof digest);
}

std::string emptyManifest()
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    archive.setIndentedOutput(true);
    return archive.fileBytes();
}

[[noreturn]] void writeFailure(const ulvo::String& path, const ulvo::String& cause)
{
    throw SetupFailure(ulvo::translate(L"Could not write ECU installations file %0: ").arg(path) + cause);
}

// Held across one read-modify-write of the manifest, so that two processes never interleave.
class ManifestLock
{
public:
    explicit ManifestLock(const ulvo::String& manifest)
    {
        const std::string path = ulvo::fs::native(manifest) + ".lock";
        const auto deadline = std::chrono::steady_clock::now() + kManifestLockWait;
        while (!m_lock.lock(path, true))
        {
            if (std::chrono::steady_clock::now() > deadline)
                writeFailure(manifest, ulvo::translate(L"another program keeps it locked"));
            std::this_thread::sleep_for(kManifestLockPause);
        }
    }

private:
    platform::LockFile m_lock;
};

} // namespace

EcuInstallHandler::EcuInstallHandler(const ulvo::String& manifestPath) : m_manifestPath(manifestPath)
{
    reload();
}

EcuInstallHandler::~EcuInstallHandler() = default;

InstallationSet EcuInstallHandler::installations() const
{
    const EcuInstall::StoreLockHold hold;
    return m_installations;
}

void EcuInstallHandler::reload()
{
    const EcuInstall::StoreLockHold hold;
    reloadUnlocked();
}

void EcuInstallHandler::reloadUnlocked()
{
    std::string digest;
    try
    {
        if (ulvo::fs::exists(m_manifestPath) && !ulvo::fs::isRegularFile(m_manifestPath))
            writeFailure(
                m_manifestPath,
                ulvo::fromUtf8(platform::win32ErrorText(platform::win32ErrorFromErrno(EISDIR)).c_str()));
        if (!ulvo::fs::exists(m_manifestPath))
        {
            const std::string bytes = emptyManifest();
            ulvo::fs::AtomicFile file(m_manifestPath);
            // Another process may have made one meanwhile: that one stays.
            if (!file.write(bytes.data(), bytes.size()) ||
                (!file.commit(false) && !ulvo::fs::exists(m_manifestPath)))
                writeFailure(m_manifestPath, ulvo::fromUtf8(platform::win32ErrorText(file.error()).c_str()));
        }
        else
            digest = EcuInstall::sha1OfFile(m_manifestPath);
        if (!digest.empty() && digest == m_manifestSha1)
            return;
        readManifest(digest);
    }
    catch (const SetupFailure&)
    {
        throw;
    }
    catch (const ulvo::Exception&)
    {
        corrupted();
    }
    postChanged();
}

void EcuInstallHandler::readManifest(const std::string& digest)
{
    m_manifestSha1 = digest;
    ulvo::ArchiveXml archive(m_manifestPath, ulvo::Archive::kLoading);
    InstallationSet fresh;
    fresh.serialize(archive);
    m_installations.swap(fresh);
}

void EcuInstallHandler::corrupted()
{
    const ulvo::String moved = m_manifestPath + L".corrupted";
    if (ulvo::fs::exists(m_manifestPath))
        std::rename(ulvo::fs::native(m_manifestPath).c_str(), ulvo::fs::native(moved).c_str());
    throw SetupFailure(
        ulvo::translate(L"Corrupted ECU Installation Manifest"),
        ulvo::translate(L"ECU installation manifest file appears to be corrupted.\nThe file has been "
                        L"moved to:\n\"%1\".\n\nThis will clear your ECU installation list.")
            .arg(moved));
}

bool EcuInstallHandler::findByIdentity(const EcuIdentity& identity, InstalledEcu* out)
{
    const EcuInstall::StoreLockHold hold;
    reloadUnlocked();
    const InstalledEcu* found = m_installations.findByIdentity(identity);
    if (found && out)
        *out = *found;
    return found != nullptr;
}

bool EcuInstallHandler::findByNameVersion(const InstalledEcuKey& key, InstalledEcu* out)
{
    const EcuInstall::StoreLockHold hold;
    reloadUnlocked();
    const InstalledEcu* found = m_installations.findNameVersion(key);
    if (found && out)
        *out = *found;
    return found != nullptr;
}

void EcuInstallHandler::commitAdd(const InstalledEcu& installation)
{
    commit(installation, true);
}

void EcuInstallHandler::commitRemove(const InstalledEcu& installation)
{
    commit(installation, false);
}

void EcuInstallHandler::commit(const InstalledEcu& change, bool add)
{
    const EcuInstall::StoreLockHold hold;
    const ManifestLock fileLock(m_manifestPath);
    bool applied = false;
    for (int pass = 0; pass < kCommitPasses; ++pass)
    {
        reloadUnlocked();
        if (!(add ? m_installations.add(change) : m_installations.remove(change)))
            break;
        applied = true;
        const ulvo::Uuid written = m_installations.revision();
        writeManifest();
        InstallationSet back;
        try
        {
            ulvo::ArchiveXml archive(m_manifestPath, ulvo::Archive::kLoading);
            back.serialize(archive);
        }
        catch (const ulvo::Exception&)
        {
            break;
        }
        if (back.revision() == written)
            break;
        m_installations.swap(back);
    }
    if (applied)
        postChanged();
}

void EcuInstallHandler::writeManifest()
{
    std::string bytes;
    try
    {
        ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
        archive.setIndentedOutput(true);
        m_installations.serialize(archive);
        bytes = archive.fileBytes();
    }
    catch (const ulvo::Exception& error)
    {
        writeFailure(m_manifestPath, error.message());
    }
    ulvo::fs::AtomicFile file(m_manifestPath);
    file.setRenameAttempts(kRenameAttempts);
    if (file.write(bytes.data(), bytes.size()) && file.setMode(0600) && file.commit(true))
    {
        m_manifestSha1 = digestOf(bytes);
        return;
    }
    const std::uint32_t code = file.error();
    // The temporary file goes with `file`; the set returns to what the manifest holds.
    m_manifestSha1.clear();
    try
    {
        reloadUnlocked();
    }
    catch (const ulvo::Exception&)
    {
    }
    writeFailure(m_manifestPath, ulvo::fromUtf8(platform::win32ErrorText(code).c_str()));
}

void EcuInstallHandler::postChanged()
{
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [signal = ulvo::SignalProxy(m_installationsChanged), self = ulvo::GuardedPtr<EcuInstallHandler>(this)]
        {
            if (self)
                signal(self.get());
        }));
}

void EcuInstallHandler::post(const ulvo::String& text, ulvo::logging::Level level)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(level, text);
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [signal = ulvo::SignalProxy(m_message), text, level] { signal(text, level); }));
}

void EcuInstallHandler::fail(const ulvo::String& message, const ulvo::String& detail)
{
    post(detail.empty() ? message : message + L"\n" + detail, ulvo::logging::Level::Error);
    throw SetupFailure(message, detail);
}

} // namespace ulvocom
