/*
 * Answers questions about files, folders and disks through Linux system calls, with path texts
 * turned into bytes by native. Size, time and attribute questions run through getFileInfo into
 * getFileInfoAt, which turns a statx result into Win32-style values. Type and identity questions
 * mostly use statPath, and two paths are the same object when device and inode agree. Each call
 * asks the system afresh, except that SameFileAs keeps what its constructor found. The functions
 * at the end tidy typed path text and match names against patterns.
 */
#include "ulvo_fs_query.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_wildcard.h"

#include "os/drives.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ulvo::fs
{
namespace
{

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600LL;

// Moves the start from 1970 to 1601 and counts in 100 ns steps: second 0 gives 116444736000000000,
// and 250 ns add 2 ticks.
std::uint64_t fileTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    const std::int64_t sinceStart = seconds + kEpochDifference;
    // A time before 1601 becomes 0, since a negative value would turn into a huge one in the
    // unsigned result.
    if (sinceStart < 0)
        return 0;
    return static_cast<std::uint64_t>(sinceStart) * 10000000ULL + nanoseconds / 100;
}

std::uint64_t fileTime(const struct statx_timestamp& t)
{
    return fileTime(t.tv_sec, t.tv_nsec);
}

// Follows symbolic links. `st` may be read only after a true result.
bool statPath(const String& path, struct stat& st)
{
    return !path.empty() && ::stat(native(path).c_str(), &st) == 0;
}

bool sameObject(const struct stat& a, const struct stat& b)
{
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool getFileInfo(const String& path, FileInfo& out)
{
    std::string narrow = native(path);
    // With its slash kept, "file/" would fail for anything but a folder. The size test leaves "/"
    // whole.
    if (narrow.size() > 1 && narrow.back() == '/')
        narrow.pop_back();
    return !narrow.empty() && getFileInfoAt(AT_FDCWD, narrow.c_str(), out);
}

bool getFileInfoAt(int folder, const char* name, FileInfo& out)
{
    struct statx st;
    // Flags of 0 follow links, so a link whose target is missing fails here and exists reports
    // false for it.
    if (statx(folder, name, 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.stx_mode))
        attributes |= kAttributeDirectory;
    // Looks at the owner's permission bit alone, not at whether this process may write. A folder
    // can carry both bits, giving 0x11.
    if (!(st.stx_mode & S_IWUSR))
        attributes |= kAttributeReadOnly;
    // kAttributeNormal appears only when no other bit is set, as for a writable file.
    out.attributes = attributes ? attributes : kAttributeNormal;
    out.size = st.stx_size;
    out.lastWriteTime = fileTime(st.stx_mtime);
    out.lastAccessTime = fileTime(st.stx_atime);
    // Asking for the birth time does not ensure an answer; the returned mask tells whether
    // stx_btime was filled in.
    out.birthTimeKnown = (st.stx_mask & STATX_BTIME) != 0;
    out.creationTime = out.birthTimeKnown ? fileTime(st.stx_btime) : out.lastWriteTime;
    return true;
}

bool exists(const String& path)
{
    FileInfo info;
    // False covers every failed lookup, including a parent folder that may not be searched, and
    // not just a missing file.
    return getFileInfo(path, info);
}

bool directoryExists(const String& path)
{
    FileInfo info;
    return getFileInfo(path, info) && (info.attributes & kAttributeDirectory);
}

bool isDirectory(const String& path)
{
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool isRegularFile(const String& path)
{
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isReadOnly(const String& path)
{
    struct stat st;
    // Folders and devices are never read-only here, although getFileInfo can set
    // kAttributeReadOnly for them.
    return statPath(path, st) && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

bool setReadOnly(const String& path, bool on)
{
    struct stat st;
    if (!statPath(path, st))
        return false;
    // Turning it off does not restore what turning it on removed: 0664 becomes 0444 and then 0644,
    // with the group's write permission still gone.
    const mode_t mode = on ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    // st_mode also holds the file type; the mask passes on just the permission, set-id and sticky
    // bits.
    return ::chmod(native(path).c_str(), mode & 07777) == 0;
}

std::uint64_t fileSize(const String& path)
{
    FileInfo info;
    // 0 stands for an empty file as well as a failed lookup; callers that must tell them apart
    // need getFileInfo.
    return getFileInfo(path, info) ? info.size : 0;
}

std::uint64_t modifiedTime(const String& path)
{
    FileInfo info;
    return getFileInfo(path, info) ? info.lastWriteTime : 0;
}

std::uint64_t readModifiedTime(const String& path)
{
    FileInfo info;
    // fileAge depends on this throw: a time of 0 would make a missing file look as if written in
    // 1601.
    if (!getFileInfo(path, info))
        throw Exception(translate("Cannot read file time of '%1'.").arg(path));
    return info.lastWriteTime;
}

std::uint64_t nowFileTime()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const auto milliseconds = static_cast<std::uint32_t>(now.tv_nsec / 1000000);
    return fileTime(now.tv_sec, milliseconds * 1000000U);
}

std::uint64_t fileAge(const String& path)
{
    const std::uint64_t written = readModifiedTime(path);
    const std::uint64_t now = nowFileTime();
    // Guards the unsigned subtraction. A file written a moment ago can look newer than now,
    // because nowFileTime is cut to whole milliseconds and file times are finer.
    return now > written ? now - written : 0;
}

std::uint64_t fileAgeDays(const String& path)
{
    return ticksToDays(fileAge(path));
}

std::uint64_t ticksToDays(std::uint64_t ticks)
{
    // Rounds down to whole days, so 47 hours give 1.
    return ticks / kTicksPerDay;
}

std::uint64_t ticksToHours(std::uint64_t ticks)
{
    return ticks / kTicksPerHour;
}

bool isFolderEmpty(const String& path)
{
    // O_DIRECTORY makes the open fail for anything but a folder, so a file is not reported as
    // empty.
    const int fd = ::open(native(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // On success the stream owns `fd` and closedir closes it; only the failure branch may close it
    // directly.
    DIR* dir = fdopendir(fd);
    if (!dir)
    {
        ::close(fd);
        return false;
    }
    bool empty = true;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be 0 beforehand.
    errno = 0;
    while (const dirent* entry = readdir(dir))
    {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
        {
            empty = false;
            break;
        }
    }
    // Read before closedir, which may change errno. A folder that could not be read to its end is
    // not called empty.
    const bool failed = errno != 0;
    closedir(dir);
    return empty && !failed;
}

bool freeSpace(const String& folder, DiskSpace& out)
{
    struct statvfs st;
    if (folder.empty() || statvfs(native(folder).c_str(), &st) != 0)
        return false;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes. All
    // three counts are in units of f_frsize, and the cast keeps the product in 64 bits.
    out.freeToCaller = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    out.total = static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize;
    out.totalFree = static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
    return true;
}

bool freeSpace(const String& folder, std::uint64_t* freeToCaller)
{
    DiskSpace space;
    if (!freeSpace(folder, space))
        return false;
    // With a null pointer the call only tells whether the space can be read.
    if (freeToCaller)
        *freeToCaller = space.freeToCaller;
    return true;
}

std::uint32_t driveType(const String& path)
{
    return platform::driveType(native(path));
}

String rootPath(const String& path)
{
    return isAbsolute(path) ? String("/") : String();
}

bool isRoot(const String& path)
{
    // Any run of slashes counts, so "//" is the root too.
    return !path.empty() && path.find_first_not_of(L'/') == String::npos;
}

bool rootExists(const String& path)
{
    // A relative path has an empty root, which isDirectory answers with false.
    return isDirectory(rootPath(path));
}

bool isEquivalent(const String& a, const String& b)
{
    struct stat first;
    struct stat second;
    // Both lookups are done before deciding, because one missing path means false while two
    // missing ones throw.
    const bool firstFound = statPath(a, first);
    const bool secondFound = statPath(b, second);
    if (!firstFound && !secondFound)
        throw std::filesystem::filesystem_error("equivalent", std::filesystem::path(native(a)),
                                                std::filesystem::path(native(b)),
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    return firstFound && secondFound && sameObject(first, second);
}

bool isSameFile(const String& a, const String& b)
{
    const auto identity = [](const String& path, struct stat& st)
    {
        // O_PATH yields a descriptor that only identifies the file, so no read permission on the
        // file itself is needed.
        const int fd = ::open(native(path).c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = fstat(fd, &st) == 0;
        ::close(fd);
        return ok;
    };
    struct stat first;
    struct stat second;
    return !a.empty() && !b.empty() && identity(a, first) && identity(b, second) && sameObject(first, second);
}

bool sameFile(const String& a, const String& b)
{
    struct stat first;
    struct stat second;
    return statPath(a, first) && statPath(b, second) && sameObject(first, second);
}

SameFileAs::SameFileAs(const String& path) : m_path(path)
{
    struct stat st;
    // m_device and m_inode mean something only when this is true.
    m_found = statPath(path, st);
    if (m_found)
    {
        m_device = static_cast<std::uint64_t>(st.st_dev);
        m_inode = static_cast<std::uint64_t>(st.st_ino);
    }
}

// The constructor's own text is answered from its lookup, so it stays true even if the file has
// gone since. Any other text is looked up at each call.
bool SameFileAs::operator()(const String& other) const
{
    if (!m_found)
        return false;
    // The same text names the file that was found.
    if (other == m_path)
        return true;
    struct stat st;
    return statPath(other, st) && static_cast<std::uint64_t>(st.st_dev) == m_device &&
           static_cast<std::uint64_t>(st.st_ino) == m_inode;
}

bool isExistingDirectory(const String& path)
{
    return isDirectory(path) || (isRoot(path) && rootExists(path));
}

bool isFixedDrive(const String& path)
{
    // The mount's kind decides first; the file system type below can only turn a yes into a no.
    if (driveType(path) != platform::kDriveFixed)
        return false;
    // Kinds the mount table may not name as remote.
    constexpr long kNfs = 0x6969;
    constexpr long kSmb = 0x517B;
    constexpr long kCifs = static_cast<long>(0xFF534D42);
    constexpr long kSmb2 = static_cast<long>(0xFE534D42);
    constexpr long kFuse = 0x65735546;
    struct statfs info;
    // When the type cannot be read, the answer from driveType stands.
    if (statfs(native(path).c_str(), &info) != 0)
        return true;
    const long type = static_cast<long>(info.f_type);
    return type != kNfs && type != kSmb && type != kCifs && type != kSmb2 && type != kFuse;
}

bool isInside(const String& folder, const String& path)
{
    struct stat target;
    if (!statPath(folder, target))
        return false;
    // Climbs from "/a/b/c" to "/a/b", "/a" and "/", comparing each with the folder. Parts that do
    // not exist are passed over, so a path not yet created still counts as inside. The root is its
    // own parent, which ends the climb, and a relative path ends at the empty text.
    for (String current = path; !current.empty();)
    {
        struct stat st;
        if (statPath(current, st) && sameObject(st, target))
            return true;
        String parent = parentPath(current);
        if (parent == current)
            return false;
        current = parent;
    }
    return false;
}

} // namespace ulvo::fs

namespace ulvo::fs
{
namespace
{

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The address's escapes are UTF-8 bytes; a broken escape stays as written.
String decodeFileUrlPath(const String& path)
{
    std::string bytes;
    const std::wstring text = path.ToStdWstring();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The bound is checked before the two digits are read, so a "%" near the end of the text
        // is kept as a character.
        const int high = i + 2 < text.size() && text[i] == L'%' ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0)
        {
            bytes.push_back(char(high * 16 + low));
            i += 2;
            continue;
        }
        // Plain characters are added as UTF-8 too, so they and the escaped bytes form one sequence
        // to decode.
        bytes += String(text.substr(i, 1)).utf8_string();
    }
    return String::FromUTF8(bytes.c_str(), bytes.size());
}

} // namespace

String cleanPathText(const String& text)
{
    String path = trimmed(text);
    static const String scheme = L"file://";
    if (path.length() < scheme.length() || String(path.substr(0, scheme.length())).Lower() != scheme)
        return path;
    String rest = path.substr(scheme.length());
    // "file://localhost/x" names the same file as "file:///x".
    if (String(rest.substr(0, 9)).Lower() == L"localhost")
        rest = rest.substr(9);
    return rest.empty() || rest[0] != L'/' ? path : decodeFileUrlPath(rest);
}

bool parentExists(const String& path)
{
    String bare = path;
    // The parent of "/a/b/" would be "/a/b" itself, so trailing slashes go first; the length test
    // keeps "/".
    while (bare.length() > 1 && bare.EndsWith(L"/"))
        bare.RemoveLast();
    const String parent = parentPath(bare);
    // A bare name has an empty parent and "/" is its own, so both give false without a lookup.
    return !parent.empty() && parent != bare && isDirectory(parent);
}

bool matchesAnyWildcard(const String& name, const std::vector<String>& patterns)
{
    // The first match ends the search, and an empty list matches nothing.
    for (const String& pattern : patterns)
        if (wildcardMatch(name, pattern))
            return true;
    return false;
}

} // namespace ulvo::fs
