#pragma once
// Win32-compatible error numbers derived from errno, so that every layer reports the
// numbers callers of the Windows program expect (2 file not found, 3 path not found ...).
#include <cstdint>
#include <string>

namespace platform
{

inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorNotSameDevice = 17;
inline constexpr std::uint32_t kErrorWriteProtect = 19;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorFileExists = 80;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorDirNotEmpty = 145;
inline constexpr std::uint32_t kErrorFilenameTooLong = 206;
inline constexpr std::uint32_t kErrorTimeout = 1460;
// errno values without a Win32 counterpart are reported as this bit plus errno.
inline constexpr std::uint32_t kErrnoFlag = 0x20000000;

// The Win32 number for an errno value.
std::uint32_t win32ErrorFromErrno(int err);

// The Win32 number for the calling thread's current errno.
std::uint32_t lastError();

// The errno value behind a Win32 number, 0 when the number came from no errno.
int errnoFromWin32Error(std::uint32_t code);

// The system's text for a Win32 number (strerror_r of the errno behind it); the empty text
// when the system has none, so callers can fall back to their own wording.
std::string win32ErrorText(std::uint32_t code);

} // namespace platform
