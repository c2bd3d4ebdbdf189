/*
 * Fetches the update description and the installer, and reports on both through signals. One
 * description request runs at a time and ends in resultSignal. Downloads are keyed by lower-case
 * SHA-256: the body streams into a temporary file beside its destination, and onDownloadFinished
 * gives it the final name only once writing, size, hash and signature have passed. The progress
 * object owns the request and is shared by the caller and the checker's map until the transfer
 * ends or is cancelled. A finished request is released through a posted task, because it is still
 * raising its own signal.
 */
#include "ulvo_appupdatechecker.h"

#include "os/win32_error.h"
#include "ulvo_http_download.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_sha256.h"
#include "ulvo_stringarg.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{

namespace
{

constexpr std::int64_t kDescriptionLimit = 1 << 20;

std::string folderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result can always be
    // opened as a folder path.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is sure to survive a power loss only once its folder is flushed too. Failures are
// ignored, because the file already has its final name by then.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A private new file beside the final one: never an existing file, never through a link.
int createTemporaryBeside(const std::string& finalPath, std::string& temporaryPath)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
        // The same folder keeps the later rename within one file system. For /d/Setup the name is
        // "/d/.Setup.", sixteen hexadecimal digits and ".part".
        temporaryPath = folderOf(finalPath) + "/." + nameOf(finalPath) + "." + suffix + ".part";
        const int fd =
            ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name collision is worth another try; for other failures errno is left for the
        // caller to report.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Some stream for the base class; the body goes to the file, never here.
TDynamicMemStream& unusedSink()
{
    static TDynamicMemStream sink;
    return sink;
}

void postLater(std::function<void()> work)
{
    MessageDelegateServer::instance().post(new MessageDelegate0(std::move(work)));
}

} // namespace

// The body goes straight into the temporary file and through the hash as it arrives; a body
// longer than the description says ends the transfer.
class InstallerDownloadRequest : public winhttp::Request
{
public:
    InstallerDownloadRequest(int fd, std::string temporaryPath, std::uint64_t expectedSize)
        : Request(unusedSink()), m_fd(fd), m_temporaryPath(std::move(temporaryPath)),
          m_expectedSize(expectedSize)
    {
    }
    ~InstallerDownloadRequest() override
    {
        // This is the request's own close(), not the ::close of a descriptor. It comes before
        // discard(), which closes the descriptor that consume() writes to.
        close();
        discard();
    }

    // Finishes the running hash, so it belongs after the last consume().
    DescriptorDigest digest()
    {
        DescriptorDigest digest;
        m_sha.final(digest.sha256.data());
        digest.size = m_written;
        return digest;
    }
    bool writeFailed() const { return m_writeFailed; }

    // Gives the checked file its final name.
    bool commit(const std::string& finalPath)
    {
        // The mode is set before the rename, so the file is already executable when the final name
        // appears. The rename replaces an existing file in one step. After a failure the temporary
        // path is kept for discard() to remove.
        if (::fchmod(m_fd, 0700) != 0 || ::rename(m_temporaryPath.c_str(), finalPath.c_str()) != 0)
            return false;
        m_temporaryPath.clear();
        ::close(m_fd);
        m_fd = -1;
        syncFolder(folderOf(finalPath));
        return true;
    }

    // Can be called repeatedly: onDownloadFinished calls it for an installer that was not
    // accepted, and the destructor calls it again.
    void discard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temporaryPath.empty())
            ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }

protected:
    void consume(const void* data, std::size_t length) override
    {
        // Tested before anything is written: with 100 bytes expected and 90 stored, a block of 20
        // is refused. A body that is too short passes here and is caught later by
        // installerMatches.
        if (m_written + length > m_expectedSize)
            throw Exception("The installer is larger than its description says.");
        const auto* bytes = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < length)
        {
            const ssize_t wrote = ::write(m_fd, bytes + done, length - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
            {
                m_writeFailed = true;
                throw Exception("Failed to write the installer.");
            }
            done += static_cast<std::size_t>(wrote);
        }
        m_sha.update(data, length);
        m_written += length;
    }

    void complete(const winhttp::Error& error) override
    {
        // A failed flush does not change the error code, so this flag is the only sign of it;
        // onDownloadFinished tests the flag when the code is 0.
        if (error.code == 0 && ::fsync(m_fd) != 0)
            m_writeFailed = true;
        Request::complete(error);
    }

private:
    int m_fd;
    std::string m_temporaryPath;
    std::uint64_t m_expectedSize;
    std::uint64_t m_written = 0;
    bool m_writeFailed = false;
    hash::Sha256 m_sha;
};

AppUpdateProgressShared::AppUpdateProgressShared() = default;
AppUpdateProgressShared::~AppUpdateProgressShared() = default;

AppUpdateProgressSnapshot progressSnapshot(const std::shared_ptr<AppUpdateProgressShared>& progress)
{
    AppUpdateProgressSnapshot snapshot;
    snapshot.received = progress->received;
    snapshot.total = progress->total;
    snapshot.finished = progress->finished;
    snapshot.alreadyDownloaded = progress->alreadyDownloaded;
    snapshot.verified = progress->verified;
    // While the transfer runs, the counts come from the request. Afterwards the copies saved by
    // onDownloadFinished are used, since the request is about to be released.
    if (progress->request && !progress->finished)
    {
        const winhttp::Request::Progress running = progress->request->progress();
        snapshot.received = running.received;
        snapshot.total = running.contentLength;
    }
    return snapshot;
}

void cancelDownload(const std::shared_ptr<AppUpdateProgressShared>& progress)
{
    // An existing file that was accepted never had a request, so there is nothing to cancel for it
    // either.
    if (!progress->request || progress->finished)
        return;
    // Destroying the request ends the transfer, delivers nothing more and removes the file.
    progress->request.reset();
    progress->finished = true;
    // Makes the checker drop its map entries, so the same installer can be requested again. No
    // finishedSignal is raised here.
    progress->cancelled();
}

String requestErrorText(std::uint32_t code, std::uint32_t status)
{
    if (code == winhttp::kErrorHttpStatus)
        return translate("Request error: HTTP Status %0").arg(status);
    return translate("Request error: %0").arg(describeWin32Error(code));
}

AppUpdateCheckerPrivate::AppUpdateCheckerPrivate() : m_keys(builtInPublisherKeys()) {}

AppUpdateCheckerPrivate::~AppUpdateCheckerPrivate() = default;

void AppUpdateCheckerPrivate::checkForUpdates(const String& url, bool manual)
{
    if (m_request)
    {
        // The user asked while the automatic check runs: its answer is now theirs.
        m_manual = m_manual || manual;
        return;
    }
    m_url = url;
    m_manual = manual;
    auto request = std::make_unique<winhttp::MemoryDownloadRequest>(kDescriptionLimit);
    winhttp::Error error;
    try
    {
        const winhttp::Url address(url);
        winhttp::RequestOptions options;
        options.acceptTypes = {"application/xml", "text/*"};
        error = request->connect(address);
        if (error.code == 0)
            error = request->open(address, options);
        if (error.code == 0)
        {
            request->finished.connect(this, [this](const winhttp::Error& result, winhttp::Request*)
                                      { onCheckFinished(result.code, result.status); });
            error = request->start();
        }
    }
    catch (const WinApiException& failure)
    {
        error.code = failure.code();
    }
    // m_request is set only for a request that started, because a non-null m_request is what marks
    // a check as running.
    if (error.code == 0)
    {
        m_request = std::move(request);
        return;
    }
    AppUpdateInfo info;
    AppUpdateItem item;
    item.url = url;
    item.error = requestErrorText(error.code, error.status);
    info.items.push_back(item);
    info.manual = manual;
    emitLater(resultSignal, info);
}

// Turns each outcome into one item: a failed request, an empty body, an unreadable description and
// unexpected exceptions all end in item.error.
void AppUpdateCheckerPrivate::onCheckFinished(std::uint32_t code, std::uint32_t status)
{
    AppUpdateItem item;
    item.url = m_url;
    if (code != 0)
        item.error = requestErrorText(code, status);
    else
    {
        try
        {
            const String text = m_request->resultAsString();
            if (text.empty())
                throw Exception(translate("Result does not have a value."));
            readUpdateDescription(text, item);
        }
        catch (const Exception& failure)
        {
            item.error = failure.message();
        }
        catch (const std::exception& failure)
        {
            item.error = fromUtf8(failure.what());
        }
        catch (...)
        {
            item.error = translate("Unexpected exception type");
        }
    }
    // The request is inside its own signal now; it goes once the signal is done.
    std::shared_ptr<winhttp::MemoryDownloadRequest> finished(std::move(m_request));
    postLater([finished] {});
    AppUpdateInfo info;
    info.items.push_back(item);
    info.manual = m_manual;
    // m_request is already empty here, so a slot may start the next check at once.
    resultSignal(info);
}

// Bad input and a failed start throw; later failures arrive in the item passed to finishedSignal.
// The arguments are tested before any file or connection is opened.
std::shared_ptr<AppUpdateProgressShared>
AppUpdateCheckerPrivate::downloadAndCheckUpdate(const AppUpdateItem& item)
{
    // Lowered so that the same hash in another letter case counts as the same download.
    const std::string key = toUtf8(item.sha256.Lower());
    if (m_downloads.count(key) != 0)
        throw AppUpdateAlreadyInProgressException(item.version);
    if (item.file_path.empty())
        throw std::logic_error("downloadAndCheckUpdate: must set file_path");
    if (item.sha256.empty())
        throw Exception(translate("Update did not have sha256 field set"));
    if (!isSha256Text(item.sha256))
        throw Exception(translate("Update sha256 field is not 64 hexadecimal digits"));
    std::uint64_t size = 0;
    if (!parseUpdateSize(item.size, size))
        throw Exception(translate("Update did not have size field set"));
    if (!kUpdateInstallEnabled)
        throw Exception(translate("Updates of this installation come from its package manager."));

    auto progress = std::make_shared<AppUpdateProgressShared>();
    // A matching file already at the destination gives a finished progress without any network
    // access.
    if (reportExistingFile(item, *progress))
        return progress;

    const std::string finalPath = toUtf8(item.file_path);
    std::string temporaryPath;
    const int fd = createTemporaryBeside(finalPath, temporaryPath);
    if (fd < 0)
        throw WinApiException(translate("Failed to open file '%0'").arg(item.file_path),
                              platform::win32ErrorFromErrno(errno));
    // From here the request owns the descriptor and the temporary file, so a throw below removes
    // them through its destructor.
    auto request = std::make_unique<InstallerDownloadRequest>(fd, temporaryPath, size);
    winhttp::Error error;
    try
    {
        const winhttp::Url address(item.installer);
        winhttp::RequestOptions options;
        options.acceptTypes = {"*"};
        error = request->connect(address);
        if (error.code == 0)
            error = request->open(address, options);
    }
    catch (const WinApiException& failure)
    {
        error.code = failure.code();
    }
    if (error.code != 0)
        throw WinApiException(translate("Failed to open HTTP request to download update."), error.code);
    // The key is captured, not progress: progress owns the request, and a request holding progress
    // would keep both alive.
    request->finished.connect(this, [this, key](const winhttp::Error& result, winhttp::Request*)
                              { onDownloadFinished(key, result.code, result.status); });
    progress->request = std::move(request);
    // Registered before start(), because onDownloadFinished ignores a key it cannot find.
    m_downloads[key] = progress;
    m_downloadItems[key] = item;
    progress->cancelled.connect(this,
                                [this, key]
                                {
                                    m_downloads.erase(key);
                                    m_downloadItems.erase(key);
                                });
    emitLater(progress->statusSignal, translate("Downloading update..."));
    error = progress->request->start();
    if (error.code != 0)
    {
        // Left in place, the entry would make the next attempt throw
        // AppUpdateAlreadyInProgressException.
        m_downloads.erase(key);
        m_downloadItems.erase(key);
        throw WinApiException(translate("Failed to open HTTP request to download update."), error.code);
    }
    return progress;
}

bool AppUpdateCheckerPrivate::reportExistingFile(const AppUpdateItem& item, AppUpdateProgressShared& progress)
{
    // A link at the destination is not followed; the open fails and a fresh download begins.
    const int fd = ::open(toUtf8(item.file_path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    bool good = false;
    DescriptorDigest digest;
    // The type check and the hash use one descriptor, so they see the same file even if the name
    // is replaced meanwhile.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    {
        try
        {
            digest = hashDescriptor(fd);
            String ignored;
            good = installerMatches(digest, item, ignored) && verifyInstallerSignature(item, m_keys, ignored);
        }
        catch (const Exception&)
        {
            good = false;
        }
    }
    ::close(fd);
    // The caller then downloads, and commit() renames the new file over this one.
    if (!good)
        return false;
    progress.received = digest.size;
    progress.total = digest.size;
    progress.finished = true;
    progress.alreadyDownloaded = true;
    progress.verified = true;
    // Sent through emitLater because the caller has not received the progress object yet and could
    // not have connected to its signals.
    emitLater(progress.statusSignal, translate("File already downloaded."));
    emitLater(progress.finishedSignal, item);
    return true;
}

void AppUpdateCheckerPrivate::onDownloadFinished(const std::string& key, std::uint32_t code,
                                                 std::uint32_t status)
{
    const auto found = m_downloads.find(key);
    if (found == m_downloads.end())
        return;
    // This copy keeps progress, and the request inside it, alive after the map entry is erased.
    const std::shared_ptr<AppUpdateProgressShared> progress = found->second;
    AppUpdateItem item = m_downloadItems[key];
    // Erased before any signal is raised, so a slot can start the same download again.
    m_downloads.erase(found);
    m_downloadItems.erase(key);
    InstallerDownloadRequest& request = *progress->request;
    const winhttp::Request::Progress counts = request.progress();
    progress->received = counts.received;
    progress->total = counts.contentLength;
    progress->finished = true;

    String error;
    // The order matters: the digest means something only for a complete body, and commit() comes
    // last so that nothing unchecked gets the final name.
    if (code != 0)
        item.error = requestErrorText(code, status);
    else if (request.writeFailed())
        item.error = translate("Failed to write the installer.");
    else if (!installerMatches(request.digest(), item, error))
        item.error = error;
    else if (!verifyInstallerSignature(item, m_keys, error))
    {
        item.error = error;
        progress->statusSignal(translate("Installer could not be verified"));
    }
    else if (!request.commit(toUtf8(item.file_path)))
        item.error = translate("Failed to open file '%0'").arg(item.file_path);
    else
    {
        progress->verified = true;
        progress->statusSignal(translate("Download completed"));
    }
    // Removes the temporary file now instead of waiting for the posted release.
    if (!progress->verified)
        request.discard();
    // The request is inside its own signal now; it goes once the signal is done.
    postLater([progress] { progress->request.reset(); });
    progress->finishedSignal(item);
}

} // namespace ulvo
