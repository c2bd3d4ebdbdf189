/*
 * Checks the translation between errno values and Windows error numbers in both directions, the
 * reading of the current errno, and the texts given for the numbers.
 */
#include "os/win32_error.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace
{

TEST(Win32Error, MapsErrnoToWindowsNumbersAndBack)
{
    const struct
    {
        int err;
        std::uint32_t code;
    } cases[] = {{ENOENT, 2},         {ENOTDIR, 3},     {EMFILE, 4},  {EACCES, 5},   {EPERM, 5},
                 {EBADF, 6},          {ENOMEM, 8},      {EXDEV, 17},  {EROFS, 19},   {EBUSY, 32},
                 {EEXIST, 80},        {EINVAL, 87},     {EPIPE, 109}, {ENOSPC, 112}, {ENOTEMPTY, 145},
                 {ENAMETOOLONG, 206}, {ETIMEDOUT, 1460}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(platform::win32ErrorFromErrno(c.err), c.code) << c.err;
        // The way back is not unique: EACCES and EPERM share code 5, which returns as EACCES, and
        // code 3 reads as a missing folder, not as ENOTDIR.
        if (c.err != EPERM && c.err != ENOTDIR)
        {
            EXPECT_EQ(platform::errnoFromWin32Error(c.code), c.err) << c.code;
        }
    }
}

TEST(Win32Error, UnmappedErrnoKeepsItsNumberBehindAFlag)
{
    const auto code = platform::win32ErrorFromErrno(ECONNREFUSED);
    // ECONNREFUSED is 111 (0x6F) on Linux, so the code is 0x2000006F there, and removing the flag
    // gives the errno back.
    EXPECT_EQ(code, 0x20000000u | ECONNREFUSED);
    EXPECT_EQ(platform::errnoFromWin32Error(code), ECONNREFUSED);
    EXPECT_FALSE(platform::win32ErrorText(code).empty());
}

TEST(Win32Error, LastErrorReadsErrno)
{
    // Set right before the call, since any library call in between may change errno.
    errno = ENOSPC;
    EXPECT_EQ(platform::lastError(), platform::kErrorDiskFull);
}

TEST(Win32Error, TextsComeFromTheSystemOrAreEmpty)
{
    EXPECT_EQ(platform::win32ErrorText(2), "No such file or directory");
    // A folder missing on the way is what ENOENT says; a file in the way says ENOTDIR no more.
    EXPECT_EQ(platform::win32ErrorText(3), "No such file or directory");
    // Numbers without a matching system text give an empty string, not a generic message.
    EXPECT_TRUE(platform::win32ErrorText(12029).empty());
    EXPECT_TRUE(platform::win32ErrorText(999).empty());
}

} // namespace
