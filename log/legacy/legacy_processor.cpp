/*
 * Carries the steps that the derived processors share when they turn a downloaded setup and log
 * into a saved document. The setup section is cut out of the file, expanded if it carries the
 * compression tag, written to the work file in m_work and opened from there in m_session.
 * Channels, rates, markers and notes are added to that open document, and saveTo writes it to a
 * second work file that is renamed to the output path. The order matters, because a step works on
 * what earlier ones left in m_work, m_session or logNotes. Failures are either reported with a
 * false result or thrown for the caller to report.
 */
#include "legacy_processor.h"

#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_lzrw1.h"
#include "ulvo_stringarg.h"

#include <cstdio>
#include <cstring>

namespace ryn::legacy
{

namespace
{

[[noreturn]] void throwBadHeader()
{
    throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
}

} // namespace

std::uint8_t headerByte(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // An offset equal to the size is already out of range, so an empty file fails on its first
    // header read.
    if (offset >= bytes.size())
        throwBadHeader();
    return bytes[offset];
}

std::uint16_t headerLe16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    if (offset + 2 > bytes.size())
        throwBadHeader();
    // The low byte comes first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t headerLe32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        throwBadHeader();
    // Each byte is widened to an unsigned 32-bit value before its shift, because a plain byte
    // promotes to int and a shift by 24 could then reach the sign bit.
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

LegacyProcessor::LegacyProcessor(std::uint16_t loggerType) : m_loggerType(loggerType) {}

LegacyProcessor::~LegacyProcessor()
{
    closeDocument();
}

ulvo::String LegacyProcessor::exceptionText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const ulvo::Exception*>(&error))
        return own->message();
    return ulvo::fromUtf8(error.what());
}

std::vector<std::uint8_t> LegacyProcessor::setupSection(const std::vector<std::uint8_t>& file,
                                                        std::uint64_t start, std::uint64_t end,
                                                        std::size_t capacity)
{
    // Checked before a pointer into the file is formed. An end equal to the file size is allowed,
    // and a start equal to the end gives an empty section.
    if (start > end || end > file.size())
        throw ulvo::Exception(ulvo::translate("Invalid setup file header."));
    // sizeof counts the terminating zero, so 17 - 1 leaves the 16 characters of the tag.
    const std::size_t tag = sizeof kCompressedSetupTag - 1;
    const auto* from = reinterpret_cast<const char*>(file.data() + start);
    if (end - start < tag || std::memcmp(from, kCompressedSetupTag, tag) != 0)
        return {file.begin() + static_cast<std::ptrdiff_t>(start),
                file.begin() + static_cast<std::ptrdiff_t>(end)};
    // One byte of room tells a section that would expand beyond the capacity.
    std::vector<std::uint8_t> out(capacity + 1);
    const std::uint64_t written =
        ulvo::lzrw1Decompress(from + tag, reinterpret_cast<char*>(out.data()), end - start - tag, out.size());
    if (written > capacity)
        throw ulvo::Exception(ulvo::translate("Corrupted file in Decompress()."));
    out.resize(written);
    return out;
}

bool LegacyProcessor::writeSetupSection(const std::vector<std::uint8_t>& section,
                                        const ulvo::String& outputPath)
{
    try
    {
        m_work = std::make_unique<logger::WorkFile>(outputPath);
        m_work->write(section.data(), section.size());
    }
    catch (const ulvo::Exception&)
    {
        // With m_work empty again, openProcessedSetup fails instead of opening a partly written
        // section.
        m_work.reset();
        report(ulvo::translate("Cannot open output file."));
        return false;
    }
    return true;
}

bool LegacyProcessor::openProcessedSetup(const ulvo::String& failureText)
{
    if (m_work && m_session.openPath(m_work->path()) == BL5_OK)
        return true;
    report(failureText);
    return false;
}

// Gives null both when no document is open and when its root has no item of this logger type, so
// callers have to test the result.
BL5_Item LegacyProcessor::loggerItem() const
{
    return m_session.root() ? BL5_getItem(m_session.root(), m_loggerType, 0) : nullptr;
}

// A null parent takes the same path as a failed append, so callers can use the returned item
// without testing it.
BL5_Item LegacyProcessor::appendChecked(BL5_Item parent, std::uint16_t tid)
{
    BL5_Item item = parent ? Brindle5::Item::appendItem(parent, tid) : nullptr;
    if (!item)
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
    return item;
}

// Goes over the list twice, so the data items and the rate items follow the same channel order. A
// refused query leaves the document partly filled and the run time notes unset without telling the
// caller, who therefore has to ask the query again before saving.
void LegacyProcessor::writeChannels(const std::vector<LegacyChannel*>& channels, std::uint32_t runTime,
                                    const ContinueQuery& query)
{
    if (channels.empty())
        return;
    BL5_Item logger = loggerItem();
    if (!logger)
        throw ulvo::Exception(ulvo::translate("Logger root node not found in setup file"));
    vmf::writeValue<std::uint32_t>(logger, vmf::kVidRunTime, runTime);
    std::uint64_t samples = 0;
    for (LegacyChannel* channel : channels)
    {
        if (!query())
            return;
        channel->finish();
        samples += channel->sampleCount();
        BL5_Item item = appendChecked(logger, vmf::kTidData);
        vmf::writeText(item, vmf::kVidName, channel->name);
        if (channel->insertInto(item) != BL5_OK)
            throw ulvo::Exception(
                ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
    }
    // The rates that came with the setup are replaced as a whole. Whatever is needed from them,
    // such as channel->rate, must have been read before this point.
    BL5_deleteItems(logger, vmf::kTidRate);
    for (LegacyChannel* channel : channels)
    {
        if (!query())
            return;
        BL5_Item rate = appendChecked(logger, vmf::kTidRate);
        vmf::writeText(rate, vmf::kVidName, channel->name);
        vmf::writeValue<std::uint8_t>(rate, vmf::kVidEightBit, 0);
        // 255 stands for a rate without a table index; the item then keeps only its name and the
        // eight-bit value.
        if (channel->rate != 255)
            vmf::writeValue<std::uint8_t>(rate, vmf::kVidTableIndex, channel->rate);
    }
    setRunTimeNotes(runTime, samples);
}

void LegacyProcessor::setRunTimeNotes(std::uint64_t milliseconds, std::uint64_t samples)
{
    logNotes.setLoggerTypeCode(m_loggerType);
    // Milliseconds times 1,000,000 are nanoseconds: 1500 ms becomes 1,500,000,000.
    logNotes.setRunTime(TimeValue(static_cast<std::int64_t>(milliseconds) * 1000000));
    logNotes.setTotalSamples(samples);
}

// Lowers `count` so that the markers already in the document plus the new ones stay within
// kMaxMarkers. With 65,000 present and 1,000 to add, 66,000 is over the limit, `count` becomes 535
// and the message names 66,000 and 65,535.
bool LegacyProcessor::capMarkers(BL5_Item logger, std::size_t& count)
{
    const auto existing = static_cast<std::size_t>(BL5_getItemCount(logger, vmf::kTidMarker));
    if (existing + count <= kMaxMarkers)
        return false;
    // The comparison comes first because the subtraction is unsigned and would wrap if the
    // document already held more than the maximum.
    const std::size_t kept = existing >= kMaxMarkers ? 0 : kMaxMarkers - existing;
    report(ulvo::translate("Attempting to insert an excessive beacon count %0.  Truncating to %1")
               .arg(static_cast<unsigned long long>(existing + count))
               .arg(static_cast<unsigned long long>(existing + kept)));
    count = kept;
    return true;
}

void LegacyProcessor::writeMarkers(const std::vector<BeaconRecord>& records, bool undatedWhenNoMonth,
                                   const ContinueQuery& query)
{
    report(ulvo::translate("Adding beacons/markers..."));
    BL5_Item logger = loggerItem();
    if (!logger || records.empty())
        return;
    std::size_t count = records.size();
    capMarkers(logger, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!query())
            return;
        const BeaconRecord& beacon = records[i];
        const std::uint8_t* b = beacon.bytes.data();
        vmf::MarkerRecord record;
        // The year byte counts from 2000, so 7 gives 2007; byte 7 of the record counts hundredths
        // of a second, so 99 gives 990 ms.
        record.year = static_cast<std::uint16_t>(b[1] + 2000);
        record.month = b[2];
        record.day = b[3];
        record.hours = b[4];
        record.minutes = b[5];
        record.seconds = b[6];
        record.milliseconds = static_cast<std::uint16_t>(b[7] * 10);
        record.beaconCode = b[0];
        record.type = b[0];
        record.time = beacon.time;
        // The clock fields are filled in either way; the flags passed below tell writeMarkerItem
        // whether the date belongs to the marker.
        const bool dated = !undatedWhenNoMonth || b[2] != 0;
        vmf::File::writeMarkerItem(appendChecked(logger, vmf::kTidMarker), record,
                                   dated ? vmf::kMarkerClock | vmf::kMarkerType : vmf::kMarkerType);
    }
}

// The text goes into a notes item nested in another notes item. Either one is reused if present
// and appended if not, so a setup that already has notes does not get a second set. Call it once
// logNotes is complete and before saveTo, since later changes to the notes would not reach the
// saved document.
void LegacyProcessor::writeNotes()
{
    logNotes.stampApplication();
    logNotes.stampCreated();
    logNotes.touchModified();
    BL5_Item root = m_session.root();
    if (!root)
        return;
    BL5_Item outer = BL5_getItem(root, vmf::kTidNotes, 0);
    if (!outer)
        outer = Brindle5::Item::appendItem(root, vmf::kTidNotes);
    BL5_Item inner = outer ? BL5_getItem(outer, vmf::kTidNotes, 0) : nullptr;
    if (outer && !inner)
        inner = Brindle5::Item::appendItem(outer, vmf::kTidNotes);
    if (!inner)
        return;
    ulvo::String xml;
    logNotes.toXml(xml);
    vmf::writeText(inner, vmf::kVidText, xml);
}

bool LegacyProcessor::saveTo(const ulvo::String& outputPath, const ulvo::String& failureText)
{
    logger::WorkFile saved(outputPath);
    const int result = m_session.savePath(saved.path());
    progress(1.0);
    if (result != BL5_OK)
    {
        // The library's error text is filled in only where the message has a %0 placeholder; a
        // caller's text without one is reported as it is.
        const ulvo::String text = failureText.empty() ? ulvo::translate("Brindle Error: %0") : failureText;
        report(text.Contains(L"%0") ? ulvo::String(text.arg(BL5_lastErrorString(m_session.handle()))) : text);
        return false;
    }
    // Renaming comes last, so the output path is touched only after the whole document has been
    // saved.
    if (std::rename(ulvo::toUtf8(saved.path()).c_str(), ulvo::toUtf8(outputPath).c_str()) != 0)
    {
        report(ulvo::translate("Cannot open output file."));
        return false;
    }
    return true;
}

// Needs a work file from a successful writeSetupSection, because m_work is used here without a
// test. A null query means that the conversion cannot be stopped.
bool LegacyProcessor::finishSetupOnly(const ulvo::String& outputPath, const ContinueQuery* query)
{
    if (query && !(*query)())
        return false;
    if (m_session.openPath(m_work->path()) == BL5_OK)
    {
        if (query && !(*query)())
            return false;
        writeNotes();
        if (saveTo(outputPath))
            return true;
    }
    // The section itself is the result when it does not open as a document.
    m_session.close();
    // A failed save arrives here as well as a failed open. The session is closed first so that it
    // no longer holds the file being renamed.
    if (std::rename(ulvo::toUtf8(m_work->path()).c_str(), ulvo::toUtf8(outputPath).c_str()) != 0)
    {
        report(ulvo::translate("Cannot open output file."));
        return false;
    }
    return true;
}

void LegacyProcessor::closeDocument()
{
    // The session was opened on the work file's path, so it is closed before the work file is
    // released.
    m_session.close();
    m_work.reset();
}

void LegacyProcessor::deleteSpillFiles(const std::vector<LegacyChannel*>& channels)
{
    for (LegacyChannel* channel : channels)
        channel->deleteSpillFile();
}

} // namespace ryn::legacy
