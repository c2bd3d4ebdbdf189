#pragma once
// The co-processor's logging setup of the Ethernet ECUs: loop time, a compact record table and
// the ECU log setup as one xz-compressed VMF document, behind a table of 16-bit section offsets.
#include "process_sequencedecoder.h"

#include "log_channelinfo.h"

#include "ulvo_rational.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ryn
{

class LoggerSetupKvt;

namespace vmf
{
class File;
}

class CoproElog
{
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 14;
    static constexpr int kBadSignature = 17;
    // A section or the setup lies outside the container.
    static constexpr int kBadLayout = 18;
    static constexpr std::size_t kSections = 13;

    struct Entry
    {
        std::uint16_t id = 0;
        std::vector<std::uint32_t> values;
    };

    void reset();
    int read(ulvo::TStream& stream);
    // Throws ulvo::InternalException "Offset is out of range of address table" and numeric
    // overflow for more than 255 entries or values.
    int write(ulvo::TStream& stream) const;

    std::vector<Entry> entries;
    std::uint16_t loopTimeWord = 1;
    std::vector<logger::CompactEntry> recordTable;
    std::vector<std::uint8_t> setupBytes;
};

// Loop time word: milliseconds, or microseconds with bit 15 set.
std::uint16_t encodeLoopTime(const ulvo::Rational& seconds);
ulvo::Rational decodeLoopTime(std::uint16_t word);

// Builds the container of an ECU log setup and writes it to `path` (replaced only on success):
// 0, or 14 on any failure.
int writeCoproElogSetup(vmf::File& file, const std::vector<LogChannelInfo::Ptr>& logged,
                        const ulvo::String& path);
int writeCoproElogSetup(LoggerSetupKvt& setup, const ulvo::String& path);

} // namespace ryn
