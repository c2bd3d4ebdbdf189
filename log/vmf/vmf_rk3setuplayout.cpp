#include "vmf_rk3setuplayout.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::uint16_t kLayoutTidCanBridge = 261;
constexpr std::uint16_t kLayoutTidProtocol = 240;
constexpr std::uint16_t kLayoutTidProtocolAlt = 259;
constexpr std::uint16_t kLayoutVidSerialProtocol = 6003;
constexpr std::uint16_t kLayoutVidSerialBaud = 10011;
constexpr std::uint16_t kLayoutVidSerialOption = 6026;
constexpr std::uint16_t kLayoutVidListenOnly = 6123;
constexpr std::uint16_t kLayoutVidStation = 1029;
constexpr std::uint16_t kLayoutVidAccess = 10035;

bool layoutLive(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

ulvo::String importMessage(const char* format, const ulvo::String& name)
{
    return ulvo::translate(ulvo::String::FromUTF8(format)).arg(name);
}

} // namespace

RK3XcpMixedModeNotSupportedException::RK3XcpMixedModeNotSupportedException(const ulvo::String& sourceName)
    : ulvo::Exception(importMessage(
          "Importing \"%0\": XCP and CCP modes can't be mixed on the same CAN port.", sourceName))
{
}

RK3XcpMixedMasterIdsNotSupportedException::RK3XcpMixedMasterIdsNotSupportedException(
    const ulvo::String& sourceName)
    : ulvo::Exception(
          importMessage("Importing \"%0\": Only 1 XCP/CCP master ID is supported per CAN port.", sourceName))
{
}

RK3XcpMixedStationIdsNotSupportedException::RK3XcpMixedStationIdsNotSupportedException(
    const ulvo::String& sourceName)
    : ulvo::Exception(importMessage(
          "Importing \"%0\": Multiple station IDs per slave CAN ID are not supported.", sourceName))
{
}

void RK3CanPortLayout::addXcpSource(const RK3SourceLayout& record, std::uint32_t sourceIndex)
{
    const std::int32_t mode = (record.kind == 4 || record.kind == 5 || record.kind == 250) ? 0
                              : record.kind == 251                                         ? 1
                                                                                           : -1;
    if (xcpSlaves.empty())
    {
        xcpMode = mode;
        xcpMasterId = record.masterId;
    }
    else if (mode != xcpMode)
        throw RK3XcpMixedModeNotSupportedException(record.name);
    else if (record.masterId != xcpMasterId)
        throw RK3XcpMixedMasterIdsNotSupportedException(record.name);
    RK3XcpSlave& slave = xcpSlaves[record.canId];
    if (slave.sources.empty())
        slave.station = record.station;
    else if (slave.station != record.station)
        throw RK3XcpMixedStationIdsNotSupportedException(record.name);
    slave.sources.push_back(sourceIndex);
}

RK3SetupLayout::~RK3SetupLayout()
{
    canTx.clear();
}

std::uint32_t RK3SetupLayout::toLoggerCanId(std::uint32_t value)
{
    return (value & 0x1FFFFFFFu) | ((value & vmf::kAddress32Bit) << 1);
}

std::uint32_t RK3SetupLayout::loggerCanId(BL5_Item item)
{
    std::uint32_t value = 0;
    if (const auto standard = vmf::readValue<std::uint16_t>(item, vmf::kVidAddress16))
        value = *standard >> 5;
    else if (const auto extended = vmf::readValue<std::uint32_t>(item, vmf::kVidAddress32))
        value = (*extended >> 3) | vmf::kAddress32Bit;
    return toLoggerCanId(value);
}

RK3CanPortLayout& RK3SetupLayout::portLayout(std::size_t index)
{
    if (index >= ports.size())
        throw std::domain_error("Invalid can port index");
    return ports[index];
}

const RK3CanPortLayout& RK3SetupLayout::portLayout(std::size_t index) const
{
    return const_cast<RK3SetupLayout*>(this)->portLayout(index);
}

void RK3SetupLayout::load(BL5_Item root)
{
    if (!layoutLive(root))
        throw ulvo::Exception(ulvo::translate("Logger root node not found in setup file"));
    if (const auto protocol = vmf::readValue<std::uint8_t>(root, kLayoutVidSerialProtocol))
    {
        serialProtocol = *protocol;
        serialBaud = vmf::valueOr<std::uint32_t>(root, kLayoutVidSerialBaud, serialBaud);
        serialOption = vmf::valueOr<std::uint8_t>(root, kLayoutVidSerialOption, serialOption);
    }
    else
        serialActive = 0;
    analogueMaskA = analogueMaskB = 0;
    minRateIndex = 16;
    maxRateIndex = 0;
    const std::uint16_t timingVids[2][2] = {{6008, 6009}, {6063, 6064}};
    for (std::size_t p = 0; p < ports.size(); ++p)
    {
        const std::uint8_t high = vmf::valueOr<std::uint8_t>(root, timingVids[p][0], 0);
        const std::uint8_t low = vmf::valueOr<std::uint8_t>(root, timingVids[p][1], 0);
        ports[p].bitTimingLow = (high == 0 && low == 0) ? 0x43 : low;
    }
    listenOnlyMask = vmf::valueOr<std::uint8_t>(root, kLayoutVidListenOnly, 0);
    canTx.load(root);

    // Every source looks for its rate among its parent's children: the root's.
    const vmf::NamedChildren rates(root, vmf::kTidRate);
    const int count = BL5_getItemCount(root, vmf::kTidSource);
    sources.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        BL5_Item item = BL5_getItem(root, vmf::kTidSource, static_cast<int>(i));
        if (!layoutLive(item))
            continue;
        readSource(item, sources[i], rates);
        numberSource(static_cast<std::uint32_t>(i));
    }

    allCanInputs = ports[0].canInputs;
    allCanInputs.insert(allCanInputs.end(), ports[1].canInputs.begin(), ports[1].canInputs.end());
    for (std::size_t i = 0; i < allCanInputs.size(); ++i)
        sources[allCanInputs[i]].index = static_cast<std::uint32_t>(i);

    xcpSources.clear();
    std::uint32_t global = 0;
    for (const RK3CanPortLayout& port : ports)
    {
        std::uint32_t local = 0;
        for (const auto& [slaveId, slave] : port.xcpSlaves)
            for (const std::uint32_t s : slave.sources)
            {
                sources[s].localIndex = local++;
                sources[s].index = global++;
                xcpSources.push_back(s);
            }
    }

    const int bridges = BL5_getItemCount(root, kLayoutTidCanBridge);
    for (int i = 0; i < bridges; ++i)
    {
        const auto port =
            vmf::valueOr<std::uint8_t>(BL5_getItem(root, kLayoutTidCanBridge, i), vmf::kVidMark6065, 0xFF);
        if (port < ports.size())
            ports[port].hasBridge = 1;
    }
}

void RK3SetupLayout::numberSource(std::uint32_t i)
{
    RK3SourceLayout& record = sources[i];
    switch (record.kind)
    {
    case 0:
    case 2:
    {
        RK3CanPortLayout& port = ports[record.kind == 0 ? 0 : 1];
        record.index = record.localIndex = static_cast<std::uint32_t>(port.canInputCount++);
        port.canInputs.push_back(i);
        break;
    }
    case 1:
        record.index = record.localIndex = static_cast<std::uint32_t>(serialSourceCount++);
        serialSources.push_back(i);
        break;
    case 3:
    {
        const std::uint8_t flags = vmf::valueOr<std::uint8_t>(record.item, vmf::kVidByte1083, 0);
        const std::uint64_t k = analogueSourceCount;
        if (k < 8 && (flags & 1))
            analogueMaskA |= static_cast<std::uint8_t>(1u << k);
        if (k < 4 && (flags & 2))
            analogueMaskB |= static_cast<std::uint8_t>(1u << k);
        record.index = record.localIndex = static_cast<std::uint32_t>(analogueSourceCount++);
        analogueSources.push_back(i);
        break;
    }
    case 4:
    case 5:
        ports[record.kind - 4].addXcpSource(record, i);
        break;
    case 250:
    case 251:
        portLayout(record.port).addXcpSource(record, i);
        break;
    case 6:
        record.index = record.localIndex = 0;
        break;
    default:
        break;
    }
}

void RK3SetupLayout::readSource(BL5_Item item, RK3SourceLayout& record, const vmf::NamedChildren& rates)
{
    record.item = item;
    record.kind = vmf::valueOr<std::uint16_t>(item, vmf::kVidKind, 0);
    record.name = vmf::readText(item, vmf::kVidName);
    record.canId = loggerCanId(item);
    record.port = vmf::valueOr<std::uint8_t>(item, vmf::kVidMark6065, 0);

    BL5_Item protocol = BL5_getItem(item, kLayoutTidProtocol, 0);
    const bool full = layoutLive(protocol);
    if (!full)
        protocol = BL5_getItem(item, kLayoutTidProtocolAlt, 0);
    if (layoutLive(protocol))
    {
        record.masterId = loggerCanId(protocol);
        record.address = vmf::valueOr<std::uint32_t>(protocol, vmf::kVidBlock10043, 0);
        record.addressExtension =
            static_cast<std::uint8_t>(vmf::valueOr<std::uint32_t>(protocol, vmf::kVidBlock10053, 0));
        if (full)
            record.station = vmf::valueOr<std::uint16_t>(protocol, kLayoutVidStation, 0);
        record.length = vmf::valueOr<std::uint8_t>(protocol, vmf::kVidSize, 0);
        if (exporting && record.length == 1)
            vmf::writeValue<std::uint32_t>(item, kLayoutVidAccess, 3);
    }

    const BL5_Item rate = rates.find(record.name);
    if (rate)
    {
        record.rateIndex = vmf::valueOr<std::uint8_t>(rate, vmf::kVidTableIndex, 0xFF);
        record.rateExtra = vmf::valueOr<std::uint64_t>(rate, vmf::kVidTimeDenominator, 0);
        if (record.rateIndex != 0xFF)
        {
            minRateIndex = std::min(minRateIndex, record.rateIndex);
            maxRateIndex = std::max(maxRateIndex, record.rateIndex);
        }
    }
}

const RK3SourceLayout* RK3SetupLayout::sourceForItem(BL5_Item item) const
{
    if (!item)
        return nullptr;
    for (const RK3SourceLayout& record : sources)
        if (record.item == item)
            return &record;
    return nullptr;
}

const RK3SourceLayout* RK3SetupLayout::sourceReferencedBy(BL5_Item item) const
{
    BL5_Item target = item ? BL5_getReference(item, vmf::kRefBase) : nullptr;
    // A chain of outputs ends at a source or nowhere; the bound stops a cycle.
    for (std::size_t hops = 0; layoutLive(target) && hops < 4096; ++hops)
    {
        if (BL5_getTid(target, nullptr) != vmf::kTidOutput)
            return sourceForItem(target);
        target = BL5_getReference(target, vmf::kRefBase);
    }
    return nullptr;
}

bool RK3SetupLayout::portHasXcpOrBridge(std::size_t port) const
{
    const RK3CanPortLayout& layout = portLayout(port);
    return !layout.xcpSlaves.empty() || layout.hasBridge;
}

bool RK3SetupLayout::anyPortHasXcpOrBridge() const
{
    return portHasXcpOrBridge(0) || portHasXcpOrBridge(1);
}

bool RK3SetupLayout::secondPortUsed()
{
    return portHasXcpOrBridge(1) || !ports[1].canInputs.empty() ||
           canTx.channelForPort(1)->messages.count() > 0;
}

} // namespace ryn
