#pragma once
// Link result words of the Ethernet transport: a code in the low byte plus line flags, 0 = success.
#include <cstdint>

namespace ulvocom
{

namespace ecuerror
{
inline constexpr std::uint32_t ok = 0;
inline constexpr std::uint32_t noCommand = 1;
inline constexpr std::uint32_t invalidPort = 2;
inline constexpr std::uint32_t nothingToDownload = 12;
inline constexpr std::uint32_t notSupported = 16;
inline constexpr std::uint32_t operationFailed = 17;
inline constexpr std::uint32_t writeFailed = 18;
inline constexpr std::uint32_t invalidResponse = 25;
inline constexpr std::uint32_t busy = 28;
inline constexpr std::uint32_t serialAlreadySet = 29;
inline constexpr std::uint32_t serialProgrammedTooOften = 30;
inline constexpr std::uint32_t timeout = 0x2000;
inline constexpr std::uint32_t partial = 0x4000;
inline constexpr std::uint32_t broadcastsButNoReply = 0x10000;
inline constexpr std::uint32_t aborted = 0x1000000;
inline constexpr std::uint32_t receiveFailed = 0x4000000;
inline constexpr std::uint32_t unspecified = 0x10000000;
inline constexpr std::uint32_t rxTimeout = receiveFailed | timeout;
inline constexpr std::uint32_t rxPartial = receiveFailed | partial;
} // namespace ecuerror

} // namespace ulvocom
