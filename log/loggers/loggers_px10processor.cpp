#include "loggers_px10processor.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <fstream>

namespace ryn
{

namespace
{

constexpr std::uint16_t kPx10Screen = 105;
constexpr std::uint16_t kPx10ScreenTable = 109;

BL5_Item px10FirstWith16(BL5_Item parent, std::uint16_t tid, std::uint16_t vid, std::uint16_t value)
{
    for (int i = 0; i < BL5_getItemCount(parent, tid); ++i)
    {
        BL5_Item item = BL5_getItem(parent, tid, i);
        const auto stored = vmf::readValue<std::uint16_t>(item, vid);
        if (stored && *stored == value)
            return item;
    }
    return nullptr;
}

bool px10HasAddress(BL5_Item item)
{
    return vmf::hasValue(item, vmf::kVidDisplayAddress16) || vmf::hasValue(item, vmf::kVidDisplayAddress32) ||
           vmf::hasValue(item, vmf::kVidNewAddress16) || vmf::hasValue(item, vmf::kVidNewAddress32);
}

BL5_Item px10Append(BL5_Item parent, std::uint16_t tid)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, tid);
    if (!item)
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(BL5_getItemSession(parent))));
    return item;
}

} // namespace

PX10Processor::PX10Processor() = default;
PX10Processor::~PX10Processor()
{
    m_session.close();
}

void PX10Processor::send(const ulvo::String& text) const
{
    if (m_onMessage)
        m_onMessage(text);
}

BL5_Item PX10Processor::loggerItem() const
{
    return BL5_getItem(m_session.root(), kLoggerItemType, 0);
}

bool PX10Processor::process(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                            const ulvo::String& outputPath)
{
    bool result = false;
    try
    {
        if (!readSetup(setupPath, outputPath))
        {
            send(ulvo::translate("Error processing setup."));
            m_session.close();
            m_work.reset();
            return false;
        }
        std::int64_t cycles = 0;
        for (const ulvo::String& run : runFiles)
            decodeRunFile(run, cycles);
        writeLog(cycles);
        const int saved = m_session.savePath(outputPath);
        if (m_onProgress)
            m_onProgress(1.0);
        if (saved != BL5_OK)
            send(ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
        result = saved == BL5_OK;
    }
    catch (const std::exception& error)
    {
        const auto* own = dynamic_cast<const ulvo::Exception*>(&error);
        send(ulvo::translate("Error processing data: %0")
                 .arg(own ? own->message() : ulvo::fromUtf8(error.what())));
        result = false;
    }
    m_session.close();
    m_work.reset();
    return result;
}

bool PX10Processor::readSetup(const ulvo::String& setupPath, const ulvo::String& outputPath)
{
    try
    {
        const std::vector<std::uint8_t> setup = logger::readFileBytes(setupPath);
        m_work = std::make_unique<logger::WorkFile>(outputPath);
        m_work->write(setup.data(), setup.size());
    }
    catch (const ulvo::Exception&)
    {
        send(ulvo::translate("Failed to create output file."));
        return false;
    }
    if (m_session.openPath(m_work->path()) != BL5_OK)
    {
        send(ulvo::translate("Failed to open output file."));
        return false;
    }
    BL5_Item logger = loggerItem();
    if (!logger)
    {
        send(ulvo::translate("Invalid logger type in setup file."));
        return false;
    }
    BL5_Item screen = px10FirstWith16(logger, kPx10Screen, vmf::kVidWord1029, 0);
    if (!screen)
    {
        send(ulvo::translate("Failed to find screen 0."));
        screen = logger;
    }
    if (vmf::hasValue(screen, 2001))
    {
        m_notes.addEntry(L"notes/main/log/setup_file", L"Setup File");
        m_notes.setValueAt(L"notes/main/log/setup_file", vmf::readText(screen, 2001));
    }
    BL5_Item table = px10FirstWith16(screen, kPx10ScreenTable, 1019, 30);
    if (!table)
    {
        send(ulvo::translate("Failed to find record table."));
        return false;
    }
    const auto stated = vmf::readValue<std::uint32_t>(table, vmf::kVidDataLength);
    const std::vector<std::uint8_t> bytes = Brindle5::Item(table).dataBytes();
    if (!stated || !vmf::hasValue(table, Brindle5::VID_DATA) || *stated != bytes.size())
    {
        send(ulvo::translate("Failed to get record table data."));
        return false;
    }
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        codes.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    const bool hasChannel = std::any_of(codes.begin(), std::find(codes.begin(), codes.end(), 0xFFFF),
                                        [](std::uint16_t c) { return c < 2048 && c != 0x00FF; });
    if (!hasChannel)
    {
        send(ulvo::translate("Record table is empty."));
        return false;
    }
    std::array<std::size_t, 8> sizes{};
    for (const std::uint16_t code : codes)
    {
        if (code == 0xFFFF)
            break;
        if (code < 2048 && code != 0x00FF)
            sizes[code >> 8] = std::max<std::size_t>(sizes[code >> 8], (code & 0xFF) + 1u);
    }
    for (std::size_t t = 0; t < 8; ++t)
        m_records[t].resize(sizes[t]);
    m_framesPerCycle = 0;
    std::uint16_t previous = 0;
    for (const std::uint16_t code : codes)
    {
        if (code == 0xFFFF)
        {
            if (previous != 0x00FF)
                ++m_framesPerCycle;
            break;
        }
        if (code == 0x00FF)
            ++m_framesPerCycle;
        else if (code < 2048)
        {
            Record& record = m_records[code >> 8][code & 0xFF];
            record.type = static_cast<std::uint8_t>(code >> 8);
            record.index = static_cast<std::uint8_t>(code & 0xFF);
            m_sequence.push_back(&record);
            if (!record.seen)
            {
                record.seen = true;
                record.samples = std::make_unique<logger::SampleSpillStore>(L"PX10", kSpillThreshold);
                m_channels.push_back(&record);
                findSource(record);
            }
        }
        previous = code;
    }
    return true;
}

void PX10Processor::findSource(Record& record)
{
    BL5_Item logger = loggerItem();
    BL5_Item parent = nullptr;
    std::uint16_t tid = vmf::kTidSource;
    if (record.type == 1 || record.type == 2)
    {
        parent = logger;
        tid = record.type == 1 ? 161 : 205;
    }
    else if (record.type == 3 || record.type == 5)
        for (int i = 0; i < BL5_getItemCount(m_session.root(), vmf::kTidDevice) && !parent; ++i)
        {
            BL5_Item bus = BL5_getItem(m_session.root(), vmf::kTidDevice, i);
            BL5_Item first = BL5_getItem(bus, vmf::kTidSource, 0);
            if (first && px10HasAddress(first) == (record.type == 3))
                parent = bus;
        }
    if (!parent)
        return;
    const std::uint16_t indexVid = record.type == 3 ? 6006 : vmf::kVidWord1029;
    for (int i = 0; i < BL5_getItemCount(parent, tid); ++i)
    {
        BL5_Item source = BL5_getItem(parent, tid, i);
        std::int32_t index = -1;
        if (record.type == 3)
            index = vmf::readValue<std::uint8_t>(source, indexVid).value_or(0) +
                    (vmf::hasValue(source, indexVid) ? 0 : -1);
        else if (const auto word = vmf::readValue<std::uint16_t>(source, indexVid))
            index = *word;
        if (index != record.index)
            continue;
        record.name = vmf::readText(source, vmf::kVidName);
        record.rateCode = vmf::valueOr<std::uint8_t>(source, vmf::kVidTableIndex, 255);
        return;
    }
}

void PX10Processor::undoPartialCycle(std::size_t position)
{
    std::uint8_t last[2];
    while (position > 0)
        m_sequence[--position]->samples->unwind(2, last);
}

void PX10Processor::decodeRunFile(const ulvo::String& path, std::int64_t& cycles)
{
    std::ifstream file(ulvo::toUtf8(path), std::ios::binary);
    if (!file)
        return;
    std::int64_t offset = static_cast<std::int64_t>(m_framesPerCycle) * cycles * 10;
    std::size_t position = 0;
    std::int32_t blockId = -1;
    std::vector<std::uint8_t> block(kBlockSize);
    std::vector<std::pair<std::array<std::uint8_t, 8>, std::uint32_t>> beacons;
    while (file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(kBlockSize)))
    {
        const std::int32_t id = block[0] | (block[1] << 8);
        if (id != blockId && blockId != -1)
        {
            undoPartialCycle(position);
            position = 0;
            offset = static_cast<std::int64_t>(m_framesPerCycle) * cycles * 10;
        }
        blockId = id;
        std::size_t at = 2;
        while (at + 12 <= kBlockSize && !(block[at] == 0xFF && block[at + 1] == 0xFF))
        {
            std::array<std::uint8_t, 8> entry{};
            std::copy(block.begin() + static_cast<std::ptrdiff_t>(at),
                      block.begin() + static_cast<std::ptrdiff_t>(at + 8), entry.begin());
            const std::uint32_t time = static_cast<std::uint32_t>(block[at + 8]) | (block[at + 9] << 8) |
                                       (block[at + 10] << 16) |
                                       (static_cast<std::uint32_t>(block[at + 11]) << 24);
            beacons.emplace_back(
                entry, static_cast<std::uint32_t>(std::clamp<std::int64_t>(time + offset, 0, UINT32_MAX)));
            at += 12;
        }
        // Without the end marker the rest of the block is padding, not samples.
        if (at + 2 > kBlockSize || block[at] != 0xFF || block[at + 1] != 0xFF || m_sequence.empty())
            continue;
        at += 2;
        for (; at + 1 < kBlockSize; at += 2)
        {
            const std::uint8_t little[2] = {block[at + 1], block[at]};
            m_sequence[position]->samples->append(little, 2);
            if (++position == m_sequence.size())
            {
                position = 0;
                ++cycles;
            }
        }
    }
    undoPartialCycle(position);
    for (const auto& [entry, time] : beacons)
        writeBeacon(entry.data(), time);
}

void PX10Processor::writeBeacon(const std::uint8_t* entry, std::uint32_t time)
{
    BL5_Item logger = loggerItem();
    if (BL5_getItemCount(logger, vmf::kTidMarker) >= kMaxBeacons)
    {
        if (m_beaconsWritten++ == 0)
            send(ulvo::translate("Too many beacons; the rest are left out."));
        return;
    }
    BL5_Item item = px10Append(logger, vmf::kTidMarker);
    vmf::writeValue<std::uint16_t>(item, vmf::kVidMilliseconds, static_cast<std::uint16_t>(entry[7] * 10));
    vmf::writeValue<std::uint8_t>(item, vmf::kVidSeconds, entry[6]);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidMinutes, entry[5]);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidHours, entry[4]);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidDay, entry[3]);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidMonth, entry[2]);
    vmf::writeValue<std::uint16_t>(item, vmf::kVidYear, static_cast<std::uint16_t>(2000 + entry[1]));
    vmf::writeValue<std::uint8_t>(item, vmf::kVidBeacon, entry[0]);
    vmf::writeValue<std::uint8_t>(item, vmf::kVidType, entry[0] >= 32 ? 255 : entry[0]);
    vmf::writeValue<std::uint32_t>(item, vmf::kVidTime, time);
}

void PX10Processor::writeLog(std::int64_t cycles)
{
    BL5_Item logger = loggerItem();
    const std::int64_t runMs = cycles * m_framesPerCycle * 10;
    std::uint64_t total = 0;
    if (!m_channels.empty())
    {
        vmf::writeValue<std::uint32_t>(
            logger, vmf::kVidRunTime,
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(runMs, 0, UINT32_MAX)));
        for (Record* record : m_channels)
        {
            BL5_Item data = px10Append(logger, vmf::kTidData);
            total += record->samples->size() / 2;
            if (record->samples->insertInto(data) != BL5_OK)
                throw ulvo::Exception(
                    ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
            vmf::writeText(data, vmf::kVidName, record->name);
        }
        BL5_deleteItems(logger, vmf::kTidRate);
        for (const Record* record : m_channels)
        {
            BL5_Item rate = px10Append(logger, vmf::kTidRate);
            vmf::writeText(rate, vmf::kVidName, record->name);
            vmf::writeValue<std::uint8_t>(rate, vmf::kVidEightBit, 0);
            if (record->rateCode != 255)
                vmf::writeValue<std::uint8_t>(rate, vmf::kVidTableIndex, record->rateCode);
        }
    }
    m_notes.setLoggerType(loggerTypeName(kLoggerItemType));
    m_notes.setRunTime(TimeValue(std::max<std::int64_t>(runMs, 0) * 1000000));
    m_notes.setTotalSamples(total);
    m_notes.stampCreated();
    m_notes.touchModified();
    m_notes.stampApplication();
    BL5_Item root = m_session.root();
    BL5_Item outer = BL5_getItem(root, vmf::kTidNotes, 0);
    if (!outer)
        outer = px10Append(root, vmf::kTidNotes);
    BL5_Item inner = BL5_getItem(outer, vmf::kTidNotes, 0);
    if (!inner)
        inner = px10Append(outer, vmf::kTidNotes);
    ulvo::String xml;
    m_notes.toXml(xml);
    vmf::writeText(inner, vmf::kVidText, xml);
}

} // namespace ryn
