/*
 * Wraps one POSIX descriptor behind Windows-style open flags and reports failures as Win32 error
 * numbers. An open translates the flags, opens the path, refuses directories and records the
 * device and inode of the file. That identity is what later lets a copy, or the removal on close,
 * check that a name still leads to the same file. Transfers work at the descriptor's own position;
 * read and write finish the whole count or throw, while readSome and writeSome make one transfer
 * and return its result.
 */
#include "ulvo_win32file.h"

#include "ulvo_exception.h"
#include "ulvo_stream.h"

#include "os/win32_error.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo
{
namespace
{

// The outcome of one open: `error` matters when the handle is invalid, and device and inode when
// it is valid.
struct Opened
{
    int handle = Win32File::kInvalidHandle;
    std::uint32_t error = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

bool readAccess(std::uint32_t flags)
{
    return flags & (Win32File::kRead | Win32File::kReadAlso);
}

// Without read access the base access is write.
bool writeAccess(std::uint32_t flags)
{
    return !readAccess(flags) || (flags & (Win32File::kWrite | Win32File::kCreate));
}

int posixFlags(std::uint32_t flags, bool reopen)
{
    // Examples for a first open: kRead gives O_RDONLY; kRead with kWrite gives O_RDWR and O_CREAT
    // and keeps existing contents; kWrite alone gives O_WRONLY and O_TRUNC, so the file must exist
    // and is emptied; kCreate alone adds both O_CREAT and O_TRUNC to O_WRONLY.
    const bool read = readAccess(flags);
    const bool write = writeAccess(flags);
    int result = O_CLOEXEC | (read && write ? O_RDWR : read ? O_RDONLY : O_WRONLY);
    if (flags & (Win32File::kTemporary | Win32File::kDeleteOnClose))
        result |= O_NOFOLLOW;
    // A copy reopens with the source's flags; leaving before the creation flags keeps it from
    // emptying the file the source is using.
    if (reopen)
        return result;
    if (flags & Win32File::kCreate)
        result |= O_CREAT | O_TRUNC;
    else if (read && (flags & Win32File::kWrite))
        result |= O_CREAT;
    else if (!read)
        result |= O_TRUNC;
    return result;
}

struct SplitPath
{
    std::string folder;
    std::string name;
};

SplitPath splitPath(const std::string& path)
{
    // "a/b.txt" splits into "a" and "b.txt", "/x" into "/" and "x", and a bare "x" gets the folder
    // ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool parentFolderExists(const std::string& path)
{
    struct stat status;
    return ::stat(splitPath(path).folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A missing folder on the way reports 3 (path not found) as Windows does, not 2.
std::uint32_t openErrorCode(int err, const std::string& path)
{
    // Opening a directory for writing fails with EISDIR. A read-only open of one succeeds and is
    // caught in openHandle, which reports the same access-denied code.
    if (err == EISDIR)
        return platform::kErrorAccessDenied;
    if (err == ENOENT && !parentFolderExists(path))
        return platform::kErrorPathNotFound;
    return platform::win32ErrorFromErrno(err);
}

Opened openHandle(const std::string& path, std::uint32_t flags, bool reopen)
{
    Opened result;
    // Temporary and delete-on-close files are created for the owner alone, and posixFlags refuses
    // a symbolic link as their last path component.
    const bool temporary = flags & (Win32File::kTemporary | Win32File::kDeleteOnClose);
    int handle;
    do
        handle = ::open(path.c_str(), posixFlags(flags, reopen), temporary ? 0600 : 0666);
    while (handle < 0 && errno == EINTR);
    if (handle < 0)
    {
        result.error = openErrorCode(errno, path);
        return result;
    }
    struct stat status;
    if (::fstat(handle, &status) != 0 || S_ISDIR(status.st_mode))
    {
        result.error = S_ISDIR(status.st_mode) ? platform::kErrorAccessDenied : platform::lastError();
        ::close(handle);
        return result;
    }
    ::posix_fadvise(handle, 0, 0,
                    (flags & Win32File::kSequentialScan) ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
    result.handle = handle;
    result.device = status.st_dev;
    result.inode = status.st_ino;
    return result;
}

// The name the descriptor was opened under, as the kernel now reports it; empty when it has
// none (pipes, sockets).
std::string nameOfHandle(int handle)
{
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof(buffer));
    // readlink adds no terminating zero, and a result that fills the buffer may have been cut, so
    // it is rejected. Pipes and sockets report a text without a leading slash.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof(buffer)) || buffer[0] != '/')
        return {};
    std::string name(buffer, static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    // The kernel appends this suffix once the name has been unlinked. The bare name may by now
    // belong to another file, so the caller has to compare identities.
    if (name.ends_with(kDeleted))
        name.resize(name.size() - kDeleted.size());
    return name;
}

String systemText(std::uint32_t code)
{
    const std::string text = platform::win32ErrorText(code);
    return text.empty() ? String::number(code) : String(text);
}

} // namespace

Win32File::Win32File(const String& path, std::uint32_t flags)
{
    open(path, flags);
    // m_deletePath is kept, so a file opened with kDeleteOnClose is still removed on close.
    m_path.clear();
}

Win32File::Win32File(const Win32File& source)
{
    if (!source.isOpen())
        return;
    const std::string name = source.m_path.empty() ? nameOfHandle(source.m_handle) : toUtf8(source.m_path);
    if (name.empty())
        return;
    const Opened opened = openHandle(name, source.m_flags, true);
    if (opened.handle == kInvalidHandle)
        return;
    // Another file may have taken the name since the source was opened; the copy then stays closed
    // rather than work on a stranger.
    if (opened.device != source.m_device || opened.inode != source.m_inode)
    {
        ::close(opened.handle);
        return;
    }
    m_handle = opened.handle;
    // Removal stays with the source: the copy loses the flag and its m_deletePath remains empty,
    // so closing the copy leaves the file in place.
    m_flags = source.m_flags & ~kDeleteOnClose;
    m_path = source.m_path;
    m_device = opened.device;
    m_inode = opened.inode;
}

Win32File::~Win32File()
{
    close();
}

void Win32File::open(const String& path, std::uint32_t flags)
{
    if (const std::uint32_t code = openCore(path, flags))
        throw WinApiException(translate("Failed to open file '%0'").arg(path), code);
}

bool Win32File::tryOpen(const String& path, std::uint32_t flags)
{
    return openCore(path, flags) == 0;
}

std::uint32_t Win32File::openCore(const String& path, std::uint32_t flags)
{
    // The previous file is closed even if the new open then fails, which leaves the holder closed.
    close();
    const Opened opened = openHandle(toUtf8(path), flags, false);
    if (opened.handle == kInvalidHandle)
        return opened.error;
    m_handle = opened.handle;
    m_flags = flags;
    m_path = path;
    m_device = opened.device;
    m_inode = opened.inode;
    if (flags & kDeleteOnClose)
        m_deletePath = path;
    return 0;
}

void Win32File::read(void* dst, std::int64_t count)
{
    // The range is tested before any transfer. When the file ends early, the bytes up to its end
    // have already been stored and the position has moved.
    if (count < 0 || count > kMaxTransfer || readAtLeast(dst, count, count) < count)
        throw EReadError("Failed to read from stream: End of stream", kErrorReadFault);
}

std::int64_t Win32File::readAtLeast(void* dst, std::int64_t least, std::int64_t most)
{
    auto* at = static_cast<char*>(dst);
    std::int64_t done = 0;
    while (done < least)
    {
        // Each call asks for all that may still be moved, not just what is needed: with least 10
        // and most 100, a first transfer of 6 is followed by a request for 94. With least 0 no
        // call is made.
        const ssize_t n = ::read(m_handle, at + done, static_cast<std::size_t>(most - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const std::uint32_t code = platform::lastError();
            throw EReadError("Failed to read from stream: " + systemText(code), code);
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void Win32File::write(const void* src, std::int64_t count)
{
    if (count < 0 || count > kMaxTransfer)
        throw EWriteError("Failed to write to stream: Did not complete write.", kErrorWriteFault);
    const auto* at = static_cast<const char*>(src);
    while (count > 0)
    {
        const ssize_t n = ::write(m_handle, at, static_cast<std::size_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const std::uint32_t code = platform::lastError();
            throw EWriteError("Failed to write to stream: " + systemText(code), code);
        }
        // A transfer of nothing is treated as a failure, since retrying it could loop without end.
        // Bytes from earlier rounds stay written.
        if (n == 0)
            throw EWriteError("Failed to write to stream: Did not complete write.", kErrorWriteFault);
        at += n;
        count -= n;
    }
}

int Win32File::readSome(void* dst, std::uint32_t count)
{
    // Capped so that the number moved fits the int result and cannot be mistaken for -1. A read of
    // 0 means the end of the file, or a count of 0.
    const std::size_t n = std::min<std::size_t>(count, INT_MAX);
    ssize_t moved;
    do
        moved = ::read(m_handle, dst, n);
    while (moved < 0 && errno == EINTR);
    return moved < 0 ? -1 : static_cast<int>(moved);
}

int Win32File::writeSome(const void* src, std::uint32_t count)
{
    const std::size_t n = std::min<std::size_t>(count, INT_MAX);
    ssize_t moved;
    do
        moved = ::write(m_handle, src, n);
    while (moved < 0 && errno == EINTR);
    return moved < 0 ? -1 : static_cast<int>(moved);
}

bool Win32File::writable() const
{
    return writeAccess(m_flags);
}

std::int64_t Win32File::size() const
{
    struct stat status;
    if (::fstat(m_handle, &status) != 0)
    {
        const std::uint32_t code = platform::lastError();
        throw EReadError(translate("Failed to get file size: ") + systemText(code), code);
    }
    return status.st_size;
}

std::int64_t Win32File::position() const
{
    const off_t at = ::lseek(m_handle, 0, SEEK_CUR);
    return at < 0 ? 0 : at;
}

bool Win32File::seek(std::int64_t offset, int method)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The check guards the table lookup. Method 2 adds the offset to the end, so -10 stands ten
    // bytes before it, whereas TStreamSlice::seek subtracts the offset.
    if (method < 0 || method > 2)
        return false;
    return ::lseek(m_handle, offset, kWhence[method]) >= 0;
}

bool Win32File::truncate()
{
    // The position goes back to 0 because ftruncate does not move it; a later write at the old
    // position would leave a gap of zeros in front.
    if (!isOpen())
        return false;
    ::lseek(m_handle, 0, SEEK_SET);
    return ::ftruncate(m_handle, 0) == 0;
}

bool Win32File::setSize(std::uint64_t n)
{
    // A larger n would turn negative as off_t. Growing the file this way fills the new part with
    // zeros.
    if (n > static_cast<std::uint64_t>(INT64_MAX) || ::lseek(m_handle, static_cast<off_t>(n), SEEK_SET) < 0)
        return false;
    const bool sized = ::ftruncate(m_handle, static_cast<off_t>(n)) == 0;
    ::fsync(m_handle);
    return sized;
}

bool Win32File::flush()
{
    return ::fsync(m_handle) == 0;
}

void Win32File::close()
{
    m_path.clear();
    if (isOpen())
    {
        // Must come before the descriptor is closed: while it is open the inode cannot be given to
        // another file, so matching numbers prove it is the same one.
        removeIfStillOurs();
        ::close(m_handle);
        m_handle = kInvalidHandle;
    }
    // Cleared so that the next file opened through this holder does not inherit the removal.
    m_deletePath.clear();
}

// The folder is opened once so that the identity check and the removal look at the same
// folder; the file is removed only while its name there still leads to our inode.
void Win32File::removeIfStillOurs()
{
    if (m_deletePath.empty())
        return;
    const auto [folder, name] = splitPath(toUtf8(m_deletePath));
    const int folderHandle = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle < 0)
        return;
    struct stat status;
    // Links are not followed, so a symbolic link put under the name shows its own inode, does not
    // match and is left alone.
    if (::fstatat(folderHandle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == m_device && status.st_ino == m_inode)
        ::unlinkat(folderHandle, name.c_str(), 0);
    ::close(folderHandle);
}

} // namespace ulvo
