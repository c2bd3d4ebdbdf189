/*
 * Writes a new log from chosen channels and a time span of an open one. run() takes the steps in a
 * fixed order: select() settles the channel indexes and where each channel lies in a record,
 * createOutput() opens a temporary file, writeHeader() and writeRecords() fill it, and commit()
 * moves it over the output. Header and records both follow m_selection, so their channel orders
 * agree. While m_temporaryPath is set the destructor deletes that file, which covers a stop as
 * well as an exception.
 */
#include "log_wnlogexporter.h"

#include "log_wnlogfile.h"

#include "os/win32_error.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace ryn
{

namespace
{

template<class T>
void writeWnlogValue(ulvo::TStream& stream, T value, bool bigEndian)
{
    // The bytes go out as they lie in memory, little-endian on the expected host, so only a
    // big-endian log needs the swap.
    if (bigEndian)
        value = wnlogByteSwap(value);
    stream.write(&value, sizeof value);
}

void writeWnlogBlock(ulvo::TStream& stream, const std::string& bytes)
{
    // One length byte and then the text, so a block holds at most 255 bytes; an empty text is a
    // single zero byte.
    const auto length = static_cast<std::uint8_t>(bytes.size());
    stream.write(&length, 1);
    stream.write(bytes.data(), length);
}

} // namespace

// The source and the flag are held by reference and must outlive the exporter. One object serves
// one run: select() appends to lists that it does not clear.
WnlogExporter::WnlogExporter(WnlogFile& source, const LogExportRequest& request,
                             const ProgressReport& progress, const std::atomic<bool>& keepGoing)
    : m_source(source), m_request(request), m_progress(progress), m_keepGoing(keepGoing)
{
}

WnlogExporter::~WnlogExporter()
{
    // An empty path means that no file was created or that commit() has moved it.
    if (m_temporaryPath.empty())
        return;
    m_output.reset();
    ulvo::fs::deleteFile(m_temporaryPath);
}

bool WnlogExporter::run()
{
    // Tested before anything is created: the final move would replace the log that is being read.
    if (m_source.isOpenFile(m_request.outputPath))
        throw ulvo::Exception(ulvo::translate("Cannot overwrite a log file that is open."));
    // A selection that is too long throws here, before there is a file to remove.
    select();
    createOutput();
    writeHeader();
    if (!writeRecords() || !m_keepGoing.load())
        return false;
    // Past this point the output's old content is replaced, hence the look at the flag just
    // before.
    commit();
    report(1.0);
    return m_keepGoing.load();
}

void WnlogExporter::select()
{
    const std::vector<LogChannelInfoPtr>& channels = m_source.channelInfos();
    const std::size_t descriptors = m_source.header().descriptors.size();
    std::map<ulvo::String, std::uint16_t> byName;
    std::uint64_t offset = 0;
    for (const LogChannelInfoPtr& info : channels)
    {
        // A channel without a descriptor cannot be named in the header. Of several channels with
        // one name the last wins.
        if (info->channelIndex >= 0 && static_cast<std::size_t>(info->channelIndex) < descriptors)
            byName[info->name] = static_cast<std::uint16_t>(info->channelIndex);
        // Every channel gets a slice, chosen or not, so that m_slices can be indexed by channel
        // and the offsets add up.
        m_slices.push_back({offset, info->rawSize()});
        offset += info->rawSize();
    }
    // Unknown names are skipped without an error, and a name requested twice is written twice.
    for (const ulvo::String& name : m_request.channelNames)
        if (const auto found = byName.find(name); found != byName.end())
            m_selection.push_back(found->second);
    // Each missing time channel goes to the front, the high one first: a selection of A becomes
    // High, A and then Low, High, A. One that was requested keeps its place.
    for (const std::uint16_t time : {m_source.header().timeHighIndex, m_source.header().timeLowIndex})
        if (std::find(m_selection.begin(), m_selection.end(), time) == m_selection.end())
            m_selection.insert(m_selection.begin(), time);
    // The count is a 16-bit field; a longer selection would write a header that lies.
    if (m_selection.size() > 0xFFFF)
        throw ulvo::Exception(ulvo::translate("Too many channels to export."));
}

void WnlogExporter::createOutput()
{
    ulvo::String folder = ulvo::fs::parentPath(m_request.outputPath);
    if (folder.empty())
        folder = ".";
    // Beside the output, so that taking its place is one rename.
    m_temporaryPath = ulvo::GenerateTemporaryFileName("wnl", folder);
    // The path is stored first, so the destructor knows what to delete if a later step throws.
    m_output = std::make_unique<ulvo::TFileStream>(m_temporaryPath, ulvo::Win32File::kCreate);
}

void WnlogExporter::writeHeader()
{
    const WnlogHeader& header = m_source.header();
    ulvo::TStream& out = *m_output;
    out.write(header.magic(), 4);
    writeWnlogValue(out, header.version, header.bigEndian);
    writeWnlogValue(out, static_cast<std::uint16_t>(m_selection.size()), header.bigEndian);
    // Descriptor texts are copied raw, so units in brackets survive; just the count and the choice
    // of descriptors differ from the source.
    writeWnlogValue(out, header.headerWord, header.bigEndian);
    for (const std::uint16_t index : m_selection)
        writeWnlogBlock(out, header.descriptors[index].rawText);
    writeWnlogBlock(out, header.trailingBlock);
}

// The selection as runs of adjacent bytes of a record, so that a whole record is one copy.
std::vector<WnlogExporter::Slice> WnlogExporter::selectedRuns() const
{
    std::vector<Slice> runs;
    for (const std::uint16_t index : m_selection)
    {
        // With 4-byte channels, the selection 0, 1, 3 gives the runs (0, 8) and (12, 4). The
        // selection 1, 0 stays two runs, since the output order must hold.
        const Slice& slice = m_slices[index];
        if (!runs.empty() && runs.back().offset + runs.back().size == slice.offset)
            runs.back().size += slice.size;
        else
            runs.push_back(slice);
    }
    return runs;
}

bool WnlogExporter::writeRecords()
{
    const std::uint64_t count = m_source.recordCount();
    const std::uint64_t size = m_source.recordSize();
    // Both values are divisors below.
    if (count == 0 || size == 0)
        return m_keepGoing.load();
    const std::vector<Slice> runs = selectedRuns();
    // One run over the full record means all channels in file order: records then go out straight
    // from m_record, without the copy into `picked`.
    const bool wholeRecords = runs.size() == 1 && runs[0].offset == 0 && runs[0].size == size;
    std::uint64_t selectedBytes = 0;
    for (const Slice& run : runs)
        selectedBytes += run.size;
    // Records are read and written in blocks: a call per record costs more than the bytes.
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, kBlockBytes / size);
    // Records of 40 bytes come 26214 to a block. A record larger than kBlockBytes is still read
    // whole, one at a time.
    m_record.resize(perBlock * size);
    std::vector<std::uint8_t> picked(wholeRecords ? 0 : perBlock * selectedBytes);
    // The percent done once records up to `g` are written is (g - 1) * 100 / count.
    std::uint64_t reported = 0;
    // With 250 records, 1 percent gives (250 + 99) / 100 + 1 = 4, and (4 - 1) * 100 / 250 is
    // indeed 1, while 3 records still give 0.
    const auto boundary = [count](std::uint64_t percent) { return (percent * count + 99) / 100 + 1; };
    std::uint64_t next = boundary(1);
    for (std::uint64_t first = 0; first < count; first += perBlock)
    {
        const std::uint64_t n = std::min(perBlock, count - first);
        if (m_source.readAt(m_source.dataStart() + first * size, m_record.data(), n * size) < n * size)
            throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
        const auto inRange = [&](std::uint64_t i)
        {
            const std::int64_t time = m_source.timeOfRecordBuffer(m_record.data() + i * size);
            return m_request.startTime <= time && time <= m_request.endTime;
        };
        // In steps of whole percents, so that progress and a stop come as often as they did.
        for (std::uint64_t from = 0; from < n;)
        {
            // `next` counts from the start of the log, `from` and `to` from the start of the
            // block. The inner max makes each step at least one record long, so the loop moves on.
            const std::uint64_t to = std::min(n, std::max(next, first + from + 1) - first);
            if (wholeRecords)
                writeRangeRuns(from, to, size, inRange);
            else
            {
                // The buffer is refilled from its start in each step; it has room for a block in
                // which every record is in range.
                std::uint8_t* at = picked.data();
                for (std::uint64_t i = from; i < to; ++i)
                    if (inRange(i))
                        for (const Slice& run : runs)
                        {
                            std::memcpy(at, m_record.data() + i * size + run.offset, run.size);
                            at += run.size;
                        }
                m_output->write(picked.data(), at - picked.data());
            }
            from = to;
            startWriteBack();
            if (const std::uint64_t percent = (first + from - 1) * 100 / count; percent > reported)
            {
                // The value stays below 100 here, as (count - 1) * 100 / count does; run() reports
                // the end after the commit.
                reported = percent;
                next = boundary(percent + 1);
                report(static_cast<double>(percent) / 100.0);
            }
            if (!m_keepGoing.load())
                return false;
        }
    }
    return true;
}

// The disk starts on what is written while the rest is read, so that the sync at the end waits
// for little more than the last blocks.
void WnlogExporter::startWriteBack()
{
    const int handle = m_output->file().handle();
    // Seeking by 0 asks for the position without moving it. An error gives -1 and skips the early
    // start, which is merely a help.
    const off_t written = ::lseek(handle, 0, SEEK_CUR);
    if (written < 0 || static_cast<std::uint64_t>(written) < m_writeBackFrom + kWriteBackBytes)
        return;
    ::sync_file_range(handle, static_cast<off_t>(m_writeBackFrom),
                      written - static_cast<off_t>(m_writeBackFrom), SYNC_FILE_RANGE_WRITE);
    // The next range begins where this one ended: after a start at 9 MiB, the next comes at 17 MiB
    // or later.
    m_writeBackFrom = static_cast<std::uint64_t>(written);
}

template<class InRange>
void WnlogExporter::writeRangeRuns(std::uint64_t from, std::uint64_t to, std::uint64_t size,
                                   const InRange& inRange)
{
    // Neighbouring records in range share one write: if records 1, 2 and 4 of a step match, 1 and
    // 2 go out together and 4 alone.
    for (std::uint64_t i = from; i < to;)
    {
        if (!inRange(i))
        {
            ++i;
            continue;
        }
        const std::uint64_t start = i;
        while (i < to && inRange(i))
            ++i;
        m_output->write(m_record.data() + start * size, static_cast<std::int64_t>((i - start) * size));
    }
}

void WnlogExporter::commit()
{
    m_output->flush();
    m_output->close();
    m_output.reset();
    if (!ulvo::fs::moveFile(m_temporaryPath, m_request.outputPath, ulvo::fs::kMoveResetPermissions))
        throw ulvo::WinApiException(ulvo::translate("Failed to save '%0'").arg(m_request.outputPath),
                                    platform::lastError());
    // Cleared only after the move succeeded; when it fails, the exception leaves the path set and
    // the destructor deletes the file.
    m_temporaryPath.clear();
}

void WnlogExporter::report(double fraction) const
{
    // The callback is optional and runs on the exporting thread, so a slow one holds up the
    // export.
    if (m_progress.report)
        m_progress.report(m_progress.userData, fraction);
}

} // namespace ryn
