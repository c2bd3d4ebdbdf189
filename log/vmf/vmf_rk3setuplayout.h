#pragma once
// The source numbering of an RK3-family logger setup, as the logger numbers them: per kind, per
// CAN port, and XCP/CCP measurements grouped by slave identifier, with the logger's XCP rules.
#include "setup_cantxsetup.h"
#include "vmf_namedchildren.h"

#include "brindle5/brindle5.h"
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace ryn
{

class RK3XcpMixedModeNotSupportedException : public ulvo::Exception
{
public:
    explicit RK3XcpMixedModeNotSupportedException(const ulvo::String& sourceName);
    RK3XcpMixedModeNotSupportedException(const RK3XcpMixedModeNotSupportedException&) = default;
};

class RK3XcpMixedMasterIdsNotSupportedException : public ulvo::Exception
{
public:
    explicit RK3XcpMixedMasterIdsNotSupportedException(const ulvo::String& sourceName);
    RK3XcpMixedMasterIdsNotSupportedException(const RK3XcpMixedMasterIdsNotSupportedException&) = default;
};

class RK3XcpMixedStationIdsNotSupportedException : public ulvo::Exception
{
public:
    explicit RK3XcpMixedStationIdsNotSupportedException(const ulvo::String& sourceName);
    RK3XcpMixedStationIdsNotSupportedException(const RK3XcpMixedStationIdsNotSupportedException&) = default;
};

struct RK3SourceLayout
{
    ulvo::String name;
    std::uint32_t kind = 0;
    std::uint8_t rateIndex = 0xFF;
    std::uint64_t rateExtra = 0;
    std::uint32_t index = 0;
    std::uint32_t localIndex = 0;
    std::uint32_t canId = 0;
    std::uint32_t masterId = 0;
    std::uint32_t address = 0;
    std::uint8_t addressExtension = 0;
    std::uint8_t length = 0;
    std::uint8_t port = 0;
    std::uint16_t station = 0;
    BL5_Item item = nullptr;
};

struct RK3XcpSlave
{
    std::uint16_t station = 0;
    std::vector<std::uint32_t> sources;
};

struct RK3CanPortLayout
{
    std::uint64_t canInputCount = 0;
    std::uint8_t bitTimingLow = 0;
    std::vector<std::uint32_t> canInputs;
    // 0 CCP, 1 XCP, -1 neither.
    std::int32_t xcpMode = -1;
    std::uint32_t xcpMasterId = 0;
    std::map<std::uint32_t, RK3XcpSlave> xcpSlaves;
    std::uint8_t hasBridge = 0;

    void addXcpSource(const RK3SourceLayout& record, std::uint32_t sourceIndex);
};

class RK3SetupLayout
{
public:
    RK3SetupLayout() = default;
    RK3SetupLayout(const RK3SetupLayout&) = delete;
    RK3SetupLayout& operator=(const RK3SetupLayout&) = delete;
    // Unbinds the transmit model so that the setup keeps its messages.
    ~RK3SetupLayout();

    // Counters and per-kind lists add to those of an earlier load.
    void load(BL5_Item loggerRoot);

    RK3CanPortLayout& portLayout(std::size_t index);
    const RK3CanPortLayout& portLayout(std::size_t index) const;
    const RK3SourceLayout* sourceForItem(BL5_Item item) const;
    // Follows value-1 references through type-107 items to a source.
    const RK3SourceLayout* sourceReferencedBy(BL5_Item item) const;
    bool secondPortUsed();
    bool portHasXcpOrBridge(std::size_t port) const;
    bool anyPortHasXcpOrBridge() const;

    static std::uint32_t loggerCanId(BL5_Item item);
    // Moves the extended flag from bit 29 to bit 30.
    static std::uint32_t toLoggerCanId(std::uint32_t value);

    std::uint64_t serialSourceCount = 0;
    std::uint64_t analogueSourceCount = 0;
    std::uint8_t serialActive = 0;
    std::uint32_t serialBaud = 9600;
    std::uint8_t serialProtocol = 0;
    std::uint8_t serialOption = 11;
    std::uint8_t analogueMaskB = 0;
    std::uint8_t analogueMaskA = 0;
    std::uint8_t minRateIndex = 16;
    std::uint8_t maxRateIndex = 0;
    std::array<RK3CanPortLayout, 2> ports;
    std::vector<std::uint32_t> allCanInputs;
    std::vector<std::uint32_t> serialSources;
    std::vector<std::uint32_t> analogueSources;
    std::vector<std::uint32_t> xcpSources;
    std::vector<RK3SourceLayout> sources;
    bool exporting = false;
    CanTxSetup canTx;
    std::uint8_t listenOnlyMask = 0;

private:
    void readSource(BL5_Item item, RK3SourceLayout& record, const vmf::NamedChildren& rates);
    void numberSource(std::uint32_t sourceIndex);
};

} // namespace ryn
