/*
 * Works out, makes and clears the program's private temporary folders. A request runs from the
 * base folder to the shared folder and then to the instance's own sub-folder, which is made once
 * its lock file is held. The open lock descriptor and the shared folder it belongs to are the
 * state behind this, guarded by a mutex while a folder is handed out or cleaned up. Clean-up asks
 * the kernel whether a lock is still held, so the folder of a crashed instance can be told from a
 * live one.
 */
#include "shell_tempfolder.h"

#include "ulvo_exception.h"
#include "ulvo_fs_query.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_uuid.h"

#include <filesystem>
#include <random>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ryn
{
namespace
{

namespace stdfs = std::filesystem;

void logTempInfo(const ulvo::String& text)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, text);
}

// lstat looks at the path itself, so a symbolic link fails the S_ISDIR test even when it points to
// a folder of this user.
bool isOwnRealFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Makes `path` (parents too) and answers whether it is a real folder of this user, private.
bool makePrivateFolder(const std::string& path)
{
    std::error_code ignored;
    stdfs::create_directories(stdfs::path(path).parent_path(), ignored);
    // EEXIST passes because the folder may remain from an earlier call; the ownership test below
    // decides whether it can be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    if (!isOwnRealFolder(path))
        return false;
    // The mode given to mkdir is cut by the umask and has no effect on a folder that already
    // existed; chmod sets exactly 0700 in both cases.
    return ::chmod(path.c_str(), 0700) == 0;
}

std::string systemTempFolder()
{
    std::error_code error;
    const stdfs::path path = stdfs::temp_directory_path(error);
    return error ? std::string("/tmp") : path.string();
}

std::string newInstanceName()
{
    // The remainder has at most eight digits and is not padded: process 4242 with a random value
    // of 4000000123 gives "4242-123".
    std::random_device device;
    return std::to_string(::getpid()) + "-" + std::to_string(device() % 100000000);
}

// An instance's lock file not held by anyone (or missing) marks its folder as left behind.
bool instanceIsGone(const std::string& lockPath)
{
    // Failures other than a missing file, such as a link refused by O_NOFOLLOW, count as alive, so
    // the folder is kept.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    // LOCK_NB makes the attempt return at once when another instance holds the lock. Closing the
    // descriptor gives up a lock won here.
    const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return gone;
}

void removeTree(const std::string& path)
{
    std::error_code ignored;
    stdfs::remove_all(path, ignored); // removes links themselves, never what they point to
}

TempFolderProbe defaultProbe()
{
    return {[](const ulvo::String& folder, std::uint64_t& freeBytes)
            { return ulvo::fs::freeSpace(folder, &freeBytes); },
            [](const ulvo::String& folder) { return ulvo::fs::isFixedDrive(folder); }};
}

bool canWriteIn(const std::string& folder)
{
    std::string pattern = folder + "/tqv4_test_XXXXXX";
    // mkostemp writes the chosen name back into the pattern, which is why the unlink below finds
    // the right file.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Writing a byte also catches a disk on which a file can be created but not filled.
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    ::unlink(pattern.c_str());
    return written;
}

} // namespace

ProgramTempFolder::ProgramTempFolder() : m_instanceName(newInstanceName()), m_probe(defaultProbe()) {}

ProgramTempFolder::~ProgramTempFolder()
{
    releaseLock();
}

ProgramTempFolder& ProgramTempFolder::instance()
{
    static ProgramTempFolder folder;
    return folder;
}

ulvo::String ProgramTempFolder::userBase(const ulvo::String& tmpDir)
{
    if (tmpDir.empty())
        return {};
    const std::string path = ulvo::toUtf8(tmpDir);
    std::error_code ignored;
    if (!stdfs::is_directory(path, ignored))
        stdfs::create_directories(path, ignored);
    // The folder is tested again because errors from creating it were ignored.
    return stdfs::is_directory(path, ignored) ? tmpDir : ulvo::String();
}

ulvo::String ProgramTempFolder::baseFolder(const ulvo::String& tmpDir)
{
    const ulvo::String user = userBase(tmpDir);
    return user.empty() ? ulvo::fromUtf8(systemTempFolder().c_str()) : user;
}

ulvo::String ProgramTempFolder::sharedFolder(const ulvo::String& tmpDir)
{
    const std::string named = ulvo::toUtf8(baseFolder(tmpDir)) + "/" + ulvo::toUtf8(kProgramTempFolderName);
    // When the plain name belongs to someone else, user 1000 gets the same name ending in "-1000".
    for (const std::string& candidate : {named, named + "-" + std::to_string(::geteuid())})
        if (makePrivateFolder(candidate))
            return ulvo::fromUtf8(candidate.c_str());
    return {};
}

ulvo::String ProgramTempFolder::folder(const ulvo::String& tmpDir)
{
    const std::string shared = ulvo::toUtf8(sharedFolder(tmpDir));
    if (shared.empty())
        return {};
    // The mutex is not recursive, so code that holds it must not call this method.
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string own = shared + "/" + m_instanceName;
    // The lock comes before the folder, so no one takes a new folder for a dead one.
    if (!holdLock(shared) || !makePrivateFolder(own))
        return {};
    return ulvo::fromUtf8(own.c_str());
}

ulvo::String ProgramTempFolder::check(const ulvo::String& tmpDir)
{
    ulvo::String problems;
    if (!tmpDir.empty() && userBase(tmpDir).empty())
        problems +=
            ulvo::translate(L"Base temporary folder path is invalid or inaccessible:\n") + tmpDir + L"\n\n";
    const ulvo::String own = folder(tmpDir);
    if (own.empty() || !ulvo::fs::isExistingDirectory(own))
        problems += ulvo::translate(L"Could not create temporary sub folder.\n\n");
    if (own.empty() || !canWriteIn(ulvo::toUtf8(own)))
        problems += ulvo::translate(L"Temporary folder is not writable.\n\n");
    const ulvo::String probed = own.empty() ? baseFolder(tmpDir) : own;
    std::uint64_t freeBytes = 0;
    if (!m_probe.freeSpace(probed, freeBytes))
    {
        problems += ulvo::translate(L"Could not query free space in folder.\n\n");
        // Zero makes the size test below report as well, so a failed query adds two problems.
        freeBytes = 0;
    }
    // 1999999999 free bytes are reported, 2000000000 are not.
    if (freeBytes < kRecommendedTempFreeSpace)
        problems += ulvo::translate(L"Temporary folder has less than the recommended 2GB of free space.\n\n");
    if (!m_probe.isFixedDrive(probed))
        problems += ulvo::translate(
            L"Temporary folder does not appear to be on a fixed disk.\nIt is recommended that "
            L"you use a fast, fixed local disk.\n\n");
    while (!problems.empty() && problems.Last() == L'\n')
        problems.RemoveLast();
    return problems;
}

void ProgramTempFolder::deleteTempFiles(const ulvo::String& tmpDir)
{
    logTempInfo(L"RYN_DeleteTempFiles");
    try
    {
        const std::string shared = ulvo::toUtf8(sharedFolder(tmpDir));
        if (shared.empty())
            return;
        std::lock_guard<std::mutex> guard(m_mutex);
        std::error_code error;
        for (const auto& entry : stdfs::directory_iterator(shared, error))
        {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".lock") || !entry.is_directory() || entry.is_symlink())
                continue;
            const std::string lockPath = shared + "/" + name + ".lock";
            // The own folder is handled apart because its lock is held here, so instanceIsGone
            // would take it for a live one.
            if (name == m_instanceName && m_lockedShared == shared)
            {
                removeTree(entry.path().string());
                // With the lock released, a later folder() call takes a new one and makes the
                // folder again.
                releaseLock();
                ::unlink(lockPath.c_str());
            }
            else if (instanceIsGone(lockPath))
            {
                removeTree(entry.path().string());
                ::unlink(lockPath.c_str());
            }
        }
    }
    catch (...)
    {
        // Left-over files are harmless; the next start tries again.
    }
}

ulvo::String ProgramTempFolder::makeTempFileName(const ulvo::String& tmpDir, const ulvo::String& prefix)
{
    const ulvo::String own = folder(tmpDir);
    ulvo::Uuid id;
    if (own.empty() || !ulvo::Uuid::create(id))
        throw ulvo::Exception(ulvo::translate(L"Failed to generate temporary file name"));
    return own + L"/" + prefix + L"-" + ulvo::uuidToString(id) + L".tmp";
}

void ProgramTempFolder::setProbe(TempFolderProbe probe)
{
    m_probe = std::move(probe);
}

bool ProgramTempFolder::holdLock(const std::string& sharedFolder)
{
    if (m_lockFd >= 0 && m_lockedShared == sharedFolder)
        return true;
    // One lock is held at a time. After a change of base the former one is given up even if the
    // new one cannot be taken.
    releaseLock();
    const std::string path = sharedFolder + "/" + m_instanceName + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    m_lockedShared = sharedFolder;
    return true;
}

void ProgramTempFolder::releaseLock()
{
    // Closing the descriptor ends the flock; the lock file itself stays on disk.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_lockedShared.clear();
}

} // namespace ryn
