#pragma once
// Large buffers of a load (file text, tokens, objects, written text) are touched once from end to
// end; huge pages spare them a page fault every 4 KiB, which costs more than the parsing itself.
#include <cstddef>

namespace A2L
{

inline constexpr std::size_t kHugePageSize = std::size_t(2) << 20;

// Asks for huge pages over the whole 2 MiB pages inside the range; a hint that may be ignored.
void adviseHugePages(void* first, std::size_t size);

} // namespace A2L
