/*
 * Turns an MZ90 log, or just its setup, into processed output. processLog hands over to runLog,
 * where extractSetup must come first: it fills the page geometry, tick count and record table that
 * the later steps work from. buildChannels then maps the record table's codes to channels, and
 * readLogBlocks deals the samples of the page ring into them, cycle by cycle, while collecting
 * beacons and markers. Failures are reported and returned as false, and exceptions end in the
 * catch blocks of the entry points. A cancelled query also gives false, which runLog tells apart
 * by asking the query again.
 */
#include "legacy_mz90processor.h"

#include "legacy_rk2processor.h"
#include "loggers_vorex3processor.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ryn::legacy
{

namespace
{

constexpr char kMz90SetupText[] = "MZ90 01v00 SETUP";
constexpr char kMz90LogText[] = "MZ90 LOG FILE 00v01";
constexpr std::size_t kMz90SetupCapacity = 1048575;
constexpr std::uint64_t kMz90MaxSetup = std::uint64_t{1} << 20;

// Works from the last byte down, so the first byte ends up lowest: 34 12 with width 2 gives
// 0x1234.
std::uint64_t mz90Le(const std::uint8_t* bytes, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

std::vector<std::uint8_t> mz90Read(ulvo::TFileStream& stream, std::uint64_t offset, std::uint64_t count)
{
    // The count may come straight from file fields, so it is checked against 1 MiB and the file's
    // end before anything is allocated. The exception becomes a reported failure in extractSetup.
    if (count > kMz90MaxSetup || offset + count > static_cast<std::uint64_t>(stream.size()))
        throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
    std::vector<std::uint8_t> bytes(count);
    stream.seek(static_cast<std::int64_t>(offset), 0);
    stream.read(bytes.data(), static_cast<std::int64_t>(count));
    return bytes;
}

ulvo::String mz90Hex(std::uint64_t value, int digits)
{
    char text[24];
    // Pads with zeros to the given digits but does not cut longer values: 0x1A with 4 digits gives
    // 001A. The buffer has room for the 16 digits of a full 64-bit value.
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return ulvo::fromUtf8(text);
}

} // namespace

std::optional<std::uint8_t> majorityByte(std::uint8_t first, std::uint8_t middle, std::uint8_t third)
{
    // Outer copies that agree with each other do not outvote the middle one: 5, 9, 5 gives no
    // value, while 5, 5, 9 gives 5 and 5, 9, 9 gives 9.
    if (middle != first && middle != third)
        return std::nullopt;
    return first != middle && middle == third ? middle : first;
}

std::optional<std::uint16_t> tripleStoredValue(const std::uint8_t* bytes)
{
    // Low and high bytes are voted separately, so a value can survive damage to two copies. The
    // bytes 34 FF 34 12 00 12 give low 34 and high 12, thus 0x1234, though the first and third
    // words are both wrong.
    const auto low = majorityByte(bytes[0], bytes[2], bytes[4]);
    const auto high = majorityByte(bytes[1], bytes[3], bytes[5]);
    if (!low || !high)
        return std::nullopt;
    return static_cast<std::uint16_t>(*low | (*high << 8));
}

MZ90Processor::MZ90Processor() : LegacyProcessor(kLoggerType) {}

MZ90Processor::~MZ90Processor()
{
    // processLog deletes the spill files itself; this covers callers that run buildChannels and
    // readLogBlocks directly.
    deleteSpillFiles(m_distinct);
}

// Accepts a bare setup or a log with the setup embedded at `base`, and leaves the geometry, tick
// period and record table in the members for the log pass. False means a reported error or a
// cancelled query.
bool MZ90Processor::extractSetup(ulvo::TFileStream& stream, const ulvo::String& outputPath,
                                 const ContinueQuery& query)
{
    try
    {
        report(ulvo::translate("Processing Setup..."));
        const auto length = static_cast<std::uint64_t>(stream.size());
        std::uint8_t head[20];
        stream.seek(0, 0);
        stream.read(head, 20);
        std::uint64_t base = 0;
        // The 17 bytes take in the text's terminating zero, as do the 20 of the log text below, so
        // a longer text with the same beginning does not match.
        if (std::memcmp(head, kMz90SetupText, 17) == 0)
        {
            // A bare setup has no pages. The zero page size is what makes runLog refuse such a
            // file as a log.
            m_pageSize = 0;
            m_eccSize = 0;
            m_dataStart = 0;
        }
        else if (std::memcmp(head, kMz90LogText, 20) == 0)
        {
            std::uint8_t fields[14];
            // The stream already stands behind the 20 identification bytes, so no seek is needed.
            // The 14 bytes are page size (4), ECC size (2), setup position (4) and data start (4).
            stream.read(fields, 14);
            m_pageSize = static_cast<std::uint32_t>(mz90Le(fields, 4));
            m_eccSize = static_cast<std::uint16_t>(mz90Le(fields + 4, 2));
            base = mz90Le(fields + 6, 4);
            m_dataStart = static_cast<std::uint32_t>(mz90Le(fields + 10, 4));
        }
        else
        {
            // Words, not the header's bytes: they would tell the user nothing.
            report(ulvo::translate("Invalid file header: %0")
                       .arg(ulvo::translate("the file is neither an MZ90 log nor an MZ90 setup")));
            return false;
        }
        // Eleven bytes: tick period (1), record table start and end (2 each), section start (2)
        // and section end (4). The positions count from the start of the setup, hence the added
        // base.
        const std::vector<std::uint8_t> fields = mz90Read(stream, base + 19, 11);
        m_tickPeriod = fields[0];
        const auto tableStart = static_cast<std::uint16_t>(mz90Le(&fields[1], 2) + base);
        const auto tableEnd = static_cast<std::uint16_t>(mz90Le(&fields[3], 2) + base);
        const auto sectionStart = static_cast<std::uint16_t>(mz90Le(&fields[5], 2) + base);
        const auto sectionEnd = static_cast<std::uint32_t>(mz90Le(&fields[7], 4) + base);
        if (tableStart > tableEnd)
            throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
        m_rawTable = mz90Read(stream, tableStart, tableEnd - tableStart);
        m_channelCodes.clear();
        m_ticks = 0;
        for (const std::uint8_t byte : m_rawTable)
        {
            if (!query())
                return false;
            // 0xFF separates ticks and is no channel code. A table 01 02 FF 03 FF gives the codes
            // 1, 2, 3 and two ticks; m_rawTable keeps the separators because the logger's table
            // offsets count them.
            if (byte == 0xFF)
                ++m_ticks;
            else
                m_channelCodes.push_back(byte);
        }
        const std::vector<std::uint8_t> tag = mz90Read(stream, sectionStart, 16);
        if (!query())
            return false;
        // The tag decides here only which wording a bad size is reported with; the section is
        // passed on whole either way.
        const bool compressed = std::memcmp(tag.data(), kCompressedSetupTag, 16) == 0;
        if (sectionEnd < sectionStart || sectionEnd - sectionStart > length)
        {
            report((compressed
                        ? ulvo::translate(
                              "Corrupted log: Invalid size reported for compressed log setup, %0..%1")
                        : ulvo::translate("Corrupted log: Invalid size reported for log setup, %0..%1"))
                       .arg(sectionStart)
                       .arg(sectionEnd));
            return false;
        }
        const std::vector<std::uint8_t> stored = mz90Read(stream, sectionStart, sectionEnd - sectionStart);
        const std::vector<std::uint8_t> section = setupSection(stored, 0, stored.size(), kMz90SetupCapacity);
        if (!query())
            return false;
        return writeSetupSection(section, outputPath);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
        return false;
    }
}

bool MZ90Processor::processSetup(const ulvo::String& setupOrLogPath, const ulvo::String& outputPath,
                                 ContinueQuery query)
{
    bool result = false;
    try
    {
        ulvo::TFileStream stream(setupOrLogPath, ulvo::Win32File::kRead | ulvo::Win32File::kShared);
        result = extractSetup(stream, outputPath, query) && finishSetupOnly(outputPath, &query);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
        result = false;
    }
    // Reached after success, failure and exception alike, so the document does not stay open.
    closeDocument();
    return result;
}

// Fills two lists: m_distinct holds a channel once, in order of first appearance, and m_entries
// has one pointer per table entry. Codes 1, 2, 1 give two distinct channels and three entries, the
// first and last being the same channel. On cancel the lists stay partly filled, so the caller
// must ask the query before using them.
void MZ90Processor::buildChannels(ProtectedSession& document, const ContinueQuery& query)
{
    restartChannels(m_table, m_distinct, m_entries);
    BL5_Item logger = document.root() ? BL5_getItem(document.root(), kLoggerType, 0) : nullptr;
    SourceKindMap kinds;
    if (logger)
        buildSourceKindMap(kinds, logger);
    for (const std::uint8_t code : m_channelCodes)
    {
        if (!query())
            return;
        MZ90Channel& channel = m_table[code];
        if (!channel.seen)
        {
            channel.seen = true;
            m_distinct.push_back(&channel);
            // Code 0 has no source; the other codes count from 1, so code 1 takes source index 0.
            channel.name = code == 0 ? ulvo::String(L"UNDEFINED")
                                     : legacySourceName(logger, kinds.kind3Sources, code - 1);
            channel.rate = logger ? legacyRateOf(logger, channel.name) : 255;
        }
        m_entries.push_back(&channel);
    }
}

// Takes back the samples of an unfinished cycle so that channels stay aligned. The cursor is the
// next entry to fill: at 3, entries 2, 1 and 0 each lose their last sample, and a channel with two
// of those entries loses two. Without a query it runs through and returns true.
bool MZ90Processor::dropPartialCycle(std::size_t& cursor, const ContinueQuery* query)
{
    while (cursor > 0)
    {
        --cursor;
        m_entries[cursor]->dropLast();
        if (query && !(*query)())
            return false;
    }
    return true;
}

void MZ90Processor::keepMarker(std::uint8_t code, std::uint64_t time)
{
    BeaconRecord record;
    record.bytes[0] = code;
    record.time = static_cast<std::uint32_t>(time);
    m_beacons.push_back(record);
}

// Reads page by page, first finding where the ring's oldest data begins if the first valid marker
// has bit 0x80 set, then decoding from there. `cycles` counts the completed rounds of the record
// table and serves as the clock for beacons and markers.
bool MZ90Processor::readLogBlocks(ProtectedSession&, ulvo::TFileStream& stream, int& cycles,
                                  const ContinueQuery& query)
{
    report(ulvo::translate("Processing Log..."));
    const std::uint64_t cycleTicks = std::uint64_t{m_tickPeriod} * m_ticks;
    std::uint64_t offset = cycleTicks * static_cast<std::uint64_t>(cycles);
    // The reader loads from wherever the stream stands, so the stream must be at the data start
    // before the first chunk.
    stream.seek(m_dataStart, 0);
    MZ90PageReader reader(stream, m_pageSize, m_eccSize, m_dataStart, this);
    const std::uint64_t total = reader.dataSize();
    const std::uint64_t pageLength = std::uint64_t{m_pageSize} + m_eccSize;
    const auto fileLength = static_cast<std::uint64_t>(stream.size());
    std::uint64_t remaining = total;
    std::vector<std::uint8_t> chunk(m_pageSize);
    std::uint16_t last = 0xFFFF;
    bool seenValid = false;
    bool seeking = false;
    bool stopSet = false;
    std::int64_t firstPosition = 0;
    std::uint32_t invalid = 0;
    std::int64_t invalidPosition = 0;
    std::size_t rawPosition = 0;
    std::size_t cursor = 0;
    long lastPermille = -1;
    bool failed = false;
    // A marker with 0xFF in either byte counts as invalid, such as 0x03FF or 0xFF03.
    const auto invalidMarker = [](std::uint16_t m) { return (m & 0xFF) == 0xFF || (m >> 8) == 0xFF; };
    while (readChunk(reader, chunk.data(), chunk.size(), remaining, failed))
    {
        if (failed)
        {
            report(ulvo::translate("Error reading from the raw log binary."));
            return false;
        }
        if (!query())
            return false;
        const auto marker = tripleStoredValue(chunk.data());
        if (!marker)
        {
            report(ulvo::translate("Unrecoverable corruption of block marker."));
            return false;
        }
        const std::uint16_t m = *marker;
        const std::int64_t position = reader.currentPagePosition();
        if (!seenValid)
        {
            if (!invalidMarker(m))
            {
                last = m;
                seenValid = true;
                // Bit 0x80 in the first valid marker starts the search for the ring's beginning.
                // Its position is kept in case the search finds no change and decoding has to
                // start here after all.
                if (m & 0x80)
                {
                    firstPosition = position;
                    seeking = true;
                }
            }
        }
        else if (m == last)
        {
        }
        else if (seeking)
        {
            if (!invalidMarker(m))
            {
                // A change in the low seven bits marks the beginning: 0x0181 followed by 0x0182
                // stops the search, 0x0181 followed by 0x0281 does not. Reading goes on from this
                // block, wraps at the file's end and stops on coming back to this position.
                if ((m & 0x7F) != (last & 0x7F))
                {
                    reader.setStopPosition(position);
                    stopSet = true;
                    seeking = false;
                    // The whole ring is still to be decoded, less this block, which is already in
                    // the chunk.
                    remaining = total - chunk.size();
                }
                last = m;
            }
        }
        else
        {
            // An invalid marker or a new high byte breaks the sample sequence, so the unfinished
            // cycle goes and the table starts over. Beacon times from here on count from the
            // cycles completed so far. A change in the low byte alone lets the cycle run on across
            // blocks.
            if (invalidMarker(m) || (m >> 8) != (last >> 8))
            {
                if (!dropPartialCycle(cursor, &query))
                    return false;
                rawPosition = 0;
                offset = cycleTicks * static_cast<std::uint64_t>(cycles);
            }
            if (!invalidMarker(m))
                last = m;
        }
        if (seeking)
        {
            if (reader.nearEnd())
            {
                // One pass throughout: decode from the first valid block to the end of the data.
                seeking = false;
                if (!reader.seekAndLoad(firstPosition))
                {
                    report(ulvo::translate("Error reading from the raw log binary."));
                    return false;
                }
                // Whole pages from the first valid block to the file's end, counted without their
                // ECC bytes. seekAndLoad has already loaded the first of them, and the next read
                // takes it from the buffer.
                remaining =
                    (fileLength - static_cast<std::uint64_t>(firstPosition)) / pageLength * m_pageSize;
            }
            continue;
        }
        if (invalidMarker(m))
        {
            if (invalid == 0)
                invalidPosition = position;
            ++invalid;
            continue;
        }
        if (invalid > 0)
        {
            report(ulvo::translate("Skipped %0 invalid blocks at stream position %1.")
                       .arg(invalid)
                       .arg(mz90Hex(static_cast<std::uint64_t>(invalidPosition), 16)));
            invalid = 0;
        }
        // The stop position lies behind the first page, so standing at the data start again means
        // the reader has wrapped. The marker gets the time of the cycles completed by then.
        if (stopSet && position == static_cast<std::int64_t>(m_dataStart))
        {
            report(ulvo::translate("Inserting loop marker."));
            keepMarker(4, cycleTicks * static_cast<std::uint64_t>(cycles));
        }
        const auto tableOffset = tripleStoredValue(chunk.data() + 6);
        if (!tableOffset)
        {
            report(ulvo::translate("Unrecoverable record table offset marker."));
            return false;
        }
        std::size_t at = 12;
        bool ended = false;
        // Beacon records take 12 bytes each and end with a marker of three words, all ones. If
        // fewer than 12 bytes remain with no marker found, `ended` stays false and no samples are
        // taken from the block.
        while (chunk.size() - at >= 12)
        {
            int endWords = 0;
            int allOnes = 0;
            for (int w = 0; w < 3; ++w)
            {
                const std::uint8_t low = chunk[at + 2 * w];
                const std::uint8_t high = chunk[at + 2 * w + 1];
                allOnes += low == 0xFF && high == 0xFF;
                // A word still counts towards the end marker if each of its bytes has at most one
                // zero bit, and two such words are enough. FF FF FE FF FF FF has two exact words
                // and three near ones, so it ends the table with a warning.
                endWords +=
                    (low == 0xFF && high == 0xFF) || (std::popcount(low) >= 7 && std::popcount(high) >= 7);
            }
            if (allOnes == 3)
                ended = true;
            else if (endWords >= 2)
            {
                report(ulvo::translate("Corrupted end of beacon table marker detected, continuing."));
                ended = true;
            }
            if (ended)
            {
                at += 6;
                break;
            }
            BeaconRecord record = BeaconRecord::fromBytes(chunk.data() + at);
            // The offset moves the record's own time behind the cycles completed before the
            // current run of blocks.
            record.time += static_cast<std::uint32_t>(offset);
            m_beacons.push_back(record);
            at += 12;
            if (!query())
                return false;
        }
        if (ended && chunk.size() - at >= 2)
        {
            const std::uint8_t* sample = chunk.data() + at;
            // Points at the last byte, so `sample < end` guarantees the two bytes append reads; a
            // single odd byte at the end is left alone.
            const std::uint8_t* end = chunk.data() + chunk.size() - 1;
            // A position at a tick separator stands for the next sample's slot, as the logger counts it.
            while (rawPosition < m_rawTable.size() && m_rawTable[rawPosition] == 0xFF)
                ++rawPosition;
            // The logger states at which table position the block's samples begin. If that differs
            // from the expected one, samples are missing, and dealing them on would put them in
            // the wrong channels. Before the first full cycle this is not reported, as the data
            // may begin in mid-cycle.
            if (*tableOffset != rawPosition)
            {
                if (cycles > 0)
                {
                    report(ulvo::translate(
                               "Record table offset mismatch detected (logger: 0x%0, expected: 0x%1).")
                               .arg(mz90Hex(*tableOffset, 4))
                               .arg(mz90Hex(rawPosition, 4)));
                    keepMarker(3, cycleTicks * static_cast<std::uint64_t>(cycles));
                }
                dropPartialCycle(cursor, nullptr);
                rawPosition = 0;
                // Skips the rest of the logger's current cycle so that the next sample belongs to
                // entry 0. With the table 01 02 FF 03 and offset 1, positions 1 and 3 hold
                // samples, so four bytes are passed over.
                for (std::size_t p = *tableOffset; p < m_rawTable.size() && sample < end; ++p)
                    if (m_rawTable[p] != 0xFF)
                        sample += 2;
            }
            while (sample < end)
            {
                while (rawPosition < m_rawTable.size() && m_rawTable[rawPosition] == 0xFF)
                    ++rawPosition;
                // append moves `sample` on by one word. `cursor` counts entries while
                // `rawPosition` also counts separators: in the table 01 FF 02, entry 1 stands at
                // raw position 2.
                m_entries[cursor]->append(sample);
                if (++cursor == m_entries.size())
                {
                    cursor = 0;
                    ++cycles;
                    rawPosition = 0;
                }
                else
                    ++rawPosition;
                if (!query())
                    return false;
            }
        }
        const double fraction =
            total ? static_cast<double>(total - remaining) / static_cast<double>(total) : 1.0;
        const long permille = std::lround(std::floor(fraction * 1000));
        // Progress goes out only when the thousandth changes, not for each block.
        if (permille != lastPermille)
        {
            lastPermille = permille;
            progress(fraction);
        }
    }
    // The data may end in mid-cycle; what was stored of that cycle goes, too.
    if (!dropPartialCycle(cursor, &query))
        return false;
    writeMarkers(m_beacons, true, query);
    return true;
}

bool MZ90Processor::processLog(const ulvo::String& logPath, const ulvo::String& outputPath,
                               ContinueQuery query)
{
    bool result = false;
    try
    {
        result = runLog(logPath, outputPath, query);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing data: %0").arg(exceptionText(error)));
        result = false;
    }
    deleteSpillFiles(m_distinct);
    closeDocument();
    return result;
}

bool MZ90Processor::runLog(const ulvo::String& logPath, const ulvo::String& outputPath,
                           const ContinueQuery& query)
{
    ulvo::TFileStream stream(logPath, ulvo::Win32File::kRead | ulvo::Win32File::kShared |
                                          ulvo::Win32File::kSequentialScan);
    if (!extractSetup(stream, outputPath, query))
    {
        // A cancelled run also returns false, but is not an error to report.
        if (query())
            report(ulvo::translate("Error processing setup."));
        return false;
    }
    if (m_pageSize == 0)
    {
        report(ulvo::translate("Invalid file header: %0").arg(ulvo::translate("page size 0")));
        return false;
    }
    logger::checkLoggerGeometry(m_pageSize, m_eccSize);
    // readLogBlocks indexes the entries without checking for an empty list, so an empty table has
    // to stop here.
    if (m_channelCodes.empty())
    {
        report(ulvo::translate("Record table is empty."));
        return false;
    }
    // Must come before buildChannels, which takes the channel names and rates from the session's
    // logger item.
    if (!openProcessedSetup(ulvo::translate("Error opening processed brindle setup.")))
        return false;
    buildChannels(m_session, query);
    if (!query())
        return false;
    int cycles = 0;
    if (!readLogBlocks(m_session, stream, cycles, query))
    {
        if (query())
            report(ulvo::translate("An error occurred processing the log."));
        return false;
    }
    if (!query())
        return false;
    // Also keeps `cycles - 1` below from going negative and turning into a huge unsigned number.
    if (cycles == 0)
    {
        report(ulvo::translate("The log does not contain any valid data."));
        return false;
    }
    report(ulvo::translate("Generating VMF..."));
    const auto runTime =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(cycles - 1) * m_tickPeriod * 100);
    logNotes.setLoggerTypeCode(kLoggerType);
    writeChannels(m_distinct, runTime, query);
    if (!query())
        return false;
    writeNotes();
    if (!query())
        return false;
    report(ulvo::translate("Writing file (this may take a while)..."));
    return saveTo(outputPath);
}

} // namespace ryn::legacy
