#pragma once
// Read access to a file through views mapped into memory, for large files read without copying.
// Views start at multiples of the allocation granularity and never reach past the end of the
// file (touching such a page would kill the process).
#include "ulvo_filestream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{

class MemoryMappedFile
{
public:
    MemoryMappedFile();
    explicit MemoryMappedFile(const String& path);
    MemoryMappedFile(const MemoryMappedFile&) = delete;
    MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;
    ~MemoryMappedFile();

    // Closes what is open, then opens the file for reading and prepares the mapping.
    void open(const String& path);
    // A view of `length` bytes (0: up to the end of the file) from `offset`, or null when the
    // system refuses it or it would pass the end of the file (see platform::lastError). With
    // `copyOnWrite` the view may be written without changing the file; other views are read-only.
    void* map(std::uint64_t offset, std::uint64_t length, bool copyOnWrite);
    void* mapAll(bool copyOnWrite) { return map(0, 0, copyOnWrite); }
    void unmap(const void* address);
    // Releases every view and the mapping; the file stays open.
    void closeMapping();
    void close();

    // The size when the mapping was made; 0 when there is none.
    std::uint64_t size() const { return m_size; }
    std::uint64_t allocationGranularity() const { return m_granularity; }
    std::uint64_t alignDown(std::uint64_t offset) const { return offset - offset % m_granularity; }
    const String& path() const { return m_path; }
    // The open file, for reading it sequentially as well.
    TFileStream& stream() { return m_stream; }

private:
    struct View
    {
        void* address;
        std::size_t length;
    };

    void openAs(const String& path, std::uint32_t mode);
    void init();

    String m_path;
    TFileStream m_stream;
    // A descriptor of its own for the mapping, so that closing the stream cannot pull it away.
    int m_mapping = -1;
    std::uint64_t m_size = 0;
    std::vector<View> m_views;
    std::uint64_t m_granularity;
};

} // namespace ulvo
