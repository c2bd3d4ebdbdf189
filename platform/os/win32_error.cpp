#include "os/win32_error.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace platform
{
namespace
{

struct Mapping
{
    int err;
    std::uint32_t code;
};

// The first entry for an errno gives its code, the first entry for a code the errno reported back
// for it: a missing folder on the way (3) mostly comes from ENOENT and reads as it.
constexpr std::array<Mapping, 18> kMappings{{
    {ENOENT, kErrorFileNotFound},
    {ENOENT, kErrorPathNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {EMFILE, kErrorTooManyOpenFiles},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EXDEV, kErrorNotSameDevice},
    {EROFS, kErrorWriteProtect},
    {EBUSY, kErrorSharingViolation},
    {EEXIST, kErrorFileExists},
    {EINVAL, kErrorInvalidParameter},
    {EPIPE, kErrorBrokenPipe},
    {ENOSPC, kErrorDiskFull},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ENAMETOOLONG, kErrorFilenameTooLong},
    {ETIMEDOUT, kErrorTimeout},
}};

// strerror_r has two signatures; both overloads below pick the text out.
[[maybe_unused]] const char* errorTextOf(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}
const char* errorTextOf(const char* result, const char*)
{
    return result;
}

} // namespace

std::uint32_t win32ErrorFromErrno(int err)
{
    if (err == 0)
        return kErrorSuccess;
    for (const auto& m : kMappings)
    {
        if (m.err == err)
            return m.code;
    }
    return kErrnoFlag | static_cast<std::uint32_t>(err);
}

std::uint32_t lastError()
{
    return win32ErrorFromErrno(errno);
}

int errnoFromWin32Error(std::uint32_t code)
{
    if (code & kErrnoFlag)
        return static_cast<int>(code & ~kErrnoFlag);
    for (const auto& m : kMappings)
    {
        if (m.code == code)
            return m.err;
    }
    return 0;
}

std::string win32ErrorText(std::uint32_t code)
{
    if (code == kErrorSuccess)
        return "The operation completed successfully.";
    const int err = errnoFromWin32Error(code);
    if (err == 0)
        return {};
    char buffer[256] = {};
    const char* text = errorTextOf(strerror_r(err, buffer, sizeof(buffer)), buffer);
    return text ? std::string(text) : std::string();
}

} // namespace platform
