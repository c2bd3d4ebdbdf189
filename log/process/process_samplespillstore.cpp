#include "process_samplespillstore.h"

#include "process_spillwriters.h"
#include "process_storeblocks.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ryn::logger
{

namespace
{

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUpToPages(std::size_t count)
{
    return (count + pageSize() - 1) / pageSize() * pageSize();
}

std::shared_ptr<std::uint8_t> heapBytes(std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(count));
    if (!bytes)
        throw std::bad_alloc();
    return std::shared_ptr<std::uint8_t>(bytes, [](std::uint8_t* freed) { std::free(freed); });
}

std::shared_ptr<std::uint8_t> mappedBytes(std::size_t count)
{
    void* bytes = ::mmap(nullptr, count, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED)
        throw std::bad_alloc();
    return std::shared_ptr<std::uint8_t>(static_cast<std::uint8_t*>(bytes),
                                         [count](std::uint8_t* unmapped) { ::munmap(unmapped, count); });
}

// Memory-backed files take their pages as they are written: reserving there only clears pages
// that the writes then fill, and holds those past the end until the file goes.
bool spillFileInMemory(int fd)
{
    struct statfs system;
    return ::fstatfs(fd, &system) == 0 && system.f_type == TMPFS_MAGIC;
}

bool folderInMemory(const std::string& folder)
{
    struct statfs system;
    return ::statfs(folder.c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}

// Stores that keep at least this much before their file is made keep it in a memory file when
// they can; below it the pieces would be too few to matter.
constexpr std::size_t kMemoryFileFrom = 2 * SampleSpillStore::kFlushSize;

// Memory files open at once: at most a quarter of the descriptors the process may have, so that
// many stores below their threshold leave enough for the files of those that reach it.
std::atomic<std::size_t> memoryFilesOpen{0};

bool takeMemoryFileSlot()
{
    rlimit limit{};
    const std::size_t most = ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
                                 ? 256
                                 : static_cast<std::size_t>(limit.rlim_cur / 4);
    if (memoryFilesOpen.fetch_add(1) < most)
        return true;
    memoryFilesOpen.fetch_sub(1);
    return false;
}

} // namespace

SampleSpillStore::SampleSpillStore(ulvo::String prefix, std::size_t threshold)
    : m_prefix(std::move(prefix)), m_threshold(threshold), m_openAt(threshold)
{
}

SampleSpillStore::~SampleSpillStore()
{
    clear();
}

void SampleSpillStore::grow(std::size_t needed)
{
    if (m_bridgeRoom > 0 && leaveBridge(needed))
        return;
    std::size_t capacity = std::max<std::size_t>(m_capacity * 2, 256);
    while (capacity < needed)
        capacity *= 2;
    Bytes data;
    // Pieces written to a file are mapped at once at their full size.
    if (capacity < kMappedFrom && m_fd < 0)
        data = heapBytes(capacity);
    else
    {
        // Pieces through a memory file from here on, when there is one: they take no fresh
        // memory beyond their two buffers, one block that the next conversion's stores may reuse,
        // and the file's pages are the spill's.
        if (m_fd < 0 && m_capacity < kMappedFrom && m_threshold >= kMemoryFileFrom && !m_spare &&
            needed <= pieceCapacity() && openMemoryFile())
        {
            data = StoreBlocks::take(2 * pieceCapacity());
            m_spare = Bytes(data, data.get() + pieceCapacity());
            m_spareCapacity = pieceCapacity();
            capacity = pieceCapacity();
        }
        else
        {
            // A store this large likely fills its memory up to the next spill or flush: that much is
            // mapped at once, so that it is neither copied nor touched twice on the way.
            const std::size_t due = std::min(
                m_fd < 0 ? m_threshold + kMappedSlack + kBridgeRoom : kFlushSize + kMappedSlack, kMostMapped);
            capacity = roundUpToPages(std::max(needed, due));
            data = mappedBytes(capacity);
        }
    }
    // Left uninitialised: every byte is written before it is read.
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
    updateFastLimit();
}

std::size_t SampleSpillStore::pieceCapacity()
{
    return roundUpToPages(std::min(kFlushSize + kMappedSlack, kMostMapped));
}

// The memory filled before the first spill takes the pieces after it, once it is written: until
// then the store fills the room behind it, in steps, so that it sees the write end early and
// moves over with few bytes.
void SampleSpillStore::enterBridge(std::size_t start)
{
    m_bridgeRoom = m_capacity - start;
    m_data = Bytes(m_data, m_data.get() + start);
    m_capacity = std::min(m_bridgeRoom, kBridgeStep);
}

bool SampleSpillStore::leaveBridge(std::size_t needed)
{
    if (needed <= m_bridgeRoom)
    {
        std::unique_lock lock(m_writeMutex);
        if (m_writing)
        {
            m_capacity = std::min(m_bridgeRoom, needed + kBridgeStep);
            updateFastLimit();
            return true;
        }
    }
    waitForWrite();
    std::memcpy(m_spare.get(), m_data.get(), m_size);
    takeWrittenPieces();
    if (needed > m_capacity)
        return false;
    updateFastLimit();
    return true;
}

// The first two pieces of the written memory become the store's buffers.
void SampleSpillStore::takeWrittenPieces()
{
    const std::size_t piece = pieceCapacity();
    // The memory between the pieces and the room behind it is not touched again: a writer gives
    // it back. The room may still be being written.
    const std::size_t end = (m_spareCapacity - m_bridgeRoom) / pageSize() * pageSize();
    if (end > 2 * piece)
        try
        {
            SpillWriters::shared().post([bytes = m_spare, from = 2 * piece, count = end - 2 * piece]
                                        { ::madvise(bytes.get() + from, count, MADV_DONTNEED); });
        }
        catch (...)
        {
        }
    m_data = std::move(m_spare);
    m_capacity = piece;
    m_spare = Bytes(m_data, m_data.get() + piece);
    m_spareCapacity = piece;
    m_bridgeRoom = 0;
}

void SampleSpillStore::updateFastLimit()
{
    std::size_t due = m_fd < 0 ? SIZE_MAX : kFlushSize + 7;
    if (m_openAt != UINT64_MAX)
        due = static_cast<std::size_t>(
            std::min<std::uint64_t>(due, m_openAt > m_spilled ? m_openAt - m_spilled - 1 : 0));
    m_fastLimit = std::min(m_capacity, due);
}

bool SampleSpillStore::unwind(std::size_t count, std::uint8_t* last)
{
    if (size() < count)
        return false;
    settleMemoryFile();
    if (m_fd >= 0)
        waitForWrite();
    if (m_size > 0)
        m_size -= count;
    else
    {
        m_spilled -= count;
        if (m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(m_spilled)) != 0)
            throw ulvo::Exception(ulvo::translate("Failed to write temporary file %0").arg(m_path));
        // The truncation freed the reserved space too.
        m_reserved = m_spilled;
    }
    std::memset(last, 0, count);
    if (m_size >= count)
        std::memcpy(last, m_data.get() + m_size - count, count);
    else if (m_size == 0 && m_spilled >= count)
        readAt(m_spilled - count, last, count);
    return true;
}

void SampleSpillStore::read(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const
{
    if (offset + count > size())
        throw ulvo::Exception(ulvo::translate("Failed to read temporary file %0").arg(m_path));
    if (offset < m_spilled)
    {
        waitForWrite();
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_spilled - offset));
        readAt(offset, bytes, n);
        offset += n;
        bytes += n;
        count -= n;
    }
    if (count > 0)
        std::memcpy(bytes, m_data.get() + (offset - m_spilled), count);
}

void SampleSpillStore::flush()
{
    if (m_fd < 0)
        return;
    if (m_size > 0)
        handOff();
    settleMemoryFile();
    if (m_fd >= 0)
        waitForWrite();
}

// The buffered bytes go to a writer; the store goes on in the other buffer, once the piece
// written from it before is in the file.
void SampleSpillStore::handOff()
{
    settleMemoryFile();
    if (m_fd < 0)
        return;
    waitForWrite();
    const std::size_t count = m_size;
    const std::uint64_t offset = m_spilled;
    Bytes bytes = m_data;
    const std::size_t start = (count + 63) / 64 * 64;
    if (m_bridgeRoom > 0)
    {
        // The bridge goes; the memory behind it is written by now.
        m_data = nullptr;
        takeWrittenPieces();
    }
    else if (offset == 0 && m_capacity >= kMappedFrom && count >= 2 * pieceCapacity() &&
             m_capacity >= start + kBridgeStep)
    {
        m_spare = m_data;
        m_spareCapacity = m_capacity;
        enterBridge(start);
    }
    else
    {
        std::swap(m_data, m_spare);
        std::swap(m_capacity, m_spareCapacity);
    }
    m_size = 0;
    m_spilled += count;
    m_lastPiece = count;
    updateFastLimit();
    {
        std::lock_guard lock(m_writeMutex);
        m_writing = true;
    }
    SpillWriters::shared().post(
        [this, bytes = std::move(bytes), count, offset]
        {
            const bool written = writeAll(bytes.get(), count, offset);
            std::lock_guard lock(m_writeMutex);
            m_writeFailed = !written;
            m_writing = false;
            m_written.notify_all();
        });
}

// Throws when the last piece could not be written, once. The message is made here, as the file
// may have got its name while the piece was written.
void SampleSpillStore::waitForWrite() const
{
    settle();
    if (std::exchange(m_writeFailed, false))
        throw ulvo::Exception(ulvo::translate("Failed to write temporary file %0").arg(m_path));
}

void SampleSpillStore::settle() const noexcept
{
    std::unique_lock lock(m_writeMutex);
    m_written.wait(lock, [this] { return !m_writing; });
}

int SampleSpillStore::insertInto(BL5_Item item)
{
    if (inMemoryFile())
        returnToMemory();
    BL5_Location location{};
    std::u16string wide;
    if (m_fd >= 0)
    {
        flush();
        releaseReserve();
        closeFile();
        wide = Brindle5::toUtf16(m_path);
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.size = m_spilled;
        location.data = wide.data();
    }
    else
    {
        location.kind = BL5_LOCATION_MEMORY;
        location.size = m_size;
        location.data = m_data.get();
    }
    const int result = BL5_insertData(item, &location, 0);
    // The library holds the file open once it took it, so the name can go at once.
    if (!m_path.empty())
    {
        ::unlink(ulvo::toUtf8(m_path).c_str());
        m_path.clear();
    }
    return result;
}

void SampleSpillStore::clear()
{
    settle();
    m_writeFailed = false;
    releaseMemoryFileSlot();
    if (!m_path.empty())
        ::unlink(ulvo::toUtf8(m_path).c_str());
    m_path.clear();
    // The name is gone; closing frees the file's pages and unmapping gives back the buffers',
    // which takes long, so a writer does it.
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 || m_capacity >= kMappedFrom || m_spareCapacity >= kMappedFrom)
        try
        {
            SpillWriters::shared().post(
                [fd, data = std::move(m_data), spare = std::move(m_spare)]() mutable
                {
                    if (fd >= 0)
                        ::close(fd);
                    data.reset();
                    spare.reset();
                });
        }
        catch (...)
        {
            if (fd >= 0)
                ::close(fd);
        }
    m_data.reset();
    m_spare.reset();
    m_size = 0;
    m_capacity = 0;
    m_spareCapacity = 0;
    m_bridgeRoom = 0;
    m_spilled = 0;
    m_lastPiece = 0;
    m_openAt = m_threshold;
    m_reserved = 0;
    m_reserving = true;
    updateFastLimit();
}

void SampleSpillStore::openFile()
{
    // A piece still being written is not waited for: if it fails, the named file meets that.
    if (inMemoryFile() && refusedPiece())
        returnToMemory();
    m_path = ulvo::fs::makeTempFileName(m_prefix);
    if (m_fd >= 0)
    {
        nameMemoryFile();
        releaseMemoryFileSlot();
        m_openAt = UINT64_MAX;
        updateFastLimit();
        return;
    }
    m_fd = ::open(ulvo::toUtf8(m_path).c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        throw ulvo::Exception(ulvo::translate("Failed to create temporary file %0").arg(m_path));
    m_openAt = UINT64_MAX;
    if (spillFileInMemory(m_fd))
        m_reserving = false;
    if (m_size > 0)
        handOff();
    updateFastLimit();
}

// An unnamed file in the temporary folder, when that folder is memory. Without one the store
// keeps its bytes in memory of its own until the threshold.
bool SampleSpillStore::openMemoryFile()
{
    std::string folder;
    try
    {
        folder = ulvo::toUtf8(ulvo::fs::tempPath());
    }
    catch (const std::exception&)
    {
        // The file made at the threshold meets this again.
        return false;
    }
    if (!folderInMemory(folder) || !takeMemoryFileSlot())
        return false;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        memoryFilesOpen.fetch_sub(1);
        return false;
    }
    m_fd = fd;
    m_memoryFileSlot = true;
    m_reserving = false;
    return true;
}

void SampleSpillStore::releaseMemoryFileSlot()
{
    if (std::exchange(m_memoryFileSlot, false))
        memoryFilesOpen.fetch_sub(1);
}

// The memory file takes the place of the file just made for it. Where it cannot be linked there
// (no /proc), its bytes are copied into that file instead.
void SampleSpillStore::nameMemoryFile()
{
    const std::string path = ulvo::toUtf8(m_path);
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    const bool gone = ::unlink(path.c_str()) == 0;
    if (gone && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    const int named =
        ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (gone ? O_CREAT | O_EXCL : O_TRUNC), 0600);
    if (named < 0)
    {
        m_path.clear();
        throw ulvo::Exception(
            ulvo::translate("Failed to create temporary file %0").arg(ulvo::fromUtf8(path.c_str())));
    }
    copyMemoryFile(named);
}

void SampleSpillStore::copyMemoryFile(int named)
{
    settle();
    loff_t from = 0;
    loff_t to = 0;
    std::uint64_t left = m_spilled;
    while (left > 0)
    {
        const ssize_t copied = ::copy_file_range(m_fd, &from, named, &to, static_cast<std::size_t>(left), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied <= 0)
        {
            const ulvo::String path = std::exchange(m_path, ulvo::String());
            ::close(named);
            ::unlink(ulvo::toUtf8(path).c_str());
            throw ulvo::Exception(ulvo::translate("Failed to write temporary file %0").arg(path));
        }
        left -= static_cast<std::uint64_t>(copied);
    }
    ::close(std::exchange(m_fd, named));
}

// A piece the memory file refused brings the store back to memory of its own: it keeps its bytes
// there up to the threshold, as without the file, and its temporary file meets the failure then.
void SampleSpillStore::settleMemoryFile()
{
    if (!inMemoryFile())
        return;
    settle();
    if (m_writeFailed)
        returnToMemory();
}

bool SampleSpillStore::refusedPiece() const
{
    std::lock_guard lock(m_writeMutex);
    return !m_writing && m_writeFailed;
}

// Every byte, from the memory file (up to a piece it refused), that piece and the buffer, goes
// into one buffer of the store's own, and the memory file goes.
void SampleSpillStore::returnToMemory()
{
    settle();
    const std::size_t refused = std::exchange(m_writeFailed, false) ? m_lastPiece : 0;
    const auto written = static_cast<std::size_t>(m_spilled) - refused;
    const auto total = static_cast<std::size_t>(m_spilled) + m_size;
    const std::size_t capacity =
        roundUpToPages(std::max(total, std::min(m_threshold + kMappedSlack + kBridgeRoom, kMostMapped)));
    Bytes data = mappedBytes(capacity);
    readAt(0, data.get(), written);
    if (refused > 0)
        std::memcpy(data.get() + written, m_spare.get(), refused);
    if (m_size > 0)
        std::memcpy(data.get() + written + refused, m_data.get(), m_size);
    ::close(std::exchange(m_fd, -1));
    releaseMemoryFileSlot();
    m_data = std::move(data);
    m_capacity = capacity;
    m_size = total;
    m_spilled = 0;
    m_lastPiece = 0;
    m_spare.reset();
    m_spareCapacity = 0;
    m_reserving = true;
    m_openAt = m_threshold;
    updateFastLimit();
}

// Writing into space the file system already gave the file costs it far less than finding the
// space write by write; a refusal only loses that.
void SampleSpillStore::reserveFor(std::uint64_t end)
{
    if (!m_reserving || end <= m_reserved)
        return;
    const std::uint64_t upTo = end + std::min(end, kReserveAhead);
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_reserved),
                    static_cast<off_t>(upTo - m_reserved)) == 0)
        m_reserved = upTo;
    else
        m_reserving = false;
}

// The file goes to the storage library with no space beyond its bytes.
void SampleSpillStore::releaseReserve()
{
    if (m_reserved > m_spilled)
        ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_spilled),
                    static_cast<off_t>(m_reserved - m_spilled));
    m_reserved = m_spilled;
}

// On a spill writer; false when the file takes no more.
bool SampleSpillStore::writeAll(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset)
{
    reserveFor(offset + count);
    while (count > 0)
    {
        const ssize_t written = ::pwrite(m_fd, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

void SampleSpillStore::readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const
{
    if (m_fd < 0 || ::pread(m_fd, bytes, count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
        throw ulvo::Exception(ulvo::translate("Failed to read temporary file %0").arg(m_path));
}

void SampleSpillStore::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    updateFastLimit();
}

} // namespace ryn::logger
