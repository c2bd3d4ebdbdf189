#pragma once
// The byte layouts of the display loggers' USB link: command packets, the two information
// replies, run records and the page geometry of the log memory. All numbers are little-endian.
#include "log_loggerinfo.h"
#include "log_logrunlist.h"

#include "ulvo_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ryn::display
{

enum Command : std::uint8_t
{
    FirmwareUpload = 1,
    SetupUpload = 2,
    ReadRunPages = 7,
    ReadRunList = 9,
    EraseMemory = 11,
    ReadSetup = 12,
    ReadInfo = 14,
};

inline constexpr std::size_t kPacketSize = 20;
inline constexpr std::size_t kPx10InfoSize = 32;
inline constexpr std::size_t kDisplayInfoSize = 42;
inline constexpr std::size_t kRunRecordSize = 12;
inline constexpr std::size_t kPagesPerChunk = 4;
inline constexpr std::size_t kUploadBlockSize = 1024;
inline constexpr std::uint16_t kAllRuns = 0xFFFF;
inline constexpr std::uint16_t kErasedPage = 0xFFFF;
inline constexpr std::uint32_t kPx10PageData = 2048;
inline constexpr std::uint32_t kPx10PageEcc = 24;
// Bounds on what a device may report: anything larger is a corrupt reply, not a real memory.
inline constexpr std::uint32_t kMaxPageData = 65536;
inline constexpr std::uint32_t kMaxChunkCount = std::uint32_t{1} << 20;
inline constexpr std::uint32_t kMaxSetupBytes = 64u << 20;

using Packet = std::array<std::uint8_t, kPacketSize>;

Packet commandPacket(std::uint8_t code, std::uint32_t parameter = 0);
void setPacketParameter(Packet& packet, std::uint32_t parameter);

// The firmware packet for a file named "<name>-<version>.<ext>": name and version cut or padded
// with blanks to 8 and 5 characters, anything outside ASCII as "?"; "UNKNOWN " and "-----"
// without a "-".
Packet firmwarePacket(const ulvo::String& path);

struct PageGeometry
{
    std::uint32_t data = kPx10PageData;
    std::uint32_t ecc = kPx10PageEcc;

    std::uint32_t stride() const { return data + ecc; }
    std::uint32_t chunkBytes() const { return stride() * static_cast<std::uint32_t>(kPagesPerChunk); }
};

// The PX10 layout's first 32 bytes, texts kept as sent.
LoggerInfo px10Info(const std::uint8_t* raw);
// The display layout's first 42 bytes, texts trimmed; the layout version is not looked at.
LoggerInfo displayInfo(const std::uint8_t* raw);
std::uint16_t displayInfoVersion(const std::uint8_t* raw);
PageGeometry displayGeometry(const std::uint8_t* raw);
// Why a geometry cannot be downloaded, none when it can: the ECC check walks whole 256-byte
// blocks, and a page must fit a bounded transfer.
std::optional<ulvo::String> geometryError(const PageGeometry& geometry);

// Run starts from the computer's local time to UTC, for one list: the zone is asked once per day
// of the list, and again only for the records of a day on which its offset changes.
class LocalStartConverter
{
public:
    // All zero when the zone gives no answer.
    ulvo::SYSTEMTIME toUtc(const std::uint8_t* record);

private:
    // The offsets at a day's first and last second, by day since 1970.
    struct DayOffsets
    {
        std::optional<long> first;
        std::optional<long> last;
    };
    std::unordered_map<std::int64_t, DayOffsets> days_;
};

// Position `number` in the reply; the start is the computer's local time, kept as UTC.
LogRunItem runItem(const std::uint8_t* record, std::int32_t number, LocalStartConverter& clock);

// How many of the last chunk's pages belong to the download: it ends before the first page after
// the first, within the `received` pages, that is erased or, for one run, of another run.
std::size_t usedPages(const std::uint8_t* chunk, std::size_t received, const PageGeometry& geometry,
                      std::uint16_t run);

struct PageFinding
{
    std::uint64_t page = 0;
    // ulvo::kEccCorrected, or the first worse answer of the page's check.
    std::uint8_t check = 0;
};

// Checks the first `pages` pages of a chunk against their ECC and repairs single flipped bits in
// place; `firstPage` numbers the chunk's first page. Appends the pages that were not clean.
void checkPages(std::uint8_t* chunk, std::size_t pages, const PageGeometry& geometry, std::uint64_t firstPage,
                std::vector<PageFinding>& findings);

inline std::uint16_t readU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t readU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace ryn::display
