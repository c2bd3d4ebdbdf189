#pragma once
// RK1 serial logger downloads: a setup file, a data file of frames between 16-bit markers (once
// through the memory or looped round it) and a beacon file.
#include "legacy_processor.h"

namespace ryn::legacy
{

struct RK1Files
{
    const char* data;
    const char* beacons;
    const char* setup;
};
inline constexpr RK1Files kRK1RawFiles{"rk1_data.bin", "rk1_beacons.bin", "rk1_setup.bin"};

class RK1Processor : public LegacyProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 25;

    RK1Processor();

    void setLoggerInfo(const std::string& name, const std::string& version, int serial);
    // The name the serial communications call it by.
    void setLoggerIdentity(const std::string& name, const std::string& version, std::uint16_t serial)
    {
        setLoggerInfo(name, version, serial);
    }
    bool extractSetup(const ulvo::String& setupPath, const ulvo::String& outputPath);
    bool processSetup(const ulvo::String& setupPath, const ulvo::String& outputPath);
    bool processLog(const ulvo::String& dataPath, const ulvo::String& beaconPath,
                    const ulvo::String& setupPath, const ulvo::String& outputPath);

    const std::vector<std::uint8_t>& channelNumbers() const { return m_numbers; }

private:
    bool runLog(const ulvo::String& dataPath, const ulvo::String& beaconPath, const ulvo::String& setupPath,
                const ulvo::String& outputPath);
    void dropFrame();
    void saveSizes();

    std::uint16_t m_frameLength = 0;
    std::uint8_t m_tickPeriod = 0;
    std::uint16_t m_sectionStart = 0;
    std::uint8_t m_highest = 0;
    std::vector<std::uint8_t> m_numbers;
    std::vector<std::vector<std::uint8_t>> m_buffers;
    std::vector<std::size_t> m_saved;
};

} // namespace ryn::legacy
