/*
 * Converts a setup file, a data file and a beacon file into one document. extractSetup reads the
 * frame layout from the setup header and leaves the channel order in m_numbers; runLog then deals
 * the data frames into one byte buffer per channel number, using the markers between frames to
 * detect new segments, gaps and the point where a looped memory wraps. A frame counts only once a
 * valid marker follows it, which is why buffer sizes are saved after each accepted frame and
 * restored when one is rejected. Beacons are placed last, because their times need the table of
 * segment start times built while reading.
 */
#include "legacy_rk1processor.h"

#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <fstream>

namespace ryn::legacy
{

namespace
{

constexpr std::size_t kRk1SetupCapacity = 65535;

// The data file through a 1 MiB chunk buffer, read ahead sequentially.
class Rk1Data
{
public:
    // The chunk starts out empty, so the first take() causes the first read.
    explicit Rk1Data(const ulvo::String& path)
        : m_stream(path,
                   ulvo::Win32File::kRead | ulvo::Win32File::kShared | ulvo::Win32File::kSequentialScan),
          m_fileLeft(static_cast<std::uint64_t>(m_stream.size())), m_chunk(kChunk)
    {
    }
    std::uint64_t length() const { return m_length; }
    // Counts the bytes still in the file plus the unread rest of the chunk.
    std::uint64_t left() const { return m_fileLeft + (m_chunkSize - m_chunkAt); }
    std::uint64_t consumed() const { return m_consumed; }
    // Has no end check of its own: callers compare left() with the bytes they need first, because
    // at the end of the file a refill brings nothing new.
    std::uint8_t take()
    {
        if (m_chunkAt == m_chunkSize)
            refill();
        ++m_consumed;
        return m_chunk[m_chunkAt++];
    }
    void skip(std::size_t n)
    {
        while (n-- > 0)
            take();
    }
    // Markers are stored high byte first: 0x03 0x05 gives 0x0305. Too little data gives 0xFFFF,
    // the same value as a marker whose bytes are both 0xFF, so callers handle the two cases
    // together.
    std::uint16_t marker()
    {
        if (left() < 2)
            return 0xFFFF;
        // Taken in a statement of its own, because the operands of | have no fixed order of
        // evaluation and the bytes could otherwise be swapped.
        const std::uint16_t high = take();
        return static_cast<std::uint16_t>(high << 8 | take());
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    void refill()
    {
        m_chunkSize = static_cast<std::size_t>(std::min<std::uint64_t>(m_fileLeft, kChunk));
        m_stream.read(m_chunk.data(), static_cast<std::int64_t>(m_chunkSize));
        m_fileLeft -= m_chunkSize;
        m_chunkAt = 0;
    }

    ulvo::TFileStream m_stream;
    std::uint64_t m_fileLeft;
    // Must stay declared after m_fileLeft, since members are initialized in declaration order. It
    // keeps the full size while m_fileLeft shrinks.
    std::uint64_t m_length = m_fileLeft;
    std::vector<std::uint8_t> m_chunk;
    std::size_t m_chunkSize = 0;
    std::size_t m_chunkAt = 0;
    std::uint64_t m_consumed = 0;
};

} // namespace

RK1Processor::RK1Processor() : LegacyProcessor(kLoggerType) {}

void RK1Processor::setLoggerInfo(const std::string& name, const std::string& version, int serial)
{
    logNotes.stampApplication();
    logNotes.setLoggerTypeCode(kLoggerType);
    logNotes.setLoggerName(ulvo::fromCodePage(name, 1252));
    logNotes.setLoggerVersion(ulvo::fromCodePage(version, 1252));
    logNotes.setLoggerSerial(ulvo::String::Format(L"%d", serial));
}

bool RK1Processor::extractSetup(const ulvo::String& setupPath, const ulvo::String& outputPath)
{
    if (!std::ifstream(ulvo::toUtf8(setupPath), std::ios::binary))
    {
        report(ulvo::translate("Cannot open setup file."));
        return false;
    }
    try
    {
        const std::vector<std::uint8_t> file = logger::readFileBytes(setupPath);
        m_frameLength = headerLe16(file, 20);
        m_tickPeriod = headerByte(file, 22);
        // Shifts the numbers of table entries below 0x80 when the header field at 29 is not zero.
        const std::uint8_t offset = headerLe16(file, 29) ? 28 : 0;
        const std::uint16_t tableStart = headerLe16(file, 33);
        const std::uint16_t tableEnd = headerLe16(file, 35);
        m_sectionStart = headerLe16(file, 39);
        // A section start of 0 is refused here because runLog later copies m_sectionStart - 1
        // bytes, which would wrap to a huge count.
        if (m_sectionStart == 0 || tableStart > tableEnd || tableEnd > file.size())
            throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
        m_numbers.clear();
        m_highest = 0;
        for (std::size_t i = tableStart; i < tableEnd; ++i)
        {
            const std::uint8_t b = file[i];
            if (b == 0xFF)
                continue;
            // With an offset of 28, entry 1 becomes number 28, while entry 0x85 becomes number 5
            // whatever the offset is. A number may occur more than once; its channel then gets
            // several values per frame.
            const auto number = static_cast<std::uint8_t>(b >= 0x80 ? b - 128 : b - 1 + offset);
            m_numbers.push_back(number);
            m_highest = std::max(m_highest, number);
        }
        // Each table entry takes one 16-bit value in a frame, so 8 entries need a frame length of
        // 16. runLog relies on this match when it checks for frameLength bytes and then takes two
        // per entry.
        if (m_frameLength != 2 * m_numbers.size())
            throw ulvo::Exception(ulvo::translate("Invalid frame length %0 for %1 channels")
                                      .arg(m_frameLength)
                                      .arg(static_cast<unsigned long long>(m_numbers.size())));
        return writeSetupSection(setupSection(file, m_sectionStart, file.size(), kRk1SetupCapacity),
                                 outputPath);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
        return false;
    }
}

bool RK1Processor::processSetup(const ulvo::String& setupPath, const ulvo::String& outputPath)
{
    bool result = false;
    try
    {
        result = extractSetup(setupPath, outputPath) && finishSetupOnly(outputPath, nullptr);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing setup: %0").arg(exceptionText(error)));
    }
    // Reached after success and failure alike, so that no session or work file outlives the call.
    closeDocument();
    return result;
}

// Cuts each buffer back to its size at the last saveSizes, which removes the frame just read
// however many values a channel had in it. A second call in a row changes nothing.
void RK1Processor::dropFrame()
{
    for (std::size_t i = 0; i < m_buffers.size(); ++i)
        m_buffers[i].resize(m_saved[i]);
}

void RK1Processor::saveSizes()
{
    for (std::size_t i = 0; i < m_buffers.size(); ++i)
        m_saved[i] = m_buffers[i].size();
}

bool RK1Processor::processLog(const ulvo::String& dataPath, const ulvo::String& beaconPath,
                              const ulvo::String& setupPath, const ulvo::String& outputPath)
{
    report(ulvo::translate("Checking downloaded files"));
    if (!std::ifstream(ulvo::toUtf8(dataPath), std::ios::binary))
    {
        report(ulvo::translate("Cannot open data file."));
        return false;
    }
    if (!std::ifstream(ulvo::toUtf8(beaconPath), std::ios::binary))
    {
        report(ulvo::translate("Cannot open beacon file."));
        return false;
    }
    bool result = false;
    try
    {
        result = runLog(dataPath, beaconPath, setupPath, outputPath);
    }
    catch (const std::exception& error)
    {
        report(ulvo::translate("Error processing data: %0").arg(exceptionText(error)));
        result = false;
    }
    closeDocument();
    return result;
}

bool RK1Processor::runLog(const ulvo::String& dataPath, const ulvo::String& beaconPath,
                          const ulvo::String& setupPath, const ulvo::String& outputPath)
{
    Rk1Data data(dataPath);
    const std::uint64_t dataLength = data.length();
    const std::vector<std::uint8_t> beacons = logger::readFileBytes(beaconPath);
    if (!extractSetup(setupPath, outputPath))
        return false;
    if (m_numbers.empty())
    {
        report(ulvo::translate("Record table is empty."));
        return false;
    }
    // The buffers are indexed by channel number, not by table position, so numbers that the table
    // lacks leave empty buffers that are skipped when writing. m_saved must keep the same length
    // for dropFrame and saveSizes.
    m_buffers.assign(std::size_t{m_highest} + 1, {});
    m_saved.assign(m_buffers.size(), 0);
    std::vector<std::size_t> wrapOffsets(m_buffers.size(), 0);
    progress(0.01);
    report(ulvo::translate("Reading data"));
    if (!openProcessedSetup(ulvo::translate("Error processing brindle setup.")))
        return false;
    BL5_Item logger = loggerItem();
    if (!logger)
        throw ulvo::Exception(ulvo::translate("Logger root node not found in setup file"));
    report(ulvo::translate("Processing data"));
    const std::uint32_t frameLength = m_frameLength;
    std::int64_t framesInFile = 0;
    // Skips whole frames until a marker other than 0xFFFF turns up. The length check covers the
    // frame and its marker, so a 0xFFFF seen inside the loop was really read from the file; one
    // that is returned means the data has run out.
    const auto resync = [&]() -> std::uint16_t
    {
        for (;;)
        {
            if (data.left() < frameLength + 2)
                return 0xFFFF;
            data.skip(frameLength);
            --framesInFile;
            const std::uint16_t m = data.marker();
            if (m != 0xFFFF)
                return m;
        }
    };
    std::uint16_t t = data.marker();
    if (t == 0xFFFF)
        t = resync();
    // The top bit of the first marker tells a looped memory, and the rest is the run in the high
    // byte and the segment in the low byte. 0x8305 means looped, run 3, segment 5, and is
    // remembered as 0x0305 so that beacons can match it.
    const bool loop = (t & 0x8000) != 0;
    if (loop)
        framesInFile = static_cast<std::int64_t>(dataLength / (frameLength + 2));
    const std::uint16_t current = loop ? static_cast<std::uint16_t>(t & 0x7FFF) : t;
    int run = loop ? (t >> 8) & 0x7F : t >> 8;
    int segment = t & 0xFF;
    struct Entry
    {
        std::uint16_t marker;
        std::int64_t time;
    };
    std::vector<Entry> markers{{current, 0}};
    std::int64_t n = 0;
    std::int64_t timeBase = 0;
    bool wrapped = false;
    // The tick period counts tenths of a second: a period of 2 makes a frame last 200 ms.
    const std::int64_t frameMs = std::int64_t{m_tickPeriod} * 100;
    for (;;)
    {
        if (data.left() < frameLength)
            break;
        for (const std::uint8_t number : m_numbers)
        {
            // Samples arrive high byte first and are stored low byte first: 0x12 0x34 is kept as
            // 0x34 0x12.
            const std::uint8_t high = data.take();
            m_buffers[number].push_back(data.take());
            m_buffers[number].push_back(high);
        }
        ++n;
        // No room for a closing marker means that nothing confirms this last frame, so it is
        // discarded.
        if (data.left() < 2)
        {
            dropFrame();
            --n;
            break;
        }
        std::uint16_t m = data.marker();
        if (m == 0xFFFF)
        {
            dropFrame();
            --n;
            m = resync();
        }
        // If resync ran out of data, 0xFFFF gives run 255 here. The run being read is at most 127,
        // so no branch below matches and the loop ends.
        const int mRun = m >> 8;
        if (mRun == run)
        {
            // Same run but another segment: the frame before the marker is discarded and the new
            // segment starts at the time reached so far, counted from timeBase.
            if ((m & 0xFF) != segment)
            {
                segment = m & 0xFF;
                dropFrame();
                --n;
                markers.push_back({m, n * frameMs - timeBase});
            }
        }
        else if (loop && !wrapped && (mRun == run - 1 || (mRun == 127 && run == 0)))
        {
            // The run number has stepped back by one (0 steps back to 127), so what follows is the
            // older lap of the memory. It can happen once per file; a second step back ends the
            // loop.
            segment = m & 0xFF;
            run = mRun;
            // The part read so far is the newer one, so its segments move behind the older lap.
            // With 1000 frames in the file, 400 read and 100 ms per frame, they move by 60,000 ms;
            // a segment met later at frame 450 gets 45,000 - 40,000 = 5000 ms.
            for (Entry& e : markers)
                e.time += (framesInFile - n) * frameMs;
            timeBase = n * frameMs;
            markers.push_back({m, 0});
            for (std::size_t i = 0; i < m_buffers.size(); ++i)
                wrapOffsets[i] = m_buffers[i].size();
            wrapped = true;
        }
        else
            break;
        saveSizes();
        if (dataLength)
            progress(0.99 * static_cast<double>(data.consumed()) / static_cast<double>(dataLength));
    }
    progress(0.99);
    report(ulvo::translate("Writing data"));
    // n frames span n - 1 intervals: 601 frames of 100 ms give 60,000 ms. The test keeps an empty
    // log from giving a negative time.
    const std::uint32_t runTime = n < 1 ? 0 : static_cast<std::uint32_t>((n - 1) * frameMs);
    vmf::writeValue<std::uint32_t>(logger, vmf::kVidRunTime, runTime);
    const std::vector<std::uint8_t> setupFile = logger::readFileBytes(setupPath);
    // The buffer is one byte longer than the copy, so the stored header ends in a zero byte: a
    // section start of 40 copies at most 39 bytes.
    std::vector<std::uint8_t> header(m_sectionStart, 0);
    std::copy_n(setupFile.begin(), std::min<std::size_t>(m_sectionStart - 1u, setupFile.size()),
                header.begin());
    Brindle5::Item(appendChecked(logger, 147))
        .insertData(static_cast<std::uint32_t>(header.size()), header.data());
    std::uint64_t samples = 0;
    for (std::size_t i = 0; i < m_buffers.size(); ++i)
    {
        std::vector<std::uint8_t>& buffer = m_buffers[i];
        if (buffer.empty())
            continue;
        BL5_Item source = BL5_getItem(logger, vmf::kTidSource, static_cast<int>(i));
        const ulvo::String name = source ? vmf::readText(source, vmf::kVidName) : ulvo::String(L"UNDEFINED");
        // Brings the older lap to the front, in step with the shifted marker times above.
        if (wrapped)
            std::rotate(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(wrapOffsets[i]),
                        buffer.end());
        BL5_Item item = appendChecked(logger, vmf::kTidData);
        Brindle5::Item(item).insertData(static_cast<std::uint32_t>(buffer.size()), buffer.data());
        vmf::writeText(item, vmf::kVidName, name);
        samples += buffer.size() / 2;
    }
    setRunTimeNotes(runTime, samples);
    report(ulvo::translate("Processing Beacons"));
    std::vector<std::pair<std::uint8_t, std::uint32_t>> kept;
    // Records are 8 bytes long: a signed time at 0, the code at 4 and the marker of the segment at
    // 6. An incomplete record at the end is ignored.
    for (std::size_t at = 0; at + 8 <= beacons.size(); at += 8)
    {
        const auto time = static_cast<std::int32_t>(headerLe32(beacons, at));
        const std::uint16_t value = headerLe16(beacons, at + 6);
        if (time > static_cast<std::int64_t>(runTime))
            continue;
        // The first segment with the same marker wins, and a beacon whose segment was not met in
        // the data is left out.
        const auto entry =
            std::find_if(markers.begin(), markers.end(), [&](const Entry& e) { return e.marker == value; });
        if (entry == markers.end())
            continue;
        // A beacon at 1500 ms in a segment that starts at 60,000 ms lands at 61,500 ms. The sum is
        // made in 64 bits and clamped, so a negative result becomes 0 instead of wrapping.
        kept.emplace_back(beacons[at + 4], static_cast<std::uint32_t>(
                                               std::clamp<std::int64_t>(time + entry->time, 0, UINT32_MAX)));
    }
    std::size_t count = kept.size();
    capMarkers(logger, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        vmf::MarkerRecord record;
        record.beaconCode = kept[i].first;
        record.time = kept[i].second;
        // The flags are 0 because these beacons carry neither a clock time nor a type, unlike
        // those of writeMarkers.
        vmf::File::writeMarkerItem(appendChecked(logger, vmf::kTidMarker), record, 0);
    }
    writeNotes();
    return saveTo(outputPath);
}

} // namespace ryn::legacy
