#pragma once
// One KPO channel stream read through a 4 KiB window: positioning by byte, sample index or tick,
// and reads of raw values with their times in microseconds; runs of whole records are read ahead
// in larger pieces and copied in one pass, or straight from the file's mapping where there is
// one. The typed classes behind it are specialised by offset size and value size; the factory
// picks one for a header.
#include "log_kpoheader.h"

#include "ulvo_compoundstreamreader.h"
#include "ulvo_filechangewatch.h"
#include "ulvo_mappedread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct iovec;

namespace ulvo
{
class CompoundFile;
class CompoundFileStream;
class HelperThreads;
} // namespace ulvo

namespace ryn
{

// The whole file mapped once for the readers of one source that read at the same time: their
// copies then come from memory they share instead of each through the kernel. Unmapped when the
// last holder lets go; pages lost to a file cut short read as failures, not as faults.
class KpoFileMapping
{
public:
    // Null when the file cannot be mapped.
    static std::shared_ptr<const KpoFileMapping> of(int handle);
    ~KpoFileMapping();
    KpoFileMapping(const KpoFileMapping&) = delete;
    KpoFileMapping& operator=(const KpoFileMapping&) = delete;

    // The bytes [offset, offset + length) into `out`; false when they pass the mapped size or a
    // page of them is gone.
    bool copy(std::uint64_t offset, void* out, std::uint64_t length) const;
    // Asks the core for the mapped bytes [offset, offset + length), as far as they are mapped.
    void fetch(std::uint64_t offset, std::uint64_t length) const;
    // Whether the file is as it was when mapped, as far as `look` tells.
    bool keepsMappedBytes(ulvo::FileLook look) const { return m_changeWatch.unchanged(look); }
    // Runs `use(bytes)` on the mapped bytes [offset, offset + length) where they lie; false when
    // they pass the mapped size or a page of them is gone, which leaves `use` part way: it must
    // own nothing with a destructor.
    template<class Use>
    bool read(std::uint64_t offset, std::uint64_t length, Use& use) const
    {
        if (offset > m_size || length > m_size - offset)
            return false;
        noteRead(length);
        const std::uint64_t probe = probeAfter(offset + length);
        struct Call
        {
            Use* use;
            const std::uint8_t* from;
            const volatile std::uint8_t* probe;
        } call{&use, m_bytes + offset, probe < m_size ? m_bytes + probe : nullptr};
        const bool done = ulvo::runMappedRead(
            call.from, (call.probe ? probe + 1 : offset + length) - offset,
            [](void* context)
            {
                const auto* c = static_cast<const Call*>(context);
                (*c->use)(c->from);
                if (!c->probe)
                    return;
                // Touched after every byte of the read, so that a cut before it faults here. The
                // thread sanitizer knows no fences.
#if !defined(__SANITIZE_THREAD__)
                std::atomic_thread_fence(std::memory_order_acquire);
#endif
                const std::uint8_t touched = *c->probe;
                static_cast<void>(touched);
            },
            &call);
        return done && (call.probe || stillHolds(offset + length));
    }

private:
    KpoFileMapping(const std::uint8_t* bytes, std::uint64_t size, int handle);
    // A file cut short leaves the rest of its last page reading as zeros, while every page after
    // it faults: a byte of the page after those read up to `end`, touched once they are read,
    // faults if the file was cut before `end`. The mapped size when that page lies past it.
    std::uint64_t probeAfter(std::uint64_t end) const;
    // Whether the file still reaches `end`; for reads whose last page is the mapping's.
    bool stillHolds(std::uint64_t end) const;
    // Counts bytes read until there are enough to start mapping the pages ahead.
    void noteRead(std::uint64_t length) const;
    // Maps the file's pages in order on a thread of its own, ahead of the readers, which then
    // copy without taking the page faults themselves. Only once they have read 64 MiB through it:
    // an open that reads a few values (a view drawn from cached limits) would pay for mapping the
    // whole file and gain nothing.
    void mapPagesAhead();

    const std::uint8_t* m_bytes;
    std::uint64_t m_size;
    // A handle of its own, open as long as the mapping.
    int m_handle;
    ulvo::FileChangeWatch m_changeWatch;
    std::atomic<bool> m_stop{false};
    // Set once the pages are to be mapped ahead (or the mapping goes); a word the thread waits on.
    // Beside the fields every read loads: once set, a read looks at no other line.
    mutable std::atomic<std::uint32_t> m_mapAhead{0};
    // Apart from the fields every read loads, so that counting readers do not take their line.
    alignas(64) mutable std::atomic<std::uint64_t> m_bytesRead{0};
    std::thread m_pagesAhead;
};

// Helper threads made on first need and kept for the streams of one open, which would otherwise
// each start and join their own: under load that costs more than the reads they share.
class KpoLinkHelpers
{
public:
    KpoLinkHelpers();
    ~KpoLinkHelpers();
    KpoLinkHelpers(const KpoLinkHelpers&) = delete;
    KpoLinkHelpers& operator=(const KpoLinkHelpers&) = delete;

    ulvo::HelperThreads& threads(std::size_t helpers);

private:
    std::unique_ptr<ulvo::HelperThreads> m_threads;
};

class KpoReaderStream
{
public:
    explicit KpoReaderStream(std::unique_ptr<KpoStreamHeader> header);
    virtual ~KpoReaderStream();
    KpoReaderStream(const KpoReaderStream&) = delete;
    KpoReaderStream& operator=(const KpoReaderStream&) = delete;

    // To the sample at tick t, else the last one before the first later sample, else the first.
    virtual void seekTicks(std::uint64_t t) = 0;
    virtual bool nextSampleTime(std::uint64_t& time) = 0;
    virtual std::uint64_t computeEndTicks() = 0;
    // From the position on: up to `count` values, each the low bytes of the raw little-endian
    // value in an element of 8 ... 1 bytes, and with `times` their microseconds. Stops early at
    // the end of the samples and answers how many were read.
    virtual std::size_t read64(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read56(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read48(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read40(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read32(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read24(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read16(void* values, std::uint64_t* times, std::size_t count) = 0;
    virtual std::size_t read8(void* values, std::uint64_t* times, std::size_t count) = 0;
    // The time in microseconds of the record at the position, as a read of one value would
    // give it, reading only that record's offset; the position then stands after the record.
    bool readTime(std::uint64_t& micros);
    // The read of that element width; 0 for widths outside 1 ... 8.
    std::size_t read(unsigned width, void* values, std::uint64_t* times, std::size_t count);
    // From the position on: up to `count` whole records where the stream holds them, their
    // number in `n`, and the position after them; null (n = 0) where a record must be read alone
    // (across the bytes held) or none is left, as a read would meet them.
    const std::uint8_t* recordsInPlace(std::uint64_t count, std::uint64_t& n);
    // From the position on: up to `count` whole records that lie side by side in the mapped file,
    // handed to `use(records, n)` without a copy; the position then stands after them. 0, with the
    // position kept, where there is no mapping, the records must come as recordsInPlace gives
    // them, or a page of them is gone: `use` must own nothing with a destructor.
    template<class Use>
    std::uint64_t useMappedRecords(std::uint64_t count, Use& use)
    {
        std::uint64_t offset = 0;
        const std::uint64_t n = mappedRun(count, offset);
        const auto onRecords = [&use, n](const std::uint8_t* records) { use(records, n); };
        if (n == 0 || !m_mapping->read(offset, n * m_recordSize, onRecords))
            return 0;
        standAt(m_reader.position() + n * m_recordSize);
        fetchAhead(n * m_recordSize);
        return n;
    }

    // Opens the named data stream of the file; false when there is none.
    bool openData(ulvo::CompoundFile& file, const std::string& name);
    // Takes what `other`, a stream of another open of the same file, has learnt of the data
    // stream's chain, so that this one need not walk it link by link again.
    void adoptChainOf(const KpoReaderStream& other);
    // Links read ahead then share these threads; null to go back to threads of its own.
    void useLinkHelpers(KpoLinkHelpers* helpers) { m_linkHelpers = helpers; }
    // Block reads then copy from the mapping of the same file.
    void useMapping(std::shared_ptr<const KpoFileMapping> mapping) { m_mapping = std::move(mapping); }
    void closeData();
    void setBlock(const KpoPositionRecord* record);
    // To byte `position` inside some block; false when no block holds it.
    bool seekBytes(std::uint64_t position);
    // Onto the block that holds the next record; false after the last sample.
    bool advance();
    std::uint64_t endTicks();
    std::uint64_t endMicroseconds();

    const KpoStreamHeader& header() const { return *m_header; }
    bool isFixedRate() const { return m_offsetSize == 0; }
    std::uint64_t periodMicroseconds() const { return m_header->periodMicroseconds(); }
    std::uint64_t recordSize() const { return m_recordSize; }
    std::uint64_t position() const { return m_reader.position(); }
    std::uint64_t dataSize() const { return m_reader.streamSize(); }

protected:
    const KpoPositionRecord* nextRecord(const KpoPositionRecord* record) const;
    // With the records in the order of their places: the last placed at or before `position`,
    // else the first.
    const KpoPositionRecord* lastRecordAtOrBefore(std::uint64_t position) const;
    // Whole records from the position on, at most `count`, inside one block of the position
    // records and one block of the file's chain, and where the first lies in the file; 0 when
    // there is no mapping or none.
    std::uint64_t mappedRun(std::uint64_t count, std::uint64_t& offset);
    // After a mapped run: asks the core for about as many bytes from the position on, those the
    // next run likely reads. The core's own fetching stops at page ends, and a reader stepping
    // through many streams a few pages at a time would meet each one's next page cold.
    void fetchAhead(std::uint64_t length);
    // Bytes of the block of `record` inside the data stream; 0 when it starts past the end.
    std::uint64_t blockLengthOf(const KpoPositionRecord* record) const;
    // A little-endian word of `size` bytes from the position.
    bool readWord(unsigned size, std::uint64_t& word);
    // The stream's bytes from `start` on, `held` of them, read ahead past the window in pieces
    // of about the `wanted` bytes: long runs cost a few reads of the file instead of one per
    // 4 KiB. Null when none.
    const std::uint8_t* bytesAhead(std::uint64_t start, std::uint64_t wanted, std::uint64_t& held);
    // Puts the reader on `position`, which may be the end of the stream.
    void standAt(std::uint64_t position);
    void forgetAhead();
    // The stream's bytes [start, start + length) read straight from the file through the chain
    // of its blocks, one read per block and none for the links on a walk onward; false at
    // anything irregular (a broken chain, a short read), which the stream reader then meets
    // and reports as it always has.
    bool readChained(std::uint64_t start, std::uint64_t length, std::uint8_t* out);
    // The file offset of block k of the chain, learning links as far as needed.
    bool chainBlock(std::uint64_t k, std::uint64_t& offset);
    // Blocks 0 ... k are known and block k's link was read and found sound: the stream reader
    // would read through block k.
    bool chainReadsThrough(std::uint64_t k) const { return m_chain.size() > k && m_soundLinks > k; }
    // Learns links until chainReadsThrough(k); false when the chain breaks or a read fails first.
    // Where the chain has gone on in equal steps, the links ahead are read at the places those
    // steps give, many at once and on a few threads, and each is kept only once the link before
    // it points at its place.
    bool learnChainThrough(std::uint64_t k);
    // The step between the last blocks known when the last few steps were all equal; 0 otherwise.
    std::uint64_t steadyStride() const;
    // Reads the links of the last known block and of `count` - 1 blocks after it, `stride` apart,
    // and learns those the checks confirm; true when all were confirmed.
    bool learnGuessedLinks(std::uint64_t stride, std::uint64_t count);
    // The word of `size` bytes at `position` (the last record's offset) through the chain, once
    // it is known as far as the stream reader would need to read it; false otherwise.
    bool readWordThroughChain(std::uint64_t position, unsigned size, std::uint64_t& word);
    // Takes the link stored at the start of the last known block; false when the chain ends or
    // the link points back.
    bool learnLink(std::uint64_t link);
    // All of the vector's bytes from the file at `offset`: from the mapping when there is one.
    bool readFileAt(::iovec* vector, int count, std::uint64_t offset);

    std::unique_ptr<KpoStreamHeader> m_header;
    ulvo::CompoundFile* m_file = nullptr;
    ulvo::CompoundFileStream* m_data = nullptr;
    ulvo::CompoundStreamReader m_reader;
    const KpoPositionRecord* m_block = nullptr;
    std::uint64_t m_blockStart = 0;
    std::uint64_t m_blockLength = 0;
    std::uint64_t m_offsetSize;
    std::uint64_t m_valueSize;
    std::uint64_t m_recordSize;
    // Each record placed at or after the one before: blocks then lie in order and never overlap.
    bool m_positionsInOrder;
    std::optional<std::uint64_t> m_endTicks;
    // Made by the first run read, so streams that are never read in runs cost nothing.
    static constexpr std::uint64_t kAheadBytes = 0x20000;
    static constexpr std::uint64_t kLeastAheadBytes = 0x4000;
    // The bytes held start at m_aheadBytes, placed in m_ahead at the same place within a page as
    // in the file: the kernel copies slowly into a buffer a few bytes ahead of its source.
    std::vector<std::uint8_t> m_ahead;
    std::uint8_t* m_aheadBytes = nullptr;
    std::uint64_t m_aheadStart = 0;
    std::uint64_t m_aheadLength = 0;
    // The data stream's blocks in the file, as far as they are known.
    int m_handle = -1;
    std::uint64_t m_chainBlockSize = 0;
    std::vector<std::uint64_t> m_chain;
    bool m_chainEnds = false;
    // Blocks from the first whose links were read and found sound (0, or pointing on).
    std::uint64_t m_soundLinks = 0;
    std::shared_ptr<const KpoFileMapping> m_mapping;
    KpoLinkHelpers* m_linkHelpers = nullptr;
};

// The typed stream for the header: ulvo::Exception "Invalid offset size" for an offset size
// other than 0, 1, 2, 3, 4 or 8; null for a value type outside the twelve known codes.
std::unique_ptr<KpoReaderStream> makeKpoReaderStream(std::unique_ptr<KpoStreamHeader> header);

} // namespace ryn
