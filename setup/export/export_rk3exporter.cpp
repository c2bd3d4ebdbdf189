/*
 * Turns a logger setup into the device's binary setup file, or only tells whether its tables would
 * fit. exportSetup and checkTables share prepare, which sets the firmware flags and finds the
 * logger item; buildSetup then copies the setup into m_private and calls buildFile, again with a
 * lower rate base if the tables overflow. buildFile appends the sections through m_out in a fixed
 * order and puts their start offsets into the 59-byte header. The order matters: the rate table
 * fills the buckets the schedule needs, and the group table fills the m_channelItems lists the
 * bridge table searches.
 */
#include "export_rk3exporter.h"

#include "export_filecommit.h"
#include "export_image.h"

#include "ulvo_stringarg.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include <algorithm>

namespace ryn
{

namespace
{

constexpr std::uint16_t kRk3TidMarker = 137;
constexpr std::uint16_t kRk3TidInputBlock = 142;
constexpr std::uint16_t kRk3TidInput = 110;
constexpr std::uint16_t kRk3TidCondition = 248;
constexpr std::uint16_t kRk3VidOptionWord = 10054;
constexpr std::uint16_t kRk3VidValue8033 = 8033;

bool rk3Live(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

// A missing or detached child reads as all zeros.
BL5_Item rk3Child(BL5_Item parent, std::uint16_t tid, int index)
{
    BL5_Item child = parent ? BL5_getItem(parent, tid, index) : nullptr;
    return rk3Live(child) ? child : nullptr;
}

std::uint8_t rk3Byte(BL5_Item item, std::uint16_t vid)
{
    return vmf::valueOr<std::uint8_t>(item, vid, 0);
}

// The caller's current item comes back when it is still there.
class KeptCurrentItem
{
public:
    explicit KeptCurrentItem(Brindle5::LegacySession& session)
        : m_session(session), m_bookmark(BL5_createBookmark(session.current()))
    {
    }
    ~KeptCurrentItem()
    {
        // Looked up again through the bookmark instead of a kept pointer, since the item may have
        // gone in the meantime. The bookmark is removed in either case.
        BL5_Item item = BL5_getBookmark(m_session.handle(), m_bookmark);
        if (item && !BL5_isItemDetached(item))
            m_session.setCurrent(item);
        BL5_removeBookmark(m_session.handle(), m_bookmark);
    }
    // A copy would remove the same bookmark a second time.
    KeptCurrentItem(const KeptCurrentItem&) = delete;
    KeptCurrentItem& operator=(const KeptCurrentItem&) = delete;

private:
    Brindle5::LegacySession& m_session;
    int m_bookmark;
};

// Channels with rate 255 are not put into a bucket, so they are not counted here.
std::size_t loggedCount(const RateBuckets& buckets)
{
    std::size_t count = 0;
    for (const RateBucket& bucket : buckets)
        count += bucket.entries.size();
    return count;
}

} // namespace

RK3TablesFullException::RK3TablesFullException(std::size_t loggedChannels, std::uint64_t neededBytes)
    : ulvo::Exception(ulvo::translate("The logger's setup file addresses its tables with 16 bits: they hold "
                                      "at most %0 bytes, and the %1 channels this setup logs need %2. Log "
                                      "fewer channels, or log some of them more slowly.")
                          .arg(static_cast<std::uint64_t>(RK3ExporterBase::kTableLimit))
                          .arg(static_cast<std::uint64_t>(loggedChannels))
                          .arg(neededBytes))
{
}

// Bits 0 to 28 are kept and the extended mark moves up: an extended 0x123 becomes 0x40000123, a
// standard 0x123 stays 0x123.
std::uint32_t exportCanIdWord(std::uint32_t value)
{
    return (value & 0x1FFFFFFFu) | ((value & vmf::kAddress32Bit) ? 0x40000000u : 0u);
}

// The standard value wins when both are stored. 0x2460 >> 5 gives the standard identifier 0x123;
// 0x918 >> 3 gives the same number with the extended mark. The shifts leave at most 11 and 29
// bits.
std::uint32_t exportItemCanId(BL5_Item item, std::uint16_t standardVid, std::uint16_t extendedVid)
{
    if (const auto standard = vmf::readValue<std::uint16_t>(item, standardVid))
        return *standard >> 5;
    if (const auto extended = vmf::readValue<std::uint32_t>(item, extendedVid))
        return (*extended >> 3) | vmf::kAddress32Bit;
    return 0;
}

std::uint16_t exportBitTimingCode(BL5_Item item, std::uint16_t highVid, std::uint16_t lowVid)
{
    // A missing byte reads as 0, so the default applies only when both halves are 0: a missing
    // high byte with a low byte of 0x43 gives 0x0043.
    const auto code = static_cast<std::uint16_t>((rk3Byte(item, highVid) << 8) | rk3Byte(item, lowVid));
    return code == 0 ? 0x4543 : code;
}

RK3ExporterBase::RK3ExporterBase(std::uint16_t itemType, bool extended)
    : m_itemType(itemType), m_extended(extended)
{
    m_private.create();
}

RK3ExporterBase::~RK3ExporterBase() = default;

bool RK3ExporterBase::prepare(Brindle5::LegacySession& session, const ulvo::String& firmware)
{
    m_firmware = ulvo::FirmwareVersion(ulvo::toUtf8(firmware));
    // Major version 0 selects the one-range narrow record entries and rules out CCP; 1 and up
    // selects the wide entries.
    m_wide = m_ccpCapable = m_firmware.major > 0;
    // Only the current item's children are searched. Without a match the session keeps its current
    // item; with one it moves to the logger.
    BL5_Item logger = session.current() ? BL5_getItem(session.current(), m_itemType, 0) : nullptr;
    if (!logger)
        return false;
    session.setCurrent(logger);
    return true;
}

int RK3ExporterBase::exportSetup(Brindle5::LegacySession& session, const ulvo::String& path,
                                 const ulvo::String& firmware)
{
    if (!prepare(session, firmware))
        return kExportNoLoggerItem;
    // Taken after prepare, so the item that comes back is the logger, also when the build throws.
    // writeSetup alone would leave the session at the root.
    const KeptCurrentItem kept(session);
    return writeSetup(session, path);
}

void RK3ExporterBase::firmwareGate(const ulvo::String& feature, const char* required) const
{
    const ulvo::FirmwareVersion needed{std::string_view(required)};
    // A version that could not be parsed passes the gate. Otherwise the major number decides
    // first: for a required 02x16, 02x15 throws and 03x00 passes.
    if (!m_firmware.isValid())
        return;
    if (m_firmware.major < needed.major ||
        (m_firmware.major == needed.major && m_firmware.minor < needed.minor))
        throw RK3FirmwareVersionException(
            ulvo::translate(L"\"%0\" is not supported by firmware versions prior to %1.  Reported version %2")
                .arg(feature)
                .arg(ulvo::fromUtf8(needed.text.c_str()))
                .arg(ulvo::fromUtf8(m_firmware.text.c_str())));
}

// The high byte tells the kind group and the low byte the number: kind 3 with index 5 gives
// 0x0105. Kinds 0 and 2 count by localIndex, the others by the index over the whole source list.
// An unlisted kind gives 0 without an error.
std::uint16_t RK3ExporterBase::wideEntry(const RK3SourceLayout& source) const
{
    std::uint16_t code = 0;
    std::uint32_t number = source.index;
    switch (source.kind)
    {
    case 0:
        code = 0x0300;
        number = source.localIndex;
        break;
    case 1:
        code = 0x0500;
        break;
    case 2:
        code = 0x0400;
        number = source.localIndex;
        break;
    case 3:
        code = 0x0100;
        break;
    case 4:
    case 5:
    case 250:
    case 251:
        code = 0x0600;
        break;
    case 6:
        code = 0x0700;
        break;
    default:
        return 0;
    }
    // A larger number would carry into the kind byte: index 256 of kind 1 would become 0x0600,
    // which is entry 0 of kinds 4, 5, 250 and 251.
    if (number > 0xFF)
        throw ulvo::Exception(ulvo::translate("Cannot fit channel '%0' index (%1) into record table")
                                  .arg(source.name)
                                  .arg(number));
    return static_cast<std::uint16_t>(code + number);
}

std::uint16_t RK3ExporterBase::recordEntry(const RK3SourceLayout& source) const
{
    if (m_wide)
        return wideEntry(source);
    // Narrow entries share one number range: 1 to 216 for kinds 0 and 2, 217 to 244 for kind 1,
    // 245 to 254 for kind 3. Kind 1 with index 3 gives 220.
    switch (source.kind)
    {
    case 0:
    case 2:
        return narrowEntry(1 + source.index, 1, 216, source.name, source.index);
    case 1:
        return narrowEntry(217 + source.index, 217, 244, source.name, source.index);
    case 3:
        return narrowEntry(245 + source.index, 245, 254, source.name, source.index);
    default:
    {
        const ulvo::String feature = ulvo::translate(L"Input \"%0\"").arg(source.name);
        // The gate lets an unparsed version through, so the plain error after it still stops the
        // export.
        firmwareGate(feature, "01v00");
        throw ulvo::Exception(ulvo::translate("%0 not supported").arg(feature));
    }
    }
}

// Reads serialActive, which writeRateTable and writeInputBlock may still switch on, so it has to
// run after both. Protocol 1 with option 3 at 230400 baud gives 0x9000 + 0x80 + 3 = 0x9083.
std::uint16_t RK3ExporterBase::serialWord(const RK3SetupLayout& layout) const
{
    if (!layout.serialActive)
        return 0;
    std::uint16_t baud = 0x9000;
    if (layout.serialBaud == 230400)
        firmwareGate(ulvo::translate("230400 baud serial"), "02x16");
    else if (const auto code = serialBaudCode(layout.serialBaud))
        baud = *code;
    else
        throw ulvo::Exception(ulvo::translate("Invalid serial baudrate: %0").arg(layout.serialBaud));
    return static_cast<std::uint16_t>(layout.serialProtocol * 128 + layout.serialOption + baud);
}

// Must be called before the section's first byte is appended, as the current size becomes the
// section's start. At 65536 bytes the stored value wraps to 0, but the flag makes buildFile throw
// before it returns any bytes.
void RK3ExporterBase::storePosition(std::size_t offset)
{
    // Past what 16 bits address the build goes on, so that it learns how much the tables need.
    if (m_out->size() > kTableLimit)
        m_tablesOverflow = true;
    m_out->set16(offset, static_cast<std::uint16_t>(m_out->size()));
}

// Uses the firmware flags prepare has set; a direct call without it builds with the defaults,
// narrow entries and no CCP. The file is committed only after the whole build has succeeded, so a
// build that throws does not touch the path.
int RK3ExporterBase::writeSetup(Brindle5::LegacySession& session, const ulvo::String& path)
{
    const Built built = buildSetup(session, true);
    commitExportFile(path, built.bytes);
    session.setCurrent(session.root());
    return built.narrowed ? kExportRatesNarrowed : 0;
}

// Only the full-tables error becomes text; other errors, such as a channel index that does not
// fit, still reach the caller. A missing logger item also gives an empty result.
ulvo::String RK3ExporterBase::checkTables(Brindle5::LegacySession& session, const ulvo::String& firmware)
{
    if (!prepare(session, firmware))
        return {};
    const KeptCurrentItem kept(session);
    try
    {
        buildSetup(session, false);
    }
    catch (const RK3TablesFullException& full)
    {
        return full.message();
    }
    return {};
}

RK3ExporterBase::Built RK3ExporterBase::buildSetup(Brindle5::LegacySession& session, bool withImage)
{
    session.setCurrent(session.root());
    // From here on the changes go to the copy: removed markers, narrowed rates and the record
    // entries stored on the items. The image is saved from this copy, so they reach the file but
    // not the caller's setup.
    if (!BL5_copyItem(session.root(), m_private.root()))
        throw ulvo::Exception(ulvo::fromUtf8(BL5_lastErrorString(m_private.handle())));
    m_logger = BL5_getItem(m_private.root(), m_itemType, 0);
    m_private.setCurrent(m_logger ? m_logger : m_private.root());
    if (m_logger)
        BL5_deleteItems(m_logger, kRk3TidMarker);

    RK3SetupLayout layout;
    layout.exporting = true;
    layout.load(m_logger);
    // One port with XCP or a bridge is enough to add the extended sections to an RK3 file. The
    // flag is not reset, so it holds for later builds of the same exporter object.
    if (layout.anyPortHasXcpOrBridge())
        m_extended = true;
    if (m_extended)
    {
        if (!m_ccpCapable)
            throw ulvo::Exception(ulvo::String(L"CAN CCP not supported by firmware versions before 01x00"));
        m_wide = true;
    }
    const RateRange preferred = narrowRateRange(layout.minRateIndex, layout.maxRateIndex);
    // Runs once, before the first build, so the rates are already in the copy when the image is
    // saved.
    narrowStoredRates(preferred);
    // A lower base records the same rates in a shorter cycle, whose schedule is smaller: taken
    // only when the tables do not fit otherwise, and only where it keeps every rate.
    RateRange range = preferred;
    for (;;)
    {
        try
        {
            return {buildFile(layout, range, withImage), range.narrowed};
        }
        catch (const RK3TablesFullException&)
        {
            // The base goes down in steps of 3, for example 7, 4, 1. Below 3 the subtraction would
            // wrap in 8 bits, so the last error goes to the caller.
            if (range.base < 3)
                throw;
            range = baseRange(static_cast<std::uint8_t>(range.base - 3), range.top);
            // Rethrows the error of the range just tried, so the reported size is that of the last
            // build, not of the range refused here.
            if (range.narrowed)
                throw;
        }
    }
}

// May run several times on one layout, once per rate range. Whatever an attempt gathers outside
// the layout must therefore start empty: the buckets, the overflow flag and the item lists, which
// the group table only appends to.
std::vector<std::uint8_t> RK3ExporterBase::buildFile(RK3SetupLayout& layout, const RateRange& range,
                                                     bool withImage)
{
    RateBuckets buckets = makeRateBuckets();
    m_tablesOverflow = false;
    for (std::vector<BL5_Item>& items : m_channelItems)
        items.clear();
    const std::uint32_t option = vmf::valueOr<std::uint32_t>(m_logger, kRk3VidOptionWord, 0);
    // A nonzero low half of the option word brings in the second port's fields even when the
    // layout does not use that port.
    const bool secondPort = layout.secondPortUsed() || (option & 0xFFFF) != 0;
    const std::uint16_t s = secondPort ? 1 : 0;

    ExportBytes out;
    m_out = &out;
    // The header's last 16-bit slot is at 57, so the tables start at 59. Slots of sections that
    // are left out keep the 0 written here.
    out.zeros(59);
    writeHeaderText(out);
    out.set8(22, 1);
    out.set16(23, 59);
    // Each port has two bytes of bit timing from 59 on, then one count byte. One port puts the
    // counts at 61 and the identifiers at 62; two ports put them at 63 and 65.
    out.set16(25, static_cast<std::uint16_t>(61 + 2 * s));
    out.set16(27, static_cast<std::uint16_t>(62 + 3 * s));

    const std::uint16_t value8033 = vmf::valueOr<std::uint16_t>(m_logger, kRk3VidValue8033, 5000);
    out.put16(exportBitTimingCode(m_logger, 6008, 6009));
    if (secondPort)
        out.put16(exportBitTimingCode(m_logger, 6063, 6064));
    // CAN inputs come in groups of four that share an identifier: 12 inputs give a count of 3,
    // matching the three words writeCanIdentifierLists takes from inputs 0, 4 and 8.
    out.put8(static_cast<std::uint8_t>(layout.ports[0].canInputCount / 4));
    if (secondPort)
        out.put8(static_cast<std::uint8_t>(layout.ports[1].canInputCount / 4));
    writeCanIdentifierLists(layout);

    // Two bytes are held free here, as the serial word is known only once the later sections have
    // been written.
    const std::size_t serialAt = out.size();
    storePosition(29);
    out.put16(0);
    storePosition(31);
    out.set16(33, static_cast<std::uint16_t>(out.size() + layout.sources.size()));
    writeRateTable(layout, range, buckets);

    storePosition(33);
    writeRecordSchedule(buckets, out);

    storePosition(35);
    std::uint8_t flags = rk3Byte(m_logger, 6013);
    const std::pair<std::uint16_t, std::uint8_t> bits[] = {
        {6045, 0x02}, {6066, 0x04}, {6067, 0x08}, {6069, 0x10}, {6114, 0x20}};
    for (const auto& [vid, bit] : bits)
        if (rk3Byte(m_logger, vid))
            flags |= bit;
    // Marks that the record entries are in the wide form.
    if (m_wide)
        flags |= 0x80;
    out.put8(flags);
    out.put8(layout.analogueMaskB);
    out.put8(layout.analogueMaskA);

    storePosition(37);
    writeInputBlock(layout);
    if (m_extended)
    {
        storePosition(45);
        writeXcpChannelTable(layout, out);
    }
    storePosition(47);
    writeCanTransmitTable(layout);
    storePosition(49);
    writeLoggingConditionBlock(layout);
    storePosition(51);
    out.put16(value8033);
    if (m_extended)
    {
        // Has to come before the bridge table, which finds its sources in the item lists filled
        // here.
        storePosition(53);
        writeXcpGroupTable(layout, out);
    }
    storePosition(55);
    out.put8(static_cast<std::uint8_t>(option));
    out.put8(static_cast<std::uint8_t>(option >> 8));
    if (m_extended)
    {
        storePosition(57);
        writeCanBridgeTable();
    }

    storePosition(39);
    const std::uint64_t recordBytes = recordBytesOf(buckets);
    // Checked before the image is added, since only the tables are bound to 16 bits. The record
    // size has the same limit because it goes into the 16-bit field at 20; the larger of the two
    // is reported.
    if (m_tablesOverflow || recordBytes > kTableLimit)
        throw RK3TablesFullException(loggedCount(buckets), std::max<std::uint64_t>(out.size(), recordBytes));
    if (withImage)
        writeCompressedSetup(saveSessionImage(m_private), out);
    // The total size has 32 bits, so the image may reach past the table limit.
    out.set32(41, static_cast<std::uint32_t>(out.size()));
    out.set16(20, static_cast<std::uint16_t>(recordBytes));
    out.set8(22, range.timeBase);
    out.set16(serialAt, serialWord(layout));
    m_out = nullptr;
    return out.bytes();
}

void RK3ExporterBase::writeCanIdentifierLists(RK3SetupLayout& layout)
{
    const auto groupWords = [this, &layout](const RK3CanPortLayout& port)
    {
        for (std::size_t i = 0; i < port.canInputs.size(); i += 4)
            m_out->put32(exportCanIdWord(exportItemCanId(layout.sources[port.canInputs[i]].item,
                                                         vmf::kVidAddress16, vmf::kVidAddress32)));
    };
    groupWords(layout.ports[0]);
    const std::uint32_t own = exportItemCanId(m_logger, vmf::kVidDisplayAddress16, vmf::kVidDisplayAddress32);
    // With all 29 identifier bits 0 the whole word is 0, without the extended mark.
    m_out->put32((own & 0x1FFFFFFFu) == 0 ? 0 : exportCanIdWord(own));
    if (layout.secondPortUsed())
        groupWords(layout.ports[1]);
}

// A rate item without a stored index gets the top of the range.
void RK3ExporterBase::narrowStoredRates(const RateRange& range)
{
    const int count = BL5_getItemCount(m_logger, vmf::kTidRate);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item rate = BL5_getItem(m_logger, vmf::kTidRate, i);
        const auto stored = vmf::readValue<std::uint8_t>(rate, vmf::kVidTableIndex);
        // 255 stays: a channel that is not logged must not come back logged from the logger.
        if (!stored || *stored != 0xFF)
            vmf::writeValue<std::uint8_t>(rate, vmf::kVidTableIndex,
                                          stored ? range.clamp(*stored) : range.top);
    }
}

// Writes one byte per source, in the layout's order, and sorts the logged ones into buckets by
// their distance from the base: rate 5 with base 3 goes into bucket 2. A source with 255 keeps its
// byte but gets no record entry.
void RK3ExporterBase::writeRateTable(RK3SetupLayout& layout, const RateRange& range, RateBuckets& buckets)
{
    for (RK3SourceLayout& source : layout.sources)
    {
        if (source.rateIndex == 0xFF)
        {
            m_out->put8(0xFF);
            continue;
        }
        // The clamped rate stays in the layout. A retry keeps the top and lowers only the base, so
        // it finds the same rates in range.
        source.rateIndex = range.clamp(source.rateIndex);
        const auto bucket = static_cast<std::uint8_t>(source.rateIndex - range.base);
        m_out->put8(bucket);
        const std::uint16_t entry = recordEntry(source);
        buckets[bucket].entries.push_back(entry);
        // Kept on the item in the private copy, so the saved image carries the entry the tables
        // use.
        if (m_wide && source.item)
            vmf::writeValue<std::uint16_t>(source.item, vmf::kVidWord1029, entry);
        if (source.kind == 1)
            layout.serialActive = 1;
    }
}

void RK3ExporterBase::writeRecordSchedule(const RateBuckets& buckets, ExportBytes& out)
{
    // The namespace is needed because this method hides the free function of the same name.
    ryn::writeRecordSchedule(buckets, m_wide, out);
}

// The size is fixed at 22 bytes: two blocks of 7, then four 16-bit masks. Missing blocks or inputs
// are written as zeros, so the following fields do not move.
void RK3ExporterBase::writeInputBlock(RK3SetupLayout& layout)
{
    BL5_Item blocks[2] = {rk3Child(m_logger, kRk3TidInputBlock, 0), rk3Child(m_logger, kRk3TidInputBlock, 1)};
    for (BL5_Item block : blocks)
    {
        for (int k = 0; k < 2; ++k)
        {
            BL5_Item input = rk3Child(block, kRk3TidInput, k);
            const std::uint8_t reference = rk3Byte(input, 1062);
            // These are the narrow numbers of kind 1, the serial channels. A reference to one
            // switches the serial port on even if no such channel is logged.
            if (reference >= 217 && reference <= 244)
                layout.serialActive = 1;
            m_out->put8(reference);
            m_out->put16(vmf::valueOr<std::uint16_t>(input, 1089, 0));
        }
        m_out->put8(rk3Byte(block, 1058));
    }
    for (BL5_Item block : blocks)
        for (int k = 0; k < 2; ++k)
            m_out->put16(static_cast<std::uint16_t>(
                vmf::valueOr<std::uint64_t>(rk3Child(block, kRk3TidInput, k), vmf::kVidBitMask, 0)));
}

// Uses wide entries even when the record tables are narrow. Seven bytes for the condition come
// first, zero when there is none, then a counted list of the channels that outputs refer to.
void RK3ExporterBase::writeLoggingConditionBlock(const RK3SetupLayout& layout)
{
    const auto entryOf = [this](const RK3SourceLayout* source) -> std::uint16_t
    { return source ? wideEntry(*source) : 0; };
    BL5_Item condition = rk3Child(m_logger, kRk3TidCondition, 0);
    m_out->put16(condition ? entryOf(layout.sourceReferencedBy(condition)) : 0);
    m_out->put16(vmf::valueOr<std::uint16_t>(condition, 1089, 0));
    m_out->put16(static_cast<std::uint16_t>(vmf::valueOr<std::uint64_t>(condition, vmf::kVidBitMask, 0)));
    m_out->put8(static_cast<std::uint8_t>(rk3Byte(condition, 1057) & 7));

    std::vector<std::uint16_t> entries;
    const int outputs = BL5_getItemCount(m_logger, vmf::kTidOutput);
    for (int i = 0; i < outputs; ++i)
    {
        BL5_Item output = BL5_getItem(m_logger, vmf::kTidOutput, i);
        const auto trigger = vmf::readValue<std::int16_t>(output, vmf::kVidWord8030);
        if (!trigger || *trigger < 0)
            continue;
        const RK3SourceLayout* source = layout.sourceReferencedBy(output);
        if (!source)
            continue;
        const std::uint16_t entry = wideEntry(*source);
        // Two outputs on the same channel give one entry, and the order of first use is kept. The
        // count is therefore written after the loop.
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    }
    m_out->put16(static_cast<std::uint16_t>(entries.size()));
    for (const std::uint16_t entry : entries)
        m_out->put16(entry);
}

void RK3ExporterBase::writeHeaderText(ExportBytes& out)
{
    // sizeof includes the closing zero, so the text takes exactly bytes 0 to 19 and ends right
    // before the record size at 20.
    static constexpr char text[] = "RK3 v1.00 KVTP file";
    out.setText(0, std::string_view(text, sizeof text));
}

void RK3ExporterBase::writeCompressedSetup(const std::vector<std::uint8_t>& image, ExportBytes& out)
{
    appendCompressedImage(image, out, true);
}

int exportRk3Setup(Brindle5::LegacySession& session, const ulvo::String& path, const ulvo::String& firmware)
{
    // A new exporter for each call, so the extended flag and the private copy of an earlier setup
    // do not carry over.
    RK3Exporter exporter;
    return exporter.exportSetup(session, path, firmware);
}

int exportVorex3Setup(Brindle5::LegacySession& session, const ulvo::String& path,
                      const ulvo::String& firmware)
{
    VOREX3Exporter exporter;
    return exporter.exportSetup(session, path, firmware);
}

ulvo::String checkRk3FamilyTables(std::uint16_t loggerType, Brindle5::LegacySession& session)
{
    if (loggerType == 30)
        return RK3Exporter().checkTables(session, "02x16");
    if (loggerType == 31)
        return VOREX3Exporter().checkTables(session, "01x00");
    return {};
}

} // namespace ryn
