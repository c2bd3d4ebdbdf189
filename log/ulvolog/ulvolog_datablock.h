#pragma once
// The sample data of a stream: fixed-size elements packed into one large document value.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ryn
{

class UlvoLogDataBlock
{
public:
    UlvoLogDataBlock() = default;
    // `dataItem` may be null or detached: the block is then empty.
    UlvoLogDataBlock(BL5_Item dataItem, std::uint32_t elementSize);

    // Copies `count` elements from element `first`; nothing without data. Reads past the last
    // element or a failing storage read raise ulvo::Exception. Small reads are served from a
    // window read ahead of them, so that a channel read block by block does not cost a system
    // call per block; callers serialise reads (the data source's own lock).
    void read(std::uint64_t first, std::uint64_t count, void* destination) const;
    // Elements from `first` on as stored, as many of `count` as the window read ahead of them
    // holds (at least one for a count above 0), without a copy; valid until the next read or
    // view. Errors as for read.
    std::span<const std::uint8_t> view(std::uint64_t first, std::uint64_t count) const;
    // Whether a view of the elements would read the storage first.
    bool needsRead(std::uint64_t first, std::uint64_t count) const;
    // Reads the window for a view of the elements ahead of it; false, with nothing kept, when the
    // storage read fails (the view then reads again and raises the error).
    bool readAhead(std::uint64_t first, std::uint64_t count) const noexcept;

    bool hasData() const { return m_data != nullptr; }
    std::uint32_t byteSize() const { return m_byteSize; }
    std::uint32_t elementCount() const { return m_elementCount; }
    std::uint32_t elementSize() const { return m_elementSize; }

private:
    void readStored(std::uint64_t offset, std::uint64_t size, void* destination) const;
    void checkRange(std::uint64_t first, std::uint64_t count) const;
    // Fills the window from `offset` on, at least `size` bytes of it.
    void fillWindow(std::uint64_t offset, std::uint64_t size) const;

    BL5_Session m_session = nullptr;
    BL5_Value m_data = nullptr;
    std::uint32_t m_byteSize = 0;
    std::uint32_t m_elementCount = 0;
    std::uint32_t m_elementSize = 0;
    mutable std::vector<std::uint8_t> m_window;
    mutable std::uint64_t m_windowOffset = 0;
};

} // namespace ryn
