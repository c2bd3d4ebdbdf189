#pragma once
// The reader of a WNLOG log: a header naming the channels, then fixed-size records of one 32-bit
// word per channel, two of them ("TimeHigh", "TimeLow") a 64-bit count of 100 ns ticks. Opening
// reads only the header and a sparse time index; samples are read through mapped views
// (WnlogCursor), and a time range of chosen channels can be written to a new file.
#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_wnlogheader.h"
#include "log_wnlognotedtimes.h"
#include "log_wnlogviewspans.h"

#include "ulvo_filechangewatch.h"
#include "ulvo_lock.h"
#include "ulvo_mappedfile.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sys/types.h>
#include <vector>

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn
{

class WnlogFile
{
public:
    // Views start at multiples of this, as on the system the format comes from.
    static constexpr std::uint64_t kViewGranularity = 0x10000;
    // Time index entries at most.
    static constexpr std::uint64_t kTimeIndexSize = 8192;

    WnlogFile();
    ~WnlogFile();
    WnlogFile(const WnlogFile&) = delete;
    WnlogFile& operator=(const WnlogFile&) = delete;

    void setUnitSystem(std::shared_ptr<ulvo::units::UnitSystem> unitSystem);
    // Closes, then parses the file; true or an exception: std::runtime_error for a malformed
    // file, the stream's errors for one that cannot be opened or ends inside the header.
    bool open(const ulvo::String& path);
    void close();
    bool isOpen() const { return !m_path.empty(); }

    std::size_t channelCount() const { return m_channels.size(); }
    const LogChannelInfoPtr& channelInfo(std::size_t index) const { return m_channels.at(index); }
    const std::vector<LogChannelInfoPtr>& channelInfos() const { return m_channels; }
    const WnlogHeader& header() const { return m_header; }
    const ulvo::String& path() const { return m_path; }
    // Changes with every open and close, so that cursors know their views are gone.
    std::uint64_t generation() const { return m_generation; }

    std::int64_t endTime() const { return m_endTime; }
    std::uint64_t recordCount() const { return m_recordCount; }
    std::uint32_t recordSize() const { return m_recordSize; }
    std::uint64_t dataStart() const { return m_dataStart; }
    std::uint64_t fileSize() const { return m_fileSize; }
    std::uint64_t timeHighOffset() const { return m_timeHighOffset; }
    std::uint64_t timeLowOffset() const { return m_timeLowOffset; }
    bool bigEndian() const { return m_bigEndian; }
    std::int64_t timeBase() const { return static_cast<std::int64_t>(m_timeBase); }
    // Read on first use, once for every cursor: only searches by time need it.
    const std::vector<std::int64_t>& timeIndex() const;
    std::uint64_t timeIndexStride() const { return m_timeIndexStride; }
    std::uint64_t allocationGranularity() const { return m_granularity; }
    // The whole file mapped once at open, shared by every cursor until close; null when the
    // system refused it, and the cursors then map windows of their own.
    const std::uint8_t* wholeView() const { return m_wholeView; }
    // Whether the file is as it was when mapped whole, as far as `look` tells; false when closed
    // or not mapped whole.
    bool keepsOpenedBytes(ulvo::FileLook look) const
    {
        return m_changeWatch && m_changeWatch->unchanged(look);
    }
    // Who reads which spans of the whole view, so that their pages are mapped and given back once.
    const WnlogViewSpans& viewSpans() const { return m_viewSpans; }
    // Cursors stepping through the channels of the records now, each with a thread of its own
    // bringing in the records ahead of it.
    std::atomic<std::uint32_t>& steppingCursors() { return m_steppingCursors; }
    // Cursors inside a long column read now.
    std::atomic<std::uint32_t>& streamingCursors() { return m_streamingCursors; }
    // Runs read(whole view, its spans) while open `generation` cannot end: false, without running
    // it, once that open has ended or when it has no whole view; else what `read` answered.
    template<class Read>
    bool readWholeView(std::uint64_t generation, Read&& read)
    {
        ulvo::RecursiveLock::ScopedLock guard(m_mapLock);
        return generation == m_generation && m_wholeView && read(m_wholeView, m_viewSpans);
    }
    // As readWholeView, beside other such reads on other threads.
    template<class Read>
    bool readWholeViewBeside(std::uint64_t generation, Read&& read) const
    {
        const std::shared_lock guard(m_viewReaders);
        return generation == m_generation && m_wholeView && read(m_wholeView);
    }

    // Record times in ns from record 0: unsigned arithmetic modulo 2^64, signed at the end.
    std::int64_t timeOfRecord(std::uint64_t record) const;
    // The two words as stored in the file.
    std::int64_t makeTime(std::uint32_t storedHigh, std::uint32_t storedLow) const;
    std::int64_t timeOfRecordBuffer(const std::uint8_t* record) const;
    // Records [first, first + count), read into `records`: the times later asked for without a
    // read are noted, those of the time index's records and of the channels' envelope buckets.
    void noteRecordTimes(std::uint64_t first, std::uint64_t count, const std::uint8_t* records) const;
    // The time of `record` once a read noted it.
    bool notedTime(std::uint64_t record, std::int64_t& time) const
    {
        return m_bucketTimes.find(record, time) || m_indexTimes.find(record, time);
    }

    // Unmaps `previous` (when given) and maps `length` bytes from `offset`; null when the system
    // refuses or the file no longer reaches that far.
    const std::uint8_t* mapView(const std::uint8_t* previous, std::uint64_t offset, std::uint64_t length);
    // Unmaps a view made while the file was open as `generation`; views of earlier opens are
    // already gone.
    void unmapView(const std::uint8_t* view, std::uint64_t generation);
    // The size of the file now: it may shrink under the views.
    std::uint64_t currentSize() const;
    // Reads up to `count` bytes at `offset` without moving the stream: the number read.
    std::uint64_t readAt(std::uint64_t offset, void* destination, std::uint64_t count) const;

    // Writes the request's channels and time range to a new WNLOG file; false when nothing is
    // open or the caller cleared `keepGoing`.
    bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                     const std::atomic<bool>& keepGoing);
    // Whether `path` names the open file itself.
    bool isOpenFile(const ulvo::String& path) const;
    ulvo::TFileStream& stream() { return m_mapped.stream(); }

private:
    void buildChannelInfos();
    LogChannelInfoPtr makeChannelInfo(const WnlogChannelDescriptor& descriptor, std::size_t index) const;
    void measureRecords();
    void buildTimeIndex() const;
    void mapWhole();
    std::int64_t timeOfTicks(std::uint64_t ticks) const;

    ulvo::MemoryMappedFile m_mapped;
    ulvo::String m_path;
    std::vector<LogChannelInfoPtr> m_channels;
    bool m_bigEndian = false;
    std::uint64_t m_timeBase = 0;
    std::int64_t m_endTime = 0;
    std::uint64_t m_dataStart = 0;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_recordCount = 0;
    std::uint32_t m_recordSize = 0;
    std::uint16_t m_timeHighIndex = WnlogHeader::kNotFound;
    std::uint16_t m_timeLowIndex = WnlogHeader::kNotFound;
    std::uint64_t m_timeHighOffset = 0;
    std::uint64_t m_timeLowOffset = 0;
    mutable std::vector<std::int64_t> m_timeIndex;
    // Not std::call_once: a failed build must leave the index to be tried again, and a thread
    // sanitizer's call_once never returns from a callable that throws.
    mutable std::mutex m_timeIndexLock;
    mutable std::atomic<bool> m_timeIndexBuilt{false};
    bool m_timeIndexWanted = false;
    std::uint64_t m_timeIndexStride = 1;
    WnlogNotedTimes m_indexTimes;
    WnlogNotedTimes m_bucketTimes;
    std::uint64_t m_generation = 0;
    // The stream's descriptor, for reads that leave its position alone; and the file's identity.
    int m_handle = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    ulvo::RecursiveLock m_mapLock;
    // Held by reads beside each other of the whole view; close waits for them.
    mutable std::shared_mutex m_viewReaders;
    std::atomic<std::uint32_t> m_steppingCursors{0};
    std::atomic<std::uint32_t> m_streamingCursors{0};
    const std::uint8_t* m_wholeView = nullptr;
    std::optional<ulvo::FileChangeWatch> m_changeWatch;
    WnlogViewSpans m_viewSpans;
    std::uint64_t m_granularity;
    WnlogHeader m_header;
    std::shared_ptr<ulvo::units::UnitSystem> m_unitSystem;
};

} // namespace ryn
