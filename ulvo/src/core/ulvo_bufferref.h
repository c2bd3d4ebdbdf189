#pragma once
// A non-owning view of a byte range.
#include <cstddef>
#include <cstdint>

namespace ulvo
{

struct BufferRef
{
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

} // namespace ulvo
