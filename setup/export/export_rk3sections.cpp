// The CAN transmit, XCP/CCP channel and group, and CAN bridge tables of the RK3-family files.
#include "export_rk3exporter.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include <map>
#include <utility>

namespace ryn
{

namespace
{

constexpr std::uint16_t kSectionTidBridge = 261;

// One accepted bridge. The position is the index of its source in the other port's m_channelItems
// list, which is also the order of that port's group table.
struct BridgeEntry
{
    BL5_Item item = nullptr;
    std::uint8_t position = 0;
};

// What one port sends. Mode and identifier come from the first bridge accepted for the port; the
// map gathers bridges with the same identifier and word into one block and sorts the blocks. The
// count runs over all keys.
struct BridgeGroup
{
    std::uint8_t mode = 0;
    std::uint32_t id = 0;
    std::map<std::pair<std::uint32_t, std::uint16_t>, std::vector<BridgeEntry>> keys;
    std::size_t count = 0;
};

struct Scaling
{
    double gain = 1.0;
    double offset = 0.0;

    bool identity() const { return gain == 1.0 && offset == 0.0; }
};

// The source's scaling undone, then the entry's applied.
Scaling combinedScaling(BL5_Item source, BL5_Item entry)
{
    double a = vmf::valueOr<double>(source, 1011, 1.0);
    // A stored gain of 0 counts as 1, so that the inverse does not divide by zero. A source with
    // gain 2 and offset 10 and an entry without scaling give 0.5 and -5.
    if (a == 0.0)
        a = 1.0;
    const double b = vmf::valueOr<double>(source, 1012, 0.0);
    const Scaling own{vmf::valueOr<double>(entry, 1118, 1.0), vmf::valueOr<double>(entry, 1119, 0.0)};
    const Scaling inverse = (a == 1.0 && b == 0.0) ? Scaling{} : Scaling{1.0 / a, -b / a};
    if (inverse.identity())
        return own;
    if (own.identity())
        return inverse;
    return {inverse.gain * own.gain, inverse.offset + own.offset * inverse.gain};
}

} // namespace

// Both message counts come first, then 15 bytes per message, port 0 before port 1.
void RK3ExporterBase::writeCanTransmitTable(RK3SetupLayout& layout)
{
    const CanTxChannel* channels[2] = {layout.canTx.channelForPort(0).get(),
                                       layout.canTx.channelForPort(1).get()};
    for (const CanTxChannel* channel : channels)
        m_out->put8(static_cast<std::uint8_t>(channel->messages.count()));
    for (const CanTxChannel* channel : channels)
        for (int m = 0; m < channel->messages.count(); ++m)
        {
            const CanTxMessage& message = *channel->messages.element(m);
            m_out->put32(exportCanIdWord(message.id));
            m_out->put8(message.dlc);
            m_out->put16(static_cast<std::uint16_t>(message.rateMs));
            std::uint64_t payload = 0;
            for (int s = 0; s < message.signals.count(); ++s)
            {
                const CanTxSignal& signal = *message.signals.element(s);
                const unsigned start = signal.startBit % 64;
                // The payload holds channel numbers, not values: channel 5 at start bit 16 puts 5
                // into byte 2. The eight bits are cleared first, so a later signal replaces an
                // earlier one at the same place. The remainder by 64 keeps the shift within the
                // word.
                payload = (payload & ~(std::uint64_t{0xFF} << start)) |
                          (std::uint64_t{static_cast<std::uint8_t>(signal.channel)} << start);
            }
            for (int b = 0; b < 8; ++b)
                m_out->put8(static_cast<std::uint8_t>(payload >> (8 * b)));
        }
}

void RK3ExporterBase::writeXcpChannelTable(const RK3SetupLayout& layout, ExportBytes& out)
{
    for (const RK3CanPortLayout& port : layout.ports)
        out.put8(static_cast<std::uint8_t>(port.xcpSlaves.size()));
    for (const RK3CanPortLayout& port : layout.ports)
        writeXcpPortChannels(port, layout, out);
}

// Five bytes per slave, then 12 per source. The address is written with its high byte first,
// unlike the other numbers, which go through the plain put calls.
void RK3ExporterBase::writeXcpPortChannels(const RK3CanPortLayout& port, const RK3SetupLayout& layout,
                                           ExportBytes& out)
{
    for (const auto& [slaveId, slave] : port.xcpSlaves)
    {
        out.put32(slaveId);
        out.put8(static_cast<std::uint8_t>(slave.sources.size()));
        for (const std::uint32_t s : slave.sources)
        {
            const RK3SourceLayout& source = layout.sources[s];
            out.put8(static_cast<std::uint8_t>(port.xcpMode));
            out.put8(source.length);
            out.put32(source.masterId);
            out.put32be(source.address);
            out.put16(source.station);
        }
    }
}

void RK3ExporterBase::writeXcpGroupTable(const RK3SetupLayout& layout, ExportBytes& out)
{
    for (const RK3CanPortLayout& port : layout.ports)
        out.put8(static_cast<std::uint8_t>(port.xcpSlaves.size()));
    for (int p = 0; p < 2; ++p)
    {
        const RK3CanPortLayout& port = layout.ports[p];
        const bool listenOnly = (layout.listenOnlyMask >> p) & 1;
        // The top bit marks a listen-only port: mode 1 becomes 0x81.
        out.put8(
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(port.xcpMode) + (listenOnly ? 0x80 : 0)));
        out.put32(port.xcpMasterId);
    }
    for (int p = 0; p < 2; ++p)
        writeXcpPortGroups(layout.ports[p], layout, out, p);
}

// Besides writing the groups, this builds the list the bridge table searches. The list is private
// to the base class, so an override that does not call this method leaves the bridges without
// sources to match.
void RK3ExporterBase::writeXcpPortGroups(const RK3CanPortLayout& port, const RK3SetupLayout& layout,
                                         ExportBytes& out, int portNumber)
{
    for (const auto& [slaveId, slave] : port.xcpSlaves)
    {
        out.put32(slaveId);
        out.put16(slave.station);
        out.put8(static_cast<std::uint8_t>(slave.sources.size()));
        for (const std::uint32_t s : slave.sources)
        {
            const RK3SourceLayout& source = layout.sources[s];
            out.put8(source.addressExtension);
            out.put32be(source.address);
            out.put8(source.length);
            // Added for each source written, even one without an item, so that list positions stay
            // equal to positions in the file.
            m_channelItems[static_cast<std::size_t>(portNumber)].push_back(source.item);
        }
    }
}

// Gathers the bridges per port first, because the counts stand before the entries, then writes key
// counts, both modes and identifiers, and the blocks. A port without bridges still gets its count,
// mode and identifier, all 0.
void RK3ExporterBase::writeCanBridgeTable()
{
    BridgeGroup groups[2];
    const int count = BL5_getItemCount(m_logger, kSectionTidBridge);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item bridge = BL5_getItem(m_logger, kSectionTidBridge, i);
        // A bridge without a stored port reads as 255 and is skipped like any port other than 0
        // and 1.
        const std::uint8_t port = vmf::valueOr<std::uint8_t>(bridge, vmf::kVidMark6065, 0xFF);
        if (port >= 2)
            continue;
        BL5_Item source = BL5_isItemDetached(bridge) ? nullptr : BL5_getReference(bridge, vmf::kRefBase);
        // A bridge re-sends on its port what the other port measures.
        const std::vector<BL5_Item>& list = m_channelItems[1 - port];
        const auto found = source ? std::find(list.begin(), list.end(), source) : list.end();
        // The position goes into one byte, so a source at index 255 or beyond is left out, as is
        // one the other port does not measure.
        if (found == list.end() || found - list.begin() > 254)
            continue;
        BridgeGroup& group = groups[port];
        if (group.count == 0)
        {
            group.mode = static_cast<std::uint8_t>(vmf::valueOr<std::uint16_t>(bridge, vmf::kVidWord1040, 1));
            group.id = vmf::valueOr<std::uint32_t>(bridge, vmf::kVidAddress32, 0);
        }
        // At most 255 entries per port, so the key count and the entry count of a block both fit
        // into a byte.
        if (group.count >= 255)
            continue;
        const std::pair<std::uint32_t, std::uint16_t> key{
            vmf::valueOr<std::uint32_t>(bridge, vmf::kVidDisplayAddress32, 0),
            vmf::valueOr<std::uint16_t>(bridge, vmf::kVidWord1029, 0)};
        group.keys[key].push_back({bridge, static_cast<std::uint8_t>(found - list.begin())});
        ++group.count;
    }

    for (const BridgeGroup& group : groups)
        m_out->put8(static_cast<std::uint8_t>(group.keys.size()));
    for (const BridgeGroup& group : groups)
    {
        m_out->put8(group.mode);
        m_out->put32(exportCanIdWord(group.id));
    }
    for (int p = 0; p < 2; ++p)
        for (const auto& [key, entries] : groups[p].keys)
        {
            m_out->put32(exportCanIdWord(key.first));
            m_out->put16(key.second);
            m_out->put8(static_cast<std::uint8_t>(entries.size()));
            for (const BridgeEntry& entry : entries)
            {
                // Looks in the other port's list again, the same one the position was taken from.
                const Scaling scaling = combinedScaling(m_channelItems[1 - p][entry.position], entry.item);
                m_out->put8(entry.position);
                // Adding 4 marks an entry that carries a scaling: an endian value of 1 becomes 5.
                // Gain and offset are written in either case, so an entry has a fixed 16 bytes.
                m_out->put8(
                    static_cast<std::uint8_t>(vmf::valueOr<std::uint8_t>(entry.item, vmf::kVidEndian, 0) +
                                              (scaling.identity() ? 0 : 4)));
                m_out->put8(vmf::valueOr<std::uint8_t>(entry.item, vmf::kVidSize, 1));
                m_out->put8(static_cast<std::uint8_t>(
                    vmf::valueOr<std::uint32_t>(entry.item, vmf::kVidBlock10053, 0)));
                m_out->put32be(vmf::valueOr<std::uint32_t>(entry.item, vmf::kVidBlock10043, 0));
                m_out->putFloat(static_cast<float>(scaling.gain));
                m_out->putFloat(static_cast<float>(scaling.offset));
            }
        }
}

} // namespace ryn
