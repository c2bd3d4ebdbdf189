#pragma once
// The large blocks the model's nodes and tokens are carved from, all taken from one range of
// addresses reserved once, so that the links between them fit in 32 bits (see NearPtr). Blocks
// given back are returned to the system and kept for reuse. Outside the range (when it could not
// be reserved or is used up) blocks come from the general heap.
#include <cstddef>

namespace A2L
{

class ModelMemory
{
public:
    // A block of `bytes` (a multiple of 64 KiB) aligned to `alignment` (at most 2 MiB). Blocks
    // take ordinary pages: in virtual machines that hand free memory back to the host, fresh huge
    // pages cost several times what 4 KiB pages do. Thread-safe.
    static void* allocate(std::size_t bytes, std::size_t alignment);
    static void release(void* block, std::size_t bytes) noexcept;
};

} // namespace A2L
