#pragma once
// RK2 card logger downloads: a logger information text, a setup file whose tail is the setup
// document, and a log file of ECC pages holding runs of samples and their beacon tables.
#include "legacy_processor.h"

#include <array>

namespace ryn::legacy
{

// The files of one conversion, by caller.
struct RK2Files
{
    const char* information;
    const char* setup;
    const char* log;
};
inline constexpr RK2Files kRK2DownloadFiles{"rk2_info.txt", "rk2_kvtp.bin", "rk2_logf.bin"};
inline constexpr RK2Files kRK2RawFiles{"info.txt", "setup.bin", "log.bin"};

class RK2Processor : public LegacyProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 28;

    RK2Processor();
    ~RK2Processor() override;

    bool processLog(const ulvo::String& logPath, const ulvo::String& setupPath,
                    const ulvo::String& outputPath, const ulvo::String& informationPath,
                    ContinueQuery query = {});
    bool processSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                      const ulvo::String& informationPath, ContinueQuery query = {});
    bool extractSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                      const ulvo::String& informationPath, const ContinueQuery& query);
    // The names the card communications call them by.
    bool downloadLog(const ulvo::String& logPath, const ulvo::String& setupPath,
                     const ulvo::String& outputPath, const ulvo::String& informationPath,
                     ContinueQuery query = {})
    {
        return processLog(logPath, setupPath, outputPath, informationPath, query);
    }
    bool downloadSetup(const ulvo::String& setupPath, const ulvo::String& outputPath,
                       const ulvo::String& informationPath, ContinueQuery query = {})
    {
        return processSetup(setupPath, outputPath, informationPath, query);
    }
    void readLoggerInfo(const ulvo::String& informationPath);
    void buildChannels(ProtectedSession& document, const ContinueQuery& query);
    bool readLogPages(ProtectedSession& document, const ulvo::String& logPath, int& cycles,
                      const ContinueQuery& query);

    std::uint32_t pageSize() const { return m_pageSize; }
    std::uint32_t eccSize() const { return m_eccSize; }
    const std::vector<std::uint8_t>& channelCodes() const { return m_channelCodes; }
    std::uint32_t ticksPerCycle() const { return m_ticks; }
    const std::vector<LegacyChannel*>& channels() const { return m_distinct; }

private:
    bool runLog(const ulvo::String& logPath, const ulvo::String& setupPath, const ulvo::String& outputPath,
                const ulvo::String& informationPath, const ContinueQuery& query);
    bool dropPartialCycle(std::size_t& cursor, const ContinueQuery& query);

    std::uint8_t m_tickPeriod = 0;
    std::vector<std::uint8_t> m_channelCodes;
    std::uint32_t m_ticks = 0;
    std::array<RK2Channel, 256> m_table;
    std::vector<LegacyChannel*> m_distinct;
    std::vector<LegacyChannel*> m_entries;
    LegacySampleDealer m_dealer;
    std::uint32_t m_pageSize = 2048;
    std::uint32_t m_eccSize = 24;
    std::vector<BeaconRecord> m_beacons;
};

// The name of a record-table channel from its list and relative index: "UNDEFINED" for an item
// index of 0xFFFF or one that names no source.
ulvo::String legacySourceName(BL5_Item logger, const std::vector<std::uint32_t>& list, std::size_t relative);
// Value 1050 of the first type-133 child named `name`; 255 when there is none.
std::uint8_t legacyRateOf(BL5_Item logger, const ulvo::String& name);

} // namespace ryn::legacy
