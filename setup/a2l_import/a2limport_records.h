#pragma once
// What one A2L module contributes to a KVT setup: its source, named and maths channels, its
// sensors, its bridge channels and the XCP/CCP parameters of its CAN link.
#include "a2l_file.h"

#include "log_channelinfo.h"
#include "log_sensorinfo.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace ryn
{
class LoggerSetupKvt;
}

namespace A2LImport
{

// Low byte the CAN port index from 0, high byte 1 for XCP/CCP bridge channels.
struct CanChannelId
{
    std::uint16_t value = 0;

    static CanChannelId make(std::uint8_t port, std::uint8_t bridge)
    {
        return {static_cast<std::uint16_t>(port | (bridge << 8))};
    }
    std::uint8_t port() const { return static_cast<std::uint8_t>(value & 0xFF); }
    bool bridged() const { return value >= 0x100; }
    friend bool operator==(CanChannelId, CanChannelId) = default;
};

enum Protocol : std::int32_t
{
    kNoProtocol = 0,
    kCcp = 1,
    kXcp = 2,
};

inline constexpr std::int64_t kNotGiven = -1;

// -1 → 0; bit 31 → an extended identifier (low 29 bits and bit 29); else the low 11 bits.
std::uint32_t normaliseCanId(std::int64_t id);
// Text of the A2L model (UTF-8) as the program's text.
inline ulvo::String wideText(std::string_view utf8)
{
    return ulvo::fromUtf8(std::string(utf8).c_str());
}
// Upper-case hexadecimal of 2 digits below 256, 4 below 65536, else 8.
std::string hexText(std::uint32_t value);

struct ChannelEntry
{
    A2L::Object* object = nullptr;
    ryn::LogChannelInfo::Ptr channel;
    // The setup channel an overwrite gives this definition to; filled by the apply step.
    ryn::LogChannelInfo::Ptr existing;
};

struct SensorEntry
{
    A2L::COMPU_METHOD* method = nullptr;
    std::string name;
    ulvo::RCPtr<ryn::LogSensorInfo> sensor;
};

struct SystemConstantEntry
{
    A2L::SYSTEM_CONSTANT* constant = nullptr;
    std::string text;
    ryn::LogChannelInfo::Ptr maths;
    // While its references are resolved; meeting it then is a cycle, reported once.
    bool resolving = false;
    bool cycleReported = false;
};

struct BridgeChannel
{
    ulvo::String name;
    std::uint8_t port = 0;
    std::uint32_t masterId = 0;
    std::uint32_t slaveId = 0;
    std::uint16_t station = 0;
    std::uint32_t address = 0;
    std::uint32_t extension = 0;
    std::uint8_t size = 0;
    // 1 XCP, 0 CCP.
    std::uint8_t protocolFlag = 1;
    double gain = 1.0;
    double offset = 0.0;
    // 0 little endian, 3 big endian.
    std::uint8_t byteOrder = 0;
};

class ModuleImport
{
public:
    // Sets the group's master identifier on the record's port, then the bit rate.
    void applyMasterId(ryn::LoggerSetupKvt& setup) const;
    // A refused rate is a warning at the protocol block.
    void applyBaudRate(ryn::LoggerSetupKvt& setup) const;

    A2L::MODULE* module = nullptr;
    std::string identifier;
    std::map<std::string, ChannelEntry> sourceChannels;
    std::map<std::string, ChannelEntry> namedChannels;
    std::map<std::string, SensorEntry> sensors;
    std::map<std::string, SystemConstantEntry> systemConstants;
    std::map<std::string, std::shared_ptr<BridgeChannel>> bridgeChannels;
    Protocol protocol = kNoProtocol;
    CanChannelId channelId;
    std::uint32_t baudRate = 0;
    std::int64_t masterId = kNotGiven;
    std::int64_t slaveId = kNotGiven;
    std::int64_t broadcastId = kNotGiven;
    std::uint16_t station = 0;
    std::int32_t byteOrder = 1;
    std::uint32_t granularity = 1;
    // The protocol block read, for messages; null when none.
    A2L::Object* protocolBlock = nullptr;
};

struct ImportResult
{
    // Stable addresses while the import appends.
    std::deque<ModuleImport> modules;
    bool errorsSeen = false;
};

} // namespace A2LImport
