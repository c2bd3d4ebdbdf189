#pragma once
// Questions about files and folders. Failures are answered by the result (false, 0, the empty
// text); only readModifiedTime and isEquivalent throw.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvo::fs
{

// Win32 attribute bits, as far as they exist here.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeNormal = 0x80;

// File times are ticks of 100 ns since 1 January 1601 UTC.
inline constexpr std::uint64_t kTicksPerDay = 864000000000ULL;
inline constexpr std::uint64_t kTicksPerHour = 36000000000ULL;

struct FileInfo
{
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    // The birth time where the file system keeps one, else the last-write time.
    std::uint64_t creationTime = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t lastAccessTime = 0;
    // Whether the file system told the birth time.
    bool birthTimeKnown = false;
};

struct DiskSpace
{
    std::uint64_t freeToCaller = 0;
    std::uint64_t total = 0;
    std::uint64_t totalFree = 0;
};

// Follows symbolic links; one trailing "/" is ignored. False, `out` untouched, on failure.
bool getFileInfo(const String& path, FileInfo& out);
// The same for `name` inside an open folder (a descriptor, or AT_FDCWD with a whole path): many
// items of one folder are looked up without walking its path each time.
bool getFileInfoAt(int folder, const char* name, FileInfo& out);
bool exists(const String& path);
bool directoryExists(const String& path);
bool isDirectory(const String& path);
bool isRegularFile(const String& path);
// Read-only means the owner may not write.
bool isReadOnly(const String& path);
// Clears every write permission, or gives the owner write permission back.
bool setReadOnly(const String& path, bool on);
std::uint64_t fileSize(const String& path);
std::uint64_t modifiedTime(const String& path);
// Throws Exception "Cannot read file time of '%1'." when the path cannot be looked up.
std::uint64_t readModifiedTime(const String& path);
// Millisecond resolution.
std::uint64_t nowFileTime();
// Ticks since the last write; 0 for a time in the future. Throws as readModifiedTime.
std::uint64_t fileAge(const String& path);
std::uint64_t fileAgeDays(const String& path);
std::uint64_t ticksToDays(std::uint64_t ticks);
std::uint64_t ticksToHours(std::uint64_t ticks);
// True only for an existing folder without entries.
bool isFolderEmpty(const String& path);
bool freeSpace(const String& folder, DiskSpace& out);
bool freeSpace(const String& folder, std::uint64_t* freeToCaller = nullptr);
// The DRIVE_* number of the mount holding the path; 0 for a relative path.
std::uint32_t driveType(const String& path);
// "/" for an absolute path, else empty.
String rootPath(const String& path);
bool isRoot(const String& path);
bool rootExists(const String& path);
// Both paths name the same file or folder; throws std::filesystem::filesystem_error when
// neither exists.
bool isEquivalent(const String& a, const String& b);
// The same question without throwing: false when either path cannot be opened.
bool isSameFile(const String& a, const String& b);
// The same question answered from the files' status alone, without opening either.
bool sameFile(const String& a, const String& b);

// sameFile(path, other) for many others, with the path's status taken once.
class SameFileAs
{
public:
    explicit SameFileAs(const String& path);
    // When false, no other path names the same file.
    bool exists() const { return m_found; }
    bool operator()(const String& other) const;

private:
    String m_path;
    bool m_found = false;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};
// A folder, or a mount root that exists; creates nothing.
bool isExistingDirectory(const String& path);
// On a local fixed disk: not removable, not a network share (NFS, SMB or CIFS) and not FUSE.
bool isFixedDrive(const String& path);
// `path` is `folder` or lies inside it, checked on the disk by walking up the path's parents.
// False when the folder does not exist.
bool isInside(const String& folder, const String& path);

} // namespace ulvo::fs

namespace ulvo::fs
{

// Typed or dropped path text made a plain path: white space at both ends removed and a "file://"
// address turned into its local path. A backslash is a name character here and stays.
String cleanPathText(const String& text);
// Whether the folder above `path` exists; false for a path without one.
bool parentExists(const String& path);
// Whether `name` matches one of `patterns` ('*' any run, '?' one character, ASCII letters
// without regard to case); the patterns themselves hold no ';'.
bool matchesAnyWildcard(const String& name, const std::vector<String>& patterns);

} // namespace ulvo::fs
