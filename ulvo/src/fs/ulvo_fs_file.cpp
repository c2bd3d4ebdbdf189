#include "ulvo_fs_file.h"
#include "ulvo_fs_atomicfile.h"

#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"

#include "os/path_error.h"
#include "os/process.h"
#include "os/win32_error.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::fs
{
namespace
{

String g_programFolder;

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The process's umask, read without changing it (umask() would race with other threads).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        unsigned mask = 0;
        if (std::sscanf(line.c_str(), "Umask: %o", &mask) == 1)
            return static_cast<mode_t>(mask);
    }
    return 022;
}

// The permissions a newly created file or folder gets.
mode_t newFileMode(bool folder = false)
{
    return (folder ? 0777 : 0666) & ~currentUmask();
}

bool writeAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t readSome(int fd, char* bytes, std::size_t count)
{
    for (;;)
    {
        const ssize_t got = ::read(fd, bytes, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void syncFolder(const std::string& folder)
{
    // Best effort: the data is in place already, and some file systems cannot sync folders.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicFile::AtomicFile(const String& path)
    : target_(resolveLink(native(path))), temporary_(folderOf(target_) + "/.ulvo-save-XXXXXX")
{
    if (target_.empty())
    {
        error_ = platform::kErrorPathNotFound;
        temporary_.clear();
        return;
    }
    // A read-only file stays as it is, as it would on Windows.
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    {
        error_ = platform::kErrorAccessDenied;
        temporary_.clear();
        return;
    }
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (!check(fd_ >= 0))
        temporary_.clear();
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool AtomicFile::write(const void* bytes, std::size_t count)
{
    return check(fd_ >= 0 && writeAll(fd_, static_cast<const char*>(bytes), count));
}

bool AtomicFile::setMode(mode_t mode)
{
    return check(fd_ >= 0 && ::fchmod(fd_, mode & 07777) == 0);
}

bool AtomicFile::commit(bool replace, bool durable)
{
    if (!check(fd_ >= 0 && (!durable || ::fsync(fd_) == 0)))
        return false;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!check(closed == 0))
        return false;
    bool placed = putInPlace(replace);
    for (int attempt = 1; !placed && attempt < renameAttempts_; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        placed = putInPlace(replace);
    }
    if (!check(placed))
        return false;
    committed_ = true;
    if (durable)
        syncFolder(folderOf(target_));
    return true;
}

std::string AtomicFile::resolveLink(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

bool AtomicFile::putInPlace(bool replace) const
{
    if (replace)
        return ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the no-replace rename still refuse a link over an existing name.
    if (errno != EINVAL || ::link(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    ::unlink(temporary_.c_str());
    return true;
}

bool AtomicFile::check(bool ok)
{
    if (!ok && error_ == 0)
        error_ = platform::pathError(errno, target_);
    return ok;
}

namespace
{

[[noreturn]] void throwWriteError(const String& path, std::uint32_t code)
{
    throw WinApiException(translate("Cannot write file '%1'.").arg(path), code);
}

void replaceFile(const String& path, const void* bytes, std::size_t count)
{
    const std::string target = native(path);
    if (target.empty())
        throwWriteError(path, platform::kErrorPathNotFound);
    AtomicFile file(path);
    struct stat old;
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode : newFileMode();
    if (!file.write(bytes, count) || !file.setMode(mode) || !file.commit(true))
        throwWriteError(path, file.error());
}

bool copyContents(int source, AtomicFile& target)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = readSome(source, buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        if (!target.write(buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

} // namespace

bool copyFile(const String& from, const String& to, bool overwrite)
{
    Descriptor source(::open(native(from).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!source.valid() || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode) || native(to).empty())
        return false;
    AtomicFile target(to);
    if (!copyContents(source.get(), target) || !target.setMode(st.st_mode))
        return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(target.fd(), times);
    return target.commit(overwrite);
}

bool moveFile(const String& from, const String& to, unsigned flags)
{
    const std::string source = native(from);
    const std::string target = native(to);
    if (source.empty() || target.empty())
        return false;
    if (::rename(source.c_str(), target.c_str()) == 0)
        syncFolder(folderOf(target));
    else if (errno != EXDEV || !copyFile(from, to, true) || ::unlink(source.c_str()) != 0)
        return false;
    if (flags & kMoveResetPermissions)
    {
        struct stat st;
        if (::stat(target.c_str(), &st) == 0)
            ::chmod(target.c_str(), newFileMode(S_ISDIR(st.st_mode)));
    }
    return true;
}

void renameInFolder(const String& path, const String& newName)
{
    const std::string folder = native(parentPath(path));
    const std::string from = native(fileName(path));
    const std::string to = native(newName);
    errno = 0;
    Descriptor parent(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    bool renamed = false;
    if (parent.valid() && !from.empty() && !to.empty())
    {
        renamed = ::renameat2(parent.get(), from.c_str(), parent.get(), to.c_str(), RENAME_NOREPLACE) == 0;
        // File systems without the no-replace rename: ask first, as close to the rename as can be.
        if (!renamed && (errno == EINVAL || errno == ENOSYS))
        {
            struct stat st;
            if (::fstatat(parent.get(), to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else
                renamed = ::renameat(parent.get(), from.c_str(), parent.get(), to.c_str()) == 0;
        }
    }
    if (renamed)
        return;
    const std::uint32_t code = platform::win32ErrorFromErrno(errno != 0 ? errno : EINVAL);
    throw WinApiException(translate("Cannot rename '%1'.").arg(path), code);
}

bool deleteFile(const String& path)
{
    return !path.empty() && ::unlink(native(path).c_str()) == 0;
}

bool ensureDirectory(const String& path)
{
    return !path.empty() && createDirectories(path);
}

bool createDirectories(const String& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(native(path), ec);
    return !ec && isDirectory(path);
}

void touch(const String& path)
{
    const std::uint64_t now = nowFileTime();
    const std::uint64_t unixTicks = now - 11644473600ULL * 10000000ULL;
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(unixTicks / 10000000ULL), static_cast<long>(unixTicks % 10000000ULL) * 100}};
    ::utimensat(AT_FDCWD, native(path).c_str(), times, 0);
}

bool filesEqual(const String& a, const String& b)
{
    Descriptor first(::open(native(a).c_str(), O_RDONLY | O_CLOEXEC));
    Descriptor second(::open(native(b).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat firstStat;
    struct stat secondStat;
    if (!first.valid() || !second.valid() || ::fstat(first.get(), &firstStat) != 0 ||
        ::fstat(second.get(), &secondStat) != 0 || firstStat.st_size != secondStat.st_size)
        return false;
    char firstBlock[512];
    char secondBlock[512];
    for (;;)
    {
        const ssize_t got = readSome(first.get(), firstBlock, sizeof firstBlock);
        if (got < 0)
            return false;
        if (got == 0)
            return readSome(second.get(), secondBlock, 1) == 0;
        ssize_t filled = 0;
        while (filled < got)
        {
            const ssize_t more =
                readSome(second.get(), secondBlock + filled, static_cast<std::size_t>(got - filled));
            if (more <= 0)
                return false;
            filled += more;
        }
        if (std::memcmp(firstBlock, secondBlock, static_cast<std::size_t>(got)) != 0)
            return false;
    }
}

std::string readTextFile(const String& path)
{
    std::vector<std::uint8_t> bytes;
    try
    {
        readFile(path, bytes);
    }
    catch (const WinApiException&)
    {
        return std::string();
    }
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            text += static_cast<char>(bytes[i]);
    }
    return text;
}

void writeFile(const String& path, const void* bytes, std::size_t count)
{
    replaceFile(path, bytes, count);
}

void writeTextFile(const String& path, const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    replaceFile(path, bytes.data(), bytes.size());
}

String executablePath()
{
    return fromNative(platform::ownExecutablePath().c_str());
}

void initProgramFolder()
{
    const String program = executablePath();
    if (!program.empty())
    {
        g_programFolder = directoryOf(program);
        return;
    }
    std::error_code ec;
    g_programFolder = fromNative(std::filesystem::current_path(ec).c_str());
}

String programFolder()
{
    return g_programFolder;
}

} // namespace ulvo::fs
