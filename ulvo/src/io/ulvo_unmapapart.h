#pragma once
// Giving back a large mapping of a file costs its page tables' worth of work, tens of
// milliseconds a GiB, which nobody closing the file needs to wait for.
#include <cstddef>

namespace ulvo
{

// Unmaps [address, address + length): a small range at once, a large one on a thread of its own,
// so that the caller goes on while the range is still mapped. The range must not be used again.
void unmapApart(const void* address, std::size_t length) noexcept;

} // namespace ulvo
