/*
 * Works out which mount a path lives on and what kind of drive that mount is, from mount table
 * text and the removable flags in sysfs. parseMountInfo turns the text into entries, mountOf picks
 * the entry for a path, driveTypeOf classifies it, and driveType chains the three for a path on
 * the running system. driveRootsOf filters the same entries down to drive mount points, and
 * listDriveRoots feeds it the process's own table. The table is read afresh on each such call, so
 * the only state kept between calls is the override list, guarded by a mutex.
 */
#include "os/drives.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string_view>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform
{
namespace
{

constexpr std::array<std::string_view, 14> kRemoteTypes{
    "nfs", "nfs4", "cifs",   "smb3",      "smbfs",      "ncpfs",      "afs",
    "9p",  "ceph", "lustre", "glusterfs", "fuse.sshfs", "fuse.davfs", "davfs"};
constexpr std::array<std::string_view, 2> kRamTypes{"tmpfs", "ramfs"};

template<size_t N>
bool isOneOf(const std::array<std::string_view, N>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Mount points and sources write space, tab, newline and backslash as three octal digits.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto octal = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '7'; };
        // All three digits must follow before a backslash counts as an escape; otherwise it is
        // copied as it stands. The lambda checks the bounds, so looking ahead at the end of the
        // text is harmless.
        if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3))
        {
            // The digits 040 give 0 * 64 + 4 * 8 + 0 = 32, a space.
            out +=
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        }
        else
            out += text[i];
    }
    return out;
}

// Returns false and leaves `value` alone when the file is missing or blank, which lets the caller
// try another place.
bool readFlag(const std::filesystem::path& file, bool& value)
{
    std::ifstream in(file);
    char c = 0;
    if (!(in >> c))
        return false;
    value = c == '1';
    return true;
}

// A partition has no removable flag of its own; its disk, the folder above, has.
bool isRemovableBlockDevice(unsigned major, unsigned minor, const std::string& sysRoot)
{
    // Device 8:1 is looked up as dev/block/8:1. That entry is a symbolic link into the device
    // tree, so the ".." below must stay in the path for the kernel to resolve: it then leads to
    // the disk's folder, not to dev/block.
    const std::filesystem::path device =
        std::filesystem::path(sysRoot) / "dev/block" / (std::to_string(major) + ":" + std::to_string(minor));
    bool removable = false;
    if (readFlag(device / "removable", removable) || readFlag(device / ".." / "removable", removable))
        return removable;
    return false;
}

// Strictly below the folder: "/media/usb" is under "/media", while "/media" itself and "/media2"
// are not.
bool isUnder(const std::string& path, std::string_view folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// No value means the mount table is used; an empty list is still an override, one without drives.
// Hold overrideMutex while using the reference.
std::optional<std::vector<std::string>>& driveRootsOverride()
{
    static std::optional<std::vector<std::string>> roots;
    return roots;
}

} // namespace

std::vector<MountEntry> parseMountInfo(const std::string& text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        const std::vector<std::string> words{std::istream_iterator<std::string>(fields),
                                             std::istream_iterator<std::string>()};
        // The number of optional fields before the "-" varies, so type and source are counted from
        // the separator, not from the start of the line.
        const auto separator = std::find(words.begin(), words.end(), "-");
        if (words.size() < 6 || separator == words.end() || words.end() - separator < 3 ||
            separator - words.begin() < 6)
            continue;
        MountEntry entry;
        if (std::sscanf(words[2].c_str(), "%u:%u", &entry.major, &entry.minor) != 2)
            continue;
        entry.mountPoint = unescape(words[4]);
        entry.fsType = separator[1];
        entry.source = unescape(separator[2]);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

const MountEntry* mountOf(const std::vector<MountEntry>& mounts, const std::string& path)
{
    // The result points into `mounts`, so it is valid only while that vector lives unchanged.
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts)
    {
        const std::string& point = m.mountPoint;
        // Root needs its own case because its name already ends in the slash that the general test
        // expects after the mount point. That test keeps "/mnt2" from matching "/mnt".
        const bool holds = point == "/" ? !path.empty() && path[0] == '/'
                                        : path.compare(0, point.size(), point) == 0 &&
                                              (path.size() == point.size() || path[point.size()] == '/');
        if (holds && (!best || point.size() >= best->mountPoint.size()))
            best = &m;
    }
    return best;
}

std::uint32_t driveTypeOf(const MountEntry& mount, const std::string& sysRoot)
{
    if (isOneOf(kRemoteTypes, mount.fsType))
        return kDriveRemote;
    // The source name also catches discs with another file system than iso9660.
    if (mount.fsType == "iso9660" || mount.source.compare(0, 7, "/dev/sr") == 0)
        return kDriveCdrom;
    if (isOneOf(kRamTypes, mount.fsType))
        return kDriveRamdisk;
    // File systems such as btrfs and fuseblk show an anonymous device number; the source names
    // the real one.
    unsigned major = mount.major;
    unsigned minor = mount.minor;
    struct stat st;
    if (mount.source.compare(0, 5, "/dev/") == 0 && stat(mount.source.c_str(), &st) == 0 &&
        S_ISBLK(st.st_mode))
    {
        major = ::major(st.st_rdev);
        minor = ::minor(st.st_rdev);
    }
    // Major number 0 has no block device behind it, so sysfs is not asked and the mount counts as
    // fixed.
    if (major != 0 && isRemovableBlockDevice(major, minor, sysRoot))
        return kDriveRemovable;
    return kDriveFixed;
}

std::uint32_t driveType(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return kDriveUnknown;
    std::ifstream in("/proc/self/mountinfo");
    if (!in)
        return kDriveUnknown;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<MountEntry> mounts = parseMountInfo(text);
    std::error_code ec;
    // Links are resolved first, so a path is judged by where it really leads; the part that does
    // not exist yet is kept as written.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        resolved = std::filesystem::path(path).lexically_normal();
    std::string normal = resolved.string();
    // The size test keeps "/" from becoming empty, which no mount would hold.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    const MountEntry* mount = mountOf(mounts, normal);
    return mount ? driveTypeOf(*mount) : kDriveNoRootDir;
}

std::vector<std::string> driveRootsOf(const std::vector<MountEntry>& mounts, const std::string& sysRoot)
{
    std::vector<std::string> roots;
    for (const MountEntry& mount : mounts)
    {
        const std::string& point = mount.mountPoint;
        if (isUnder(point, "/media") || isUnder(point, "/run/media") || isUnder(point, "/mnt") ||
            driveTypeOf(mount, sysRoot) == kDriveRemovable)
            roots.push_back(point);
    }
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

std::vector<std::string> listDriveRoots()
{
    {
        // The list is copied under the lock, which ends with this block before the mount table is
        // read.
        const std::lock_guard<std::mutex> lock(overrideMutex());
        if (driveRootsOverride())
            return *driveRootsOverride();
    }
    std::ifstream in("/proc/self/mountinfo");
    if (!in)
        return {};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return driveRootsOf(parseMountInfo(text));
}

void setDriveRootsForTest(std::optional<std::vector<std::string>> roots)
{
    const std::lock_guard<std::mutex> lock(overrideMutex());
    driveRootsOverride() = std::move(roots);
}

} // namespace platform
