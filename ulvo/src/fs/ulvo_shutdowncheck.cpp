/*
 * Records the running instances in a shared text file and decides from it whether an earlier run
 * crashed. SetShutdownOK(false) takes the per-instance flock first and only then appends the id,
 * so a process that reads the line finds the lock already held. SetShutdownOK(true) takes the line
 * out, drops the lock and clears what dead instances left. That clean end and wasShutdownOK() both
 * go through check(), which needs the shared file's lock. The file path must be set before either
 * is called.
 */
#include "ulvo_shutdowncheck.h"

#include "ulvo_logging.h"
#include "ulvo_uuid.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{

namespace
{

constexpr int kShutdownFileAttempts = 100;
constexpr auto kShutdownFileRetryPause = std::chrono::milliseconds(20);

void shutdownCheckWarn(const std::string& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Warning, text);
}

// Owns a descriptor; the shared file's lock goes with it.
class ShutdownFileHandle
{
public:
    explicit ShutdownFileHandle(int fd) : m_fd(fd) {}
    ~ShutdownFileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ShutdownFileHandle(const ShutdownFileHandle&) = delete;
    ShutdownFileHandle& operator=(const ShutdownFileHandle&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Opens and exclusively locks the shared file, waiting up to two seconds for another instance;
// -1 when that fails.
int openShutdownFile(const String& path)
{
    const std::string name = toUtf8(path);
    // Close-on-exec matters because a flock belongs to the open file description: a child program
    // that inherited the descriptor would keep the file locked after this process closed it.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    for (int attempt = 0; attempt < kShutdownFileAttempts; ++attempt)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        // Only a lock held elsewhere or an interrupted call is worth another try; other errors
        // would not pass with time, so they end the loop at once.
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(kShutdownFileRetryPause);
    }
    ::close(fd);
    // Better no crash offer than a false one.
    shutdownCheckWarn("Shutdown check: \"" + name +
                      "\" stayed locked; the last run counts as shut down cleanly");
    return -1;
}

std::string readShutdownFile(int fd)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;)
    {
        // pread takes its own offset, so reading leaves the descriptor's file position alone and a
        // repeat after EINTR starts at the same byte.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

// A write may take fewer bytes than asked, so the rest is offered again from the advanced offset
// until nothing is left; a false result can leave a part written.
bool writeAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty())
    {
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return true;
}

// Blank lines are dropped and a last line without a newline still counts: "a\n\nb" gives "a" and
// "b".
std::vector<std::string> shutdownFileLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool sameIdText(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](char x, char y) {
                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                         std::tolower(static_cast<unsigned char>(y));
                              });
}

// Rewrites the file without the lines of `ids`.
void removeShutdownLines(int fd, const std::vector<std::string>& ids)
{
    if (ids.empty())
        return;
    std::string kept;
    // The lines are copies read before the truncation below, so the file can be emptied and then
    // rewritten from `kept`.
    for (const std::string& line : shutdownFileLines(readShutdownFile(fd)))
    {
        if (std::ranges::none_of(ids, [&line](const std::string& id) { return sameIdText(line, id); }))
            kept += line + "\n";
    }
    if (::ftruncate(fd, 0) == 0)
        writeAllAt(fd, kept, 0);
}

std::string instanceLockPath(const String& folder, const std::string& id)
{
    return toUtf8(folder) + "/" + id + ".lock";
}

// An instance is alive while its lock file is locked. A line that is no id names no file we may
// touch; it counts as alive so that it never causes a crash offer.
bool instanceIsAlive(const String& folder, const std::string& id)
{
    Uuid parsed;
    if (!Uuid::tryParse(id, parsed))
        return true;
    // Built from the parsed id and not from the raw line, so the text of a line cannot steer the
    // path out of the lock folder.
    const std::string path = instanceLockPath(folder, uuidToNarrowString(parsed));
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing lock file proves the instance gone; one that exists but cannot be opened
    // counts as alive.
    if (fd < 0)
        return errno != ENOENT;
    const ShutdownFileHandle handle(fd);
    // This descriptor has an open file description of its own, so the attempt also fails against a
    // lock held by this very process, and a running instance does not find itself dead. Getting
    // the lock means that the holder is gone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::unlink(path.c_str());
    return false;
}

// Makes the folder private to the user, as the locks in it tell other instances who runs.
bool makePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link under this name is refused, as is a folder
    // of another user. This matters for the fallback under /tmp, where other users can create
    // names too.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

} // namespace

ShutdownChecker::ShutdownChecker(const String& lockFolder) : m_lockFolder(lockFolder) {}

ShutdownChecker::~ShutdownChecker()
{
    if (m_instanceLock >= 0)
        ::close(m_instanceLock);
}

ShutdownChecker& ShutdownChecker::process()
{
    static ShutdownChecker checker;
    return checker;
}

String ShutdownChecker::defaultLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return fromUtf8((std::string(runtime) + "/ulvo-ryndesk").c_str());
    return fromUtf8(("/tmp/ulvo-ryndesk-" + std::to_string(::geteuid())).c_str());
}

void ShutdownChecker::setFilePath(const String& path)
{
    m_filePath = path;
}

const String& ShutdownChecker::filePath() const
{
    if (m_filePath.empty())
        throw std::runtime_error("ShutdownChecker file path not initialized");
    return m_filePath;
}

bool ShutdownChecker::registerInstance()
{
    if (m_instanceLock >= 0)
        return true;
    const std::string folder = toUtf8(m_lockFolder);
    Uuid id;
    if (!makePrivateFolder(folder) || !Uuid::create(id))
        return false;
    const std::string text = uuidToNarrowString(id);
    const std::string path = instanceLockPath(m_lockFolder, text);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Set only once the lock is held, so m_instanceLock >= 0 implies a valid m_instanceId;
    // SetShutdownOK and releaseInstance rely on that.
    m_instanceId = text;
    m_instanceLock = fd;
    return true;
}

void ShutdownChecker::releaseInstance()
{
    if (m_instanceLock < 0)
        return;
    ::unlink(instanceLockPath(m_lockFolder, m_instanceId).c_str());
    ::close(m_instanceLock);
    m_instanceLock = -1;
    m_instanceId.clear();
}

void ShutdownChecker::SetShutdownOK(bool ok)
{
    const String& path = filePath();
    // A clean end without a start has no line of its own; it only clears dead instances.
    if (!ok && !registerInstance())
        return;
    const ShutdownFileHandle file(openShutdownFile(path));
    if (file.fd() < 0)
        return;
    if (!ok)
    {
        // The shared file's lock keeps other instances from appending between finding the end and
        // writing there. A second call with false adds the same id again; the clean end removes
        // both lines.
        const off_t end = ::lseek(file.fd(), 0, SEEK_END);
        if (end >= 0)
            writeAllAt(file.fd(), m_instanceId + "\n", end);
        return;
    }
    if (m_instanceLock >= 0)
        removeShutdownLines(file.fd(), {m_instanceId});
    releaseInstance();
    // Runs after this instance's line and lock are gone, so what it finds concerns other
    // instances. It also replaces the cached answer.
    check(file.fd());
}

bool ShutdownChecker::wasShutdownOK()
{
    // -1 means not known yet, 1 clean and 0 unclean. A shared file that stays locked gives true
    // without being cached, so a later call tries again.
    if (m_cachedResult >= 0)
        return m_cachedResult == 1;
    const ShutdownFileHandle file(openShutdownFile(filePath()));
    if (file.fd() < 0)
        return true;
    return check(file.fd());
}

bool ShutdownChecker::check(int file)
{
    std::vector<std::string> dead;
    for (const std::string& id : shutdownFileLines(readShutdownFile(file)))
        if (!instanceIsAlive(m_lockFolder, id))
            dead.push_back(id);
    // Once these lines are gone, a later process no longer learns of the crash; this object keeps
    // the answer in m_cachedResult.
    removeShutdownLines(file, dead);
    m_cachedResult = dead.empty() ? 1 : 0;
    return dead.empty();
}

} // namespace ulvo
