/*
 * Opens a log, works out the layout of its records and turns their two time words into nanoseconds
 * since the first record. open() parses the header, measures the records and maps the file, while
 * the time index waits for the first call of timeIndex(). Reads through readAt() leave the
 * stream's position alone, so several threads can share the descriptor. close() takes both view
 * locks before it unmaps and raises m_generation, by which holders of older views can tell that
 * these are gone.
 */
#include "log_wnlogfile.h"

#include "log_limitstatistics.h"
#include "log_wnlogexporter.h"

#include "ulvo_helperthreads.h"
#include "ulvo_unitsystem.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ryn
{

namespace
{

constexpr int kWnlogUtf8CodePage = 65001;
// One tick is 100 ns, so a tick count times this is a time in ns.
constexpr std::uint64_t kWnlogTickNs = 100;
// Threads reading the time index of a long file, and the entries from which they are worth it.
constexpr std::uint64_t kTimeIndexReaders = 4;
constexpr std::uint64_t kTimeIndexSharedFrom = 1024;

std::uint32_t wnlogWordAt(const std::uint8_t* record, std::uint64_t offset, bool bigEndian)
{
    // Copied rather than cast, since the address need not be aligned for a 32-bit read. The time
    // readers below pass false and leave the swap to makeTime().
    std::uint32_t word;
    std::memcpy(&word, record + offset, sizeof word);
    return bigEndian ? wnlogByteSwap(word) : word;
}

// Name and units of a descriptor text: the name before the first '[', the units up to the next
// ']' read as a unit identifier.
void splitWnlogChannelName(LogChannelInfo& info, const ulvo::units::UnitSystem& unitSystem)
{
    // "Speed [km/h]" splits into "Speed " and "km/h]", which become the name "Speed" and the units
    // "km/h". Without a '[' the name is just trimmed and no units are set; without a ']' the rest
    // of the text is taken.
    std::vector<ulvo::String> parts;
    ulvo::String::split(parts, info.name, L'[');
    if (parts.empty())
        return;
    info.name = ulvo::trimmed(parts[0]);
    if (parts.size() < 2)
        return;
    ulvo::String unitsText = parts[1];
    if (const size_t close = unitsText.find(L']'); close != ulvo::String::npos)
        unitsText = unitsText.mid(0, close);
    unitsText = ulvo::trimmed(unitsText);
    ulvo::units::UnitID units(unitsText);
    if (unitsText.find(L':') == ulvo::String::npos)
        unitSystem.canonicalize(units);
    info.setUnits(units);
}

} // namespace

// m_mapped is declared before m_granularity and is therefore ready to be asked here. The larger
// value wins, so views also suit a system with coarser steps.
WnlogFile::WnlogFile()
    : m_granularity(std::max<std::uint64_t>(kViewGranularity, m_mapped.allocationGranularity()))
{
}

WnlogFile::~WnlogFile()
{
    close();
}

void WnlogFile::setUnitSystem(std::shared_ptr<ulvo::units::UnitSystem> unitSystem)
{
    // Used while open() builds the channel infos, so a system set later does not change those
    // already built.
    m_unitSystem = std::move(unitSystem);
}

bool WnlogFile::open(const ulvo::String& path)
{
    close();
    // The default unit system is costly to build: only when nobody gave one.
    if (!m_unitSystem)
        m_unitSystem = ulvo::units::makeUnitSystem();
    m_mapped.open(path);
    // A fresh header, so that nothing of the previous log stays in it.
    m_header = WnlogHeader();
    m_header.parse(stream());
    // Parsing leaves the stream just behind the header, where the first record begins.
    m_dataStart = static_cast<std::uint64_t>(stream().position());
    m_fileSize = static_cast<std::uint64_t>(stream().size());
    m_bigEndian = m_header.bigEndian;
    m_handle = stream().file().handle();
    struct stat status;
    if (::fstat(m_handle, &status) == 0)
    {
        // Device and inode identify the file whatever path leads to it; isOpenFile() compares
        // them.
        m_device = status.st_dev;
        m_inode = status.st_ino;
    }
    m_timeHighIndex = m_header.timeHighIndex;
    m_timeLowIndex = m_header.timeLowIndex;
    // The channels come first, because measureRecords() takes the record size from their number.
    buildChannelInfos();
    measureRecords();
    for (const LogChannelInfoPtr& info : m_channels)
        info->setSampleCount(m_recordCount);
    m_timeIndex.clear();
    // With 100000 records the stride is 100000 / 8192 = 12, and the last entry stands for record
    // 8191 * 12 = 98292. Below 8192 records each has its own entry.
    m_timeIndexStride = m_recordCount >= kTimeIndexSize ? m_recordCount / kTimeIndexSize : 1;
    m_timeIndexBuilt.store(false, std::memory_order_relaxed);
    m_timeIndexWanted = true;
    m_indexTimes.reset(m_recordCount, m_timeIndexStride);
    // Every channel has a sample a record: plots ask for the start of each envelope bucket.
    m_bucketTimes.reset(m_recordCount, envelopeBucketSize(m_recordCount));
    mapWhole();
    // Set last, as isOpen() goes by the path: an open that throws leaves the log counted as
    // closed, and the next open() or the destructor cleans up.
    m_path = path;
    return true;
}

void WnlogFile::close()
{
    {
        // Waits until the reads running beside each other are done, then keeps out those under the
        // map lock, so that no view vanishes in the middle of a read.
        const std::unique_lock readers(m_viewReaders);
        ulvo::RecursiveLock::ScopedLock guard(m_mapLock);
        m_changeWatch.reset();
        m_mapped.close();
        m_wholeView = nullptr;
        m_viewSpans.reset(nullptr, 0);
        m_handle = -1;
        // Raised under the locks, so a reader that has checked its generation can rely on the view
        // until it lets go of its lock.
        ++m_generation;
    }
    m_path.clear();
    m_channels.clear();
    m_timeIndexWanted = false;
    m_timeIndexBuilt.store(false, std::memory_order_relaxed);
    m_timeIndex.clear();
    m_indexTimes.reset(0, 0);
    m_bucketTimes.reset(0, 0);
    m_timeBase = 0;
    m_endTime = 0;
    m_dataStart = 0;
    m_fileSize = 0;
    m_recordCount = 0;
    m_recordSize = 0;
}

void WnlogFile::buildChannelInfos()
{
    m_channels.clear();
    // List position, channelIndex and descriptor index are the same number, which the export
    // relies on.
    for (std::size_t k = 0; k < m_header.descriptors.size(); ++k)
        m_channels.push_back(makeChannelInfo(m_header.descriptors[k], k));
}

LogChannelInfoPtr WnlogFile::makeChannelInfo(const WnlogChannelDescriptor& descriptor,
                                             std::size_t index) const
{
    LogChannelInfoPtr info = LogChannelInfo::create();
    // The whole text is stored first and then cut into name and units; the descriptor keeps its
    // raw text for exports.
    info->name = ulvo::fromCodePage(descriptor.rawText, kWnlogUtf8CodePage);
    splitWnlogChannelName(*info, *m_unitSystem);
    info->logRate = LogRate(LogRate::Kind::Variable, ulvo::Rational(1, 1));
    info->setRawType(descriptor.typeCode);
    info->setRawSize(descriptor.sampleSize);
    info->flags.bigEndianSource = m_bigEndian ? 1 : 0;
    info->flags.raw = 1;
    info->flags.decodeRaw = descriptor.typeCode != WnlogChannelDescriptor::kFloatType ? 1 : 0;
    info->channelIndex = static_cast<std::int32_t>(index);
    return info;
}

void WnlogFile::measureRecords()
{
    // Checked before the record size is used: a header without channels has no time channels.
    if (m_timeHighIndex == WnlogHeader::kNotFound || m_timeLowIndex == WnlogHeader::kNotFound)
        throw std::runtime_error("Failed to find time channels");
    // Each channel takes 4 bytes, so channel 5 starts at offset 20.
    m_timeHighOffset = 4 * std::uint64_t(m_timeHighIndex);
    m_timeLowOffset = 4 * std::uint64_t(m_timeLowIndex);
    m_recordSize = static_cast<std::uint32_t>(4 * m_channels.size());
    // The division drops an incomplete last record: 1010 bytes of 40-byte records count as 25. The
    // size is not zero, since the time channels were found.
    m_recordCount = m_fileSize > m_dataStart ? (m_fileSize - m_dataStart) / m_recordSize : 0;
    if (m_recordCount == 0)
        throw std::runtime_error("file has no data");
    // With a base of 0 the first time comes out absolute and can then serve as the base. If record
    // 0 has 1000 ticks, the base is 100000 ns and a record with 1005 ticks is at 500 ns.
    m_timeBase = 0;
    m_timeBase = static_cast<std::uint64_t>(timeOfRecord(0));
    m_endTime = timeOfRecord(m_recordCount - 1);
}

const std::vector<std::int64_t>& WnlogFile::timeIndex() const
{
    // The acquire pairs with the release below: a thread that sees the flag set also sees the
    // finished index, without taking the lock.
    if (!m_timeIndexWanted || m_timeIndexBuilt.load(std::memory_order_acquire))
        return m_timeIndex;
    const std::lock_guard lock(m_timeIndexLock);
    // Another thread may have built the index while this one waited for the lock.
    if (!m_timeIndexBuilt.load(std::memory_order_relaxed))
    {
        buildTimeIndex();
        // Not reached when the build throws, so the next call tries again. An index dropped for
        // lack of order counts as built and stays empty.
        m_timeIndexBuilt.store(true, std::memory_order_release);
    }
    return m_timeIndex;
}

void WnlogFile::buildTimeIndex() const
{
    const std::uint64_t entries = m_recordCount >= kTimeIndexSize ? kTimeIndexSize : m_recordCount;
    // Filled aside and moved to m_timeIndex at the end, so a build that fails halfway leaves no
    // partial index.
    std::vector<std::int64_t> index(entries);
    // Entries a pass over the records noted need no read; the others are read.
    std::vector<std::uint64_t> unread;
    for (std::uint64_t i = 0; i < entries; ++i)
        if (!m_indexTimes.find(i * m_timeIndexStride, index[i]))
            unread.push_back(i);
    // Thousands of small reads on the first search's thread, which a view's first plot waits for:
    // shared with a few others.
    const std::uint64_t readers = unread.size() >= kTimeIndexSharedFrom ? kTimeIndexReaders : 1;
    std::vector<std::exception_ptr> errors(readers);
    // With four readers, reader 1 takes the unread entries 1, 5, 9 and so on. No two write the
    // same element, so no lock is needed.
    const auto share = [&](std::size_t reader)
    {
        try
        {
            for (std::uint64_t k = reader; k < unread.size(); k += readers)
                index[unread[k]] = timeOfRecord(unread[k] * m_timeIndexStride);
        }
        catch (...)
        {
            // Kept in the reader's own slot, so that the error can be thrown again on the thread
            // that asked for the index.
            errors[reader] = std::current_exception();
        }
    };
    if (readers > 1)
        ulvo::HelperThreads(readers - 1).run(readers, share);
    else
        share(0);
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    // Without order a search over the index would miss; the records alone are searched then.
    if (std::is_sorted(index.begin(), index.end()) && (index.empty() || index.front() >= 0))
        m_timeIndex = std::move(index);
}

void WnlogFile::mapWhole()
{
    // One view for all readers: unmapping per window costs every reading thread a TLB flush.
    m_wholeView = static_cast<const std::uint8_t*>(m_mapped.map(0, m_fileSize, false));
    // The view covers the size found at open; bytes appended later are not in it.
    m_viewSpans.reset(m_wholeView, m_fileSize);
    m_changeWatch.emplace(m_wholeView, m_fileSize, m_handle);
}

std::int64_t WnlogFile::timeOfTicks(std::uint64_t ticks) const
{
    // A record earlier than record 0 wraps around and turns negative in the cast: 995 ticks
    // against a base of 100000 ns give -500.
    return static_cast<std::int64_t>(ticks * kWnlogTickNs - m_timeBase);
}

std::int64_t WnlogFile::timeOfRecord(std::uint64_t record) const
{
    // Both words in one read: the time index reads thousands of records at open.
    const std::uint64_t first = std::min(m_timeHighOffset, m_timeLowOffset);
    // Offsets 4 and 8 span 8 bytes and fit into `words`; offsets 4 and 20 span 20 and need the
    // vector.
    const std::uint64_t span = std::max(m_timeHighOffset, m_timeLowOffset) + 4 - first;
    std::uint8_t words[8];
    std::vector<std::uint8_t> wide;
    std::uint8_t* at = words;
    if (span > sizeof words)
    {
        wide.resize(span);
        at = wide.data();
    }
    if (readAt(m_dataStart + record * m_recordSize + first, at, span) < span)
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    return makeTime(wnlogWordAt(at, m_timeHighOffset - first, false),
                    wnlogWordAt(at, m_timeLowOffset - first, false));
}

std::int64_t WnlogFile::makeTime(std::uint32_t storedHigh, std::uint32_t storedLow) const
{
    const std::uint32_t high = m_bigEndian ? wnlogByteSwap(storedHigh) : storedHigh;
    const std::uint32_t low = m_bigEndian ? wnlogByteSwap(storedLow) : storedLow;
    // The high word is widened before the shift, which would otherwise lose it: high 1 and low 2
    // make 4294967298 ticks.
    return timeOfTicks((std::uint64_t(high) << 32) | low);
}

std::int64_t WnlogFile::timeOfRecordBuffer(const std::uint8_t* record) const
{
    // Takes a pointer to the first byte of a record already in memory, so the export can test each
    // record's time without another read.
    return makeTime(wnlogWordAt(record, m_timeHighOffset, false),
                    wnlogWordAt(record, m_timeLowOffset, false));
}

void WnlogFile::noteRecordTimes(std::uint64_t first, std::uint64_t count, const std::uint8_t* records) const
{
    // `records` begins with record `first`, so the record number is made relative before it
    // becomes an offset.
    const auto timeOf = [&](std::uint64_t record)
    { return timeOfRecordBuffer(records + (record - first) * m_recordSize); };
    m_indexTimes.note(first, count, timeOf);
    m_bucketTimes.note(first, count, timeOf);
}

const std::uint8_t* WnlogFile::mapView(const std::uint8_t* previous, std::uint64_t offset,
                                       std::uint64_t length)
{
    ulvo::RecursiveLock::ScopedLock guard(m_mapLock);
    // The old window goes first, under the same lock, so a cursor that moves on does not hold two.
    if (previous)
        m_mapped.unmap(previous);
    void* view = m_mapped.map(offset, length, false);
    // A hint that pages will be read in order; its result does not matter.
    if (view)
        ::madvise(view, length, MADV_SEQUENTIAL);
    return static_cast<const std::uint8_t*>(view);
}

void WnlogFile::unmapView(const std::uint8_t* view, std::uint64_t generation)
{
    ulvo::RecursiveLock::ScopedLock guard(m_mapLock);
    // Views of an earlier open went with close(), and their addresses may since belong to another
    // mapping, so they must not be unmapped again.
    if (view && generation == m_generation)
        m_mapped.unmap(view);
}

std::uint64_t WnlogFile::currentSize() const
{
    struct stat status;
    // A failed query counts as size 0, as if nothing could be read any more.
    return ::fstat(m_handle, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::uint64_t WnlogFile::readAt(std::uint64_t offset, void* destination, std::uint64_t count) const
{
    auto* at = static_cast<std::uint8_t*>(destination);
    std::uint64_t done = 0;
    while (done < count)
    {
        // A read may bring fewer bytes than asked for, hence the loop.
        const ssize_t n = ::pread(m_handle, at + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ulvo::EReadError("Failed to read from stream: Read fault", ulvo::kErrorReadFault);
        // End of file is not an error here: asking for 100 bytes with 60 left returns 60, and
        // callers compare that with what they need.
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

bool WnlogFile::exportRange(const LogExportRequest& request, const ProgressReport& progress,
                            const std::atomic<bool>& keepGoing)
{
    if (!isOpen() || !stream().isOpen())
        return false;
    // A local object, so its temporary file is gone before a stop or an exception gets back to the
    // caller.
    WnlogExporter exporter(*this, request, progress, keepGoing);
    return exporter.run();
}

bool WnlogFile::isOpenFile(const ulvo::String& path) const
{
    struct stat target;
    // stat follows links, so a link to the open log counts as the log itself. A path that does not
    // exist yet gives false.
    return isOpen() && ::stat(ulvo::toUtf8(path).c_str(), &target) == 0 && target.st_dev == m_device &&
           target.st_ino == m_inode;
}

} // namespace ryn
