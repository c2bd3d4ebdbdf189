#pragma once
// The piece buffers of sample stores that write through memory files. Every such store maps a
// block of the same size, touches most of it at once and gives it back at the end of the
// conversion: a few blocks are kept for the next conversion's stores, which then neither fault
// the pages in again nor wait for the unmapping of the last ones.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ryn::logger
{

class StoreBlocks
{
public:
    // `size` bytes, page-aligned, writable and of no set content; back to the kept blocks or
    // unmapped when the last reference goes.
    static std::shared_ptr<std::uint8_t> take(std::size_t size);

    // Blocks kept between conversions, in bytes at most: about what forty large channels use.
    static constexpr std::size_t kMostKept = 16 * 1024 * 1024;
};

} // namespace ryn::logger
