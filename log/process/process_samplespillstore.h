#pragma once
// The growing sample data of one channel: kept in memory up to a threshold, then written in
// pieces to a temporary file of its own, so long logs with many channels stay small in memory.
// The pieces are written by the shared spill writers while the store fills the next one; a
// failed write is thrown at the store's next flush, unwind, read or insert.
// Where the temporary folder is itself memory, a large store keeps its memory in an unnamed
// file there, written in the same pieces, and that file gets the temporary file's name at the
// threshold: the bytes are stored once, in the pages the file keeps.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace ryn::logger
{

class SampleSpillStore
{
public:
    // The temporary file is made once the memory holds `threshold` bytes or more; its name
    // starts with `prefix`.
    SampleSpillStore(ulvo::String prefix, std::size_t threshold);
    ~SampleSpillStore();
    SampleSpillStore(const SampleSpillStore&) = delete;
    SampleSpillStore& operator=(const SampleSpillStore&) = delete;

    void append(const std::uint8_t* bytes, std::size_t count)
    {
        std::memcpy(tail(count), bytes, count);
        commit(count);
    }
    // Room for `count` more bytes, which `commit` then keeps; for writing samples in place.
    std::uint8_t* tail(std::size_t count)
    {
        if (m_fd >= 0 && m_size >= kFlushSize)
            handOff();
        if (m_size + count > m_capacity)
            grow(m_size + count);
        return m_data.get() + m_size;
    }
    void commit(std::size_t count)
    {
        m_size += count;
        if (m_spilled + m_size >= m_openAt)
            openFile();
    }
    // Stores the first `count` (at most 8) bytes of `word` when that needs no growing, spilling
    // or flushing; false leaves everything to tail and commit.
    bool tryAppendWord(std::uint64_t word, std::size_t count)
    {
        if (m_size + 8 > m_fastLimit)
            return false;
        std::memcpy(m_data.get() + m_size, &word, 8);
        m_size += count;
        return true;
    }
    // How many values of `size` bytes tryAppendWord would take in a row; they go to tail(0) on,
    // and commit then keeps them.
    std::size_t wordRoom(std::size_t size) const
    {
        return m_size + 8 > m_fastLimit ? 0 : (m_fastLimit - 8 - m_size) / size + 1;
    }
    // Removes the last `count` bytes and copies the `count` bytes now last into `last` (zeros
    // when none are left). False when fewer than `count` bytes are stored.
    bool unwind(std::size_t count, std::uint8_t* last);
    std::uint64_t size() const { return m_spilled + m_size; }
    bool hasFile() const { return !m_path.empty(); }
    const ulvo::String& filePath() const { return m_path; }
    // Writes what is buffered to the file when one is open, and waits until it is there.
    void flush();
    // Copies stored bytes from `offset` on, from the file or the memory; for rearranged output.
    void read(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const;
    // Gives the item the stored bytes as its data value (from the file when one was made),
    // then deletes the file. The storage library's result code.
    int insertInto(BL5_Item item);
    // Deletes the file and forgets every byte.
    void clear();

    // Pieces written to the file: at least 4096 bytes, large enough to keep system calls and
    // hand-overs to the writers rare, small enough that the two buffers of each of many channels
    // cost few fresh pages.
    static constexpr std::size_t kFlushSize = 128 * 1024;
    // Buffers from this size on are mapped, and made as large as the store is likely to need
    // before its next spill or flush, plus this slack, at most kMostMapped.
    static constexpr std::size_t kMappedFrom = 64 * 1024;
    static constexpr std::size_t kMappedSlack = 64 * 1024;
    static constexpr std::size_t kMostMapped = 4 * 1024 * 1024;
    // Room behind the memory kept until the first spill, filled while that is written, and the
    // steps in which the store looks whether the write ended.
    static constexpr std::size_t kBridgeRoom = 64 * 1024;
    static constexpr std::size_t kBridgeStep = 16 * 1024;
    // File space is reserved ahead of the writes by as much as is written, at most this much.
    static constexpr std::uint64_t kReserveAhead = 4 * 1024 * 1024;

private:
    // A buffer: small ones from the heap, large ones mapped on their own, so that they are made
    // once at the size they need and a spill writer can give them back when the store is done.
    using Bytes = std::shared_ptr<std::uint8_t>;

    void grow(std::size_t needed);
    static std::size_t pieceCapacity();
    void enterBridge(std::size_t start);
    bool leaveBridge(std::size_t needed);
    void takeWrittenPieces();
    void openFile();
    bool openMemoryFile();
    void nameMemoryFile();
    void copyMemoryFile(int named);
    bool inMemoryFile() const { return m_fd >= 0 && m_path.empty(); }
    void settleMemoryFile();
    bool refusedPiece() const;
    void releaseMemoryFileSlot();
    void returnToMemory();
    void handOff();
    void waitForWrite() const;
    void settle() const noexcept;
    bool writeAll(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);
    void reserveFor(std::uint64_t end);
    void releaseReserve();
    void readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const;
    void closeFile();

    ulvo::String m_prefix;
    std::size_t m_threshold;
    // The size at which the file is made (or named); none once it is.
    std::uint64_t m_openAt;
    Bytes m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // Below it tryAppendWord may write: room for 8 bytes, and neither spill nor flush is due.
    std::size_t m_fastLimit = 0;
    void updateFastLimit();
    ulvo::String m_path;
    int m_fd = -1;
    // The file is a memory file counted among those open at once.
    bool m_memoryFileSlot = false;
    std::uint64_t m_spilled = 0;
    // File bytes reserved, beyond the written ones; reserving stops once the file refuses it.
    std::uint64_t m_reserved = 0;
    bool m_reserving = true;
    // The buffer of the piece being written (and the next one to fill after it).
    Bytes m_spare;
    std::size_t m_spareCapacity = 0;
    // While the first spill is written, m_data is the room behind it and m_spare that memory.
    std::size_t m_bridgeRoom = 0;
    mutable std::mutex m_writeMutex;
    mutable std::condition_variable m_written;
    bool m_writing = false;
    // The last piece's write failed; its bytes are still in m_spare, m_lastPiece of them.
    mutable bool m_writeFailed = false;
    std::size_t m_lastPiece = 0;
};

} // namespace ryn::logger
