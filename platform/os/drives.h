#pragma once
// Drive types in the numbering of GetDriveTypeW, worked out from the mount table and sysfs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

inline constexpr std::uint32_t kDriveUnknown = 0;
inline constexpr std::uint32_t kDriveNoRootDir = 1;
inline constexpr std::uint32_t kDriveRemovable = 2;
inline constexpr std::uint32_t kDriveFixed = 3;
inline constexpr std::uint32_t kDriveRemote = 4;
inline constexpr std::uint32_t kDriveCdrom = 5;
inline constexpr std::uint32_t kDriveRamdisk = 6;

struct MountEntry
{
    std::string mountPoint;
    std::string fsType;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

// The entries of /proc/self/mountinfo text, in its order; malformed lines are skipped and the
// octal escapes of mount points and sources decoded.
std::vector<MountEntry> parseMountInfo(const std::string& text);

// The entry whose mount point holds the absolute, normalised `path`: the longest mount point,
// the later of equal ones (it is mounted on top). Null when none holds it.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, const std::string& path);

// The drive type of one mount; `sysRoot` is where sysfs is mounted.
std::uint32_t driveTypeOf(const MountEntry& mount, const std::string& sysRoot = "/sys");

// The drive type of the mount holding `path`; unknown for a relative path or when the mount
// table cannot be read.
std::uint32_t driveType(const std::string& path);

// The mount points that stand for drives a logger may appear as: removable block devices and
// mounts under /media, /run/media or /mnt, sorted by mount point, each once.
std::vector<std::string> driveRootsOf(const std::vector<MountEntry>& mounts,
                                      const std::string& sysRoot = "/sys");
// The same over the process's mount table, or the test override while one is set.
std::vector<std::string> listDriveRoots();
// Replaces the system's drive roots for the whole process; none puts the mount table back.
void setDriveRootsForTest(std::optional<std::vector<std::string>> roots);

} // namespace platform
