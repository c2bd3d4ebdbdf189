/*
 * Reads the records of a log's channel streams, each a time offset of 0 to 8 bytes followed by a
 * value, and turns them into packed values and microsecond times. The factory at the end picks a
 * class by offset size and value type; openData attaches it to a compound file, seekTicks places
 * it and the read methods step on from there. Reading tries runs from the mapped file, then runs
 * from a read-ahead buffer, then single records through the stream reader. All three share the
 * reader's position, the current block and the chain of file blocks learnt so far.
 */
#include "log_kporeaderstream.h"

#include "ulvo_compoundfile.h"
#include "ulvo_exception.h"
#include "ulvo_helperthreads.h"
#include "ulvo_mappedread.h"
#include "ulvo_unmapapart.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <xmmintrin.h>

namespace ryn
{

namespace
{

// The first byte is the lowest: 0x34 0x12 gives 0x1234. A size above 8 would shift past the 64-bit
// value, so callers keep to 8 or less.
std::uint64_t kpoLoadLittleEndian(const std::uint8_t* bytes, unsigned size)
{
    std::uint64_t value = 0;
    for (unsigned b = 0; b < size; ++b)
        value |= std::uint64_t(bytes[b]) << (8 * b);
    return value;
}

// Ticks after a block's time to microseconds, as KpoStreamHeader::ticksToMicroseconds answers,
// without its 128-bit division when a tick is a whole number of microseconds.
class KpoMicrosScale
{
public:
    // A tick of 1/1000 s gives 1000000 / 1000 = 1000 whole microseconds, and m_lastTick is the
    // last tick whose product stays in range. A tick of 1/3 s leaves a remainder, so m_whole stays
    // 0 and toMicros asks the header each time.
    explicit KpoMicrosScale(const KpoStreamHeader& header) : m_header(header)
    {
        const unsigned __int128 perTick = static_cast<unsigned __int128>(header.tickNumerator) * 1000000u;
        if (header.tickDenominator != 0 && perTick % header.tickDenominator == 0)
        {
            const unsigned __int128 whole = perTick / header.tickDenominator;
            if (whole != 0 && whole <= KpoStreamHeader::kMaxMicroseconds)
            {
                m_whole = static_cast<std::uint64_t>(whole);
                m_lastTick = KpoStreamHeader::kMaxMicroseconds / m_whole;
            }
        }
    }

    bool toMicros(std::uint64_t blockTime, std::uint64_t offset, std::uint64_t& micros) const
    {
        if (offset > std::numeric_limits<std::uint64_t>::max() - blockTime)
            return false;
        const std::uint64_t ticks = blockTime + offset;
        if (m_whole != 0)
        {
            // The product is formed before the range is judged. Unsigned arithmetic may wrap here,
            // so micros means something only when the answer is true.
            micros = ticks * m_whole;
            return ticks <= m_lastTick;
        }
        const std::optional<std::uint64_t> exact = m_header.ticksToMicroseconds(ticks);
        if (exact)
            micros = *exact;
        return exact.has_value();
    }

private:
    // Held by reference: the header has to outlive the scale.
    const KpoStreamHeader& m_header;
    // 0 stands for a tick that is no usable whole number of microseconds.
    std::uint64_t m_whole = 0;
    std::uint64_t m_lastTick = 0;
};

// Stops at the largest 64-bit value instead of wrapping, so that an overflowing time still
// compares as late.
std::uint64_t kpoSaturatedAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// The 4-byte values of n records of 4-byte offsets and 4-byte values, side by side.
void kpoGatherValueWords(const std::uint8_t* records, std::size_t n, std::uint8_t* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four records are 32 bytes, loaded as o0 v0 o1 v1 and o2 v2 o3 v3. The shuffle takes lanes 1
    // and 3 of both, giving v0 v1 v2 v3.
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(records + i * 8)));
        const __m128 b =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(records + i * 8 + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
    }
#endif
    // The records left over, or all of them without SSE2: of 10 records the loop above takes 8 and
    // this one 2.
    for (; i < n; ++i)
        std::memcpy(out + i * 4, records + i * 8 + 4, 4);
}

// Equal steps between the last blocks of a chain before links ahead are guessed from them; the
// first guesses, then as many as are left once those held; links a thread takes at a time.
constexpr std::uint64_t kKpoSteadySteps = 16;
constexpr std::uint64_t kKpoFirstGuesses = 64;
constexpr std::uint64_t kKpoMostGuesses = 1 << 16;
constexpr std::uint64_t kKpoGuessesPerTask = 256;
constexpr std::size_t kKpoGuessHelpers = 7;
// Unit by which the read-ahead buffer is aligned to the file.
constexpr std::uint64_t kKpoPage = 4096;
// Bytes read through a mapping before its pages are mapped ahead of the readers.
constexpr std::uint64_t kKpoReadBeforeMappingAhead = 64 << 20;
// Reads shorter than this are left out of the count that starts the mapping ahead.
constexpr std::uint64_t kKpoLeastCountedRead = 64;
// At most this far past a mapped run its next bytes are fetched ahead.
constexpr std::uint64_t kKpoFetchAhead = 16 << 10;

// All of the vector's bytes from `offset`, or false (a short read is the file's end).
bool kpoReadAllAt(int handle, iovec* vector, int count, std::uint64_t offset)
{
    std::size_t total = 0;
    for (int k = 0; k < count; ++k)
        total += vector[k].iov_len;
    // Checked by subtraction, so that neither the sum nor the cast to off_t can overflow.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - total)
        return false;
    ssize_t n = 0;
    do
        n = ::preadv(handle, vector, count, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    // An interrupted call was repeated above. What comes here is an error or a count, and just the
    // full count is a success.
    return n >= 0 && static_cast<std::size_t>(n) == total;
}

} // namespace

// Answers null for a bad handle, an empty file or a failed system call. The mapping gets its own
// duplicate of the descriptor, because it goes on asking for the file's size after the caller may
// have closed the handle passed in.
std::shared_ptr<const KpoFileMapping> KpoFileMapping::of(int handle)
{
    struct stat status;
    if (handle < 0 || ::fstat(handle, &status) != 0 || status.st_size <= 0)
        return nullptr;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const int own = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, handle, 0);
    if (bytes == MAP_FAILED)
    {
        ::close(own);
        return nullptr;
    }
    return std::shared_ptr<const KpoFileMapping>(
        new KpoFileMapping(static_cast<const std::uint8_t*>(bytes), size, own));
}

// The page thread starts within this initializer list and at once uses the stop flag, the wake
// flag, the address and the size. These members therefore have to be declared before m_pagesAhead,
// since declaration order decides the order of construction.
KpoFileMapping::KpoFileMapping(const std::uint8_t* bytes, std::uint64_t size, int handle)
    : m_bytes(bytes), m_size(size), m_handle(handle), m_changeWatch(bytes, size, handle),
      m_pagesAhead([this] { mapPagesAhead(); })
{
}

KpoFileMapping::~KpoFileMapping()
{
    // The stop flag is set before the wake flag, so a thread woken by the second sees the first
    // and maps nothing. The join has to come before the unmapping, as the thread works on that
    // address range.
    m_stop.store(true, std::memory_order_relaxed);
    m_mapAhead.store(1);
    m_mapAhead.notify_all();
    m_pagesAhead.join();
    ulvo::unmapApart(m_bytes, m_size);
    ::close(m_handle);
}

std::uint64_t KpoFileMapping::probeAfter(std::uint64_t end) const
{
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // The start of the first page wholly after the bytes that stop at end. With pages of 4096, an
    // end of 1 or 4096 gives 4096 and an end of 4097 gives 8192.
    const std::uint64_t next = end == 0 ? 0 : ((end - 1) / page + 1) * page;
    return std::min(next, m_size);
}

// Asks for the file's present size, not the one it had when mapped. A failed query counts as no.
bool KpoFileMapping::stillHolds(std::uint64_t end) const
{
    struct stat status;
    return ::fstat(m_handle, &status) == 0 && static_cast<std::uint64_t>(status.st_size) >= end;
}

void KpoFileMapping::noteRead(std::uint64_t length) const
{
    // Once started the count is only looked at, so readers share its line unchanged. Links and
    // single records are not counted: the open's link readers would fight over the line for bytes
    // that never make up the amount.
    if (length < kKpoLeastCountedRead || m_mapAhead.load(std::memory_order_relaxed) != 0)
        return;
    const std::uint64_t before = m_bytesRead.fetch_add(length, std::memory_order_relaxed);
    // fetch_add hands each reader a different starting count, so one reader alone sees the total
    // cross the limit. With 63 MiB counted, a read of 2 MiB crosses it and wakes the thread.
    if (before < kKpoReadBeforeMappingAhead && before + length >= kKpoReadBeforeMappingAhead)
    {
        m_mapAhead.store(1);
        m_mapAhead.notify_all();
    }
}

void KpoFileMapping::mapPagesAhead()
{
    // Sleeps until noteRead or the destructor sets the flag. The value is looked at again after
    // each wake.
    while (m_mapAhead.load() == 0)
        m_mapAhead.wait(0);
    // Steps small enough that a source closed early waits little for the thread.
    constexpr std::uint64_t kStep = 4 << 20;
    // A mapping of 10 MiB is filled in steps of 4, 4 and 2 MiB. Any failure ends the work early,
    // which costs speed alone: pages not filled here are brought in when they are first touched.
    for (std::uint64_t at = 0; at < m_size && !m_stop.load(std::memory_order_relaxed); at += kStep)
        // A page lost to a file cut short fails the call, not the process.
        if (::madvise(const_cast<std::uint8_t*>(m_bytes) + at, std::min(kStep, m_size - at),
                      MADV_POPULATE_READ) != 0)
            return;
}

bool KpoFileMapping::copy(std::uint64_t offset, void* out, std::uint64_t length) const
{
    const auto copyOut = [out, length](const std::uint8_t* from) { std::memcpy(out, from, length); };
    return read(offset, length, copyOut);
}

void KpoFileMapping::fetch(std::uint64_t offset, std::uint64_t length) const
{
    if (offset >= m_size)
        return;
    // A prefetch never faults, not even on a page a file cut short has lost.
    const auto first = reinterpret_cast<std::uintptr_t>(m_bytes + offset) & ~std::uintptr_t(63);
    // The end is cut to the mapping, while the start was rounded down to a line of 64 bytes.
    // Offset 100 and length 100 fetch the lines at 64, 128 and 192.
    const auto last = reinterpret_cast<std::uintptr_t>(m_bytes + offset + std::min(length, m_size - offset));
    for (std::uintptr_t line = first; line < last; line += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
}

KpoLinkHelpers::KpoLinkHelpers() = default;

KpoLinkHelpers::~KpoLinkHelpers() = default;

// The pool is made on the first call and kept. The helper count matters on that call alone; later
// calls get the same pool whatever they ask for.
ulvo::HelperThreads& KpoLinkHelpers::threads(std::size_t helpers)
{
    if (!m_threads)
        m_threads = std::make_unique<ulvo::HelperThreads>(helpers);
    return *m_threads;
}

// The header must not be null, and the sizes are taken from m_header after the pointer has moved
// into it. Whether the records' positions ascend is settled once here, as seekBytes may search by
// halves only then; equal positions still count as ordered.
KpoReaderStream::KpoReaderStream(std::unique_ptr<KpoStreamHeader> header)
    : m_header(std::move(header)), m_offsetSize(m_header->offsetSize), m_valueSize(m_header->valueSize),
      m_recordSize(m_offsetSize + m_valueSize),
      m_positionsInOrder(std::is_sorted(m_header->records.begin(), m_header->records.end(),
                                        [](const KpoPositionRecord& a, const KpoPositionRecord& b)
                                        { return a.position < b.position; }))
{
}

KpoReaderStream::~KpoReaderStream()
{
    closeData();
}

// Width is the number of bytes each value takes in the output, not its size in the stream. A width
// outside 1 to 8 reads nothing.
std::size_t KpoReaderStream::read(unsigned width, void* values, std::uint64_t* times, std::size_t count)
{
    switch (width)
    {
    case 8:
        return read64(values, times, count);
    case 7:
        return read56(values, times, count);
    case 6:
        return read48(values, times, count);
    case 5:
        return read40(values, times, count);
    case 4:
        return read32(values, times, count);
    case 3:
        return read24(values, times, count);
    case 2:
        return read16(values, times, count);
    case 1:
        return read8(values, times, count);
    default:
        return 0;
    }
}

// Gives the time of the next record and steps over its value without reading it. micros is
// written, and the reader put behind the record, after every check has passed.
bool KpoReaderStream::readTime(std::uint64_t& micros)
{
    if (m_recordSize == 0 || !advance())
        return false;
    // After advance the position lies inside a block and so before the stream's end; the
    // subtraction below cannot wrap.
    const std::uint64_t at = m_reader.position();
    // A record cut short at the end of the stream has no value, so no time either.
    if (m_reader.streamSize() - at < m_recordSize)
        return false;
    // Fixed-rate records are timed by their place in the block.
    std::uint64_t offset = m_offsetSize == 0 ? (at - m_blockStart) / m_recordSize : 0;
    if (m_offsetSize != 0)
    {
        std::uint8_t bytes[8];
        // The chain is tried first. The fallback goes through the stream reader and moves it,
        // which standAt puts right at the end.
        if (!readChained(at, m_offsetSize, bytes) &&
            !(m_reader.seek(at) && m_reader.read(bytes, m_offsetSize)))
            return false;
        offset = kpoLoadLittleEndian(bytes, static_cast<unsigned>(m_offsetSize));
    }
    if (offset > std::numeric_limits<std::uint64_t>::max() - m_block->time)
        return false;
    const std::optional<std::uint64_t> time = m_header->ticksToMicroseconds(m_block->time + offset);
    if (!time)
        return false;
    micros = *time;
    standAt(at + m_recordSize);
    return true;
}

// Hands out a pointer into the read-ahead buffer, so it holds until that buffer is filled again or
// dropped. Null comes with n at 0, also when the next record is cut by a block's end.
const std::uint8_t* KpoReaderStream::recordsInPlace(std::uint64_t count, std::uint64_t& n)
{
    n = 0;
    if (m_recordSize == 0 || !advance())
        return nullptr;
    const std::uint64_t start = m_reader.position();
    // Whole records left in the block: 84 bytes left with records of 8 give 10, and the last 4
    // bytes are not touched here.
    const std::uint64_t inBlock = (m_blockLength - (start - m_blockStart)) / m_recordSize;
    std::uint64_t held = 0;
    const std::uint8_t* records = bytesAhead(start, std::min(count, inBlock) * m_recordSize, held);
    n = std::min({count, inBlock, held / m_recordSize});
    if (n == 0)
        return nullptr;
    standAt(start + n * m_recordSize);
    return records;
}

// Tells how many of the next records lie side by side in the mapped file and where the first one
// starts. The reader may be moved on to the next block by advance but is not put past the records;
// that is left to the caller.
std::uint64_t KpoReaderStream::mappedRun(std::uint64_t count, std::uint64_t& offset)
{
    if (!m_mapping || m_recordSize == 0 || m_chainBlockSize <= 8 || !advance())
        return 0;
    const std::uint64_t start = m_reader.position();
    // Each file block begins with an 8-byte link, and the rest is stream data. With blocks of 4096
    // the payload is 4088: stream byte 5000 lies in block 1 at 912, leaving 3176 bytes, or 264
    // whole records of 12. Their file offset is that block's place plus 920.
    const std::uint64_t payload = m_chainBlockSize - 8;
    const std::uint64_t inBlock = (m_blockLength - (start - m_blockStart)) / m_recordSize;
    const std::uint64_t inChainBlock = (payload - start % payload) / m_recordSize;
    const std::uint64_t n = std::min({count, inBlock, inChainBlock});
    std::uint64_t at = 0;
    if (n == 0 || !chainBlock(start / payload, at))
        return 0;
    offset = at + 8 + start % payload;
    return n;
}

// Expects a mapping and a chain block size above 8, which mappedRun has checked by the time this
// is called. The position must already stand after the run just read.
void KpoReaderStream::fetchAhead(std::uint64_t length)
{
    const std::uint64_t payload = m_chainBlockSize - 8;
    const std::uint64_t position = m_reader.position();
    const std::uint64_t k = position / payload;
    // The next run starts the next block of the chain when it is known.
    if (k >= m_chain.size())
        return;
    const std::uint64_t within = position % payload;
    m_mapping->fetch(m_chain[k] + 8 + within, std::min({length, kKpoFetchAhead, payload - within}));
}

bool KpoReaderStream::openData(ulvo::CompoundFile& file, const std::string& name)
{
    // Opening again starts from nothing: the earlier stream is closed and its mapping dropped. A
    // mapping for the new stream has to be set after this call.
    closeData();
    ulvo::CompoundFileStream* stream = file.openStream(name);
    if (!stream)
        return false;
    // Kept as a plain pointer and used again by closeData, so the file has to outlive this stream
    // or its closing.
    m_file = &file;
    m_data = stream;
    m_reader.setStream(stream);
    forgetAhead();
    // The first entry of the name is the one the stream reads.
    const std::vector<ulvo::CompoundFileEntry>& entries = file.entries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const ulvo::CompoundFileEntry& e) { return e.name == name; });
    m_handle = file.handle();
    m_chainBlockSize = entry != entries.end() ? entry->blockSize : 0;
    m_chain.clear();
    m_chainEnds = true;
    m_soundLinks = 0;
    // A first block is taken when a whole block can lie there below kCompoundNoBlock. Otherwise
    // the chain stays empty and marked as ended, and reads fall back to the stream reader.
    if (entry != entries.end() && m_chainBlockSize > 8 && entry->firstBlock != ulvo::kCompoundNoBlock &&
        entry->firstBlock <= ulvo::kCompoundNoBlock - m_chainBlockSize)
    {
        m_chain.push_back(entry->firstBlock);
        m_chainEnds = false;
    }
    m_block = nullptr;
    m_endTicks.reset();
    // Counts whole records: 1003 bytes with records of 8 give 125, and the 3 bytes over are no
    // sample.
    if (m_recordSize != 0)
        m_header->sampleCount = m_reader.streamSize() / m_recordSize;
    return true;
}

// Spares a second reader of the same stream the learning of its links. The test compares the first
// block and the block size alone, so both have to be reading the same file. A chain no longer than
// the one here is not taken.
void KpoReaderStream::adoptChainOf(const KpoReaderStream& other)
{
    if (!m_data || m_chain.empty() || other.m_chain.size() <= m_chain.size() ||
        other.m_chain.front() != m_chain.front() || other.m_chainBlockSize != m_chainBlockSize)
        return;
    m_chain = other.m_chain;
    m_chainEnds = other.m_chainEnds;
    m_soundLinks = other.m_soundLinks;
    // The stream underneath is told of the same blocks, so that its own reader need not walk the
    // links again.
    m_data->learnBlocks(m_chain, m_soundLinks);
}

void KpoReaderStream::closeData()
{
    // The stream goes back to its file before the pointers are cleared. Calling this with nothing
    // open is harmless, as the destructor and openData both do.
    if (m_file && m_data)
        m_file->closeStream(m_data);
    m_file = nullptr;
    m_data = nullptr;
    m_reader.setStream(nullptr);
    forgetAhead();
    m_block = nullptr;
    m_handle = -1;
    m_chain.clear();
    m_chainEnds = true;
    m_soundLinks = 0;
    m_mapping.reset();
}

// Records are followed by address inside the header's vector, so that vector must not change while
// a block is current.
const KpoPositionRecord* KpoReaderStream::nextRecord(const KpoPositionRecord* record) const
{
    const std::vector<KpoPositionRecord>& records = m_header->records;
    if (!record || record + 1 >= records.data() + records.size())
        return nullptr;
    return record + 1;
}

// A block runs to the next record's position or to the stream's end. Positions 0 and 100 in a
// stream of 250 bytes give lengths 100 and 150; a record at or past the end gives 0.
std::uint64_t KpoReaderStream::blockLengthOf(const KpoPositionRecord* record) const
{
    const std::uint64_t size = m_reader.streamSize();
    if (!record || record->position >= size)
        return 0;
    const KpoPositionRecord* next = nextRecord(record);
    // A following record placed before this one leaves this block empty.
    const std::uint64_t end = next ? std::min(next->position, size) : size;
    return end > record->position ? end - record->position : 0;
}

// Null stands for no block and gives length 0. A block that starts at or past the stream's end
// leaves the reader where it was.
void KpoReaderStream::setBlock(const KpoPositionRecord* record)
{
    m_block = record;
    m_blockStart = record ? record->position : 0;
    m_blockLength = blockLengthOf(record);
    if (record && m_blockStart < m_reader.streamSize())
        m_reader.seek(m_blockStart);
}

bool KpoReaderStream::seekBytes(std::uint64_t position)
{
    // Inside the block the reader stands in, as a reader stepping along meets it: the block
    // stays as it is.
    if (m_block && position >= m_blockStart && position - m_blockStart < m_blockLength)
        return m_reader.seek(position);
    const std::vector<KpoPositionRecord>& records = m_header->records;
    if (records.empty())
        return false;
    const KpoPositionRecord* record = m_block && position >= m_blockStart ? m_block : records.data();
    // Blocks in the order of their places: a reader going back finds the one that may hold the
    // position at once, not by a walk from the first.
    if (m_positionsInOrder && record != m_block)
        record = lastRecordAtOrBefore(position);
    if (position < record->position)
        return false;
    // The walk passes over empty blocks, whose length of 0 holds no position. setBlock moves the
    // reader to the block's start, so the seek to the position has to follow it.
    for (; record; record = nextRecord(record))
    {
        if (position >= record->position && position - record->position < blockLengthOf(record))
        {
            setBlock(record);
            return m_reader.seek(position);
        }
    }
    return false;
}

// Needs at least one record and ascending positions. For positions 0, 100, 100, 300 and byte 150
// it finds the second 100; the first one is empty. A byte before all records gives the first
// record, which the caller then turns down.
const KpoPositionRecord* KpoReaderStream::lastRecordAtOrBefore(std::uint64_t position) const
{
    const std::vector<KpoPositionRecord>& records = m_header->records;
    const auto after =
        std::upper_bound(records.begin(), records.end(), position,
                         [](std::uint64_t p, const KpoPositionRecord& r) { return p < r.position; });
    return after == records.begin() ? records.data() : &*(after - 1);
}

bool KpoReaderStream::advance()
{
    if (!m_block)
    {
        // Nothing sought yet means reading from tick 0. A variable-rate seek calls advance in
        // turn, but has set m_block by then, so the two do not go round endlessly.
        seekTicks(0);
        if (!m_block)
            return false;
    }
    // Empty blocks are passed over rather than read as part of the next one.
    while (m_reader.position() < m_blockStart || m_reader.position() - m_blockStart >= m_blockLength)
    {
        const KpoPositionRecord* next = nextRecord(m_block);
        if (!next)
            return false;
        setBlock(next);
    }
    // True promises a position inside the current block and the stream. Callers subtract
    // m_blockStart without further checks because of this.
    return true;
}

// Gives the address of the stream bytes from start and sets held to how many of them follow there,
// which may be fewer or more than wanted. Null means that start is past the end or that reading
// failed.
const std::uint8_t* KpoReaderStream::bytesAhead(std::uint64_t start, std::uint64_t wanted,
                                                std::uint64_t& held)
{
    held = 0;
    const bool inside = start >= m_aheadStart && start - m_aheadStart < m_aheadLength;
    // A record cut by the end of the bytes held is read again with what follows it.
    if (!inside || m_aheadLength - (start - m_aheadStart) < std::min(wanted, m_recordSize))
    {
        const std::uint64_t size = m_reader.streamSize();
        if (start >= size)
            return nullptr;
        // A walk on from the bytes held reads far ahead; after a jump, not much more than asked
        // for, as readers taking turns on the stream jump each time.
        const bool onward = inside || start == m_aheadStart + m_aheadLength;
        std::uint64_t length =
            std::min({kAheadBytes, onward ? kAheadBytes : std::max(wanted, kLeastAheadBytes), size - start});
        // Ending at a block's end, past half of the length, spares the next read a piece of it.
        const std::uint64_t payload = m_chainBlockSize > 8 ? m_chainBlockSize - 8 : 0;
        // With a payload of 1000, start 0 and length 2500, the length becomes 2000, as that is
        // past half. With a payload of 4000 the last block end would be 0, so 2500 stays.
        if (payload != 0 && length < size - start &&
            (start + length) / payload * payload > start + length / 2)
            length = (start + length) / payload * payload - start;
        // The two extra pages cover the shift made below: less than a page to reach a page
        // boundary and less than a page for the place within it.
        m_ahead.resize(kAheadBytes + 2 * kKpoPage);
        // Cleared before reading, so that a failed read leaves no half-filled bytes counted as
        // held.
        m_aheadLength = 0;
        // Where the first byte lies in the file, when its block is known.
        const std::uint64_t k = payload != 0 ? start / payload : 0;
        const std::uint64_t filePosition = k < m_chain.size() ? m_chain[k] + 8 + start % payload : 0;
        const auto base = reinterpret_cast<std::uintptr_t>(m_ahead.data());
        // Puts the buffer at the same place within a page as the bytes have in the file. File
        // position 5000 gives 904 bytes past a page boundary. When the block is not known yet, the
        // buffer starts on the boundary itself.
        m_aheadBytes = m_ahead.data() + ((kKpoPage - base % kKpoPage) % kKpoPage + filePosition % kKpoPage);
        if (!readChained(start, length, m_aheadBytes) &&
            (!m_reader.seek(start) || !m_reader.read(m_aheadBytes, length)))
            return nullptr;
        m_aheadStart = start;
        m_aheadLength = length;
    }
    held = m_aheadLength - (start - m_aheadStart);
    return m_aheadBytes + (start - m_aheadStart);
}

// Takes the link stored in the last known block and returns true when it added a block. For a
// block at 1000 of size 512, link 1512 or more goes on, 0 ends the chain, and 1200 points into the
// block itself and ends it too.
bool KpoReaderStream::learnLink(std::uint64_t link)
{
    const std::uint64_t block = m_chain.back();
    // Links read and found forward or 0 are counted apart from the chain's length; a link pointing
    // back or into its own block does not count.
    if (link == 0 || link >= block + m_chainBlockSize)
        m_soundLinks = m_chain.size();
    // As the stream reader: links point forward past their block, and 0 ends the chain.
    if (link == 0 || link < block + m_chainBlockSize || link > ulvo::kCompoundNoBlock - m_chainBlockSize)
    {
        m_chainEnds = true;
        return false;
    }
    m_chain.push_back(link);
    return true;
}

bool KpoReaderStream::chainBlock(std::uint64_t k, std::uint64_t& offset)
{
    while (m_chain.size() <= k)
    {
        std::uint64_t link = 0;
        iovec vector{&link, sizeof(link)};
        // m_chainEnds is asked first: an empty chain is always marked as ended, and it has no last
        // block to read from.
        if (m_chainEnds || !readFileAt(&vector, 1, m_chain.back()))
        {
            m_chainEnds = true;
            return false;
        }
        if (!learnLink(kpoLoadLittleEndian(reinterpret_cast<const std::uint8_t*>(&link), 8)))
            return false;
    }
    offset = m_chain[k];
    return true;
}

// Learns the chain as far as block k in batches where it can. It reads link by link until the last
// 16 steps are equal, then guesses the blocks ahead and checks the guesses against the links read
// there.
bool KpoReaderStream::learnChainThrough(std::uint64_t k)
{
    std::uint64_t guesses = kKpoFirstGuesses;
    while (!chainReadsThrough(k))
    {
        if (m_chainEnds || m_chain.empty())
            return false;
        const std::uint64_t stride = steadyStride();
        if (stride != 0)
        {
            // Links of blocks m_chain.size() - 1 ... k.
            const std::uint64_t wanted = k + 2 - m_chain.size();
            // A batch that held raises the next one from 64 to as many as 65536; one that missed
            // brings it back to 64.
            guesses =
                learnGuessedLinks(stride, std::min(guesses, wanted)) ? kKpoMostGuesses : kKpoFirstGuesses;
            continue;
        }
        std::uint64_t link = 0;
        iovec vector{&link, sizeof(link)};
        if (!readFileAt(&vector, 1, m_chain.back()))
        {
            m_chainEnds = true;
            return false;
        }
        // The answer is not needed here, because a link that ends the chain sets m_chainEnds,
        // which the loop looks at next.
        learnLink(kpoLoadLittleEndian(reinterpret_cast<const std::uint8_t*>(&link), 8));
    }
    return true;
}

// The distance between neighbouring blocks when the last 16 steps agree, which takes 17 known
// blocks. 0 is free to mean none, as learnLink accepts no step shorter than a block.
std::uint64_t KpoReaderStream::steadyStride() const
{
    const std::size_t n = m_chain.size();
    if (n <= kKpoSteadySteps)
        return 0;
    const std::uint64_t stride = m_chain[n - 1] - m_chain[n - 2];
    for (std::size_t j = n - kKpoSteadySteps; j < n; ++j)
        if (m_chain[j] - m_chain[j - 1] != stride)
            return 0;
    return stride;
}

// Reads links at places where blocks would lie if the stride went on, then accepts them in order.
// With the last block at 10000 and stride 512 it reads at 10000, 10512 and 11024; the first place
// is known, the others are guesses.
bool KpoReaderStream::learnGuessedLinks(std::uint64_t stride, std::uint64_t count)
{
    const std::uint64_t base = m_chain.back();
    // Guessed places stay where a block can be.
    count = std::min(count, (ulvo::kCompoundNoBlock - m_chainBlockSize - base) / stride + 1);
    std::vector<std::uint64_t> links(count);
    // One byte per link, so that tasks on different threads write separate objects. The tasks
    // leave m_chain alone; it grows after all of them are done.
    std::vector<std::uint8_t> read(count, 0);
    // Rounded up: 600 links make 3 tasks of 256, 256 and 88.
    const std::uint64_t tasks = (count + kKpoGuessesPerTask - 1) / kKpoGuessesPerTask;
    const auto readTask = [&](std::size_t task)
    {
        const std::uint64_t end = std::min(count, (task + 1) * kKpoGuessesPerTask);
        for (std::uint64_t j = task * kKpoGuessesPerTask; j < end; ++j)
        {
            iovec vector{&links[j], sizeof(links[j])};
            read[j] = readFileAt(&vector, 1, base + j * stride) ? 1 : 0;
        }
    };
    if (tasks > 1 && m_linkHelpers)
        m_linkHelpers->threads(kKpoGuessHelpers).run(tasks, readTask);
    else if (tasks > 1)
        ulvo::HelperThreads(std::min<std::uint64_t>(kKpoGuessHelpers, tasks - 1)).run(tasks, readTask);
    else
        readTask(0);
    // Block j is at base + j * stride once the link of block j - 1 says so.
    for (std::uint64_t j = 0; j < count; ++j)
    {
        if (!read[j] || !learnLink(kpoLoadLittleEndian(reinterpret_cast<const std::uint8_t*>(&links[j]), 8)))
            return false;
        // If the link at 10000 says 12000 instead of 10512, block 12000 is still kept, as that
        // link was real. What was read at 10512 and beyond is thrown away.
        if (j + 1 < count && m_chain.back() != base + (j + 1) * stride)
            return false;
    }
    return true;
}

// Reads one word of 1 to 8 bytes by way of the learnt chain. The stream reader is moved on success
// alone, so after false the caller can read the same word from the same place through it.
bool KpoReaderStream::readWordThroughChain(std::uint64_t position, unsigned size, std::uint64_t& word)
{
    const std::uint64_t streamSize = m_reader.streamSize();
    if (m_handle < 0 || m_chainBlockSize <= 8 || size == 0 || size > 8 || position > streamSize ||
        size > streamSize - position)
        return false;
    // The stream reader loads the whole windows that hold the word, so its chain must reach as far.
    constexpr std::uint64_t kWindow = ulvo::CompoundStreamReader::kWindowSize;
    // If a window were 4096 bytes, a word of 8 bytes at 4090 would end in the second window, so
    // the chain is learnt up to byte 8192 or the stream's end.
    const std::uint64_t windowsEnd = std::min(streamSize, ((position + size - 1) / kWindow + 1) * kWindow);
    std::uint8_t bytes[8];
    if (!learnChainThrough((windowsEnd - 1) / (m_chainBlockSize - 8)) || !readChained(position, size, bytes))
        return false;
    word = kpoLoadLittleEndian(bytes, size);
    standAt(position + size);
    return true;
}

// Fills the pieces one after another from consecutive file bytes, out of the mapping when there is
// one. Neither way uses the descriptor's own file position, which lets several link tasks run at
// once.
bool KpoReaderStream::readFileAt(iovec* vector, int count, std::uint64_t offset)
{
    if (!m_mapping)
        return kpoReadAllAt(m_handle, vector, count, offset);
    for (int k = 0; k < count; ++k)
    {
        if (!m_mapping->copy(offset, vector[k].iov_base, vector[k].iov_len))
            return false;
        offset += vector[k].iov_len;
    }
    return true;
}

// Copies stream bytes across file blocks without touching the stream reader. With a payload of
// 4088, 20 bytes from 4080 take 8 from block 0 and 12 from block 1. On false the output may be
// partly filled.
bool KpoReaderStream::readChained(std::uint64_t start, std::uint64_t length, std::uint8_t* out)
{
    if (m_handle < 0 || m_chainBlockSize <= 8)
        return false;
    const std::uint64_t payload = m_chainBlockSize - 8;
    std::uint64_t k = start / payload;
    std::uint64_t within = start % payload;
    while (length > 0)
    {
        std::uint64_t at = 0;
        if (!chainBlock(k, at))
            return false;
        const std::uint64_t n = std::min(payload - within, length);
        // A block read from its start brings the link to the next one along.
        std::uint8_t link[8];
        // Worth it just for the last known block, whose link is still wanted. A read from the
        // middle would have to fetch the link separately.
        const bool learns = within == 0 && k + 1 == m_chain.size() && !m_chainEnds;
        iovec vector[2] = {{link, sizeof(link)}, {out, n}};
        if (!(learns ? readFileAt(vector, 2, at) : readFileAt(vector + 1, 1, at + 8 + within)))
            return false;
        // A link that ends the chain is no failure yet: if bytes are still wanted, chainBlock
        // refuses on the next round.
        if (learns)
            learnLink(kpoLoadLittleEndian(link, 8));
        out += n;
        length -= n;
        ++k;
        within = 0;
    }
    return true;
}

// Does nothing when the reader is already there. A position at or past the end goes through
// seekToEnd, not seek.
void KpoReaderStream::standAt(std::uint64_t position)
{
    if (position == m_reader.position())
        return;
    if (position < m_reader.streamSize())
    {
        m_reader.seek(position);
        return;
    }
    m_reader.seekToEnd();
}

void KpoReaderStream::forgetAhead()
{
    // With start and length both 0, a read from stream byte 0 counts as going on and reads far
    // ahead at once.
    m_aheadStart = 0;
    m_aheadLength = 0;
    m_ahead = {};
    m_aheadBytes = nullptr;
}

bool KpoReaderStream::readWord(unsigned size, std::uint64_t& word)
{
    std::uint8_t bytes[8];
    if (!m_reader.read(bytes, size))
        return false;
    word = kpoLoadLittleEndian(bytes, size);
    return true;
}

// The first call moves the reader, since the last record has to be looked up. Later calls answer
// from the cache, which openData empties.
std::uint64_t KpoReaderStream::endTicks()
{
    // Cached whatever it is: an end of 0 is as final as any other.
    if (!m_endTicks)
        m_endTicks = computeEndTicks();
    return *m_endTicks;
}

std::uint64_t KpoReaderStream::endMicroseconds()
{
    // An end too late for the microsecond range is given as the largest time allowed.
    return m_header->ticksToMicroseconds(endTicks()).value_or(KpoStreamHeader::kMaxMicroseconds);
}

namespace
{

// N is the size of the stored time offset and M that of the value, both in bytes. With N at 0 a
// record's time follows from its index in the block. Fixing both at compile time lets the copy
// loops work with constant sizes.
template<unsigned N, unsigned M>
class KpoTypedStream final : public KpoReaderStream
{
public:
    static constexpr std::uint64_t R = N + M;

    using KpoReaderStream::KpoReaderStream;

    void seekTicks(std::uint64_t t) override
    {
        if constexpr (N == 0)
            seekFixedRate(t);
        else
            seekVariableRate(t);
    }

    // Reads the value as well and drops it, so that the reader ends up on the next record.
    bool nextSampleTime(std::uint64_t& time) override
    {
        std::uint64_t value = 0;
        return readSample(value, time);
    }

    std::uint64_t computeEndTicks() override
    {
        const std::vector<KpoPositionRecord>& records = m_header->records;
        if (records.empty())
            return 0;
        const std::uint64_t count = m_reader.streamSize() / R;
        const std::uint64_t lastRecordTime = records.back().time;
        // The block that holds the last whole record, wherever the records put it.
        if (count == 0 || !seekBytes((count - 1) * R))
            return lastRecordTime;
        // One tick past the last sample: index 49 in a block of time 1000 gives 1050. With stored
        // offsets the end is the last sample's own tick, without the extra one.
        if constexpr (N == 0)
            return kpoSaturatedAdd(m_block->time, (m_reader.position() - m_blockStart) / M + 1);
        std::uint64_t offset = 0;
        // Through the chain learnt at once where it can be; otherwise the walk reports as ever.
        if (readWordThroughChain(m_reader.position(), N, offset) || readWord(N, offset))
            return kpoSaturatedAdd(m_block->time, offset);
        return lastRecordTime;
    }

    // This and its siblings differ in the bytes per output value alone; all go through readAs.
    std::size_t read64(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<8>(values, times, count);
    }
    std::size_t read56(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<7>(values, times, count);
    }
    std::size_t read48(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<6>(values, times, count);
    }
    std::size_t read40(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<5>(values, times, count);
    }
    std::size_t read32(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<4>(values, times, count);
    }
    std::size_t read24(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<3>(values, times, count);
    }
    std::size_t read16(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<2>(values, times, count);
    }
    std::size_t read8(void* values, std::uint64_t* times, std::size_t count) override
    {
        return readAs<1>(values, times, count);
    }

private:
    // Whole records inside a block go in runs; a record across a block's end or the read-ahead's
    // end, the stream's end and a time out of range go one at a time as before.
    template<unsigned W>
    std::size_t readAs(void* values, std::uint64_t* times, std::size_t count)
    {
        auto* out = static_cast<std::uint8_t*>(values);
        // Only times need the scale, and making it costs a wide division.
        std::optional<KpoMicrosScale> scale;
        if (times)
            scale.emplace(*m_header);
        std::size_t done = 0;
        while (done < count)
        {
            const std::size_t run = readRun<W>(out + done * W, times ? times + done : nullptr, count - done,
                                               scale ? &*scale : nullptr);
            done += run;
            if (run != 0)
                continue;
            // A run of 0 says that no run was possible here, not that the stream is over. A single
            // record is tried, and when that fails too the loop ends with the count reached.
            if (!readOne<W>(out + done * W, times ? times + done : nullptr))
                break;
            ++done;
        }
        return done;
    }

    template<unsigned W>
    bool readOne(std::uint8_t* out, std::uint64_t* time)
    {
        std::uint64_t value = 0;
        if (!(time ? readSample(value, *time) : readValue(value)))
            return false;
        // Writes the low W bytes. Value 0x1234 becomes 34 12 00 00 in four bytes and 34 in one.
        // Wider output is filled with zeros, so a negative value is not sign-extended.
        for (unsigned b = 0; b < W; ++b)
            out[b] = static_cast<std::uint8_t>(value >> (8 * b));
        return true;
    }

    // Up to `want` whole records of the current block that are read ahead; the reader then stands
    // after them, or on the first one whose time is out of range.
    template<unsigned W>
    std::size_t readRun(std::uint8_t* out, std::uint64_t* times, std::size_t want,
                        const KpoMicrosScale* scale)
    {
        // A count of 0 from the mapping is a real answer: the first record's time is out of range.
        // An empty optional instead sends the same records through the read-ahead buffer.
        if (const std::optional<std::size_t> mapped = readMappedRun<W>(out, times, want, scale))
            return *mapped;
        if (!advance())
            return 0;
        const std::uint64_t start = m_reader.position();
        const std::uint64_t inBlock = (m_blockLength - (start - m_blockStart)) / R;
        std::uint64_t held = 0;
        const std::uint8_t* records = bytesAhead(start, std::min<std::uint64_t>(want, inBlock) * R, held);
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>({want, inBlock, held / R}));
        if (n == 0)
            return 0;
        // The third argument is the index of the first record in its block, from which fixed-rate
        // times are counted.
        const std::size_t done = convertRun<W>(records, n, (start - m_blockStart) / R, out, times, scale);
        standAt(start + done * R);
        return done;
    }

    // readRun straight from the mapped file, sparing the copy into the bytes held; none where the
    // records are not side by side in the mapping or a page of them is gone.
    template<unsigned W>
    std::optional<std::size_t> readMappedRun(std::uint8_t* out, std::uint64_t* times, std::size_t want,
                                             const KpoMicrosScale* scale)
    {
        std::uint64_t offset = 0;
        const std::uint64_t n = mappedRun(want, offset);
        if (n == 0)
            return std::nullopt;
        // Taken after mappedRun, which may have stepped into the next block.
        const std::uint64_t start = m_reader.position();
        std::size_t done = 0;
        const auto convert = [&](const std::uint8_t* records)
        {
            done = convertRun<W>(records, static_cast<std::size_t>(n), (start - m_blockStart) / R, out, times,
                                 scale);
        };
        // The conversion writes to the caller's arrays, but the reader is not moved until the read
        // has succeeded. After a failure the same records are converted again from the buffer over
        // the same places.
        if (!m_mapping->read(offset, n * R, convert))
            return std::nullopt;
        standAt(start + done * R);
        // Has to follow standAt, because it fetches from the reader's new position.
        fetchAhead(n * R);
        return done;
    }

    // Stops before the first record whose time is out of range.
    template<unsigned W>
    std::size_t convertRun(const std::uint8_t* records, std::size_t n, std::uint64_t firstIndex,
                           std::uint8_t* out, std::uint64_t* times, const KpoMicrosScale* scale) const
    {
        const std::uint64_t blockTime = m_block->time;
        if (times && scale)
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                std::uint64_t offset = firstIndex + i;
                if constexpr (N > 0)
                    offset = kpoLoadLittleEndian(records + i * R, N);
                if (!scale->toMicros(blockTime, offset, times[i]))
                {
                    // Cutting n here also shortens the value copy below, so times and values cover
                    // the same records. The time slot of the refused record may have been written
                    // but is not counted.
                    n = i;
                    break;
                }
            }
        }
        // Records without offsets and of the output's width are already packed. Records of 4 and 4
        // bytes have their own gathering loop, and the rest are copied one by one.
        if constexpr (N == 0 && W == M)
        {
            std::memcpy(out, records, n * M);
        }
        else if constexpr (N == 4 && M == 4 && W == 4)
        {
            kpoGatherValueWords(records, n, out);
        }
        else
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                // Little-endian values keep their low bytes first, so a 4-byte value read at width
                // 2 keeps its lower half.
                std::memcpy(out + i * W, records + i * R + N, std::min(W, M));
                if constexpr (W > M)
                    std::memset(out + i * W + M, 0, W - M);
            }
        }
        return n;
    }

    // The offset is stored before the value and has to be read first. The time is checked before
    // the value is read and stored last, so a failure leaves time unchanged.
    bool readSample(std::uint64_t& value, std::uint64_t& time)
    {
        if (!advance())
            return false;
        std::uint64_t offset = 0;
        if constexpr (N == 0)
            offset = (m_reader.position() - m_blockStart) / M;
        else if (!readWord(N, offset))
            return false;
        if (offset > std::numeric_limits<std::uint64_t>::max() - m_block->time)
            return false;
        const std::optional<std::uint64_t> micros = m_header->ticksToMicroseconds(m_block->time + offset);
        if (!micros || !readWord(M, value))
            return false;
        time = *micros;
        return true;
    }

    // Without a wanted time the offset is skipped unread, and its range is not checked.
    bool readValue(std::uint64_t& value)
    {
        if (!advance())
            return false;
        // A record cut short at the end of the stream has no value to read.
        if constexpr (N > 0)
            if (!m_reader.seek(m_reader.position() + N))
                return false;
        return readWord(M, value);
    }

    void seekFixedRate(std::uint64_t t)
    {
        const KpoPositionRecord* record = m_header->findRecord(t);
        // Past this block's samples a later block that has started by t holds the time.
        for (const KpoPositionRecord* next = nextRecord(record);
             record && next && t >= record->time && t - record->time >= blockLengthOf(record) / M &&
             next->time <= t;
             next = nextRecord(record))
            record = next;
        setBlock(record);
        if (!record)
            return;
        const std::uint64_t samples = m_blockLength / M;
        // The index is the ticks since the block began, held to its samples. In a block of time 0
        // with 50 samples, t at 70 gives index 49 when the next block starts at 100. A time before
        // the block gives index 0.
        const std::uint64_t k =
            t < record->time || samples == 0 ? 0 : std::min(t - record->time, samples - 1);
        if (m_blockStart + k * M < m_reader.streamSize())
            m_reader.seek(m_blockStart + k * M);
    }

    // Reads records from the block found for t until one reaches t, then goes back to where
    // reading should start. With samples at ticks 100, 105 and 109, t at 105 lands on 105 and t at
    // 107 also lands on 105, the last one before it.
    void seekVariableRate(std::uint64_t t)
    {
        setBlock(m_header->findRecord(t));
        const KpoPositionRecord* first = m_block;
        if (!first)
            return;
        std::uint64_t target = m_blockStart;
        std::optional<std::uint64_t> previous;
        bool placed = false;
        // Sorted blocks go on into the next block for a sample that lies exactly at t.
        while (advance() && (m_block == first || m_header->sorted))
        {
            const std::uint64_t at = m_reader.position();
            std::uint64_t offset = 0;
            if (!readWord(N, offset))
                break;
            const std::uint64_t d = kpoSaturatedAdd(m_block->time, offset);
            if (d >= t)
            {
                // When the very first sample read is already past t, there is no previous one, and
                // the record just before it in the stream is taken, even out of the block before.
                target = d == t ? at : previous.value_or(at >= R ? at - R : at);
                placed = true;
                break;
            }
            previous = at;
            std::uint64_t skipped = 0;
            // Reading the value moves the reader to the next offset; the value itself is not used.
            if (!readWord(M, skipped))
                break;
        }
        // No sample reached t, so the last one read is the closest before it.
        if (!placed && previous)
            target = *previous;
        // A target that lies in no block puts the reader back at the start of the block found for
        // t.
        if (!seekBytes(target))
            setBlock(first);
    }
};

template<unsigned N>
struct OffsetTraits
{
    static constexpr unsigned kSize = N;
};

template<std::uint32_t C>
struct ValueTraits
{
    static constexpr std::uint32_t kCode = C;
    // The low four bits of a type code are its size in bytes: 0x44 gives 4 and 0x83 gives 3. The
    // codes 0x04, 0x44 and 0x84 thus share one implementation per offset size.
    static constexpr unsigned kSize = C & 0xF;
};

// The 72 offset-size and type-code classes share the 30 implementations of their sizes.
template<class Offset, class Value>
using TKpoReaderStream = KpoTypedStream<Offset::kSize, Value::kSize>;

// A value type not listed gives null, not an exception.
template<unsigned N>
std::unique_ptr<KpoReaderStream> makeKpoStreamOfOffset(std::unique_ptr<KpoStreamHeader> header)
{
    using O = OffsetTraits<N>;
    switch (header->valueType)
    {
    case 0x01:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x01>>>(std::move(header));
    case 0x02:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x02>>>(std::move(header));
    case 0x03:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x03>>>(std::move(header));
    case 0x04:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x04>>>(std::move(header));
    case 0x08:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x08>>>(std::move(header));
    case 0x44:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x44>>>(std::move(header));
    case 0x48:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x48>>>(std::move(header));
    case 0x81:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x81>>>(std::move(header));
    case 0x82:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x82>>>(std::move(header));
    case 0x83:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x83>>>(std::move(header));
    case 0x84:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x84>>>(std::move(header));
    case 0x88:
        return std::make_unique<TKpoReaderStream<O, ValueTraits<0x88>>>(std::move(header));
    default:
        return nullptr;
    }
}

} // namespace

// The header must not be null, and it is given up to the stream made. The two ways to fail differ:
// an unknown offset size throws, while an unknown value type returns null, which callers have to
// check for.
std::unique_ptr<KpoReaderStream> makeKpoReaderStream(std::unique_ptr<KpoStreamHeader> header)
{
    switch (header->offsetSize)
    {
    case 0:
        return makeKpoStreamOfOffset<0>(std::move(header));
    case 1:
        return makeKpoStreamOfOffset<1>(std::move(header));
    case 2:
        return makeKpoStreamOfOffset<2>(std::move(header));
    case 3:
        return makeKpoStreamOfOffset<3>(std::move(header));
    case 4:
        return makeKpoStreamOfOffset<4>(std::move(header));
    case 8:
        return makeKpoStreamOfOffset<8>(std::move(header));
    default:
        throw ulvo::Exception(ulvo::String(L"Invalid offset size"));
    }
}

} // namespace ryn
