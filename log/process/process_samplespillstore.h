#pragma once
// The growing sample data of one channel: kept in memory up to a threshold, then written in
// pieces to a temporary file of its own, so long logs with many channels stay small in memory.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

    void append(const std::uint8_t* bytes, std::size_t count);
    // Removes the last `count` bytes and copies the `count` bytes now last into `last` (zeros
    // when none are left). False when fewer than `count` bytes are stored.
    bool unwind(std::size_t count, std::uint8_t* last);
    std::uint64_t size() const { return m_spilled + m_buffer.size(); }
    bool hasFile() const { return m_fd >= 0 || !m_path.empty(); }
    const ulvo::String& filePath() const { return m_path; }
    // Writes what is buffered to the file when one is open.
    void flush();
    // Gives the item the stored bytes as its data value (from the file when one was made),
    // then deletes the file. The storage library's result code.
    int insertInto(BL5_Item item);
    // Deletes the file and forgets every byte.
    void clear();

    static constexpr std::size_t kFlushSize = 4096;

private:
    void openFile();
    void writeAll(const std::uint8_t* bytes, std::size_t count);
    void readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const;
    void closeFile();

    ulvo::String m_prefix;
    std::size_t m_threshold;
    std::vector<std::uint8_t> m_buffer;
    ulvo::String m_path;
    int m_fd = -1;
    std::uint64_t m_spilled = 0;
};

} // namespace ryn::logger
