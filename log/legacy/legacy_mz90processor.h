#pragma once
// MZ90 ECU logger downloads: a log file with a 34-byte header, the embedded setup file and a ring
// of ECC pages whose blocks carry triple-stored markers, beacon tables and samples.
#include "legacy_pagereader.h"
#include "legacy_processor.h"

#include "ulvo_filestream.h"

#include <array>
#include <optional>

namespace ryn::legacy
{

// A byte voted from its three copies: the middle one must agree with the first or the third.
std::optional<std::uint8_t> majorityByte(std::uint8_t first, std::uint8_t middle, std::uint8_t third);
// Six bytes holding a 16-bit little-endian value three times.
std::optional<std::uint16_t> tripleStoredValue(const std::uint8_t* bytes);

class MZ90Processor : public LegacyProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 29;

    MZ90Processor();
    ~MZ90Processor() override;

    bool processLog(const ulvo::String& logPath, const ulvo::String& outputPath, ContinueQuery query = {});
    bool processSetup(const ulvo::String& setupOrLogPath, const ulvo::String& outputPath,
                      ContinueQuery query = {});
    bool extractSetup(ulvo::TFileStream& stream, const ulvo::String& outputPath, const ContinueQuery& query);
    void buildChannels(ProtectedSession& document, const ContinueQuery& query);
    bool readLogBlocks(ProtectedSession& document, ulvo::TFileStream& stream, int& cycles,
                       const ContinueQuery& query);

    std::uint32_t pageSize() const { return m_pageSize; }
    std::uint16_t eccSize() const { return m_eccSize; }
    std::uint32_t logDataStart() const { return m_dataStart; }
    const std::vector<LegacyChannel*>& channels() const { return m_distinct; }

private:
    bool runLog(const ulvo::String& logPath, const ulvo::String& outputPath, const ContinueQuery& query);
    bool dropPartialCycle(std::size_t& cursor, const ContinueQuery* query);
    void keepMarker(std::uint8_t code, std::uint64_t time);

    std::uint32_t m_pageSize = 2048;
    std::uint16_t m_eccSize = 0;
    std::uint32_t m_dataStart = 0;
    std::uint8_t m_tickPeriod = 0;
    std::vector<std::uint8_t> m_rawTable;
    std::vector<std::uint8_t> m_channelCodes;
    std::uint32_t m_ticks = 0;
    std::array<MZ90Channel, 256> m_table;
    std::vector<LegacyChannel*> m_distinct;
    std::vector<LegacyChannel*> m_entries;
    std::vector<BeaconRecord> m_beacons;
};

// The name the ECU logger communications know it by.
using Mz90LogProcessor = MZ90Processor;

} // namespace ryn::legacy
