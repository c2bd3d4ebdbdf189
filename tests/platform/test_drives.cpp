/*
 * Checks how mounts are read, matched to paths and sorted into drive types, and how failed file
 * calls are turned into error numbers. Most drive tests parse the fixed table kMountInfo, so they
 * don't depend on the machine; FakeSys adds a small sysfs tree in which driveTypeOf looks up
 * whether a disk is removable. Only the tests that use the real mount table see the machine's own
 * drives, and they check just what holds anywhere.
 */
#include "os/drives.h"
#include "os/path_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

// Field three is the device number and field five the mount point; the file system type and the
// source follow the lone dash. Tags like shared:1 are optional, so the dash has to be searched for
// and not counted to. A space in a path is written as the octal escape 040.
const char* const kMountInfo =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /sys rw - sysfs sysfs rw\n"
    "24 22 0:30 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
    "25 22 8:17 / /media/user/MY\\040STICK rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
    "26 22 8:33 / /media/user/disk rw - ext4 /dev/sdc1 rw\n"
    "27 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "28 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
    "29 22 0:51 / /net/home rw - nfs4 server:/home rw\n"
    "30 24 0:52 / /tmp/over rw - tmpfs tmpfs rw\n"
    "31 24 0:53 / /tmp/over rw - ext4 /dev/nonexistent rw\n"
    "malformed line\n";

TEST(Drives, ParsesMountInfo)
{
    const auto mounts = platform::parseMountInfo(kMountInfo);
    // The table has eleven lines; the malformed one is skipped without spoiling the others.
    ASSERT_EQ(mounts.size(), 10u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].major, 8u);
    EXPECT_EQ(mounts[0].minor, 2u);
    EXPECT_EQ(mounts[3].mountPoint, "/media/user/MY STICK");
    EXPECT_EQ(mounts[3].source, "/dev/sdb1");
    EXPECT_EQ(mounts[5].source, "//server/share");
}

TEST(Drives, FindsTheInnermostMount)
{
    const auto mounts = platform::parseMountInfo(kMountInfo);
    // A mount point matches whole path components only. /tmpfile starts with the text /tmp but
    // lies on the root mount, and /media/user/MY doesn't belong to MY STICK.
    const struct
    {
        const char* path;
        const char* mountPoint;
    } cases[] = {
        {"/", "/"},
        {"/home/user", "/"},
        {"/tmp", "/tmp"},
        {"/tmpfile", "/"},
        {"/media/user/MY STICK/log.vmf", "/media/user/MY STICK"},
        {"/media/user/MY", "/"},
        {"/tmp/over/x", "/tmp/over"},
    };
    for (const auto& c : cases)
    {
        const platform::MountEntry* m = platform::mountOf(mounts, c.path);
        // Null means that no mount covers the path, so this must stop the test before the pointer
        // is used.
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mountPoint) << c.path;
    }
    // Of two mounts on one point, the later one is on top.
    EXPECT_EQ(platform::mountOf(mounts, "/tmp/over")->fsType, "ext4");
    // Not even the root mount covers a relative path.
    EXPECT_EQ(platform::mountOf(mounts, "relative"), nullptr);
}

// A fake sysfs: sdb is a removable disk with partition sdb1, sdc a fixed one.
class FakeSys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/ulvo-sys-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root_ is
        // taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        disk("devices/sdb", "1");
        fs::create_directories(root_ / "devices/sdb/sdb1");
        disk("devices/sdc", "0");
        fs::create_directories(root_ / "devices/sdc/sdc1");
        fs::create_directories(root_ / "dev/block");
        // The links are named by device number, as in the kernel's tree. 8:17 leads to a
        // partition, whose removable file lies in the folder above it; 8:16 leads to the disk that
        // holds the file itself.
        fs::create_directory_symlink(root_ / "devices/sdb/sdb1", root_ / "dev/block/8:17");
        fs::create_directory_symlink(root_ / "devices/sdc/sdc1", root_ / "dev/block/8:33");
        fs::create_directory_symlink(root_ / "devices/sdb", root_ / "dev/block/8:16");
    }
    void TearDown() override { fs::remove_all(root_); }

    void disk(const std::string& folder, const char* removable)
    {
        fs::create_directories(root_ / folder);
        std::ofstream(root_ / folder / "removable") << removable << "\n";
    }

    fs::path root_;
};

TEST_F(FakeSys, ClassifiesMounts)
{
    const auto mounts = platform::parseMountInfo(kMountInfo);
    // Shared folders, the CD and the RAM disk have no entry in the fake tree, so their type has to
    // come from the file system. The ext4 mount on /tmp/over has no entry either and counts as
    // fixed.
    const struct
    {
        const char* path;
        std::uint32_t type;
    } cases[] = {
        {"/media/user/MY STICK", platform::kDriveRemovable},
        {"/media/user/disk", platform::kDriveFixed},
        {"/tmp", platform::kDriveRamdisk},
        {"/mnt/share", platform::kDriveRemote},
        {"/net/home", platform::kDriveRemote},
        {"/media/cd", platform::kDriveCdrom},
        {"/tmp/over", platform::kDriveFixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::driveTypeOf(*platform::mountOf(mounts, c.path), root_.string()), c.type)
            << c.path;

    // The source names no device, so the answer must come from the number 8:16.
    platform::MountEntry wholeDisk{"/media/whole", "vfat", "none", 8, 16};
    EXPECT_EQ(platform::driveTypeOf(wholeDisk, root_.string()), platform::kDriveRemovable);
}

TEST_F(FakeSys, DriveRootsAreRemovableDevicesAndMountsUnderTheMediaFolders)
{
    // /srv/stick is listed because its device is removable, and only once although it is mounted
    // twice. The fixed disk at /run/media/u/B is listed for its place. /media itself and /mediaX/y
    // are not below a media folder, and /net/home is left out although it is remote.
    const auto mounts = platform::parseMountInfo(std::string(kMountInfo) +
                                                 "40 22 8:16 / /srv/stick rw - vfat /dev/sdb rw\n"
                                                 "41 22 8:33 / /run/media/u/B rw - ext4 /dev/sdc1 rw\n"
                                                 "42 22 8:33 / /media rw - ext4 /dev/sdc1 rw\n"
                                                 "43 22 8:33 / /mediaX/y rw - ext4 /dev/sdc1 rw\n"
                                                 "44 22 8:17 / /srv/stick rw - vfat /dev/sdb1 rw\n");
    EXPECT_EQ(platform::driveRootsOf(mounts, root_.string()),
              (std::vector<std::string>{"/media/cd", "/media/user/MY STICK", "/media/user/disk", "/mnt/share",
                                        "/run/media/u/B", "/srv/stick"}));
}

TEST(Drives, TestRootsReplaceTheMountTableUntilCleared)
{
    // The order b, a is kept, so replaced roots are handed out as given and not sorted.
    platform::setDriveRootsForTest(std::vector<std::string>{"/b", "/a"});
    EXPECT_EQ(platform::listDriveRoots(), (std::vector<std::string>{"/b", "/a"}));
    // The replacement lasts until it is cleared, so leaving it set would reach later tests in the
    // same process.
    platform::setDriveRootsForTest(std::nullopt);
    for (const std::string& root : platform::listDriveRoots())
        EXPECT_NE(root, "/b");
}

TEST(Drives, RealMountTable)
{
    EXPECT_EQ(platform::driveType("relative/path"), platform::kDriveUnknown);
    EXPECT_EQ(platform::driveType(""), platform::kDriveUnknown);
    const std::uint32_t root = platform::driveType("/");
    // What the root is mounted on varies, so only the range is checked; this relies on the order
    // of the constants' values.
    EXPECT_GE(root, platform::kDriveRemovable);
    EXPECT_LE(root, platform::kDriveRamdisk);
    // A path that doesn't exist gets the type of the mount that would hold it.
    EXPECT_EQ(platform::driveType("/no/such/folder/below/root"), root);
}

TEST(PathError, MissingFileAndMissingFolder)
{
    std::string pattern = "/tmp/ulvo-err-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // ENOENT alone doesn't say what is missing, so the parent folder decides: 2 if it exists, 3 if
    // it doesn't.
    EXPECT_EQ(platform::pathError(ENOENT, pattern + "/missing.txt"), 2u);
    EXPECT_EQ(platform::pathError(ENOENT, pattern + "/missing/file.txt"), 3u);
    std::ofstream(pattern + "/file") << "x";
    // The parent exists but is a file, which counts as a missing folder.
    EXPECT_EQ(platform::pathError(ENOENT, pattern + "/file/inside"), 3u);
    EXPECT_EQ(platform::pathError(ENOENT, "bare-name"), 2u);
    // The parent is missing here too, but other errors are translated without looking at it.
    EXPECT_EQ(platform::pathError(EACCES, pattern + "/missing/x"), 5u);
    fs::remove_all(pattern);
}

} // namespace
